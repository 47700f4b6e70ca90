#pragma once

#include <QColor>
#include <QRgb>

class QFocusEvent;
class QLabel;
class QPainter;
class QRectF;
class QWidget;

// Pieces the settings dialog's tabs and controls share. Each control has its own file beside this one.
namespace settings_ui {

// A section header: size 14, weight 700, in the primary text colour.
QLabel* makeHeader(QWidget* parent);
// A one-pixel line in the border colour.
QWidget* makeDivider(QWidget* parent);
// Recolours headers and dividers made above for the theme in force.
void restyleHeader(QLabel* header, bool dark);
void restyleDivider(QWidget* divider, bool dark);

QColor rgba(QRgb color);
// Whether focus arrived by the keyboard (Tab, Backtab, a shortcut): only then does a control draw its ring.
bool fromKeyboard(const QFocusEvent* event);
QColor unselectedTileFill(bool dark);
QColor unselectedTileBorder(bool dark);
// Draws the box of a card or tile: selected means the accent at 12 % over the panel and the accent's
// 1.5-pixel border; `selected` between 0 and 1 is a look on the way.
void paintChoiceBox(QPainter& painter, const QRectF& rect, bool dark, const QColor& accent, qreal selected);

} // namespace settings_ui

#pragma once

// Drawing pieces the sidebar's entries share (user-interface thread only): sizes, fonts and texts shaped once,
// cached glyphs, the count badge and the focus ring.

#include "theme/material_icons.h"
#include "theme/tamsel_colors.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace sidebar_paint {

inline constexpr int kRadius = 6;
inline constexpr int kMarkWidth = 3;
inline constexpr int kMarkHeight = 14;
inline constexpr int kIconSize = 16;
inline constexpr int kLockSize = 13;
inline constexpr int kButtonSize = 14;
inline constexpr QRgb kLockAmber = TamselColors::starAmber;
inline constexpr int kBadgeHeight = 18;

// The fonts an entry draws its lines in.
enum class LineFont { label, labelBold, badge, badgeBold };

const QFont& labelFont(bool bold);
const QFontMetricsF& labelMetrics(bool bold);
// One line of text vertically centred in `rect`, in the painter's font (which must be `font`). Each text is
// shaped once in its font: names and counts come back on every repaint (all of them when the folders are
// reordered), and shaping is most of what drawing them costs.
void paintLine(QPainter& painter, const QRectF& rect, const QString& text, LineFont font, bool centred = false);
// A glyph drawn from a cached picture of it.
void paintGlyph(QPainter& painter, const QRectF& rect, MaterialIcon icon, int size, const QColor& color);
QColor strongText(bool dark);
QColor mutedText(bool dark);
// The count badge: decimal count on a rounded pill at the right end of `area`.
void paintBadge(QPainter& painter, const QRectF& area, int count, bool emphasised, const QColor& emphasis,
                bool dark);
qreal badgeWidth(int count, bool emphasised);
void paintFocusRing(QPainter& painter, const QWidget* widget);

} // namespace sidebar_paint

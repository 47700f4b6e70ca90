/*
 * Supplies the colours, the choice box, the headers and dividers, and the focus test that the
 * settings controls share. It holds no state: callers pass the brightness and accent each time.
 * Headers and dividers are made without theme colours, so a restyle call has to follow.
 */
#include "widgets/settings/settings_controls.h"

#include "theme/app_fonts.h"
#include "theme/color_blend.h"
#include "theme/tamsel_palette.h"

#include <QFocusEvent>
#include <QLabel>
#include <QPainter>

namespace settings_ui {

// Focus from a mouse click, a window becoming active or a plain setFocus() call gives false.
bool fromKeyboard(const QFocusEvent* event) {
    return event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
           event->reason() == Qt::ShortcutFocusReason;
}

QColor rgba(QRgb color) {
    return QColor::fromRgba(color);
}

QColor unselectedTileFill(bool dark) {
    return rgba(TamselPalette::forBrightness(dark).optionTile);
}

QColor unselectedTileBorder(bool dark) {
    return rgba(TamselPalette::forBrightness(dark).border);
}

void paintChoiceBox(QPainter& painter, const QRectF& rect, bool dark, const QColor& accent, qreal selected) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor panel = rgba(TamselPalette::forBrightness(dark).panel);
    // A translucent accent is made opaque for the fill only; the border takes it as given.
    QColor opaqueAccent = accent;
    opaqueAccent.setAlpha(255);
    const QColor selectedFill = color_blend::mix(panel, opaqueAccent, 0.12);
    // Inset and radius follow the border's width, so the outer edge stays on `rect` with a radius
    // of 8. Halfway, the width is 1.25, the inset 0.625 and the radius 7.375.
    const qreal width = 1.0 + 0.5 * selected;
    const QRectF box = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setPen(QPen(color_blend::mix(unselectedTileBorder(dark), accent, selected), width));
    painter.setBrush(color_blend::mix(unselectedTileFill(dark), selectedFill, selected));
    painter.drawRoundedRect(box, 8 - width / 2, 8 - width / 2);
}

QLabel* makeHeader(QWidget* parent) {
    auto* header = new QLabel(parent);
    header->setFont(AppFonts::inter(14, 700));
    // Markup characters in a header appear as typed.
    header->setTextFormat(Qt::PlainText);
    return header;
}

QWidget* makeDivider(QWidget* parent) {
    auto* divider = new QWidget(parent);
    divider->setFixedHeight(1);
    // A plain QWidget does not paint its palette's Window colour without this, and restyleDivider
    // sets just that colour.
    divider->setAutoFillBackground(true);
    return divider;
}

void restyleHeader(QLabel* header, bool dark) {
    // A copy is changed and set back, so the other palette roles stay as they were.
    QPalette palette = header->palette();
    palette.setColor(QPalette::WindowText, rgba(TamselPalette::forBrightness(dark).textPrimary));
    header->setPalette(palette);
}

void restyleDivider(QWidget* divider, bool dark) {
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, rgba(TamselPalette::forBrightness(dark).border));
    divider->setPalette(palette);
}

} // namespace settings_ui

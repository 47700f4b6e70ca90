/*
 * Paints a key label centred in a small bordered box and sizes itself to fit the text. The label
 * drives both the size hint and the painting, while the colours are read from the theme at paint
 * time, so none are stored.
 */
#include "widgets/shared/tamsel_kbd_badge.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"

#include <QPainter>

TamselKbdBadge::TamselKbdBadge(const QString& label, QWidget* parent) : QWidget(parent), m_label(label) {
    setFont(AppFonts::monospace(10, 600));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void TamselKbdBadge::setLabel(const QString& label) {
    m_label = label;
    setAccessibleName(label);
    // With a fixed size policy the size follows sizeHint(), so the layout must be told when the
    // new text needs a different one.
    updateGeometry();
    update();
}

QSize TamselKbdBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    // 6 by 2 pixels of padding plus the 1-pixel border on each side.
    return {metrics.horizontalAdvance(m_label) + 2 * 6 + 2, metrics.height() + 2 * 2 + 2};
}

void TamselKbdBadge::paintEvent(QPaintEvent*) {
    const TamselPalette& p = TamselTheme::of(this).palette();
    const bool dark = TamselTheme::of(this).dark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(p.keyBadgeBorder), 1));
    painter.setBrush(QColor::fromRgba(p.keyBadgeFill));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setPen(QColor::fromRgba(TamselPalette::forBrightness(dark).textSecondary));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_label);
}

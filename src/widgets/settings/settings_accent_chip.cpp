/*
 * Paints a pill for one accent colour and measures itself to fit the name. A click only emits the
 * button's signal: the chip does not mark itself as current, so its owner calls setCurrent, which
 * schedules a repaint. The focus handlers note how focus arrived, and paintEvent reads that note
 * to decide on the dotted ring.
 */
#include "widgets/settings/settings_accent_chip.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "widgets/settings/settings_controls.h"

#include <QFocusEvent>
#include <QPainter>

using settings_ui::rgba;
using settings_ui::fromKeyboard;

namespace {

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

} // namespace

SettingsAccentChip::SettingsAccentChip(const QString& name, QRgb color, QWidget* parent)
    : QAbstractButton(parent), m_color(color) {
    setText(name);
    setAccessibleName(name);
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the chip, while a mouse click does not move focus to it.
    setFocusPolicy(Qt::TabFocus);
}

void SettingsAccentChip::setCurrent(bool current) {
    m_current = current;
    update();
}

QSize SettingsAccentChip::sizeHint() const {
    const QFontMetrics metrics(AppFonts::inter(12, 700));
    // Measured in the bold weight even when the chip is not current, so becoming current does not
    // change its width. The sum is margin 12, dot 14, gap 8, the name, margin 12.
    return QSize(12 + 14 + 8 + metrics.horizontalAdvance(text()) + 12, qMax(14, metrics.height()) + 16);
}

void SettingsAccentChip::paintEvent(QPaintEvent*) {
    const bool dark = TamselTheme::of(this).dark;
    const QColor color = rgba(m_color);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = qMin(20.0, height() / 2.0);
    if (m_current) {
        painter.setPen(QPen(color, 1.5));
        painter.setBrush(withAlpha(color, 0.20));
        // Inset by half the 1.5-pixel pen, or the widget's edge would cut the outline.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(TamselColors::trackFill.color(dark));
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(12, (height() - 14) / 2.0, 14, 14));
    painter.setFont(AppFonts::inter(12, m_current ? 700 : 500));
    painter.setPen(m_current ? color : (dark ? withAlpha(Qt::white, 0.70) : withAlpha(Qt::black, 0.87)));
    // The name starts at 34, which is 12 + 14 + 8 from sizeHint; the two have to change together.
    painter.drawText(QRect(34, 0, width() - 34 - 12, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(color, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), radius - 2, radius - 2);
    }
}

void SettingsAccentChip::focusInEvent(QFocusEvent* event) {
    m_keyboardFocus = fromKeyboard(event);
    QAbstractButton::focusInEvent(event);
}

void SettingsAccentChip::focusOutEvent(QFocusEvent* event) {
    // Cleared so that the next focus is judged by its own reason.
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

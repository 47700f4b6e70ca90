/*
 * Paints a checkable button with an icon and a label that may wrap. tabTextRect() gives the
 * label's room both to heightForWidth(), which measures, and to paintEvent(), which draws, so both
 * wrap at the same width. The checked state kept by QAbstractButton decides fill, colours and font
 * weight, and the flag set by the focus handlers decides whether the dotted ring shows.
 */
#include "widgets/settings/settings_tab_button.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "widgets/settings/settings_controls.h"

#include <QFocusEvent>
#include <QPainter>

using settings_ui::rgba;
using settings_ui::fromKeyboard;

SettingsTabButton::SettingsTabButton(MaterialIcon icon, QWidget* parent) : QAbstractButton(parent), m_icon(icon) {
    setCheckable(true);
    // Buttons with the same parent form one group: checking one unchecks the others.
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Not Fixed: a fixed policy caps the height at the one-line size hint, whatever the label needs.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SettingsTabButton::setAccent(const QColor& accent) {
    m_accent = accent;
    update();
}

namespace {

// The label's room beside the icon in a button `width` wide.
QRect tabTextRect(int width, int height) {
    // Left margin, icon and gap take 35 pixels, the right margin 10: a width of 160 leaves a label
    // 115 wide from x = 35.
    return QRect(10 + 16 + 9, 0, width - 10 - 16 - 9 - 10, height);
}

} // namespace

QSize SettingsTabButton::sizeHint() const {
    // Measured in the heavier weight of the selected state, so the hint stays the same when the
    // selection changes.
    const QFontMetrics metrics(AppFonts::inter(12, 600));
    return QSize(10 + 16 + 8 + metrics.horizontalAdvance(text()) + 10, qMax(16, metrics.height()) + 16);
}

// A label longer than the rail is wide continues on a second line rather than losing its end.
int SettingsTabButton::heightForWidth(int width) const {
    const QFontMetrics metrics(AppFonts::inter(12, 600));
    // The height of 10000 only has to be ample, so that the width alone decides the wrapping. A
    // text 30 high gives 30 + 16 = 46; one lower than the icon gives 16 + 16 = 32.
    const QRect room = tabTextRect(width, 10000);
    const int textHeight = metrics.boundingRect(room, Qt::AlignLeft | Qt::TextWordWrap, text()).height();
    return qMax(16, textHeight) + 16;
}

void SettingsTabButton::paintEvent(QPaintEvent*) {
    const bool dark = TamselTheme::of(this).dark;
    const bool selected = isChecked();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(rgba(TamselPalette::forBrightness(dark).border));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QColor idle = rgba(TamselPalette::forBrightness(dark).textSecondary);
    const QRect iconRect(10, (height() - 16) / 2, 16, 16);
    MaterialIcons::paint(painter, iconRect, m_icon, 16, selected ? m_accent : idle);
    const QFont font = AppFonts::inter(12, selected ? 600 : 400);
    painter.setFont(font);
    painter.setPen(selected ? TamselColors::strongText.color(dark) : idle);
    painter.drawText(tabTextRect(width(), height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(m_accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1-pixel pen's centre in the middle of the edge pixels, so
        // the ring is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

void SettingsTabButton::focusInEvent(QFocusEvent* event) {
    m_keyboardFocus = fromKeyboard(event);
    QAbstractButton::focusInEvent(event);
}

void SettingsTabButton::focusOutEvent(QFocusEvent* event) {
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

/*
 * Draws a tile with a centred icon or flag and a label, over the box that paintChoiceBox shares
 * with other controls. Which constructor ran decides the picture: it fills either the icon or the
 * flag, and sizing and painting test which one is there. The setters store a value and ask for a
 * repaint or a new layout. Selection comes from the owner through setSelected, not from the click.
 */
#include "widgets/settings/settings_choice_tile.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "widgets/settings/settings_controls.h"

#include <QFocusEvent>
#include <QPainter>

using settings_ui::rgba;
using settings_ui::fromKeyboard;
using settings_ui::paintChoiceBox;

// The flag stays empty, which sizeHint and paintEvent take to mean that an icon is shown.
SettingsChoiceTile::SettingsChoiceTile(MaterialIcon icon, int iconSize, int labelSize, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_iconSize(iconSize), m_labelSize(labelSize) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The icon stays unset, so paintEvent draws the flag as text; m_iconSize then holds the pixel size
// of the flag's font.
SettingsChoiceTile::SettingsChoiceTile(const QString& flag, int flagSize, int labelSize, QWidget* parent)
    : QAbstractButton(parent), m_flag(flag), m_iconSize(flagSize), m_labelSize(labelSize) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsChoiceTile::setLabel(const QString& label) {
    setText(label);
    setAccessibleName(label);
    // The size hint depends on the label, so the layout has to ask for it again.
    updateGeometry();
}

void SettingsChoiceTile::setSelected(bool selected) {
    m_selected = selected;
    update();
}

void SettingsChoiceTile::setAccent(const QColor& accent) {
    m_accent = accent;
    update();
}

QSize SettingsChoiceTile::sizeHint() const {
    // The selected weight is measured, so selecting a tile does not make it ask for more room.
    const QFontMetrics metrics(AppFonts::inter(m_labelSize, 700));
    // Twelve pixels of margin on each side and a gap of 8. A flag adds 6 to the picture's height:
    // at size 20 the tile is at least 24 + 26 = 50 high.
    return QSize(24 + m_iconSize + 8 + metrics.horizontalAdvance(text()),
                 24 + qMax(m_iconSize + (m_flag.isEmpty() ? 0 : 6), metrics.height()));
}

void SettingsChoiceTile::paintEvent(QPaintEvent*) {
    const bool dark = TamselTheme::of(this).dark;
    QPainter painter(this);
    paintChoiceBox(painter, QRectF(rect()), dark, m_accent, m_selected ? 1.0 : 0.0);
    const QFont font = AppFonts::inter(m_labelSize, m_selected ? 700 : 400);
    const QFontMetrics metrics(font);
    QFont flagFont = font;
    flagFont.setPixelSize(m_iconSize);
    flagFont.setFamilies({QStringLiteral("Noto Color Emoji"), AppFonts::interFamily()});
    // A flag's glyph can be wider than its font size, so its real advance is measured.
    const int iconWidth = m_flag.isEmpty() ? m_iconSize : QFontMetrics(flagFont).horizontalAdvance(m_flag);
    const int total = iconWidth + 8 + metrics.horizontalAdvance(text());
    // Picture, gap and label are centred as one group: in a width of 200, an icon of 20 and a
    // label of 60 total 88, so the group starts at 56 and the label at 84.
    const int x = (width() - total) / 2;
    const QColor label = m_selected ? m_accent : rgba(TamselPalette::forBrightness(dark).textPrimary);
    const QRect iconRect(x, 0, iconWidth, height());
    if (m_icon) {
        MaterialIcons::paint(painter, QRectF(x, (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize), *m_icon,
                             m_iconSize, m_selected ? m_accent : label);
    } else {
        painter.setFont(flagFont);
        painter.setPen(label);
        painter.drawText(iconRect, Qt::AlignCenter, m_flag);
    }
    painter.setFont(font);
    painter.setPen(label);
    painter.drawText(QRect(x + iconWidth + 8, 0, width() - x - iconWidth - 8, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(m_accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Inset by 3, which clears the box's border of at most 1.5 pixels.
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 6, 6);
    }
}

void SettingsChoiceTile::focusInEvent(QFocusEvent* event) {
    m_keyboardFocus = fromKeyboard(event);
    QAbstractButton::focusInEvent(event);
}

void SettingsChoiceTile::focusOutEvent(QFocusEvent* event) {
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

/*
 * Draws a selectable card from two child labels and hand-painted parts. The labels are placed in
 * layoutTexts(), while the box, icon, check mark and focus ring come from paintEvent().
 * heightForWidth() and layoutTexts() work out the same text column, so a height granted by the
 * first fits what the second places. A click does not select the card by itself: the owner calls
 * setSelected(), which switches text colour, icon and check mark at once and lets the fade level
 * drive the box.
 */
#include "widgets/settings/settings_option_card.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "widgets/settings/settings_controls.h"
#include "widgets/shared/fade.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QPainter>

using settings_ui::rgba;
using settings_ui::fromKeyboard;
using settings_ui::paintChoiceBox;

namespace {

constexpr int kCardFadeMs = 150;

} // namespace

SettingsOptionCard::SettingsOptionCard(MaterialIcon icon, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_title(new QLabel(this)), m_description(new QLabel(this)),
      m_fade(new Fade(kCardFadeMs, this)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (QLabel* label : {m_title, m_description}) {
        // Mouse events over the labels go to the card, so its whole surface acts as one button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setWordWrap(true);
        // Markup characters in a title or description appear literally instead of being read as
        // rich text.
        label->setTextFormat(Qt::PlainText);
    }
    m_title->setFont(AppFonts::inter(13, 700));
    m_description->setFont(AppFonts::inter(11));
    // QWidget::update has several overloads; qOverload<>() picks the one without arguments.
    connect(m_fade, &Fade::changed, this, qOverload<>(&QWidget::update));
    restyleTexts();
}

void SettingsOptionCard::setTexts(const QString& title, const QString& description) {
    m_title->setText(title);
    m_description->setText(description);
    setAccessibleName(title);
    setAccessibleDescription(description);
    // The layout above must ask for the height again, as new texts may wrap differently. The
    // labels are also placed right here, because no resize event follows when the card keeps its
    // size.
    updateGeometry();
    layoutTexts();
}

QString SettingsOptionCard::title() const {
    return m_title->text();
}

QString SettingsOptionCard::description() const {
    return m_description->text();
}

void SettingsOptionCard::setSelected(bool selected) {
    // Without this return, a repeated call would send the fade its target again.
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_fade->moveTo(selected ? 1.0 : 0.0, isVisible());
    restyleTexts();
    update();
}

void SettingsOptionCard::setAccent(const QColor& accent) {
    m_accent = accent;
    restyleTexts();
    update();
}

// Changes only the WindowText role, which QLabel draws its text with, and keeps the rest of each
// palette. The title depends on selection and accent, the description on brightness alone, so each
// setter that touches these calls this again.
void SettingsOptionCard::restyleTexts() {
    const bool dark = TamselTheme::of(this).dark;
    QPalette title = m_title->palette();
    title.setColor(QPalette::WindowText, m_selected ? m_accent : TamselColors::strongText.color(dark));
    m_title->setPalette(title);
    QPalette description = m_description->palette();
    description.setColor(QPalette::WindowText, TamselColors::descriptionText.color(dark));
    m_description->setPalette(description);
}

namespace {
constexpr int kCardPadding = 12;
constexpr int kCardIcon = 22;
constexpr int kCardCheck = 18;
constexpr int kCardGap = 12;
} // namespace

// The check mark's column is reserved even while unselected, so selecting never rewraps the text.
// For a width of 360 the text gets 360 - 24 - 22 - 24 - 18 = 272; below 128 the floor of 40 takes
// over. The icon sets the least height, 24 + 22 = 46.
int SettingsOptionCard::heightForWidth(int width) const {
    const int textWidth = qMax(40, width - 2 * kCardPadding - kCardIcon - 2 * kCardGap - kCardCheck);
    const int text = m_title->heightForWidth(textWidth) + 2 + m_description->heightForWidth(textWidth);
    return 2 * kCardPadding + qMax(kCardIcon, text);
}

QSize SettingsOptionCard::sizeHint() const {
    return QSize(360, heightForWidth(360));
}

QSize SettingsOptionCard::minimumSizeHint() const {
    return QSize(160, heightForWidth(160));
}

// Centres title and description as one block, 2 pixels apart, starting at x = 12 + 22 + 12 = 46.
// With a height of 60, a title of 16 and a description of 14, top is 14 and the description starts
// at 32.
void SettingsOptionCard::layoutTexts() {
    const int left = kCardPadding + kCardIcon + kCardGap;
    const int textWidth = qMax(40, width() - left - kCardGap - kCardCheck - kCardPadding);
    const int titleHeight = m_title->heightForWidth(textWidth);
    const int descriptionHeight = m_description->heightForWidth(textWidth);
    const int top = (height() - titleHeight - 2 - descriptionHeight) / 2;
    m_title->setGeometry(left, top, textWidth, titleHeight);
    m_description->setGeometry(left, top + titleHeight + 2, textWidth, descriptionHeight);
}

void SettingsOptionCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    layoutTexts();
}

void SettingsOptionCard::changeEvent(QEvent* event) {
    // The labels carry palettes of their own, so their colours must be set again. This does not
    // loop: setting them sends the events to the labels, not to the card.
    if (event->type() == QEvent::PaletteChange)
        restyleTexts();
    QAbstractButton::changeEvent(event);
}

void SettingsOptionCard::paintEvent(QPaintEvent*) {
    const bool dark = TamselTheme::of(this).dark;
    QPainter painter(this);
    paintChoiceBox(painter, QRectF(rect()), dark, m_accent, m_fade->level());
    const QColor idle = rgba(TamselPalette::forBrightness(dark).textSecondary);
    MaterialIcons::paint(painter, QRectF(kCardPadding, (height() - kCardIcon) / 2.0, kCardIcon, kCardIcon), m_icon,
                         kCardIcon, m_selected ? m_accent : idle);
    if (m_selected)
        MaterialIcons::paint(painter,
                             QRectF(width() - kCardPadding - kCardCheck, (height() - kCardCheck) / 2.0, kCardCheck,
                                    kCardCheck),
                             MaterialIcon::checkCircle, kCardCheck, m_accent);
    // Drawn last, so that the ring lies over the box, and inset by 3 pixels to stay clear of its
    // border.
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(m_accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 6, 6);
    }
}

void SettingsOptionCard::focusInEvent(QFocusEvent* event) {
    m_keyboardFocus = fromKeyboard(event);
    QAbstractButton::focusInEvent(event);
}

void SettingsOptionCard::focusOutEvent(QFocusEvent* event) {
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

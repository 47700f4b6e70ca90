#include "widgets/settings/settings_controls.h"

#include "theme/app_fonts.h"
#include "theme/color_blend.h"
#include "theme/tamsel_colors.h"
#include "widgets/shared/fade.h"
#include "theme/tamsel_theme.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kCardFadeMs = 150;

bool fromKeyboard(const QFocusEvent* event) {
    return event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
           event->reason() == Qt::ShortcutFocusReason;
}

QColor rgba(QRgb color) {
    return QColor::fromRgba(color);
}

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

QColor unselectedTileFill(bool dark) {
    return rgba(TamselPalette::forBrightness(dark).optionTile);
}

QColor unselectedTileBorder(bool dark) {
    return rgba(TamselPalette::forBrightness(dark).border);
}

// Draws the box of a card or tile: selected means the accent at 12 % over the panel and the accent's
// 1.5-pixel border; `selected` between 0 and 1 is a look on the way.
void paintChoiceBox(QPainter& painter, const QRectF& rect, bool dark, const QColor& accent, qreal selected) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor panel = rgba(TamselPalette::forBrightness(dark).panel);
    QColor opaqueAccent = accent;
    opaqueAccent.setAlpha(255);
    const QColor selectedFill = color_blend::mix(panel, opaqueAccent, 0.12);
    const qreal width = 1.0 + 0.5 * selected;
    const QRectF box = rect.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setPen(QPen(color_blend::mix(unselectedTileBorder(dark), accent, selected), width));
    painter.setBrush(color_blend::mix(unselectedTileFill(dark), selectedFill, selected));
    painter.drawRoundedRect(box, 8 - width / 2, 8 - width / 2);
}

} // namespace

// --- SettingsTabButton -----------------------------------------------------------------------------------

SettingsTabButton::SettingsTabButton(MaterialIcon icon, QWidget* parent) : QAbstractButton(parent), m_icon(icon) {
    setCheckable(true);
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
    return QRect(10 + 16 + 9, 0, width - 10 - 16 - 9 - 10, height);
}

} // namespace

QSize SettingsTabButton::sizeHint() const {
    const QFontMetrics metrics(AppFonts::inter(12, 600));
    return QSize(10 + 16 + 8 + metrics.horizontalAdvance(text()) + 10, qMax(16, metrics.height()) + 16);
}

// A label longer than the rail is wide continues on a second line rather than losing its end.
int SettingsTabButton::heightForWidth(int width) const {
    const QFontMetrics metrics(AppFonts::inter(12, 600));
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
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}

// --- SettingsOptionCard ----------------------------------------------------------------------------------

SettingsOptionCard::SettingsOptionCard(MaterialIcon icon, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_title(new QLabel(this)), m_description(new QLabel(this)),
      m_fade(new Fade(kCardFadeMs, this)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (QLabel* label : {m_title, m_description}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    m_title->setFont(AppFonts::inter(13, 700));
    m_description->setFont(AppFonts::inter(11));
    connect(m_fade, &Fade::changed, this, qOverload<>(&QWidget::update));
    restyleTexts();
}

void SettingsOptionCard::setTexts(const QString& title, const QString& description) {
    m_title->setText(title);
    m_description->setText(description);
    setAccessibleName(title);
    setAccessibleDescription(description);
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
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(m_accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 6, 6);
    }
}

// --- SettingsChoiceTile ----------------------------------------------------------------------------------

SettingsChoiceTile::SettingsChoiceTile(MaterialIcon icon, int iconSize, int labelSize, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_iconSize(iconSize), m_labelSize(labelSize) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

SettingsChoiceTile::SettingsChoiceTile(const QString& flag, int flagSize, int labelSize, QWidget* parent)
    : QAbstractButton(parent), m_flag(flag), m_iconSize(flagSize), m_labelSize(labelSize) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SettingsChoiceTile::setLabel(const QString& label) {
    setText(label);
    setAccessibleName(label);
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
    const QFontMetrics metrics(AppFonts::inter(m_labelSize, 700));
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
    const int iconWidth = m_flag.isEmpty() ? m_iconSize : QFontMetrics(flagFont).horizontalAdvance(m_flag);
    const int total = iconWidth + 8 + metrics.horizontalAdvance(text());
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
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 6, 6);
    }
}

// --- SettingsAccentChip ----------------------------------------------------------------------------------

SettingsAccentChip::SettingsAccentChip(const QString& name, QRgb color, QWidget* parent)
    : QAbstractButton(parent), m_color(color) {
    setText(name);
    setAccessibleName(name);
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void SettingsAccentChip::setCurrent(bool current) {
    m_current = current;
    update();
}

QSize SettingsAccentChip::sizeHint() const {
    const QFontMetrics metrics(AppFonts::inter(12, 700));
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
    painter.drawText(QRect(34, 0, width() - 34 - 12, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus() && m_keyboardFocus) {
        painter.setPen(QPen(color, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), radius - 2, radius - 2);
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

void SettingsOptionCard::focusInEvent(QFocusEvent* event) {
    m_keyboardFocus = fromKeyboard(event);
    QAbstractButton::focusInEvent(event);
}

void SettingsOptionCard::focusOutEvent(QFocusEvent* event) {
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void SettingsChoiceTile::focusInEvent(QFocusEvent* event) {
    m_keyboardFocus = fromKeyboard(event);
    QAbstractButton::focusInEvent(event);
}

void SettingsChoiceTile::focusOutEvent(QFocusEvent* event) {
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

void SettingsAccentChip::focusInEvent(QFocusEvent* event) {
    m_keyboardFocus = fromKeyboard(event);
    QAbstractButton::focusInEvent(event);
}

void SettingsAccentChip::focusOutEvent(QFocusEvent* event) {
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
}

// --- SettingsFlowLayout ----------------------------------------------------------------------------------

SettingsFlowLayout::SettingsFlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

SettingsFlowLayout::~SettingsFlowLayout() {
    qDeleteAll(m_items);
}

void SettingsFlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* SettingsFlowLayout::takeAt(int index) {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize SettingsFlowLayout::sizeHint() const {
    return minimumSize();
}

QSize SettingsFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

int SettingsFlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

void SettingsFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int SettingsFlowLayout::arrange(const QRect& rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        const QSize size = item->sizeHint();
        if (x > rect.x() && x + size.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + m_gap;
        lineHeight = qMax(lineHeight, size.height());
    }
    return y + lineHeight - rect.y();
}

// --- Shared pieces --------------------------------------------------------------------------------------

namespace settings_ui {

QLabel* makeHeader(QWidget* parent) {
    auto* header = new QLabel(parent);
    header->setFont(AppFonts::inter(14, 700));
    header->setTextFormat(Qt::PlainText);
    return header;
}

QWidget* makeDivider(QWidget* parent) {
    auto* divider = new QWidget(parent);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    return divider;
}

void restyleHeader(QLabel* header, bool dark) {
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

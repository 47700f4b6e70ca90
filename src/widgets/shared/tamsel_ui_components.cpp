/*
 * Implements four small themed widgets: a glyph, an icon button, a search field and a key badge.
 * The search field is built from the first two, with the glyph as its magnifier and the icon
 * button as its clear button. The icon button's handlers and setters only store state such as
 * hover, keyboard focus or a fixed colour, and painting turns that state into colours. Colours
 * held by child widgets need restyle() on a palette change, while those read during painting need
 * just a repaint.
 */
#include "widgets/shared/tamsel_ui_components.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/fade.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kIconPadding = 6;
constexpr int kButtonRadius = 6;
constexpr int kHoverFadeMs = 150;

} // namespace

// --- TamselGlyph -----------------------------------------------------------------------------------

TamselGlyph::TamselGlyph(MaterialIcon icon, int size, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_size(size) {
    // Mouse events pass through to the parent, so the mark does not swallow clicks meant for it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(size, size);
}

void TamselGlyph::setGlyph(MaterialIcon icon) {
    m_icon = icon;
    update();
}

void TamselGlyph::setColor(const QColor& color) {
    m_color = color;
    update();
}

void TamselGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    MaterialIcons::paint(painter, QRectF(rect()), m_icon, m_size, m_color);
}

// --- TamselIconButton -------------------------------------------------------------------------------

TamselIconButton::TamselIconButton(MaterialIcon icon, int size, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_size(size), m_hoverFade(new Fade(kHoverFadeMs, this)) {
    setAttribute(Qt::WA_Hover);
    // TabFocus lets the keyboard reach the button, while a mouse click leaves the focus where it
    // was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A change in the fade requests a repaint, and paintEvent() then reads the new level;
    // qOverload picks the update() that takes no arguments.
    connect(m_hoverFade, &Fade::changed, this, qOverload<>(&QWidget::update));
}

void TamselIconButton::setGlyph(MaterialIcon icon) {
    if (m_icon == icon)
        return;
    m_icon = icon;
    update();
}

void TamselIconButton::setGlyphSize(int size) {
    if (m_size == size)
        return;
    m_size = size;
    // The size hint derives from the glyph size, so the layout has to ask for it again; setGlyph()
    // keeps the size and needs only a repaint.
    updateGeometry();
    update();
}

void TamselIconButton::setColor(std::optional<QColor> color) {
    m_color = color;
    update();
}

void TamselIconButton::setTooltipText(const QString& text) {
    setToolTip(text);
    setAccessibleName(text);
}

QSize TamselIconButton::sizeHint() const {
    // The default glyph size of 16 gives 16 + 2 * 6 = 28 pixels; the search field's 14-pixel clear
    // button comes to 26.
    const int side = m_size + 2 * kIconPadding;
    return {side, side};
}

QColor TamselIconButton::effectiveIconColor() const {
    // A fixed colour wins over hover and theme. Without one, hovering switches the icon at once to
    // white on dark or to black at alpha 0xDD (221 of 255, about 87%) on light, while the
    // background fades.
    if (m_color)
        return *m_color;
    const bool dark = TamselTheme::of(this).dark;
    if (m_hovered)
        return dark ? QColor(Qt::white) : QColor::fromRgba(0xDD000000);
    return QColor::fromRgba(TamselTheme::of(this).palette().idleIcon);
}

QColor TamselIconButton::currentBackground() const {
    QColor hover = QColor::fromRgba(TamselTheme::of(this).palette().hoverBackground);
    // The fade level replaces the alpha of the palette colour rather than scaling it: at level 0.5
    // the background has alpha 0.5 whatever the palette holds.
    hover.setAlphaF(static_cast<float>(m_hoverFade->level()));
    return hover;
}

void TamselIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kButtonRadius, kButtonRadius);
    // Layers go from back to front: hover background, press tint, focus ring and then the icon, so
    // that nothing covers the icon.
    if (m_hoverFade->level() > 0.0)
        painter.fillPath(box, currentBackground());
    if (isDown()) {
        QColor splash = effectiveIconColor();
        splash.setAlphaF(0.12f);
        painter.fillPath(box, splash);
    }
    if (hasFocus() && m_keyboardFocus) {
        QColor ring = TamselTheme::of(this).accent();
        painter.setPen(QPen(ring, 1.5));
        // Insetting by 0.75, half the 1.5-pixel pen, keeps the ring's stroke inside the widget. No
        // brush is set, so the ring does not cover the fills below it.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), kButtonRadius,
                                kButtonRadius);
    }
    MaterialIcons::paint(painter, QRectF(rect()), m_icon, m_size, effectiveIconColor());
}

void TamselIconButton::setHovered(bool hovered) {
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_hoverFade->moveTo(hovered ? 1.0 : 0.0);
    update();
}

void TamselIconButton::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void TamselIconButton::leaveEvent(QEvent* event) {
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

// The reason is known only here, so it is stored for paintEvent(). That also checks hasFocus(), so
// the flag need not be cleared when the focus leaves.
void TamselIconButton::focusInEvent(QFocusEvent* event) {
    // The focus ring is for keyboard navigation only, not for the focus a window hands out on activation.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void TamselIconButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

// --- TamselSearchInput ------------------------------------------------------------------------------

TamselSearchInput::TamselSearchInput(QWidget* parent)
    : QFrame(parent), m_edit(new QLineEdit(this)),
      m_clear(new TamselIconButton(MaterialIcon::close, 14, this)),
      m_searchIcon(new TamselGlyph(MaterialIcon::search, 16, this)) {
    setFixedHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_StyledBackground, false);

    m_edit->setObjectName(QStringLiteral("searchField"));
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setTextMargins(0, 0, 0, 0);
    m_edit->setFont(AppFonts::inter(13));
    m_edit->setClearButtonEnabled(false);
    setFocusProxy(m_edit);

    m_clear->setObjectName(QStringLiteral("searchClearButton"));
    m_clear->setAccessibleName(tr("Clear"));
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::PointingHandCursor);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 4, 0);
    layout->setSpacing(8);
    layout->addWidget(m_searchIcon, 0, Qt::AlignVCenter);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_clear, 0, Qt::AlignVCenter);

    connect(m_edit, &QLineEdit::textEdited, this, &TamselSearchInput::textChangedByUser);
    // The button and hint follow textChanged, which also fires for text set from code; textEdited
    // does not, so such text is not reported to listeners as a user edit.
    connect(m_edit, &QLineEdit::textChanged, this, &TamselSearchInput::updateForText);
    connect(m_clear, &QAbstractButton::clicked, this, &TamselSearchInput::clear);
    m_edit->installEventFilter(this);

    // Both helpers touch the child widgets, so they run once these exist. They set the starting
    // state: theme colours applied and the clear button hidden.
    restyle();
    updateForText();
}

QString TamselSearchInput::text() const {
    return m_edit->text();
}

void TamselSearchInput::setHintText(const QString& hint) {
    m_hintText = hint;
    m_edit->setAccessibleName(hint);
    updateForText();
}

QString TamselSearchInput::hintText() const {
    return m_hintText;
}

void TamselSearchInput::clear() {
    m_edit->clear();
    // The edit's own clear() does not raise textEdited, so the empty text is sent from here, ahead
    // of cleared().
    emit textChangedByUser(QString());
    emit cleared();
}

void TamselSearchInput::updateForText() {
    const bool empty = m_edit->text().isEmpty();
    m_clear->setVisible(!empty);
    update(); // the hint
}

void TamselSearchInput::restyle() {
    const TamselPalette& p = TamselTheme::of(this).palette();
    m_searchIcon->setColor(hintColor());
    QPalette editPalette = m_edit->palette();
    // The frame's box and hint lie behind the edit and show through only while its base is
    // transparent.
    editPalette.setColor(QPalette::Base, Qt::transparent);
    editPalette.setColor(QPalette::Text, QColor::fromRgba(p.textPrimary));
    m_edit->setPalette(editPalette);
    update();
}

void TamselSearchInput::paintEvent(QPaintEvent*) {
    const TamselPalette& p = TamselTheme::of(this).palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(p.border), 1));
    painter.setBrush(QColor::fromRgba(p.inputField));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (isHintShown()) {
        // Drawn here, under the transparent field: the hint is smaller than the typed text, which the
        // field's own placeholder cannot do.
        painter.setFont(hintFont());
        painter.setPen(hintColor());
        // A field 200 pixels wide leaves the hint 198, starting 2 pixels further right; a longer
        // hint ends in an ellipsis.
        const QRect field = m_edit->geometry().adjusted(2, 0, 0, 0);
        painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(hintFont()).elidedText(m_hintText, Qt::ElideRight, field.width()));
    }
}

bool TamselSearchInput::isHintShown() const {
    return m_edit->text().isEmpty() && !m_hintText.isEmpty();
}

QColor TamselSearchInput::hintColor() const {
    return QColor::fromRgba(TamselTheme::of(this).palette().hintGrey);
}

QFont TamselSearchInput::hintFont() {
    return AppFonts::inter(12);
}

void TamselSearchInput::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QFrame::changeEvent(event);
}

bool TamselSearchInput::eventFilter(QObject* watched, QEvent* event) {
    // Showing or hiding the clear button changes the edit's width, and with it where the hint is
    // elided. This second pass through updateForText() ends there, as setVisible() with an
    // unchanged value does nothing.
    if (watched == m_edit && event->type() == QEvent::Resize)
        updateForText();
    return QFrame::eventFilter(watched, event);
}

// --- TamselKbdBadge ---------------------------------------------------------------------------------

TamselKbdBadge::TamselKbdBadge(const QString& label, QWidget* parent) : QWidget(parent), m_label(label) {
    setFont(AppFonts::monospace(10, 600));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void TamselKbdBadge::setLabel(const QString& label) {
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

QSize TamselKbdBadge::sizeHint() const {
    // For text 30 pixels wide and 13 high the result is 30 + 12 + 2 = 44 by 13 + 4 + 2 = 19.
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

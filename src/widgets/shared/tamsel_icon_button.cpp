/*
 * Paints a button in layers: hover background, pressed tint, keyboard focus ring and icon. Enter
 * and leave events set m_hovered, which switches the icon colour at once, and start the Fade,
 * whose level is the opacity of the background; its changed() signal schedules the repaints.
 * Clicks and the pressed state come from QAbstractButton.
 */
#include "widgets/shared/tamsel_icon_button.h"

#include "theme/tamsel_theme.h"
#include "widgets/shared/fade.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kIconPadding = 6;
constexpr int kButtonRadius = 6;
constexpr int kHoverFadeMs = 150;

} // namespace

TamselIconButton::TamselIconButton(MaterialIcon icon, int size, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_size(size), m_hoverFade(new Fade(kHoverFadeMs, this)) {
    setAttribute(Qt::WA_Hover);
    // Tab reaches the button, but a click on it does not take the focus from, say, a text field.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // QWidget::update() is overloaded, so qOverload<>() picks the form without arguments.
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
    // sizeHint() is derived from the glyph size, so the layout has to ask for it again.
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
    // Padding counts on both sides: a glyph of 16 gives 16 + 2 * 6 = 28.
    const int side = m_size + 2 * kIconPadding;
    return {side, side};
}

QColor TamselIconButton::effectiveIconColor() const {
    if (m_color)
        return *m_color;
    const bool dark = TamselTheme::of(this).dark;
    if (m_hovered)
        return dark ? QColor(Qt::white) : QColor::fromRgba(0xDD000000);
    return QColor::fromRgba(TamselTheme::of(this).palette().idleIcon);
}

QColor TamselIconButton::currentBackground() const {
    QColor hover = QColor::fromRgba(TamselTheme::of(this).palette().hoverBackground);
    // This replaces the theme colour's own alpha instead of scaling it, so level 0.5 gives a half
    // opaque background whatever alpha the theme has.
    hover.setAlphaF(static_cast<float>(m_hoverFade->level()));
    return hover;
}

void TamselIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), kButtonRadius, kButtonRadius);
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
        // A pen 1.5 wide is centred on its line, so an inset of 0.75 keeps the whole ring inside
        // the widget, where it is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), kButtonRadius,
                                kButtonRadius);
    }
    MaterialIcons::paint(painter, QRectF(rect()), m_icon, m_size, effectiveIconColor());
}

void TamselIconButton::setHovered(bool hovered) {
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    // The fade starts from the present level: leaving at 0.4 takes 0.4 * 150 = 60 ms to clear.
    m_hoverFade->moveTo(hovered ? 1.0 : 0.0);
    // The icon colour has already switched, so the repaint does not wait for the fade.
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

void TamselIconButton::focusInEvent(QFocusEvent* event) {
    // The focus ring is for keyboard navigation only, not for the focus a window hands out on activation.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                      event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
}

void TamselIconButton::changeEvent(QEvent* event) {
    // Theme colours are read while painting, not stored, so a repaint is enough to pick up new
    // ones.
    if (event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

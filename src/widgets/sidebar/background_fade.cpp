/*
 * Blends a fill and a border between two pairs of colours, using the level of one Fade as the
 * mixing weight. setTarget() starts a blend, the Fade's changed signal repaints the owner, and the
 * owner's painting is expected to call paint(), which mixes the colours afresh. The fade belongs
 * to this object and this object to the owner, so they are destroyed together.
 */
#include "widgets/sidebar/background_fade.h"

#include "theme/color_blend.h"
#include "widgets/shared/fade.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

BackgroundFade::BackgroundFade(QWidget* owner)
    : QObject(owner), m_owner(owner), m_fromFill(Qt::transparent), m_fromBorder(Qt::transparent),
      m_toFill(Qt::transparent), m_toBorder(Qt::transparent), m_fade(new Fade(durationMs, this)) {
    m_fade->moveTo(1.0, false);
    connect(m_fade, &Fade::changed, m_owner, qOverload<>(&QWidget::update));
}

void BackgroundFade::setTarget(const QColor& fill, const QColor& border) {
    // Asking again for the same target leaves a running fade undisturbed.
    if (fill == m_toFill && border == m_toBorder)
        return;
    // The from colours are the mix on screen now, so a fade interrupted halfway goes on from there
    // without a jump. They must be read before the targets and the level change.
    m_fromFill = this->fill();
    m_fromBorder = this->border();
    m_toFill = fill;
    m_toBorder = border;
    // Hidden widgets take the new look at once: nobody would see the change.
    m_fade->restart(m_owner->isVisible() ? 0.0 : 1.0, 1.0);
}

void BackgroundFade::settle() {
    m_fade->moveTo(1.0, false);
}

QColor BackgroundFade::fill() const {
    return color_blend::mix(m_fromFill, m_toFill, m_fade->level());
}

QColor BackgroundFade::border() const {
    return color_blend::mix(m_fromBorder, m_toBorder, m_fade->level());
}

void BackgroundFade::paint(QPainter& painter, const QRectF& rect, qreal radius, qreal borderWidth) const {
    const QColor background = fill();
    const QColor outline = border();
    if (background.alpha() == 0 && outline.alpha() == 0)
        return;
    // Qt centres a pen on the outline: a 1-pixel border needs an inset of 0.5 to stay inside the
    // rect.
    const qreal inset = borderWidth / 2;
    painter.setBrush(background);
    painter.setPen(outline.alpha() ? QPen(outline, borderWidth) : Qt::NoPen);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
}

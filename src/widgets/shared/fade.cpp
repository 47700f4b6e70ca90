/*
 * Drives one level value with a QVariantAnimation: each animated value is stored and announced
 * through changed(), while a jump stores and announces its level directly.
 */
#include "widgets/shared/fade.h"

#include <QVariantAnimation>

#include <cmath>

Fade::Fade(int durationMs, QObject* parent)
    : QObject(parent), m_durationMs(durationMs), m_animation(new QVariantAnimation(this)) {
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_level = value.toReal();
        emit changed();
    });
}

bool Fade::isRunning() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

void Fade::moveTo(qreal target, bool animate) {
    m_animation->stop();
    m_target = target;
    // The time is in proportion to the distance: from 0.4 to 1.0 at 150 ms takes 90 ms. A distance
    // that rounds to 0 ms becomes a jump.
    const int duration = int(std::lround(std::abs(target - m_level) * m_durationMs));
    if (!animate || duration <= 0) {
        m_level = target;
        emit changed();
        return;
    }
    m_animation->setDuration(duration);
    m_animation->setStartValue(m_level);
    m_animation->setEndValue(target);
    m_animation->start();
}

void Fade::restart(qreal from, qreal to) {
    m_animation->stop();
    m_level = from;
    moveTo(to);
}

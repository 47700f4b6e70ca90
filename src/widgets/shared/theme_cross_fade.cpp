#include "widgets/shared/theme_cross_fade.h"

#include <QPainter>
#include <QVariantAnimation>

ThemeCrossFade* ThemeCrossFade::run(QWidget* window, const std::function<void()>& change) {
    if (!window || !window->isVisible() || window->size().isEmpty()) {
        change();
        return nullptr;
    }
    // A fade still running is replaced; the new picture, taken with it, holds the blend on screen now.
    for (ThemeCrossFade* running : window->findChildren<ThemeCrossFade*>(Qt::FindDirectChildrenOnly))
        running->deleteLater();
    auto* fade = new ThemeCrossFade(window, window->grab());
    change();
    fade->setGeometry(window->rect());
    fade->show();
    fade->raise();
    auto* animation = new QVariantAnimation(fade);
    animation->setDuration(durationMs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(animation, &QVariantAnimation::valueChanged, fade, [fade](const QVariant& value) {
        fade->m_opacity = value.toReal();
        fade->update();
    });
    connect(animation, &QVariantAnimation::finished, fade, &QObject::deleteLater);
    animation->start();
    return fade;
}

ThemeCrossFade::ThemeCrossFade(QWidget* window, QPixmap before)
    : QWidget(window), m_before(std::move(before)) {
    setObjectName(QStringLiteral("themeCrossFade"));
    // Only a picture: the pointer and the keyboard reach the window beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ThemeCrossFade::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawPixmap(rect(), m_before);
}

#pragma once

#include <QColor>
#include <QObject>

class Fade;
class QPainter;
class QRectF;
class QWidget;

// A background fill and border that fade to new colours over 150 ms.
class BackgroundFade final : public QObject {
public:
    static constexpr int durationMs = 150;

    explicit BackgroundFade(QWidget* owner);
    void setTarget(const QColor& fill, const QColor& border);
    // Shows the target colours at once (a new theme is taken whole, not faded entry by entry).
    void settle();
    QColor fill() const;
    QColor border() const;
    // Paints the rounded background and border over `rect`.
    void paint(QPainter& painter, const QRectF& rect, qreal radius, qreal borderWidth) const;

private:
    QWidget* m_owner;
    QColor m_fromFill, m_fromBorder, m_toFill, m_toBorder;
    Fade* m_fade; // 0 = the from colours, 1 = the target colours
};

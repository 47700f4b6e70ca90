/*
 * Turns a left-button drag into horizontal steps for a listener to apply; press, move and release
 * share a dragging flag and the last x.
 */
#include "main/resize_divider.h"

#include "theme/tamsel_theme.h"

#include <QMouseEvent>
#include <QPainter>

ResizeDivider::ResizeDivider(QWidget* parent) : QWidget(parent) {
    setFixedWidth(stripWidth);
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ResizeDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Integer division gives 5 / 2 = 2, leaving two unpainted pixels on each side of the line.
    painter.fillRect(QRect(stripWidth / 2, 0, 1, height()),
                     QColor::fromRgba(TamselTheme::of(this).palette().border));
}

void ResizeDivider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // Global coordinates: the strip itself moves while the column it resizes changes width.
    m_dragging = true;
    m_lastX = event->globalPosition().x();
    event->accept();
}

void ResizeDivider::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    const qreal x = event->globalPosition().x();
    const qreal dx = x - m_lastX;
    // Each step counts from the previous move: a press at 300, then moves to 304 and 310, emit 4
    // and 6.
    m_lastX = x;
    if (dx != 0)
        emit dragged(dx);
    event->accept();
}

void ResizeDivider::mouseReleaseEvent(QMouseEvent* event) {
    // Later moves go to the base class until the next left press.
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}


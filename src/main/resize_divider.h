#pragma once

#include <QWidget>

// The 5-pixel strip between two columns: a 1-pixel line in its middle, the column-resize cursor over the
// whole strip, and the horizontal movement of each drag update reported in logical pixels.
class ResizeDivider final : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripWidth = 5;

    explicit ResizeDivider(QWidget* parent = nullptr);

signals:
    void dragged(qreal dx);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    qreal m_lastX = 0;
};

#pragma once

#include <QPoint>
#include <QWidget>

// The drag handle of a folder tile: a six-dot grip under the grab cursor. A press followed by any movement
// starts the reorder drag at once.
class FolderGrip final : public QWidget {
    Q_OBJECT

public:
    explicit FolderGrip(QWidget* parent);
    QSize sizeHint() const override { return {16, 20}; }

signals:
    void dragStarted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
    QPoint m_pressPos;
};

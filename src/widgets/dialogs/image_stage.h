#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

// The image fitted inside a rounded stage, panned by dragging and zoomed by the wheel; or a centred error.
class ImageStage final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal minZoom = 0.8;
    static constexpr qreal maxZoom = 2.5;

    ImageStage(const QImage& image, const QString& error, QWidget* parent = nullptr);

    bool hasImage() const { return !m_image.isNull(); }
    QString errorText() const { return m_error; }
    qreal zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }
    // The image's rectangle on the stage at the current zoom and pan.
    QRectF imageRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    QString m_error;
    qreal m_zoom = 1.0;
    QPointF m_pan;
    QPointF m_dragFrom;
    bool m_dragging = false;
};

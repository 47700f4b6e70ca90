/*
 * Draws an image, or an error text in its place, on a rounded stage and lets the user move and
 * scale it. Wheel and mouse handlers change only the zoom, the pan and the drag state, then ask
 * for a repaint; imageRect turns these into the rectangle that paintEvent fills. Without an image,
 * the wheel and dragging change nothing.
 */
#include "widgets/dialogs/image_stage.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

ImageStage::ImageStage(const QImage& image, const QString& error, QWidget* parent)
    : QWidget(parent), m_image(image), m_error(error) {
    setAccessibleName(error.isEmpty() ? QStringLiteral("Image") : error);
    setCursor(m_image.isNull() ? Qt::ArrowCursor : Qt::OpenHandCursor);
}

QRectF ImageStage::imageRect() const {
    if (m_image.isNull())
        return {};
    QSizeF fitted = m_image.size();
    // Leaves one pixel per side for the border. Small images are scaled up too: on a 602 x 402
    // stage, 300 x 100 becomes 600 x 200.
    fitted.scale(QSizeF(size()).shrunkBy(QMarginsF(1, 1, 1, 1)), Qt::KeepAspectRatio);
    fitted *= m_zoom;
    const QPointF centre = QRectF(rect()).center() + m_pan;
    return QRectF(centre - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void ImageStage::paintEvent(QPaintEvent*) {
    const bool dark = TamselTheme::of(this).dark;
    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath stage;
    // The half-pixel inset puts the one-pixel border on whole pixels.
    stage.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(stage, QColor::fromRgba(TamselPalette::forBrightness(dark).windowBackground));
    if (!m_image.isNull()) {
        painter.save();
        // Keeps a zoomed image inside the rounded corners.
        painter.setClipPath(stage);
        painter.drawImage(imageRect(), m_image);
        painter.restore();
    } else {
        painter.setPen(QColor::fromRgba(TamselPalette::destructiveRed));
        painter.setFont(AppFonts::inter(13));
        painter.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignCenter | Qt::TextWordWrap, m_error);
    }
    painter.setPen(QPen(QColor::fromRgba(palette.border), 1));
    painter.drawPath(stage);
}

void ImageStage::wheelEvent(QWheelEvent* event) {
    if (m_image.isNull())
        return;
    // One usual wheel notch is 120 units; finer devices give fractional steps.
    const qreal steps = event->angleDelta().y() / 120.0;
    const qreal zoom = qBound(minZoom, m_zoom * std::pow(1.15, steps), maxZoom);
    // Zoom about the pointer: the point under it stays under it.
    const QPointF pointer = event->position() - QRectF(rect()).center() - m_pan;
    // Needs the old m_zoom, so it comes first. With the pointer 100 right of the image centre and
    // zoom going from 1 to 1.15, the pan moves by 100 - 115 = -15. At a zoom limit the ratio is 1
    // and nothing shifts.
    m_pan += pointer - pointer * (zoom / m_zoom);
    m_zoom = zoom;
    update();
    event->accept();
}

void ImageStage::mousePressEvent(QMouseEvent* event) {
    if (m_image.isNull() || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void ImageStage::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    // Adds only the movement since the last event, hence the new m_dragFrom.
    m_pan += event->position() - m_dragFrom;
    m_dragFrom = event->position();
    update();
}

void ImageStage::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging)
        return QWidget::mouseReleaseEvent(event);
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
}

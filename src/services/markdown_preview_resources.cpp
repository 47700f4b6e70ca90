/*
 * Draws the task boxes and framed pictures of the preview and supplies its dark and light colour
 * sets. Both drawing functions work in logical pixels on a transparent image and return it with a
 * device pixel ratio, so that it keeps its logical size on a dense screen.
 */
#include "services/markdown_preview_resources.h"

#include "services/image_decoding.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <limits>

namespace MarkdownPreviewResources {

QString taskBoxName(bool checked) {
    return checked ? QStringLiteral("zv-task:checked") : QStringLiteral("zv-task:unchecked");
}

QImage taskBoxImage(bool checked, QRgb accent, qreal devicePixelRatio) {
    QImage image(QSize(taskBoxWidth, taskBoxHeight) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so the coordinates below stay in the 24 by 18 logical space;
    // at ratio 2 the image has 48 by 36 pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box of an 18-pixel check-box icon spans 2.25..15.75 with corners of radius 2.
    const QRectF box(2.25, 2.25, 13.5, 13.5);
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(accent));
        painter.drawRoundedRect(box, 2, 2);
        QPen tick(Qt::white, 1.9);
        tick.setCapStyle(Qt::SquareCap);
        tick.setJoinStyle(Qt::MiterJoin);
        painter.setPen(tick);
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QList<QPointF>{{5.2, 9.1}, {7.7, 11.6}, {12.8, 6.5}});
    } else {
        painter.setPen(QPen(QColor(0xFF9CA3AF), 1.9));
        painter.setBrush(Qt::NoBrush);
        // The inset is half the pen width of 1.9, so the outer edge of the stroke lies on
        // 2.25..15.75, just like the filled box.
        painter.drawRoundedRect(box.adjusted(0.95, 0.95, -0.95, -0.95), 1.5, 1.5);
    }
    return image;
}

QImage framedImage(const QString& path, int maxWidth, QRgb border, qreal devicePixelRatio) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    constexpr qreal unbounded = std::numeric_limits<qreal>::infinity();
    // The limit is in device pixels: 800 logical pixels at ratio 2 allow 1600. A `maxWidth` of
    // zero or less sets no limit, and the height is never limited.
    const ImageDecoding::Decoded decoded = ImageDecoding::decodeWithin(
        path, QSizeF(maxWidth > 0 ? maxWidth * devicePixelRatio : unbounded, unbounded));
    if (decoded.image.isNull())
        return {};
    // Natural size in logical pixels, scaled down to the width available.
    QSizeF logical = decoded.natural;
    // A natural size of 1600 by 900 with `maxWidth` 800 gives 800 by 450; smaller images are not
    // enlarged.
    if (logical.width() > maxWidth && maxWidth > 0)
        logical = logical * (maxWidth / logical.width());
    const QSize pixels = decoded.image.size();

    QImage framed(pixels, QImage::Format_ARGB32_Premultiplied);
    framed.fill(Qt::transparent);
    QPainter painter(&framed);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Taken from the pixels really decoded, not from `devicePixelRatio`, as a small image may have
    // fewer pixels than the screen could show.
    const qreal scale = qreal(pixels.width()) / logical.width();
    painter.scale(scale, scale);
    const QRectF frame(0, 0, logical.width(), logical.height());
    QPainterPath clip;
    clip.addRoundedRect(frame, 8, 8);
    painter.setClipPath(clip);
    painter.drawImage(frame, decoded.image);
    painter.setClipping(false);
    painter.setPen(QPen(QColor::fromRgba(border), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel of inset plus half the pen width puts the outer edge of the border on the
    // frame, and radius 7.5 plus 0.5 meets the clip's 8.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    painter.end();
    // Set only after painting: the painter's own scale already maps logical units to pixels, and a
    // ratio set before it started would apply twice.
    framed.setDevicePixelRatio(scale);
    return framed;
}

} // namespace MarkdownPreviewResources

#include "services/markdown_document_builder.h"

// The values are matched by position, so both lists must keep the same order.
MarkdownPreviewColors MarkdownPreviewColors::forBrightness(bool dark) {
    if (dark)
        return {0xFFE5E7EB, 0xFFF3F4F6, 0xFF1B1C22, 0xFF262831, 0xFF262831,
                0xFF9CA3AF, 0xFF9CA3AF, 0xFF9CA3AF, 0xFF262831, 0xFF0E0F12};
    return {0xFF1F2937, 0xFF111827, 0xFFF0F1F5, 0xFFE2E4EA, 0xFFE2E4EA,
            0xFF6B7280, 0xFF4B5563, 0xFF4B5563, 0xFFE2E4EA, 0xFFFFFFFF};
}

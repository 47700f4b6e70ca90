/*
 * Paints the pictures a preview document shows and works out how large its local images appear.
 * Task boxes are drawn from scratch at the pixel density asked for. For a file, shownImageSize
 * gives the logical size, roundedPicture decodes the file for a device-pixel size and cuts its
 * corners, and paintPictureFrame strokes a border with the same radius over the result. Nothing is
 * kept between calls. The end of the file maps the theme's palette to the preview's colours.
 */
#include "widgets/preview/markdown_preview_resources.h"

#include "services/image_decoding.h"
#include "theme/tamsel_colors.h"

#include <QFileInfo>
#include <QPainter>

namespace MarkdownPreviewResources {

QString taskBoxName(bool checked) {
    return checked ? QStringLiteral("zv-task:checked") : QStringLiteral("zv-task:unchecked");
}

QImage taskBoxImage(bool checked, QRgb accent, qreal devicePixelRatio) {
    // Allocated in device pixels, then told its density, so the drawing below keeps to logical
    // coordinates: at a density of 2 the image is 48 by 36 pixels and still paints as 24 by 18.
    QImage image(QSize(taskBoxWidth, taskBoxHeight) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage has uninitialised pixels; clearing it also leaves the gap beside the box
    // transparent.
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
        painter.setPen(QPen(QColor::fromRgba(TamselColors::mutedGrey), 1.9));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so an inset of half its width keeps the outline within
        // the area the checked box fills.
        painter.drawRoundedRect(box.adjusted(0.95, 0.95, -0.95, -0.95), 1.5, 1.5);
    }
    return image;
}

QSizeF shownImageSize(QSize natural, int maxWidth) {
    if (natural.isEmpty())
        return {};
    // Pictures are never enlarged, and a limit of 0 or less means no limit. With a limit of 700,
    // 1000 by 500 becomes 700 by 350; 2000 by 1 would round to a height of 0, so it is held at 1.
    if (maxWidth <= 0 || natural.width() <= maxWidth)
        return QSizeF(natural);
    // Whole pixels, so that the room the layout gives the picture is exactly the size it was decoded for.
    return QSizeF(maxWidth, qMax(1, qRound(qreal(natural.height()) * maxWidth / natural.width())));
}

QImage roundedPicture(const QString& path, QSizeF shown, QSize pixels) {
    if (path.isEmpty() || shown.isEmpty() || pixels.isEmpty() || !QFileInfo(path).isFile())
        return {};
    const ImageDecoding::Decoded decoded = ImageDecoding::decodeAt(path, pixels);
    if (decoded.image.isNull())
        return {};
    // Sized from what was decoded, which can be smaller than `pixels`.
    QImage rounded(decoded.image.size(), QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture fills a rounded rectangle: its corners are smooth, which a clip would not make them.
    const qreal scale = rounded.width() / shown.width();
    // The radius is scaled to decoded pixels: 1400 pixels shown at 700 give a scale of 2 and a
    // radius of 16.
    painter.setPen(Qt::NoPen);
    painter.setBrush(decoded.image);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), rounded.size()), 8 * scale, 8 * scale);
    painter.end();
    return rounded;
}

void paintPictureFrame(QPainter& painter, const QRectF& rect, QRgb border) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(border), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel of inset keeps the 1-pixel line inside `rect`, and 7.5 on its centre line makes
    // the outer radius 8.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    painter.restore();
}

} // namespace MarkdownPreviewResources

#include "widgets/preview/markdown_document_builder.h"

MarkdownPreviewColors MarkdownPreviewColors::forBrightness(bool dark) {
    const TamselPalette& p = TamselPalette::forBrightness(dark);
    // Values are matched by position, so this order has to follow the declaration.
    return {TamselColors::previewText.in(dark),
            p.textPrimary,
            TamselColors::codeBackground.in(dark),
            p.border,
            p.border,
            TamselColors::descriptionText.in(dark),
            p.textSecondary,
            p.textSecondary,
            p.border,
            p.editorArea};
}

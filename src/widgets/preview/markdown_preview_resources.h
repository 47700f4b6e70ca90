#pragma once

#include <QImage>
#include <QRectF>
#include <QRgb>
#include <QSize>
#include <QSizeF>
#include <QString>

class QPainter;

// Pictures the preview document holds as resources.
namespace MarkdownPreviewResources {

// Width of a task box image: the 18-pixel box and the 6-pixel gap before the item's text.
constexpr int taskBoxWidth = 24;
constexpr int taskBoxHeight = 18;

QString taskBoxName(bool checked);
// The box as text, right after its picture: "☑" or "☐", read by assistive technology and copied with a
// selection, drawn in a format that takes no room and shows nothing.
inline QString taskMark(bool checked) {
    return checked ? QStringLiteral("\u2611") : QStringLiteral("\u2610");
}
// The 18-pixel box, filled in the accent colour with a white tick when checked, a grey outline when not.
QImage taskBoxImage(bool checked, QRgb accent, qreal devicePixelRatio);

// Where a local image of `natural` pixels (upright) is shown: at its natural size in logical pixels, scaled
// down to `maxWidth` (in whole pixels). Empty for an invalid size.
QSizeF shownImageSize(QSize natural, int maxWidth);

// The image file decoded for `pixels` device pixels (or its natural size, when smaller), its corners rounded
// as its frame's (radius 8 at the `shown` size in logical pixels) and transparent outside them. A null image
// when the file cannot be decoded. Safe on any thread.
QImage roundedPicture(const QString& path, QSizeF shown, QSize pixels);

// The frame around a picture shown in `rect`: 1 pixel in `border`, corners of radius 8.
void paintPictureFrame(QPainter& painter, const QRectF& rect, QRgb border);

} // namespace MarkdownPreviewResources

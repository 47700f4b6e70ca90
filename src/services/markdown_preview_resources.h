#pragma once

#include <QImage>
#include <QRgb>
#include <QString>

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

// A local image file at its natural size (at most `maxWidth` logical pixels wide), clipped to a frame with
// radius 8 and a 1-pixel border. A null image when the path names no readable image file.
QImage framedImage(const QString& path, int maxWidth, QRgb border, qreal devicePixelRatio);

} // namespace MarkdownPreviewResources

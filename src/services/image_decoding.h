#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

// Local image files decoded for showing, by the preview and by the image viewer alike.
namespace ImageDecoding {

struct Decoded {
    // Null when the file could not be decoded.
    QImage image;
    // The file's own size in pixels, turned upright as its orientation tag says.
    QSize natural;
    // Why there is no image, as the image reader tells it.
    QString error;
};

// The size of the image file at `path` turned upright, read from its header alone (nothing is decoded, so it
// costs about the same for a thumbnail and for a photo of 50 megapixels); invalid when the file is no
// readable image.
QSize uprightSize(const QString& path);

// Decodes the image file at `path` upright, scaled down to fit `bound` (in device pixels) with its
// proportions kept; an image that fits keeps its natural size. Decoding at the size shown is what lets a
// picture of many megapixels through at all: the image reader refuses to allocate more than its limit
// (128 MB) for one image, and a 7000 x 7000 picture decoded whole needs 196 MB. A JPEG is decoded at the
// reduced size directly; other formats are decoded whole, one at a time per thread, and scaled.
Decoded decodeWithin(const QString& path, QSizeF bound);

// Decodes the image file at `path` upright at exactly `pixels` when it is larger than that (a size of its
// proportions, rounded to whole pixels), at its natural size otherwise.
Decoded decodeAt(const QString& path, QSize pixels);

} // namespace ImageDecoding

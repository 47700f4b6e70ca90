/*
 * Reads image sizes and decodes images upright, no larger than asked. Both public decoders pass
 * decode() a rule that turns the upright natural size into the wanted one; decode() handles
 * orientation and errors.
 */
#include "services/image_decoding.h"

#include <QImageReader>

namespace ImageDecoding {

namespace {

// The reader reports and scales the image as stored; it is turned upright after decoding.
bool turnsSideways(const QImageReader& reader) {
    // The 90 degree flag is also part of the 270 degree turn and the mirrored quarter turns, so
    // this one test covers each case that swaps width and height.
    return reader.autoTransform() && (reader.transformation() & QImageIOHandler::TransformationRotate90);
}

} // namespace

QSize uprightSize(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && turnsSideways(reader))
        size.transpose();
    return size;
}

namespace {

// Decodes at the size `scaled` asks for the upright natural size (which it may keep).
template <typename Scale> Decoded decode(const QString& path, Scale scaled) {
    Decoded decoded;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid()) {
        decoded.error = reader.errorString();
        return decoded;
    }
    const bool sideways = turnsSideways(reader);
    decoded.natural = sideways ? stored.transposed() : stored;
    const QSize pixels = scaled(decoded.natural);
    // The reader scales before turning: an upright 3000 x 4000 photo stored as 4000 x 3000 and
    // wanted at 300 x 400 is asked for at 400 x 300.
    if (pixels != decoded.natural)
        reader.setScaledSize(sideways ? pixels.transposed() : pixels);
    decoded.image = reader.read();
    if (decoded.image.isNull())
        decoded.error = reader.errorString();
    return decoded;
}

} // namespace

Decoded decodeWithin(const QString& path, QSizeF bound) {
    return decode(path, [bound](QSize natural) {
        if (natural.width() <= bound.width() && natural.height() <= bound.height())
            return natural;
        // Rounding can reach zero: 4000 x 1 within 100 x 100 becomes 100 x 0, which is raised to
        // 100 x 1.
        return QSizeF(natural)
            .scaled(bound, Qt::KeepAspectRatio)
            .toSize()
            .boundedTo(natural)
            .expandedTo(QSize(1, 1));
    });
}

Decoded decodeAt(const QString& path, QSize pixels) {
    return decode(path, [pixels](QSize natural) {
        return natural.width() > pixels.width() || natural.height() > pixels.height()
                   ? pixels.expandedTo(QSize(1, 1))
                   : natural;
    });
}

} // namespace ImageDecoding

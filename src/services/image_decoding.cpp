#include "services/image_decoding.h"

#include <QImageReader>

namespace ImageDecoding {

Decoded decodeWithin(const QString& path, QSizeF bound) {
    Decoded decoded;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    decoded.natural = reader.size();
    if (!decoded.natural.isValid()) {
        decoded.error = reader.errorString();
        return decoded;
    }
    if (decoded.natural.width() > bound.width() || decoded.natural.height() > bound.height()) {
        const QSize pixels = QSizeF(decoded.natural)
                                 .scaled(bound, Qt::KeepAspectRatio)
                                 .toSize()
                                 .boundedTo(decoded.natural)
                                 .expandedTo(QSize(1, 1));
        reader.setScaledSize(pixels);
    }
    decoded.image = reader.read();
    if (decoded.image.isNull())
        decoded.error = reader.errorString();
    return decoded;
}

} // namespace ImageDecoding

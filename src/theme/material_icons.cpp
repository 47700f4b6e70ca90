#include "theme/material_icons.h"

#include "theme/app_fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmapCache>
#include <QRectF>

namespace {

// The glyph's outline as a band inside its contour, as wide as the strokes of the outlined icon family
// (2 units of the 24-unit grid), placed as drawText centres the glyph in a square of `pixelSize`.
const QPainterPath& outlineOf(MaterialIcon filled, int pixelSize) {
    static QHash<quint64, QPainterPath> outlines;
    const quint64 key = quint64(filled) << 32 | quint32(pixelSize);
    const auto it = outlines.constFind(key);
    if (it != outlines.cend())
        return *it;
    const QFont font = MaterialIcons::font(pixelSize);
    const QFontMetricsF metrics(font);
    const QString text = MaterialIcons::text(filled);
    QPainterPath glyph;
    glyph.addText(QPointF((pixelSize - metrics.horizontalAdvance(text)) / 2,
                          (pixelSize - metrics.height()) / 2 + metrics.ascent()),
                  font, text);
    glyph.setFillRule(Qt::WindingFill);
    QPainterPathStroker stroker;
    stroker.setWidth(2.0 * 2.0 * pixelSize / 24.0);
    stroker.setJoinStyle(Qt::MiterJoin);
    return *outlines.insert(key, stroker.createStroke(glyph).intersected(glyph.simplified()));
}

} // namespace

QFont MaterialIcons::font(int pixelSize) {
    AppFonts::ensureLoaded();
    QFont font(AppFonts::iconFamily());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(
        QFont::NoFontMerging); // a missing glyph must not turn into a letter of another font
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void MaterialIcons::paint(QPainter& painter, const QRectF& rect, MaterialIcon icon, int pixelSize,
                          const QColor& color) {
    painter.save();
    if (icon == MaterialIcon::pushPinOutline) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath& outline = outlineOf(MaterialIcon::pushPin, pixelSize);
        painter.translate(rect.center() - QPointF(pixelSize / 2.0, pixelSize / 2.0));
        painter.fillPath(outline, color);
        painter.restore();
        return;
    }
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(pixelSize));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, text(icon));
    painter.restore();
}

QPixmap MaterialIcons::pixmap(MaterialIcon icon, int pixelSize, const QColor& color, qreal devicePixelRatio) {
    // Screens ask for the same few glyphs, sizes and colours again and again (every editor that opens builds
    // its buttons and folder entries): each is drawn once and then shared.
    const QString key = QStringLiteral("materialIcon:%1:%2:%3:%4")
                            .arg(uint(icon))
                            .arg(pixelSize)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(QSize(pixelSize, pixelSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paint(painter, QRectF(0, 0, pixelSize, pixelSize), icon, pixelSize, color);
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon MaterialIcons::icon(MaterialIcon icon, int pixelSize, const QColor& color) {
    QIcon result;
    result.addPixmap(pixmap(icon, pixelSize, color, 1.0));
    result.addPixmap(pixmap(icon, pixelSize, color, 2.0));
    return result;
}

#include "theme/material_icons.h"

#include "theme/app_fonts.h"

#include <QPainter>
#include <QPixmapCache>
#include <QRectF>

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

#include "theme/material_icons.h"

#include "theme/app_fonts.h"

#include <QPainter>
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
    QPixmap pixmap(QSize(pixelSize, pixelSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, pixelSize, pixelSize), icon, pixelSize, color);
    return pixmap;
}

QIcon MaterialIcons::icon(MaterialIcon icon, int pixelSize, const QColor& color) {
    QIcon result;
    result.addPixmap(pixmap(icon, pixelSize, color, 1.0));
    result.addPixmap(pixmap(icon, pixelSize, color, 2.0));
    return result;
}

/*
 * Draws the text lines, glyphs, count badges and focus rings of sidebar rows from cached fonts,
 * shaped texts and pixmaps. Text goes through lineText(), which keeps one table per LineFont and
 * gives both the shaped text and its width, so measuring a badge and painting it share one entry.
 * Callers set the painter's font and pen before paintLine(), while a glyph's colour is part of its
 * cached picture.
 */
#include "widgets/sidebar/sidebar_entry_paint.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"

#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QStaticText>
#include <QWidget>

namespace sidebar_paint {

namespace {

// The sidebar paints dozens of entries at once (all of them when the folders are reordered): fonts,
// metrics and glyphs are made once, not on every paint.
// Made on first use and kept for the whole process (never destroyed, so nothing font-related outlives the
// application object at exit).
struct SidebarFonts final {
    // The order of the members matters: they are initialised top to bottom, and each metrics array
    // is built from the font array above it. Index 0 is the regular weight and 1 the heavier one,
    // so a bool can serve as index.
    QFont label[2] = {AppFonts::inter(13, 400), AppFonts::inter(13, 600)};
    QFontMetricsF labelMetrics[2] = {QFontMetricsF(label[0]), QFontMetricsF(label[1])};
    QFont badge[2] = {AppFonts::inter(11, 400), AppFonts::inter(11, 600)};
    QFontMetricsF badgeMetrics[2] = {QFontMetricsF(badge[0]), QFontMetricsF(badge[1])};
};

const SidebarFonts& fonts() {
    static const SidebarFonts* made = new SidebarFonts;
    return *made;
}

const QFont& badgeFont(bool bold) {
    return fonts().badge[bold];
}

const QFontMetricsF& badgeMetrics(bool bold) {
    return fonts().badgeMetrics[bold];
}

struct LineText final {
    QStaticText text;
    qreal width = 0;
};

const QFont& fontOf(LineFont font) {
    switch (font) {
    case LineFont::label:
    case LineFont::labelBold:
        return labelFont(font == LineFont::labelBold);
    case LineFont::badge:
    case LineFont::badgeBold:
        break;
    }
    return badgeFont(font == LineFont::badgeBold);
}

const QFontMetricsF& metricsOf(LineFont font) {
    return font == LineFont::label || font == LineFont::labelBold ? labelMetrics(font == LineFont::labelBold)
                                                                  : badgeMetrics(font == LineFont::badgeBold);
}

// The sidebar's texts in their fonts, shaped once.
const LineText& lineText(const QString& text, LineFont font) {
    // Kept for the whole process like the fonts (user-interface thread only); emptied when it grows large.
    static auto* cache = new QHash<QString, LineText>[4];
    // The enumerator is the table's index, so the array needs one table for each LineFont value.
    QHash<QString, LineText>& texts = cache[int(font)];
    auto it = texts.find(text);
    if (it == texts.end()) {
        // Clearing or inserting can invalidate references handed out earlier, so a caller must be
        // done with one LineText before it asks for the next.
        if (texts.size() >= 2000)
            texts.clear();
        LineText line;
        line.text.setText(text);
        // Left to detect the format itself, QStaticText would lay out a name that looks like HTML
        // as rich text.
        line.text.setTextFormat(Qt::PlainText);
        line.text.prepare(QTransform(), fontOf(font));
        line.width = metricsOf(font).horizontalAdvance(text);
        it = texts.insert(text, line);
    }
    return *it;
}

} // namespace

const QFont& labelFont(bool bold) {
    return fonts().label[bold];
}

const QFontMetricsF& labelMetrics(bool bold) {
    return fonts().labelMetrics[bold];
}

void paintLine(QPainter& painter, const QRectF& rect, const QString& text, LineFont font, bool centred) {
    const QFontMetricsF& metrics = metricsOf(font);
    const LineText& line = lineText(text, font);
    // drawStaticText() takes the top left corner, not the baseline. In a rect 34 high, an ascent
    // of 12 and a descent of 4 put the text's top 9 below the rect's.
    const qreal top = rect.top() + (rect.height() - metrics.ascent() - metrics.descent()) / 2;
    const qreal x = centred ? rect.left() + (rect.width() - line.width) / 2 : rect.left();
    painter.drawStaticText(QPointF(x, top), line.text);
}

void paintGlyph(QPainter& painter, const QRectF& rect, MaterialIcon icon, int size, const QColor& color) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Icon, size, colour and pixel ratio are all in the key, so a new theme colour or a screen
    // with another ratio gets its own picture. QPixmapCache may drop entries at any time, which
    // only costs making the picture again.
    const QString key = QStringLiteral("sidebarGlyph:%1:%2:%3:%4")
                            .arg(int(icon))
                            .arg(size)
                            .arg(color.rgba())
                            .arg(ratio);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = MaterialIcons::pixmap(icon, size, color, ratio);
        QPixmapCache::insert(key, pixmap);
    }
    const QPointF topLeft(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0);
    painter.drawPixmap(topLeft, pixmap);
}

QColor strongText(bool dark) {
    return TamselColors::strongText.color(dark);
}

QColor mutedText(bool dark) {
    return QColor::fromRgba(TamselPalette::forBrightness(dark).textSecondary);
}

void paintBadge(QPainter& painter, const QRectF& area, int count, bool emphasised, const QColor& emphasis,
                bool dark) {
    const QString text = QString::number(count);
    const LineFont lineFont = emphasised ? LineFont::badgeBold : LineFont::badge;
    const QFont& font = badgeFont(emphasised);
    // The 12 is 6 of padding on each side. A text 5 wide gives 17, raised to 18, so the pill is a
    // circle; one 20 wide gives 32. badgeWidth() must keep the same formula, because entries
    // reserve the badge's space with it.
    const qreal width = qMax<qreal>(kBadgeHeight, lineText(text, lineFont).width + 12);
    const QRectF pill(area.right() - width, area.center().y() - kBadgeHeight / 2.0, width, kBadgeHeight);
    QColor fill;
    QColor ink;
    if (emphasised) {
        fill = emphasis;
        fill.setAlphaF(0.15f);
        ink = emphasis;
    } else {
        fill = dark ? QColor(255, 255, 255, 13) : QColor(0, 0, 0, 10); // white at 5 %, black at 4 %
        ink = QColor::fromRgba(TamselPalette::forBrightness(dark).textMuted);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, kBadgeHeight / 2.0, kBadgeHeight / 2.0);
    painter.setFont(font);
    painter.setPen(ink);
    paintLine(painter, pill, text, lineFont, true);
}

qreal badgeWidth(int count, bool emphasised) {
    return qMax<qreal>(kBadgeHeight,
                       lineText(QString::number(count), emphasised ? LineFont::badgeBold : LineFont::badge).width + 12);
}

void paintFocusRing(QPainter& painter, const QWidget* widget) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(TamselTheme::of(widget).accent(), 1.0, Qt::DotLine));
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(1.5, 1.5, -1.5, -1.5), kRadius, kRadius);
}

} // namespace sidebar_paint

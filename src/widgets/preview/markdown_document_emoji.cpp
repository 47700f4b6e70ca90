#include "widgets/preview/markdown_document_builder_p.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

// Emoji are shown as pictures drawn once per build. The colour emoji font is a font of PNG pictures, and the
// text layout decodes a glyph's picture again each time it measures it (about half a millisecond a glyph):
// a long note with an emoji in every section spent a third of its layout on them.

namespace MarkdownPreviewBuild {

namespace {

char32_t codePointAt(QStringView text, qsizetype i, int& width) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        width = 2;
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    }
    width = 1;
    return text[i].unicode();
}

// Symbols before U+1F000 that are shown as emoji without a variation selector (the common ones), sorted.
constexpr char32_t kEmojiSymbols[] = {
    0x231A, 0x231B, 0x23E9, 0x23EA, 0x23EB, 0x23EC, 0x23F0, 0x23F3, 0x25FD, 0x25FE, 0x2614, 0x2615,
    0x2648, 0x2649, 0x264A, 0x264B, 0x264C, 0x264D, 0x264E, 0x264F, 0x2650, 0x2651, 0x2652, 0x2653,
    0x267F, 0x2693, 0x26A1, 0x26AA, 0x26AB, 0x26BD, 0x26BE, 0x26C4, 0x26C5, 0x26CE, 0x26D4, 0x26EA,
    0x26F2, 0x26F3, 0x26F5, 0x26FA, 0x26FD, 0x2705, 0x270A, 0x270B, 0x2728, 0x274C, 0x274E, 0x2753,
    0x2754, 0x2755, 0x2757, 0x2795, 0x2796, 0x2797, 0x27B0, 0x27BF, 0x2B1B, 0x2B1C, 0x2B50, 0x2B55};

bool isEmojiSymbol(char32_t c) {
    return std::binary_search(std::begin(kEmojiSymbols), std::end(kEmojiSymbols), c);
}

bool isModifier(char32_t c) {
    return c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) || (c >= 0xE0020 && c <= 0xE007F);
}

bool isRegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

} // namespace

qsizetype emojiLength(QStringView text, qsizetype i) {
    int width = 0;
    const char32_t first = codePointAt(text, i, width);
    qsizetype end = i + width;
    if (!(first >= 0x1F000 && first <= 0x1FAFF) && !isEmojiSymbol(first)) {
        // A symbol asked to look like an emoji.
        if (!(first >= 0x2190 && first <= 0x2BFF) || end >= text.size() || text[end] != QChar(0xFE0F))
            return 0;
    }
    bool pairOpen = isRegionalIndicator(first);
    while (end < text.size()) {
        const char32_t next = codePointAt(text, end, width);
        if (isModifier(next)) {
            end += width;
        } else if (pairOpen && isRegionalIndicator(next)) {
            end += width;
            pairOpen = false;
        } else if (next == 0x200D && end + 1 < text.size()) {
            // A joined sequence: the joiner and the emoji after it.
            int joined = 0;
            codePointAt(text, end + 1, joined);
            end += 1 + joined;
        } else {
            break;
        }
    }
    return end - i;
}

void Builder::insertText(const QString& text, const QTextCharFormat& format) {
    // Emoji start with a high surrogate or a symbol between U+2190 and U+2BFF; other text goes in at once.
    const auto mayStartEmoji = [](QChar c) {
        return c.isHighSurrogate() || (c.unicode() >= 0x2190 && c.unicode() <= 0x2BFF);
    };
    qsizetype from = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype length = mayStartEmoji(text[i]) ? emojiLength(text, i) : 0;
        if (length == 0) {
            ++i;
            continue;
        }
        if (i > from)
            m_cursor.insertText(text.mid(from, i - from), format);
        insertEmoji(text.mid(i, length), format);
        i += length;
        from = i;
    }
    if (from < text.size())
        m_cursor.insertText(from == 0 ? text : text.mid(from), format);
}

void Builder::insertEmoji(const QString& emoji, const QTextCharFormat& format) {
    const QFont font = format.font();
    const QString key = emoji + u'|' + font.key();
    auto known = m_emoji.constFind(key);
    if (known == m_emoji.constEnd()) {
        // Laid out as the document would lay it out, to take the same room in the line.
        QTextLayout layout(emoji, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const qreal ascent = line.ascent();
        const qreal descent = line.descent();
        // A picture in a line stands on the baseline, or (centred) reaches half the x-height of its format's
        // font more above the baseline's middle than below it: a font whose x-height is twice the line's
        // ascent less its descent (or a little less) puts the picture's baseline where the text's is.
        const qreal wantedX = 2 * (ascent - descent);
        QFont measure(m_result.style.textFamily);
        measure.setPixelSize(100);
        const qreal xPerPixel = qMax<qreal>(0.1, QFontMetrics(measure).xHeight() / 100.0);
        int pixels = qMax(1, int(wantedX / xPerPixel) - 1);
        const auto xHeightAt = [&measure](int size) {
            measure.setPixelSize(size);
            return QFontMetrics(measure).xHeight();
        };
        while (pixels > 1 && xHeightAt(pixels) > wantedX)
            --pixels;
        while (xHeightAt(pixels + 1) <= wantedX)
            ++pixels;
        const qreal xHeight = xHeightAt(pixels);
        EmojiPicture picture;
        picture.centringPixelSize = pixels;
        // The document sizes pictures in whole pixels.
        picture.size = QSizeF(qMax(1, qRound(line.naturalTextWidth())),
                              qMax(1.0, std::floor(ascent + descent - (wantedX - xHeight) / 2)));
        const qreal baseline = (picture.size.height() + xHeight / 2) / 2;
        const qreal ratio = m_result.style.devicePixelRatio;
        QImage image((picture.size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setPen(format.foreground().color());
            line.draw(&painter, QPointF(0, baseline - ascent));
        }
        picture.name = QStringLiteral("zv-emoji:") + QString::number(m_emoji.size());
        m_doc->addResource(QTextDocument::ImageResource, QUrl(picture.name), image);
        known = m_emoji.insert(key, picture);
    }
    QTextCharFormat shown = format;
    shown.setObjectType(QTextFormat::ImageObject);
    QTextImageFormat picture = shown.toImageFormat();
    picture.setName(known->name);
    picture.setWidth(known->size.width());
    picture.setHeight(known->size.height());
    picture.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    picture.setFontFamilies({m_result.style.textFamily});
    setPixelSize(picture, known->centringPixelSize);
    m_cursor.insertImage(picture);
    // The emoji itself follows as text that takes no room, for assistive technology and copying.
    insertUnseenText(emoji);
    m_cursor.setCharFormat(format);
}

} // namespace MarkdownPreviewBuild

#include "widgets/preview/markdown_document_builder_p.h"

#include "services/image_decoding.h"
#include "widgets/preview/markdown_preview_resources.h"

#include <QFileInfo>

#include <QFontMetricsF>
#include <QScopeGuard>

namespace Res = MarkdownPreviewResources;

namespace MarkdownPreviewBuild {

namespace {

// Walks a subtree without recursion, handing every node to `visit` on entering and leaving it.
template <typename Visit>
void walk(cmark_node* node, Visit visit) {
    cmark_iter* iter = cmark_iter_new(node);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;)
        visit(cmark_iter_get_node(iter), event == CMARK_EVENT_ENTER);
    cmark_iter_free(iter);
}

} // namespace

QString plainText(cmark_node* node) {
    QString text;
    walk(node, [&text, node](cmark_node* at, bool entering) {
        if (!entering || at == node)
            return;
        switch (cmark_node_get_type(at)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
            text += utf8(cmark_node_get_literal(at));
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            text += u' ';
            break;
        default:
            break;
        }
    });
    return text;
}

QString blockText(cmark_node* node) {
    QString text;
    walk(node, [&text](cmark_node* at, bool entering) {
        const cmark_node_type type = cmark_node_get_type(at);
        if (!entering) {
            if ((type == CMARK_NODE_PARAGRAPH || type == CMARK_NODE_HEADING) && !text.endsWith(u'\n'))
                text += u'\n';
            return;
        }
        switch (type) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
        case CMARK_NODE_CODE_BLOCK:
        case CMARK_NODE_HTML_BLOCK:
            text += utf8(cmark_node_get_literal(at));
            break;
        case CMARK_NODE_SOFTBREAK:
            text += u' ';
            break;
        case CMARK_NODE_LINEBREAK:
            text += u'\n';
            break;
        default:
            break;
        }
    });
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

void Builder::insertBoundedText(const QString& text, const QTextCharFormat& format) {
    qsizetype from = 0;
    bool full = false;
    while (from < text.size()) {
        const int used = m_cursor.position() - m_cursor.block().position();
        if (full || used >= kMaxBlockChars) {
            // The rest goes on in a block of its own, without the list marker or first-line indent, and with
            // no space between the two: the space below the text moves to its last block.
            QTextBlockFormat more = m_cursor.blockFormat();
            QTextBlockFormat ending = more;
            ending.setBottomMargin(0);
            m_cursor.setBlockFormat(ending);
            more.clearProperty(QTextFormat::ObjectIndex);
            more.setTextIndent(0);
            more.setTopMargin(0);
            more.setProperty(MarkdownPreviewDocument::continuationProperty, true);
            m_cursor.insertBlock(more, format);
            full = false;
            continue;
        }
        const qsizetype room = kMaxBlockChars - used;
        qsizetype take = qMin<qsizetype>(text.size() - from, room);
        if (from + take < text.size()) {
            // Break after a space near the end when there is one, and never inside a surrogate pair; with
            // little room left and no space in it, the text starts the next block instead.
            // (Only the last 256 characters are searched: a long text without spaces is not scanned back to
            // its start for every block.)
            const qsizetype window = qMin<qsizetype>(take, 256);
            const qsizetype found = QStringView(text).mid(from + take - window, window).lastIndexOf(u' ');
            const qsizetype space = found < 0 ? -1 : from + take - window + found;
            if (space >= from && space >= from + take - 256) {
                take = space + 1 - from;
            } else if (room < 256 && used > 0) {
                full = true;
                continue;
            } else if (text[from + take - 1].isHighSurrogate() && take > 1) {
                --take;
            }
        }
        insertText(from == 0 && take == text.size() ? text : text.mid(from, take), format);
        from += take;
    }
}

QString Builder::insertTextSkipping(const QString& text, const QTextCharFormat& format, int& skip) {
    QString shown = text;
    if (skip > 0) {
        const qsizetype cut = qMin<qsizetype>(skip, shown.size());
        shown.remove(0, cut);
        skip -= int(cut);
    }
    if (!shown.isEmpty())
        insertBoundedText(shown, format);
    return shown;
}

void Builder::inlines(cmark_node* parent, const QTextCharFormat& format, int skip) {
    if (m_depth >= kMaxDepth) {
        // Nested this deep, the rest shows as its text.
        insertTextSkipping(withNoteLinkSources(plainText(parent)), format, skip);
        return;
    }
    ++m_depth;
    const auto leave = qScopeGuard([this] { --m_depth; });
    for (cmark_node* node = cmark_node_first_child(parent); node; node = cmark_node_next(node)) {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
            insertTextWithNoteLinks(utf8(cmark_node_get_literal(node)), format, skip);
            break;
        case CMARK_NODE_HTML_INLINE: // raw HTML shows as the text it is
            insertTextSkipping(withNoteLinkSources(utf8(cmark_node_get_literal(node))), format, skip);
            break;
        case CMARK_NODE_SOFTBREAK:
            m_cursor.insertText(QStringLiteral(" "), format);
            break;
        case CMARK_NODE_LINEBREAK:
            m_cursor.insertText(QString(QChar::LineSeparator), format);
            break;
        case CMARK_NODE_CODE: {
            QTextCharFormat code = format;
            code.setFontFamilies({QStringLiteral("monospace"), QStringLiteral("DejaVu Sans Mono")});
            code.setFontStyleHint(QFont::TypeWriter);
            setPixelSize(code, 13);
            code.setFontItalic(false);
            code.setForeground(QColor::fromRgba(m_result.style.accent));
            code.setBackground(QColor::fromRgba(m_colors.codeBackground));
            insertBoundedText(withNoteLinkSources(utf8(cmark_node_get_literal(node))), code);
            break;
        }
        case CMARK_NODE_EMPH: {
            QTextCharFormat emphasis = format;
            emphasis.setFontItalic(true);
            inlines(node, emphasis);
            break;
        }
        case CMARK_NODE_STRONG: {
            QTextCharFormat strong = format;
            strong.setFontWeight(QFont::Bold);
            inlines(node, strong);
            break;
        }
        case CMARK_NODE_LINK: {
            const QString address = utf8(cmark_node_get_url(node));
            QTextCharFormat link = format;
            link.setAnchor(true);
            link.setAnchorHref(anchorHref("link", int(m_result.links.size())));
            link.setForeground(QColor::fromRgba(m_result.style.accent));
            link.setFontUnderline(true);
            link.setToolTip(address);
            m_result.links.append(address);
            inlines(node, link);
            break;
        }
        case CMARK_NODE_IMAGE:
            image(node, format);
            break;
        case CMARK_NODE_FOOTNOTE_REFERENCE: {
            QTextCharFormat mark = format;
            mark.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            insertText(utf8(cmark_node_get_literal(node)), mark);
            break;
        }
        default:
            if (isType(node, "strikethrough")) {
                QTextCharFormat struck = format;
                struck.setFontStrikeOut(true);
                inlines(node, struck);
            } else {
                inlines(node, format);
            }
        }
    }
}

bool Builder::image(cmark_node* node, const QTextCharFormat& format) {
    const QString source = utf8(cmark_node_get_url(node));
    const QString title = utf8(cmark_node_get_title(node));
    const QString alternative = withNoteLinkSources(plainText(node));
    // A "file" address becomes its local path; any other address stays as written (and cannot load).
    QString path = source;
    const QUrl url(source);
    if (url.scheme() == u"file") {
        const QString local = url.toLocalFile();
        if (!local.isEmpty())
            path = local;
    }
    const int index = int(m_result.images.size());
    // Only the file's header is read here: the picture is decoded by the view when it comes near the screen,
    // at the size it is shown. (A path that names no regular file, a pipe or a device, is never opened.)
    const bool local = url.scheme().size() <= 1 || url.scheme() == u"file";
    const QSize natural = local && QFileInfo(path).isFile() ? ImageDecoding::uprightSize(path) : QSize();
    const QSizeF shown = Res::shownImageSize(natural, m_result.style.maxImageWidth);
    PreviewImage entry;
    entry.path = path;
    entry.loaded = !shown.isEmpty();
    entry.description = !alternative.isEmpty() ? alternative : title;
    entry.shownSize = shown;
    entry.position = m_cursor.position();
    m_result.images.append(entry);
    if (entry.loaded) {
        QTextImageFormat picture;
        picture.setObjectType(MarkdownPreviewDocument::pictureObjectType);
        picture.setName(QStringLiteral("zv-image:") + QString::number(index));
        picture.setWidth(shown.width());
        picture.setHeight(shown.height());
        picture.setProperty(MarkdownPreviewDocument::picturePathProperty, path);
        picture.setProperty(MarkdownPreviewDocument::pictureBorderProperty,
                            QColor::fromRgba(m_colors.imageBorder));
        picture.setProperty(MarkdownPreviewDocument::pictureFillProperty,
                            QColor::fromRgba(m_colors.codeBackground));
        picture.setAnchor(true);
        picture.setAnchorHref(anchorHref("image", index));
        picture.setToolTip(path);
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), picture);
        // The picture reads as its alternative text (or title), as the fallback would.
        insertUnseenText(entry.description);
        m_cursor.setCharFormat(format);
        return true;
    }
    const QString label = !title.isEmpty() ? title : alternative;
    m_result.images.last().description = label;
    QTextCharFormat fallback = format;
    setPixelSize(fallback, 13);
    fallback.setFontItalic(false);
    fallback.setFontUnderline(false);
    fallback.setForeground(QColor::fromRgba(m_result.style.accent));
    fallback.setAnchor(true);
    fallback.setAnchorHref(anchorHref("image", index));
    fallback.setToolTip(path);
    insertText(QStringLiteral("📷 [Image: ") + label + QStringLiteral("] (Click to view/process)"), fallback);
    return false;
}

void Builder::insertUnseenText(const QString& text) {
    if (text.isEmpty())
        return;
    // One pixel high, transparent, and every character pulled back by the text's mean advance; set in the
    // text font alone (a character it lacks costs no search for, or measuring in, another font).
    QTextCharFormat unseen;
    unseen.setFontFamilies({m_result.style.textFamily});
    setPixelSize(unseen, 1);
    unseen.setForeground(Qt::transparent);
    unseen.setFontStyleStrategy(QFont::NoFontMerging);
    QFont font(m_result.style.textFamily);
    font.setPixelSize(1);
    font.setStyleStrategy(QFont::NoFontMerging);
    qsizetype characters = 0;
    for (const QChar c : text)
        characters += c.isLowSurrogate() ? 0 : 1;
    unseen.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    unseen.setFontLetterSpacing(-QFontMetricsF(font).horizontalAdvance(text) / qreal(characters));
    m_cursor.insertText(text, unseen);
}

} // namespace MarkdownPreviewBuild

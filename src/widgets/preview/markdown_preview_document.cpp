#include "widgets/preview/markdown_document_builder_p.h"

#include "services/markdown_text.h"
#include "widgets/preview/markdown_preview_resources.h"

#include <QTextBlock>
#include <QTextCursor>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <memory>
#include <mutex>

namespace Res = MarkdownPreviewResources;

namespace MarkdownPreviewBuild {
namespace {

struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};

cmark_node* parseMarkdown(const QByteArray& source, std::unique_ptr<cmark_parser, ParserDeleter>& parser) {
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
    parser.reset(cmark_parser_new(CMARK_OPT_FOOTNOTES));
    for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    }
    cmark_parser_feed(parser.get(), source.constData(), size_t(source.size()));
    return cmark_parser_finish(parser.get());
}

// The parser's table extension spends time quadratic in the cells of a row. A line with more bars than a
// shown table may have columns cannot become a table row anyway (wider tables show as text): its bars are
// escaped, outside code fences, so the parser reads the line as text at once.
QString defuseWideTableRows(QString text) {
    constexpr int maxBars = 4 * kMaxTableColumns;
    bool fenced = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).mid(start, end - start);
        const QStringView stripped = line.trimmed();
        if (stripped.startsWith(QLatin1String("```")) || stripped.startsWith(QLatin1String("~~~"))) {
            fenced = !fenced;
        } else if (!fenced && line.count(u'|') > maxBars) {
            QString escaped;
            escaped.reserve(line.size() * 2);
            for (qsizetype i = 0; i < line.size(); ++i) {
                if (line[i] == u'|' && (i == 0 || line[i - 1] != u'\\'))
                    escaped += u'\\';
                escaped += line[i];
            }
            text.replace(start, end - start, escaped);
            end = start + escaped.size();
        }
        start = end + 1;
    }
    return text;
}

} // namespace
} // namespace MarkdownPreviewBuild

using namespace MarkdownPreviewBuild;

MarkdownPreviewDocument::Anchor MarkdownPreviewDocument::anchorFor(const QUrl& url) {
    if (url.scheme() != kAnchorScheme)
        return {};
    const QString kind = url.path().section(u'/', 0, 0);
    bool ok = false;
    const int index = url.path().section(u'/', 1, 1).toInt(&ok);
    if (!ok || index < 0)
        return {};
    if (kind == u"link")
        return {AnchorKind::link, index};
    if (kind == u"image")
        return {AnchorKind::image, index};
    if (kind == u"task")
        return {AnchorKind::task, index};
    if (kind == u"note")
        return {AnchorKind::noteLink, index};
    return {};
}

void MarkdownPreviewDocument::setTaskChecked(int number, bool checked) {
    if (number < 0 || number >= tasks.size() || !document)
        return;
    PreviewTask& task = tasks[number];
    task.checked = checked;
    QTextCursor cursor(document.get());
    cursor.setPosition(task.position);
    cursor.setPosition(task.position + 1, QTextCursor::KeepAnchor);
    QTextImageFormat box = cursor.charFormat().toImageFormat();
    box.setName(Res::taskBoxName(checked));
    box.setToolTip(checked ? QStringLiteral("Done") : QStringLiteral("To do"));
    cursor.setCharFormat(box);
    // The mark after the box says the same in text.
    cursor.setPosition(task.position + 1);
    cursor.setPosition(task.position + 2, QTextCursor::KeepAnchor);
    if (cursor.selectedText() == Res::taskMark(!checked))
        cursor.insertText(Res::taskMark(checked), cursor.charFormat());
}

namespace {

// A document that never reads anything by itself: what it shows was put into it while it was built.
// (A plain document would read a local file or decode a data: address for any image name it lacks.)
class SealedTextDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

MarkdownPreviewDocument buildMarkdownPreview(const QString& content, const MarkdownPreviewStyle& style) {
    MarkdownPreviewDocument result;
    result.document = std::make_unique<SealedTextDocument>();
    result.document->setUndoRedoEnabled(false);
    result.content = content;
    result.style = style;
    Builder builder(result);
    if (content.isEmpty()) {
        std::unique_ptr<cmark_parser, ParserDeleter> parser;
        std::unique_ptr<cmark_node, NodeDeleter> root(parseMarkdown(QByteArrayLiteral("*No content*"), parser));
        builder.build(root.get());
        return result;
    }
    std::unique_ptr<cmark_parser, ParserDeleter> parser;
    // Only the beginning of a note longer than the limit is read, up to the end of a line.
    QString lines = content;
    bool cut = false;
    if (lines.size() > MarkdownPreviewDocument::maxSourceLength) {
        const qsizetype lineEnd = lines.lastIndexOf(u'\n', MarkdownPreviewDocument::maxSourceLength);
        qsizetype end = lineEnd > 0 ? lineEnd : MarkdownPreviewDocument::maxSourceLength;
        if (lines[end - 1].isHighSurrogate())
            --end;
        lines.truncate(end);
        cut = true;
    }
    // Line breaks are processed on lines ended by LF alone, so that the two spaces of a hard break never
    // land after a CR (where the parser would see one more line, and an empty one).
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines = builder.takeNoteLinks(lines);
    std::unique_ptr<cmark_node, NodeDeleter> root(
        parseMarkdown(defuseWideTableRows(MarkdownText::processLineBreaks(lines)).toUtf8(), parser));
    builder.build(root.get());
    result.truncated = cut || builder.truncated();
    if (result.truncated)
        builder.appendTruncationNotice();
    return result;
}

namespace {

QString leadingPart(const QString& content, qsizetype size) {
    if (content.size() <= 4 * size)
        return {};
    bool fenced = false;
    qsizetype start = 0;
    qsizetype lineEnd = -1; // the first after `size`
    while (start <= 4 * size) {
        qsizetype end = content.indexOf(u'\n', start);
        if (end < 0)
            end = content.size();
        const QStringView line = QStringView(content).mid(start, end - start).trimmed();
        if (line.startsWith(QLatin1String("```")) || line.startsWith(QLatin1String("~~~")))
            fenced = !fenced;
        else if (!fenced && line.isEmpty() && start >= size)
            return content.left(start);
        if (lineEnd < 0 && end >= size)
            lineEnd = end + 1;
        start = end + 1;
    }
    if (lineEnd > 0 && lineEnd <= 4 * size)
        return content.left(lineEnd);
    const qsizetype space = content.indexOf(u' ', size);
    if (space >= 0 && space < 4 * size)
        return content.left(space + 1);
    return content.left(content[size - 1].isHighSurrogate() ? size + 1 : size);
}

} // namespace

QString leadingPartOf(const QString& content, qsizetype size, qsizetype maxPictures) {
    QString head = leadingPart(content, size);
    qsizetype picture = -1;
    for (qsizetype seen = 0; seen <= maxPictures && !head.isEmpty(); ++seen) {
        picture = head.indexOf(QLatin1String("!["), picture + 1);
        if (picture < 0)
            break;
    }
    if (picture >= 0)
        head.truncate(head.lastIndexOf(u'\n', picture) + 1);
    return head;
}

QString MarkdownPreviewDocument::joinContinuations(const QString& copied, int start, int end) const {
    if (!document || copied.size() != end - start)
        return copied;
    QString text;
    qsizetype from = 0;
    for (QTextBlock block = document->findBlock(start).next(); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (!block.blockFormat().boolProperty(continuationProperty))
            continue;
        const qsizetype lineBreak = block.position() - 1 - start;
        text += QStringView(copied).mid(from, lineBreak - from);
        from = lineBreak + 1;
    }
    if (from == 0)
        return copied;
    text += QStringView(copied).mid(from);
    return text;
}

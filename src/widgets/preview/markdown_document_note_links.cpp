// The preview's links between notes: taken out of the source before parsing, put back as links in text and
// as their source in code.

#include "models/note_links.h"
#include "widgets/preview/markdown_document_builder_p.h"

namespace MarkdownPreviewBuild {

namespace {

// Noncharacters: never part of text that is interchanged, and plain text to the parser.
constexpr char16_t kMarkOpen = 0xFDD0;
constexpr char16_t kMarkClose = 0xFDD1;

} // namespace

// Swaps each link for a mark pair around its index in m_noteLinkMarks, so the parser sees only
// plain text. With an empty list, a link at start 4 with length 5 becomes the opening mark, "0"
// and the closing mark; copying then resumes at 9.
QString Builder::takeNoteLinks(const QString& source) {
    // A source that already holds either character is left as it is, because its own marks could
    // be mistaken for indexes into the list.
    if (source.contains(QChar(kMarkOpen)) || source.contains(QChar(kMarkClose)))
        return source;
    const QList<NoteLink> links = noteLinksIn(source);
    if (links.isEmpty())
        return source;
    QString marked;
    marked.reserve(source.size());
    qsizetype copied = 0;
    for (const NoteLink& link : links) {
        marked.append(QStringView(source).mid(copied, link.start - copied));
        marked.append(QChar(kMarkOpen));
        // The size before the append below is the index the new entry gets, so this must run
        // first.
        marked.append(QString::number(m_noteLinkMarks.size()));
        marked.append(QChar(kMarkClose));
        m_noteLinkMarks.append({link.title, link.shown, source.mid(link.start, link.length)});
        copied = link.start + link.length;
    }
    marked.append(QStringView(source).mid(copied));
    return marked;
}

QString Builder::withNoteLinkSources(QString text) const {
    if (m_noteLinkMarks.isEmpty() || !text.contains(QChar(kMarkOpen)))
        return text;
    QString restored;
    qsizetype from = 0;
    for (qsizetype open = text.indexOf(QChar(kMarkOpen)); open >= 0;
         open = text.indexOf(QChar(kMarkOpen), from)) {
        const qsizetype close = text.indexOf(QChar(kMarkClose), open);
        bool ok = false;
        // With no closing mark the index is -1, and ok stays false, as it does for text that is
        // not a number.
        const int index = close < 0 ? -1 : QStringView(text).mid(open + 1, close - open - 1).toInt(&ok);
        // On a broken mark the loop ends, and the append after it keeps the rest unchanged, mark
        // included.
        if (!ok || index < 0 || index >= m_noteLinkMarks.size())
            break;
        restored += QStringView(text).mid(from, open - from);
        restored += m_noteLinkMarks[index].source;
        from = close + 1;
    }
    restored += QStringView(text).mid(from);
    return restored;
}

void Builder::insertTextWithNoteLinks(const QString& text, const QTextCharFormat& format, int& skip) {
    if (m_noteLinkMarks.isEmpty() || !text.contains(QChar(kMarkOpen))) {
        insertTextSkipping(text, format, skip);
        return;
    }
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QChar(kMarkOpen), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QChar(kMarkClose), open);
        bool ok = false;
        const int index = close < 0 ? -1 : QStringView(text).mid(open + 1, close - open - 1).toInt(&ok);
        // This also handles the tail: when no opening mark is left, ok is still false and the
        // remaining text goes in as plain text.
        if (!ok || index < 0 || index >= m_noteLinkMarks.size()) {
            insertTextSkipping(text.mid(from), format, skip);
            return;
        }
        if (open > from)
            insertTextSkipping(text.mid(from, open - from), format, skip);
        const NoteLinkMark& mark = m_noteLinkMarks[index];
        // The set holds keys, not titles, so the title has to go through noteLinkKey before the
        // lookup.
        const bool missing = m_result.style.missingNoteLinks.contains(noteLinkKey(mark.title));
        QTextCharFormat link = format;
        link.setAnchor(true);
        // The number is the position the title takes in noteLinks when appended below; a click
        // looks the title up by it. A repeated title gets its own entry.
        link.setAnchorHref(anchorHref("note", int(m_result.noteLinks.size())));
        link.setFontUnderline(true);
        if (missing) {
            link.setForeground(QColor::fromRgba(m_colors.codeLabel));
            link.setUnderlineStyle(QTextCharFormat::DashUnderline);
            link.setToolTip(m_result.style.missingNoteLinkTooltip);
        } else {
            link.setForeground(QColor::fromRgba(m_result.style.accent));
            link.setToolTip(mark.title);
        }
        m_result.noteLinks.append(mark.title);
        insertText(mark.shown, link);
        from = close + 1;
    }
}

} // namespace MarkdownPreviewBuild

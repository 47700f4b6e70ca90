/*
 * Finds `[[...]]` links in note text and rewrites their titles. A whole text is cut into lines,
 * fenced code blocks are dropped, and every remaining line goes to the line scanner, whose
 * positions are then shifted to fit the text. Retargeting builds on that result: it copies the
 * stretches between matching titles and puts the new title in the gaps. The lookup for a link
 * still being typed scans backwards from the cursor instead, with the same escape and code span
 * tests.
 */
#include "models/note_links.h"

#include "models/markdown_syntax.h"

namespace {

// Counts the backslashes directly before `i`: an odd number escapes the character, an even number
// is escaped backslashes only. So `\[[a]]` is no link, while `\\[[a]]` is one.
bool isEscaped(QStringView text, int i) {
    int backslashes = 0;
    while (i - backslashes - 1 >= 0 && text[i - backslashes - 1] == u'\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

bool isTitleBreaker(QChar c) {
    return c == u'[' || c == u']' || c == u'\n' || c == u'\r';
}

// Where the inline code spans of a line lie, so links inside them are skipped.
QList<MarkdownSpan> codeSpansOf(QStringView line) {
    QList<MarkdownSpan> code;
    if (!line.contains(u'`'))
        return code;
    for (const MarkdownSpan& span : markdownLineSpans(line)) {
        if (span.style == MarkdownStyle::inlineCode)
            code.append(span);
    }
    return code;
}

bool insideAny(const QList<MarkdownSpan>& spans, int position) {
    for (const MarkdownSpan& span : spans) {
        if (position >= span.start && position < span.start + span.length)
            return true;
    }
    return false;
}

// Whether the text holds "[[": a search for one character runs many times faster than one for two, and most
// texts hold few brackets.
bool holdsDoubleBracket(QStringView text) {
    for (qsizetype i = text.indexOf(u'['); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'[', i + 1)) {
        if (text[i + 1] == u'[')
            return true;
    }
    return false;
}

} // namespace

QList<NoteLink> noteLinksInLine(QStringView line) {
    QList<NoteLink> links;
    if (!holdsDoubleBracket(line))
        return links;
    const QList<MarkdownSpan> code = codeSpansOf(line);
    const int size = int(line.size());
    int i = 0;
    while (i + 1 < size) {
        // Only the first bracket of a run can be escaped. In `\[[[a]]` the bracket at 1 is stepped
        // over, and the run starting at 2 still opens a link.
        if (line[i] != u'[' || isEscaped(line, i)) {
            ++i;
            continue;
        }
        // The link opens at the last two brackets of a run: `[[[a]]]` links to "a".
        int runEnd = i;
        while (runEnd < size && line[runEnd] == u'[')
            ++runEnd;
        if (runEnd - i < 2) {
            i = runEnd;
            continue;
        }
        const int open = runEnd - 2;
        int close = runEnd;
        while (close < size && !isTitleBreaker(line[close]))
            ++close;
        // The bounds test comes first because the two reads after it need `close + 1` to be a
        // valid index. The scan resumes at `runEnd`, not at `close`, since a bracket that broke
        // this title may open the next link: `[[a [[b]]` links to "b".
        if (close + 1 >= size || line[close] != u']' || line[close + 1] != u']' || insideAny(code, open)) {
            i = runEnd;
            continue;
        }
        const QStringView inner = line.mid(runEnd, close - runEnd);
        // The first separator splits title and alias; in a table cell it is written `\|`.
        qsizetype bar = inner.indexOf(u'|');
        // The backslash belongs to the separator, so it is left out of the title: in `[[a\|b]]`
        // the bar is at 2 of the inner text and the title is its first character, "a".
        const bool escapedBar = bar > 0 && inner[bar - 1] == u'\\';
        const QStringView titlePart = bar < 0 ? inner : inner.left(escapedBar ? bar - 1 : bar);
        NoteLink link;
        link.start = open;
        link.length = close + 2 - open;
        link.titleStart = runEnd;
        link.titleLength = int(titlePart.size());
        link.title = titlePart.trimmed().toString();
        // A blank alias counts as none: `[[A| ]]` shows "A" and hasAlias stays false.
        if (bar >= 0) {
            link.shown = inner.mid(bar + 1).trimmed().toString();
            link.hasAlias = !link.shown.isEmpty();
        }
        if (!link.hasAlias)
            link.shown = link.title;
        if (!link.title.isEmpty())
            links.append(link);
        i = close + 2;
    }
    return links;
}

QList<NoteLink> noteLinksIn(QStringView text) {
    QList<NoteLink> links;
    if (!holdsDoubleBracket(text))
        return links;
    std::optional<FenceMark> fence;
    qsizetype lineStart = 0;
    // `<=` also admits the empty line after a final line break. The loop still ends, because the
    // last line sets lineStart to size + 1. A fence that is not closed hides the links down to the
    // end of the text.
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        const QStringView line = text.mid(lineStart, lineEnd - lineStart);
        if (fence) {
            if (closesFence(line, *fence))
                fence.reset();
        } else if ((fence = openingFence(line))) {
            // A fence line itself holds no link.
        } else {
            for (NoteLink link : noteLinksInLine(line)) {
                link.start += int(lineStart);
                link.titleStart += int(lineStart);
                links.append(std::move(link));
            }
        }
        lineStart = lineEnd + 1;
    }
    return links;
}

QString noteLinkKey(QStringView title) {
    return title.trimmed().toString().toCaseFolded();
}

bool isLinkableTitle(QStringView title) {
    if (title.trimmed().isEmpty())
        return false;
    for (const QChar c : title) {
        if (isTitleBreaker(c) || c == u'|')
            return false;
    }
    return true;
}

// Walks back from the cursor to the nearest bracket and gives up at a character that ends a title.
// For `[[ab` with the cursor at 4 it meets the bracket at 1, finds its partner at 0 and answers 2.
// The loop stops at 1 because the partner is read at `i - 1`.
std::optional<int> openNoteLinkBefore(QStringView line, int cursor) {
    if (cursor < 2 || cursor > line.size())
        return std::nullopt;
    for (int i = cursor - 1; i >= 1; --i) {
        const QChar c = line[i];
        if (c == u'|' || c == u']' || c == u'\n')
            return std::nullopt;
        if (c == u'[') {
            if (line[i - 1] != u'[' || isEscaped(line, i - 1))
                return std::nullopt;
            // Inside a code span the brackets are text.
            if (insideAny(codeSpansOf(line), i - 1))
                return std::nullopt;
            return i + 1;
        }
    }
    return std::nullopt;
}

// Relies on noteLinksIn giving links in ascending order without overlap, so `copied` only moves
// forward. The title is replaced as written, with its surrounding spaces: `[[ Old |x]]` becomes
// `[[New|x]]`. newTitle goes in unchanged, so it has to satisfy isLinkableTitle for the result to
// read back as the same link.
QString retargetNoteLinks(QStringView text, QStringView oldTitle, const QString& newTitle, int* count) {
    const QString oldKey = noteLinkKey(oldTitle);
    QString result;
    int rewritten = 0;
    qsizetype copied = 0;
    for (const NoteLink& link : noteLinksIn(text)) {
        if (noteLinkKey(link.title) != oldKey)
            continue;
        if (rewritten == 0)
            result.reserve(text.size() + 64);
        result.append(text.mid(copied, link.titleStart - copied));
        result.append(newTitle);
        copied = link.titleStart + link.titleLength;
        ++rewritten;
    }
    if (count)
        *count = rewritten;
    if (rewritten == 0)
        return text.toString();
    result.append(text.mid(copied));
    return result;
}

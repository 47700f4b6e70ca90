/*
 * Prepares Markdown source for the preview and flips task marks in it. processLineBreaks and
 * toggleTaskAtIndex go through the lines split at LF and share one fence rule, while
 * toggleTaskAtSourcePosition goes straight to a position reported by the parser and looks at no
 * fences. The toggles return the content unchanged when they find no task.
 */
#include "services/markdown_text.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// "\s" as the line rules use it: Unicode white space, without U+0085.
#define ZV_WS "[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"

// Needs white space after the mark: "12) text" matches, "1.5 litres" does not.
const QRegularExpression& numberedItemExpression() {
    static const QRegularExpression expression(QStringLiteral("^" ZV_WS "*[0-9]+[.)]" ZV_WS "+"));
    return expression;
}

// "." never matches a line terminator (LF, CR, U+2028, U+2029), so a line ending in CR is no task line.
const QRegularExpression& taskLineExpression() {
    // The three groups together cover the whole line, so it can be rebuilt around a new mark: "  -
    // [x] buy" splits into "  - [", "x" and "] buy".
    static const QRegularExpression expression(
        QStringLiteral("^([ \\t]*[-*+]" ZV_WS "+\\[)([ xX])(\\][^\\n\\r\\x{2028}\\x{2029}]*)$"));
    return expression;
}

// A list marker, its spaces and a task mark, as the parser recognises a task item at its marker.
const QRegularExpression& taskMarkerExpression() {
    static const QRegularExpression expression(
        QStringLiteral("(?:[-*+]|[0-9]{1,9}[.)])[ \\t\\x{0B}\\f]+\\[([ xX])\\]"));
    return expression;
}

#undef ZV_WS

QStringView stripLeading(QStringView line) {
    qsizetype i = 0;
    while (i < line.size() && MarkdownText::isLineWhiteSpace(line[i]))
        ++i;
    return line.mid(i);
}

bool isFenceLine(QStringView stripped) {
    return stripped.startsWith(u"```") || stripped.startsWith(u"~~~");
}

// Any mark but a space becomes a space, so "X" flipped twice comes back as "x".
QChar flippedMark(QChar mark) {
    return mark == u' ' ? QChar(u'x') : QChar(u' ');
}

} // namespace

namespace MarkdownText {

bool isLineWhiteSpace(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000 || u == 0xFEFF;
}

QString trimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isLineWhiteSpace(text[start]))
        ++start;
    while (end > start && isLineWhiteSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString processLineBreaks(const QString& content) {
    if (content.isEmpty())
        return content;
    QStringList lines = content.split(u'\n');
    bool inFence = false;
    for (QString& line : lines) {
        // This view points into the buffer of `line`, so it must not be used once the spaces are
        // appended below.
        const QStringView stripped = stripLeading(line);
        if (isFenceLine(stripped)) {
            // A fence that is never closed leaves the flag set, and all the lines after it stay as
            // they are.
            inFence = !inFence;
            continue;
        }
        if (inFence || stripped.isEmpty())
            continue;
        if (stripped.startsWith(u'#') || stripped.startsWith(u"- ") || stripped.startsWith(u"* ") ||
            stripped.startsWith(u"+ ") || numberedItemExpression().match(stripped).hasMatch() ||
            stripped.startsWith(u'>') || stripped.startsWith(u"---") || stripped.startsWith(u"***"))
            continue;
        // Lines that already end in two spaces get no more, so a second run over the result
        // changes nothing.
        if (!line.endsWith(QLatin1String("  ")))
            line += QLatin1String("  ");
    }
    return lines.join(u'\n');
}

QString toggleTaskAtIndex(const QString& content, int number) {
    QStringList lines = content.split(u'\n');
    QList<qsizetype> taskLines;
    bool inFence = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringView stripped = stripLeading(lines[i]);
        if (isFenceLine(stripped)) {
            inFence = !inFence;
            continue;
        }
        if (inFence)
            continue;
        if (taskLineExpression().match(lines[i]).hasMatch())
            taskLines.append(i);
    }
    if (number < 0 || number >= taskLines.size())
        return content;
    QString& line = lines[taskLines[number]];
    // Matches for certain, since the same expression chose this line above; the captures can be
    // read without a check.
    const QRegularExpressionMatch match = taskLineExpression().match(line);
    line = match.captured(1) + flippedMark(match.captured(2).at(0)) + match.captured(3);
    return lines.join(u'\n');
}

QString toggleTaskAtSourcePosition(const QString& content, int line, int byteColumn) {
    if (line < 1 || byteColumn < 1)
        return content;
    // Find the line as the parser counts lines: LF, CR LF and a lone CR each end one.
    qsizetype start = 0;
    // At the top of each round `start` is the first unit of line `current`. A line number beyond
    // the last line returns the content unchanged.
    for (int current = 1; current < line; ++current) {
        qsizetype i = start;
        while (i < content.size() && content[i] != u'\n' && content[i] != u'\r')
            ++i;
        if (i >= content.size())
            return content;
        // CR LF is skipped as one line end; counting it as two would put every later line off by
        // one.
        start = (content[i] == u'\r' && i + 1 < content.size() && content[i + 1] == u'\n') ? i + 2 : i + 1;
    }
    qsizetype end = start;
    while (end < content.size() && content[end] != u'\n' && content[end] != u'\r')
        ++end;
    const QStringView text = QStringView(content).mid(start, end - start);

    // The byte column becomes a UTF-16 offset within the line.
    qsizetype offset = 0;
    // Adds up the UTF-8 length of each character until the bytes before the column are covered.
    // After a leading no-break space (two bytes, one UTF-16 unit), column 3 gives offset 1. A
    // column past the end stops at the end of the line, where nothing matches.
    for (int bytes = 0; offset < text.size() && bytes < byteColumn - 1; ++offset) {
        const char32_t u = text[offset].unicode();
        // A surrogate pair is two UTF-16 units but four UTF-8 bytes, so the offset moves by two
        // here, once in the body and once in the loop header.
        if (text[offset].isHighSurrogate() && offset + 1 < text.size()) {
            bytes += 4;
            ++offset;
        } else {
            bytes += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        }
    }
    // The marker must begin exactly at the offset; an ordinary search could run on and flip a "- [
    // ]" later in the line.
    QRegularExpressionMatch match = taskMarkerExpression().match(
        text, offset, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch())
        return content;
    // The capture counts from the start of the line, so `start` is added: in "> - [ ] a" with
    // column 3 the mark is at 5 within the line.
    const qsizetype markAt = start + match.capturedStart(1);
    QString result = content;
    // One unit replaces one unit, so the length and the positions of all other tasks stay the
    // same.
    result[markAt] = flippedMark(content[markAt]);
    return result;
}

} // namespace MarkdownText

#pragma once

#include <QString>

// The preview's own processing of a note's Markdown source, around the parser.
namespace MarkdownText {

// White space as the preview's line rules see it at the start of a line: U+0009..U+000D, U+0020, U+0085,
// U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF.
bool isLineWhiteSpace(QChar c);
// The text without that white space at both ends.
QString trimmed(const QString& text);

// Makes every ordinary line break of the note a visible one: each line of plain text outside fences gets
// two trailing spaces (a hard break). Headings, list and numbered items, quotes, rules, blank lines and
// fenced code stay as they are. One fence flag serves both ``` and ~~~.
QString processLineBreaks(const QString& content);

// Flips the mark of the task line with the given number, counting only bullet task lines ("-", "*" or "+",
// white space, "[", a mark, "]") outside fences: "x"/"X" becomes " ", " " becomes "x". An out-of-range
// number leaves the content unchanged.
QString toggleTaskAtIndex(const QString& content, int number);

// Flips the mark of the task item whose list marker the parser placed at `line` (1-based, lines ended by
// LF, CR LF or CR as the parser counts them) and `byteColumn` (1-based, in the line's UTF-8 bytes). This
// finds the very line a task box was drawn from, also for tasks in numbered lists, quotes and nested
// items. Anything else there leaves the content unchanged.
QString toggleTaskAtSourcePosition(const QString& content, int line, int byteColumn);

} // namespace MarkdownText

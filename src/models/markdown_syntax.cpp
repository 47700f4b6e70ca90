/*
 * Finds the parts of a single Markdown line that need styling and returns them as spans.
 * markdownLineSpans() handles the block marks at the start of the line first and gives the rest to
 * InlineScanner, which calls itself on the inside of emphasis and link texts. Spans can overlap,
 * and an enclosing span is added before those found inside it. Fenced code runs over several
 * lines, so openingFence() and closesFence() leave it to the caller to remember the open fence
 * between lines.
 */
#include "models/markdown_syntax.h"

namespace {

// Counts only the space character; a tab ends the count.
int leadingSpaces(QStringView line, int from = 0) {
    int i = from;
    while (i < line.size() && line[i] == u' ')
        ++i;
    return i - from;
}

int runLength(QStringView line, int from, QChar c) {
    int i = from;
    while (i < line.size() && line[i] == c)
        ++i;
    return i - from;
}

bool isBlank(QStringView text) {
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// "---", "***" or "___", three or more, spaces allowed between them.
bool isThematicBreak(QStringView line) {
    QChar marker;
    int count = 0;
    for (const QChar c : line) {
        if (c == u' ' || c == u'\t')
            continue;
        if (c != u'-' && c != u'*' && c != u'_')
            return false;
        // The first mark sets the character that the others must repeat, so "- - -" passes and
        // "-*-" does not.
        if (count > 0 && c != marker)
            return false;
        marker = c;
        ++count;
    }
    return count >= 3;
}

class InlineScanner final {
public:
    // Nested scanners write to the same list and receive a prefix of the line rather than a slice
    // from its middle, so their positions remain valid for the whole line.
    InlineScanner(QStringView line, QList<MarkdownSpan>& out) : m_line(line), m_out(out) {}

    // Each handler returns the position to continue from, whether or not it found a span. The step
    // of at least one character at the bottom keeps the loop moving.
    void scan(int from) {
        int i = from;
        while (i < m_line.size()) {
            const QChar c = m_line[i];
            int next = -1;
            if (c == u'\\') {
                // Skips the escaped character so that it cannot open anything; a backslash at the
                // end of the line stops at the line's size.
                next = qMin<int>(i + 2, int(m_line.size()));
            } else if (c == u'`') {
                next = codeSpan(i);
            } else if (c == u'*' || c == u'_') {
                next = emphasis(i, c);
            } else if (c == u'~') {
                next = strikethrough(i);
            } else if (c == u'[' || (c == u'!' && i + 1 < m_line.size() && m_line[i + 1] == u'[')) {
                // For an image the bracket is one past the exclamation mark, while the span still
                // starts at the mark itself.
                next = link(c == u'!' ? i + 1 : i, i);
            } else if (c == u'<') {
                next = autolink(i);
            }
            i = next > i ? next : i + 1;
        }
    }

private:
    void add(int start, int length, MarkdownStyle style) {
        if (length > 0)
            m_out.append({start, length, style});
    }

    // A run of backticks up to the next run of the same length; an unmatched run is literal text.
    int codeSpan(int from) {
        const int run = runLength(m_line, from, u'`');
        for (int i = from + run; i < m_line.size();) {
            if (m_line[i] != u'`') {
                ++i;
                continue;
            }
            const int closing = runLength(m_line, i, u'`');
            // Runs of another length are part of the code: in `a``b` the double backtick is passed
            // over and the last single one closes.
            if (closing == run) {
                add(from, i + closing - from, MarkdownStyle::inlineCode);
                return i + closing;
            }
            i += closing;
        }
        return from + run;
    }

    // "**strong**", "__strong__", "*emphasis*", "_emphasis_": the opening run is followed by a non-space,
    // the closing run (of the same length) preceded by one. Intraword underscores stay literal.
    int emphasis(int from, QChar marker) {
        const int run = runLength(m_line, from, marker);
        const int inner = from + run;
        // Four or more marks, or marks before a space or the end of the line, are literal and
        // skipped as a whole.
        if (run > 3 || inner >= m_line.size() || m_line[inner].isSpace())
            return inner;
        // Keeps names like snake_case free of emphasis: an underscore right after a letter or
        // digit cannot open, and the check further down keeps one right before a letter or digit
        // from closing.
        if (marker == u'_' && from > 0 && m_line[from - 1].isLetterOrNumber())
            return inner;
        // Starts one past the first inner character, so there is at least one character between
        // the marks.
        for (int i = inner + 1; i < m_line.size(); ++i) {
            if (m_line[i] == u'`') {
                const int skip = codeSpanEnd(i);
                // One less than the end of the code, because the loop adds one again. Marks inside
                // code must not close the emphasis.
                i = skip - 1;
                continue;
            }
            if (m_line[i] != marker || m_line[i - 1].isSpace())
                continue;
            const int closing = runLength(m_line, i, marker);
            // A shorter run belongs to something nested. In "**a *b* c**" the single star at 6 is
            // passed over and the pair at 9 closes, giving a strong span of length 11; the nested
            // scan then finds *b* at 4.
            if (closing < run) {
                i += closing - 1;
                continue;
            }
            if (marker == u'_' && i + run < m_line.size() && m_line[i + run].isLetterOrNumber())
                continue;
            add(from, i + run - from,
                run == 1 ? MarkdownStyle::emphasis : MarkdownStyle::strong);
            // Three marks mean both styles, so the same range is added a second time.
            if (run == 3)
                add(from, i + run - from, MarkdownStyle::emphasis);
            // The prefix ends before the closing marks, so nothing found inside can reach across
            // them.
            InlineScanner(m_line.first(i), m_out).scan(inner);
            return i + run;
        }
        return inner;
    }

    // Matches backticks the way codeSpan() does but adds no span: emphasis() is only looking ahead
    // here, and its nested scan reports the code later. An unmatched run is stepped over by
    // itself.
    int codeSpanEnd(int from) const {
        const int run = runLength(m_line, from, u'`');
        for (int i = from + run; i < m_line.size();) {
            const int closing = runLength(m_line, i, u'`');
            if (closing == run)
                return i + closing;
            i += qMax(closing, 1);
        }
        return from + run;
    }

    int strikethrough(int from) {
        const int run = runLength(m_line, from, u'~');
        // One or two tildes can open; a longer run, or one before a space or the end of the line,
        // is literal.
        if (run > 2 || from + run >= m_line.size() || m_line[from + run].isSpace())
            return from + run;
        for (int i = from + run + 1; i < m_line.size(); ++i) {
            if (m_line[i] == u'~' && runLength(m_line, i, u'~') == run && !m_line[i - 1].isSpace()) {
                add(from, i + run - from, MarkdownStyle::strikethrough);
                // Continues behind the closing tildes without a nested scan, so marks within
                // struck text get no spans of their own.
                return i + run;
            }
        }
        return from + run;
    }

    // "[text](target)" and "![alt](target)": the bracketed text and the target in parentheses (balanced).
    int link(int bracket, int start) {
        int depth = 0;
        int close = -1;
        // Begins on the opening bracket itself, so depth is 1 before a closing one can be met.
        // Nested pairs such as "[a [b] c]" are counted, and escaped brackets are skipped.
        for (int i = bracket; i < m_line.size(); ++i) {
            const QChar c = m_line[i];
            if (c == u'\\') {
                ++i;
            } else if (c == u'[') {
                ++depth;
            } else if (c == u']' && --depth == 0) {
                close = i;
                break;
            }
        }
        // Without a parenthesis directly after the text this is no link; going on just behind the
        // bracket still lets the text inside be scanned for other marks.
        if (close < 0 || close + 1 >= m_line.size() || m_line[close + 1] != u'(')
            return bracket + 1;
        int parens = 0;
        for (int i = close + 1; i < m_line.size(); ++i) {
            const QChar c = m_line[i];
            if (c == u'(') {
                ++parens;
            } else if (c == u')' && --parens == 0) {
                // For "![a](b)" the text span covers 0 to 3, exclamation mark and brackets
                // included, and the target span 4 to 6 with its parentheses.
                add(start, close + 1 - start, MarkdownStyle::linkText);
                add(close + 1, i + 1 - (close + 1), MarkdownStyle::linkTarget);
                InlineScanner(m_line.first(close), m_out).scan(bracket + 1);
                return i + 1;
            }
        }
        return bracket + 1;
    }

    // "<scheme:...>" or "<mail@host>".
    int autolink(int from) {
        const qsizetype end = m_line.indexOf(u'>', from + 1);
        if (end < 0)
            return from + 1;
        const QStringView inside = m_line.mid(from + 1, end - from - 1);
        // The colon or at sign tells a link from a tag such as <b>, which remains ordinary text.
        if (inside.isEmpty() || inside.contains(u' ') || !(inside.contains(u':') || inside.contains(u'@')))
            return from + 1;
        add(from, int(end) + 1 - from, MarkdownStyle::linkTarget);
        return int(end) + 1;
    }

    QStringView m_line;
    QList<MarkdownSpan>& m_out;
};

} // namespace

std::optional<FenceMark> openingFence(QStringView line) {
    const int indent = leadingSpaces(line);
    if (indent > 3 || indent >= line.size())
        return std::nullopt;
    const QChar marker = line[indent];
    if (marker != u'`' && marker != u'~')
        return std::nullopt;
    const int run = runLength(line, indent, marker);
    if (run < 3)
        return std::nullopt;
    // A later backtick makes this inline code, as in ```x```, not a fence. Tilde fences have no
    // such limit.
    if (marker == u'`' && line.mid(indent + run).contains(u'`'))
        return std::nullopt;
    return FenceMark{marker.unicode(), run};
}

bool closesFence(QStringView line, FenceMark open) {
    const int indent = leadingSpaces(line);
    if (indent > 3)
        return false;
    const int run = runLength(line, indent, QChar(open.marker));
    // The closing run may be longer than the opening one but not shorter, and only white space may
    // follow it; four backticks close a fence of three.
    return run >= open.length && isBlank(line.mid(indent + run));
}

QList<MarkdownSpan> markdownLineSpans(QStringView line) {
    QList<MarkdownSpan> spans;
    int i = leadingSpaces(line);
    // Blank lines and lines indented by four or more spaces get no spans at all.
    if (i > 3 || i >= line.size())
        return spans;

    // Heading: one to six '#' and a space (or nothing) after them.
    if (line[i] == u'#') {
        const int run = runLength(line, i, u'#');
        // "#tag" and seven marks in a row fail here and go on as ordinary text.
        if (run <= 6 && (i + run == line.size() || line[i + run] == u' ' || line[i + run] == u'\t')) {
            spans.append({i, int(line.size()) - i, MarkdownStyle::heading});
            return spans;
        }
    }
    // Must be tested before the list marks, since "* * *" would otherwise be taken for a list
    // item.
    if (isThematicBreak(line)) {
        spans.append({i, int(line.size()) - i, MarkdownStyle::rule});
        return spans;
    }

    // Quote marks, possibly nested ("> > text").
    if (line[i] == u'>') {
        const int quoteStart = i;
        while (i < line.size() && line[i] == u'>') {
            spans.append({i, 1, MarkdownStyle::quoteMark});
            ++i;
            // One space belongs to the quote mark, and up to three more may stand before the next
            // one. In "> > text" the marks are at 0 and 2 and the rest begins at 4.
            i += qMin(leadingSpaces(line, i), 1);
            i += qMin(leadingSpaces(line, i), 3);
        }
        if (quoteStart < line.size())
            spans.append({quoteStart, int(line.size()) - quoteStart, MarkdownStyle::quoteText});
    }

    // List marks: "-", "*" or "+", or one to nine digits with "." or ")", each followed by a space; then an
    // optional task box "[ ]", "[x]" or "[X]".
    if (i < line.size()) {
        int markEnd = -1;
        const QChar c = line[i];
        if ((c == u'-' || c == u'*' || c == u'+') && i + 1 < line.size() && line[i + 1] == u' ') {
            markEnd = i + 1;
        } else if (c.isDigit()) {
            int d = i;
            while (d < line.size() && d - i < 9 && line[d].isDigit())
                ++d;
            // With ten digits the count stops after nine and finds another digit here instead of a
            // dot or parenthesis, so there is no list mark.
            if (d + 1 < line.size() && (line[d] == u'.' || line[d] == u')') && line[d + 1] == u' ')
                markEnd = d + 1;
        }
        if (markEnd > 0) {
            spans.append({i, markEnd - i, MarkdownStyle::listMark});
            // Moves past the space after the mark: for "- [x] a" the mark ends at 1, the box is
            // looked for at 2, and the inline scan begins at 5.
            i = markEnd + 1;
            if (i + 2 < line.size() && line[i] == u'[' && line[i + 2] == u']' &&
                (line[i + 1] == u' ' || line[i + 1] == u'x' || line[i + 1] == u'X')) {
                spans.append({i, 3, MarkdownStyle::taskMark});
                i += 3;
            }
        }
    }

    InlineScanner(line, spans).scan(i);
    return spans;
}

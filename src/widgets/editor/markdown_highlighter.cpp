#include "widgets/editor/markdown_highlighter.h"

#include "models/note_links.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

// Block states. Outside fences a block ends in `normal`, or in `unmatchedFence` when it is a fence line that
// found no closing fence ahead. Inside a fence the state holds the fence and the number of lines since the
// opening one: each line's state differs from the one before, so an inserted or removed line re-highlights
// the rest of its block, and a count past the look-ahead shows that the block lost its closing fence.
constexpr int normalState = 0;
constexpr int unmatchedFenceState = 1;
constexpr int insideFenceFlag = 1 << 24;

int fenceState(FenceMark fence, int linesSinceOpening) {
    return insideFenceFlag | (fence.marker == u'~' ? 1 << 23 : 0) | (qMin(fence.length, 127) << 16) |
           linesSinceOpening;
}

bool isInsideFence(int state) {
    return state >= 0 && (state & insideFenceFlag);
}

FenceMark fenceOf(int state) {
    return {(state & (1 << 23)) ? u'~' : u'`', (state >> 16) & 127};
}

int linesSinceOpening(int state) {
    return state & 0xFFFF;
}

struct StyledSpan {
    MarkdownSpan span;
    QTextCharFormat format;
};

// The line's spans with each link between notes shown as a link's text, over whatever the brackets held.
QList<MarkdownSpan> spansWithNoteLinks(const QString& text) {
    QList<MarkdownSpan> spans = markdownLineSpans(text);
    const QList<NoteLink> links = noteLinksInLine(text);
    if (links.isEmpty())
        return spans;
    spans.removeIf([&](const MarkdownSpan& span) {
        return std::any_of(links.begin(), links.end(), [&](const NoteLink& link) {
            return span.start < link.start + link.length && link.start < span.start + span.length &&
                   (span.start < link.start || span.start + span.length > link.start + link.length);
        });
    });
    for (const NoteLink& link : links)
        spans.append({link.start, link.length, MarkdownStyle::linkText});
    return spans;
}

} // namespace

MarkdownHighlighter::MarkdownHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    setTheme(true, QColor::fromRgba(TamselTheme::defaultAccent));
}

bool MarkdownHighlighter::continuesLine(const QTextBlock& block) {
    return block.isValid() && block.blockFormat().boolProperty(continuationProperty);
}

bool MarkdownHighlighter::endsInsideFence(const QTextBlock& block) {
    return isInsideFence(block.userState());
}

void MarkdownHighlighter::setTheme(bool dark, const QColor& accent) {
    if (dark == m_dark && accent == m_accent && m_formats[0].isValid())
        return;
    m_dark = dark;
    m_accent = accent;
    const QColor muted = QColor::fromRgba(TamselPalette::forBrightness(dark).textMuted);
    const QColor hint = QColor::fromRgba(TamselPalette::forBrightness(dark).hintGrey);
    const QColor codeText = TamselColors::codeText.color(dark);
    const QColor codeBackground = TamselColors::codeBackground.color(dark);
    const QColor linkTarget = hint;

    auto& f = m_formats;
    for (QTextCharFormat& format : f)
        format = QTextCharFormat();
    f[int(MarkdownStyle::heading)].setForeground(accent);
    f[int(MarkdownStyle::heading)].setFontWeight(QFont::Bold);
    f[int(MarkdownStyle::emphasis)].setFontItalic(true);
    f[int(MarkdownStyle::strong)].setFontWeight(QFont::Bold);
    f[int(MarkdownStyle::strikethrough)].setFontStrikeOut(true);
    f[int(MarkdownStyle::strikethrough)].setForeground(muted);
    f[int(MarkdownStyle::inlineCode)].setForeground(codeText);
    f[int(MarkdownStyle::inlineCode)].setBackground(codeBackground);
    f[int(MarkdownStyle::fence)].setForeground(hint);
    f[int(MarkdownStyle::fence)].setBackground(codeBackground);
    f[int(MarkdownStyle::codeBlock)].setForeground(codeText);
    f[int(MarkdownStyle::codeBlock)].setBackground(codeBackground);
    f[int(MarkdownStyle::quoteMark)].setForeground(accent);
    f[int(MarkdownStyle::quoteMark)].setFontWeight(QFont::Bold);
    f[int(MarkdownStyle::quoteText)].setForeground(muted);
    f[int(MarkdownStyle::quoteText)].setFontItalic(true);
    f[int(MarkdownStyle::listMark)].setForeground(accent);
    f[int(MarkdownStyle::listMark)].setFontWeight(QFont::Bold);
    f[int(MarkdownStyle::taskMark)].setForeground(accent);
    f[int(MarkdownStyle::taskMark)].setFontWeight(QFont::Bold);
    f[int(MarkdownStyle::linkText)].setForeground(accent);
    f[int(MarkdownStyle::linkTarget)].setForeground(linkTarget);
    f[int(MarkdownStyle::linkTarget)].setFontUnderline(true);
    f[int(MarkdownStyle::rule)].setForeground(hint);
    if (document())
        rehighlight();
}

QTextCharFormat MarkdownHighlighter::formatFor(MarkdownStyle style) const {
    return m_formats[int(style)];
}

void MarkdownHighlighter::highlightBlock(const QString& text) {
    ++m_highlightedLines;
    const int previous = previousBlockState();
    const int length = int(text.size());
    if (continuesLine(currentBlock())) {
        highlightContinuation(text, previous);
        return;
    }

    if (isInsideFence(previous)) {
        const FenceMark fence = fenceOf(previous);
        observe(text, nullptr);
        if (closesFence(text, fence)) {
            setFormat(0, length, m_formats[int(MarkdownStyle::fence)]);
            setCurrentBlockState(normalState);
            return;
        }
        const int lines = linesSinceOpening(previous) + 1;
        setFormat(0, length, m_formats[int(MarkdownStyle::codeBlock)]);
        if (lines < lookAheadLines) {
            setCurrentBlockState(fenceState(fence, lines));
        } else {
            // The block lost its closing fence: its opening line is judged again, and the state stops
            // changing here so the rest of the note is not re-highlighted.
            setCurrentBlockState(normalState);
            queueRehighlight(document()->findBlockByNumber(currentBlock().blockNumber() - lines));
        }
        return;
    }

    if (const std::optional<FenceMark> fence = openingFence(text)) {
        observe(text, nullptr);
        setFormat(0, length, m_formats[int(MarkdownStyle::fence)]);
        if (closedWithinLookAhead(*fence)) {
            setCurrentBlockState(fenceState(*fence, 0));
        } else {
            setCurrentBlockState(unmatchedFenceState);
            // This line may be the closing fence of an earlier one that found none before it was typed.
            findUnmatchedFenceBefore(text);
        }
        return;
    }

    setCurrentBlockState(normalState);
    QList<MarkdownSpan> spans = spansWithNoteLinks(text);
    observe(text, &spans);
    applySpans(std::move(spans));
}

void MarkdownHighlighter::observe(const QString& text, const QList<MarkdownSpan>* spans) const {
    if (m_lineObserver)
        m_lineObserver(currentBlock(), text, spans);
}

void MarkdownHighlighter::highlightContinuation(const QString& text, int previous) {
    // The piece carries the state of the piece before it, so a change of that line's state reaches the next
    // line through it.
    if (isInsideFence(previous)) {
        observe(text, nullptr);
        setFormat(0, int(text.size()), m_formats[int(MarkdownStyle::codeBlock)]);
        setCurrentBlockState(previous);
        return;
    }
    setCurrentBlockState(normalState);
    QList<MarkdownSpan> spans = spansWithNoteLinks(text);
    spans.removeIf([](const MarkdownSpan& span) {
        switch (span.style) {
        case MarkdownStyle::heading:
        case MarkdownStyle::quoteMark:
        case MarkdownStyle::quoteText:
        case MarkdownStyle::listMark:
        case MarkdownStyle::taskMark:
        case MarkdownStyle::rule:
            return true;
        default:
            return false;
        }
    });
    observe(text, &spans);
    applySpans(std::move(spans));
}

void MarkdownHighlighter::applySpans(QList<MarkdownSpan> spans) {
    if (spans.isEmpty())
        return;
    // Outer spans first; an inner span gets the formats of the spans around it merged into its own.
    std::sort(spans.begin(), spans.end(), [](const MarkdownSpan& a, const MarkdownSpan& b) {
        return a.start != b.start ? a.start < b.start : a.length > b.length;
    });
    QList<StyledSpan> open;
    for (const MarkdownSpan& span : spans) {
        while (!open.isEmpty() && open.last().span.start + open.last().span.length <= span.start)
            open.removeLast();
        QTextCharFormat format = open.isEmpty() ? QTextCharFormat() : open.last().format;
        format.merge(m_formats[int(span.style)]);
        setFormat(span.start, span.length, format);
        open.append({span, format});
    }
}

bool MarkdownHighlighter::closedWithinLookAhead(FenceMark fence) const {
    QTextBlock block = currentBlock().next();
    for (int i = 0; i < lookAheadLines && block.isValid(); ++i, block = block.next()) {
        if (closesFence(block.text(), fence))
            return true;
    }
    return false;
}

void MarkdownHighlighter::findUnmatchedFenceBefore(const QString& text) {
    QTextBlock block = currentBlock().previous();
    for (int i = 0; i < lookAheadLines && block.isValid(); ++i, block = block.previous()) {
        if (block.userState() == unmatchedFenceState) {
            const std::optional<FenceMark> earlier = openingFence(block.text());
            if (earlier && closesFence(text, *earlier))
                queueRehighlight(block);
            return;
        }
        if (isInsideFence(block.userState()))
            return;
    }
}

void MarkdownHighlighter::queueRehighlight(const QTextBlock& block) {
    if (!block.isValid())
        return;
    // A cursor follows the block through edits made before the queue is worked off.
    m_queued.append(QTextCursor(block));
    if (!m_flushPosted) {
        m_flushPosted = true;
        QTimer::singleShot(0, this, &MarkdownHighlighter::flushQueued);
    }
}

void MarkdownHighlighter::flushQueued() {
    m_flushPosted = false;
    const QList<QTextCursor> queued = std::exchange(m_queued, {});
    for (const QTextCursor& cursor : queued)
        rehighlightBlock(cursor.block());
}

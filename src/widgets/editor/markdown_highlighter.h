#pragma once

#include "models/markdown_syntax.h"

#include <QColor>
#include <QList>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <functional>

// Markdown highlighting for the content field. A keystroke re-highlights the line it changed (and the next
// ones only while their fenced-code state changes).
//
// A line too long to lay out at keystroke speed is shown in several display blocks; each block after the
// first carries continuationProperty in its block format and is highlighted as the rest of that line (code
// inside a code block, inline spans elsewhere, never a line-start mark).
//
// Fenced code blocks are bounded: a fence line opens a block only when its closing fence follows within
// lookAheadLines lines. So opening or closing a fence re-highlights at most that many lines, never the whole
// rest of a long note; a longer or unclosed block shows its fence line marked and the lines after it as
// text.
class MarkdownHighlighter final : public QSyntaxHighlighter {
    Q_OBJECT

public:
    static constexpr int lookAheadLines = 1000;
    // The block-format property that marks a display block continuing the line of the block before it.
    static constexpr int continuationProperty = QTextFormat::UserProperty + 1;

    // Whether `block` continues the line of the block before it rather than starting a line.
    static bool continuesLine(const QTextBlock& block);

    explicit MarkdownHighlighter(QTextDocument* document);

    void setTheme(bool dark, const QColor& accent);
    bool isDark() const { return m_dark; }

    // The format a style gets in the current theme.
    QTextCharFormat formatFor(MarkdownStyle style) const;

    // Whether the line ends inside a fenced code block (its closing fence excluded).
    static bool endsInsideFence(const QTextBlock& block);

    // Told of each line as it is highlighted: its block, its text, and its Markdown spans, or null for a line
    // of code (a fence line or a line inside a fenced block).
    using LineObserver =
        std::function<void(const QTextBlock& block, QStringView line, const QList<MarkdownSpan>* spans)>;
    void setLineObserver(LineObserver observer) { m_lineObserver = std::move(observer); }

    // How many lines highlightBlock() has seen; for tests and measurements of the incremental work.
    qint64 highlightedLines() const { return m_highlightedLines; }

protected:
    void highlightBlock(const QString& text) override;

private:
    bool closedWithinLookAhead(FenceMark fence) const;
    void queueRehighlight(const QTextBlock& block);
    void flushQueued();
    void findUnmatchedFenceBefore(const QString& text);
    void highlightContinuation(const QString& text, int previous);
    void applySpans(QList<MarkdownSpan> spans);

    bool m_dark = true;
    QColor m_accent;
    QTextCharFormat m_formats[int(MarkdownStyle::rule) + 1];
    void observe(const QString& text, const QList<MarkdownSpan>* spans) const;

    LineObserver m_lineObserver;
    QList<QTextCursor> m_queued;
    bool m_flushPosted = false;
    qint64 m_highlightedLines = 0;
};

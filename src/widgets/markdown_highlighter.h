#pragma once

#include "models/markdown_syntax.h"
#include "models/spell_words.h"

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

    // Asked for the misspelled words of each line outside code, with the line's Markdown spans; they get a
    // wavy underline. None: no words are marked.
    using WordMarker = std::function<QList<WordSpan>(QStringView line, const QList<MarkdownSpan>& spans)>;
    void setWordMarker(WordMarker marker) { m_wordMarker = std::move(marker); }
    // The block being highlighted now, for the word marker.
    QTextBlock blockBeingHighlighted() const { return currentBlock(); }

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
    void markWords(const QString& text, const QList<MarkdownSpan>& spans);

    bool m_dark = true;
    QColor m_accent;
    QTextCharFormat m_formats[int(MarkdownStyle::rule) + 1];
    QColor m_misspelledColor;
    WordMarker m_wordMarker;
    QList<QTextCursor> m_queued;
    bool m_flushPosted = false;
    qint64 m_highlightedLines = 0;
};

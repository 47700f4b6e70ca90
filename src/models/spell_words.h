#pragma once

#include "models/markdown_syntax.h"

#include <QList>
#include <QStringView>

// Which words of a Markdown line a spell checker looks at. Skipped: code spans, link targets (with image
// paths and autolinks), bare web addresses, mail addresses, paths, #tags, words joined to digits or
// underscores (identifiers), words in capitals only (abbreviations), single letters, and Japanese, Chinese
// and Korean text, which has no spaces to find words by.

struct WordSpan final {
    int start = 0;
    int length = 0;

    int end() const { return start + length; }
    friend bool operator==(const WordSpan&, const WordSpan&) = default;
};

// The words of `line` to check, ascending. `spans` are the line's Markdown spans (markdownLineSpans), so
// code and link targets are known without parsing the line again.
QList<WordSpan> spellCheckedWords(QStringView line, const QList<MarkdownSpan>& spans);

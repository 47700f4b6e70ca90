#pragma once

#include <QList>
#include <QStringView>

#include <optional>

// The line rules of the editor's Markdown highlighting: which parts of one line are headings, emphasis,
// code, quote, list and task marks or links. Fenced code blocks span lines; the highlighter tracks them with
// openingFence() and closesFence() and asks for the spans of the lines outside them.

enum class MarkdownStyle : unsigned char {
    heading,
    emphasis,
    strong,
    strikethrough,
    inlineCode,
    fence,     // the fence lines of a code block
    codeBlock, // the lines between them
    quoteMark,
    quoteText,
    listMark,
    taskMark,
    linkText,
    linkTarget,
    rule,
};

struct MarkdownSpan final {
    int start = 0;
    int length = 0;
    MarkdownStyle style = MarkdownStyle::emphasis;

    friend bool operator==(const MarkdownSpan&, const MarkdownSpan&) = default;
};

// A fence line: up to three spaces, then three or more backticks or tildes (a backtick fence's info text
// holds no backtick).
struct FenceMark final {
    char16_t marker = u'`';
    int length = 0;

    friend bool operator==(const FenceMark&, const FenceMark&) = default;
};

std::optional<FenceMark> openingFence(QStringView line);
// Whether the line closes a block opened by `open`: the same marker, at least as long, nothing after it but
// spaces.
bool closesFence(QStringView line, FenceMark open);

// The spans of a line outside code blocks, unordered; spans may nest (a link inside a quote, code inside
// emphasis) but never cross.
QList<MarkdownSpan> markdownLineSpans(QStringView line);

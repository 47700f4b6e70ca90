#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Links between notes written in a note's text: `[[Title]]`, or `[[Title|shown text]]` to show other words.
//
// A link opens at the last two of a run of unescaped `[` and closes at the first `]]` on the same line; the
// title holds no `[`, `]` or line break, and is not blank. Inside a GFM table the separator may be written
// `\|`. Links are not read inside code spans or fenced code blocks.
struct NoteLink final {
    int start = 0;      // of the opening `[[`, in the text given
    int length = 0;     // up to and including the closing `]]`
    int titleStart = 0; // of the title as written (untrimmed), in the text given
    int titleLength = 0;
    QString title; // trimmed
    QString shown; // the alias, trimmed, or the title when none is given
    bool hasAlias = false;

    friend bool operator==(const NoteLink&, const NoteLink&) = default;
};

// The links of one line that lies outside fenced code blocks (positions within the line).
QList<NoteLink> noteLinksInLine(QStringView line);
// The links of a whole text, fenced code blocks skipped (positions within the text).
QList<NoteLink> noteLinksIn(QStringView text);

// The form titles are compared in: trimmed and case-folded.
QString noteLinkKey(QStringView title);

// Whether a title can be the target of a link (not blank, no `[`, `]`, `|` or line break).
bool isLinkableTitle(QStringView title);

// While the user types a link: the position just after an unclosed `[[` before `cursor` on the line, when
// only title characters lie between it and the cursor; none otherwise.
std::optional<int> openNoteLinkBefore(QStringView line, int cursor);

// The text with every link to `oldTitle` (compared as keys) pointing at `newTitle` instead; aliases and
// everything else are kept as written. `count` receives the number of links rewritten.
QString retargetNoteLinks(QStringView text, QStringView oldTitle, const QString& newTitle,
                          int* count = nullptr);

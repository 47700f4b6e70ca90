#pragma once

#include "models/timestamp.h"
#include "providers/note_sort_order.h"

#include <QList>
#include <QString>

// The texts the note list derives from a note and from the store's state, as pure functions.

// A piece of a text, in UTF-16 code units.
struct TextRange final {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// The pieces of `text` to highlight for a search query: the query is trimmed and stripped of every "#";
// what is left is found case-insensitively, every occurrence from left to right without overlaps. Nothing
// is highlighted when nothing is left of the query. The ranges always lie within `text`, also where
// lower-casing changes a character's length.
QList<TextRange> highlightRanges(const QString& query, const QString& text);

// Whether the store's search query makes the filter chip appear (it is not empty once trimmed).
bool isSearchActive(const QString& query);

// The preview line of a detailed card: Markdown links replaced by their text, then the characters
// # * ` > - removed, then trimmed.
QString noteSnippet(const QString& content);
// The start of noteSnippet(content) without working through all of a long text: its first `enough`
// characters and more (all of it when shorter), made from a head of the text cut at a line end (in a long
// last line, after a space or a parenthesis near the head). Only a link whose text runs on past that cut
// keeps its bracket.
QString noteSnippetStart(const QString& content, qsizetype enough);
// Whether noteSnippet(content) is not empty, looking no further into the text than its first character
// that is not removed (unless that is a bracket).
bool noteHasSnippet(const QString& content);

// The title a card shows: "Untitled Note" for an empty title, any other title unchanged.
QString noteDisplayTitle(const QString& title);

// The card's date: "MMM d" in US English (for example "Dec 14"), whatever the interface language.
QString noteCardDate(const Timestamp& updatedAt);

// The footer's name of a sort order; English in both interface languages.
QString sortOrderFooterLabel(NoteSortOrder order);

// The footer status: "3 notes  •  Updated (Newest)".
QString noteListFooterText(int count, NoteSortOrder order);

// The toast after a note went to the trash: "\"Title\" moved to Trash" ("Note" for an empty title).
QString movedToTrashToastText(const QString& title);

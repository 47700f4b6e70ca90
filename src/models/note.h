#pragma once

#include "models/timestamp.h"

#include <QString>
#include <QStringList>

#include <optional>

// The changes of one `Note::copyWith`: every value left empty keeps the note's own.
struct NoteChanges final {
    std::optional<QString> title = std::nullopt;
    std::optional<QString> content = std::nullopt;
    std::optional<QString> folderId = std::nullopt;
    std::optional<bool> isFavorite = std::nullopt;
    std::optional<bool> isPinned = std::nullopt;
    std::optional<bool> isDeleted = std::nullopt;
    std::optional<Timestamp> deletedAt = std::nullopt;
    // Left empty, the copy's updatedAt is the current time: every copy counts as a change.
    std::optional<Timestamp> updatedAt = std::nullopt;
};

// One note. Notes are values: a change makes a new note through copyWith. Only orderIndex is changed in
// place (manual reordering).
class Note final {
public:
    QString id;
    QString folderId;
    QString title;
    QString content;
    bool isFavorite = false;
    bool isPinned = false;
    bool isDeleted = false;
    std::optional<Timestamp> deletedAt = std::nullopt;
    QStringList tags;
    Timestamp createdAt = Timestamp::now();
    Timestamp updatedAt = createdAt;
    qint64 orderIndex = 0;

    Note copyWith(const NoteChanges& changes) const;

    // Pieces of the content separated by runs of Unicode white space.
    int wordCount() const;

    friend bool operator==(const Note&, const Note&) = default;
};

// Number of white-space separated words in a text (any Unicode white space, U+3000 and U+FEFF included).
// With `afterWordCharacter` the text continues a word that began before it, so a word at its start is not
// counted: the count of word starts inside a part of a longer text.
int countWords(QStringView text, bool afterWordCharacter = false);

// Whether the character separates words.
bool isWordSeparator(QChar c);

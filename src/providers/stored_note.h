#pragma once

// Private to the note store's sources.

#include "models/database_merge.h"
#include "models/note.h"
#include "providers/note_provider.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

// Moves the entry at `oldIndex` of a displayed list to the drop position `newIndex` (an index before the
// removal, as list views report drops). False, with the list unchanged, when either index is out of range.
inline bool moveForDrop(QList<int>& list, int oldIndex, int newIndex) {
    const int length = int(list.size());
    if (oldIndex < 0 || oldIndex >= length)
        return false;
    if (oldIndex < newIndex)
        --newIndex;
    if (newIndex < 0 || newIndex >= length)
        return false;
    list.move(oldIndex, newIndex);
    return true;
}

// A search text in the forms the notes are searched in.
struct SearchPattern final {
    explicit SearchPattern(const QString& query);

    // The query in lower case, white space kept.
    QString lower;
    // `lower` as UTF-8, for the notes' combined UTF-8 search text; unusable when `lower` holds a lone
    // surrogate (UTF-8 cannot carry it) or a NUL (the separator of the fields in that text).
    QByteArray utf8;
    bool hasUtf8 = false;
};

// One note as the store keeps it: the immutable record, which the file thread reads through a plain
// pointer while the store keeps the record alive, plus what the views sort and search by. The search text
// is made on first use on the user-interface thread (or by the loader before the note reaches the store);
// the writer never touches it.
struct StoredNote final {
    // `previous` (the record this one replaces) lends its search text when title, content and tags are
    // the same texts.
    explicit StoredNote(Note record, const StoredNote* previous = nullptr);

    const Note note;
    const QString lowerTitle;
    // Time stamps on one scale (local wall-clock microseconds), so comparing them is cheap.
    const qint64 updatedKey;
    const qint64 createdKey;

    // Whether the lower-case title, content or one lower-case tag contains the pattern.
    bool matches(const SearchPattern& pattern) const;
    void prepareSearch() const;

    // A search text made away from the record (on the loader's thread), to be adopted on the user-interface
    // thread.
    struct SearchText {
        QByteArray bytes;
        bool usable = false;
    };
    static SearchText makeSearchText(const Note& note);
    // Takes the text over unless the record has made its own meanwhile.
    void adoptSearch(SearchText text) const;
    // Asks the memory for the start of the search text ahead of matches().
    void prefetchSearch() const { __builtin_prefetch(m_searchText.constData()); }

    // What merging with another computer's version compares; made once, on whichever thread asks first
    // (the writer, as a rule).
    const merge::Digest& mergeDigest() const {
        std::call_once(m_digestOnce, [this] { m_digest = merge::digestOf(note); });
        return m_digest;
    }

private:
    mutable std::once_flag m_digestOnce;
    mutable merge::Digest m_digest;
    mutable bool m_searchReady = false;
    // Lower-case title, content and tags as UTF-8, separated by NUL bytes: one pass of a vector search
    // covers the whole note, in about half the bytes of UTF-16. Empty (and unused) when a field holds a
    // lone surrogate; such a note is searched field by field.
    mutable QByteArray m_searchText;
    mutable bool m_searchTextUsable = false;
};

// What the views test of each note, kept side by side with the note list so a view walks one compact array
// instead of following a pointer per note.
struct NoteRow final {
    qint64 updatedKey = 0;
    qint64 createdKey = 0;
    qint64 orderIndex = 0;
    // The note's folder id as a small number (see NoteTable::slotOf).
    int folderSlot = 0;
    bool isPinned = false;
    bool isFavorite = false;
    bool isDeleted = false;
};

bool isReservedViewId(const QString& id);

// Appends `text` in lower case as UTF-8: the same bytes as text.toLower().toUtf8() for well-formed text,
// with plain ASCII lowered eight characters at a time.
void appendLowerUtf8(QByteArray& out, QStringView text);

// Whether `needle` occurs in `haystack` (bytes). An empty needle occurs everywhere.
bool containsBytes(const char* haystack, qsizetype haystackSize, const char* needle, qsizetype needleSize);

#pragma once

// Private to the note store's sources.

#include "models/note.h"
#include "providers/note_provider.h"

#include <QHash>
#include <QPromise>
#include <QString>
#include <QStringList>

// One note as the store keeps it: the immutable record, shared with the writer thread by pointer so that a
// snapshot of 50,000 notes costs one list copy, plus the keys the views sort and search by. The writer
// thread reads only `note`; the search forms are filled in on the user-interface thread on first use (or
// by the loader before the notes reach the store).
struct StoredNote final {
    // `previous` (the record this one replaces) lends its search forms for fields that did not change.
    explicit StoredNote(Note record, const StoredNote* previous = nullptr);

    const Note note;
    const QString lowerTitle;
    // Time stamps on one scale (local wall-clock microseconds), so comparing them is cheap.
    const qint64 updatedKey;
    const qint64 createdKey;

    // Whether the lower-case title, content or one lower-case tag contains `lowerPattern`.
    bool matches(const QString& lowerPattern) const;
    void prepareSearch() const;

private:
    mutable bool m_searchReady = false;
    mutable QString m_lowerContent;
    mutable QStringList m_lowerTags;
};

// One write handed to the writer; its promise finishes once the store has taken the result in.
struct SaveRequest final {
    QPromise<bool> promise;
    // The write of the freshly seeded database that ends the initial load.
    bool endsInitialLoad = false;
};

// What the views need to know about folders, built once per read: for each folder id (the first folder in
// store order wins) whether it is in the trash and whether it is locked.
struct NoteProvider::ViewLookup final {
    struct FolderState {
        bool deleted = false;
        bool locked = false;
    };
    QHash<QString, FolderState> folders;

    bool inTrash(const Note& note) const {
        if (note.isDeleted)
            return true;
        const auto it = folders.constFind(note.folderId);
        return it != folders.cend() && it->deleted;
    }
    bool isLocked(const QString& folderId) const {
        const auto it = folders.constFind(folderId);
        return it != folders.cend() && it->locked;
    }
};

bool isReservedViewId(const QString& id);

// The note store's views and selection rules.

#include "providers/note_provider.h"
#include "providers/stored_note.h"

#include <algorithm>

NoteProvider::ViewLookup NoteProvider::buildLookup() const {
    ViewLookup lookup;
    lookup.folders.reserve(m_folders.size());
    for (const Folder& folder : m_folders) {
        if (lookup.folders.contains(folder.id))
            continue;
        const bool locked =
            folder.isProtected && !isReservedViewId(folder.id) && !m_unlockedFolderIds.contains(folder.id);
        lookup.folders.insert(folder.id, {folder.isDeleted, locked});
    }
    return lookup;
}

bool NoteProvider::isInTrash(const Note& note) const {
    if (note.isDeleted)
        return true;
    const int index = folderIndex(note.folderId);
    return index >= 0 && m_folders[index].isDeleted;
}

bool NoteProvider::isFolderLocked(const QString& folderOrViewId) const {
    if (isReservedViewId(folderOrViewId))
        return false;
    const int index = folderIndex(folderOrViewId);
    if (index < 0 || !m_folders[index].isProtected)
        return false;
    return !m_unlockedFolderIds.contains(folderOrViewId);
}

QList<Note> NoteProvider::notes() const {
    const ViewLookup lookup = buildLookup();
    QList<Note> result;
    for (const NotePtr& entry : m_notes) {
        if (!lookup.inTrash(entry->note))
            result.append(entry->note);
    }
    return result;
}

QList<Note> NoteProvider::trashNotes() const {
    const ViewLookup lookup = buildLookup();
    QList<Note> result;
    for (const NotePtr& entry : m_notes) {
        if (lookup.inTrash(entry->note))
            result.append(entry->note);
    }
    return result;
}

QList<int> NoteProvider::liveFolderIndexes() const {
    QList<int> live;
    for (int i = 0; i < m_folders.size(); ++i) {
        if (!m_folders[i].isDeleted)
            live.append(i);
    }
    std::stable_sort(live.begin(), live.end(),
                     [&](int a, int b) { return m_folders[a].orderIndex < m_folders[b].orderIndex; });
    return live;
}

QList<Folder> NoteProvider::folders() const {
    QList<Folder> result;
    for (int index : liveFolderIndexes())
        result.append(m_folders[index]);
    return result;
}

QList<int> NoteProvider::filteredIndexes() const {
    if (isFolderLocked(m_selectedFolderId))
        return {};

    enum class Base { all, favorites, trash, folder };
    const Base base = m_selectedFolderId == allViewId         ? Base::all
                      : m_selectedFolderId == favoritesViewId ? Base::favorites
                      : m_selectedFolderId == trashViewId     ? Base::trash
                                                              : Base::folder;
    const ViewLookup lookup = buildLookup();
    const bool searching = !m_searchQuery.trimmed().isEmpty();
    // The query's own white space stays part of the pattern.
    const QString pattern = m_searchQuery.toLower();

    QList<int> result;
    for (int i = 0; i < m_notes.size(); ++i) {
        const StoredNote& entry = *m_notes[i];
        const Note& note = entry.note;
        switch (base) {
        case Base::all:
            if (lookup.inTrash(note) || lookup.isLocked(note.folderId))
                continue;
            break;
        case Base::favorites:
            if (!note.isFavorite || lookup.inTrash(note) || lookup.isLocked(note.folderId))
                continue;
            break;
        case Base::trash:
            if (!lookup.inTrash(note) || lookup.isLocked(note.folderId))
                continue;
            break;
        case Base::folder:
            if (note.folderId != m_selectedFolderId || lookup.inTrash(note))
                continue;
            break;
        }
        if (searching && !entry.matches(pattern))
            continue;
        result.append(i);
    }

    const auto before = [this](int a, int b) {
        const StoredNote& x = *m_notes[a];
        const StoredNote& y = *m_notes[b];
        if (x.note.isPinned != y.note.isPinned)
            return x.note.isPinned;
        switch (m_sortOrder) {
        case NoteSortOrder::manual:
            return x.note.orderIndex < y.note.orderIndex;
        case NoteSortOrder::updatedAtDesc:
            return x.updatedKey > y.updatedKey;
        case NoteSortOrder::updatedAtAsc:
            return x.updatedKey < y.updatedKey;
        case NoteSortOrder::titleAsc:
            return x.lowerTitle < y.lowerTitle;
        case NoteSortOrder::titleDesc:
            return y.lowerTitle < x.lowerTitle;
        case NoteSortOrder::createdAtDesc:
            return x.createdKey > y.createdKey;
        }
        return false;
    };
    std::sort(result.begin(), result.end(), before);
    return result;
}

QList<Note> NoteProvider::filteredNotes() const {
    const QList<int> indexes = filteredIndexes();
    QList<Note> result;
    result.reserve(indexes.size());
    for (int index : indexes)
        result.append(m_notes[index]->note);
    return result;
}

std::optional<QString> NoteProvider::firstFilteredNoteId() const {
    const QList<int> indexes = filteredIndexes();
    if (indexes.isEmpty())
        return std::nullopt;
    return m_notes[indexes.first()]->note.id;
}

std::optional<Note> NoteProvider::selectedNote() const {
    if (!m_selectedNoteId)
        return std::nullopt;
    const int index = noteIndex(*m_selectedNoteId);
    if (index < 0)
        return std::nullopt;
    const Note& note = m_notes[index]->note;
    if (isFolderLocked(note.folderId))
        return std::nullopt;
    return note;
}

std::optional<Folder> NoteProvider::selectedFolder() const {
    if (isReservedViewId(m_selectedFolderId))
        return std::nullopt;
    const int index = folderIndex(m_selectedFolderId);
    if (index < 0)
        return std::nullopt;
    return m_folders[index];
}

void NoteProvider::selectFolder(const QString& folderOrViewId) {
    m_selectedFolderId = folderOrViewId;
    m_searchQuery.clear();
    m_selectedNoteId = firstFilteredNoteId();
    emit changed();
}

void NoteProvider::selectNote(const QString& noteId) {
    m_selectedNoteId = noteId;
    const int index = noteIndex(noteId);
    if (index >= 0) {
        const Note& note = m_notes[index]->note;
        if (isInTrash(note))
            m_selectedFolderId = trashViewId;
        else if (m_selectedFolderId == trashViewId)
            m_selectedFolderId = note.folderId;
    }
    emit changed();
}

void NoteProvider::setSearchQuery(const QString& query) {
    m_searchQuery = query;
    const bool selectionGone = !m_selectedNoteId || noteIndex(*m_selectedNoteId) < 0;
    if (selectionGone) {
        if (std::optional<QString> first = firstFilteredNoteId())
            m_selectedNoteId = first;
    }
    emit changed();
}

void NoteProvider::setSortOrder(NoteSortOrder order) {
    m_sortOrder = order;
    emit changed();
}

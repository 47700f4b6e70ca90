// The note store's views and selection rules.

#include "providers/note_provider.h"
#include "providers/stored_note.h"

#include <algorithm>

NoteProvider::ViewLookup NoteProvider::buildLookup() const {
    ViewLookup lookup;
    lookup.bySlot.resize(size_t(m_folderSlots.size()));
    for (const Folder& folder : m_folders) {
        const auto slot = m_folderSlots.constFind(folder.id);
        if (slot == m_folderSlots.cend())
            continue;
        ViewLookup::FolderState& state = lookup.bySlot[size_t(*slot)];
        if (state.exists)
            continue;
        state.exists = true;
        state.deleted = folder.isDeleted;
        state.locked =
            folder.isProtected && !isReservedViewId(folder.id) && !m_unlockedFolderIds.contains(folder.id);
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
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!lookup.inTrash(m_rows[i]))
            result.append(m_notes[qsizetype(i)]->note);
    }
    return result;
}

QList<Note> NoteProvider::trashNotes() const {
    const ViewLookup lookup = buildLookup();
    QList<Note> result;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (lookup.inTrash(m_rows[i]))
            result.append(m_notes[qsizetype(i)]->note);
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
    const int selectedSlot = m_folderSlots.value(m_selectedFolderId, -1);
    const ViewLookup lookup = buildLookup();
    const bool searching = !m_searchQuery.trimmed().isEmpty();
    // The query's own white space stays part of the pattern.
    const std::optional<SearchPattern> pattern =
        searching ? std::optional<SearchPattern>(m_searchQuery) : std::nullopt;

    // Sorted by a key copied next to the index, so the sort does not chase a pointer per comparison.
    struct Listed {
        qint64 key;
        int index;
        bool pinned;
    };
    std::vector<Listed> listed;
    listed.reserve(m_rows.size());
    const bool byTitle = m_sortOrder == NoteSortOrder::titleAsc || m_sortOrder == NoteSortOrder::titleDesc;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const NoteRow& row = m_rows[i];
        switch (base) {
        case Base::all:
            if (lookup.inTrash(row) || lookup.isLocked(row))
                continue;
            break;
        case Base::favorites:
            if (!row.isFavorite || lookup.inTrash(row) || lookup.isLocked(row))
                continue;
            break;
        case Base::trash:
            if (!lookup.inTrash(row) || lookup.isLocked(row))
                continue;
            break;
        case Base::folder:
            if (row.folderSlot != selectedSlot || lookup.inTrash(row))
                continue;
            break;
        }
        if (pattern) {
            // The records lie all over the heap: ask for the next ones while this one is searched.
            constexpr size_t recordsAhead = 8;
            constexpr size_t textsAhead = 4;
            if (i + recordsAhead < m_rows.size())
                __builtin_prefetch(m_notes[qsizetype(i + recordsAhead)].get());
            if (i + textsAhead < m_rows.size())
                m_notes[qsizetype(i + textsAhead)]->prefetchSearch();
            if (!m_notes[qsizetype(i)]->matches(*pattern))
                continue;
        }
        qint64 key = 0;
        switch (m_sortOrder) {
        case NoteSortOrder::manual:
            key = row.orderIndex;
            break;
        case NoteSortOrder::updatedAtDesc:
            key = -row.updatedKey;
            break;
        case NoteSortOrder::updatedAtAsc:
            key = row.updatedKey;
            break;
        case NoteSortOrder::createdAtDesc:
            key = -row.createdKey;
            break;
        case NoteSortOrder::titleAsc:
        case NoteSortOrder::titleDesc:
            break;
        }
        listed.push_back({key, int(i), row.isPinned});
    }

    // Pinned notes first, then each part on its own, so the comparisons look at one key only.
    const auto pinnedEnd =
        std::partition(listed.begin(), listed.end(), [](const Listed& entry) { return entry.pinned; });
    const auto sortPart = [&](auto begin, auto end) {
        if (byTitle) {
            const bool ascending = m_sortOrder == NoteSortOrder::titleAsc;
            std::sort(begin, end, [&](const Listed& a, const Listed& b) {
                const QString& x = m_notes[a.index]->lowerTitle;
                const QString& y = m_notes[b.index]->lowerTitle;
                return ascending ? x < y : y < x;
            });
        } else {
            std::sort(begin, end, [](const Listed& a, const Listed& b) { return a.key < b.key; });
        }
    };
    sortPart(listed.begin(), pinnedEnd);
    sortPart(pinnedEnd, listed.end());

    QList<int> result;
    result.reserve(qsizetype(listed.size()));
    for (const Listed& entry : listed)
        result.append(entry.index);
    return result;
}

namespace {

// Copying a note touches the shared headers of its texts, which lie all over the heap: asking for them a few
// notes ahead lets the memory fetch several at once instead of one after the other.
void prefetchTexts(const Note& note) {
    __builtin_prefetch(note.id.constData(), 1);
    __builtin_prefetch(note.folderId.constData(), 1);
    __builtin_prefetch(note.title.constData(), 1);
    __builtin_prefetch(note.content.constData(), 1);
    __builtin_prefetch(note.tags.constData(), 1);
}

} // namespace

QList<Note> NoteProvider::filteredNotes() const {
    const QList<int> indexes = filteredIndexes();
    const qsizetype count = indexes.size();
    constexpr qsizetype recordsAhead = 16;
    constexpr qsizetype textsAhead = 8;
    QList<Note> result;
    result.reserve(count);
    for (qsizetype k = 0; k < count; ++k) {
        if (k + recordsAhead < count)
            __builtin_prefetch(m_notes[indexes[k + recordsAhead]].get());
        if (k + textsAhead < count)
            prefetchTexts(m_notes[indexes[k + textsAhead]]->note);
        result.append(m_notes[indexes[k]]->note);
    }
    return result;
}

QStringList NoteProvider::filteredNoteIds() const {
    const QList<int> indexes = filteredIndexes();
    QStringList ids;
    ids.reserve(indexes.size());
    for (int index : indexes)
        ids.append(m_notes[index]->note.id);
    return ids;
}

QStringList NoteProvider::liveNoteIdsContaining(const QString& text, int limit) const {
    const ViewLookup lookup = buildLookup();
    const std::optional<SearchPattern> pattern =
        text.isEmpty() ? std::nullopt : std::optional<SearchPattern>(text);
    QStringList ids;
    for (size_t i = 0; i < m_rows.size() && (limit < 0 || ids.size() < limit); ++i) {
        const NoteRow& row = m_rows[i];
        if (lookup.inTrash(row) || lookup.isLocked(row))
            continue;
        if (pattern) {
            constexpr size_t textsAhead = 4;
            if (i + textsAhead < m_rows.size())
                m_notes[qsizetype(i + textsAhead)]->prefetchSearch();
            if (!m_notes[qsizetype(i)]->matches(*pattern))
                continue;
        }
        ids.append(m_notes[qsizetype(i)]->note.id);
    }
    return ids;
}

NoteProvider::NoteCounts NoteProvider::noteCounts() const {
    const ViewLookup lookup = buildLookup();
    std::vector<int> bySlot(size_t(m_folderSlots.size()), 0);
    NoteCounts counts;
    for (const NoteRow& row : m_rows) {
        if (lookup.inTrash(row)) {
            ++counts.trash;
            continue;
        }
        ++counts.all;
        if (row.isFavorite)
            ++counts.favorites;
        ++bySlot[size_t(row.folderSlot)];
    }
    for (auto slot = m_folderSlots.cbegin(); slot != m_folderSlots.cend(); ++slot) {
        if (const int count = bySlot[size_t(slot.value())])
            counts.byFolder.insert(slot.key(), count);
    }
    return counts;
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
    notify(touchedView | touchedFolders | touchedSelection);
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
    notify(touchedView | touchedFolders | touchedSelection);
}

void NoteProvider::setSearchQuery(const QString& query) {
    m_searchQuery = query;
    const bool selectionGone = !m_selectedNoteId || noteIndex(*m_selectedNoteId) < 0;
    if (selectionGone) {
        if (std::optional<QString> first = firstFilteredNoteId())
            m_selectedNoteId = first;
    }
    notify(touchedView | touchedSelection);
}

void NoteProvider::setSortOrder(NoteSortOrder order) {
    m_sortOrder = order;
    notify(touchedView);
}

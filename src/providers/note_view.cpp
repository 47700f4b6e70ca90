// The note store's views as functions over its note table.

#include "providers/note_view.h"

#include <algorithm>

namespace noteview {

// A snapshot indexed by slot. Slots whose id matches no folder keep the defaults, so their notes
// count as neither trashed nor locked by folder. A slot handed out later lies past the end of
// bySlot, and FolderStates::covers must be asked before using it.
FolderStates folderStates(const NoteTable& table, const QList<Folder>& folders,
                          const QSet<QString>& unlockedFolderIds) {
    FolderStates states;
    states.bySlot.resize(size_t(table.folderSlots().size()));
    for (const Folder& folder : folders) {
        const int slot = table.slotOf(folder.id);
        if (slot < 0)
            continue;
        FolderStates::State& state = states.bySlot[size_t(slot)];
        // `exists` doubles as the mark that this slot is decided, so a later folder with the same
        // id cannot overwrite the first one's facts.
        if (state.exists)
            continue;
        state.exists = true;
        state.deleted = folder.isDeleted;
        state.locked = folder.isProtected && !isReservedViewId(folder.id) && !unlockedFolderIds.contains(folder.id);
    }
    return states;
}

ViewQuery viewQuery(const NoteTable& table, const QString& selectedFolderId, bool selectedLocked,
                  const QString& searchQuery, NoteSortOrder order) {
    ViewQuery query;
    query.order = order;
    // Returns before the slot and the pattern are set: a locked selection lists nothing, whatever
    // the search text is.
    if (selectedLocked) {
        query.base = ViewQuery::Base::nothing;
        return query;
    }
    query.base = selectedFolderId == NoteProvider::allViewId         ? ViewQuery::Base::all
                : selectedFolderId == NoteProvider::favoritesViewId ? ViewQuery::Base::favorites
                : selectedFolderId == NoteProvider::trashViewId     ? ViewQuery::Base::trash
                                                                    : ViewQuery::Base::folder;
    // Looked up for the reserved views too, but only Base::folder reads it. Row slots start at 0,
    // so -1 matches no note and the view is empty.
    query.selectedSlot = table.slotOf(selectedFolderId);
    // The query's own white space stays part of the pattern.
    if (!searchQuery.trimmed().isEmpty())
        query.pattern.emplace(searchQuery);
    return query;
}

// Works on the compact row alone, without touching the record. `states` must cover the row's slot,
// because inTrash and isLocked index bySlot unchecked.
bool inBase(const NoteTable& table, const FolderStates& states, const ViewQuery& query, qsizetype index) {
    const NoteRow& row = table.row(index);
    switch (query.base) {
    case ViewQuery::Base::all:
        return !states.inTrash(row) && !states.isLocked(row);
    case ViewQuery::Base::favorites:
        return row.isFavorite && !states.inTrash(row) && !states.isLocked(row);
    case ViewQuery::Base::trash:
        // A trashed note in a locked folder stays hidden here as well.
        return states.inTrash(row) && !states.isLocked(row);
    case ViewQuery::Base::folder:
        // No lock test is needed: viewQuery has already turned a locked selection into
        // Base::nothing.
        return row.folderSlot == query.selectedSlot && !states.inTrash(row);
    case ViewQuery::Base::nothing:
        return false;
    }
    return false;
}

bool isListed(const NoteTable& table, const FolderStates& states, const ViewQuery& query, qsizetype index) {
    return inBase(table, states, query, index) && (!query.pattern || table.record(index).matches(*query.pattern));
}

namespace {

bool byTitle(NoteSortOrder order) {
    return order == NoteSortOrder::titleAsc || order == NoteSortOrder::titleDesc;
}

// The sort key of the orders that compare numbers: smaller comes first.
qint64 numericKey(const NoteRow& row, NoteSortOrder order) {
    switch (order) {
    case NoteSortOrder::manual:
        return row.orderIndex;
    case NoteSortOrder::updatedAtDesc:
        // Negating turns "largest first" into "smallest first": keys 100 and 200 become -100 and
        // -200, so 200 leads.
        return -row.updatedKey;
    case NoteSortOrder::updatedAtAsc:
        return row.updatedKey;
    case NoteSortOrder::createdAtDesc:
        return -row.createdKey;
    case NoteSortOrder::titleAsc:
    case NoteSortOrder::titleDesc:
        break;
    }
    return 0;
}

} // namespace

// Must order notes the same way as filterAndSort: NoteProvider::updateViewFor does a binary search
// with this comparison in a list that filterAndSort sorted.
bool listedBefore(const NoteTable& table, NoteSortOrder order, int a, int b) {
    const NoteRow& x = table.row(a);
    const NoteRow& y = table.row(b);
    if (x.isPinned != y.isPinned)
        return x.isPinned;
    if (byTitle(order)) {
        const QString& p = table.record(a).lowerTitle;
        const QString& q = table.record(b).lowerTitle;
        return order == NoteSortOrder::titleAsc ? p < q : q < p;
    }
    return numericKey(x, order) < numericKey(y, order);
}

std::vector<int> filterAndSort(const NoteTable& table, const FolderStates& states, const ViewQuery& query) {
    if (query.base == ViewQuery::Base::nothing)
        return {};
    // Sorted by a key copied next to the index, so the sort does not chase a pointer per comparison.
    struct Listed {
        qint64 key;
        int index;
        bool pinned;
    };
    std::vector<Listed> listed;
    const qsizetype count = table.size();
    listed.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        // The cheap row test comes first, so only notes of the base have their text searched.
        if (!inBase(table, states, query, i))
            continue;
        if (query.pattern) {
            // The records lie all over the heap: ask for the next ones while this one is searched.
            constexpr qsizetype recordsAhead = 8;
            // Shorter than recordsAhead because the search prefetch is called on the record
            // itself, which should have arrived by then. At i = 0 this asks for record 8 and the
            // search texts of record 4.
            constexpr qsizetype textsAhead = 4;
            if (i + recordsAhead < count)
                __builtin_prefetch(table.records()[i + recordsAhead].get());
            if (i + textsAhead < count)
                table.record(i + textsAhead).prefetchSearch();
            if (!table.record(i).matches(*query.pattern))
                continue;
        }
        const NoteRow& row = table.row(i);
        // For the title orders the key is 0 and unused; those comparisons read lowerTitle from the
        // records.
        listed.push_back({numericKey(row, query.order), int(i), row.isPinned});
    }

    // Pinned notes first, then each part on its own, so the comparisons look at one key only.
    const auto pinnedEnd =
        std::partition(listed.begin(), listed.end(), [](const Listed& entry) { return entry.pinned; });
    // Neither std::partition nor std::sort is stable, so notes with equal keys or titles may come
    // out in a different order than in the store.
    const auto sortPart = [&](auto begin, auto end) {
        if (byTitle(query.order)) {
            const bool ascending = query.order == NoteSortOrder::titleAsc;
            std::sort(begin, end, [&](const Listed& a, const Listed& b) {
                const QString& x = table.record(a.index).lowerTitle;
                const QString& y = table.record(b.index).lowerTitle;
                return ascending ? x < y : y < x;
            });
        } else {
            std::sort(begin, end, [](const Listed& a, const Listed& b) { return a.key < b.key; });
        }
    };
    sortPart(listed.begin(), pinnedEnd);
    sortPart(pinnedEnd, listed.end());

    std::vector<int> result;
    result.reserve(listed.size());
    for (const Listed& entry : listed)
        result.push_back(entry.index);
    return result;
}

// Needs no sort, since a subset taken front to back keeps the order. It tests the pattern only, so
// `listed` must already be right for folder, flags and locks.
std::vector<int> narrow(const NoteTable& table, const std::vector<int>& listed, const SearchPattern& pattern) {
    std::vector<int> result;
    const size_t count = listed.size();
    for (size_t k = 0; k < count; ++k) {
        constexpr size_t textsAhead = 4;
        if (k + textsAhead < count)
            table.record(listed[k + textsAhead]).prefetchSearch();
        if (table.record(listed[k]).matches(pattern))
            result.push_back(listed[k]);
    }
    return result;
}

// `states` must come from this table with its present slots, as each row's slot is used as an
// index. Notes in locked folders are counted like the others.
NoteProvider::NoteCounts countNotes(const NoteTable& table, const FolderStates& states) {
    std::vector<int> bySlot(size_t(table.folderSlots().size()), 0);
    NoteProvider::NoteCounts counts;
    for (const NoteRow& row : table.rows()) {
        if (states.inTrash(row)) {
            ++counts.trash;
            // A trashed note counts as trash only: a favorite in the trash adds nothing to
            // favorites, to all or to its folder.
            continue;
        }
        ++counts.all;
        if (row.isFavorite)
            ++counts.favorites;
        // Counting by slot avoids hashing a folder id for each note; the loop below turns slots
        // back into ids, once per folder.
        ++bySlot[size_t(row.folderSlot)];
    }
    for (auto slot = table.folderSlots().cbegin(); slot != table.folderSlots().cend(); ++slot) {
        // Folders with no live notes get no entry in byFolder, so a reader must take a missing id
        // as 0.
        if (const int count = bySlot[size_t(slot.value())])
            counts.byFolder.insert(slot.key(), count);
    }
    return counts;
}

} // namespace noteview

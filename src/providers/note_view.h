#pragma once

// Private to the note store's sources: the views as functions over the note table.

#include "models/folder.h"
#include "providers/note_provider.h"
#include "providers/note_sort_order.h"
#include "providers/note_table.h"
#include "providers/stored_note.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace noteview {

// The folder facts the views need, for every folder id that notes name: the first folder in store order
// with that id decides whether it is in the trash and whether it is locked.
struct FolderStates final {
    struct State {
        bool exists = false;
        bool deleted = false;
        bool locked = false;
    };
    std::vector<State> bySlot;

    bool covers(const NoteRow& row) const { return size_t(row.folderSlot) < bySlot.size(); }
    bool inTrash(const NoteRow& row) const { return row.isDeleted || bySlot[size_t(row.folderSlot)].deleted; }
    bool isLocked(const NoteRow& row) const { return bySlot[size_t(row.folderSlot)].locked; }
};

FolderStates folderStates(const NoteTable& table, const QList<Folder>& folders,
                          const QSet<QString>& unlockedFolderIds);

// What the note list shows: the selected view, the search and the order.
struct ViewQuery final {
    enum class Base { all, favorites, trash, folder, nothing };
    Base base = Base::all;
    // For Base::folder: the selected folder id's number in the table (-1: no note names it).
    int selectedSlot = -1;
    // Set when the search text is not blank.
    std::optional<SearchPattern> pattern;
    NoteSortOrder order = NoteSortOrder::updatedAtDesc;
};

// `selectedLocked`: the selected id names a locked folder (the view is then empty).
ViewQuery viewQuery(const NoteTable& table, const QString& selectedFolderId, bool selectedLocked,
                    const QString& searchQuery, NoteSortOrder order);

// Whether the note at `index` belongs to the view by folder, flags and locks (not the search).
bool inBase(const NoteTable& table, const FolderStates& states, const ViewQuery& query, qsizetype index);
// Whether it is listed: in the base and matching the search.
bool isListed(const NoteTable& table, const FolderStates& states, const ViewQuery& query, qsizetype index);
// The list order: pinned notes first, then by the sort order. Notes that compare equal may come in any order.
bool listedBefore(const NoteTable& table, NoteSortOrder order, int a, int b);

// The listed notes' positions in the table, in list order.
std::vector<int> filterAndSort(const NoteTable& table, const FolderStates& states, const ViewQuery& query);
// Keeps the entries of a listed view that match `pattern`, in their order: the view for a search text that
// contains the one the listed view was made for.
std::vector<int> narrow(const NoteTable& table, const std::vector<int>& listed, const SearchPattern& pattern);

NoteProvider::NoteCounts countNotes(const NoteTable& table, const FolderStates& states);

} // namespace noteview

// The note store's current view, kept between reads.
struct NoteProvider::ViewCache final {
    // At most this many one-row edits are kept; a reader further behind takes the whole view again.
    static constexpr qsizetype maxEdits = 256;

    bool valid = false;
    // What the view was made with.
    noteview::FolderStates states;
    noteview::ViewQuery query;
    // The listed notes' positions in the table, in list order.
    std::vector<int> indexes;
    // Their ids, made when first asked for. Edited in place while nobody else holds the list; once handed
    // out and shared, an edit drops it instead of copying every id, and the next reader makes it again.
    QStringList ids;
    bool idsValid = false;
    // Grows with every change; `edits` lead from revision `editsFrom` to `revision`.
    quint64 revision = 0;
    quint64 editsFrom = 0;
    QList<NoteProvider::ViewEdit> edits;

    // The view is to be made afresh (or was): a new revision that no edit leads to.
    void restart() {
        ++revision;
        editsFrom = revision;
        edits.clear();
        ids = QStringList();
        idsValid = false;
    }
};

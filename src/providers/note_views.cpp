// The note store's views and selection rules.

#include "providers/note_provider.h"
#include "providers/note_table.h"
#include "providers/note_view.h"
#include "providers/stored_note.h"

#include <algorithm>

// The single-note counterpart of FolderStates::inTrash: a note is in the trash by its own flag or
// through its folder. A folder id that matches no folder leaves only the note's own flag to
// decide.
bool NoteProvider::isInTrash(const Note& note) const {
    if (note.isDeleted)
        return true;
    const int index = folderIndex(note.folderId);
    return index >= 0 && m_folders[index].isDeleted;
}

// Must agree with the `locked` rule in noteview::folderStates, because viewIndexes uses this
// answer for the selected folder and the folder facts for the rows.
bool NoteProvider::isFolderLocked(const QString& folderOrViewId) const {
    if (isReservedViewId(folderOrViewId))
        return false;
    const int index = folderIndex(folderOrViewId);
    if (index < 0 || !m_folders[index].isProtected)
        return false;
    return !m_unlockedFolderIds.contains(folderOrViewId);
}

// Store order, ignoring selection, search and sort order. Only the trash is left out; notes in
// locked folders are included.
QList<Note> NoteProvider::notes() const {
    const noteview::FolderStates states = noteview::folderStates(*m_table, m_folders, m_unlockedFolderIds);
    QList<Note> result;
    for (qsizetype i = 0; i < m_table->size(); ++i) {
        if (!states.inTrash(m_table->row(i)))
            result.append(m_table->note(i));
    }
    return result;
}

QList<Note> NoteProvider::trashNotes() const {
    const noteview::FolderStates states = noteview::folderStates(*m_table, m_folders, m_unlockedFolderIds);
    QList<Note> result;
    for (qsizetype i = 0; i < m_table->size(); ++i) {
        if (states.inTrash(m_table->row(i)))
            result.append(m_table->note(i));
    }
    return result;
}

// Returns positions in m_folders, not folders, so they hold only until that list changes. The
// stable sort keeps store order for ties: orderIndex 2, 1, 1 at positions 0, 1, 2 gives 1, 2, 0.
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

// --- The cached view ---------------------------------------------------------------------------------------

const std::vector<int>& NoteProvider::viewIndexes() const {
    // Built on the first read after an invalidation, so several changes in a row cost one rebuild.
    // The revision is left alone here because invalidateView has already raised it.
    ViewCache& view = *m_view;
    if (!view.valid) {
        view.states = noteview::folderStates(*m_table, m_folders, m_unlockedFolderIds);
        view.query = noteview::viewQuery(*m_table, m_selectedFolderId, isFolderLocked(m_selectedFolderId),
                                       m_searchQuery, m_sortOrder);
        view.indexes = noteview::filterAndSort(*m_table, view.states, view.query);
        // The ids mirror `indexes` row by row, so a new index list makes the old ids worthless.
        view.ids = QStringList();
        view.idsValid = false;
        view.valid = true;
    }
    return view.indexes;
}

// Raises the revision at once rather than at the next rebuild, so a reader comparing revisions
// notices the change without the view being built.
void NoteProvider::invalidateView() {
    m_view->valid = false;
    m_view->restart();
}

// Leaves `valid` and the query as they are: the view must already be valid, and the caller must
// store the pattern the new list was made with.
void NoteProvider::replaceViewIndexes(std::vector<int> indexes) {
    m_view->restart();
    m_view->indexes = std::move(indexes);
}

// Call it after the table holds the changed note. The other entries are taken to be at their old
// positions and in order, so a table change that shifts positions needs invalidateView instead.
void NoteProvider::updateViewFor(int index) {
    ViewCache& view = *m_view;
    if (!view.valid)
        return;
    // A folder id no note named before is not among the folder facts: make the view afresh.
    if (!view.states.covers(m_table->row(index))) {
        invalidateView();
        return;
    }
    const bool listed = noteview::isListed(*m_table, view.states, view.query, index);
    const auto old = std::find(view.indexes.begin(), view.indexes.end(), index);
    const NoteSortOrder order = view.query.order;
    const auto before = [&](int a, int b) { return noteview::listedBefore(*m_table, order, a, b); };
    if (old != view.indexes.end() && listed) {
        // Most edits leave the note where it is (typing in the note at the top of "by update"): then the view
        // and its id list, which the list on screen shares, are left alone.
        const bool afterPrevious = old == view.indexes.begin() || !before(index, *(old - 1));
        // The test is strict, unlike the one for the previous note, to match upper_bound below,
        // which puts a note after its equals. If rows 0 and 1 tie and row 0 was edited, it moves
        // to row 1.
        const bool beforeNext = old + 1 == view.indexes.end() || before(index, *(old + 1));
        if (afterPrevious && beforeNext)
            return;
    }
    // The list of ids follows in place only while nobody shares it; otherwise it is made again when asked.
    if (view.idsValid && !view.ids.isDetached()) {
        view.ids = QStringList();
        view.idsValid = false;
    }
    // A reference into the table's record, valid to the end because nothing below changes the
    // table.
    const QString& id = m_table->note(index).id;
    int removedRow = -1;
    if (old != view.indexes.end()) {
        // The row is worked out before the erase, which invalidates `old`. Both lists lose the
        // same row and so stay parallel.
        removedRow = int(old - view.indexes.begin());
        if (view.idsValid)
            view.ids.removeAt(removedRow);
        view.indexes.erase(old);
    }
    int insertedRow = -1;
    if (listed) {
        // The rest of the list keeps its order: the note goes where the order puts it.
        const auto place = std::upper_bound(view.indexes.begin(), view.indexes.end(), index, before);
        // Counted after the removal. In a list of six, moving row 1 to the end gives removedRow 1
        // and insertedRow 5, so a reader must apply the removal first.
        insertedRow = int(place - view.indexes.begin());
        if (view.idsValid)
            view.ids.insert(insertedRow, id);
        view.indexes.insert(place, index);
    }
    // The note was not listed before and is not now, so readers have nothing to learn and the
    // revision stays.
    if (removedRow < 0 && insertedRow < 0)
        return;
    // Exactly one edit goes with each step of the revision, so edits.size() equals revision -
    // editsFrom. viewEditsSince relies on this to find its starting point.
    ++view.revision;
    view.edits.append(ViewEdit{removedRow, insertedRow, id});
    // The 257th edit empties the whole log, not just its oldest entry. After that, a reader at any
    // earlier revision has to take the whole view.
    if (view.edits.size() > ViewCache::maxEdits) {
        view.editsFrom = view.revision;
        view.edits.clear();
    }
}

// --- Views -------------------------------------------------------------------------------------------------

namespace {

// Copying a note touches the shared headers of its texts, which lie all over the heap: asking for them a few
// notes ahead lets the memory fetch several at once instead of one after the other.
void prefetchTexts(const Note& note) {
    // The 1 asks for the memory with intent to write, since copying a shared text raises the
    // reference count in its header.
    __builtin_prefetch(note.id.constData(), 1);
    __builtin_prefetch(note.folderId.constData(), 1);
    __builtin_prefetch(note.title.constData(), 1);
    __builtin_prefetch(note.content.constData(), 1);
    __builtin_prefetch(note.tags.constData(), 1);
}

} // namespace

// Copies the listed notes in list order. Prefetching has two stages because a note's text pointers
// sit in its record: at k = 0 it asks for record 16 and the texts of record 8, and at k = 8 for
// the texts of record 16.
QList<Note> NoteProvider::filteredNotes() const {
    const std::vector<int>& indexes = viewIndexes();
    const size_t count = indexes.size();
    constexpr size_t recordsAhead = 16;
    constexpr size_t textsAhead = 8;
    QList<Note> result;
    result.reserve(qsizetype(count));
    for (size_t k = 0; k < count; ++k) {
        if (k + recordsAhead < count)
            __builtin_prefetch(&m_table->record(indexes[k + recordsAhead]));
        if (k + textsAhead < count)
            prefetchTexts(m_table->note(indexes[k + textsAhead]));
        result.append(m_table->note(indexes[k]));
    }
    return result;
}

QStringList NoteProvider::filteredNoteIds() const {
    const std::vector<int>& indexes = viewIndexes();
    ViewCache& view = *m_view;
    // Only the first call after the ids were dropped walks the notes; later calls hand out the
    // same list.
    if (!view.idsValid) {
        // Copying an id touches its shared header, somewhere on the heap: ask for a few ahead.
        const size_t count = indexes.size();
        constexpr size_t recordsAhead = 16;
        constexpr size_t idsAhead = 8;
        view.ids = QStringList();
        view.ids.reserve(qsizetype(count));
        for (size_t k = 0; k < count; ++k) {
            if (k + recordsAhead < count)
                __builtin_prefetch(&m_table->record(indexes[k + recordsAhead]));
            if (k + idsAhead < count)
                __builtin_prefetch(m_table->note(indexes[k + idsAhead]).id.constData(), 1);
            view.ids.append(m_table->note(indexes[k]).id);
        }
        view.idsValid = true;
    }
    // The returned list shares its data with the cache. While a caller holds it, view.ids is not
    // detached, and an edit in updateViewFor that changes the rows drops the cached list instead
    // of altering it.
    return view.ids;
}

int NoteProvider::filteredNoteCount() const {
    return int(viewIndexes().size());
}

QString NoteProvider::filteredNoteIdAt(int row) const {
    const std::vector<int>& indexes = viewIndexes();
    // The sign is tested first, since a negative row cast to size_t would become a huge number. A
    // row outside the list gives an empty id.
    if (row < 0 || size_t(row) >= indexes.size())
        return {};
    return m_table->note(indexes[size_t(row)]).id;
}

// Gives -1 both for an unknown id and for a note the current view does not list. The search is
// linear in the length of the view.
int NoteProvider::filteredRowOf(const QString& noteId) const {
    const int index = noteIndex(noteId);
    if (index < 0)
        return -1;
    const std::vector<int>& indexes = viewIndexes();
    const auto it = std::find(indexes.begin(), indexes.end(), index);
    return it == indexes.end() ? -1 : int(it - indexes.begin());
}

// Does not build the view, so after an invalidation this is already the number the next built view
// will have.
quint64 NoteProvider::viewRevision() const {
    return m_view->revision;
}

std::optional<QList<NoteProvider::ViewEdit>> NoteProvider::viewEditsSince(quint64 revision) const {
    const ViewCache& view = *m_view;
    // With editsFrom 10 and revision 13, a reader at 11 gets the last two edits and one at 13 an
    // empty list. A reader at 9 gets nullopt and must take the whole view.
    if (revision < view.editsFrom || revision > view.revision)
        return std::nullopt;
    return view.edits.mid(qsizetype(revision - view.editsFrom));
}

// Goes by store order and ignores the selected view and the sort order. An empty text matches
// every note that is neither trashed nor locked; text of only white space is still searched for,
// unlike in setSearchQuery.
QStringList NoteProvider::liveNoteIdsContaining(const QString& text, int limit) const {
    const noteview::FolderStates states = noteview::folderStates(*m_table, m_folders, m_unlockedFolderIds);
    const std::optional<SearchPattern> pattern =
        text.isEmpty() ? std::nullopt : std::optional<SearchPattern>(text);
    const qsizetype count = m_table->size();
    QStringList ids;
    // A negative limit means no limit, and 0 returns nothing. The walk stops as soon as enough ids
    // are found.
    for (qsizetype i = 0; i < count && (limit < 0 || ids.size() < limit); ++i) {
        const NoteRow& row = m_table->row(i);
        if (states.inTrash(row) || states.isLocked(row))
            continue;
        if (pattern) {
            constexpr qsizetype textsAhead = 4;
            if (i + textsAhead < count)
                m_table->record(i + textsAhead).prefetchSearch();
            if (!m_table->record(i).matches(*pattern))
                continue;
        }
        ids.append(m_table->note(i).id);
    }
    return ids;
}

// Counts once and then answers from m_counts for as long as that is set, so a change to notes or
// folders that affects the counts must clear it.
NoteProvider::NoteCounts NoteProvider::noteCounts() const {
    if (!m_counts)
        m_counts = noteview::countNotes(*m_table, noteview::folderStates(*m_table, m_folders, m_unlockedFolderIds));
    return *m_counts;
}

std::optional<QString> NoteProvider::firstFilteredNoteId() const {
    const std::vector<int>& indexes = viewIndexes();
    if (indexes.empty())
        return std::nullopt;
    return m_table->note(indexes.front()).id;
}

// A locked folder hides the note without clearing m_selectedNoteId, so the same note is returned
// again once the folder is unlocked.
std::optional<Note> NoteProvider::selectedNote() const {
    if (!m_selectedNoteId)
        return std::nullopt;
    const int index = noteIndex(*m_selectedNoteId);
    if (index < 0)
        return std::nullopt;
    const Note& note = m_table->note(index);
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

// --- Selection ---------------------------------------------------------------------------------------------

void NoteProvider::selectFolder(const QString& folderOrViewId) {
    // The user moves on: what was typed is written now rather than when its timer runs out.
    writeEditsNow();
    // The folder, the cleared search and the invalidation must all come before
    // firstFilteredNoteId, which builds the view from them. An empty or locked view leaves no note
    // selected.
    m_selectedFolderId = folderOrViewId;
    m_searchQuery.clear();
    invalidateView();
    m_selectedNoteId = firstFilteredNoteId();
    notify(touchedView | touchedFolders | touchedSelection);
}

void NoteProvider::selectNote(const QString& noteId) {
    // Selecting the same note again does not force a write. The check must come before
    // m_selectedNoteId is overwritten.
    if (m_selectedNoteId != noteId)
        writeEditsNow();
    m_selectedNoteId = noteId;
    const int index = noteIndex(noteId);
    if (index >= 0) {
        const Note& note = m_table->note(index);
        const QString previousView = m_selectedFolderId;
        // Moves the view to where the note lives: a trashed note opens the trash, and a live one
        // selected from the trash opens its own folder. Otherwise the view stays, even if it does
        // not list the note.
        if (isInTrash(note))
            m_selectedFolderId = trashViewId;
        else if (m_selectedFolderId == trashViewId)
            m_selectedFolderId = note.folderId;
        if (m_selectedFolderId != previousView)
            invalidateView();
    }
    notify(touchedView | touchedFolders | touchedSelection);
}

void NoteProvider::setSearchQuery(const QString& query) {
    ViewCache& view = *m_view;
    // Copied because the view's pattern is replaced below. No pattern can mean either a blank
    // search or an invalid view, which is why wasValid is kept separately.
    const std::optional<SearchPattern> previous = view.valid ? view.query.pattern : std::nullopt;
    const bool wasValid = view.valid;
    m_searchQuery = query;
    const bool searching = !query.trimmed().isEmpty();
    // A text that contains the previous one lists a part of what that listed, in the same order: only the
    // notes listed now need to be searched.
    if (wasValid && searching && (!previous || query.toLower().contains(previous->lower))) {
        // Going from "no" to "Note" searches only the notes listed now, as "note" contains "no".
        // Going back to "no" may bring notes back and takes the other branch.
        SearchPattern pattern(query);
        std::vector<int> narrowed = noteview::narrow(*m_table, view.indexes, pattern);
        // An equal size means nothing dropped out, so the list, its ids and its revision stay and
        // readers see no change.
        if (narrowed.size() != view.indexes.size())
            replaceViewIndexes(std::move(narrowed));
        // Stored even when the list stayed the same, because updateViewFor tests edited notes
        // against this pattern.
        view.query.pattern = std::move(pattern);
    } else {
        invalidateView();
    }
    // A selected note that still exists stays selected even when the search no longer lists it.
    // Otherwise the first listed note takes over, and with no match the selection is left as it
    // was.
    const bool selectionGone = !m_selectedNoteId || noteIndex(*m_selectedNoteId) < 0;
    if (selectionGone) {
        if (std::optional<QString> first = firstFilteredNoteId())
            m_selectedNoteId = first;
    }
    notify(touchedView | touchedSelection);
}

void NoteProvider::setSortOrder(NoteSortOrder order) {
    m_sortOrder = order;
    // Drops the folder facts and the search result too, so the next read filters again as well as
    // sorts. The selection stays, since the order does not change which notes are listed.
    invalidateView();
    notify(touchedView);
}

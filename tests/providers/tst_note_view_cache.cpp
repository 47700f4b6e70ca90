// The store keeps its current view between reads and moves single rows as notes change; the view it hands
// out must always equal the one made from scratch by the view rules.

#include "note_sandbox.h"

#include <QSet>

#include <functional>

namespace {

// The view rules written out plainly over the whole lists: which notes the selected view lists.
QSet<QString> expectedMembers(const NoteProvider& store) {
    const QList<Folder> folders = store.allFolders();
    const auto folderOf = [&](const QString& id) -> const Folder* {
        // The scan returns the first folder with the id, so when two records share one id the
        // earlier record decides.
        for (const Folder& folder : folders) {
            if (folder.id == id)
                return &folder;
        }
        return nullptr;
    };
    const QString selected = store.selectedFolderId();
    QSet<QString> members;
    // A locked folder lists nothing, whatever the search. Returning here is also why the plain
    // folder case below needs no lock test of its own.
    if (store.isFolderLocked(selected))
        return members;
    const QString query = store.searchQuery();
    // Trimming only decides whether there is a search at all. The pattern keeps its spaces, so
    // "plan " must match with the space, while "  " filters nothing.
    const bool searching = !query.trimmed().isEmpty();
    const QString pattern = query.toLower();
    for (const Note& note : store.allNotes()) {
        const Folder* folder = folderOf(note.folderId);
        // A note counts as trashed through its own flag or through its folder's. When the folder
        // id names no folder, the pointer is null and the note's own flag decides alone.
        const bool inTrash = note.isDeleted || (folder && folder->isDeleted);
        const bool locked = store.isFolderLocked(note.folderId);
        bool listed = false;
        if (selected == NoteProvider::allViewId)
            listed = !inTrash && !locked;
        else if (selected == NoteProvider::favoritesViewId)
            listed = note.isFavorite && !inTrash && !locked;
        else if (selected == NoteProvider::trashViewId)
            listed = inTrash && !locked;
        else
            listed = note.folderId == selected && !inTrash;
        if (listed && searching) {
            // Title, content and tags are tested one by one, so a match may not run from the end
            // of one field into the start of the next.
            bool found = note.title.toLower().contains(pattern) || note.content.toLower().contains(pattern);
            // A tag is searched as its badge shows it, behind a number sign.
            for (const QString& tag : note.tags)
                found = found || (u'#' + tag).toLower().contains(pattern);
            listed = found;
        }
        if (listed)
            members.insert(note.id);
    }
    return members;
}

// Whether `b` must come before `a` in the order (a broken pair when a stands first).
bool mustPrecede(const Note& b, const Note& a, NoteSortOrder order) {
    // When just one of the two is pinned, that settles the pair before the sort order is looked
    // at: b must come first exactly when b is the pinned one.
    if (a.isPinned != b.isPinned)
        return b.isPinned;
    // The comparisons are strict, so two notes with equal keys give false both ways round and the
    // store may list them in either order.
    switch (order) {
    case NoteSortOrder::manual:
        return b.orderIndex < a.orderIndex;
    case NoteSortOrder::updatedAtDesc:
        return b.updatedAt.localMicros() > a.updatedAt.localMicros();
    case NoteSortOrder::updatedAtAsc:
        return b.updatedAt.localMicros() < a.updatedAt.localMicros();
    case NoteSortOrder::titleAsc:
        return b.title.toLower() < a.title.toLower();
    case NoteSortOrder::titleDesc:
        return b.title.toLower() > a.title.toLower();
    case NoteSortOrder::createdAtDesc:
        return b.createdAt.localMicros() > a.createdAt.localMicros();
    }
    return false;
}

// Empty when the store's view is right; otherwise what is wrong.
QString viewFault(const NoteProvider& store) {
    const QStringList ids = store.filteredNoteIds();
    // Ids, notes, count and access by position are separate reads of one view. They are compared
    // with each other first, so the later checks can work on the ids alone.
    if (ids != idsOf(store.filteredNotes()))
        return QStringLiteral("ids and notes differ");
    if (store.filteredNoteCount() != ids.size())
        return QStringLiteral("count %1 for %2 ids").arg(store.filteredNoteCount()).arg(ids.size());
    for (qsizetype row = 0; row < ids.size(); ++row) {
        if (store.filteredNoteIdAt(int(row)) != ids[row] || store.filteredRowOf(ids[row]) != row)
            return QStringLiteral("row %1 read by position differs").arg(row);
    }
    // One past the last row must read as an empty id, and an id that is not listed must give row
    // -1.
    if (!store.filteredNoteIdAt(int(ids.size())).isEmpty() || store.filteredRowOf(QStringLiteral("nope")) != -1)
        return QStringLiteral("a row outside the view");
    const QSet<QString> members(ids.cbegin(), ids.cend());
    // The set drops repeated ids, so a note listed twice shows up only as a difference in size;
    // the comparison of members below would not notice it.
    if (members.size() != ids.size())
        return QStringLiteral("a note listed twice: ") + ids.join(',');
    if (members != expectedMembers(store))
        return QStringLiteral("listed ") + ids.join(',');
    // Neighbouring pairs are enough: pin state followed by one key gives a consistent ranking, so
    // a list with no wrong neighbours has no wrong pair further apart.
    for (qsizetype k = 1; k < ids.size(); ++k) {
        // The ids can be looked up without a test here because the comparison above has shown that
        // they all come from allNotes().
        const Note a = *store.noteById(ids[k - 1]);
        const Note b = *store.noteById(ids[k]);
        if (mustPrecede(b, a, store.sortOrder()))
            return QStringLiteral("out of order: ") + ids.join(',');
    }
    return {};
}

// Empty when the edits the store reports since `revision` turn `before` into the current view (or when it
// reports none and the view was made afresh, if `mayRestart`); otherwise what is wrong.
QString editsFault(const NoteProvider& store, QStringList before, quint64 revision, bool mayRestart) {
    const std::optional<QList<NoteProvider::ViewEdit>> edits = store.viewEditsSince(revision);
    // No list at all means that the store cannot describe the change row by row. That is accepted
    // only where the caller allows a fresh view; an empty list is different and claims that no row
    // moved.
    if (!edits)
        return mayRestart ? QString() : QStringLiteral("no edits for a change of one note");
    for (const NoteProvider::ViewEdit& edit : *edits) {
        // A negative row means that this half of the edit is absent. The removal is applied first,
        // so insertedRow counts positions in the list without the note: removing n1 at row 2 of
        // n2, n6, n1 and inserting it at row 1 gives n2, n1, n6.
        if (edit.removedRow >= 0) {
            if (edit.removedRow >= before.size() || before[edit.removedRow] != edit.noteId)
                return QStringLiteral("removed %1 at %2 of %3").arg(edit.noteId).arg(edit.removedRow).arg(before.join(','));
            before.removeAt(edit.removedRow);
        }
        if (edit.insertedRow >= 0) {
            // A row equal to the size is valid and appends the note; only a larger one is out of
            // range.
            if (edit.insertedRow > before.size())
                return QStringLiteral("inserted at %1 of %2").arg(edit.insertedRow).arg(before.size());
            before.insert(edit.insertedRow, edit.noteId);
        }
    }
    const QStringList now = store.filteredNoteIds();
    if (before != now)
        return QStringLiteral("edits give %1, the view is %2").arg(before.join(','), now.join(','));
    // Asked from the current revision, the store must answer with a list that is present and
    // empty. No list here would tell a caller who is up to date to start again.
    const auto pending = store.viewEditsSince(store.viewRevision());
    if (!pending || !pending->isEmpty())
        return QStringLiteral("no empty list of edits at the current revision");
    return {};
}

} // namespace

// Drives stores through single operations and typed searches, and after each step holds the kept
// view against the plain rules above.
class NoteViewCacheTest final : public QObject {
    Q_OBJECT

private slots:
    void everyOperation_leavesTheViewAsTheRulesMakeIt();
    void typingASearch_narrowsAndWidensLikeAFreshSearch();
};

void NoteViewCacheTest::everyOperation_leavesTheViewAsTheRulesMakeIt() {
    using Operation = std::function<void(NoteProvider&)>;
    struct Step {
        const char* name;
        Operation operation;
        // A change of one note's record: the store reports it as edits of single rows.
        bool oneNote = false;
    };
    // The steps run in this order on one store and build on each other: n1 is restored after it
    // went to the trash, and n3 is edited between the unlocking and locking of f2. Moving a step
    // changes what the later ones test.
    const QList<Step> operations = {
        {"content edit", [](NoteProvider& s) { s.updateNoteContent("n1", "a plan for later"); }, true},
        {"title edit", [](NoteProvider& s) { s.updateNoteTitle("n6", "Zebra plan"); }, true},
        {"edit of a note outside the view", [](NoteProvider& s) { s.updateNoteContent("n4", "pleasant"); }, true},
        {"favourite", [](NoteProvider& s) { s.toggleNoteFavorite("n2"); }, true},
        {"pin", [](NoteProvider& s) { s.toggleNotePin("n6"); }, true},
        {"unpin", [](NoteProvider& s) { s.toggleNotePin("n2"); }, true},
        {"to the trash", [](NoteProvider& s) { s.softDeleteNote("n1"); }, true},
        {"restore", [](NoteProvider& s) { s.restoreNote("n1"); }},
        {"restore from a folder in the trash", [](NoteProvider& s) { s.restoreNote("n4"); }},
        {"move to a folder", [](NoteProvider& s) { s.updateNoteFolder("n6", "f1"); }, true},
        {"move to a folder no note named", [](NoteProvider& s) { s.updateNoteFolder("n2", "elsewhere"); }},
        {"unlock", [](NoteProvider& s) { s.unlockFolder("f2", "secret"); }},
        {"edit in the unlocked folder", [](NoteProvider& s) { s.updateNoteTitle("n3", "Apricot"); }, true},
        {"lock", [](NoteProvider& s) { s.lockFolder("f2"); }},
        {"new note", [](NoteProvider& s) { s.createNote(); }},
        {"duplicate", [](NoteProvider& s) { s.duplicateNote("n6"); }},
        {"reorder", [](NoteProvider& s) { s.reorderNotes(0, 2); }},
        {"folder to the trash", [](NoteProvider& s) { s.softDeleteFolder("f1"); }},
        {"permanent delete", [](NoteProvider& s) { s.permanentlyDeleteNote("n5"); }},
        {"empty trash", [](NoteProvider& s) { s.emptyTrash(); }},
    };
    const QStringList views = {NoteProvider::allViewId, NoteProvider::favoritesViewId, NoteProvider::trashViewId,
                               "f1", "f2"};
    const QList<NoteSortOrder> orders = {NoteSortOrder::manual,   NoteSortOrder::updatedAtDesc,
                                         NoteSortOrder::updatedAtAsc, NoteSortOrder::titleAsc,
                                         NoteSortOrder::titleDesc, NoteSortOrder::createdAtDesc};
    // Every view in every order, searched in text and tags or not (in turn, to keep the number of stores down).
    int combination = 0;
    for (const QString& view : views) {
        for (NoteSortOrder order : orders) {
            {
                // The counter is raised before use, so the first store searches "pl", the second
                // "#pl" and the third nothing. With six orders per view the cycle of three starts
                // afresh at each view, so manual order is paired with "pl" in all five views.
                const QString search = QStringList{QString(), QStringLiteral("pl"), QStringLiteral("#pl")}[++combination % 3];
                // Declared before the store, so the store is destroyed first, while the sandbox it
                // works in still exists.
                NoteSandbox sandbox;
                sandbox.writeData(sampleDatabase());
                auto store = sandbox.start();
                QVERIFY(store);
                store->selectFolder(view);
                store->setSortOrder(order);
                store->setSearchQuery(search);
                QString fault = viewFault(*store);
                QVERIFY2(fault.isEmpty(), qPrintable(fault));
                for (const auto& [name, operation, oneNote] : operations) {
                    // The ids and the revision must be read together before the operation, because
                    // the reported edits are replayed on exactly this list.
                    const QStringList before = store->filteredNoteIds();
                    const quint64 revision = store->viewRevision();
                    operation(*store);
                    // The edits are checked before the sort order is put back below, as they have
                    // to lead to the view that the operation itself left.
                    fault = editsFault(*store, before, revision, !oneNote);
                    // Search text and fault go into one arg call, so a percent sign in the first
                    // cannot be taken for the place of the second.
                    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 in %2, order %3, search '%4': %5")
                                                             .arg(name, view)
                                                             .arg(int(order))
                                                             .arg(search, fault)));
                    // Reorder switches to manual; keep the order under test.
                    if (store->sortOrder() != order)
                        store->setSortOrder(order);
                    fault = viewFault(*store);
                    QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 in %2, order %3, search '%4': %5")
                                                             .arg(name, view)
                                                             .arg(int(order))
                                                             .arg(search, fault)));
                }
                store->flush();
            }
        }
    }
}

// One store takes the whole series, so each search starts from whatever the previous one left
// cached. Going from "plan" back to "pl" must bring back notes that the longer text had dropped,
// and "PL" must list what "pl" did.
void NoteViewCacheTest::typingASearch_narrowsAndWidensLikeAFreshSearch() {
    NoteSandbox sandbox;
    sandbox.writeData(sampleDatabase());
    auto store = sandbox.start();
    QVERIFY(store);
    // Letters added, a space (kept as part of the text), letters taken away, a different word.
    const QStringList typed = {"p",  "pl",  "pla", "plan", "plan ", "plan a", "plan",
                               "pl", "PL",  "e",   "el",   "",       "  ",     "Food"};
    for (const QString& text : typed) {
        store->setSearchQuery(text);
        const QString fault = viewFault(*store);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("'%1': %2").arg(text, fault)));
    }
}

QTEST_GUILESS_MAIN(NoteViewCacheTest)
#include "tst_note_view_cache.moc"

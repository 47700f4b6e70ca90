// The note store's operations on notes: effects, selection rules, kind of save, unknown ids.

#include "note_sandbox.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <functional>

// Lets a table row hold "no selection" as a value of its own, distinct from an empty id.
Q_DECLARE_METATYPE(std::optional<QString>)

using StoreAction = std::function<void(NoteProvider&)>;
// Lets a table row carry the store calls to run, not just data.
Q_DECLARE_METATYPE(StoreAction)

class TestNoteOperations : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the store goes before the sandbox whose files it
    // works on.
    std::unique_ptr<NoteSandbox> sandbox;
    std::unique_ptr<NoteProvider> store;

    // Starts the store on the given database (the sample one when none is given).
    bool startWith(const AppData& data) {
        // The old store has to go before the assignment below destroys its sandbox. The data is
        // then written before the new store starts, so that the store finds it there.
        store.reset();
        sandbox = std::make_unique<NoteSandbox>();
        sandbox->writeData(data);
        store = sandbox->start();
        return store != nullptr;
    }
    // The note as the data file holds it.
    std::optional<Note> onDisk(const QString& id) {
        // Reads the file anew on each call, so a test can tell what has been written from what the
        // store only holds in memory.
        const std::optional<AppData> data = sandbox->readData();
        if (!data)
            return std::nullopt;
        // findNote points into data, which ends with this function, so the note is returned as a
        // copy.
        const Note* note = findNote(data->notes, id);
        return note ? std::optional<Note>(*note) : std::nullopt;
    }
    // An unknown id gives a default Note instead of an empty optional, so a missing note shows up
    // as a failed comparison rather than an invalid access.
    Note current(const QString& id) { return store->noteById(id).value_or(Note()); }

    // The notes are stored oldest first, the reverse of the default view. An index passed to
    // reorderNotes therefore clearly means a place in the view: 0 is "a", although "e" comes first
    // in the file.
    static AppData fiveNotes() {
        AppData data;
        data.folders = {folderRecord("f1", "Alpha", 0)};
        // Newest first: a, b, c, d, e.
        data.notes = {noteRecord("e", "f1", "E", 1), noteRecord("d", "f1", "D", 2),
                      noteRecord("c", "f1", "C", 3), noteRecord("b", "f1", "B", 4),
                      noteRecord("a", "f1", "A", 5)};
        return data;
    }

private slots:
    // Runs before each test and each table row, so changes don't carry over. Tests that need other
    // data call startWith again, which replaces this store and sandbox.
    void init() { QVERIFY(startWith(sampleDatabase())); }
    void cleanup() {
        // Same order as in startWith: the store is gone before its sandbox.
        store.reset();
        sandbox.reset();
    }

    void createNote_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("folderId");
        // Whether the new note shows up in the current view; it is created and selected either
        // way.
        QTest::addColumn<bool>("listed");
        QTest::newRow("all: first live folder") << "all"
                                                << "f1" << true;
        QTest::newRow("favorites: not listed") << "favorites"
                                               << "f1" << false;
        QTest::newRow("trash: not listed") << "trash"
                                           << "f1" << false;
        QTest::newRow("folder") << "f1"
                                << "f1" << true;
        // The note goes into the locked folder itself, but the view of that folder does not list
        // it.
        QTest::newRow("locked folder") << "f2"
                                       << "f2" << false;
        // The view id is used as the folder id without checking that such a folder exists.
        QTest::newRow("id naming no folder") << "elsewhere"
                                             << "elsewhere" << true;
    }
    void createNote() {
        QFETCH(QString, view);
        QFETCH(QString, folderId);
        QFETCH(bool, listed);
        store->selectFolder(view);
        // Created after the view is chosen, so the count below belongs to createNote alone.
        QSignalSpy saved(store.get(), &NoteProvider::saveFinished);

        const Note note = store->createNote();
        QCOMPARE(note.folderId, folderId);
        QCOMPARE(note.title, QString("Untitled Note"));
        QVERIFY(note.content.isEmpty());
        QVERIFY(!note.isFavorite && !note.isPinned && !note.isDeleted && note.tags.isEmpty());
        QCOMPARE(note.orderIndex, 0);
        // 36 characters is the length of a UUID written without braces.
        QCOMPARE(note.id.size(), 36);
        QCOMPARE(store->allNotes().first().id, note.id);
        QCOMPARE(store->selectedNoteId(), std::optional<QString>(note.id));
        // Creating a note selects it but leaves the view alone, so in favorites or trash the
        // selected note is not among the listed ones.
        QCOMPARE(store->selectedFolderId(), view);
        QCOMPARE(idsOf(store->filteredNotes()).contains(note.id), listed);

        // The file may be read only after the pending write has finished.
        QVERIFY(waitFor(store->whenWritten()));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(sandbox->readData()->notes.first().id, note.id);
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::idle);
    }

    void createNote_withoutLiveFolders_usesDefault() {
        AppData data;
        // The only folder is in the trash, so there is no live one to take the note.
        data.folders = {folderRecord("gone", "Old", 0, true)};
        QVERIFY(startWith(data));
        const Note note = store->createNote();
        QCOMPARE(note.folderId, QString("default"));
        // No folder with the id "default" exists in the data, and the note is listed all the same.
        QCOMPARE(idsOf(store->filteredNotes()), QStringList{note.id});
    }

    void updateTitleAndContent_keepTextAsTypedAndDebounce() {
        const Note before = current("n1");
        QSignalSpy changed(store.get(), &NoteProvider::changed);
        store->updateNoteTitle("n1", "  New title ");
        store->updateNoteContent("n1", "line\n");
        const Note after = current("n1");
        QCOMPARE(after.title, QString("  New title "));
        QCOMPARE(after.content, QString("line\n"));
        QVERIFY(after.updatedAt > before.updatedAt);
        QCOMPARE(after.createdAt, before.createdAt);
        // One signal for each edit, sent without waiting for the write.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::saving);
        // Not written yet: the write waits for a pause.
        QCOMPARE(onDisk("n1")->title, QString("apple pie"));
        // No future is returned to wait on, so the file is polled until the delayed write has
        // landed, for up to five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(onDisk("n1")->content, QString("line\n"), 5000);
    }

    void toggles_invertAndWriteAtOnce() {
        const Note before = current("n1");
        QSignalSpy changed(store.get(), &NoteProvider::changed);
        QFuture<bool> favorite = store->toggleNoteFavorite("n1");
        QFuture<bool> pin = store->toggleNotePin("n1");
        // Memory first, then each finished write.
        QCOMPARE(changed.count(), 2);
        // Read before either write is awaited: in the sample, n1 starts as a favorite and
        // unpinned, and both flags have already flipped in memory.
        QVERIFY(!current("n1").isFavorite);
        QVERIFY(current("n1").isPinned);
        QVERIFY(current("n1").updatedAt > before.updatedAt);
        QVERIFY(waitFor(favorite) && waitFor(pin));
        QVERIFY(favorite.result() && pin.result());
        // Two signals for the changes in memory plus one for each of the two finished writes.
        QCOMPARE(changed.count(), 4);
        QVERIFY(!onDisk("n1")->isFavorite);
        QVERIFY(onDisk("n1")->isPinned);
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::idle);
        // Now the newest of two pinned notes.
        QCOMPARE(idsOf(store->filteredNotes()).first(), QString("n1"));
    }

    void softDeleteNote_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("selectBefore");
        QTest::addColumn<QString>("deleted");
        // An empty optional means that nothing is selected after the deletion.
        QTest::addColumn<std::optional<QString>>("selectedAfter");
        QTest::newRow("selected: next of the view") << "all"
                                                    << "n2"
                                                    << "n2" << std::optional<QString>("n6");
        QTest::newRow("not selected: unchanged") << "all"
                                                 << "n2"
                                                 << "n6" << std::optional<QString>("n2");
        // With n1 gone the favorites view has no note left to move the selection to.
        QTest::newRow("last of the view: none") << "favorites"
                                                << "n1"
                                                << "n1" << std::optional<QString>();
    }
    void softDeleteNote() {
        QFETCH(QString, view);
        QFETCH(QString, selectBefore);
        QFETCH(QString, deleted);
        QFETCH(std::optional<QString>, selectedAfter);
        store->selectFolder(view);
        store->selectNote(selectBefore);
        QFuture<bool> done = store->deleteNote(deleted);
        // Checked before waiting, as the selection and the note in memory change at once and only
        // the file follows later.
        QCOMPARE(store->selectedNoteId(), selectedAfter);
        QVERIFY(current(deleted).isDeleted);
        QVERIFY(current(deleted).deletedAt.has_value());
        QVERIFY(idsOf(store->trashNotes()).contains(deleted));
        QVERIFY(waitFor(done));
        QVERIFY(onDisk(deleted)->isDeleted);
        QVERIFY(onDisk(deleted)->deletedAt.has_value());
    }

    void restoreNote_data() {
        // Steps to run before the restore; a default-made StoreAction means there are none.
        QTest::addColumn<StoreAction>("prepare");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("folderAfter");
        QTest::newRow("deleted itself, folder live") << StoreAction() << "n5"
                                                     << "f1";
        // n4 sits in the trashed folder f3. Restoring the note makes f3 live again instead of
        // moving the note elsewhere.
        QTest::newRow("folder in the trash comes back") << StoreAction() << "n4"
                                                        << "f3";
        // The folder id of n6 matches no folder, so there is nothing to bring back and the note
        // moves to the first live folder.
        QTest::newRow("names no folder: first live folder")
            << StoreAction([](NoteProvider& s) { s.softDeleteNote("n6"); }) << "n6"
            << "f1";
        // Moving the folder at index 1 to index 0 puts f2 ahead of f1, so the fallback follows the
        // folder order. It picks f2 even though that folder is locked.
        QTest::newRow("first live folder by order") << StoreAction([](NoteProvider& s) {
            s.reorderFolders(1, 0);
            s.softDeleteNote("n6");
        }) << "n6"
                                                    << "f2";
    }
    void restoreNote() {
        QFETCH(StoreAction, prepare);
        QFETCH(QString, note);
        QFETCH(QString, folderAfter);
        // Calling an empty std::function throws, so rows without preparation are skipped here.
        if (prepare)
            prepare(*store);
        // The trash is shown on purpose: the restored note leaves this view but must stay
        // selected, and the view must not switch.
        store->selectFolder("trash");
        QFuture<bool> done = store->restoreNote(note);
        const Note restored = current(note);
        QCOMPARE(restored.folderId, folderAfter);
        QVERIFY(!restored.isDeleted);
        QVERIFY(!restored.deletedAt.has_value());
        QVERIFY(idsOf(store->folders()).contains(folderAfter));
        QCOMPARE(store->selectedNoteId(), std::optional<QString>(note));
        QCOMPARE(store->selectedFolderId(), QString("trash"));
        QVERIFY(!idsOf(store->filteredNotes()).contains(note));
        QVERIFY(waitFor(done));
        QVERIFY(!onDisk(note)->deletedAt.has_value());
        // The raw bytes also fix the layout of the file: the quoted key, a colon, one space, then
        // the quoted id.
        QVERIFY(sandbox->readBytes(sandbox->dataPath()).contains("\"id\": \"" + note.toUtf8() + "\""));
    }

    // Deleting f1 marks its notes deleted as well. Restoring n1 brings the folder back to its old
    // place before f2, but n2 has to be restored on its own.
    void restoreNote_bringsBackOnlyThatNoteOfADeletedFolder() {
        store->softDeleteFolder("f1");
        QCOMPARE(idsOf(store->folders()), QStringList{"f2"});
        store->restoreNote("n1");
        QCOMPARE(idsOf(store->folders()), (QStringList{"f1", "f2"}));
        QVERIFY(idsOf(store->notes()).contains("n1"));
        QVERIFY(current("n2").isDeleted);
        QVERIFY(idsOf(store->trashNotes()).contains("n2"));
    }

    void restoreNote_folderRemovedForGoodAndNoLiveFolder_keepsFolderId() {
        // The data has no folder at all, so there is neither an original folder to revive nor a
        // live one to fall back on.
        AppData data;
        Note lonely = noteRecord("x", "removed", "lonely", 1);
        lonely.isDeleted = true;
        lonely.deletedAt = at(2);
        data.notes = {lonely};
        QVERIFY(startWith(data));
        store->restoreNote("x");
        QCOMPARE(current("x").folderId, QString("removed"));
        QCOMPARE(idsOf(store->filteredNotes()), QStringList{"x"});
    }

    void permanentlyDeleteNote_removesEveryCopyOfTheId() {
        AppData data = sampleDatabase();
        // A second note with the id n1: removing just the first match would leave this one behind.
        data.notes.append(noteRecord("n1", "f1", "same id", 60));
        QVERIFY(startWith(data));
        store->selectNote("n1");
        QFuture<bool> done = store->permanentlyDeleteNote("n1");
        // The lookup finds nothing only if both copies are gone from memory.
        QVERIFY(!store->noteById("n1"));
        QCOMPARE(store->selectedNoteId(), std::optional<QString>("n2"));
        QVERIFY(waitFor(done));
        QVERIFY(!onDisk("n1"));
    }

    // Unlike the operations in unknownNoteId_doesNothing, this one writes the file and signals
    // even when no note matches.
    void permanentlyDeleteNote_unknownId_stillWritesAndNotifies() {
        QSignalSpy changed(store.get(), &NoteProvider::changed);
        QSignalSpy saved(store.get(), &NoteProvider::saveFinished);
        QFuture<bool> done = store->permanentlyDeleteNote("nope");
        QVERIFY(waitFor(done));
        QVERIFY(done.result());
        QCOMPARE(saved.count(), 1);
        QVERIFY(changed.count() >= 1);
        // The sample's seven notes are all still there.
        QCOMPARE(store->allNotes().size(), 7);
    }

    void emptyTrash_removesTrashedNotesAndFoldersAlsoWhenLocked() {
        store->selectFolder("trash");
        // Makes sure a trashed note is selected first; otherwise the check for an empty selection
        // below would pass without emptyTrash doing anything.
        QVERIFY(store->selectedNoteId().has_value());
        QFuture<bool> done = store->emptyTrash();
        // The trash holds notes deleted themselves, such as n5, and notes whose folder is trashed,
        // such as n4. Both kinds go, along with the trashed folders.
        QCOMPARE(idsOf(store->allNotes()), (QStringList{"n1", "n2", "n3", "n6"}));
        QCOMPARE(idsOf(store->allFolders()), (QStringList{"f1", "f2"}));
        QVERIFY(!store->selectedNoteId());
        QVERIFY(waitFor(done));
        QCOMPARE(idsOf(sandbox->readData()->notes), (QStringList{"n1", "n2", "n3", "n6"}));
    }

    void emptyTrash_fromAnotherView_leavesTheSelectionDangling() {
        store->selectNote("n1");
        // The open note ends up in a folder in the trash while "all" stays shown.
        store->updateNoteFolder("n1", "f3");
        // n1 is not marked deleted itself, but being in the trashed folder f3 is enough for it to
        // be removed.
        store->emptyTrash();
        QCOMPARE(store->selectedFolderId(), QString("all"));
        // With "all" shown the selected id is left as it was, so an id can be set while
        // selectedNote finds no note for it.
        QCOMPARE(store->selectedNoteId(), std::optional<QString>("n1"));
        QVERIFY(!store->noteById("n1"));
        QVERIFY(!store->selectedNote());
    }

    void duplicateNote_placesCopyAfterTheOriginal() {
        // Pinned first so that the copy shows the difference: it takes over the favorite flag and
        // the tags, but not the pin.
        store->toggleNotePin("n1");
        const std::optional<Note> copy = store->duplicateNote("n1");
        QVERIFY(copy);
        QCOMPARE(copy->title, QString("apple pie (Copy)"));
        QCOMPARE(copy->content, QString("Sweet dessert"));
        QCOMPARE(copy->folderId, QString("f1"));
        QVERIFY(copy->isFavorite);
        QVERIFY(!copy->isPinned && !copy->isDeleted && !copy->deletedAt);
        QCOMPARE(copy->tags, QStringList{"Food"});
        QCOMPARE(copy->orderIndex, 0);
        // The copy counts as a new note: both times are the same instant, not those of the
        // original.
        QCOMPARE(copy->createdAt, copy->updatedAt);
        QVERIFY(copy->id != "n1");
        // n1 is at index 0 of the full list, so its copy lands at index 1, and the same place is
        // expected in the file.
        QCOMPARE(idsOf(store->allNotes()).indexOf(copy->id), 1);
        QCOMPARE(store->selectedNoteId(), std::optional<QString>(copy->id));
        QVERIFY(waitFor(store->whenWritten()));
        QCOMPARE(idsOf(sandbox->readData()->notes).indexOf(copy->id), 1);
    }

    void reorderNotes_data() {
        QTest::addColumn<int>("from");
        // The target index refers to the list as it is before the moved note is taken out.
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order"); // empty: nothing happens
        QTest::newRow("third to the top") << 2 << 0 << QStringList{"c", "a", "b", "d", "e"};
        // "b" moves from 1 to 3, which means in front of "d". Once "b" is taken out that gap is at
        // index 2, giving a, c, b, d, e.
        QTest::newRow("down: index counts before removal") << 1 << 3 << QStringList{"a", "c", "b", "d", "e"};
        // The target may equal the number of notes, here 5, and then means behind the last one; 6
        // is out of range.
        QTest::newRow("to the end") << 0 << 5 << QStringList{"b", "c", "d", "e", "a"};
        // The order stays the same, yet the move counts as done: sorting becomes manual and the
        // indexes are written.
        QTest::newRow("onto itself") << 2 << 2 << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("new index past the end") << 0 << 6 << QStringList();
        QTest::newRow("old index negative") << -1 << 0 << QStringList();
        // The old index must name an existing note, so 5 is already too large here, although it is
        // valid as a target.
        QTest::newRow("old index past the end") << 5 << 0 << QStringList();
        QTest::newRow("new index negative") << 2 << -1 << QStringList();
    }
    void reorderNotes() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        QVERIFY(startWith(fiveNotes()));
        const QList<Note> before = store->allNotes();
        QSignalSpy changed(store.get(), &NoteProvider::changed);
        QFuture<bool> done = store->reorderNotes(from, to);
        QVERIFY(waitFor(done));
        // A refused move still returns a future that finishes, but sends no signal and leaves the
        // sort order and the notes untouched.
        if (order.isEmpty()) {
            QCOMPARE(changed.count(), 0);
            QCOMPARE(store->sortOrder(), NoteSortOrder::updatedAtDesc);
            QCOMPARE(store->allNotes(), before);
            return;
        }
        // A move switches the sorting to manual; sorted by date, the new positions would not show.
        QCOMPARE(store->sortOrder(), NoteSortOrder::manual);
        QCOMPARE(idsOf(store->filteredNotes()), order);
        // The view is renumbered from 0 without gaps, in memory and in the file.
        for (int i = 0; i < order.size(); ++i) {
            QCOMPARE(current(order[i]).orderIndex, i);
            QCOMPARE(onDisk(order[i])->orderIndex, i);
            // The position is not an edit of the note.
            QCOMPARE(current(order[i]).updatedAt, findNote(before, order[i])->updatedAt);
        }
    }

    void reorderNotes_leavesNotesOutsideTheViewAlone() {
        store->selectFolder("f1");
        // The view shows n2, which is pinned, and then n1. The move gives n1 index 0 and n2 index
        // 1, but pinning outranks the index when the view is sorted.
        store->reorderNotes(1, 0);
        QCOMPARE(idsOf(store->filteredNotes()), (QStringList{"n2", "n1"})); // the pinned note stays first
        QCOMPARE(current("n1").orderIndex, 0);
        QCOMPARE(current("n2").orderIndex, 1);
        // n6 is not in f1, and n5 is in the trash, so neither is in the view and both keep their
        // indexes.
        QCOMPARE(current("n6").orderIndex, 1);
        QCOMPARE(current("n5").orderIndex, 0);
    }

    void updateNoteFolder_acceptsAnyFolderId_data() {
        QTest::addColumn<QString>("folder");
        // Where n6 is listed afterwards, which depends on the state of the folder alone, as the
        // note itself is not deleted.
        QTest::addColumn<bool>("inAll");
        QTest::addColumn<bool>("inTrash");
        QTest::newRow("live folder") << "f1" << true << false;
        // A note in a locked folder is in neither list: it is hidden from "all" without being
        // trash.
        QTest::newRow("locked folder") << "f2" << false << false;
        QTest::newRow("folder in trash") << "f3" << false << true;
        // The id is stored as given, and a note whose folder does not exist still counts as live.
        QTest::newRow("no such folder") << "zz" << true << false;
    }
    void updateNoteFolder_acceptsAnyFolderId() {
        QFETCH(QString, folder);
        QFETCH(bool, inAll);
        QFETCH(bool, inTrash);
        const Note before = current("n6");
        QFuture<bool> done = store->updateNoteFolder("n6", folder);
        QCOMPARE(current("n6").folderId, folder);
        QVERIFY(current("n6").updatedAt > before.updatedAt);
        QCOMPARE(idsOf(store->filteredNotes()).contains("n6"), inAll);
        QCOMPARE(idsOf(store->trashNotes()).contains("n6"), inTrash);
        QVERIFY(waitFor(done));
        QCOMPARE(onDisk("n6")->folderId, folder);
    }

    // The sample has no note or folder with the id "x". The rows also cover folder operations and
    // an index out of range, which have to leave the store just as untouched.
    void unknownNoteId_doesNothing_data() {
        QTest::addColumn<StoreAction>("action");
        QTest::newRow("updateNoteTitle") << StoreAction([](NoteProvider& s) { s.updateNoteTitle("x", "t"); });
        QTest::newRow("updateNoteContent")
            << StoreAction([](NoteProvider& s) { s.updateNoteContent("x", "c"); });
        QTest::newRow("toggleNoteFavorite")
            << StoreAction([](NoteProvider& s) { s.toggleNoteFavorite("x"); });
        QTest::newRow("toggleNotePin") << StoreAction([](NoteProvider& s) { s.toggleNotePin("x"); });
        QTest::newRow("softDeleteNote") << StoreAction([](NoteProvider& s) { s.softDeleteNote("x"); });
        QTest::newRow("deleteNote") << StoreAction([](NoteProvider& s) { s.deleteNote("x"); });
        QTest::newRow("restoreNote") << StoreAction([](NoteProvider& s) { s.restoreNote("x"); });
        // Inside a lambda QVERIFY returns from the lambda only, but the failure is still recorded
        // for the row.
        QTest::newRow("duplicateNote")
            << StoreAction([](NoteProvider& s) { QVERIFY(!s.duplicateNote("x")); });
        QTest::newRow("updateNoteFolder")
            << StoreAction([](NoteProvider& s) { s.updateNoteFolder("x", "f1"); });
        QTest::newRow("updateFolderDetails")
            << StoreAction([](NoteProvider& s) { s.updateFolderDetails("x", "n", "work", 1, false); });
        QTest::newRow("softDeleteFolder") << StoreAction([](NoteProvider& s) { s.softDeleteFolder("x"); });
        QTest::newRow("deleteFolder") << StoreAction([](NoteProvider& s) { s.deleteFolder("x"); });
        QTest::newRow("unlockFolder")
            << StoreAction([](NoteProvider& s) { QVERIFY(!s.unlockFolder("x", "")); });
        QTest::newRow("reorderFolders out of range")
            << StoreAction([](NoteProvider& s) { s.reorderFolders(0, 9); });
    }
    void unknownNoteId_doesNothing() {
        QFETCH(StoreAction, action);
        const QList<Note> notesBefore = store->allNotes();
        const QList<Folder> foldersBefore = store->allFolders();
        // Comparing bytes also catches a rewrite that changes how the file is laid out while the
        // notes stay equal.
        const QByteArray fileBefore = sandbox->readBytes(sandbox->dataPath());
        QSignalSpy changed(store.get(), &NoteProvider::changed);
        QSignalSpy saved(store.get(), &NoteProvider::saveFinished);
        action(*store);
        // Whatever the action asked for, at once or after the pause, is written and told after these.
        QVERIFY(store->flush());
        // Gives queued notifications the chance to arrive, so that a count of zero means nothing
        // was sent, not that it is still on its way.
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(saved.count(), 0);
        QCOMPARE(store->allNotes(), notesBefore);
        QCOMPARE(store->allFolders(), foldersBefore);
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::idle);
        QCOMPARE(sandbox->readBytes(sandbox->dataPath()), fileBefore);
    }
};

// A QCoreApplication is enough: the waits need an event loop, but nothing is drawn.
QTEST_GUILESS_MAIN(TestNoteOperations)
#include "tst_note_operations.moc"

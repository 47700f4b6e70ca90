// The note store's folder operations, locks and password check values.

#include "note_sandbox.h"

#include <QCryptographicHash>
#include <QSignalSpy>

#include <limits>

// Runs the store's folder operations against a real data file and checks three things: the state
// in memory, the signals sent and the file read back. A new sandbox with the sample database is
// started ahead of a test and taken down after it; tests that need other folders call startWith
// again with their own data or import a file. Folder changes show in memory at once while the
// write finishes later through a future, so the tests read the store right after the call and the
// disk only after waiting. Unlocking is state of the running store alone and must not cause a
// write. The macro lets an optional string be a column in the test tables.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestNoteFolders : public QObject {
    Q_OBJECT

private:
    // Declared before the store so that it is destroyed after it: the store's storage service is
    // built from pointers to the sandbox's state, paths and dialogs.
    std::unique_ptr<NoteSandbox> sandbox;
    std::unique_ptr<NoteProvider> store;

    // Replaces whatever runs now. The old store goes first because it still points into the old
    // sandbox, and the data is written before the start because the start loads it. Answers false
    // when the load has not finished within ten seconds.
    bool startWith(const AppData& data) {
        store.reset();
        sandbox = std::make_unique<NoteSandbox>();
        sandbox->writeData(data);
        store = sandbox->start();
        return store != nullptr;
    }
    // Returns a copy, so a later change in the store does not show in it. An unknown id gives a
    // default-made folder.
    Folder folder(const QString& id) {
        for (const Folder& f : store->allFolders()) {
            if (f.id == id)
                return f;
        }
        return {};
    }
    // Parses the data file anew and bypasses the store, so a caller must first wait for the write
    // it wants to see. An unreadable file and an unknown id both give nullopt.
    std::optional<Folder> folderOnDisk(const QString& id) {
        const std::optional<AppData> data = sandbox->readData();
        if (!data)
            return std::nullopt;
        for (const Folder& f : data->folders) {
            if (f.id == id)
                return f;
        }
        return std::nullopt;
    }
    // Works out the check value without NoteProvider, so that the two can be compared. The result
    // is 64 lower-case hex digits.
    static QString sha(const QString& text) {
        return QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
    }

private slots:
    // Qt Test calls this before each test function and again for each data row, so no row sees the
    // changes of the one before it.
    void init() { QVERIFY(startWith(sampleDatabase())); }
    // The store goes before the sandbox it points into, and the temporary directory is removed
    // with the sandbox.
    void cleanup() {
        store.reset();
        sandbox.reset();
    }

    // The form of the stored text picks the comparison. With 64 lower-case hex digits the typed
    // text is hashed first, anything else is compared as it stands, and a missing value matches
    // only empty text.
    void passwordMatches_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        const auto check = [](const char* text) { return std::optional<QString>(sha(text)); };
        // Letters outside ASCII show that the typed text is hashed as UTF-8.
        QTest::newRow("check value, right") << check("pässword 🔑") << "pässword 🔑" << true;
        QTest::newRow("check value, wrong") << check("secret") << "Secret" << false;
        QTest::newRow("check value, trailing space") << check("secret") << "secret " << false;
        QTest::newRow("check value of the empty password") << check("") << "" << true;
        QTest::newRow("check value, empty typed") << check("secret") << "" << false;
        // Typing the stored value does not open the folder, because it is hashed once more and the
        // hash of the hash differs.
        QTest::newRow("typed text is the check value itself") << check("secret") << sha("secret") << false;
        QTest::newRow("plain, right") << std::optional<QString>("hunter2") << "hunter2" << true;
        QTest::newRow("plain, wrong case") << std::optional<QString>("hunter2") << "Hunter2" << false;
        QTest::newRow("plain, prefix") << std::optional<QString>("hunter2") << "hunter" << false;
        // Check values are lower-case only, so this text counts as a plain password and matches
        // itself. The next row shows that it is not taken as the hash of "x".
        QTest::newRow("upper-case hex is plain text")
            << std::optional<QString>(sha("x").toUpper()) << sha("x").toUpper() << true;
        QTest::newRow("upper-case hex is not a check value")
            << std::optional<QString>(sha("x").toUpper()) << "x" << false;
        // One digit short of a check value, so it is compared as plain text.
        QTest::newRow("63 hex digits are plain text")
            << std::optional<QString>(sha("x").left(63)) << sha("x").left(63) << true;
        QTest::newRow("no stored value, empty") << std::optional<QString>() << "" << true;
        QTest::newRow("no stored value, text") << std::optional<QString>() << "a" << false;
    }
    void passwordMatches() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QCOMPARE(NoteProvider::passwordMatches(stored, typed), matches);
    }

    // The literal fixes the result for the empty password independently of the sha helper, which
    // the other lines rely on.
    void passwordCheckValue_isSha256HexOfUtf8() {
        QCOMPARE(NoteProvider::passwordCheckValue(""),
                 QString("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        QCOMPARE(NoteProvider::passwordCheckValue("日本"), sha("日本"));
        QVERIFY(NoteProvider::isPasswordCheckValue(sha("a")));
        QVERIFY(!NoteProvider::isPasswordCheckValue(sha("a").toUpper()));
        // 65 digits: the length must be exactly 64.
        QVERIFY(!NoteProvider::isPasswordCheckValue(sha("a") + "0"));
    }

    void unlockFolder_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("right password") << "f2"
                                        << "secret" << true;
        QTest::newRow("trailing space") << "f2"
                                        << "secret " << false;
        QTest::newRow("capitals") << "f2"
                                  << "SECRET" << false;
        // A folder without protection accepts any text, and its id still joins the unlocked ids.
        QTest::newRow("unprotected folder, any text") << "f1"
                                                      << "whatever" << true;
        QTest::newRow("unknown folder") << "f9"
                                        << "" << false;
    }
    void unlockFolder() {
        QFETCH(QString, id);
        QFETCH(QString, typed);
        QFETCH(bool, unlocked);
        // The spies are made after the start, so signals from the initial load are not counted.
        QSignalSpy changed(store.get(), &NoteProvider::changed);
        QSignalSpy saved(store.get(), &NoteProvider::saveFinished);
        QCOMPARE(store->unlockFolder(id, typed), unlocked);
        QCOMPARE(store->unlockedFolderIds().contains(id), unlocked);
        // A success is announced exactly once, a refusal not at all.
        QCOMPARE(changed.count(), unlocked ? 1 : 0);
        if (id == "f2")
            QCOMPARE(store->isFolderLocked("f2"), !unlocked);
        // A write asked for (at once or after the pause) would be on disk and counted after the flush.
        QVERIFY(store->flush());
        QCOMPARE(saved.count(), 0);
    }

    // A password that does not have the form of a check value is compared as plain text. Typing
    // its hash is therefore refused, and unlocking does not turn the stored text into a check
    // value.
    void unlockFolder_plainPasswordFromAFile() {
        AppData data;
        data.folders = {folderRecord("p", "Plain", 0, false, true, QString("open sesame")),
                        folderRecord("n", "NoValue", 1, false, true)};
        data.notes = {noteRecord("x", "p", "hidden", 1)};
        QVERIFY(startWith(data));
        // Note x is live, but its folder is still locked, so the view leaves it out.
        QVERIFY(store->filteredNotes().isEmpty());
        QVERIFY(!store->unlockFolder("p", sha("open sesame")));
        QVERIFY(store->unlockFolder("p", "open sesame"));
        QCOMPARE(idsOf(store->filteredNotes()), QStringList{"x"});
        // The stored form is kept as it was.
        QCOMPARE(folder("p").password, std::optional<QString>("open sesame"));
        // Folder n is protected but has no stored password: only the empty text opens it.
        QVERIFY(!store->unlockFolder("n", "x"));
        QVERIFY(store->unlockFolder("n", ""));
    }

    // Locking clears the selected note id only when the locked folder is the one shown. In another
    // view the id stays, but selectedNote() answers nothing for it.
    void lockFolder_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("selectionCleared");
        QTest::newRow("folder shown") << "f2" << true;
        QTest::newRow("another view shown") << "all" << false;
    }
    void lockFolder() {
        QFETCH(QString, shown);
        QFETCH(bool, selectionCleared);
        // n3 lies in f2, so the folder must be open before the note can be selected and read.
        QVERIFY(store->unlockFolder("f2", "secret"));
        store->selectFolder(shown);
        store->selectNote("n3");
        QVERIFY(store->selectedNote());
        QSignalSpy saved(store.get(), &NoteProvider::saveFinished);
        store->lockFolder("f2");
        QVERIFY(store->isFolderLocked("f2"));
        QCOMPARE(store->selectedNoteId().has_value(), !selectionCleared);
        // Either way the note of the locked folder is no longer open.
        QVERIFY(!store->selectedNote());
        // A write asked for (at once or after the pause) would be on disk and counted after the flush.
        QVERIFY(store->flush());
        QCOMPARE(saved.count(), 0);
    }

    // The new position is one past the highest live folder, and folders in the trash do not count:
    // live 0, 1, 7 with 20 in the trash gives 8. With no live folder it is 0.
    void createFolder_data() {
        using Orders = QList<qint64>;
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        QTest::addColumn<Orders>("liveOrders");
        QTest::addColumn<Orders>("trashedOrders");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("after the highest live") << Orders{0, 1, 7} << Orders{20} << qint64(8);
        QTest::newRow("only folders in the trash") << Orders{} << Orders{3} << qint64(0);
        QTest::newRow("no folders") << Orders{} << Orders{} << qint64(0);
        // The search for the highest must not start from 0: of -9 and -4 the highest is -4, which
        // gives -3.
        QTest::newRow("every live one negative") << Orders{-9, -4} << Orders{2} << qint64(-3);
        // A position one past the largest does not exist: the new folder shares it and still comes last.
        QTest::newRow("the highest live at the top of the range") << Orders{top, 0} << Orders{} << top;
    }
    void createFolder() {
        QFETCH(QList<qint64>, liveOrders);
        QFETCH(QList<qint64>, trashedOrders);
        QFETCH(qint64, expected);
        // Imported, so the positions are taken as they are (a start would renumber them).
        AppData data;
        for (qint64 order : liveOrders)
            data.folders << folderRecord(QString("l%1").arg(order), "L", order);
        for (qint64 order : trashedOrders)
            data.folders << folderRecord(QString("t%1").arg(order), "T", order, true);
        // Gives the test a note to select. Folder l0 exists only in the rows with a live position
        // 0; in the others the note names no folder.
        data.notes = {noteRecord("x", "l0", "note", 1)};
        // The import gets its file from the scripted dialog, so the answer must be set before
        // importData is called.
        sandbox->dialogs.answer = sandbox->tmp.filePath("import.json");
        sandbox->writeBytes(*sandbox->dialogs.answer, data.toJson());
        QVERIFY(resultOf(store->importData()));
        store->selectNote("x");
        store->setSearchQuery("keep");

        QFuture<bool> done = store->createFolder("", "rocket", 0xFF112233, false);
        // Read before waiting for the write: the new folder is already in memory, at the end of
        // the full list. The empty name has become the default one.
        const Folder created = store->allFolders().last();
        QCOMPARE(created.name, QString("New Folder"));
        QCOMPARE(created.orderIndex, expected);
        // The list of live folders must also end with it, even where it shares its position with
        // another folder.
        QCOMPARE(store->folders().last().id, created.id);
        QCOMPARE(created.iconName, QString("rocket"));
        QCOMPARE(created.colorValue, 0xFF112233);
        QVERIFY(!created.isProtected && !created.password && !created.isDeleted);
        // Creating a folder switches the view to it but leaves the selected note and the search
        // text alone.
        QCOMPARE(store->selectedFolderId(), created.id);
        QCOMPARE(store->selectedNoteId(), std::optional<QString>("x"));
        QCOMPARE(store->searchQuery(), QString("keep"));
        QVERIFY(waitFor(done));
        QVERIFY(folderOnDisk(created.id));
    }

    // The password is stored as its check value, and the creator can use the folder straight away
    // without typing it again. That permission is not saved.
    void createFolder_protected_isUnlockedForThisRunOnly() {
        store->createFolder("Vault", "folder", 0xFF5E6AD2, true, QString("pw"));
        const Folder vault = store->allFolders().last();
        QCOMPARE(vault.name, QString("Vault"));
        QCOMPARE(vault.password, std::optional<QString>(sha("pw")));
        QVERIFY(store->unlockedFolderIds().contains(vault.id));
        store->updateNoteFolder("n1", vault.id);
        QVERIFY(idsOf(store->filteredNotes()).contains("n1"));
        // The move of n1 must be in the file before the store is dropped, because the next start
        // reads it from there.
        QVERIFY(waitFor(store->whenWritten()));

        // The next start: locked again, and its notes are gone from "all" and "favorites".
        store.reset();
        store = sandbox->start();
        QVERIFY(store);
        QVERIFY(store->isFolderLocked(vault.id));
        QVERIFY(!idsOf(store->filteredNotes()).contains("n1"));
        // n1 is a favourite, so only the lock can keep it out of this view. Unlocking below brings
        // it back.
        store->selectFolder("favorites");
        QVERIFY(!idsOf(store->filteredNotes()).contains("n1"));
        QVERIFY(store->unlockFolder(vault.id, "pw"));
        QVERIFY(idsOf(store->filteredNotes()).contains("n1"));
    }

    // Protection without a password stores the check value of the empty text instead of no value.
    void createFolder_protectedWithoutPassword_usesTheEmptyPassword() {
        store->createFolder("Open", "folder", 1, true);
        QCOMPARE(store->allFolders().last().password, std::optional<QString>(sha("")));
    }

    void updateFolderDetails_data() {
        QTest::addColumn<bool>("unlockFirst");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isProtected");
        QTest::addColumn<std::optional<QString>>("password");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<bool>("protectedAfter");
        QTest::addColumn<std::optional<QString>>("storedAfter");
        QTest::addColumn<bool>("unlockedAfter");
        const std::optional<QString> old = sha("secret");
        const std::optional<QString> none;
        // The name is also trimmed: " Renamed " becomes "Renamed".
        QTest::newRow("unlocked, empty password keeps the old one")
            << true << " Renamed " << true << std::optional<QString>("") << "Renamed" << true << old << true;
        QTest::newRow("unlocked, missing password keeps the old one")
            << true << "R" << true << none << "R" << true << old << true;
        QTest::newRow("unlocked, new password replaces it")
            << true << "R" << true << std::optional<QString>("new") << "R" << true
            << std::optional<QString>(sha("new")) << true;
        // Switching protection off drops the stored password and ignores the one passed in. The id
        // stays among the unlocked ones.
        QTest::newRow("unlocked, protection off removes it")
            << true << "R" << false << std::optional<QString>("ignored") << "R" << false << none << true;
        // While the folder is locked, the request to remove protection and the new password are
        // both ignored; otherwise the lock could be taken off without the password. The blank name
        // falls back to "Folder".
        QTest::newRow("locked: only name, icon and colour change")
            << false << "   " << false << std::optional<QString>("new") << "Folder" << true << old << false;
    }
    void updateFolderDetails() {
        QFETCH(bool, unlockFirst);
        QFETCH(QString, name);
        QFETCH(bool, isProtected);
        QFETCH(std::optional<QString>, password);
        QFETCH(QString, nameAfter);
        QFETCH(bool, protectedAfter);
        QFETCH(std::optional<QString>, storedAfter);
        QFETCH(bool, unlockedAfter);
        if (unlockFirst)
            QVERIFY(store->unlockFolder("f2", "secret"));
        QFuture<bool> done =
            store->updateFolderDetails("f2", name, "star", 0xFF000001, isProtected, password);
        const Folder after = folder("f2");
        QCOMPARE(after.name, nameAfter);
        QCOMPARE(after.iconName, QString("star"));
        QCOMPARE(after.colorValue, 0xFF000001);
        QCOMPARE(after.isProtected, protectedAfter);
        QCOMPARE(after.password, storedAfter);
        QCOMPARE(store->unlockedFolderIds().contains("f2"), unlockedAfter);
        QVERIFY(waitFor(done));
        // Compares the whole record, so a field changed only in memory would show up here.
        QCOMPARE(*folderOnDisk("f2"), after);
    }

    // Protecting an open folder also unlocks it for this run, so its notes do not vanish from the
    // user who has just set the protection.
    void updateFolderDetails_protectingAFolderWithoutPassword() {
        store->updateFolderDetails("f1", "Alpha", "folder", 1, true, std::nullopt);
        QCOMPARE(folder("f1").password, std::optional<QString>(sha("")));
        QVERIFY(store->unlockedFolderIds().contains("f1"));
        // Unlocked ids stay when protection is switched off again.
        store->updateFolderDetails("f1", "Alpha", "folder", 1, false, std::nullopt);
        QVERIFY(store->unlockedFolderIds().contains("f1"));
    }

    // The target index refers to the list before the folder is taken out. Moving 0 to 3 in a, b,
    // c, d removes a and puts it in front of d: b, c, a, d. A target equal to the count, 4, means
    // the end; 5 is refused.
    void reorderFolders_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order"); // empty: nothing happens
        QTest::newRow("first below the third") << 0 << 3 << QStringList{"b", "c", "a", "d"};
        QTest::newRow("last to the top") << 3 << 0 << QStringList{"d", "a", "b", "c"};
        QTest::newRow("to the end") << 1 << 4 << QStringList{"a", "c", "d", "b"};
        QTest::newRow("new index past the end") << 0 << 5 << QStringList();
        QTest::newRow("old index past the end") << 4 << 0 << QStringList();
        QTest::newRow("negative") << -1 << 0 << QStringList();
    }
    void reorderFolders() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        AppData data;
        // Folder t is in the trash and shares position 1 with b. Indexes count live folders only,
        // so t must neither shift them nor be renumbered.
        data.folders = {folderRecord("a", "A", 0), folderRecord("t", "T", 1, true), folderRecord("b", "B", 1),
                        folderRecord("c", "C", 2), folderRecord("d", "D", 3)};
        QVERIFY(startWith(data));
        QSignalSpy changed(store.get(), &NoteProvider::changed);
        QFuture<bool> done = store->reorderFolders(from, to);
        // The future finishes even when the move is refused.
        QVERIFY(waitFor(done));
        if (order.isEmpty()) {
            QCOMPARE(changed.count(), 0);
            QCOMPARE(idsOf(store->folders()), (QStringList{"a", "b", "c", "d"}));
            return;
        }
        QCOMPARE(idsOf(store->folders()), order);
        // The live folders are renumbered from 0 without gaps, in memory and on disk.
        for (int i = 0; i < order.size(); ++i) {
            QCOMPARE(folder(order[i]).orderIndex, i);
            QCOMPARE(folderOnDisk(order[i])->orderIndex, i);
        }
        QCOMPARE(folder("t").orderIndex, 1);
    }

    void softDeleteFolder_movesFolderAndNotesToTheTrash() {
        store->selectFolder("f1");
        store->selectNote("n1");
        // n5 was in the trash already. Its old deletion time is kept to show below that deleting
        // the folder sets a new one.
        const Timestamp oldDeletion = *store->noteById("n5")->deletedAt;
        QFuture<bool> done = store->deleteFolder("f1");
        QVERIFY(folder("f1").isDeleted);
        // The deleted folder was the one shown, so the view falls back to "all", while the
        // selected note stays.
        QCOMPARE(store->selectedFolderId(), QString("all"));
        QCOMPARE(store->selectedNoteId(), std::optional<QString>("n1"));
        for (const QString id : {"n1", "n2", "n5"}) {
            const Note note = *store->noteById(id);
            QVERIFY(note.isDeleted);
            QVERIFY(note.deletedAt.has_value());
        }
        QVERIFY(*store->noteById("n5")->deletedAt > oldDeletion);
        QCOMPARE(idsOf(store->folders()), QStringList{"f2"});
        // n4 is listed although it is not deleted itself, because its folder f3 is in the trash.
        // n7 is listed although its folder is locked.
        QCOMPARE(idsOf(store->trashNotes()), (QStringList{"n1", "n2", "n4", "n5", "n7"}));
        QVERIFY(waitFor(done));
        QVERIFY(folderOnDisk("f1")->isDeleted);
    }

    // The view changes only when the deleted folder is the one shown.
    void softDeleteFolder_anotherFolderSelected_keepsTheView() {
        store->selectFolder("f2");
        store->softDeleteFolder("f1");
        QCOMPARE(store->selectedFolderId(), QString("f2"));
    }
};

// Needs no display: the file dialogs are scripted, and the core application supplies the event
// loop the futures wait on.
QTEST_GUILESS_MAIN(TestNoteFolders)
#include "tst_note_folders.moc"

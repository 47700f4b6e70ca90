// The note store's start (load, seed, renumber, daily backup), its two kinds of save with the save
// indicator, failed saves and their retry, the flush before quitting, and whole-database export and import.

#include "note_sandbox.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QUuid>

// Drives a note store against real files in a throwaway directory and checks that what it holds in
// memory, what it reports and what is on disk agree. Every test builds its own sandbox, so no
// state passes between tests: it may put a database file there, starts the store, which loads that
// file or seeds a new one, acts on the store, then reads the file back. The saveFinished signal
// counts write attempts and carries their success, while the status shows what a user would see.
// Debounced edits need the event loop to reach the disk, so each test either runs the loop, waits
// for a future or calls flush before it reads.
Q_DECLARE_METATYPE(AppData)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestNoteLifecycle : public QObject {
    Q_OBJECT

private:
    // Names the backup for the day on which it is called. Month and day are padded to two digits,
    // so 5 March 2025 gives zeltrova_backup_2025-03-05.json.
    static QString backupPath(const NoteSandbox& sandbox) {
        const QDate today = QDate::currentDate();
        return sandbox.workDir() + QStringLiteral("/backups/zeltrova_backup_%1-%2-%3.json")
                                       .arg(today.year())
                                       .arg(today.month(), 2, 10, QLatin1Char('0'))
                                       .arg(today.day(), 2, 10, QLatin1Char('0'));
    }

private slots:
    // --- Start -------------------------------------------------------------------------------------------

    void firstStart_seedsTheDefaultDatabase() {
        // Declared before the store here and in the tests below, because locals are destroyed in
        // reverse order: the store has to go before the directory and storage it works on.
        NoteSandbox sandbox;
        auto store = sandbox.start();
        QVERIFY(store);

        const QList<Folder> folders = store->allFolders();
        // The size is checked before the loop indexes the list. A failed QCOMPARE leaves the test
        // function, so a short list is reported instead of being read past its end.
        QCOMPARE(folders.size(), 3);
        const QStringList names{"Work", "Ideas", "Code Snippets"};
        const QStringList icons{"work", "idea", "code"};
        // The colours need 64 bits to stay positive: 0xFF5E6AD2 is 4284377810, above 2147483647,
        // the largest signed 32-bit value.
        const QList<qint64> colors{0xFF5E6AD2LL, 0xFF10B981LL, 0xFFF59E0BLL};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(folders[i].name, names[i]);
            QCOMPARE(folders[i].iconName, icons[i]);
            QCOMPARE(folders[i].colorValue, colors[i]);
            QCOMPARE(folders[i].orderIndex, i);
            QVERIFY(!folders[i].isDeleted && !folders[i].isProtected && !folders[i].password);
            // fromString returns a null UUID for text it can't parse, so this accepts any
            // well-formed id without fixing its value.
            QVERIFY(!QUuid::fromString(folders[i].id).isNull());
        }
        // folders() leaves out trashed folders and allFolders() does not. With nothing in the
        // trash, both must give the same ids in the same order.
        QCOMPARE(idsOf(store->folders()), idsOf(folders));

        const QList<Note> notes = store->allNotes();
        QCOMPARE(notes.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // Note i lies in folder i, one note to each folder. Positions count within a folder,
            // which is why the order index is 0 for all three and not 0, 1, 2.
            QCOMPARE(notes[i].folderId, folders[i].id);
            QCOMPARE(notes[i].orderIndex, 0);
            QVERIFY(!notes[i].isDeleted && !notes[i].deletedAt);
            QVERIFY(!notes[i].content.endsWith('\n'));
            // A UUID written without braces has 32 hex digits and 4 hyphens, 36 characters; with
            // braces it would be 38.
            QCOMPARE(notes[i].id.size(), 36);
        }

        const Note& welcome = notes[0];
        QCOMPARE(welcome.title, QString("🧠 Welcome to Zeltrova Knowledge Hub"));
        QVERIFY(welcome.isFavorite && welcome.isPinned);
        QCOMPARE(welcome.tags, (QStringList{"Zeltrova", "Guide", "AI"}));
        const QStringList lines = welcome.content.split('\n');
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines[0], QString("# Welcome to Zeltrova!"));
        QCOMPARE(lines[1], QString());
        QVERIFY(lines[2].contains("Zeltrova") && lines[2].contains("local-first"));
        QCOMPARE(lines[3], QString());
        QCOMPARE(lines[4], QString("### 🌟 Zeltrova Key Features"));
        QCOMPARE(lines[5],
                 QString("- **Smart Knowledge Command Palette**: Press `Ctrl+K` to search across all "
                         "notes and tags instantly."));
        QCOMPARE(lines[6], QString("- **3-Column Desktop Layout**: Folders sidebar with **drag & drop "
                                   "reordering**, note search cards, and Markdown editor."));
        QCOMPARE(lines[7],
                 QString("- **Image & Screenshot Processing**: Insert screenshots via toolbar `📷` and "
                         "click to view, zoom, or open in system image editors."));
        QCOMPARE(lines[8],
                 QString("- **Keyboard Power Shortcuts**: Press `Ctrl+/` for full shortcut cheat sheet."));
        QCOMPARE(lines[9],
                 QString("- **Data Export & Import**: Backup & restore full JSON database anytime."));
        QCOMPARE(lines[10], QString());
        QCOMPARE(lines[11], QString("---"));
        // The length check keeps a single asterisk from passing as both the start and the end of
        // an emphasised line.
        QVERIFY(lines[12].size() > 2 && lines[12].startsWith('*') && lines[12].endsWith('*') &&
                lines[12].contains("Zeltrova"));

        const Note& ideas = notes[1];
        QCOMPARE(ideas.title, QString("💡 App Architecture & Ideas"));
        QVERIFY(!ideas.isFavorite && !ideas.isPinned);
        QCOMPARE(ideas.tags, (QStringList{"Planning", "Feature"}));
        QCOMPARE(ideas.content, QString("# Future Feature Ideas\n"
                                        "\n"
                                        "- [x] Drag & Drop Folder Reordering\n"
                                        "- [x] Dark & Light Theme Switcher\n"
                                        "- [x] JSON Data Import/Export\n"
                                        "- [ ] Tag filtering\n"
                                        "- [ ] Cloud sync extension\n"
                                        "\n"
                                        "> *\"Simplicity is prerequisite for reliability.\"*"));

        const Note& snippets = notes[2];
        // The title is checked at its two ends, which leaves whatever stands between them open.
        QVERIFY(snippets.title.startsWith("⚡"));
        QVERIFY(snippets.title.endsWith("Shortcuts & Snippets"));
        QVERIFY(!snippets.isFavorite && !snippets.isPinned);
        QCOMPARE(snippets.tags.size(), 2);
        // One fenced block with a language label, and nothing around it.
        QVERIFY(snippets.content.startsWith("```") && snippets.content.size() > 3 &&
                snippets.content[3] != '\n');
        QVERIFY(snippets.content.endsWith("\n```"));
        // Exactly two fences means one block. The start and end checks alone would also let
        // through two blocks with text between them.
        QCOMPARE(snippets.content.count("```"), 2);
        QVERIFY(snippets.content.contains("ThemeProvider") && snippets.content.contains("NoteProvider"));

        QCOMPARE(store->selectedNoteId(), std::optional<QString>(welcome.id));
        QCOMPARE(store->selectedFolderId(), QString("all"));
        // Written at once; no daily backup for a seeded database.
        const std::optional<AppData> disk = sandbox.readData();
        QVERIFY(disk);
        QCOMPARE(disk->notes, notes);
        QCOMPARE(disk->folders, folders);
        QVERIFY(!QFileInfo::exists(backupPath(sandbox)));
        // A seed that was written leaves the indicator at idle, not saved. A seed that can't be
        // written does show, as firstStartInAnUnwritableDirectory_runsOnAndReportsFailure checks.
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::idle);
    }

    // Seeding needs both lists to be empty. One note or one folder is enough for the file to count
    // as the user's data and be loaded as it is.
    void load_data() {
        QTest::addColumn<AppData>("data");
        QTest::addColumn<bool>("seeded");
        AppData notesOnly;
        // The folder "gone" exists nowhere in this data. The note must still be loaded, not
        // dropped or taken as a reason to seed.
        notesOnly.notes = {noteRecord("a", "gone", "orphan", 1)};
        QTest::newRow("no folders, some notes: loaded") << notesOnly << false;
        QTest::newRow("both lists empty: seeded") << AppData() << true;
        AppData foldersOnly;
        foldersOnly.folders = {folderRecord("f1", "Alpha", 0)};
        QTest::newRow("folders, no notes: loaded") << foldersOnly << false;
    }
    void load() {
        QFETCH(AppData, data);
        QFETCH(bool, seeded);
        NoteSandbox sandbox;
        sandbox.writeData(data);
        auto store = sandbox.start();
        QVERIFY(store);
        if (seeded) {
            QCOMPARE(store->allFolders().size(), 3);
            QCOMPARE(sandbox.readData()->notes.size(), 3);
        } else {
            QCOMPARE(idsOf(store->allNotes()), idsOf(data.notes));
            QCOMPARE(idsOf(store->allFolders()), idsOf(data.folders));
            // Comparing bytes, not parsed data, shows that loading does not rewrite the file. The
            // one folder used here already has index 0, so there is nothing to renumber either.
            QCOMPARE(sandbox.readBytes(sandbox.dataPath()), data.toJson());
            QVERIFY(QFileInfo::exists(backupPath(sandbox)));
        }
    }

    void load_damagedFile_isKeptAsideAndSeeded() {
        NoteSandbox sandbox;
        // The array and the object are never closed, so parsing fails. Unlike a valid file with
        // empty lists, this one may hold something worth rescuing, so it must be set aside before
        // seeding writes to the same path.
        sandbox.writeBytes(sandbox.dataPath(), "{\"notes\": [");
        auto store = sandbox.start();
        QVERIFY(store);
        QCOMPARE(store->allNotes().size(), 3);
        QCOMPARE(sandbox.readData()->notes.size(), 3);
        const QStringList aside =
            QDir(sandbox.workDir()).entryList({"zeltrova_data.json.corrupted_*"}, QDir::Files);
        // One start leaves one copy. The end of its name is not predicted here, hence the wildcard
        // above.
        QCOMPARE(aside.size(), 1);
    }

    void load_renumbersLiveFoldersAndBacksUpTheRenumberedDocument() {
        AppData data;
        // The indexes have gaps and don't follow the list order, and a trashed folder sits among
        // the live ones, so sorting, closing gaps and skipping the trash each show in the result.
        data.folders = {folderRecord("a", "A", 5), folderRecord("b", "B", 2), folderRecord("t", "T", 7, true),
                        folderRecord("c", "C", 9)};
        data.notes = {noteRecord("n", "a", "note", 1)};
        NoteSandbox sandbox;
        sandbox.writeData(data);
        auto store = sandbox.start();
        QVERIFY(store);
        QCOMPARE(idsOf(store->folders()), (QStringList{"b", "a", "c"}));
        QList<qint64> order;
        for (const Folder& folder : store->allFolders())
            order << folder.orderIndex;
        // Sorted by old index, the live folders are b (2), a (5) and c (9), which become 0, 1 and
        // 2. The trashed t keeps 7 and uses up no number. The list itself stays in stored order a,
        // b, t, c, which gives 1, 0, 7, 2.
        QCOMPARE(order, (QList<qint64>{1, 0, 7, 2}));
        // Not written until the next save; the day's backup already has the new numbers.
        QCOMPARE(sandbox.readBytes(sandbox.dataPath()), data.toJson());
        const std::optional<AppData> backup = AppData::fromJson(sandbox.readBytes(backupPath(sandbox)));
        QVERIFY(backup);
        QCOMPARE(backup->folders, store->allFolders());
        // The export time is carried over from the loaded document, not set anew when the backup
        // is made.
        QCOMPARE(backup->exportedAt, data.exportedAt);
    }

    // --- Saving --------------------------------------------------------------------------------------------

    void typingWithShortPauses_writesOnceAfterTheLastKeystroke() {
        NoteSandbox sandbox;
        sandbox.writeData(sampleDatabase());
        auto store = sandbox.start();
        QVERIFY(store);
        // Attached after the start, so writes made while loading are not counted. The signal's one
        // argument tells whether the write succeeded.
        QSignalSpy saved(store.get(), &NoteProvider::saveFinished);
        QString text;
        QElapsedTimer sinceLastKey;
        // Keystrokes 100 ms apart. The pauses are slept without running the event loop, so however long the
        // machine stalls, the save delay cannot run out between two keystrokes: only its restart is tested.
        for (int i = 0; i < 10; ++i) {
            text += QChar('a' + i);
            store->updateNoteContent("n1", text);
            sinceLastKey.start();
            // The status turns to saving with the edit itself, well before any write begins, so
            // the user sees that something is still unsaved.
            QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::saving);
            QThread::msleep(100);
        }
        // Timers fire from the event loop, which has not run since the first edit. The wait on the
        // next line is the first chance for the save.
        QCOMPARE(saved.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 5000);
        // The delay ran from the last keystroke (a delay started by the first would have run out already).
        QVERIFY2(sinceLastKey.elapsed() >= 450, qPrintable(QString::number(sinceLastKey.elapsed())));
        QCOMPARE(saved.first().first().toBool(), true);
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::saved);
        QCOMPARE(findNote(sandbox.readData()->notes, "n1")->content, text);
        // No second save waits.
        QVERIFY(store->flush());
        QCOMPARE(saved.count(), 1);
    }

    void immediateSaveDuringTypingPause_leavesStatusAndPendingSave() {
        NoteSandbox sandbox;
        sandbox.writeData(sampleDatabase());
        auto store = sandbox.start();
        QVERIFY(store);
        QSignalSpy saved(store.get(), &NoteProvider::saveFinished);
        store->updateNoteTitle("n1", "typed");
        // The title edit starts the typing delay, while the toggle writes at once and returns a
        // future. Both are now outstanding, and the wait below ends with the toggle's write.
        QFuture<bool> toggle = store->toggleNoteFavorite("n2");
        QVERIFY(waitFor(toggle));
        QCOMPARE(saved.count(), 1);
        // The toggle's write succeeded, but the typing delay is still running. Showing saved here
        // would tell the user that nothing is waiting.
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::saving);
        QVERIFY(findNote(sandbox.readData()->notes, "n2")->isFavorite);
        // The second write is the debounced one. It must still come although a write has just been
        // made; on a large database the toggle would have taken its place.
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 2, 5000);
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::saved);
        QCOMPARE(findNote(sandbox.readData()->notes, "n1")->title, QString("typed"));
    }

    // Closing the window with a debounced save pending must not lose the last edits.
    void flush_writesAPendingEditAtOnce() {
        NoteSandbox sandbox;
        sandbox.writeData(sampleDatabase());
        auto store = sandbox.start();
        QVERIFY(store);
        store->updateNoteContent("n1", "last words");
        QVERIFY(store->flush());
        // Checked without returning to the event loop: the write is on disk now.
        QCOMPARE(findNote(sandbox.readData()->notes, "n1")->content, QString("last words"));
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::saved);
        // Nothing is left waiting that could write again or change the status.
        QSignalSpy later(store.get(), &NoteProvider::saveFinished);
        // With nothing waiting, flush succeeds without writing, so the spy stays at zero even
        // after the loop has handled its queued events.
        QVERIFY(store->flush());
        QCoreApplication::processEvents();
        QCOMPARE(later.count(), 0);
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::saved);
    }

    void flush_waitsForWritesInFlight() {
        NoteSandbox sandbox;
        sandbox.writeData(sampleDatabase());
        auto store = sandbox.start();
        QVERIFY(store);
        // The returned future is dropped on purpose: flush has to know about the running write by
        // itself and block until it is done.
        store->toggleNotePin("n6");
        QVERIFY(store->flush());
        QVERIFY(findNote(sandbox.readData()->notes, "n6")->isPinned);
        // Checked without returning to the event loop, so the future must already be finished when
        // flush returns.
        QVERIFY(store->whenWritten().isFinished());
    }

    // --- Large databases ----------------------------------------------------------------------------------

    // The sample database, taken as large, with edits written at most every `intervalMs`.
    static std::unique_ptr<NoteProvider> startLarge(NoteSandbox& sandbox, int intervalMs,
                                                    int debounceMs = NoteProvider::saveDebounceMs) {
        // The file has to be there before its size is taken for the limit below. Qt Test does not
        // run this helper as a test although it stands among the slots, since test functions take
        // no arguments and return void.
        sandbox.writeData(sampleDatabase());
        NoteProvider::Seams seams;
        seams.saveDebounceMs = debounceMs;
        // Well below its size, so that it stays large as edits shorten it.
        seams.largeDatabaseBytes = QFileInfo(sandbox.dataPath()).size() / 2;
        seams.largeSaveIntervalMs = intervalMs;
        auto store = std::make_unique<NoteProvider>(sandbox.storage(), seams);
        // Loading finishes later, so the event loop runs until the store is loaded, for up to ten
        // seconds. A timeout gives null, which callers must check before using the store.
        if (!QTest::qWaitFor([&] { return store->isLoaded(); }, 10000))
            return nullptr;
        return store;
    }

    void largeDatabase_pausesInTypingDoNotRewriteIt() {
        NoteSandbox sandbox;
        // The pause after which a small database is written, shortened: the typing below pauses for longer.
        const int pauseMs = 40;
        // The 60-second interval can't run out during the test, so any write seen before the flush
        // would come from the short pause, which must have no effect here.
        auto store = startLarge(sandbox, 60000, pauseMs);
        QVERIFY(store);
        QVERIFY(store->isLargeDatabase());
        QSignalSpy saved(store.get(), &NoteProvider::saveFinished);
        // Each pause would have written a small database. The waits play the typing: keystrokes close
        // together, then a pause well past the save pause, which a small database would have been written in.
        QString text;
        for (const char* word : {"one ", "two ", "three ", "four "}) {
            for (const QChar c : QString::fromLatin1(word)) {
                text += c;
                store->updateNoteContent("n1", text);
                QTest::qWait(5);
            }
            // Three times 40 ms is 120 ms, so a 40 ms delay would run out in each of these pauses
            // and call for a write.
            QTest::qWait(3 * pauseMs);
            QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::saving);
        }
        QCOMPARE(saved.count(), 0);
        QVERIFY(store->flush());
        // All four words go out in a single write, since none was made in the pauses.
        QCOMPARE(saved.count(), 1);
        QCOMPARE(findNote(sandbox.readData()->notes, "n1")->content, text);
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::saved);
    }

    void largeDatabase_steadyTypingIsWrittenOnABeat() {
        NoteSandbox sandbox;
        const int interval = 400;
        auto store = startLarge(sandbox, interval);
        QVERIFY(store);
        QSignalSpy saved(store.get(), &NoteProvider::saveFinished);
        // Keystrokes 100 ms apart (the waits play the typing): never the pause a small database waits for,
        // yet the typing is written.
        QElapsedTimer typing;
        typing.start();
        QString text;
        while (typing.elapsed() < 2000) {
            text += QLatin1Char('x');
            store->updateNoteContent("n1", text);
            QTest::qWait(100);
        }
        const qint64 elapsed = typing.elapsed();
        // With an interval of 400 ms, about five writes fit into two seconds. Asking for two
        // leaves room for a slow machine and still fails if typing keeps putting the write off.
        QVERIFY2(saved.count() >= 2, qPrintable(QString::number(saved.count())));
        // Each write waited an interval from the first edit it carries.
        QVERIFY2(saved.count() <= elapsed / interval + 1, qPrintable(QString::number(saved.count())));
        // The file may lag behind the last keystrokes, so just the beginning is compared. The full
        // text is checked after the flush.
        QVERIFY(findNote(sandbox.readData()->notes, "n1")->content.startsWith("xx"));
        QVERIFY(store->flush());
        QCOMPARE(findNote(sandbox.readData()->notes, "n1")->content, text);
    }

    void largeDatabase_waitingEditsAreWrittenAtOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("another note selected") << "selectNote";
        QTest::newRow("another view selected") << "selectFolder";
        QTest::newRow("window left") << "writeEditsNow";
        QTest::newRow("an operation written at once") << "toggleFavorite";
    }
    void largeDatabase_waitingEditsAreWrittenAtOnce() {
        QFETCH(QString, action);
        NoteSandbox sandbox;
        auto store = startLarge(sandbox, 60000);
        QVERIFY(store);
        // Selected before the edit, so that choosing n2 later really leaves the note that was
        // typed in.
        store->selectNote("n1");
        QSignalSpy saved(store.get(), &NoteProvider::saveFinished);
        store->updateNoteContent("n1", "typed");
        if (action == "selectNote")
            store->selectNote("n2");
        else if (action == "selectFolder")
            store->selectFolder(NoteProvider::favoritesViewId);
        else if (action == "writeEditsNow")
            store->writeEditsNow();
        else
            store->toggleNoteFavorite("n2");
        // Waits with whenWritten and not flush: flush would write the waiting edit itself and so
        // hide an action that failed to do it.
        QVERIFY(waitFor(store->whenWritten()));
        // One write, also for the toggle: the operation's own write carries the waiting text, so
        // no second one follows.
        QCOMPARE(saved.count(), 1);
        QCOMPARE(findNote(sandbox.readData()->notes, "n1")->content, QString("typed"));
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::saved);
        // Nothing waits any more.
        QVERIFY(store->flush());
        QCOMPARE(saved.count(), 1);
    }

    // --- Failed saves --------------------------------------------------------------------------------------

    void failedDebouncedSave_isReportedAndRetriedUntilWritten() {
        NoteSandbox sandbox;
        sandbox.writeData(sampleDatabase());
        NoteProvider::Seams seams;
        seams.saveRetryMs = 300; // tried again often, so that the test sees several tries soon
        auto store = sandbox.start(seams);
        QVERIFY(store);
        // Broken after the start, so the database has loaded normally and the failure meets the
        // edit's save alone.
        QVERIFY(sandbox.breakWorkDir());
        QSignalSpy saved(store.get(), &NoteProvider::saveFinished);

        store->updateNoteContent("n1", "unsaved edit");
        QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 5000);
        QCOMPARE(saved.first().first().toBool(), false);
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::failed);
        // Still failing: the retry does not turn into "saved".
        QTRY_VERIFY_WITH_TIMEOUT(saved.count() >= 2, 6000);
        QCOMPARE(saved.last().first().toBool(), false);
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::failed);

        QVERIFY(sandbox.repairWorkDir());
        // No further edit is made after the repair. The retry has to pick up the kept text by
        // itself and turn the status back to saved.
        QTRY_COMPARE_WITH_TIMEOUT(store->autoSaveStatus(), AutoSaveStatus::saved, 6000);
        QCOMPARE(saved.last().first().toBool(), true);
        QCOMPARE(findNote(sandbox.readData()->notes, "n1")->content, QString("unsaved edit"));
        // How many tries failed before the repair depends on timing, so the count is taken here
        // and not fixed in advance.
        const int writes = saved.count();
        // No retry is left waiting: a flush would write it.
        QVERIFY(store->flush());
        QCOMPARE(saved.count(), writes);
    }

    void failedImmediateSave_setsFailedAndTheNextChangeRecovers() {
        NoteSandbox sandbox;
        sandbox.writeData(sampleDatabase());
        auto store = sandbox.start();
        QVERIFY(store);
        QVERIFY(sandbox.breakWorkDir());
        QFuture<bool> toggle = store->toggleNoteFavorite("n6");
        QVERIFY(waitFor(toggle));
        // A failed write still finishes the future, with false as its result, so a caller who
        // waits is not left hanging.
        QCOMPARE(toggle.result(), false);
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::failed);

        QVERIFY(sandbox.repairWorkDir());
        QFuture<bool> pin = store->toggleNotePin("n6");
        QVERIFY(waitFor(pin));
        QVERIFY(pin.result());
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::saved);
        const std::optional<AppData> disk = sandbox.readData();
        QVERIFY(disk);
        const Note* onDisk = findNote(disk->notes, "n6");
        // The favourite mark stayed in memory when its write failed. A write holds the whole
        // database, so saving the pin brings the mark to disk as well.
        QVERIFY(onDisk && onDisk->isFavorite && onDisk->isPinned);
    }

    void firstStartInAnUnwritableDirectory_runsOnAndReportsFailure() {
        NoteSandbox sandbox;
        QVERIFY(sandbox.breakEveryDir());
        auto store = sandbox.start();
        QVERIFY(store);
        // The seeded notes are usable in memory although no file could be made: a directory that
        // can't be written must not stop the program from starting.
        QCOMPARE(store->allNotes().size(), 3);
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::failed);
        // flush answers false while the notes can't be written, which lets a caller about to quit
        // know that they would be lost.
        QVERIFY(!store->flush());
    }

    // --- Export and import ---------------------------------------------------------------------------------

    void exportData_writesTheWholeDatabase() {
        NoteSandbox sandbox;
        sandbox.writeData(sampleDatabase());
        auto store = sandbox.start();
        QVERIFY(store);
        const QString target = sandbox.tmp.filePath("export/out.json");
        QDir().mkpath(QFileInfo(target).absolutePath());
        // The answer stands in for the path a user would pick in the file dialog.
        sandbox.dialogs.answer = target;
        QSignalSpy changed(store.get(), &NoteProvider::changed);
        QCOMPARE(resultOf(store->exportData()), std::optional<QString>(target));
        const std::optional<AppData> exported = AppData::fromJson(sandbox.readBytes(target));
        QVERIFY(exported);
        QCOMPARE(exported->notes, store->allNotes());
        QCOMPARE(exported->folders, store->allFolders());
        QCOMPARE(exported->version, QString("1.0.0"));
        // Exporting reads the database and alters nothing, so views must not be told to refresh.
        QCOMPARE(changed.count(), 0);

        // Without an answer the dialog counts as cancelled, and the export gives no path.
        sandbox.dialogs.answer.reset();
        QVERIFY(!resultOf(store->exportData()));
    }

    void importData_replacesEverythingAndWrites() {
        NoteSandbox sandbox;
        sandbox.writeData(sampleDatabase());
        auto store = sandbox.start();
        QVERIFY(store);
        // Unlocked folder, view, search text and sort order are all set away from their defaults
        // first, so the checks after the import can tell what is kept from what is reset.
        QVERIFY(store->unlockFolder("f2", "secret"));
        store->selectFolder("f1");
        store->setSearchQuery("q");
        store->setSortOrder(NoteSortOrder::titleAsc);

        AppData incoming;
        // Differs from the version expected on disk, which shows that the store writes its own
        // version and not the one it imported.
        incoming.version = "0.9";
        incoming.folders = {folderRecord("g1", "Imported", 4)};
        incoming.notes = {noteRecord("m2", "g1", "second", 1), noteRecord("m1", "g1", "first", 2)};
        const QString source = sandbox.tmp.filePath("incoming.json");
        sandbox.writeBytes(source, incoming.toJson());
        sandbox.dialogs.answer = source;

        QVERIFY(resultOf(store->importData()));
        QCOMPARE(idsOf(store->allNotes()), (QStringList{"m2", "m1"}));
        QCOMPARE(idsOf(store->allFolders()), QStringList{"g1"});
        // Import keeps the index 4 as it came. Loading the same document at a start would renumber
        // this lone folder to 0.
        QCOMPARE(store->allFolders().first().orderIndex, 4);
        QCOMPARE(store->selectedFolderId(), QString("all"));
        // The first note in the file's order is selected, not the first in the sort order: by
        // title, "first" (m1) would come before "second" (m2).
        QCOMPARE(store->selectedNoteId(), std::optional<QString>("m2"));
        QCOMPARE(store->searchQuery(), QString("q"));
        QCOMPARE(store->sortOrder(), NoteSortOrder::titleAsc);
        // The unlocked set is left alone even though f2 is not among the imported folders.
        QCOMPARE(store->unlockedFolderIds(), QSet<QString>{"f2"});

        QVERIFY(waitFor(store->whenWritten()));
        const std::optional<AppData> disk = sandbox.readData();
        QCOMPARE(idsOf(disk->notes), (QStringList{"m2", "m1"}));
        QCOMPARE(disk->version, QString("1.0.0"));
        // The database before the import survives as the backup copy.
        const std::optional<AppData> previous =
            AppData::fromJson(sandbox.readBytes(sandbox.dataPath() + ".bak"));
        QCOMPARE(idsOf(previous->notes), idsOf(sampleDatabase().notes));
    }

    void importData_withoutFolders_keepsTheView() {
        NoteSandbox sandbox;
        sandbox.writeData(sampleDatabase());
        auto store = sandbox.start();
        QVERIFY(store);
        store->selectFolder("f1");
        AppData incoming;
        incoming.notes = {noteRecord("m1", "g1", "first", 2)};
        const QString source = sandbox.tmp.filePath("incoming.json");
        sandbox.writeBytes(source, incoming.toJson());
        sandbox.dialogs.answer = source;
        QVERIFY(resultOf(store->importData()));
        // Compare with the import above, where incoming folders moved the view to "all": an empty
        // folder list leaves it on f1.
        QCOMPARE(store->selectedFolderId(), QString("f1"));
        QCOMPARE(store->selectedNoteId(), std::optional<QString>("m1"));
        // The selected note m1 belongs to g1 while the view still shows f1, so the list is empty
        // although a note is selected.
        QVERIFY(store->filteredNotes().isEmpty());
    }

    void importData_failureChangesNothing_data() {
        QTest::addColumn<QByteArray>("file"); // empty: the dialog is cancelled
        QTest::newRow("cancelled") << QByteArray();
        // The second note has no folderId. One bad record must refuse the whole import, not bring
        // in the good notes alone.
        QTest::newRow("one bad note")
            << QByteArray(R"({"notes": [{"id": "a", "folderId": "f"}, {"id": "b"}]})");
        QTest::newRow("not JSON") << QByteArray("{]");
        // Valid JSON, but an array at the top where an object is needed, so this gets past the
        // parser and must be refused afterwards.
        QTest::newRow("not an object") << QByteArray("[]");
    }
    void importData_failureChangesNothing() {
        QFETCH(QByteArray, file);
        NoteSandbox sandbox;
        sandbox.writeData(sampleDatabase());
        auto store = sandbox.start();
        QVERIFY(store);
        if (!file.isEmpty()) {
            sandbox.dialogs.answer = sandbox.tmp.filePath("bad.json");
            sandbox.writeBytes(*sandbox.dialogs.answer, file);
        }
        const QByteArray before = sandbox.readBytes(sandbox.dataPath());
        QSignalSpy changed(store.get(), &NoteProvider::changed);
        QVERIFY(!resultOf(store->importData()));
        // The user is asked once; a bad file does not bring the dialog up again.
        QCOMPARE(sandbox.dialogs.asked(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(store->allNotes().size(), 7);
        QVERIFY(store->flush());
        // The flush before this would have written any change left waiting, so equal bytes show
        // that nothing was queued by the refused import.
        QCOMPARE(sandbox.readBytes(sandbox.dataPath()), before);
    }
};

// Provides a QCoreApplication without a GUI, which is enough for the timers, signals and futures
// used here. The moc file is included below because the class with Q_OBJECT is defined in this
// source file.
QTEST_GUILESS_MAIN(TestNoteLifecycle)
#include "tst_note_lifecycle.moc"

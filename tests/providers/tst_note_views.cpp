// The note store's views, lock rules, search, sort orders and selection rules.

#include "note_sandbox.h"

#include "providers/stored_note.h"

#include <QRandomGenerator>
#include <QSignalSpy>

// Tests what the store lists, counts, selects and announces, using its public calls alone. Before
// each test and each data row, init writes the sample database into a new sandbox and starts a
// store on it; cleanup takes both down again, so no row sees the changes of another. Tests that
// need notes of their own build a second sandbox and store beside the shared one. The functions
// ending in _data supply the rows that the function of the same name fetches by column name.
Q_DECLARE_METATYPE(NoteSortOrder)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestNoteViews : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<NoteSandbox> sandbox;
    // Declared after the sandbox so that, even without cleanup, the members are destroyed in the
    // right order: the store first, then the sandbox.
    std::unique_ptr<NoteProvider> store;

private slots:
    void init() {
        sandbox = std::make_unique<NoteSandbox>();
        // The data has to be in place before start, since the tests expect the store to come up
        // with these notes.
        sandbox->writeData(sampleDatabase());
        store = sandbox->start();
        QVERIFY(store);
    }
    void cleanup() {
        // The store goes first because it works on files inside the sandbox.
        store.reset();
        sandbox.reset();
    }

    void filteredNotes_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("query");
        QTest::addColumn<NoteSortOrder>("order");
        QTest::addColumn<bool>("unlockBeta");
        QTest::addColumn<QStringList>("expected");

        const auto desc = NoteSortOrder::updatedAtDesc;
        const QStringList none;
        // Views and locks.
        QTest::newRow("all") << "all"
                             << "" << desc << false << QStringList{"n2", "n6", "n1"};
        // Unlocking f2 brings in n3, which takes its place by update time between n6 and n1 and
        // not at the end.
        QTest::newRow("all, unlocked") << "all"
                                       << "" << desc << true << QStringList{"n2", "n6", "n3", "n1"};
        QTest::newRow("favorites") << "favorites"
                                   << "" << desc << false << QStringList{"n1"};
        QTest::newRow("favorites, unlocked") << "favorites"
                                             << "" << desc << true << QStringList{"n3", "n1"};
        QTest::newRow("trash") << "trash"
                               << "" << desc << false << QStringList{"n5", "n4"};
        // n7 is in the trash but appears only once f2 is unlocked: the lock hides trashed notes as
        // well.
        QTest::newRow("trash, unlocked") << "trash"
                                         << "" << desc << true << QStringList{"n7", "n5", "n4"};
        QTest::newRow("folder") << "f1"
                                << "" << desc << false << QStringList{"n2", "n1"};
        QTest::newRow("locked folder") << "f2"
                                       << "" << desc << false << none;
        // The lock is decided before the search, so a query cannot reveal whether a locked folder
        // holds a match.
        QTest::newRow("locked folder, search") << "f2"
                                               << "cherry" << desc << false << none;
        QTest::newRow("unlocked folder") << "f2"
                                         << "" << desc << true << QStringList{"n3"};
        // The notes of a trashed folder are listed in the trash view, so selecting the folder
        // itself gives an empty list.
        QTest::newRow("folder in trash") << "f3"
                                         << "" << desc << false << none;
        // n6 carries a folder id that belongs to no folder. Such an id is neither locked nor in
        // the trash, so selecting it still lists the note.
        QTest::newRow("id naming no folder") << "nowhere"
                                             << "" << desc << false << QStringList{"n6"};
        QTest::newRow("unknown id") << "f9"
                                    << "" << desc << false << none;

        // Search: lower case on both sides, white space of the query kept, no syntax; a tag reads as its
        // badge shows it, "#" and the tag.
        QTest::newRow("title in capitals") << "all"
                                           << "APPLE" << desc << false << QStringList{"n1"};
        QTest::newRow("content") << "all"
                                 << "dessert" << desc << false << QStringList{"n1"};
        QTest::newRow("tag, lower-cased") << "all"
                                          << "FOOD" << desc << false << QStringList{"n1"};
        // A tag matches on any part of its text. n2 stands first because it is pinned, not because
        // it matches better.
        QTest::newRow("part of a tag") << "all"
                                       << "plan" << desc << false << QStringList{"n2", "n6"};
        QTest::newRow("number sign in the text") << "all"
                                                 << "#plan" << desc << false << QStringList{"n2", "n6"};
        QTest::newRow("tag as its badge shows it") << "all"
                                                   << "#Food" << desc << false << QStringList{"n1"};
        // The number sign is added in front of a tag only, so it cannot match between two of the
        // tag's letters.
        QTest::newRow("number sign inside a tag's word") << "all"
                                                         << "p#lan" << desc << false << none;
        // Three spaces trim to nothing, which counts as no search, and the full view stays.
        QTest::newRow("spaces only") << "all"
                                     << "   " << desc << false << QStringList{"n2", "n6", "n1"};
        // The space belongs to the pattern, and n6 has nothing in front of "banana" to match it.
        // The next row finds the same note, because there a space does stand before "split".
        QTest::newRow("leading space, word at start") << "all"
                                                      << " banana" << desc << false << none;
        QTest::newRow("leading space, word inside") << "all"
                                                    << " split" << desc << false << QStringList{"n6"};
        QTest::newRow("trailing space kept") << "all"
                                             << "apple " << desc << false << QStringList{"n1"};
        QTest::newRow("trailing space, no match") << "all"
                                                  << "split " << desc << false << none;
        // This query finds nothing while f2 is locked; text in hidden notes must not show through
        // the search of another view.
        QTest::newRow("locked notes not searched") << "all"
                                                   << "secret" << desc << false << none;
        QTest::newRow("trash searched") << "trash"
                                        << "elder" << desc << false << QStringList{"n5"};

        // Sort orders; the pinned note heads every one.
        QTest::newRow("manual") << "all"
                                << "" << NoteSortOrder::manual << false << QStringList{"n2", "n1", "n6"};
        QTest::newRow("updated, newest first") << "all"
                                               << "" << desc << false << QStringList{"n2", "n6", "n1"};
        // Only the unpinned notes turn round compared with newest first: n6, n1 becomes n1, n6,
        // while the pinned n2 keeps the head.
        QTest::newRow("updated, oldest first")
            << "all"
            << "" << NoteSortOrder::updatedAtAsc << false << QStringList{"n2", "n1", "n6"};
        QTest::newRow("title ascending, case folded")
            << "all"
            << "" << NoteSortOrder::titleAsc << false << QStringList{"n2", "n1", "n6"};
        QTest::newRow("title descending, case folded")
            << "all"
            << "" << NoteSortOrder::titleDesc << false << QStringList{"n2", "n6", "n1"};
        QTest::newRow("created, newest first")
            << "all"
            << "" << NoteSortOrder::createdAtDesc << false << QStringList{"n2", "n6", "n1"};
    }
    void filteredNotes() {
        QFETCH(QString, view);
        QFETCH(QString, query);
        QFETCH(NoteSortOrder, order);
        QFETCH(bool, unlockBeta);
        QFETCH(QStringList, expected);

        if (unlockBeta)
            QVERIFY(store->unlockFolder("f2", "secret"));
        // Selecting a folder clears the search, so the query has to be set after it. In the other
        // order the search rows would run without their query.
        store->selectFolder(view);
        store->setSearchQuery(query);
        store->setSortOrder(order);
        QCOMPARE(idsOf(store->filteredNotes()), expected);
    }

    void titleSort_comparesCodeUnitsOfTheLowerCase() {
        AppData data;
        // The lower-case forms are "éclair", "zebra" and "apple", and code units order them c, b,
        // a. Without lower-casing, "Zebra" would come before "apple"; with the sorting rules of a
        // language, "éclair" would usually come before "zebra".
        data.folders = {folderRecord("f1", "Alpha", 0)};
        // "é" (U+00E9) sorts after "z" by code unit; "Z" folds to "z".
        data.notes = {noteRecord("a", "f1", "éclair", 1), noteRecord("b", "f1", "Zebra", 2),
                      noteRecord("c", "f1", "apple", 3)};
        NoteSandbox other;
        other.writeData(data);
        auto fresh = other.start();
        QVERIFY(fresh);
        fresh->setSortOrder(NoteSortOrder::titleAsc);
        QCOMPARE(idsOf(fresh->filteredNotes()), (QStringList{"c", "b", "a"}));
    }

    // The store searches cached lower-case forms (the contents as UTF-8); the results must be exactly those
    // of lower-casing title, content and "#tag" on the spot.
    void search_matchesThePlainDefinition() {
        // NUL separates the fields of the cached search text, so it must still be found only inside one.
        const QStringList pieces{"a", "B", "ab", " ",       "\n", "Ä", "ä",  "日本",           "語", "🚀", "İ",
                                 "ß", "x", "é",  "E\u0301", "\t", "q", "QQ", QString(QChar(0)), "#"};
        // The fixed seed gives the same notes and queries in every run, so a failing query can be
        // repeated.
        QRandomGenerator random(7);
        const auto text = [&](int maxPieces) {
            QString result;
            // The upper bound of bounded is excluded, hence the added one: text(3) joins zero to
            // three pieces and may be empty.
            const int count = random.bounded(maxPieces + 1);
            for (int i = 0; i < count; ++i)
                result += pieces[random.bounded(int(pieces.size()))];
            return result;
        };
        AppData data;
        data.folders = {folderRecord("f1", "Alpha", 0)};
        for (int i = 0; i < 300; ++i) {
            Note note = noteRecord(QString::number(i), "f1", text(4), i);
            // Long enough to cross the sixteen-byte steps of the search, with the match anywhere.
            note.content = text(40);
            // Either tag may be empty. It then reads as a bare "#", which a query of "#" must
            // find.
            note.tags = {text(2), text(2)};
            data.notes << note;
        }
        // A lone surrogate cannot go through UTF-8: such contents are searched as UTF-16.
        Note odd = noteRecord("odd", "f1", "odd", 999);
        odd.content = QString("ab") + QChar(0xD800) + "cd";
        data.notes << odd;
        NoteSandbox other;
        other.writeData(data);
        auto fresh = other.start();
        QVERIFY(fresh);

        // Read once and used in all rounds. The rounds change nothing but pins, so the texts in
        // this copy stay right for working out the expected hits.
        const QList<Note> all = fresh->allNotes();
        for (int round = 0; round < 400; ++round) {
            QString query = text(3);
            // Random pieces never yield a lone surrogate, so rounds 0, 50, 100 and so on search
            // for one. The rocket is a surrogate pair of other code units, which leaves the note
            // "odd" as the one hit.
            if (round % 50 == 0)
                query = QString(QChar(0xD800));
            // A blank query switches the search off and lists the whole view, which the plain
            // definition below does not describe.
            if (query.trimmed().isEmpty())
                continue;
            fresh->setSearchQuery(query);
            const QString pattern = query.toLower();
            QStringList expected;
            for (const Note& note : all) {
                bool hit = note.title.toLower().contains(pattern) || note.content.toLower().contains(pattern);
                // A tag is searched as its badge shows it, behind a number sign.
                for (const QString& tag : note.tags)
                    hit = hit || (u'#' + tag).toLower().contains(pattern);
                if (hit)
                    expected << note.id;
            }
            QStringList actual = idsOf(fresh->filteredNotes());
            // Both lists are sorted because this test is about which notes are found; their order
            // in the view depends on update times and pins.
            actual.sort();
            expected.sort();
            QVERIFY2(actual == expected, qPrintable(query));
            // A note whose flag changed keeps its search text.
            if (round % 40 == 0) {
                // Steps through the 301 notes by three, so 101 of them have their pin turned over.
                // Rounds 0 and 200 are certain to get here, as their surrogate query is never
                // blank, and the rounds after them search the changed records.
                for (qsizetype i = 0; i < all.size(); i += 3)
                    fresh->toggleNotePin(all[i].id);
            }
        }
    }

    void containsBytes_data() {
        QTest::addColumn<QByteArray>("haystack");
        QTest::addColumn<QByteArray>("needle");
        // Forty bytes make two full steps of sixteen and a rest of eight, so a needle behind the
        // filler lies past the first steps.
        const QByteArray filler(40, '-');
        // An empty needle counts as found, as it does for QByteArray::contains.
        QTest::newRow("empty needle") << QByteArray("abc") << QByteArray();
        QTest::newRow("one byte") << filler + "z" << QByteArray("z");
        QTest::newRow("two bytes at the start") << "zy" + filler << QByteArray("zy");
        QTest::newRow("at the very end") << filler + "needle" << QByteArray("needle");
        // The needle covers bytes 13 to 18 and so lies on both sides of the boundary at 16.
        QTest::newRow("across a 16-byte step") << filler.left(13) + "needle" + filler << QByteArray("needle");
        // Same length, first byte and last byte as the needle: a search that picks candidates by
        // these two must still compare the bytes between them.
        QTest::newRow("first and last agree, middle differs")
            << filler + "nXXXXe" + filler << QByteArray("needle");
        // The text has four bytes and the needle six, so the search must give up without reading
        // past the end.
        QTest::newRow("longer than the text") << QByteArray("need") << QByteArray("needle");
        QTest::newRow("whole text") << QByteArray("needle") << QByteArray("needle");
        QTest::newRow("cut off at the end") << filler + "needl" << QByteArray("needle");
        // The needle is 41 bytes long and the text 81. Dashes agree from many positions, but the
        // match is at offset 40 alone, where the "x" lines up.
        QTest::newRow("long needle") << filler + filler + "x" << filler + "x";
    }
    void containsBytes() {
        QFETCH(QByteArray, haystack);
        QFETCH(QByteArray, needle);
        // Up to 19 leading dots move the text through all sixteen positions within a step. A
        // needle at byte 13, for instance, starts exactly on the boundary at 16 with a shift of
        // three.
        for (int shift = 0; shift < 20; ++shift) {
            const QByteArray text = QByteArray(shift, '.') + haystack;
            // The leading colons are needed: inside this class the plain name means the test
            // method, which hides the function under test.
            QCOMPARE(::containsBytes(text.constData(), text.size(), needle.constData(), needle.size()),
                     text.contains(needle));
        }
    }

    void plainViews() {
        // These lists keep the store's own order and ignore locks, so n3 and n7 appear although f2
        // is locked. The trashed folder f3 is left out of folders().
        QCOMPARE(idsOf(store->notes()), (QStringList{"n1", "n2", "n3", "n6"}));
        QCOMPARE(idsOf(store->trashNotes()), (QStringList{"n4", "n5", "n7"}));
        QCOMPARE(idsOf(store->folders()), (QStringList{"f1", "f2"}));
    }

    void filteredNoteIdsAndCounts_matchTheViews() {
        QCOMPARE(store->filteredNoteIds(), idsOf(store->filteredNotes()));
        store->setSearchQuery(QStringLiteral("a"));
        QCOMPARE(store->filteredNoteIds(), idsOf(store->filteredNotes()));

        // Counted while the search for "a" is still set, and compared with notes() and
        // trashNotes(), not with the filtered view.
        const NoteProvider::NoteCounts counts = store->noteCounts();
        QCOMPARE(counts.all, int(store->notes().size()));
        QCOMPARE(counts.trash, int(store->trashNotes().size()));
        int favorites = 0;
        QHash<QString, int> byFolder;
        for (const Note& note : store->notes()) {
            favorites += note.isFavorite ? 1 : 0;
            // The entry is created when the first note of a folder turns up. The comparison below
            // therefore also fails if the store reports a folder with a count of zero.
            ++byFolder[note.folderId];
        }
        QCOMPARE(counts.favorites, favorites);
        QCOMPARE(counts.byFolder, byFolder);
    }

    // A content edit tells of one note and the view, never of the folders; the write that follows tells
    // only of the save status.
    void contentEdit_notifiesNoteAndViewOnly() {
        const QString id = store->filteredNoteIds().first();
        QSignalSpy note(store.get(), &NoteProvider::noteChanged);
        QSignalSpy view(store.get(), &NoteProvider::viewChanged);
        QSignalSpy folders(store.get(), &NoteProvider::foldersChanged);
        QSignalSpy status(store.get(), &NoteProvider::saveStatusChanged);
        QSignalSpy changed(store.get(), &NoteProvider::changed);
        // The spies above must exist before this call, as they record only what is sent after they
        // are made.
        store->updateNoteContent(id, QStringLiteral("edited"));
        QCOMPARE(note.count(), 1);
        QCOMPARE(note.first().first().toString(), id);
        QCOMPARE(view.count(), 1);
        QCOMPARE(folders.count(), 0);
        QCOMPARE(status.count(), 1); // now saving
        // Note, view and save status each sent their own signal, yet the general one comes once
        // for the whole edit.
        QCOMPARE(changed.count(), 1);
        // Waits with the event loop running until the write is done. The counts below then show
        // that saving added one status signal and nothing for the note or the view.
        QTRY_COMPARE_WITH_TIMEOUT(store->autoSaveStatus(), AutoSaveStatus::saved, 5000);
        QCOMPARE(note.count(), 1);
        QCOMPARE(view.count(), 1);
        QCOMPARE(status.count(), 2);
    }

    void duplicatedFolderId_firstFolderWins() {
        AppData data;
        // The second "f1" is protected and in the trash; only the first counts.
        data.folders = {folderRecord("f1", "Alpha", 0),
                        folderRecord("f1", "Shadow", 1, true, true, NoteProvider::passwordCheckValue("x"))};
        data.notes = {noteRecord("a", "f1", "kept", 1)};
        NoteSandbox other;
        other.writeData(data);
        auto fresh = other.start();
        QVERIFY(fresh);
        // If the second record counted, the note would be both locked and in the trash, and this
        // list would be empty.
        QCOMPARE(idsOf(fresh->filteredNotes()), QStringList{"a"});
        QVERIFY(!fresh->isFolderLocked("f1"));
        QCOMPARE(fresh->trashNotes().size(), 0);
    }

    void isFolderLocked_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("locked");
        QTest::newRow("all") << "all" << false;
        QTest::newRow("favorites") << "favorites" << false;
        QTest::newRow("trash") << "trash" << false;
        // An id without a folder is not locked, in line with the view of such an id listing its
        // notes.
        QTest::newRow("unknown") << "f9" << false;
        QTest::newRow("unprotected") << "f1" << false;
        QTest::newRow("protected") << "f2" << true;
    }
    void isFolderLocked() {
        QFETCH(QString, id);
        QFETCH(bool, locked);
        QCOMPARE(store->isFolderLocked(id), locked);
    }

    void startup_selectsFirstNoteOfTheView() {
        QCOMPARE(store->selectedFolderId(), QString("all"));
        // n2 heads the starting view because it is pinned.
        QCOMPARE(store->selectedNoteId(), std::optional<QString>("n2"));
        QCOMPARE(store->searchQuery(), QString());
        QCOMPARE(store->sortOrder(), NoteSortOrder::updatedAtDesc);
        // Loading the data is not a change, so no save is pending after the start.
        QCOMPARE(store->autoSaveStatus(), AutoSaveStatus::idle);
    }

    void startup_everyNoteLocked_selectsFirstInStoreOrder() {
        AppData data;
        data.folders = {folderRecord("f2", "Beta", 0, false, true, NoteProvider::passwordCheckValue("pw"))};
        data.notes = {noteRecord("x", "f2", "first", 1), noteRecord("y", "f2", "second", 9)};
        NoteSandbox other;
        other.writeData(data);
        auto fresh = other.start();
        QVERIFY(fresh);
        // The starting view is empty here, so the selection falls back on the store's own order: x
        // is taken, although y has the later time.
        QCOMPARE(fresh->selectedNoteId(), std::optional<QString>("x"));
        // The id is selected, but the note itself stays hidden until its folder is unlocked. After
        // that it can be read without selecting it again.
        QVERIFY(!fresh->selectedNote());
        QVERIFY(fresh->unlockFolder("f2", "pw"));
        QCOMPARE(fresh->selectedNote()->id, QString("x"));
    }

    void selectFolder_clearsSearchAndSelectsHead_data() {
        QTest::addColumn<QString>("view");
        // An empty optional stands for no selection, which the store keeps apart from an empty id.
        QTest::addColumn<std::optional<QString>>("selected");
        QTest::newRow("folder") << "f1" << std::optional<QString>("n2");
        QTest::newRow("trash") << "trash" << std::optional<QString>("n5");
        QTest::newRow("favorites") << "favorites" << std::optional<QString>("n1");
        QTest::newRow("locked folder") << "f2" << std::optional<QString>();
        // f3 is in the trash, so its own view is empty and offers no head to select, unlike the
        // trash view.
        QTest::newRow("empty view") << "f3" << std::optional<QString>();
    }
    void selectFolder_clearsSearchAndSelectsHead() {
        QFETCH(QString, view);
        QFETCH(std::optional<QString>, selected);
        // No expected note could be picked if this text still filtered when the head is chosen, so
        // the rows also show that the search is cleared first.
        store->setSearchQuery("zzz");
        QSignalSpy changed(store.get(), &NoteProvider::changed);
        store->selectFolder(view);
        QCOMPARE(store->selectedFolderId(), view);
        QCOMPARE(store->searchQuery(), QString());
        QCOMPARE(store->selectedNoteId(), selected);
        // Folder, search and selection change together and are announced once, so a listener does
        // not see a half-changed state in between.
        QCOMPARE(changed.count(), 1);
    }

    void selectNote_switchesBetweenTrashAndFolder_data() {
        QTest::addColumn<QString>("viewBefore");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("viewAfter");
        QTest::newRow("trashed note from all") << "all"
                                               << "n5"
                                               << "trash";
        QTest::newRow("note of a trashed folder") << "f1"
                                                  << "n4"
                                                  << "trash";
        // Leaving the trash leads to the note's own folder and not to the view of all notes.
        QTest::newRow("live note from trash") << "trash"
                                              << "n1"
                                              << "f1";
        // n2 is no favourite, yet the view stays: only a crossing between the trash and the live
        // notes switches it.
        QTest::newRow("live note from favorites") << "favorites"
                                                  << "n2"
                                                  << "favorites";
        QTest::newRow("note of another folder") << "f1"
                                                << "n6"
                                                << "f1";
        // An id that names no note gives no reason to switch, but it still becomes the selected
        // id.
        QTest::newRow("unknown note") << "trash"
                                      << "zz"
                                      << "trash";
    }
    void selectNote_switchesBetweenTrashAndFolder() {
        QFETCH(QString, viewBefore);
        QFETCH(QString, note);
        QFETCH(QString, viewAfter);
        store->selectFolder(viewBefore);
        // Selecting a note keeps the search even when it switches the view, unlike selecting a
        // folder, which clears it.
        store->setSearchQuery("keep");
        store->selectNote(note);
        QCOMPARE(store->selectedNoteId(), std::optional<QString>(note));
        QCOMPARE(store->selectedFolderId(), viewAfter);
        QCOMPARE(store->searchQuery(), QString("keep"));
    }

    void setSearchQuery_keepsAHiddenSelection() {
        store->selectNote("n1");
        // The query hides n1 and leaves n6 as the only row. The selection still stays, because n1
        // exists and its folder is not locked.
        store->setSearchQuery("banana");
        QCOMPARE(idsOf(store->filteredNotes()), QStringList{"n6"});
        QCOMPARE(store->selectedNoteId(), std::optional<QString>("n1"));
        QCOMPARE(store->selectedNote()->id, QString("n1"));
    }

    void setSearchQuery_replacesAMissingSelection() {
        store->selectNote("gone");
        // The selected id names no note, so the search replaces it with the head of the new view.
        // An existing note would have been kept, as the test above shows.
        store->setSearchQuery("banana");
        QCOMPARE(store->selectedNoteId(), std::optional<QString>("n6"));
        // Nothing matches: the selection stays as it is.
        store->selectNote("gone");
        store->setSearchQuery("nothing matches this");
        QCOMPARE(store->selectedNoteId(), std::optional<QString>("gone"));
    }

    void selectedNote_hiddenWhileItsFolderIsLocked() {
        store->selectNote("n3");
        // The selected id is reported even under a lock; only selectedNote() holds the note back.
        QCOMPARE(store->selectedNoteId(), std::optional<QString>("n3"));
        QVERIFY(!store->selectedNote());
        QVERIFY(store->unlockFolder("f2", "secret"));
        QCOMPARE(store->selectedNote()->title, QString("Cherry"));
        store->selectNote("unknown");
        QVERIFY(!store->selectedNote());
    }

    void selectedFolder_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("name");
        QTest::newRow("folder") << "f1"
                                << "Alpha";
        QTest::newRow("folder in trash") << "f3"
                                         << "Gamma";
        // The built-in views are ids without a folder record, so nothing is returned for them,
        // just as for an unknown id.
        QTest::newRow("all") << "all"
                             << "";
        QTest::newRow("unknown") << "f9"
                                 << "";
    }
    void selectedFolder() {
        QFETCH(QString, view);
        QFETCH(QString, name);
        store->selectFolder(view);
        const std::optional<Folder> folder = store->selectedFolder();
        // No folder and an empty name look alike here, so the rows that expect a folder must use
        // one with a name.
        QCOMPARE(folder ? folder->name : QString(), name);
    }

    void setSortOrder_notifiesAndIsNotSaved() {
        QSignalSpy changed(store.get(), &NoteProvider::changed);
        QSignalSpy saved(store.get(), &NoteProvider::saveFinished);
        store->setSortOrder(NoteSortOrder::titleAsc);
        QCOMPARE(store->sortOrder(), NoteSortOrder::titleAsc);
        QCOMPARE(changed.count(), 1);
        // flush succeeds when there is nothing to write. The missing saveFinished signal shows
        // that the new order queued no save.
        QVERIFY(store->flush());
        QCOMPARE(saved.count(), 0);
    }
};

// Creates a QCoreApplication, which supplies the event loop that the waiting test needs but asks
// for no display.
QTEST_GUILESS_MAIN(TestNoteViews)
#include "tst_note_views.moc"

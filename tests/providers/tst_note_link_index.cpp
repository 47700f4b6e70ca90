// Resolving links between notes, completing titles and the notes that link to a note, as the store changes.

#include "providers/note_link_index.h"
#include "note_sandbox.h"

#include <QSignalSpy>

// Checks that the link index gives the same answers as the store's current notes would, whatever
// was just edited, trashed, locked or renamed. Before each test, init writes one fixed small
// database and starts a store on it; the tests change notes through the store and put their
// questions to the index, never updating the index themselves. The fixture is built around
// conflicts: duplicate titles, a locked folder, a trashed note, a live note in a trashed folder,
// and a link inside code. Questions that show text to the user leave locked notes out, while
// resolving and renaming include them.
class TestNoteLinkIndex : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<NoteSandbox> sandbox;
    std::unique_ptr<NoteProvider> store;

    // Dereferences the store, so it can be used from init until cleanup and not outside them.
    NoteLinkIndex& index() { return NoteLinkIndex::of(*store); }

    // Folders: f1 live, f2 protected ("secret"), f3 in the trash.
    static AppData database() {
        AppData data;
        data.folders = {
            folderRecord("f1", "Alpha", 0),
            folderRecord("f2", "Beta", 1, false, true, NoteProvider::passwordCheckValue("secret")),
            folderRecord("f3", "Gamma", 2, true)};
        Note trip = noteRecord("trip", "f1", "Trip plan", 5, 1);
        // Holds both link forms, a plain title and a title with an alias after the bar. "Packing
        // List" also differs in case from the note it means.
        trip.content = "Pack for [[Packing List]] and see [[Budget|money]].";
        Note packing = noteRecord("packing", "f1", "Packing list", 4, 2);
        // The second link stands in backquotes. If code were read as links, this note would
        // wrongly count as linking to a budget note.
        packing.content = "Back to [[trip plan]]. `[[Budget]]` is code.";
        // The two budget notes share a title apart from case and are ranked in opposite ways:
        // budget-new wins by update time (9 against 1), budget-old by manual position (0 against
        // 1). The sort order therefore decides which one a link opens.
        Note budgetOld = noteRecord("budget-old", "f1", "Budget", 1, 3);
        budgetOld.orderIndex = 0;
        Note budgetNew = noteRecord("budget-new", "f1", "BUDGET", 9, 4);
        budgetNew.orderIndex = 1;
        budgetNew.content = "[[Trip plan]]";
        Note diary = noteRecord("diary", "f2", "Diary", 3, 5);
        diary.content = "Secretly about the [[Trip plan]]";
        Note gone = noteRecord("gone", "f1", "Old trip notes", 2, 6);
        gone.isDeleted = true;
        gone.content = "[[Trip plan]]";
        // Not deleted itself, but its folder is. It is newer than the live "Packing list" (8
        // against 4), so it would win the title if the folder's state were ignored.
        Note binned = noteRecord("binned", "f3", "Packing list", 8, 7);
        data.notes = {trip, packing, budgetOld, budgetNew, diary, gone, binned};
        return data;
    }

    static QStringList titlesOf(const QList<NoteLinkIndex::Completion>& completions) {
        QStringList titles;
        for (const auto& completion : completions)
            titles << completion.title;
        return titles;
    }

private slots:
    void init() {
        sandbox = std::make_unique<NoteSandbox>();
        sandbox->writeData(database());
        store = sandbox->start();
        // When a check in init fails, Qt Test skips the test function, so the tests may use the
        // store without checking it again.
        QVERIFY(store);
    }
    void cleanup() {
        // The store goes first, while the directory and storage it uses still exist.
        store.reset();
        sandbox.reset();
    }

    void resolve_data() {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("noteId"); // empty: no note opens
        // The sort order travels as an int and is cast back in the test, which spares declaring
        // the enum as a metatype.
        const int byUpdate = int(NoteSortOrder::updatedAtDesc);
        const int manual = int(NoteSortOrder::manual);
        QTest::newRow("case-insensitive") << byUpdate << "PACKING LIST"
                                          << "packing";
        QTest::newRow("trashed folder's note is skipped") << byUpdate << "packing list"
                                                          << "packing";
        QTest::newRow("duplicates, newest first") << byUpdate << "budget"
                                                  << "budget-new";
        QTest::newRow("duplicates, manual order") << manual << "budget"
                                                  << "budget-old";
        QTest::newRow("locked folder still resolves") << byUpdate << "diary"
                                                      << "diary";
        QTest::newRow("trashed note") << byUpdate << "Old trip notes"
                                      << "";
        QTest::newRow("unknown") << byUpdate << "Nowhere"
                                 << "";
        QTest::newRow("blank") << byUpdate << " "
                               << "";
    }
    void resolve() {
        QFETCH(int, sort);
        QFETCH(QString, title);
        QFETCH(QString, noteId);
        store->setSortOrder(NoteSortOrder(sort));
        const std::optional<Note> note = index().resolve(title);
        // No note becomes an empty string, which matches the empty noteId of the rows where
        // nothing should open.
        QCOMPARE(note ? note->id : QString(), noteId);
    }

    void pinnedNoteComesFirstAmongDuplicates() {
        resultOf(store->toggleNotePin("budget-old"));
        // Pinning outranks the update time: without the pin, budget-new would be opened here.
        QCOMPARE(index().resolve(u"Budget")->id, QStringLiteral("budget-old"));
    }

    void completionNarrowsAndHidesLockedAndTrashed() {
        // Starting with the text first, then containing it; each title once; nothing of a locked folder.
        QCOMPARE(titlesOf(index().complete(u"")), QStringList({"BUDGET", "Packing list", "Trip plan"}));
        // "Packing list" starts with p, while "Trip plan" merely contains it and so comes second.
        QCOMPARE(titlesOf(index().complete(u"p")), QStringList({"Packing list", "Trip plan"}));
        QCOMPARE(titlesOf(index().complete(u"pla")), QStringList({"Trip plan"}));
        QCOMPARE(titlesOf(index().complete(u"di")), QStringList());
        // The second argument limits the number of entries, counted after duplicates are merged.
        QCOMPARE(titlesOf(index().complete(u"", 2)), QStringList({"BUDGET", "Packing list"}));
        QVERIFY(store->unlockFolder("f2", "secret"));
        QCOMPARE(titlesOf(index().complete(u"di")), QStringList({"Diary"}));
    }

    void linkingNotesFollowEdits() {
        // The locked diary, the trashed note and code do not count; the note a duplicate title opens does.
        QCOMPARE(idsOf(index().linkingNotes("trip")), QStringList({"budget-new", "packing"}));
        QCOMPARE(idsOf(index().linkingNotes("budget-new")), QStringList({"trip"}));
        QCOMPARE(idsOf(index().linkingNotes("budget-old")), QStringList());

        store->updateNoteContent("packing", "no link any more");
        QCOMPARE(idsOf(index().linkingNotes("trip")), QStringList({"budget-new"}));
        // In the note list's order: the note just edited is the newest.
        store->updateNoteContent("budget-old", "[[TRIP PLAN|back]]");
        QCOMPARE(idsOf(index().linkingNotes("trip")), QStringList({"budget-old", "budget-new"}));
        QVERIFY(store->unlockFolder("f2", "secret"));
        QCOMPARE(idsOf(index().linkingNotes("trip")), QStringList({"budget-old", "budget-new", "diary"}));

        // A renamed note is linked to by the links that name its new title.
        store->updateNoteTitle("packing", "Gear");
        // The live note has left this title, and the one in the trashed folder must not take its
        // place.
        QCOMPARE(index().resolve(u"packing list"), std::nullopt);
        // The trip note still says "Packing List", and renaming alone does not rewrite it, so the
        // link now leads nowhere.
        QCOMPARE(idsOf(index().linkingNotes("packing")), QStringList());
        store->updateNoteContent("trip", "[[gear]]");
        QCOMPARE(idsOf(index().linkingNotes("packing")), QStringList({"trip"}));
    }

    void editsWhileTheIndexIsMadeAreSeen() {
        // The index reads every note on a worker when made; edits right after it must not be lost.
        NoteLinkIndex& fresh = index();
        store->updateNoteContent("packing", "none");
        store->updateNoteTitle("budget-old", "Fresh");
        QCOMPARE(idsOf(fresh.linkingNotes("trip")), QStringList({"budget-new"}));
        QCOMPARE(fresh.resolve(u"fresh")->id, QStringLiteral("budget-old"));
    }

    void addedAndRemovedNotesAreSeen() {
        QCOMPARE(index().resolve(u"Fresh"), std::nullopt);
        // The id is what matters from here on: later title and text changes are looked up through
        // it, and the value returned here is not read for them.
        const Note made = store->createNote();
        store->updateNoteTitle(made.id, "Fresh");
        store->updateNoteContent(made.id, "[[Trip plan]]");
        QCOMPARE(index().resolve(u"fresh")->id, made.id);
        QVERIFY(idsOf(index().linkingNotes("trip")).contains(made.id));

        resultOf(store->softDeleteNote(made.id));
        QCOMPARE(index().resolve(u"fresh"), std::nullopt);
        QVERIFY(!idsOf(index().linkingNotes("trip")).contains(made.id));
        resultOf(store->restoreNote(made.id));
        QCOMPARE(index().resolve(u"fresh")->id, made.id);
        // Deleted after being restored, so the note goes from fully indexed to gone, and both its
        // title and its outgoing link have to disappear.
        resultOf(store->permanentlyDeleteNote(made.id));
        QCOMPARE(index().resolve(u"fresh"), std::nullopt);
        QVERIFY(!idsOf(index().linkingNotes("trip")).contains(made.id));
    }

    void notesLinkingToATitleForARename() {
        // Every live note counts, a locked one too (its text is rewritten without being shown).
        QStringList ids = index().notesLinkingTo(u"trip plan", "trip");
        // Sorted because the order of the answer is not part of what is checked here.
        ids.sort();
        QCOMPARE(ids, QStringList({"budget-new", "diary", "packing"}));
        // The second argument names a note to leave out. The trip note is the one real link to
        // "Budget", so nothing remains.
        QCOMPARE(index().notesLinkingTo(u"Budget", "trip"), QStringList());
    }

    void renameRetargetsEveryLinkingNote() {
        store->updateNoteContent("trip", "Self: [[Trip Plan]] and [[trip plan|here]]");
        store->updateNoteTitle("trip", "Journey");
        // Called after the title has changed, so the old title has to be passed in: the store no
        // longer knows it.
        const QList<NoteLinkIndex::Retarget> retargets =
            index().retargetsForRename("trip", u"Trip plan", "Journey");
        QStringList summary;
        for (const auto& retarget : retargets)
            summary
                << QStringLiteral("%1:%2:%3").arg(retarget.noteId).arg(retarget.links).arg(retarget.after);
        // The renamed note first; the locked diary too; aliases kept.
        QCOMPARE(summary, QStringList({"trip:2:Self: [[Journey]] and [[Journey|here]]",
                                       "budget-new:1:[[Journey]]", "diary:1:Secretly about the [[Journey]]",
                                       "packing:1:Back to [[Journey]]. `[[Budget]]` is code."}));
    }

    void renameOffersNothing_data() {
        QTest::addColumn<QString>("newTitle");
        QTest::addColumn<bool>("otherNoteKeepsOldTitle");
        // Links to the old title still open a note, the other one, so rewriting them would change
        // where they lead.
        QTest::newRow("another note still has the old title") << "Journey" << true;
        // The bar separates title and alias inside a link, so "[[Trip | plan]]" would be read as
        // the title "Trip".
        QTest::newRow("new title cannot be linked") << "Trip | plan" << false;
        // Titles are matched without regard to case, so the existing links still find the note.
        QTest::newRow("only the case changed") << "TRIP PLAN" << false;
    }
    void renameOffersNothing() {
        QFETCH(QString, newTitle);
        QFETCH(bool, otherNoteKeepsOldTitle);
        // The other note takes the title while trip still has it, so at no point is the old title
        // without an owner.
        if (otherNoteKeepsOldTitle)
            store->updateNoteTitle("packing", "Trip plan");
        store->updateNoteTitle("trip", newTitle);
        QVERIFY(index().retargetsForRename("trip", u"Trip plan", newTitle).isEmpty());
    }

    void changedIsToldOnceThingsSettle() {
        QSignalSpy changed(&index(), &NoteLinkIndex::changed);
        store->updateNoteContent("trip", "a");
        store->updateNoteContent("trip", "ab");
        store->updateNoteContent("trip", "abc");
        // The three edits run without the event loop, so the index can gather them; waiting runs
        // the loop and ends at the first signal. A signal for each edit would show as a count
        // above one.
        QVERIFY(changed.wait(2000));
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestNoteLinkIndex)
#include "tst_note_link_index.moc"

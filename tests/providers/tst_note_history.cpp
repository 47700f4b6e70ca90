// When the note store keeps a version of a note in the history, and bringing back a note deleted
// permanently.

#include "note_sandbox.h"

#include "providers/note_history.h"

#include <QTest>

#include <algorithm>

namespace {

// Edits notes in a real store and checks which versions its history keeps, then deletes notes for
// good and brings one back. The store is built with a history pause of this many milliseconds, so
// a test can wait it out. Table rows describe the edits as text steps, which one loop turns into
// store calls before the history is read. A separate table checks the rule that decides whether an
// edit replaces most of a text.
constexpr int kPauseMs = 1000;

// Marks versions kept by a permanent deletion with †, so one list of strings checks the kind, the
// content and the order together.
QStringList contentsOf(const QList<NoteRevision>& revisions) {
    QStringList result;
    for (const NoteRevision& r : revisions)
        result << (r.kind == NoteRevision::Kind::deletedPermanently ? "†" : "") + r.note.content;
    return result;
}

// Sorted, so the tests do not depend on the order of the answer; the expected ids in the tables
// are written in sorted order.
QStringList sortedIds(const QList<NoteRevision>& revisions) {
    QStringList ids;
    for (const NoteRevision& r : revisions)
        ids << r.note.id;
    ids.sort();
    return ids;
}

} // namespace

// Each test makes its own sandbox as a local declared before the store, so the store is destroyed
// first.
class TestNoteHistory final : public QObject {
    Q_OBJECT

    std::unique_ptr<NoteProvider> start(NoteSandbox& sandbox) {
        sandbox.writeData(sampleDatabase());
        // NoteSandbox::start() passes no seams, so the store is built here. The seams are moved
        // into it, so the pause has to be set beforehand.
        NoteProvider::Seams seams;
        seams.historyPauseMs = kPauseMs;
        auto store = std::make_unique<NoteProvider>(sandbox.storage(), std::move(seams));
        if (!QTest::qWaitFor([&] { return store->isLoaded(); }, 10000))
            return nullptr;
        return store;
    }

private slots:
    // A step is a verb with an optional argument after a colon. Rows without a final "wait" or
    // "flush" are checked while the pause is still running.
    void whenAVersionIsKept_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected"); // n1's history, newest first; † = deleted permanently
        QTest::addColumn<QStringList>("deleted");  // the notes the Trash Bin offers back
        // n1's content is "Sweet dessert".
        QTest::newRow("edits, then a pause: the version paused at")
            << QStringList{"type: a", "type:b", "wait"} << QStringList{"Sweet dessert ab"} << QStringList{};
        QTest::newRow("edits without a pause: nothing yet")
            << QStringList{"type: a"} << QStringList{} << QStringList{};
        // Only the title changed, so the kept version shows the old content.
        QTest::newRow("a title edit and a pause")
            << QStringList{"title:Pie", "wait"} << QStringList{"Sweet dessert"} << QStringList{};
        // An edit this large keeps the old text at once, without waiting for the pause. The new
        // text is not in the history yet.
        QTest::newRow("replacing more than half: the text before it")
            << QStringList{"replace:Totally new text"} << QStringList{"Sweet dessert"} << QStringList{};
        // Only two characters are added and nothing of the old text is lost.
        QTest::newRow("replacing less than half: nothing")
            << QStringList{"replace:Sweet desserts!"} << QStringList{} << QStringList{};
        // The typed "!" is in the kept note although no pause had passed, and there is no second
        // entry for the edit.
        QTest::newRow("deleted permanently: the note as it was")
            << QStringList{"type:!", "delete"} << QStringList{"†Sweet dessert!"} << QStringList{"n1"};
        // n7 lies in the trash of the locked folder f2.
        QTest::newRow("emptying the trash: every note in it but the locked folder's")
            << QStringList{"trash"} << QStringList{"†Sweet dessert"} << QStringList{"n1", "n4", "n5"};
        // n7 was deleted and recorded too; it is only held back while its folder is locked.
        QTest::newRow("emptying the trash, then unlocking")
            << QStringList{"trash", "unlock"} << QStringList{"†Sweet dessert"}
            << QStringList{"n1", "n4", "n5", "n7"};
        QTest::newRow("quitting ends the pause")
            << QStringList{"type:!", "flush"} << QStringList{"Sweet dessert!"} << QStringList{};
        // The first pause keeps "Sweet dessert!". "keep" and the large replacement would both add
        // the same text again, so neither does. The second pause adds "New".
        QTest::newRow("a version equal to the last kept is kept once")
            << QStringList{"type:!", "wait", "keep", "replace:New", "wait"}
            << QStringList{"New", "Sweet dessert!"} << QStringList{};
        QTest::newRow("kept before a restore")
            << QStringList{"keep"} << QStringList{"Sweet dessert"} << QStringList{};
    }
    void whenAVersionIsKept() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, deleted);
        NoteSandbox sandbox;
        std::unique_ptr<NoteProvider> store = start(sandbox);
        QVERIFY(store);
        for (const QString& step : steps) {
            // Takes everything after the first colon, including a leading space: "type: a" appends
            // " a". Without a colon it is empty.
            const QString arg = step.section(':', 1);
            // After "delete" or "trash" the note is gone, and a later step such as "unlock" still
            // passes here.
            const QString content = store->noteById("n1") ? store->noteById("n1")->content : QString();
            if (step.startsWith("type:"))
                store->updateNoteContent("n1", content + arg);
            else if (step.startsWith("replace:"))
                store->updateNoteContent("n1", arg);
            else if (step.startsWith("title:"))
                store->updateNoteTitle("n1", arg);
            else if (step == "wait")
                QTest::qWait(kPauseMs * 2); // the user leaves the note alone for longer than the history's pause
            else if (step == "delete")
                QVERIFY(resultOf(store->permanentlyDeleteNote("n1")));
            else if (step == "trash")
                QVERIFY(resultOf(store->softDeleteNote("n1")) && resultOf(store->emptyTrash()));
            else if (step == "flush")
                QVERIFY(store->flush());
            else if (step == "unlock")
                QVERIFY(store->unlockFolder("f2", "secret"));
            else if (step == "keep")
                store->keepNoteVersion("n1");
        }
        QCOMPARE(contentsOf(resultOf(store->noteRevisions("n1"))), expected);
        QCOMPARE(sortedIds(resultOf(store->permanentlyDeletedNotes())), deleted);
    }

    // What counts is how much of the old text is lost, not how much is added. Of 800 characters,
    // losing 300 is not most, but losing 500 is.
    void replacesMostOf_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("most");
        const QString long1 = QString("abcdefgh").repeated(100); // longer than the blocks compared at once
        QTest::newRow("typing in the middle") << long1 << QString(long1).insert(400, "xyz") << false;
        QTest::newRow("deleting a little") << long1 << QString(long1).remove(10, 300) << false;
        QTest::newRow("deleting most") << long1 << QString(long1).remove(10, 500) << true;
        // 100 characters survive at each end, so 600 of 800 are replaced.
        QTest::newRow("replacing the middle")
            << long1 << long1.left(100) + QString(600, 'z') + long1.right(100) << true;
        QTest::newRow("all of a short text") << "abc"
                                             << "xyz" << true;
        QTest::newRow("appending to a short text") << "abc"
                                                   << "abcdefghij" << false;
        // The old text matches at both the start and the end of the new one. Those matches
        // overlap, and nothing has been lost.
        QTest::newRow("a repeated text grown") << "aaaa"
                                               << "aaaaaaaa" << false;
    }
    void replacesMostOf() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QTEST(NoteHistory::replacesMostOf(before, after), "most");
    }

    void restoreDeletedNote_bringsItBackWithItsFolder_data() {
        QTest::addColumn<bool>("folderGone");
        QTest::addColumn<QString>("expectedFolder");
        QTest::newRow("its folder is there") << false << "f1";
        // With f1 deleted for good and f3 in the trash from the start, f2 is the first folder
        // left.
        QTest::newRow("its folder is gone: the first folder") << true << "f2";
    }
    void restoreDeletedNote_bringsItBackWithItsFolder() {
        QFETCH(bool, folderGone);
        QFETCH(QString, expectedFolder);
        NoteSandbox sandbox;
        std::unique_ptr<NoteProvider> store = start(sandbox);
        QVERIFY(store);
        if (folderGone) {
            // Deleting the folder sends its notes to the trash with it; emptying the trash then
            // removes both for good.
            QVERIFY(resultOf(store->softDeleteFolder("f1")));
            QVERIFY(resultOf(store->emptyTrash()));
        } else {
            QVERIFY(resultOf(store->permanentlyDeleteNote("n1")));
        }
        QVERIFY(!store->noteById("n1"));
        const QList<NoteRevision> deleted = resultOf(store->permanentlyDeletedNotes());
        const auto found = std::find_if(deleted.begin(), deleted.end(),
                                        [](const NoteRevision& r) { return r.note.id == "n1"; });
        QVERIFY(found != deleted.end());

        QVERIFY(resultOf(store->restoreDeletedNote(found->note)));
        const std::optional<Note> back = store->noteById("n1");
        QVERIFY(back);
        QCOMPARE(back->content, QString("Sweet dessert"));
        QCOMPARE(back->folderId, expectedFolder);
        // When the folder is gone, n1 went through the trash first, yet it must come back as a
        // live note.
        QVERIFY(!back->isDeleted);
        QCOMPARE(store->selectedNoteId(), std::optional<QString>("n1"));
        QVERIFY(store->notes().contains(*back));
        // It is in the data file, and no longer offered.
        QVERIFY(findNote(sandbox.readData()->notes, "n1"));
        QVERIFY(!sortedIds(resultOf(store->permanentlyDeletedNotes())).contains("n1"));
        // Restoring the same version again is refused, as the note is back in the store.
        QVERIFY(!resultOf(store->restoreDeletedNote(found->note)));
    }
};

// A core application is enough, since the waits need only its event loop.
QTEST_GUILESS_MAIN(TestNoteHistory)
#include "tst_note_history.moc"

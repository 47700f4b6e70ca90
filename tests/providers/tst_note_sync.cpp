// The store notices another computer's version of the data file (brought by a file-sync tool), merges it
// note by note into memory and writes the result back.

#include "note_sandbox.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstdio>

namespace {

// The way sync tools put a new version in place: written beside it, then renamed over it.
bool replaceByRename(const QString& path, const QByteArray& bytes) {
    const QString temporary = QFileInfo(path).absolutePath() + QStringLiteral("/.syncthing.tmp");
    return NoteSandbox::writeBytes(temporary, bytes) &&
           std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
}

Note edited(Note note, const QString& content, int updated) {
    note.content = content;
    note.updatedAt = at(updated);
    return note;
}

const Note& noteIn(const AppData& data, const QString& id) {
    const Note* note = findNote(data.notes, id);
    Q_ASSERT(note);
    return *note;
}

} // namespace

class NoteSyncTest : public QObject {
    Q_OBJECT

private slots:
    void takesWhatAnotherComputerChanged();
    void keepsBothVersionsOfANoteChangedOnBothSides();
    void leavesAHalfWrittenFileAloneUntilItIsWhole();
    void mergesASyncToolsConflictFileOnce();
    void writesTheIgnoreFileOnce();
    void followsTheDataToAnotherStorageMode();
    void firstVersionFromElsewhereKeepsNotesMadeHere();
    void writesBackOnlyWhatTheOtherVersionLacks_data();
    void writesBackOnlyWhatTheOtherVersionLacks();
};

void NoteSyncTest::takesWhatAnotherComputerChanged() {
    NoteSandbox sandbox;
    const AppData base = sampleDatabase();
    sandbox.writeData(base);
    auto store = sandbox.start();
    QVERIFY(store);
    QSignalSpy merged(store.get(), &NoteProvider::mergedFromOtherComputer);

    // Here: n2 is edited and not written yet. There: n1 edited, n6 deleted, a note added.
    store->updateNoteContent(QStringLiteral("n2"), QStringLiteral("edited here"));
    AppData theirs = base;
    theirs.notes[0] = edited(theirs.notes[0], QStringLiteral("edited there"), 60);
    theirs.notes.removeAt(5);
    theirs.notes.append(
        noteRecord(QStringLiteral("n9"), QStringLiteral("f1"), QStringLiteral("From there"), 61));
    QVERIFY(replaceByRename(sandbox.dataPath(), theirs.toJson()));

    QTRY_COMPARE(merged.size(), 1);
    QCOMPARE(merged.first().at(0).toInt(), 2);
    QCOMPARE(merged.first().at(1).toInt(), 0);
    QCOMPARE(store->noteById(QStringLiteral("n1"))->content, QStringLiteral("edited there"));
    QCOMPARE(store->noteById(QStringLiteral("n2"))->content, QStringLiteral("edited here"));
    QVERIFY(!store->noteById(QStringLiteral("n6")));
    QVERIFY(store->noteById(QStringLiteral("n9")));

    // The merged database is written back, so the sync tool carries it to the other computer.
    QTRY_VERIFY(store->whenWritten().isFinished() && store->autoSaveStatus() == AutoSaveStatus::saved);
    const std::optional<AppData> onDisk = sandbox.readData();
    QVERIFY(onDisk);
    QCOMPARE(noteIn(*onDisk, QStringLiteral("n1")).content, QStringLiteral("edited there"));
    QCOMPARE(noteIn(*onDisk, QStringLiteral("n2")).content, QStringLiteral("edited here"));
    QVERIFY(!findNote(onDisk->notes, QStringLiteral("n6")));
    QVERIFY(findNote(onDisk->notes, QStringLiteral("n9")));
    QVERIFY(QDir(sandbox.workDir()).entryList({QStringLiteral("*.conflict_*")}, QDir::Files).isEmpty());
}

void NoteSyncTest::keepsBothVersionsOfANoteChangedOnBothSides() {
    NoteSandbox sandbox;
    const AppData base = sampleDatabase();
    sandbox.writeData(base);
    auto store = sandbox.start();
    QVERIFY(store);
    QSignalSpy merged(store.get(), &NoteProvider::mergedFromOtherComputer);
    store->setConflictCopyTitleFormat(QStringLiteral("%1 [other %2]"));

    store->updateNoteContent(QStringLiteral("n1"), QStringLiteral("ours"));
    AppData theirs = base;
    theirs.notes[0] = edited(theirs.notes[0], QStringLiteral("theirs"), 60);
    QVERIFY(replaceByRename(sandbox.dataPath(), theirs.toJson()));

    QTRY_COMPARE(merged.size(), 1);
    QCOMPARE(merged.first().at(1).toInt(), 1);
    QCOMPARE(store->noteById(QStringLiteral("n1"))->content, QStringLiteral("ours"));
    const QList<Note> all = store->allNotes();
    QCOMPARE(all.size(), base.notes.size() + 1);
    // The copy sits right after ours, in the same folder, titled with the other side's time.
    QCOMPARE(all[1].content, QStringLiteral("theirs"));
    QCOMPARE(all[1].folderId, QStringLiteral("f1"));
    QVERIFY(all[1].title.startsWith(QStringLiteral("apple pie [other ")));

    QTRY_VERIFY(store->whenWritten().isFinished() && store->autoSaveStatus() == AutoSaveStatus::saved);
    const std::optional<AppData> onDisk = sandbox.readData();
    QVERIFY(onDisk);
    QCOMPARE(onDisk->notes.size(), base.notes.size() + 1);
    QCOMPARE(noteIn(*onDisk, all[1].id).content, QStringLiteral("theirs"));
}

void NoteSyncTest::leavesAHalfWrittenFileAloneUntilItIsWhole() {
    NoteSandbox sandbox;
    const AppData base = sampleDatabase();
    sandbox.writeData(base);
    auto store = sandbox.start();
    QVERIFY(store);
    QSignalSpy merged(store.get(), &NoteProvider::mergedFromOtherComputer);

    AppData theirs = base;
    theirs.notes[0] = edited(theirs.notes[0], QStringLiteral("there"), 60);
    const QByteArray whole = theirs.toJson();
    QVERIFY(replaceByRename(sandbox.dataPath(), whole.left(whole.size() / 2)));
    // Looked at, found unreadable, and left alone: memory keeps its notes and the file is not written.
    const QFuture<bool> looked = store->mergeOtherVersions();
    QTRY_VERIFY(looked.isFinished());
    QCOMPARE(looked.result(), false);
    QCOMPARE(store->allNotes().size(), base.notes.size());
    QCOMPARE(NoteSandbox::readBytes(sandbox.dataPath()), whole.left(whole.size() / 2));

    QVERIFY(replaceByRename(sandbox.dataPath(), whole));
    QTRY_COMPARE(merged.size(), 1);
    QCOMPARE(store->noteById(QStringLiteral("n1"))->content, QStringLiteral("there"));
}

void NoteSyncTest::mergesASyncToolsConflictFileOnce() {
    NoteSandbox sandbox;
    const AppData base = sampleDatabase();
    sandbox.writeData(base);
    auto store = sandbox.start();
    QVERIFY(store);
    QSignalSpy merged(store.get(), &NoteProvider::mergedFromOtherComputer);

    // An edit made there later than ours, and an older version of n2 that must not win.
    AppData conflict = base;
    conflict.notes[0] = edited(conflict.notes[0], QStringLiteral("from the conflict file"), 60);
    conflict.notes[1] = edited(conflict.notes[1], QStringLiteral("older"), 0);
    const QString name = QStringLiteral("zeltrova_data.sync-conflict-20261216-031200-ABCDEF1.json");
    QVERIFY(NoteSandbox::writeBytes(sandbox.workDir() + QLatin1Char('/') + name, conflict.toJson()));

    QTRY_COMPARE(merged.size(), 1);
    QCOMPARE(store->noteById(QStringLiteral("n1"))->content, QStringLiteral("from the conflict file"));
    QCOMPARE(store->noteById(QStringLiteral("n2"))->content, base.notes[1].content);
    QVERIFY(!QFileInfo::exists(sandbox.workDir() + QLatin1Char('/') + name));
    QVERIFY(QFileInfo::exists(sandbox.workDir() + QStringLiteral("/backups/merged/") + name));
    QTRY_VERIFY(store->whenWritten().isFinished());
    QCOMPARE(noteIn(*sandbox.readData(), QStringLiteral("n1")).content,
             QStringLiteral("from the conflict file"));
}

void NoteSyncTest::writesTheIgnoreFileOnce() {
    NoteSandbox sandbox;
    sandbox.writeData(sampleDatabase());
    {
        auto store = sandbox.start();
        QVERIFY(store);
    }
    const QString ignore = sandbox.workDir() + QStringLiteral("/.stignore");
    const QByteArray written = NoteSandbox::readBytes(ignore);
    QVERIFY(written.contains("zeltrova_data.json.bak"));
    QVERIFY(written.contains("*.tmp"));
    QVERIFY(!written.contains("zeltrova_data.json\n"));
    // One the user changed is theirs.
    QVERIFY(NoteSandbox::writeBytes(ignore, "// mine\n"));
    auto again = sandbox.start();
    QVERIFY(again);
    QCOMPARE(NoteSandbox::readBytes(ignore), QByteArray("// mine\n"));
}

void NoteSyncTest::followsTheDataToAnotherStorageMode() {
    NoteSandbox sandbox;
    sandbox.writeData(sampleDatabase());
    auto store = sandbox.start();
    QVERIFY(store);
    QSignalSpy merged(store.get(), &NoteProvider::mergedFromOtherComputer);
    QVERIFY(sandbox.storage().switchStorageMode(StorageMode::appData));
    // The next save writes into the new directory, and the watch moves there with it.
    store->createNote();
    QTRY_VERIFY(store->whenWritten().isFinished());
    const QString moved = sandbox.paths.support + QStringLiteral("/zeltrova_data.json");
    QTRY_VERIFY(QFileInfo::exists(QFileInfo(moved).absolutePath() + QStringLiteral("/.stignore")));
    std::optional<AppData> theirs = AppData::fromJson(NoteSandbox::readBytes(moved));
    QVERIFY(theirs);
    for (Note& note : theirs->notes) {
        if (note.id == QStringLiteral("n1"))
            note = edited(note, QStringLiteral("there, after the switch"), 90);
    }
    QVERIFY(replaceByRename(moved, theirs->toJson()));
    QTRY_COMPARE(merged.size(), 1);
    QCOMPARE(store->noteById(QStringLiteral("n1"))->content, QStringLiteral("there, after the switch"));
}

void NoteSyncTest::firstVersionFromElsewhereKeepsNotesMadeHere() {
    // A new computer: no data file yet, so the program starts with its first notes; one more is written.
    NoteSandbox sandbox;
    auto store = sandbox.start();
    QVERIFY(store);
    QSignalSpy merged(store.get(), &NoteProvider::mergedFromOtherComputer);
    const Note mine = store->createNote();
    store->updateNoteContent(mine.id, QStringLiteral("written on the new computer"));
    store->writeEditsNow();
    QTRY_VERIFY(store->whenWritten().isFinished() && store->autoSaveStatus() == AutoSaveStatus::saved);
    const int before = int(store->allNotes().size());

    // The sync tool then brings the notebook of the other computer, which never saw those notes.
    const AppData theirs = sampleDatabase();
    QVERIFY(replaceByRename(sandbox.dataPath(), theirs.toJson()));
    QTRY_COMPARE(merged.size(), 1);
    QCOMPARE(store->noteById(mine.id)->content, QStringLiteral("written on the new computer"));
    QCOMPARE(int(store->allNotes().size()), before + int(theirs.notes.size()));
    for (const Note& note : theirs.notes)
        QVERIFY(store->noteById(note.id));
}


void NoteSyncTest::writesBackOnlyWhatTheOtherVersionLacks_data() {
    QTest::addColumn<QString>("editedHere");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("nothing changed here") << QString() << false;
    QTest::newRow("another note edited here") << QStringLiteral("n2") << true;
    QTest::newRow("the same note edited here") << QStringLiteral("n1") << true;
}

// A version from there that already holds everything here stays as it is on disk (writing it again would
// only send it back); one that lacks something here is written back with it. A second version from there
// that again holds everything here stays too.
void NoteSyncTest::writesBackOnlyWhatTheOtherVersionLacks() {
    QFETCH(QString, editedHere);
    QFETCH(bool, rewritten);
    NoteSandbox sandbox;
    const AppData base = sampleDatabase();
    sandbox.writeData(base);
    auto store = sandbox.start();
    QVERIFY(store);
    QSignalSpy merged(store.get(), &NoteProvider::mergedFromOtherComputer);

    if (!editedHere.isEmpty())
        store->updateNoteContent(editedHere, QStringLiteral("edited here"));
    AppData theirs = base;
    // Not the time a write here would give it.
    theirs.exportedAt = at(90);
    theirs.notes[0] = edited(theirs.notes[0], QStringLiteral("edited there"), 60);
    const QByteArray theirsBytes = theirs.toJson();
    QVERIFY(replaceByRename(sandbox.dataPath(), theirsBytes));
    QTRY_COMPARE(merged.size(), 1);
    QTRY_VERIFY(store->whenWritten().isFinished() && store->autoSaveStatus() != AutoSaveStatus::saving);
    QCOMPARE(NoteSandbox::readBytes(sandbox.dataPath()) != theirsBytes, rewritten);
    const std::optional<AppData> onDisk = sandbox.readData();
    QVERIFY(onDisk);
    QCOMPARE(onDisk->notes.size(), base.notes.size() + (editedHere == QStringLiteral("n1") ? 1 : 0));
    if (!editedHere.isEmpty())
        QCOMPARE(noteIn(*onDisk, editedHere).content, QStringLiteral("edited here"));

    AppData next = *onDisk;
    next.exportedAt = at(91);
    for (Note& note : next.notes) {
        if (note.id == QStringLiteral("n3"))
            note = edited(note, QStringLiteral("edited there again"), 70);
    }
    const QByteArray nextBytes = next.toJson();
    QVERIFY(replaceByRename(sandbox.dataPath(), nextBytes));
    QTRY_COMPARE(merged.size(), 2);
    QTRY_VERIFY(store->whenWritten().isFinished() && store->autoSaveStatus() != AutoSaveStatus::saving);
    QCOMPARE(store->noteById(QStringLiteral("n3"))->content, QStringLiteral("edited there again"));
    QCOMPARE(NoteSandbox::readBytes(sandbox.dataPath()), nextBytes);
}
QTEST_MAIN(NoteSyncTest)
#include "tst_note_sync.moc"

// Merging another computer's version of the database into ours, note by note and folder by folder.

#include "models/database_merge.h"

#include <QtTest>

namespace {

// %1 takes the title of the conflicting note and %2 a time written to the minute. The conflict row
// uses updates 20 s and 30 s after the start of 1970, so its copy reads 1970-01-01 00:00 whichever
// of the two is shown.
const QString kFormat = QStringLiteral("%1 (conflicting copy %2)");

// Times are given in whole seconds and turned into microseconds: updated = 20 becomes 20,000,000.
// The creation time is the same for each note, so it can't be what makes two versions differ. The
// title is the id in capitals, which lets a copy's title ("A (conflicting copy ...") be told from
// the id "a" in the expected lists.
Note note(const QString& id, const QString& content, qint64 updated,
          const QString& folder = QStringLiteral("f1")) {
    Note n;
    n.id = id;
    n.folderId = folder;
    n.title = id.toUpper();
    n.content = content;
    n.createdAt = Timestamp::fromLocalMicros(1'000'000);
    n.updatedAt = Timestamp::fromLocalMicros(updated * 1'000'000);
    return n;
}

// Works on its own copy of the note, so the shared a of a table row stays untouched. The update
// time moves to the time of deletion, as trashing is a change of the note like an edit.
Note trashed(Note n, qint64 at) {
    n.isDeleted = true;
    n.deletedAt = Timestamp::fromLocalMicros(at * 1'000'000);
    n.updatedAt = *n.deletedAt;
    return n;
}

// Like note(), gives each folder the same creation time, so two versions of a folder differ just
// in the name, order or trash state passed in.
Folder folder(const QString& id, const QString& name, qint64 order, bool deleted = false) {
    Folder f;
    f.id = id;
    f.name = name;
    f.orderIndex = order;
    f.isDeleted = deleted;
    f.createdAt = Timestamp::fromLocalMicros(1'000'000);
    return f;
}

QList<Folder> twoFolders() {
    return {folder(QStringLiteral("f1"), QStringLiteral("Inbox"), 0),
            folder(QStringLiteral("f2"), QStringLiteral("Work"), 1)};
}

// "id=content" per note (conflict copies by title), folder of each note after '@', sorted.
QStringList describe(const QList<Note>& notes) {
    QStringList out;
    for (const Note& n : notes) {
        // A copy's id is "a-" with a further part that the expected lists can't name, so an id
        // holding a dash is replaced by the title. Ids of ordinary test notes must therefore have
        // no dash.
        const QString name = n.id.contains(QLatin1Char('-')) ? n.title : n.id;
        out.append(name + QLatin1Char('=') + n.content + QLatin1Char('@') + n.folderId +
                   (n.isDeleted ? QStringLiteral("(trash)") : QString()));
    }
    // Sorting makes the comparison independent of list order. Capitals sort before small letters,
    // so "A (conflicting copy ..." stands ahead of "a=..." in the expected list; where the copy
    // really lies is checked separately in mergesNotes().
    out.sort();
    return out;
}

} // namespace

// Each merge starts from three states: the base both sides last shared, our lists, and the other
// side's AppData. mergeInto() changes our lists in place and returns counts, so the tests look at
// both. Qt Test runs mergesNotes() once for each row of mergesNotes_data().
class TestDatabaseMerge : public QObject {
    Q_OBJECT

private slots:
    void mergesNotes_data();
    void mergesNotes();
    void mergesFolders();
    void keepsANoteEditedWhileItsFolderWasDeleted();
    void conflictFileNeitherDeletesNorRevertsNotes();
    void mergingTheSameVersionTwiceKeepsOneCopy();
    void reorderOnOneSideIsNotAConflict();
};

void TestDatabaseMerge::mergesNotes_data() {
    QTest::addColumn<QList<Note>>("base");
    QTest::addColumn<QList<Note>>("ours");
    QTest::addColumn<QList<Note>>("theirs");
    QTest::addColumn<QStringList>("expected");
    // Counts notes taken over from the other side, whether new, edited or trashed there. A note
    // that goes because the other side no longer has it leaves the count at 0, and so does a
    // conflict copy, which has its own column.
    QTest::addColumn<int>("fromOther");
    QTest::addColumn<int>("copies");

    // The base versions are from second 10. Edits carry 20 or more, so an edited note differs from
    // its base in both text and time.
    const Note a = note(QStringLiteral("a"), QStringLiteral("one"), 10);
    const Note b = note(QStringLiteral("b"), QStringLiteral("two"), 10);
    const Note aOurs = note(QStringLiteral("a"), QStringLiteral("one, edited here"), 20);
    const Note aTheirs = note(QStringLiteral("a"), QStringLiteral("one, edited there"), 30);
    const Note aSameEdit = note(QStringLiteral("a"), QStringLiteral("same"), 20);
    // Same text as aSameEdit, but five seconds later: a difference in update time alone must not
    // look like a conflict.
    const Note aSameEditLater = note(QStringLiteral("a"), QStringLiteral("same"), 25);
    const Note c = note(QStringLiteral("c"), QStringLiteral("new"), 40);

    QTest::newRow("unchanged") << QList{a, b} << QList{a, b} << QList{a, b}
                               << QStringList{"a=one@f1", "b=two@f1"} << 0 << 0;
    QTest::newRow("changed only in the file") << QList{a, b} << QList{a, b} << QList{aTheirs, b}
                                              << QStringList{"a=one, edited there@f1", "b=two@f1"} << 1 << 0;
    QTest::newRow("changed only here") << QList{a, b} << QList{aOurs, b} << QList{a, b}
                                       << QStringList{"a=one, edited here@f1", "b=two@f1"} << 0 << 0;
    // Both sides differ from the base but agree in content, so there is nothing to choose: one
    // note stays, with neither a copy nor a note counted as taken over.
    QTest::newRow("same change on both sides")
        << QList{a} << QList{aSameEdit} << QList{aSameEditLater} << QStringList{"a=same@f1"} << 0 << 0;
    // Our text keeps the id "a" and the other text goes into a new note, although theirs is newer
    // (30 against 20). The later time doesn't decide here, as that would lose our edit.
    QTest::newRow("different changes keep both")
        << QList{a, b} << QList{aOurs, b} << QList{aTheirs, b}
        << QStringList{"A (conflicting copy 1970-01-01 00:00)=one, edited there@f1", "a=one, edited here@f1",
                       "b=two@f1"}
        << 0 << 1;
    // c is missing from the base, which is what marks it as added there. With c in the base, the
    // same two lists would mean that we deleted it.
    QTest::newRow("added there") << QList{a} << QList{a} << QList{a, c} << QStringList{"a=one@f1", "c=new@f1"}
                                 << 1 << 0;
    QTest::newRow("added here") << QList{a} << QList{a, c} << QList{a} << QStringList{"a=one@f1", "c=new@f1"}
                                << 0 << 0;
    // Missing there but present in the base means deleted there. As our version still equals the
    // base, nothing is lost by dropping it.
    QTest::newRow("deleted there, unchanged here")
        << QList{a, b} << QList{a, b} << QList{b} << QStringList{"b=two@f1"} << 0 << 0;
    QTest::newRow("deleted here, unchanged there")
        << QList{a, b} << QList{b} << QList{a, b} << QStringList{"b=two@f1"} << 0 << 0;
    // An edit outweighs a deletion on the other side, in both directions: this row keeps our edit,
    // the next one brings the note back with their text.
    QTest::newRow("deleted there, edited here") << QList{a, b} << QList{aOurs, b} << QList{b}
                                                << QStringList{"a=one, edited here@f1", "b=two@f1"} << 0 << 0;
    QTest::newRow("deleted here, edited there")
        << QList{a, b} << QList{b} << QList{aTheirs, b} << QStringList{"a=one, edited there@f1", "b=two@f1"}
        << 1 << 0;
    QTest::newRow("trashed there, unchanged here")
        << QList{a} << QList{a} << QList{trashed(a, 50)} << QStringList{"a=one@f1(trash)"} << 1 << 0;
    // The trashing (50) is later than the edit (30) and still gives way, so the edited note comes
    // back out of the trash. The next but one row, with sides swapped, keeps our edit for the same
    // reason.
    QTest::newRow("trashed here, edited there") << QList{a} << QList{trashed(a, 50)} << QList{aTheirs}
                                                << QStringList{"a=one, edited there@f1"} << 1 << 0;
    QTest::newRow("trashed there, edited here") << QList{a} << QList{aOurs} << QList{trashed(a, 50)}
                                                << QStringList{"a=one, edited here@f1"} << 0 << 0;
    // Trashed at 50 here and at 60 there: the differing deletion times make neither a conflict nor
    // a change to take over.
    QTest::newRow("trashed on both sides") << QList{a} << QList{trashed(a, 50)} << QList{trashed(a, 60)}
                                           << QStringList{"a=one@f1(trash)"} << 0 << 0;
}

void TestDatabaseMerge::mergesNotes() {
    QFETCH(QList<Note>, base);
    QFETCH(QList<Note>, ours);
    QFETCH(QList<Note>, theirs);
    QFETCH(QStringList, expected);
    QFETCH(int, fromOther);
    QFETCH(int, copies);

    // Both sides and the base hold the same two folders, so whatever changes comes from the notes
    // alone.
    QList<Folder> folders = twoFolders();
    AppData other;
    other.folders = folders;
    other.notes = theirs;
    // The base is built from copies of the starting lists, while folders and ours are the lists
    // that the merge rewrites. The last argument is false for an ordinary version of the database,
    // where a missing note counts as deleted.
    const merge::Result result =
        merge::mergeInto(merge::baseOf(folders, base), folders, ours, other, kFormat, false);
    QCOMPARE(describe(ours), expected);
    QCOMPARE(result.counts.fromOther, fromOther);
    QCOMPARE(result.counts.conflictCopies, copies);
    // A copy sits right after the note it conflicts with.
    for (qsizetype i = 0; i < ours.size(); ++i) {
        if (ours[i].id.startsWith(QStringLiteral("a-")))
            QCOMPARE(ours[i - 1].id, QStringLiteral("a"));
    }
}

void TestDatabaseMerge::mergesFolders() {
    // f3 is missing from theirs and unchanged in ours, f4 exists just here and f5 just there, and
    // f1 has a different name in each of the three lists.
    const QList<Folder> base = {folder("f1", "Inbox", 0), folder("f2", "Work", 1), folder("f3", "Old", 2)};
    QList<Folder> ours = {folder("f1", "Inbox, renamed here", 0), folder("f2", "Work", 1),
                          folder("f3", "Old", 2), folder("f4", "Added here", 3)};
    const QList<Folder> theirs = {folder("f1", "Inbox, renamed there", 0), folder("f2", "Projects", 1),
                                  folder("f5", "Added there", 3)};
    QList<Note> notes;
    AppData other;
    other.folders = theirs;
    // The resulting list is compared without sorting, so the order counts too: f5 comes after f4
    // although both have order index 3.
    merge::mergeInto(merge::baseOf(base, {}), ours, notes, other, kFormat, false);
    QStringList names;
    for (const Folder& f : ours)
        names.append(f.id + QLatin1Char('=') + f.name);
    // Renamed on both sides: ours; renamed there: theirs; deleted there and unchanged here: gone; added on
    // either side: kept.
    QCOMPARE(names,
             (QStringList{"f1=Inbox, renamed here", "f2=Projects", "f4=Added here", "f5=Added there"}));
}

void TestDatabaseMerge::keepsANoteEditedWhileItsFolderWasDeleted() {
    const QList<Folder> folders = twoFolders();
    const Note a = note(QStringLiteral("a"), QStringLiteral("one"), 10, QStringLiteral("f2"));
    const Note aOurs = note(QStringLiteral("a"), QStringLiteral("kept"), 20, QStringLiteral("f2"));
    // There the folder went to the trash, and its notes with it.
    QList<Folder> theirsFolders = folders;
    // Index 1 is f2, the folder that holds the note in this test.
    theirsFolders[1].isDeleted = true;
    AppData other;
    other.folders = theirsFolders;
    other.notes = {trashed(a, 15)};

    QList<Folder> ours = folders;
    QList<Note> notes = {aOurs};
    const merge::Result result =
        merge::mergeInto(merge::baseOf(folders, {a}), ours, notes, other, kFormat, false);
    // The folder's deletion and the note's edit are both kept: f2 stays in the trash, while the
    // note moves to f1, the folder still in use. Left in f2, the edited note would sit inside a
    // trashed folder.
    QVERIFY(ours[1].isDeleted);
    QCOMPARE(describe(notes), QStringList{"a=kept@f1"});
    QCOMPARE(result.counts.relocated, 1);

    // The same the other way round: deleted here, edited there.
    QList<Folder> oursDeleted = theirsFolders;
    // Now our side holds the trashed folder and the trashed note, and the edit at 20 comes from
    // the other side. The note must leave the trash as well as the folder.
    QList<Note> oursNotes = {trashed(a, 15)};
    AppData edited;
    edited.folders = folders;
    edited.notes = {note(QStringLiteral("a"), QStringLiteral("edited there"), 20, QStringLiteral("f2"))};
    merge::mergeInto(merge::baseOf(folders, {a}), oursDeleted, oursNotes, edited, kFormat, false);
    QVERIFY(oursDeleted[1].isDeleted);
    QCOMPARE(describe(oursNotes), QStringList{"a=edited there@f1"});
}

void TestDatabaseMerge::conflictFileNeitherDeletesNorRevertsNotes() {
    const QList<Folder> folders = twoFolders();
    const Note a = note(QStringLiteral("a"), QStringLiteral("current"), 20);
    const Note b = note(QStringLiteral("b"), QStringLiteral("two"), 10);
    const Note c = note(QStringLiteral("c"), QStringLiteral("written there later"), 40);
    // An older version of a, no b at all, and a newer c than ours.
    AppData conflict;
    conflict.folders = folders;
    conflict.notes = {note(QStringLiteral("a"), QStringLiteral("older"), 5), c};
    QList<Folder> ours = folders;
    QList<Note> notes = {a, b, note(QStringLiteral("c"), QStringLiteral("three"), 10)};
    // The base equals our present state, so by the ordinary rules the older a would pass for a
    // change made there and the missing b for a deletion.
    const merge::Base base = merge::baseOf(folders, notes);
    // With true as the last argument, the update times decide and absence means nothing: a stays
    // (5 is older than 20), b stays though it isn't there, and c is replaced (40 is newer than
    // 10). Hence one note taken over.
    const merge::Result result = merge::mergeInto(base, ours, notes, conflict, kFormat, true);
    QCOMPARE(describe(notes), (QStringList{"a=current@f1", "b=two@f1", "c=written there later@f1"}));
    QCOMPARE(result.counts.fromOther, 1);
}

void TestDatabaseMerge::mergingTheSameVersionTwiceKeepsOneCopy() {
    const QList<Folder> folders = twoFolders();
    const Note a = note(QStringLiteral("a"), QStringLiteral("one"), 10);
    AppData other;
    other.folders = folders;
    other.notes = {note(QStringLiteral("a"), QStringLiteral("there"), 30)};
    QList<Folder> ours = folders;
    QList<Note> notes = {note(QStringLiteral("a"), QStringLiteral("here"), 20)};
    const merge::Base base = merge::baseOf(folders, {a});
    merge::mergeInto(base, ours, notes, other, kFormat, false);
    // The same base is used again, so a still looks changed on both sides. The merge has to notice
    // that the copy made the first time already holds their text, or each repeat would add
    // another.
    const merge::Result again = merge::mergeInto(base, ours, notes, other, kFormat, false);
    QCOMPARE(notes.size(), 2);
    QCOMPARE(again.counts.conflictCopies, 0);
    QVERIFY(notes[1].title.startsWith(QStringLiteral("A (conflicting copy ")));
    QVERIFY(!notes[1].isPinned);
}

void TestDatabaseMerge::reorderOnOneSideIsNotAConflict() {
    const QList<Folder> folders = twoFolders();
    Note a = note(QStringLiteral("a"), QStringLiteral("one"), 10);
    Note b = note(QStringLiteral("b"), QStringLiteral("two"), 10);
    a.orderIndex = 0;
    b.orderIndex = 1;
    const merge::Base base = merge::baseOf(folders, {a, b});
    // Reordered there, b edited here.
    Note aThere = a, bThere = b;
    aThere.orderIndex = 1;
    bThere.orderIndex = 0;
    AppData other;
    other.folders = folders;
    other.notes = {aThere, bThere};
    // The order index must be set to the base's value by hand, since note() leaves it at its
    // default of 0. This side would otherwise seem to have moved b as well.
    Note bHere = note(QStringLiteral("b"), QStringLiteral("two, edited"), 20);
    bHere.orderIndex = 1;
    QList<Folder> ours = folders;
    QList<Note> notes = {a, bHere};
    const merge::Result result = merge::mergeInto(base, ours, notes, other, kFormat, false);
    QCOMPARE(result.counts.conflictCopies, 0);
    QCOMPARE(notes.size(), 2);
    // Order and content are merged apart: both notes take the order from there, and b keeps the
    // text from here. Comparing whole notes would find b changed on both sides and make a copy.
    QCOMPARE(notes[0].orderIndex, 1);
    QCOMPARE(notes[1].orderIndex, 0);
    QCOMPARE(notes[1].content, QStringLiteral("two, edited"));
}

QTEST_APPLESS_MAIN(TestDatabaseMerge)
#include "tst_database_merge.moc"

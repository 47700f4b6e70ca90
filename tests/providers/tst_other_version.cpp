#include "note_sandbox.h"
#include "providers/note_sync.h"

#include <QtTest>

// Another computer's version of the data file, read for a merge record by record: it must read exactly as
// the whole-document reader reads it, and parse only the records it has not seen.
class OtherVersionTest : public QObject {
    Q_OBJECT

private slots:
    void readsAsTheWholeDocumentReaderReads_data();
    void readsAsTheWholeDocumentReaderReads();
    void parsesOnlyTheRecordsItHasNotSeen();
};

namespace {

using notesync::OtherVersion;
using notesync::RecordCache;

// The ids and digests a version holds, in order, as the whole-document reader gives them.
void compareWithWholeReader(const OtherVersion& version, const AppData& whole) {
    QCOMPARE(version.folders(), whole.folders);
    QCOMPARE(version.size(), whole.notes.size());
    for (qsizetype i = 0; i < whole.notes.size(); ++i) {
        QCOMPARE(version.id(i), whole.notes[i].id);
        QCOMPARE(version.digest(i), merge::digestOf(whole.notes[i]));
        QCOMPARE(version.note(i), whole.notes[i]);
    }
}

AppData manyNotes(int count) {
    AppData data;
    data.exportedAt = at(1);
    data.folders = {folderRecord(QStringLiteral("f"), QStringLiteral("Folder"), 0)};
    for (int i = 0; i < count; ++i) {
        Note note = noteRecord(QStringLiteral("n%1").arg(i), QStringLiteral("f"), QStringLiteral("Note %1").arg(i),
                               i);
        note.content = QStringLiteral("Body of note %1 with \"quotes\", a tab\t and ü.").arg(i);
        data.notes.append(note);
    }
    return data;
}

} // namespace

void OtherVersionTest::readsAsTheWholeDocumentReaderReads_data() {
    QTest::addColumn<QByteArray>("json");
    // Every time stamp given: a missing one reads as the time of reading.
    const QByteArray stamps = R"("createdAt":"2026-01-01T00:00:00","updatedAt":"2026-01-02T00:00:00")";
    const QByteArray a = R"({"id":"a","folderId":"f","title":"A",)" + stamps + "}";
    const QByteArray b = R"({"id":"b","folderId":"f","title":"B","tags":[1,"x"],)" + stamps + "}";
    const QByteArray folder = R"({"id":"f","name":"F","createdAt":"2026-01-01T00:00:00"})";
    QTest::newRow("folders and notes")
        << R"({"version":"1.0.0","exportedAt":"2026-01-01T00:00:00","folders":[)" + folder + R"(],"notes":[)" + a +
               "," + b + "]}";
    QTest::newRow("no notes") << "{\"folders\":[" + folder + "]}";
    QTest::newRow("notes null") << QByteArray(R"({"notes":null})");
    QTest::newRow("a later notes wins") << "{\"notes\":[" + a + "],\"notes\":[" + b + "]}";
    QTest::newRow("unknown keys with numbers no reader holds")
        << "{\"x\":1e400,\"y\":[18446744073709551616],\"notes\":[" + a + "]}";
    QTest::newRow("a huge number inside a record") << "{\"notes\":[" + a.chopped(1) + ",\"x\":1e400}]}";
    QTest::newRow("a lone surrogate in a title") << "{\"notes\":[" + a.chopped(1) + ",\"title\":\"\\ud800\"}]}";
    QTest::newRow("an escaped key") << "{\"n\\u006ftes\":[" + a + "]}";
    QTest::newRow("repeated ids") << "{\"notes\":[" + a + "," + a + "]}";
    QTest::newRow("bad record") << "{\"notes\":[" + a + R"(,{"id":"b"}]})";
    QTest::newRow("a record not an object") << "{\"notes\":[" + a + ",1]}";
    QTest::newRow("truncated") << "{\"notes\":[" + a + "," + b.chopped(2);
    QTest::newRow("trailing garbage") << "{\"notes\":[" + a + "]} {}";
    QTest::newRow("invalid UTF-8") << QByteArray("{\"notes\":[{\"id\":\"\xC3\x28\",\"folderId\":\"f\"}]}");
    QTest::newRow("top level array") << QByteArray("[]");
    QTest::newRow("empty file") << QByteArray();
}

void OtherVersionTest::readsAsTheWholeDocumentReaderReads() {
    QFETCH(QByteArray, json);
    const std::optional<AppData> whole = AppData::fromJson(json);
    RecordCache cache;
    const std::optional<OtherVersion> version = OtherVersion::read(json, cache);
    QCOMPARE(version.has_value(), whole.has_value());
    if (!whole)
        return;
    // Repeated ids are renewed at random: only where they stand is compared.
    if (QTest::currentDataTag() == QByteArrayLiteral("repeated ids")) {
        QCOMPARE(version->size(), 2);
        QCOMPARE(version->id(0), QStringLiteral("a"));
        QVERIFY(version->id(1) != QStringLiteral("a"));
        return;
    }
    compareWithWholeReader(*version, *whole);
    // Read again, the cache knows every record: the same answer with nothing parsed.
    const std::optional<OtherVersion> again = OtherVersion::read(json, cache);
    QVERIFY(again);
    QCOMPARE(again->parsedCount(), 0);
    compareWithWholeReader(*again, *whole);
}

void OtherVersionTest::parsesOnlyTheRecordsItHasNotSeen() {
    AppData data = manyNotes(300);
    RecordCache cache;
    // Nothing known yet: read whole.
    const std::optional<OtherVersion> first = OtherVersion::read(data.toJson(), cache);
    QVERIFY(first);
    QCOMPARE(first->parsedCount(), 300);
    compareWithWholeReader(*first, data);

    // The next version: one note edited, one deleted, one added, two swapped.
    data.notes[10].content += QStringLiteral(" Edited.");
    data.notes.removeAt(20);
    data.notes.append(noteRecord(QStringLiteral("new"), QStringLiteral("f"), QStringLiteral("New"), 400));
    data.notes.swapItemsAt(30, 31);
    const QByteArray next = data.toJson();
    const std::optional<OtherVersion> second = OtherVersion::read(next, cache);
    QVERIFY(second);
    QCOMPARE(second->parsedCount(), 2);
    compareWithWholeReader(*second, *AppData::fromJson(next));

    // A version the cache barely knows is read whole again, and right.
    for (Note& note : data.notes)
        note.title += QStringLiteral(" (renamed)");
    const std::optional<OtherVersion> third = OtherVersion::read(data.toJson(), cache);
    QVERIFY(third);
    QCOMPARE(third->parsedCount(), data.notes.size());
    compareWithWholeReader(*third, data);
}

QTEST_GUILESS_MAIN(OtherVersionTest)
#include "tst_other_version.moc"

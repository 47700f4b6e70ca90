/*
 * Tests how folders and notes are written as JSON and read back, mostly by a round trip: build an
 * AppData, call toJson(), pass the bytes to fromJson() and compare. Reading gives either a whole
 * database or nothing; one unusable record fails the document, while missing, null or oversized
 * numeric values may fall back to defaults. Further tests cover the parts that reading rests on,
 * namely UTF-8 conversion and array counting, and small record functions such as copyWith() and
 * wordCount(). Large inputs are there because size must not change the result.
 */
#include "models/app_data.h"
#include "models/json_array_length.h"
#include "models/json_writer.h"
#include "models/utf8_text.h"

#include <simdjson.h>

#include <QBuffer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

class RecordsTest : public QObject {
    Q_OBJECT

private slots:
    void write_producesTheExactDocument();
    void write_emptyDatabaseUsesEmptyBrackets();
    void compactWriter_keepsKeyOrderWithoutSpaces();
    void readNote_defaultsForMissingOrNull();
    void readNote_keepsGivenValues();
    void readTags_anyJsonKindBecomesText();
    void readFolder_defaults();
    void readDocument_emptyObjectIsEmptyDatabase();
    void read_failsTheWholeDocument_data();
    void read_failsTheWholeDocument();
    void read_holdsWhatJsonAllows_data();
    void read_holdsWhatJsonAllows();
    void read_repeatedIdsGetNewOnes();
    void read_roundTripsMicroseconds();
    void read_largeDatabaseKeepsOrderAndFailsAsAWhole();
    void read_keepsEveryCharacterOfItsStrings_data();
    void read_keepsEveryCharacterOfItsStrings();
    void read_textHoldsNoMoreRoomThanItUses();
    void read_documentLargerThanTheKeptParser();
    void utf8Text_readsLikeQtAroundEveryBlockEdge();
    void arrayLength_countsPastTheParsersSizeField();
    void copyWith_keepsOrChangesEachField();
    void wordCount_data();
    void wordCount();
    void iconData_mapsKnownKeysOnly_data();
    void iconData_mapsKnownKeysOnly();
};

namespace {

// The parsed value is dereferenced without a check, so pass only text that is a valid date.
Timestamp at(const char* text) {
    return *Timestamp::parse(QString::fromLatin1(text));
}

// Wraps an array of notes into a document without other keys, so the version and the export time
// come from the defaults.
std::optional<AppData> readNotes(const QByteArray& notesArray) {
    return AppData::fromJson("{\"notes\":" + notesArray + "}");
}

// Opens like any device but reports an error for each transfer, which lets a test see whether the
// writer passes a failed write on to its caller.
class FailingDevice : public QIODevice {
protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

// Gives balanced brackets, for example "[[]]" for a depth of 2, so the depth is the one thing a
// parser can object to.
QByteArray nested(int depth) {
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

void RecordsTest::write_producesTheExactDocument() {
    AppData data;
    data.exportedAt = at("2026-03-01T09:05:07.250431");
    Folder folder;
    folder.id = "f-1";
    folder.name = "Arbeit \"Büro\" 📁";
    folder.orderIndex = 2;
    folder.iconName = "work";
    // Equal to 0xFF5E6AD2. With the top byte set it exceeds the greatest signed 32-bit value,
    // 2,147,483,647, so colours need a 64-bit field to stay positive in the file.
    folder.colorValue = 4284377810;
    folder.isProtected = true;
    folder.password = "abc";
    folder.createdAt = at("2026-01-02T03:04:05.006");
    Note note;
    note.id = "n-1";
    note.folderId = "f-1";
    note.title = "日本語 ✓";
    note.content = "line\\one\n\ttab\x01\r";
    note.orderIndex = 7;
    note.isPinned = true;
    note.tags = {"a", "b"};
    note.createdAt = at("2026-01-02T03:04:05.000");
    // One microsecond past the second, and in UTC. The fraction then needs six digits, where whole
    // milliseconds are written with three, and the "Z" must be kept to tell UTC from local time.
    note.updatedAt = at("2026-01-02T03:04:05.000001Z");
    // The second note leaves title, content and tags unset, which shows that they are written as
    // empty values rather than left out. It also has a deletion date, where the first note writes
    // null.
    Note empty;
    empty.id = "n-2";
    empty.folderId = "default";
    empty.createdAt = empty.updatedAt = at("2026-01-02T03:04:05.000");
    empty.deletedAt = at("2026-02-02T00:00:00.000");
    empty.isDeleted = true;
    data.folders = {folder};
    data.notes = {note, empty};

    const QByteArray expected = R"({
  "app": "Zeltrova",
  "version": "1.0.0",
  "exportedAt": "2026-03-01T09:05:07.250431",
  "folders": [
    {
      "id": "f-1",
      "name": "Arbeit \"Büro\" 📁",
      "orderIndex": 2,
      "iconName": "work",
      "colorValue": 4284377810,
      "isDeleted": false,
      "isProtected": true,
      "password": "abc",
      "createdAt": "2026-01-02T03:04:05.006"
    }
  ],
  "notes": [
    {
      "id": "n-1",
      "folderId": "f-1",
      "title": "日本語 ✓",
      "content": "line\\one\n\ttab\u0001\r",
      "orderIndex": 7,
      "isFavorite": false,
      "isPinned": true,
      "isDeleted": false,
      "deletedAt": null,
      "tags": [
        "a",
        "b"
      ],
      "createdAt": "2026-01-02T03:04:05.000",
      "updatedAt": "2026-01-02T03:04:05.000001Z"
    },
    {
      "id": "n-2",
      "folderId": "default",
      "title": "",
      "content": "",
      "orderIndex": 0,
      "isFavorite": false,
      "isPinned": false,
      "isDeleted": true,
      "deletedAt": "2026-02-02T00:00:00.000",
      "tags": [],
      "createdAt": "2026-01-02T03:04:05.000",
      "updatedAt": "2026-01-02T03:04:05.000"
    }
  ]
})";
    // Compared byte for byte, so key order, indentation and the absence of a final line break are
    // fixed too. Non-ASCII letters are written as themselves, not as escapes.
    QCOMPARE(data.toJson(), expected);

    const auto back = AppData::fromJson(data.toJson());
    QVERIFY(back.has_value());
    QCOMPARE(back->exportedAt, data.exportedAt);
    QCOMPARE(back->folders, data.folders);
    QCOMPARE(back->notes, data.notes);
    // Writing what was read must give the same bytes, which also catches a field that both reading
    // and comparing would ignore.
    QCOMPARE(back->toJson(), expected);
}

void RecordsTest::write_emptyDatabaseUsesEmptyBrackets() {
    AppData data;
    data.exportedAt = at("2026-03-01T00:00:00");
    // Empty lists stay on one line as [], and a time given without a fraction is still written
    // with three digits.
    QCOMPARE(data.toJson(), QByteArray("{\n  \"app\": \"Zeltrova\",\n  \"version\": \"1.0.0\",\n"
                                       "  \"exportedAt\": \"2026-03-01T00:00:00.000\",\n"
                                       "  \"folders\": [],\n  \"notes\": []\n}"));
}

void RecordsTest::compactWriter_keepsKeyOrderWithoutSpaces() {
    // The keys are deliberately out of alphabetical order: a QJsonObject would sort them and put
    // "count" first.
    const OrderedJsonObject settings = {{"noteCardStyle", QJsonValue("detailed")},
                                        {"defaultViewMode", QJsonValue("edit")},
                                        {"count", QJsonValue(3)},
                                        {"list", QJsonArray{1, "x", QJsonValue::Null}}};
    QCOMPARE(
        toCompactJson(settings),
        QByteArray(R"({"noteCardStyle":"detailed","defaultViewMode":"edit","count":3,"list":[1,"x",null]})"));
}

void RecordsTest::readNote_defaultsForMissingOrNull() {
    // Missing dates become the time of reading, which can't be known beforehand. The two stamps
    // taken around the call enclose it.
    const Timestamp before = Timestamp::now();
    const auto data = readNotes(R"([{"id":"n","folderId":"f","title":null,"tags":null,"createdAt":null}])");
    const Timestamp after = Timestamp::now();
    QVERIFY(data.has_value());
    QCOMPARE(data->notes.size(), 1);
    const Note& n = data->notes.first();
    // Null and missing are treated alike for the title. An empty title is a real value and stays
    // empty, as readNote_keepsGivenValues() checks.
    QCOMPARE(n.title, QString("Untitled Note"));
    QCOMPARE(n.content, QString());
    QCOMPARE(n.orderIndex, 0);
    QVERIFY(!n.isFavorite && !n.isPinned && !n.isDeleted);
    QVERIFY(!n.deletedAt.has_value());
    QVERIFY(n.tags.isEmpty());
    QVERIFY(before <= n.createdAt && n.createdAt <= after);
    QVERIFY(before <= n.updatedAt && n.updatedAt <= after);
    QCOMPARE(data->version, QString("1.0.0"));
}

void RecordsTest::readNote_keepsGivenValues() {
    const auto data = readNotes(
        R"([{"id":"n","folderId":"f","title":"","content":"x","orderIndex":-3,"isFavorite":true,"unknown":[1],
             "deletedAt":"2026-03-01 10:00:00","createdAt":"2026-03-01","updatedAt":"2026-03-01T10:00:00.5+01:00"}])");
    QVERIFY(data.has_value());
    const Note& n = data->notes.first();
    QCOMPARE(n.title, QString(""));
    QCOMPARE(n.orderIndex, -3);
    QVERIFY(n.isFavorite);
    // A space may stand in place of the "T", and a plain date means midnight. The time with an
    // offset is turned into UTC: 10:00:00.5 at +01:00 is 09:00:00.500Z.
    QCOMPARE(n.deletedAt->toString(), QString("2026-03-01T10:00:00.000"));
    QCOMPARE(n.createdAt.toString(), QString("2026-03-01T00:00:00.000"));
    QCOMPARE(n.updatedAt.toString(), QString("2026-03-01T09:00:00.500Z"));
}

void RecordsTest::readTags_anyJsonKindBecomesText() {
    // Tags are the one list where foreign kinds are accepted. Numbers keep their form, so 1.0
    // doesn't become "1", and lists and objects turn into compact JSON.
    const auto data =
        readNotes(R"([{"id":"n","folderId":"f","tags":[1,true,null,"x",-2,2.5,1.0,[1,2],{"a":1}]}])");
    QVERIFY(data.has_value());
    QCOMPARE(data->notes.first().tags,
             QStringList({"1", "true", "null", "x", "-2", "2.5", "1.0", "[1,2]", R"({"a":1})"}));
}

void RecordsTest::readFolder_defaults() {
    const auto data =
        AppData::fromJson(R"({"app":"Other","folders":[{"id":"f","name":"N","password":null}]})");
    QVERIFY(data.has_value());
    const Folder& f = data->folders.first();
    QCOMPARE(f.iconName, QString("folder"));
    // Compared as qint64, since the value doesn't fit a signed int; see the colour in
    // write_producesTheExactDocument().
    QCOMPARE(f.colorValue, qint64(0xFF5E6AD2));
    QCOMPARE(f.orderIndex, 0);
    QVERIFY(!f.password.has_value());
    QVERIFY(!f.isDeleted && !f.isProtected);
}

void RecordsTest::readDocument_emptyObjectIsEmptyDatabase() {
    const auto data = AppData::fromJson("{}");
    QVERIFY(data.has_value());
    QVERIFY(data->folders.isEmpty() && data->notes.isEmpty());
    QCOMPARE(data->version, QString("1.0.0"));
}

void RecordsTest::read_failsTheWholeDocument_data() {
    QTest::addColumn<QByteArray>("json");
    const QByteArray goodNote = R"({"id":"a","folderId":"f"})";
    // The bad record follows a good one, so a reader that returned the notes read so far would be
    // caught.
    auto notes = [&](const QByteArray& bad) { return "{\"notes\":[" + goodNote + "," + bad + "]}"; };
    auto folders = [](const QByteArray& bad) { return "{\"folders\":[" + bad + "]}"; };
    QTest::newRow("note without id") << notes(R"({"folderId":"f"})");
    QTest::newRow("note id null") << notes(R"({"id":null,"folderId":"f"})");
    QTest::newRow("note without folderId") << notes(R"({"id":"b"})");
    QTest::newRow("id a number") << notes(R"({"id":1,"folderId":"f"})");
    QTest::newRow("title a number") << notes(R"({"id":"b","folderId":"f","title":1})");
    QTest::newRow("content a list") << notes(R"({"id":"b","folderId":"f","content":[]})");
    // A whole number written with a fraction or an exponent is still a floating-point number to
    // the parser, and order indexes must be integers. So 2.0 and 1e2 both fail.
    QTest::newRow("orderIndex 2.0") << notes(R"({"id":"b","folderId":"f","orderIndex":2.0})");
    QTest::newRow("orderIndex 1e2") << notes(R"({"id":"b","folderId":"f","orderIndex":1e2})");
    QTest::newRow("orderIndex a string") << notes(R"({"id":"b","folderId":"f","orderIndex":"2"})");
    QTest::newRow("isPinned 1") << notes(R"({"id":"b","folderId":"f","isPinned":1})");
    QTest::newRow("deletedAt a number") << notes(R"({"id":"b","folderId":"f","deletedAt":5})");
    QTest::newRow("deletedAt not a date") << notes(R"({"id":"b","folderId":"f","deletedAt":"soon"})");
    // Right in form, but February has no 30th day. It must fail rather than roll over into March.
    QTest::newRow("createdAt not a date") << notes(R"({"id":"b","folderId":"f","createdAt":"2026-02-30"})");
    // A signed 64-bit count of microseconds reaches about 292,000 years to either side of 1970.
    // The year 999999 here and -300000 in the next row would both overflow it.
    QTest::newRow("updatedAt beyond the years a stamp holds")
        << notes(R"({"id":"b","folderId":"f","updatedAt":"+999999-12-31T23:59:59"})");
    QTest::newRow("folder createdAt before the years a stamp holds")
        << folders(R"({"id":"f","name":"n","createdAt":"-300000-01-01"})");
    QTest::newRow("tags a string") << notes(R"({"id":"b","folderId":"f","tags":"x"})");
    QTest::newRow("note a string") << notes(R"("note")");
    QTest::newRow("folder without name") << folders(R"({"id":"f"})");
    QTest::newRow("colorValue 1.5") << folders(R"({"id":"f","name":"n","colorValue":1.5})");
    QTest::newRow("iconName false") << folders(R"({"id":"f","name":"n","iconName":false})");
    QTest::newRow("password a number") << folders(R"({"id":"f","name":"n","password":123})");
    QTest::newRow("folders an object") << QByteArray(R"({"folders":{}})");
    QTest::newRow("notes hold a number") << QByteArray(R"({"notes":[1]})");
    QTest::newRow("version a number") << QByteArray(R"({"version":1})");
    QTest::newRow("exportedAt garbage") << QByteArray(R"({"exportedAt":"x"})");
    QTest::newRow("top level array") << QByteArray("[]");
    QTest::newRow("top level null") << QByteArray("null");
    // Cuts off "}]}", so the last record, its list and the document are all left open.
    QTest::newRow("truncated") << notes(goodNote).chopped(3);
    QTest::newRow("empty file") << QByteArray();
    // 0xC3 starts a two-byte character, but 0x28 is an opening parenthesis and no continuation
    // byte.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"notes\":[{\"id\":\"\xC3\x28\",\"folderId\":\"f\"}]}");
    // 1e400 is beyond the range of a double, about 1.8e308. Such a number is tolerated as an
    // unknown or numeric value, but not where a string or a record has to be.
    QTest::newRow("id a number too large to hold") << notes(R"({"id":1e400,"folderId":"f"})");
    QTest::newRow("notes hold a number too large to hold") << QByteArray(R"({"notes":[1e400]})");
    // This row and the next two pair a tolerated number with a real error. Making allowance for
    // the number must not hide the error.
    QTest::newRow("huge number in a truncated document") << QByteArray(R"({"x":1e400,"notes":[)");
    QTest::newRow("huge number and invalid UTF-8") << QByteArray("{\"x\":1e400,\"y\":\"\xC3\x28\"}");
    QTest::newRow("huge number glued to a letter") << QByteArray(R"({"x":1e400e})");
    // The lone surrogate by itself would be accepted; the record fails because it has no folderId.
    QTest::newRow("lone surrogate beside a bad record") << notes(R"({"id":"\ud800"})");
    // 5000 levels are far above 1024, the depth that simdjson allows by default.
    QTest::newRow("nesting deeper than the parser allows") << "{\"x\":" + nested(5000) + "}";
    QTest::newRow("trailing garbage") << QByteArray("{} {}");
}
void RecordsTest::read_failsTheWholeDocument() {
    QFETCH(QByteArray, json);
    QVERIFY(!AppData::fromJson(json).has_value());
}

namespace {

// The records as one line each, for comparing a whole document at once.
QString summary(const AppData& data) {
    // The version is included because it too falls back to a default when its value can't be used.
    QStringList lines{QStringLiteral("version ") + data.version};
    for (const Folder& f : data.folders)
        lines << QStringLiteral("folder %1 order %2 colour %3")
                     .arg(f.id)
                     .arg(f.orderIndex)
                     .arg(f.colorValue, 0, 16);
    // Id and title are filled in by one call, so a "%3" inside an id or title isn't replaced at
    // that step. The tags are joined with a bar, which shows where one ends and the next begins.
    for (const Note& n : data.notes)
        lines << QStringLiteral("note %1 %2 order %3 tags %4")
                     .arg(n.id, n.title)
                     .arg(n.orderIndex)
                     .arg(n.tags.join('|'));
    return lines.join('\n');
}

} // namespace

// JSON numbers of any size and \u escapes of lone surrogates are valid: a document holding them reads, an
// unusable number counting as missing where it is read and as its own text in a tag list.
void RecordsTest::read_holdsWhatJsonAllows_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");
    const QByteArray note = R"({"id":"n","folderId":"f","title":"T","orderIndex":4})";
    // What the ordinary note reads as. Rows that put something odd elsewhere in the document
    // expect exactly this, which shows that the note wasn't affected.
    const QString noteRead = "version 1.0.0\nnote n T order 4 tags ";
    // 2^64 is one more than the greatest unsigned 64-bit integer, so no integer type of the parser
    // can hold it.
    QTest::newRow("2^64 under an unknown key")
        << R"({"x":18446744073709551616,"notes":[)" + note + "]}" << noteRead;
    QTest::newRow("1e400 under an unknown key of a note")
        << QByteArray(R"({"notes":[{"id":"n","folderId":"f","title":"T","orderIndex":4,"size":1e400}]})")
        << noteRead;
    QTest::newRow("deep in an unknown value")
        << R"({"meta":{"a":[-1e400,{"b":-92233720368547758090}],"c":"\u0022 1e400"},"notes":[)" + note + "]}"
        << noteRead;
    // The exponent has twenty digits but a value of 1, so the number is just 10. The length of a
    // number says nothing about its size.
    QTest::newRow("exponent of twenty digits")
        << R"({"x":1e00000000000000000001,"notes":[)" + note + "]}" << noteRead;
    QTest::newRow("huge orderIndex counts as missing")
        << QByteArray(R"({"notes":[{"id":"n","folderId":"f","title":"T","orderIndex":1e400}]})")
        << "version 1.0.0\nnote n T order 0 tags ";
    // 2^64 - 1 still fits an unsigned 64-bit integer, so the parser can hold it, but an order
    // index is signed. It ends up as 0, like a missing one.
    QTest::newRow("orderIndex beyond signed 64 bits counts as missing")
        << QByteArray(
               R"({"notes":[{"id":"n","folderId":"f","title":"T","orderIndex":18446744073709551615}]})")
        << "version 1.0.0\nnote n T order 0 tags ";
    QTest::newRow("huge folder numbers and version count as missing")
        << QByteArray(R"({"version":1e400,"folders":[{"id":"f","name":"N","orderIndex":-1e400,)"
                      R"("colorValue":99999999999999999999999}]})")
        << "version 1.0.0\nfolder f order 0 colour ff5e6ad2";
    // The spelling is kept, so "1E400" retains its capital letter. The quoted "1e400" was text
    // from the start and comes out the same.
    QTest::newRow("huge tags read as their text")
        << QByteArray(R"({"notes":[{"id":"n","folderId":"f","title":"T","tags":[18446744073709551616,1E400,)"
                      R"(-1e400,"1e400",7]}]})")
        << "version 1.0.0\nnote n T order 0 tags 18446744073709551616|1E400|-1e400|1e400|7";
    // The keys spell "notes" and "tags" once their escapes are resolved. Searching the raw bytes
    // for those names would miss this list and lose the tag's text.
    QTest::newRow("tag keys written with escapes")
        << QByteArray(R"({"n\u006ftes":[{"id":"n","folderId":"f","title":"T","t\u0061gs":[1e400]}]})")
        << "version 1.0.0\nnote n T order 0 tags 1e400";
    // The name "tags" matters only inside a note. At the top level and in a folder it is an
    // unknown key, and its contents are ignored.
    QTest::newRow("a tag list elsewhere is no tag list")
        << R"({"tags":[1e400],"folders":[{"id":"f","name":"N","tags":[1e400]}],"notes":[)" + note + "]}"
        << "version 1.0.0\nfolder f order 0 colour ff5e6ad2\nnote n T order 4 tags ";
    QTest::newRow("number-like text in strings stays")
        << QByteArray(R"({"x":1e400,"notes":[{"id":"n","folderId":"f","title":"1e400 \"2e999\""}]})")
        << "version 1.0.0\nnote n 1e400 \"2e999\" order 0 tags ";
    QTest::newRow("lone surrogates become U+FFFD")
        << QByteArray(
               R"({"notes":[{"id":"n","folderId":"f","title":"\ud800|a\uDC00b|\uD800\ud83d\ude00|\udbff",)"
               R"("tags":["\ud800x"]}]})")
        << QString("version 1.0.0\nnote n \uFFFD|a\uFFFDb|\uFFFD\U0001F600|\uFFFD order 0 tags \uFFFDx");
    QTest::newRow("lone surrogate in a key and a huge number together")
        << R"({"\ud800":1e400,"notes":[)" + note + "]}" << noteRead;
}
void RecordsTest::read_holdsWhatJsonAllows() {
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    const std::optional<AppData> data = AppData::fromJson(json);
    QVERIFY(data.has_value());
    QCOMPARE(summary(*data), expected);
    // What was read is written and read back alike.
    const std::optional<AppData> again = AppData::fromJson(data->toJson());
    QVERIFY(again.has_value());
    QCOMPARE(summary(*again), expected);
}

// Lookups by id take the first match: a repeated id would hide the later record, so it gets a new one. The
// notes of a repeated folder id stay with the first folder of that id.
void RecordsTest::read_repeatedIdsGetNewOnes() {
    // "f" appears three times and "n" twice, so two folders and one note need new ids.
    const QByteArray json = R"({"folders":[{"id":"f","name":"First"},{"id":"g","name":"Other"},
        {"id":"f","name":"Second"},{"id":"f","name":"Third"}],
        "notes":[{"id":"n","folderId":"f","title":"one"},{"id":"m","folderId":"g","title":"two"},
        {"id":"n","folderId":"f","title":"three"}]})";
    // A random UUID: the third group begins with the version digit 4, and the fourth with 8, 9, a
    // or b for the variant.
    const QRegularExpression uuid4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    // One warning is expected for each replaced id: two folders and one note. Qt Test fails the
    // test if an expected message doesn't arrive, so this also checks that the warnings are given.
    for (int i = 0; i < 3; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("repeats the id [fn];"));
    const std::optional<AppData> data = AppData::fromJson(json);
    QVERIFY(data.has_value());
    QCOMPARE(data->folders.size(), 4);
    QCOMPARE(data->notes.size(), 3);
    QCOMPARE(data->folders[0].id, QString("f"));
    QCOMPARE(data->folders[1].id, QString("g"));
    QVERIFY(uuid4.match(data->folders[2].id).hasMatch());
    QVERIFY(uuid4.match(data->folders[3].id).hasMatch());
    // Each repeat gets an id of its own. One shared new id would leave "Third" hidden behind
    // "Second".
    QVERIFY(data->folders[2].id != data->folders[3].id);
    QCOMPARE(data->folders[2].name, QString("Second"));
    QCOMPARE(data->notes[0].id, QString("n"));
    QCOMPARE(data->notes[1].id, QString("m"));
    QVERIFY(uuid4.match(data->notes[2].id).hasMatch());
    QCOMPARE(data->notes[2].title, QString("three"));
    // The third note has a new id but still points to "f", the first folder of that name.
    for (const Note& note : data->notes)
        QCOMPARE(note.folderId, QString(note.title == "two" ? "g" : "f"));
}

void RecordsTest::read_roundTripsMicroseconds() {
    AppData data;
    Note note;
    note.id = "n";
    note.folderId = "f";
    // The last three digits are not zero, so rounding to milliseconds would show. The next stamp
    // has 1 as its whole fraction, which tests the leading zeros: .000001.
    note.createdAt = Timestamp::fromLocalMicros(1'767'225'600'123'456);
    note.updatedAt = Timestamp::fromLocalMicros(1'767'225'600'000'001);
    data.notes = {note};
    const auto back = AppData::fromJson(data.toJson());
    QVERIFY(back.has_value());
    QCOMPARE(back->notes.first().createdAt, note.createdAt);
    QCOMPARE(back->notes.first().updatedAt, note.updatedAt);
    QCOMPARE(back->exportedAt, data.exportedAt);
}

void RecordsTest::read_largeDatabaseKeepsOrderAndFailsAsAWhole() {
    // Large databases are read on more than one thread: order and failure must not depend on that.
    AppData data;
    // The index is both id and order, so a record out of place shows up when the lists are
    // compared. The text mixes characters of one, three and four UTF-8 bytes.
    for (int i = 0; i < 9000; ++i) {
        Note n;
        n.id = QString::number(i);
        n.folderId = "f";
        n.content = QString("Inhalt %1 日本語 🚀").arg(i);
        n.orderIndex = i;
        data.notes.append(n);
    }
    const QByteArray json = data.toJson();

    // Streamed in chunks, to a device and to a file descriptor.
    for (int round = 0; round < 2; ++round) {
        // Each round uses a new buffer. The second one shows that writing leaves nothing behind in
        // data that would change the next output.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(data.writeJson(&buffer));
        QCOMPARE(buffer.data(), json);
    }
    for (int round = 0; round < 2; ++round) {
        QTemporaryFile file;
        QVERIFY(file.open());
        QVERIFY(data.writeJson(int(file.handle())));
        // The descriptor writes at the same place in the file that reading would go on from, so go
        // back to the start first.
        file.seek(0);
        QCOMPARE(file.readAll(), json);
    }
    // -1 is no valid descriptor, so the write fails and has to be reported by the return value.
    QVERIFY(!data.writeJson(-1));
    FailingDevice failing;
    failing.open(QIODevice::WriteOnly);
    QVERIFY(!data.writeJson(&failing));

    const auto back = AppData::fromJson(json);
    QVERIFY(back.has_value());
    QCOMPARE(back->notes, data.notes);

    // One target is near the start and the other is the last record, so the error turns up in
    // different parts of the list. The closing quotation mark keeps "100" from matching 1000.
    for (const QByteArray& target : {QByteArray("\"id\": \"100\""), QByteArray("\"id\": \"8999\"")}) {
        QByteArray broken = json;
        const qsizetype at = broken.indexOf(target);
        QVERIFY(at > 0);
        // An id that is a number makes the record unusable while the JSON stays well formed, so
        // the failure comes from reading the record and not from parsing.
        broken.replace(at, target.size(), "\"id\": 5");
        QVERIFY2(!AppData::fromJson(broken).has_value(), target.constData());
    }
}

// Every record stays in memory for the whole run: text read from UTF-8 must not keep the room of one UTF-16
// unit per byte (three times what Japanese needs).
void RecordsTest::read_textHoldsNoMoreRoomThanItUses() {
    AppData data;
    Note note;
    note.id = "n";
    note.folderId = "f";
    note.title = QString("日本語のタイトル").repeated(4);
    // The leading U+FEFF is part of the text and has to survive, as the comparison with the
    // original note shows.
    note.content = QString(QChar(0xFEFF)) + QString("日本語のメモ、絵文字 🚀 つき。").repeated(100);
    note.tags = {QString("旅行").repeated(30)};
    data.notes = {note};
    const auto back = AppData::fromJson(data.toJson());
    QVERIFY(back.has_value());
    QCOMPARE(back->notes.first(), note);
    const Note& read = back->notes.first();
    // Up to 32 unused units are allowed, so that rounding by the allocator doesn't fail the test.
    // The content of well over a thousand units would far exceed that if it kept one unit per
    // byte.
    for (const QString& text : {read.title, read.content, read.tags.first()})
        QVERIFY2(text.capacity() <= text.size() + 32,
                 qPrintable(QString("room for %1, %2 used").arg(text.capacity()).arg(text.size())));
}

// Large documents are parsed with buffers of their own: they read exactly as small ones, from a buffer with
// or without room behind its bytes, and fail as a whole.
void RecordsTest::read_documentLargerThanTheKeptParser() {
    AppData data;
    for (int i = 0; i < 3; ++i) {
        Note note;
        note.id = QString::number(i);
        note.folderId = "f";
        // Each round adds 32 bytes in JSON, where the line break takes two: 32 x 150,000 x 3 is
        // about 14.4 million bytes, above the 9 MiB checked below.
        note.content = QString("Zeile %1 mit 日本語 und 🚀\n").arg(i).repeated(150'000);
        data.notes.append(note);
    }
    const QByteArray json = data.toJson();
    QVERIFY(json.size() > 9 * 1024 * 1024);
    QByteArray padded = json;
    // Makes room for 64 more bytes, the padding that simdjson wants to be able to read past the
    // end of its input. The other buffer is squeezed to its exact size, so there the padding has
    // to come from elsewhere.
    padded.reserve(json.size() + 64);
    QByteArray tight(json.constData(), json.size());
    tight.squeeze();
    for (const QByteArray* bytes : {&padded, &tight}) {
        const auto back = AppData::fromJson(*bytes);
        QVERIFY(back.has_value());
        QCOMPARE(back->notes, data.notes);
        // Text of this size must have no spare room at all, whereas smaller text may keep a
        // little.
        QCOMPARE(back->notes[2].content.capacity(), back->notes[2].content.size());
    }
    QByteArray broken = json;
    // First a record with an id of the wrong kind, then a document without its closing brace: one
    // error is found in reading, the other in parsing.
    broken.replace("\"id\": \"2\"", "\"id\": 2");
    QVERIFY(!AppData::fromJson(broken).has_value());
    broken = json;
    broken.chop(1);
    QVERIFY(!AppData::fromJson(broken).has_value());
}

// Text is widened sixteen bytes at a time: every kind of character, well-formed or not, at every position
// around the block edges reads as Qt reads UTF-8 (a leading U+FEFF kept), with no unused room.
void RecordsTest::utf8Text_readsLikeQtAroundEveryBlockEdge() {
    const QByteArray pieces[] = {
        "\x7F", "\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x9A\x80", "\xEF\xBB\xBF", "\xF4\x8F\xBF\xBF",
        // Malformed: a stray continuation byte, cut sequences, overlong forms, an encoded surrogate, beyond
        // U+10FFFF, bytes that never start a character.
        "\x80", "\xC3", "\xE6\x97", "\xF0\x9F\x9A", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80",
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF"};
    // The lengths lie on and next to multiples of sixteen. As the piece is inserted at each
    // position, it begins before, at and after a block edge and also runs across it.
    for (const qsizetype length : {0, 1, 15, 16, 17, 31, 32, 33, 47}) {
        for (qsizetype at = 0; at <= length; ++at) {
            for (const QByteArray& piece : pieces) {
                QByteArray bytes(length, 'a');
                bytes.insert(at, piece);
                QString expected = QString::fromUtf8(bytes);
                // QString::fromUtf8() drops a leading byte order mark, while stringFromUtf8()
                // keeps it, so it is put back before comparing.
                if (bytes.startsWith("\xEF\xBB\xBF"))
                    expected.prepend(QChar(0xFEFF));
                const QString read = stringFromUtf8(std::string_view(bytes.constData(), size_t(bytes.size())));
                // The bytes in hexadecimal serve as the failure message, since malformed text
                // could not be printed readably.
                const QByteArray where = bytes.toHex(' ');
                QVERIFY2(read == expected, where.constData());
                QVERIFY2(read.capacity() == read.size(), where.constData());
            }
        }
    }
}

void RecordsTest::read_keepsEveryCharacterOfItsStrings_data() {
    QTest::addColumn<QString>("text");
    const QChar mark(0xFEFF);
    QTest::newRow("leading byte order mark") << QString(mark) + "Notiz";
    // Dropping one mark would leave the other in place, so a reader that strips a single leading
    // mark shows up here as well.
    QTest::newRow("two leading marks") << QString(mark) + mark + "x";
    QTest::newRow("only a mark") << QString(mark);
    QTest::newRow("mark inside") << "a" + QString(mark) + "b";
    // Long enough to pass through many sixteen-byte blocks after the mark.
    QTest::newRow("long text after a mark") << QString(mark) + QString(300, 'w');
}

// Whatever the writer puts out comes back unchanged, in every kind of string field.
void RecordsTest::read_keepsEveryCharacterOfItsStrings() {
    QFETCH(QString, text);
    AppData data;
    Folder folder;
    folder.id = text;
    folder.name = text;
    folder.iconName = text;
    folder.password = text;
    data.folders = {folder};
    Note note;
    note.id = text;
    note.folderId = text;
    note.title = text;
    note.content = text;
    // Two tags, so that the one with the mark is also tested as an element with a neighbour.
    note.tags = {text, "plain"};
    data.notes = {note};
    data.version = text;

    const QByteArray json = data.toJson();
    const auto back = AppData::fromJson(json);
    QVERIFY(back.has_value());
    QCOMPARE(back->version, text);
    QCOMPARE(back->folders, data.folders);
    QCOMPARE(back->notes, data.notes);
    // Comparing the bytes covers what the field comparisons above leave out, such as the export
    // time.
    QCOMPARE(back->toJson(), json);
}

void RecordsTest::arrayLength_countsPastTheParsersSizeField() {
    // The parser keeps an array's size in 24 bits; one element more than that must still be counted.
    constexpr qsizetype count = 0xFFFFFF + 2;
    // "[0,0,...,0]"
    QByteArray json(2 * count + 1, ',');
    // The commas are already in place; the brackets and zeros go between them. A count of 3 takes
    // 2 x 3 + 1 = 7 bytes: "[0,0,0]", with the zeros at the odd positions 1, 3 and 5.
    json[0] = '[';
    for (qsizetype i = 1; i < json.size(); i += 2)
        json[i] = '0';
    json[json.size() - 1] = ']';
    // The parser owns the parsed document and list merely refers to it, so the parser has to live
    // until the count is done.
    simdjson::dom::parser parser;
    simdjson::dom::array list;
    // get() returns an error code that is zero on success, hence the negation.
    QVERIFY(!parser.parse(json.constData(), size_t(json.size())).get_array().get(list));
    QCOMPARE(jsonArrayLength(list), count);
}

void RecordsTest::copyWith_keepsOrChangesEachField() {
    Note n;
    n.id = "n";
    n.folderId = "f";
    n.title = "t";
    n.content = "c";
    n.tags = {"x"};
    n.orderIndex = 4;
    n.createdAt = n.updatedAt = at("2020-01-01T00:00:00");
    const Timestamp before = Timestamp::now();
    // Only the named field changes. The update time is the exception: when it isn't given, it is
    // set to the current time, because the copy counts as an edit.
    const Note fav = n.copyWith({.isFavorite = true});
    QVERIFY(fav.isFavorite);
    QCOMPARE(fav.title, n.title);
    QCOMPARE(fav.orderIndex, 4);
    QCOMPARE(fav.createdAt, n.createdAt);
    QCOMPARE(fav.tags, n.tags);
    QVERIFY(fav.updatedAt >= before);

    // A given update time is used as it is, which a caller needs when the change belongs to
    // another moment.
    const Note moved = n.copyWith({.folderId = QString("g"),
                                   .isDeleted = true,
                                   .deletedAt = at("2021-01-01T00:00:00"),
                                   .updatedAt = at("2022-01-01T00:00:00")});
    QCOMPARE(moved.folderId, QString("g"));
    QVERIFY(moved.isDeleted);
    QCOMPARE(moved.deletedAt, std::optional(at("2021-01-01T00:00:00")));
    QCOMPARE(moved.updatedAt, at("2022-01-01T00:00:00"));

    // Absent deletedAt keeps the old one: copyWith cannot clear it.
    QCOMPARE(moved.copyWith({.title = QString("x")}).deletedAt, moved.deletedAt);
}

void RecordsTest::wordCount_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("words");
    QTest::newRow("empty") << "" << 0;
    // U+3000 and U+FEFF count as white space here along with the ASCII kinds, so nothing is left
    // to count.
    QTest::newRow("white space only") << " \t\n\u3000\uFEFF" << 0;
    QTest::newRow("two words padded") << "   hello    world  \n" << 2;
    // Words are simply runs between white space, so the Markdown mark "#" is counted as one.
    QTest::newRow("heading") << "# Title" << 2;
    QTest::newRow("ideographic space") << "日本語\u3000テキスト" << 2;
    QTest::newRow("no-break and narrow spaces") << "a\u00A0b\u202Fc\u2009d" << 4;
    QTest::newRow("line and paragraph separators") << "a\u2028b\u2029c" << 3;
    QTest::newRow("byte-order mark splits") << "a\uFEFFb" << 2;
    // Without white space a whole Japanese sentence is a single word; no attempt is made to split
    // it by language.
    QTest::newRow("no spaces in Japanese") << "これは一つの文です。" << 1;
    // U+200B has "space" in its name but doesn't separate words, unlike U+FEFF two rows above,
    // which is just as invisible.
    QTest::newRow("zero-width space is not white space") << "a\u200Bb" << 1;
}
void RecordsTest::wordCount() {
    QFETCH(QString, content);
    QFETCH(int, words);
    Note n;
    n.content = content;
    QCOMPARE(n.wordCount(), words);
}

void RecordsTest::iconData_mapsKnownKeysOnly_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("icon");
    // The icons are stored as int, so the column needs no type beyond those Qt already knows.
    QTest::newRow("work") << "work" << int(FolderIcon::work);
    QTest::newRow("idea") << "idea" << int(FolderIcon::idea);
    QTest::newRow("code") << "code" << int(FolderIcon::code);
    QTest::newRow("rocket") << "rocket" << int(FolderIcon::rocket);
    QTest::newRow("book") << "book" << int(FolderIcon::book);
    QTest::newRow("star") << "star" << int(FolderIcon::star);
    QTest::newRow("personal") << "personal" << int(FolderIcon::personal);
    QTest::newRow("folder") << "folder" << int(FolderIcon::folder);
    // Keys are compared with their case. "Work" is therefore unknown and gives the plain folder
    // icon, as any other unknown key does, rather than an error.
    QTest::newRow("case matters") << "Work" << int(FolderIcon::folder);
    QTest::newRow("unknown") << "banana" << int(FolderIcon::folder);
}
void RecordsTest::iconData_mapsKnownKeysOnly() {
    QFETCH(QString, key);
    QFETCH(int, icon);
    Folder f;
    f.iconName = key;
    QCOMPARE(int(f.iconData()), icon);
}

// Starts a QCoreApplication without a window system, so the test can run where there is no
// display.
QTEST_GUILESS_MAIN(RecordsTest)
#include "tst_records.moc"

/*
 * Checks the text helpers of a note list against fixed inputs: which ranges of a text match a
 * query, how marked-up content becomes preview text, and how titles, dates, the footer and
 * messages read. Each _data function fills a table, and Qt Test runs the test of the same name
 * once per row. The snippet checks build on each other: noteSnippet is compared with literal
 * results, then serves as the reference for noteSnippetStart on large inputs.
 */
#include "providers/note_list_text.h"

#include <QTest>

using Ranges = QList<TextRange>;
// Table cells travel through Qt's meta type system, so addColumn and QFETCH need the list type
// known there.
Q_DECLARE_METATYPE(Ranges)

class NoteListTextTest final : public QObject {
    Q_OBJECT

private slots:
    void highlight_data();
    void highlight();
    void highlight_lengthChangingLowerCase_staysInsideText();
    void snippet_data();
    void snippet();
    void snippetStart_data();
    void snippetStart();
    void displayTitleDateAndFooter();
};

void NoteListTextTest::highlight_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ranges>("ranges");
    // A range is start and length: "PLAN" begins at index 9 of the text, giving {9, 4}.
    QTest::newRow("tag query matches the word in any case")
        << "#plan" << "Plan the PLAN, plan" << Ranges{{0, 4}, {9, 4}, {15, 4}};
    QTest::newRow("hash alone") << "#" << "a # b" << Ranges{};
    QTest::newRow("spaces only") << "   " << "a b" << Ranges{};
    // The search resumes after the end of a match, so index 1 is not reported although "aa" also
    // starts there.
    QTest::newRow("no overlap: aa in aaaa") << "aa" << "aaaa" << Ranges{{0, 2}, {2, 2}};
    QTest::newRow("trimmed query") << "  ab " << "xabx ab" << Ranges{{1, 2}, {5, 2}};
    // The query becomes "ab", but the text keeps its hash, so "a#b" at index 3 does not match.
    QTest::newRow("inner hashes removed") << "a#b" << "ab a#b" << Ranges{{0, 2}};
    QTest::newRow("inner space kept") << "b c" << "abc b c" << Ranges{{4, 3}};
    QTest::newRow("no match") << "zz" << "abc" << Ranges{};
    QTest::newRow("japanese") << "\u30E1\u30E2" << "\u65B0\u3057\u3044\u30E1\u30E2" << Ranges{{3, 2}};
}

void NoteListTextTest::highlight() {
    QFETCH(QString, query);
    QFETCH(QString, text);
    QFETCH(Ranges, ranges);
    QCOMPARE(highlightRanges(query, text), ranges);
}

void NoteListTextTest::highlight_lengthChangingLowerCase_staysInsideText() {
    // U+0130 lower-cases to two code units: matches map back onto whole characters of the given text.
    const QString text = QStringLiteral("\u0130stanbul i\u0130 x");
    // Without a change in length the rest of the test would prove nothing about mapping positions
    // back.
    QCOMPARE_NE(text.toLower().size(), text.size());
    const Ranges ranges = highlightRanges(QStringLiteral("i"), text);
    QVERIFY(!ranges.isEmpty());
    int end = 0;
    // Ranges must come in ascending order, without overlap or empty entries; end carries the end
    // of the previous range into the next pass.
    for (const TextRange& range : ranges) {
        QVERIFY(range.start >= end);
        QVERIFY(range.length > 0);
        end = range.start + range.length;
        QVERIFY(end <= text.size());
    }
    // The match covers only the first of the two lower-case units, yet the range spans the whole
    // original character.
    QCOMPARE(ranges.first(), (TextRange{0, 1}));
    // "stan" starts at index 2 in the lower-cased text but at index 1 in the given one.
    const Ranges stan = highlightRanges(QStringLiteral("stan"), text);
    QCOMPARE(stan, (Ranges{{1, 4}}));
}

void NoteListTextTest::snippet_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("snippet");
    QTest::newRow("link keeps its text") << "See [the docs](https://x.y/a) now" << "See the docs now";
    QTest::newRow("editor image") << "![Screenshot](media/img_1.png)" << "!Screenshot";
    // Only the outer ends are trimmed: the space after the removed ">" stays, and dropping "-"
    // leaves two spaces before "item".
    QTest::newRow("marks removed then trimmed")
        << "# Title\n> quote *bold* `code` - item" << "Title\n quote bold code  item";
    QTest::newRow("rule of dashes") << "---\n- - -" << "";
    QTest::newRow("brackets without target stay") << "[a] (b)" << "[a] (b)";
    QTest::newRow("link of marks only") << "  [--](x) # " << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("spaces and marks before a word") << " \n## * > `x`" << "x";
}

void NoteListTextTest::snippet() {
    QFETCH(QString, content);
    QFETCH(QString, snippet);
    QCOMPARE(noteSnippet(content), snippet);
    // What decides whether a card has a preview line agrees, without making the snippet.
    QCOMPARE(noteHasSnippet(content), !snippet.isEmpty());
}

void NoteListTextTest::snippetStart_data() {
    QTest::addColumn<QString>("content");
    const QString line = QStringLiteral("# Heading with [a link](https://x.y) and *marks* `code`\n");
    QTest::newRow("short text") << QString(line + line);
    QTest::newRow("long text") << line.repeated(5000);
    // These first 12000 characters yield no visible text, so a start taken from a fixed-size
    // prefix of the content would come out empty.
    QTest::newRow("long run of marks before the text") << QStringLiteral("---\n").repeated(3000) + line.repeated(100);
    QTest::newRow("one long line") << QStringLiteral("word ").repeated(20000);
    QTest::newRow("one long line of links") << QStringLiteral("[a link](https://x.y)").repeated(20000);
    QTest::newRow("one long line without spaces") << QStringLiteral("{\"list\":[1,2,3]},").repeated(50000);
    QTest::newRow("an inline image's data on one long line")
        << QStringLiteral("Text before ![pic](data:image/png;base64,") + QString(200000, u'A') +
               QStringLiteral(") and after");
}

void NoteListTextTest::snippetStart() {
    QFETCH(QString, content);
    const QString full = noteSnippet(content);
    const QString start = noteSnippetStart(content, 300);
    // The result may run past the 300 characters asked for, but it may be shorter only when it is
    // the entire snippet.
    QVERIFY(start.size() > 300 || start == full);
    QCOMPARE(start.left(300), full.left(300));
}

void NoteListTextTest::displayTitleDateAndFooter() {
    QCOMPARE(noteDisplayTitle(QString()), QStringLiteral("Untitled Note"));
    // Only an empty title gets the placeholder; a title of spaces is shown as it is.
    QCOMPARE(noteDisplayTitle(QStringLiteral("  ")), QStringLiteral("  "));
    // One minute before midnight in local time, a conversion to another zone could show up as the
    // wrong day.
    QCOMPARE(noteCardDate(Timestamp::fromLocalDateTime(QDateTime(QDate(2026, 12, 14), QTime(23, 59)))),
             QStringLiteral("Dec 14"));
    QCOMPARE(noteListFooterText(3, NoteSortOrder::updatedAtDesc), QStringLiteral("3 notes  \u2022  Updated (Newest)"));
    QCOMPARE(noteListFooterText(0, NoteSortOrder::titleAsc), QStringLiteral("0 notes  \u2022  Title (A \u2192 Z)"));
    QCOMPARE(movedToTrashToastText(QString()), QStringLiteral("\"Note\" moved to Trash"));
    QCOMPARE(movedToTrashToastText(QStringLiteral("Plan")), QStringLiteral("\"Plan\" moved to Trash"));
    QVERIFY(!isSearchActive(QStringLiteral("   ")));
    QVERIFY(isSearchActive(QStringLiteral(" a ")));
}

QTEST_GUILESS_MAIN(NoteListTextTest)
#include "tst_note_list_text.moc"

/*
 * Checks a text search and the stepping between its matches. The table rows give a text, a needle,
 * two options and the expected start offsets, which the test slot compares with what
 * findAllMatches returns. The stepping test uses a hand-made list in ascending order instead, so
 * it does not depend on the search.
 */
#include "models/text_find.h"

#include <QTest>

class TextFindTest final : public QObject {
    Q_OBJECT

private slots:
    void findAll_caseWholeWordAndOverlap_data();
    void findAll_caseWholeWordAndOverlap();
    void neighbours_wrapAroundTheEnds();
};

using Starts = QList<int>;

void TextFindTest::findAll_caseWholeWordAndOverlap_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<Starts>("starts");
    // The needle stands at 0, 4, 8, 15 (the end of concat), 19 (cat_1) and 25. Whole word drops
    // 15, because a letter stands before it, and 19, because an underscore counts as a word
    // character; the full stop after 25 does not.
    const QString text = QStringLiteral("Cat cat CAT concat cat_1 cat.");
    QTest::newRow("any case") << text << "cat" << false << false << Starts{0, 4, 8, 15, 19, 25};
    QTest::newRow("same case") << text << "cat" << true << false << Starts{4, 15, 19, 25};
    QTest::newRow("whole word, any case") << text << "cat" << false << true << Starts{0, 4, 8, 25};
    QTest::newRow("whole word, same case") << text << "CAT" << true << true << Starts{8};
    QTest::newRow("empty needle") << text << "" << false << false << Starts{};
    // The search goes on behind the last match, so the overlapping hit at 1 is not reported.
    QTest::newRow("not overlapping") << QStringLiteral("aaaa") << "aa" << false << false << Starts{0, 2};
    QTest::newRow("needle longer than text") << QStringLiteral("ab") << "abc" << false << false << Starts{};
    QTest::newRow("Japanese") << QStringLiteral("日本語の日本") << "日本" << false << false << Starts{0, 4};
    QTest::newRow("Japanese is a word character")
        << QStringLiteral("日本語 日本 本") << QString::fromUtf8("日本") << false << true << Starts{4};
    // Offsets count UTF-16 units. The emoji takes two, so cat starts at 2.
    QTest::newRow("emoji around a word is no word character")
        << QStringLiteral("\U0001F600cat\U0001F600") << "cat" << false << true << Starts{2};
    QTest::newRow("accented letters fold")
        << QStringLiteral("École école") << "ÉCOLE" << false << false << Starts{0, 6};
    QTest::newRow("across lines") << QStringLiteral("end\nstart") << "d\ns" << false << false << Starts{2};
}

void TextFindTest::findAll_caseWholeWordAndOverlap() {
    QFETCH(QString, text);
    QFETCH(QString, needle);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(Starts, starts);
    const QList<TextMatch> matches = findAllMatches(text, needle, FindOptions{matchCase, wholeWord});
    Starts got;
    for (const TextMatch& match : matches) {
        // A start alone would not show a match of the wrong extent, so the length is checked too.
        QCOMPARE(match.length, needle.size());
        got.append(match.start);
    }
    QCOMPARE(got, starts);
}

void TextFindTest::neighbours_wrapAroundTheEnds() {
    // Pairs are start and length. The results below are indexes into this list, not text offsets,
    // with -1 for an empty list.
    const QList<TextMatch> matches{{2, 3}, {10, 3}, {20, 3}};
    QCOMPARE(matchAtOrAfter(matches, 0), 0);
    QCOMPARE(matchAtOrAfter(matches, 2), 0);
    QCOMPARE(matchAtOrAfter(matches, 3), 1);
    QCOMPARE(matchAtOrAfter(matches, 21), 0); // wraps to the first
    // Looking back goes by where a match ends: 10 + 3 = 13 is still before 13, but not before 12,
    // so the next line falls back to index 0.
    QCOMPARE(matchBefore(matches, 13), 1);
    QCOMPARE(matchBefore(matches, 12), 0);
    QCOMPARE(matchBefore(matches, 4), 2); // wraps to the last
    QCOMPARE(matchAtOrAfter({}, 5), -1);
    QCOMPARE(matchBefore({}, 5), -1);
}

QTEST_APPLESS_MAIN(TextFindTest)

#include "tst_text_find.moc"

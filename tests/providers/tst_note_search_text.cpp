// The notes' lower-case search text is made by a fast path for plain ASCII; it must give the very bytes of
// the general lower-casing.

#include "providers/stored_note.h"

#include <QTest>

// Checks row by row that appendLowerUtf8 adds to a buffer the same bytes as QString::toLower
// followed by toUtf8.
class NoteSearchTextTest final : public QObject {
    Q_OBJECT

private slots:
    void lowerUtf8_equalsTheGeneralLowerCasing_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("short ASCII") << QStringLiteral("AbC");
        QTest::newRow("one vector exactly") << QStringLiteral("ABCDEFGH");
        QTest::newRow("vector and a tail") << QStringLiteral("Hello, WORLD! [Zz@`{]");
        // The neighbours of A, Z, a and z must come out unchanged; U+007F is the last ASCII code
        // and U+0080 the first above it.
        QTest::newRow("ASCII edges") << QString::fromUtf16(u"@AZ[`az{\u007f\u0080\u00c0");
        QTest::newRow("Latin accents") << QStringLiteral("ÀÉÎÕÜ Ünïcödé STRASSE ß");
        QTest::newRow("special casing") << QStringLiteral("İSTANBUL İ and ΣΑΣ Ω");
        QTest::newRow("Japanese with ASCII") << QStringLiteral("今日はABCの打ち合わせ、Meeting at 10");
        QTest::newRow("surrogate pairs") << QStringLiteral("👍🏽 Thumbs UP 𝐀𝐁 𐐀𐐁 DESERET");
        QTest::newRow("long mixed") << QStringLiteral("The QUICK brown Fox — Ärger über Öl; ").repeated(40);
        // The length is passed because fromUtf16 would otherwise stop at the NUL.
        QTest::newRow("NUL inside") << QString::fromUtf16(u"AB\0CD", 5);
    }
    void lowerUtf8_equalsTheGeneralLowerCasing() {
        QFETCH(QString, text);
        // The buffer starts non-empty, so a function that overwrote it instead of appending would
        // fail.
        QByteArray out("prefix:");
        appendLowerUtf8(out, text);
        QCOMPARE(out, QByteArray("prefix:") + text.toLower().toUtf8());
    }
};

QTEST_GUILESS_MAIN(NoteSearchTextTest)
#include "tst_note_search_text.moc"

/*
 * Tests that a Timestamp reads several ISO 8601 spellings and writes them back in one canonical
 * form, and that other text is refused. Two tables drive the parsing tests, one with accepted
 * input and its expected output, one with input that must give an empty result. The remaining
 * slots check the current time and the order of stamps. Throughout, a stamp is either local
 * wall-clock time, written without a suffix, or UTC, written with Z.
 */
#include "models/timestamp.h"

#include <QDateTime>
#include <QTest>

class TimestampTest : public QObject {
    Q_OBJECT

private slots:
    void parse_writesBackCanonically_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("written");
        QTest::newRow("millis") << "2026-03-01T09:05:07.250"
                                << "2026-03-01T09:05:07.250";
        QTest::newRow("micros") << "2026-03-01T09:05:07.250431"
                                << "2026-03-01T09:05:07.250431";
        // The output has three fraction digits unless the microseconds need six. Here the
        // milliseconds are 000 but 100 microseconds remain, so the trailing zeros stay.
        QTest::newRow("micros that end in zeros") << "2026-03-01T09:05:07.000100"
                                                  << "2026-03-01T09:05:07.000100";
        QTest::newRow("no fraction") << "2026-03-01T09:05:07"
                                     << "2026-03-01T09:05:07.000";
        QTest::newRow("one fraction digit") << "2026-03-01T09:05:07.5"
                                            << "2026-03-01T09:05:07.500";
        // Digits past the sixth are dropped, not rounded: rounding would give .123457.
        QTest::newRow("nanoseconds are cut") << "2026-03-01T09:05:07.123456789"
                                             << "2026-03-01T09:05:07.123456";
        QTest::newRow("space for T") << "2026-03-01 09:05:07.250"
                                     << "2026-03-01T09:05:07.250";
        QTest::newRow("date only") << "2026-03-01"
                                   << "2026-03-01T00:00:00.000";
        QTest::newRow("hours and minutes") << "2026-03-01T09:05"
                                           << "2026-03-01T09:05:00.000";
        QTest::newRow("compact form") << "20260301T090507"
                                      << "2026-03-01T09:05:07.000";
        QTest::newRow("Z stays UTC") << "2026-03-01T09:05:07.250Z"
                                     << "2026-03-01T09:05:07.250Z";
        QTest::newRow("offset becomes UTC") << "2026-03-01T09:05:07.250+02:00"
                                            << "2026-03-01T07:05:07.250Z";
        // The offset is subtracted to reach UTC: 23:30 plus 1:30 is 01:00 on the next day, so the
        // date has to carry over.
        QTest::newRow("negative offset over midnight") << "2026-03-01T23:30:00-0130"
                                                       << "2026-03-02T01:00:00.000Z";
        QTest::newRow("leap day") << "2024-02-29T12:00:00"
                                  << "2024-02-29T12:00:00.000";
        // In Europe/Berlin the clock jumps from 02:00 to 03:00 on this day, so 02:30 never occurs.
        // Parsing must keep the written fields; a round trip through the time zone would shift
        // them.
        QTest::newRow("local time inside a DST gap kept as written") << "2026-03-29T02:30:00.000"
                                                                     << "2026-03-29T02:30:00.000";
        // One microsecond before the epoch. Splitting a negative count into seconds and fraction
        // has to round down, as rounding towards zero would land in 1970.
        QTest::newRow("before 1970") << "1969-12-31T23:59:59.999999"
                                     << "1969-12-31T23:59:59.999999";
        QTest::newRow("last moment a stamp holds") << "+290000-12-31T23:59:59.999999Z"
                                                   << "+290000-12-31T23:59:59.999999Z";
        QTest::newRow("first moment a stamp holds") << "-290000-01-01"
                                                    << "-290000-01-01T00:00:00.000";
        // The range applies to the time after the offset, not to the written year: 23:00 plus two
        // hours falls in year -290000, which is allowed. The reject table holds the opposite case,
        // where +290000 moves past the upper end.
        QTest::newRow("offset back into range") << "-290001-12-31T23:00:00-02:00"
                                                 << "-290000-01-01T01:00:00.000Z";
    }
    void parse_writesBackCanonically() {
        QFETCH(QString, input);
        QFETCH(QString, written);
        const auto stamp = Timestamp::parse(input);
        // Must come before the dereferences below; on failure it ends this row and prints the
        // input.
        QVERIFY2(stamp.has_value(), qPrintable(input));
        QCOMPARE(stamp->toString(), written);
        // The canonical text must parse to an equal stamp, so saving and loading again loses
        // nothing, including the difference between local and UTC.
        const auto again = Timestamp::parse(stamp->toString());
        QVERIFY(again.has_value());
        QCOMPARE(*again, *stamp);
        // Both sides are optionals, so this checks that the UTF-8 entry point succeeds as well as
        // that its value agrees.
        QCOMPARE(Timestamp::parseUtf8(input.toStdString()), stamp);
    }

    void parse_rejectsOtherText_data() {
        QTest::addColumn<QString>("input");
        // The text doubles as the row name, so a failure shows which input was accepted. The
        // entries cover impossible dates and times, missing digits, and text before or after a
        // valid stamp.
        for (const char* bad : {"", "yesterday", "2026-13-01", "2026-02-30", "2026-03-01T25:00:00",
                                "2026-03-01T09:60", "2026-03-01T09:05:07.", "2026-03-01T09:05:07Zjunk",
                                "2026-3-1", " 2026-03-01", "2026-03-01T", "2026-03-01T09:05:07+2",
                                // Years whose microseconds would not fit in 64 bits.
                                "+290001-01-01", "-290001-12-31", "+290000-12-31T23:00:00-02:00",
                                "+999999-12-31T23:59:59.999999", "-999999-01-01T00:00:00Z"})
            QTest::newRow(bad) << QString::fromLatin1(bad);
    }
    void parse_rejectsOtherText() {
        QFETCH(QString, input);
        QVERIFY(!Timestamp::parse(input).has_value());
    }

    // The stamp is taken between two clock readings and has to lie between them.
    void now_isLocalWallClockWithMicroseconds() {
        const QDateTime before = QDateTime::currentDateTime();
        const Timestamp now = Timestamp::now();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(!now.isUtc());
        const QDateTime asLocal = now.toLocalDateTime();
        // QDateTime holds whole milliseconds while a stamp is finer, so one millisecond of slack
        // on both sides absorbs the difference.
        QVERIFY(asLocal >= before.addMSecs(-1) && asLocal <= after.addMSecs(1));
    }

    // A local stamp has to be turned into an instant before it is compared with a UTC one.
    // Comparing the written fields would put 12:00 after 11:01 and fail the second check. The
    // result depends on the zone: were it UTC, local would be an hour later and the same check
    // would fail.
    void comparison_mixesLocalAndUtcByInstant() {
        // TZ is Europe/Berlin in the test environment: 12:00 local in winter is 11:00 UTC.
        const auto local = *Timestamp::parse(u"2026-01-10T12:00:00");
        const auto earlierUtc = *Timestamp::parse(u"2026-01-10T10:59:00Z");
        const auto laterUtc = *Timestamp::parse(u"2026-01-10T11:01:00Z");
        QVERIFY(earlierUtc < local);
        QVERIFY(local < laterUtc);
        QCOMPARE(local.toMSecsSinceEpoch(), (*Timestamp::parse(u"2026-01-10T11:00:00Z")).toMSecsSinceEpoch());
    }
};

QTEST_GUILESS_MAIN(TimestampTest)
#include "tst_timestamp.moc"

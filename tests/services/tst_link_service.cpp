/*
 * Feeds texts to LinkService::openUrlOrPath and compares two results with the row: the targets the
 * opener was asked for, in order, and the answer. Each row lists the targets the opener refuses,
 * so it also shows whether a refused target is followed by a second one. Refused calls are
 * recorded too, which is why failing rows still expect targets.
 */
#include "fake_platform.h"
#include "services/link_service.h"

#include <QTest>

class TestLinkService : public QObject {
    Q_OBJECT

private slots:
    // What reaches the opener, one target per call, and the answer.
    void openUrlOrPath_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<bool>("result");
        const QStringList none;
        QTest::newRow("blank opens nothing") << "  \t" << none << QStringList() << false;
        // White space goes at both ends but stays inside; quotes and semicolon reach the opener as
        // part of one string.
        QTest::newRow("web address trimmed") << "  https://example.org/a b?q=\"x\"; rm -rf ~ " << none
                                             << QStringList{"https://example.org/a b?q=\"x\"; rm -rf ~"} << true;
        QTest::newRow("http") << "http://h" << none << QStringList{"http://h"} << true;
        QTest::newRow("mail") << "mailto:a@b.c" << none << QStringList{"mailto:a@b.c"} << true;
        QTest::newRow("failed web address is not retried")
            << "https://h" << QStringList{"https://h"} << QStringList{"https://h"} << false;
        QTest::newRow("upper-case scheme is a plain path") << "HTTPS://h" << none << QStringList{"HTTPS://h"} << true;
        // %20 becomes a space and %23 a #, since the target is a path and no longer a URI.
        QTest::newRow("file URI decoded") << "file:///tmp/my%20notes/a%23.md" << none
                                          << QStringList{"/tmp/my notes/a#.md"} << true;
        QTest::newRow("file URI with a query keeps its text")
            << "file:///tmp/a?b" << none << QStringList{"tmp/a?b"} << true;
        QTest::newRow("two slashes lose the prefix") << "file://host/share" << none << QStringList{"host/share"}
                                                     << true;
        QTest::newRow("plain path") << "/home/u/Docs" << none << QStringList{"/home/u/Docs"} << true;
        // The decoded path is tried first; once it is refused, the trimmed but undecoded text
        // follows and its success decides the answer.
        QTest::newRow("derived path failing retries the text")
            << " file:///a%20b " << QStringList{"/a b"} << QStringList{"/a b", "file:///a%20b"} << true;
        QTest::newRow("both failing") << "file:///a" << QStringList{"/a", "file:///a"}
                                      << QStringList{"/a", "file:///a"} << false;
    }
    void openUrlOrPath() {
        QFETCH(QString, text);
        QFETCH(QStringList, failing);
        QFETCH(QStringList, opened);
        QFETCH(bool, result);
        RecordingOpener opener;
        opener.failing = failing;
        QCOMPARE(LinkService(&opener).openUrlOrPath(text), result);
        QCOMPARE(opener.opened, opened);
    }
};

QTEST_GUILESS_MAIN(TestLinkService)
#include "tst_link_service.moc"

// Markdown written to hurt the preview: it must neither crash nor hold the interface thread, and whatever
// it shows must come out in a bounded document. (How long it takes is reported by bench_preview.)

#include "ui_sandbox.h"

#include "widgets/preview/markdown_preview.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QThreadPool>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>

namespace {

QString table(int columns, int rows) {
    QString text;
    for (int c = 0; c < columns; ++c)
        text += QStringLiteral("|c%1").arg(c);
    text += QStringLiteral("|\n") + QStringLiteral("|-").repeated(columns) + QStringLiteral("|\n");
    for (int r = 0; r < rows; ++r)
        text += QStringLiteral("|v").repeated(columns) + QStringLiteral("|\n");
    return text;
}

bool hasTable(const QTextDocument* document) {
    for (QTextFrame* frame : document->rootFrame()->childFrames()) {
        if (qobject_cast<QTextTable*>(frame))
            return true;
    }
    return false;
}

} // namespace

class TestMarkdownPreviewLimits : public QObject {
    Q_OBJECT

private slots:
    void hostileNote_isShownBoundedWithoutBlocking_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("shownText"); // a text the preview must still show
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<bool>("asTable");

        QTest::newRow("quotes 5,000 deep") << QStringLiteral(">").repeated(5000) + QStringLiteral(" deep") << "deep"
                                           << false << false;
        QTest::newRow("lists 5,000 deep") << QStringLiteral("- ").repeated(5000) + QStringLiteral("deep") << "deep"
                                          << false << false;
        QTest::newRow("lists 20,000 deep, built in the background")
            << QStringLiteral("- ").repeated(20000) + QStringLiteral("deep") << "deep" << false << false;
        QTest::newRow("emphasis 10,000 deep") << QStringLiteral("*").repeated(10000) + QStringLiteral("deep") +
                                                     QStringLiteral("*").repeated(10000)
                                              << "deep" << false << false;
        QTest::newRow("links 5,000 deep") << QStringLiteral("[").repeated(5000) + QStringLiteral("deep") +
                                                 QStringLiteral("](u)").repeated(5000)
                                          << "deep" << false << false;
        QTest::newRow("a line of 10 MB") << QStringLiteral("word ").repeated(2 * 1024 * 1024) << "word word" << true
                                         << false;
        QTest::newRow("a table of 5,000 columns") << table(5000, 2) << "|c4999|" << false << false;
        QTest::newRow("a table of 100,000 columns") << table(100000, 1) << "|c99999|" << false << false;
        QTest::newRow("a table of 100 columns") << table(100, 2) << "| c99 |" << false << false;
        QTest::newRow("a table of 8 columns") << table(8, 3) << "c7" << false << true;
        QTest::newRow("a million task boxes") << QStringLiteral("- [ ] t\n").repeated(1000000) << "t" << true
                                              << false;
    }
    void hostileNote_isShownBoundedWithoutBlocking() {
        QFETCH(QString, content);
        QFETCH(QString, shownText);
        QFETCH(bool, truncated);
        QFETCH(bool, asTable);
        useAppStyle();
        MarkdownPreview preview(nullptr, nullptr);
        preview.resize(700, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));

        // The interface thread keeps turning while a large note is built.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(1);
        preview.setContent(content);
        const bool background = preview.isBuilding();
        QTRY_VERIFY_WITH_TIMEOUT(!preview.isBuilding(), 60000);
        if (background)
            QVERIFY(ticks > 0);
        QCOMPARE(content.size() >= MarkdownPreview::backgroundBuildThreshold, background);

        const MarkdownPreviewDocument& shown = preview.shown();
        QCOMPARE(shown.content, content);
        QCOMPARE(shown.truncated, truncated);
        QCOMPARE(hasTable(shown.document.get()), asTable);
        const QString text = shown.document->toPlainText();
        QVERIFY2(text.contains(shownText), qPrintable(text.left(200)));
        QVERIFY(shown.document->blockCount() <= 100001);
        // No block is longer than the layout can take in one piece.
        int longest = 0;
        for (QTextBlock block = shown.document->begin(); block.isValid(); block = block.next())
            longest = qMax(longest, block.length());
        QVERIFY(longest <= 4096 + 1);
        if (content.startsWith(QStringLiteral("word "))) {
            // A long paragraph goes on in a new block between words, never inside one.
            for (QTextBlock block = shown.document->begin(); block.isValid(); block = block.next())
                QVERIFY2(block.text().isEmpty() || block.text().startsWith(QStringLiteral("word ")) ||
                        block.text().startsWith(QStringLiteral("The preview ends")), qPrintable(block.text().left(40)));
        }
        if (truncated)
            QVERIFY(text.endsWith(QStringLiteral("the rest of this note is too long to show.")));

        // Painting the top and the bottom of what was built does not fail either.
        preview.grab();
        preview.verticalScrollBar()->setValue(preview.verticalScrollBar()->maximum());
        preview.grab();
    }

    // A preview closed while a large build runs goes at once; the build's document is dropped later.
    void closedDuringBuild_doesNotWait() {
        useAppStyle();
        auto* preview = new MarkdownPreview(nullptr, nullptr);
        preview->resize(700, 600);
        preview->show();
        preview->setContent(QStringLiteral("- [ ] t\n").repeated(200000));
        QVERIFY(preview->isBuilding());
        delete preview;
        QThreadPool::globalInstance()->waitForDone();
    }
};

QTEST_MAIN(TestMarkdownPreviewLimits)
#include "tst_markdown_preview_limits.moc"

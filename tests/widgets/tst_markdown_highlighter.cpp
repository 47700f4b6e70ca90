/*
 * Checks how the Markdown highlighter marks text and how many lines it reworks after an edit. Each
 * test puts text in a document, attaches a view and then a highlighter, and turns the event loop
 * so that the first pass is over before anything is measured. The editing tests then change one
 * line, turn the loop again and compare a running line counter with its earlier value, while fence
 * state is read back per block.
 */
#include "ui_sandbox.h"

#include "widgets/editor/markdown_highlighter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

// Qt Test runs the private slots as tests; the helpers sit in the plain private section so that
// they are not run.
class MarkdownHighlighterTest final : public QObject {
    Q_OBJECT

private slots:
    void typing_rehighlightsOnlyTheChangedLine();
    void fences_openCloseAndLoseTheirCloser_withBoundedWork();
    void fence_longerThanLookAhead_staysText();
    void formats_followTheTheme();

private:
    // The join leaves no trailing newline, so the document gets exactly count blocks, numbered
    // from 0.
    static QString lines(int count, const QString& text = QStringLiteral("plain *text*")) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << text;
        return list.join(u'\n');
    }
    // A cursor made from a block stands at its start, so the text goes in front: "plain *text*"
    // becomes "**plain *text*".
    static void insertAtLine(QTextDocument& doc, int line, const QString& text) {
        QTextCursor cursor(doc.findBlockByNumber(line));
        cursor.insertText(text);
    }
    static void replaceLine(QTextDocument& doc, int line, const QString& text) {
        QTextCursor cursor(doc.findBlockByNumber(line));
        cursor.select(QTextCursor::LineUnderCursor);
        cursor.insertText(text);
    }
    static bool inside(QTextDocument& doc, int line) {
        return MarkdownHighlighter::endsInsideFence(doc.findBlockByNumber(line));
    }
};

void MarkdownHighlighterTest::typing_rehighlightsOnlyTheChangedLine() {
    QTextDocument doc;
    doc.setPlainText(lines(3000));
    QTextEdit view; // laid out as in the content field
    view.setDocument(&doc);
    // Declared after the document, so it is destroyed first, while the document still exists.
    MarkdownHighlighter highlighter(&doc);
    QCoreApplication::processEvents(); // the first full pass
    const qint64 before = highlighter.highlightedLines();
    insertAtLine(doc, 2500, QStringLiteral("**"));
    QCoreApplication::processEvents();
    // With 3000 lines, a needless full pass would show here as thousands instead of 1.
    QCOMPARE(highlighter.highlightedLines() - before, 1);
    const QTextLayout* layout = doc.findBlockByNumber(2500).layout();
    QVERIFY(!layout->formats().isEmpty());
}

void MarkdownHighlighterTest::fences_openCloseAndLoseTheirCloser_withBoundedWork() {
    QTextDocument doc;
    doc.setPlainText(lines(3000));
    QTextEdit view; // laid out as in the content field
    view.setDocument(&doc);
    MarkdownHighlighter highlighter(&doc);
    QCoreApplication::processEvents(); // the first full pass
    qint64 before = highlighter.highlightedLines();

    // An opening fence with nothing to close it changes only its own line.
    replaceLine(doc, 100, QStringLiteral("```js"));
    QCoreApplication::processEvents();
    QVERIFY(!inside(doc, 100) && !inside(doc, 101));
    QVERIFY(highlighter.highlightedLines() - before <= 2);

    // Its closing fence, typed later, turns the lines between into code and nothing after them.
    before = highlighter.highlightedLines();
    replaceLine(doc, 110, QStringLiteral("```"));
    QCoreApplication::processEvents();
    for (int line = 100; line < 110; ++line)
        QVERIFY2(inside(doc, line), qPrintable(QString::number(line)));
    QVERIFY(!inside(doc, 110) && !inside(doc, 111));
    // The block spans 11 lines (100 to 110), so the limit leaves room for two passes over it (22)
    // but not for a pass to the document's end.
    QVERIFY(highlighter.highlightedLines() - before <= 30);

    // Losing the closing fence again ends in the first state, with work bounded by the look-ahead.
    before = highlighter.highlightedLines();
    replaceLine(doc, 110, QStringLiteral("text"));
    QCoreApplication::processEvents();
    // A second turn lets work queued during the first one run before the checks.
    QCoreApplication::processEvents();
    for (int line = 100; line < 1200; ++line)
        QVERIFY2(!inside(doc, line), qPrintable(QString::number(line)));
    QVERIFY(highlighter.highlightedLines() - before <= 2 * MarkdownHighlighter::lookAheadLines + 10);
}

void MarkdownHighlighterTest::fence_longerThanLookAhead_staysText() {
    QTextDocument doc;
    // The opener is block 0 and the closer is block lookAheadLines + 6, just out of reach of the
    // search.
    doc.setPlainText(QStringLiteral("```\n") + lines(MarkdownHighlighter::lookAheadLines + 5) +
                     QStringLiteral("\n```\nafter"));
    QTextEdit view; // laid out as in the content field
    view.setDocument(&doc);
    MarkdownHighlighter highlighter(&doc);
    QCoreApplication::processEvents(); // the first full pass
    QVERIFY(!inside(doc, 0));
    QVERIFY(!inside(doc, 1));
    QVERIFY(!inside(doc, doc.blockCount() - 1));
}

void MarkdownHighlighterTest::formats_followTheTheme() {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("# Title"));
    QTextEdit view; // laid out as in the content field
    view.setDocument(&doc);
    MarkdownHighlighter highlighter(&doc);
    // Set before the loop turns, so the first pass already uses this colour.
    highlighter.setTheme(false, QColor(0xFF10B981));
    QCoreApplication::processEvents(); // the first full pass
    const QList<QTextLayout::FormatRange> formats = doc.firstBlock().layout()->formats();
    // A failed comparison leaves the test, so first() below is never called on an empty list.
    QCOMPARE(formats.size(), 1);
    QCOMPARE(formats.first().format.foreground().color(), QColor(0xFF10B981));
    QCOMPARE(formats.first().format.fontWeight(), int(QFont::Bold));
    const QColor lightCode = highlighter.formatFor(MarkdownStyle::inlineCode).background().color();
    // The accent stays the same, so a different background can come only from the flag.
    highlighter.setTheme(true, QColor(0xFF10B981));
    QVERIFY(highlighter.formatFor(MarkdownStyle::inlineCode).background().color() != lightCode);
}

QTEST_MAIN(MarkdownHighlighterTest)
#include "tst_markdown_highlighter.moc"

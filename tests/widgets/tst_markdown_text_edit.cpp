#include "models/markdown_commands.h"
#include "models/note.h"
#include "widgets/editor/markdown_highlighter.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/visible_blocks.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>

// The content field shows a long line in pieces of separate display blocks; the text it reports, its
// positions, copying, pasting and undo never see those separators.
class MarkdownTextEditTest final : public QObject {
    Q_OBJECT

private slots:
    void pieceBreaks_cutAfterASpaceNearTheEndOrAtTheLength_data();
    void pieceBreaks_cutAfterASpaceNearTheEndOrAtTheLength();
    void editsAcrossPieces_keepTheTextExact_andUndoRestoresIt();
    void keystrokeInAFiveMegabyteLine_highlightsAndLaysOutOnePiece();
    void blockAtHeight_agreesWithTheViewsHitTest();
    void lineDirections_followTheTextAsAutomaticDirectionWould();

private:
    static QString words(qsizetype length) {
        QString text;
        while (text.size() < length)
            text += QStringLiteral("lorem ipsum dolor ");
        text.truncate(length);
        return text;
    }
    // The document's text without piece separators, each block separator a line feed unless the block
    // after it continues a line.
    static QString shownText(const QTextDocument* doc) {
        QString text;
        for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
            if (block != doc->firstBlock() && !MarkdownHighlighter::continuesLine(block))
                text += u'\n';
            text += block.text();
        }
        return text;
    }
    static int longestBlock(const QTextDocument* doc) {
        int longest = 0;
        for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next())
            longest = qMax(longest, block.length() - 1);
        return longest;
    }
};

void MarkdownTextEditTest::pieceBreaks_cutAfterASpaceNearTheEndOrAtTheLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("breaks");
    const int piece = MarkdownTextEdit::displayPieceLength;
    QTest::newRow("short lines") << QStringLiteral("a b\nc d\n") << QList<int>{};
    QTest::newRow("exactly one piece") << QString(piece, u'x') << QList<int>{};
    QTest::newRow("no space: cut at the length")
        << QString(2 * piece + 5, u'x') << QList<int>{piece, 2 * piece};
    QString spaced(piece + 10, u'x');
    spaced[piece - 100] = u' ';
    QTest::newRow("space near the end: cut after it") << spaced << QList<int>{piece - 99};
    QString farSpace(piece + 10, u'x');
    farSpace[10] = u' ';
    QTest::newRow("space far back: cut at the length") << farSpace << QList<int>{piece};
    QString pair = QString(piece - 1, u'x') + QStringLiteral("\U0001F600") + QStringLiteral("yy");
    QTest::newRow("never between a surrogate pair") << pair << QList<int>{piece - 1};
    QTest::newRow("offsets count from the start of the text")
        << QStringLiteral("short\n") + QString(piece + 1, u'x') << QList<int>{6 + piece};
}

void MarkdownTextEditTest::pieceBreaks_cutAfterASpaceNearTheEndOrAtTheLength() {
    QFETCH(QString, text);
    QFETCH(QList<int>, breaks);
    const std::vector<int> got = MarkdownTextEdit::pieceBreaks(text);
    QCOMPARE(QList<int>(got.begin(), got.end()), breaks);
}

void MarkdownTextEditTest::editsAcrossPieces_keepTheTextExact_andUndoRestoresIt() {
    MarkdownTextEdit field;
    field.resize(600, 400);
    field.show();
    const int piece = MarkdownTextEdit::displayPieceLength;
    QString expected = words(5000) + QStringLiteral("\nnext line\n") + QString(4500, u'z');
    field.loadText(expected);
    QCOMPARE(shownText(field.document()), expected);
    QVERIFY(longestBlock(field.document()) <= piece);
    QVERIFY(field.document()->blockCount() > 6);
    field.setFocus(Qt::MouseFocusReason);

    // Places the cursor at text position `position`, selecting up to text position `to` if given.
    const auto placeCursor = [&](int position, int to = -1) {
        int documentTo = -1;
        if (to >= 0) {
            field.applyEdit(TextEdit{to, 0, QString(), to});
            documentTo = field.textCursor().position();
        }
        field.applyEdit(TextEdit{position, 0, QString(), position});
        if (documentTo >= 0) {
            QTextCursor cursor = field.textCursor();
            cursor.setPosition(documentTo, QTextCursor::KeepAnchor);
            field.setTextCursor(cursor);
        }
    };
    // The first piece of the first line ends at its first break; its neighbours are text positions.
    const int firstBreak = MarkdownTextEdit::pieceBreaks(expected).front();
    // The spaceless last line is cut at the piece length; earlier steps move it.
    int zStart = 0, zBreak = 0;
    const auto findZ = [&] {
        zStart = int(expected.indexOf(u'z'));
        zBreak = zStart + piece;
    };

    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<void()> expect;
    };
    const std::vector<Step> steps = {
        {"type at the start of a piece",
         [&] {
             placeCursor(firstBreak);
             QTest::keyClick(&field, Qt::Key_Q);
         },
         [&] { expected.insert(firstBreak, u'q'); }},
        {"Enter inside a continuing piece starts a line",
         [&] {
             placeCursor(firstBreak + 10);
             QTest::keyClick(&field, Qt::Key_Return);
         },
         [&] { expected.insert(firstBreak + 10, u'\n'); }},
        {"Backspace at a piece's start removes the character before it",
         [&] {
             findZ();
             placeCursor(zBreak);
             QVERIFY(field.textCursor().atBlockStart());
             QVERIFY(MarkdownHighlighter::continuesLine(field.textCursor().block()));
             QTest::keyClick(&field, Qt::Key_Backspace);
         },
         [&] { expected.remove(zBreak - 1, 1); }},
        {"Delete at a piece's end removes the character after it",
         [&] {
             findZ();
             placeCursor(zBreak - 1);
             QTextCursor cursor = field.textCursor();
             cursor.movePosition(QTextCursor::PreviousCharacter);
             field.setTextCursor(cursor);
             QVERIFY(cursor.atBlockEnd());
             QVERIFY(MarkdownHighlighter::continuesLine(cursor.block().next()));
             QTest::keyClick(&field, Qt::Key_Delete);
         },
         [&] { expected.remove(zBreak - 1, 1); }},
        {"a selection across pieces is deleted as its text",
         [&] {
             findZ();
             placeCursor(zStart + 100, zStart + piece + 300);
             QTest::keyClick(&field, Qt::Key_Delete);
         },
         [&] { expected.remove(zStart + 100, piece + 200); }},
        {"a pasted long line goes in whole",
         [&] {
             placeCursor(5);
             QGuiApplication::clipboard()->setText(QString(5000, u'p') + QStringLiteral("\r\nend"));
             field.paste();
         },
         [&] { expected.insert(5, QString(5000, u'p') + QStringLiteral("\nend")); }},
    };
    for (const Step& step : steps) {
        const QString before = expected;
        step.act();
        step.expect();
        QVERIFY2(field.text() == expected, step.name);
        QVERIFY2(shownText(field.document()) == expected, step.name);
        QVERIFY2(field.wordCount() == countWords(expected), step.name);
        field.undo();
        QVERIFY2(field.text() == before, step.name);
        QVERIFY2(shownText(field.document()) == before, step.name);
        field.redo();
        QVERIFY2(field.text() == expected, step.name);
    }
    // A paste adds pieces beside the text around the cursor: a block holds at most two pieces' worth.
    QVERIFY(longestBlock(field.document()) <= 2 * piece);

    // Positions and copies count in the text: a selection over a piece separator.
    findZ();
    placeCursor(zStart + 10, zStart + piece + 20);
    QCOMPARE(field.selectionStartOrNone(), zStart + 10);
    QCOMPARE(field.selectionEndOrNone(), zStart + piece + 20);
    field.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), expected.mid(zStart + 10, piece + 10));

    // A formatting command around that selection lands at the same text positions.
    field.applyEdit(markdownFormattingEdit(field.text(), zStart + 10, zStart + 12, QStringLiteral("**"),
                                           QStringLiteral("**")));
    expected.insert(zStart + 12, QStringLiteral("**"));
    expected.insert(zStart + 10, QStringLiteral("**"));
    QCOMPARE(field.text(), expected);
    QCOMPARE(shownText(field.document()), expected);
}

void MarkdownTextEditTest::keystrokeInAFiveMegabyteLine_highlightsAndLaysOutOnePiece() {
    MarkdownTextEdit field;
    field.resize(600, 400);
    field.show();
    const QString line = words(5'000'000);
    field.loadText(line);
    QVERIFY(field.document()->blockCount() >= 5'000'000 / MarkdownTextEdit::displayPieceLength);
    QVERIFY(longestBlock(field.document()) <= MarkdownTextEdit::displayPieceLength);
    field.setFocus(Qt::MouseFocusReason);
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(field.document()->characterCount() / 2);
    field.setTextCursor(cursor);

    const qint64 highlightedBefore = field.highlighter()->highlightedLines();
    QTest::keyClick(&field, Qt::Key_A);
    QCOMPARE(field.highlighter()->highlightedLines() - highlightedBefore, 1);
    QCOMPARE(field.text().size(), line.size() + 1);
    QCOMPARE(field.textCursor().block().length() - 1 <= MarkdownTextEdit::displayPieceLength + 1, true);
}

// The block found by halving is the one the view's own hit test finds (or the one above, where two lines
// meet), at every height of the viewport and scroll position: short lines, empty lines, lines wrapped over
// several rows and a line in pieces.
void MarkdownTextEditTest::blockAtHeight_agreesWithTheViewsHitTest() {
    MarkdownTextEdit field;
    field.resize(500, 300);
    field.show();
    QString text;
    for (int i = 0; i < 400; ++i) {
        text += i % 7 == 0 ? QString() : i % 5 == 0 ? words(300 + i) : QStringLiteral("line %1").arg(i);
        text += u'\n';
    }
    text += words(3 * MarkdownTextEdit::displayPieceLength) + u'\n';
    field.loadText(text);
    QScrollBar* scroll = field.verticalScrollBar();
    QTRY_VERIFY(field.isLaidOut());
    for (const int value : {0, 1, 37, scroll->maximum() / 3, scroll->maximum() / 2, scroll->maximum() - 5,
                            scroll->maximum()}) {
        scroll->setValue(value);
        for (int y = 0; y < field.viewport()->height(); y += 7) {
            const QTextBlock expected = field.cursorForPosition(QPoint(4, y)).block();
            const int found = blockAtHeight(&field, y).blockNumber();
            // Where two lines meet, the line's own box and the block's slot differ by a pixel: the block
            // found may be the one just above.
            QVERIFY2(found == expected.blockNumber() || found == expected.blockNumber() - 1,
                     qPrintable(QStringLiteral("scrolled %1, height %2: block %3, hit test %4")
                                    .arg(value)
                                    .arg(y)
                                    .arg(found)
                                    .arg(expected.blockNumber())));
        }
    }
}

// A note without right-to-left letters has its lines laid out left to right without asking each line; the
// first right-to-left letter, loaded or typed, gives every line the direction its text gives it.
void MarkdownTextEditTest::lineDirections_followTheTextAsAutomaticDirectionWould() {
    MarkdownTextEdit field;
    field.resize(400, 300);
    field.show();
    const auto directionsAsTheirText = [&] {
        for (QTextBlock block = field.document()->firstBlock(); block.isValid(); block = block.next()) {
            const Qt::LayoutDirection expected = block.text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
            if (block.textDirection() != expected)
                return false;
        }
        return true;
    };
    field.loadText(QStringLiteral("# Notes\nשלום world\n12 + 3\n"));
    QVERIFY(field.rightToLeftPossible());
    QVERIFY(directionsAsTheirText());
    QCOMPARE(field.document()->findBlockByNumber(1).textDirection(), Qt::RightToLeft);

    field.loadText(QStringLiteral("# Notes\n日本語のメモ 🚀\n\nmore\n"));
    QVERIFY(!field.rightToLeftPossible());
    QVERIFY(directionsAsTheirText());
    field.setFocus(Qt::MouseFocusReason);
    QTextCursor cursor(field.document()->findBlockByNumber(2));
    field.setTextCursor(cursor);
    // Typed as a keyboard of the script sends it: one key event per character, with its text.
    const auto type = [&](const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&field, &press);
        }
    };
    type(QStringLiteral("abc"));
    QVERIFY(!field.rightToLeftPossible());
    type(QStringLiteral(" مرحبا"));
    QVERIFY(field.rightToLeftPossible());
    QVERIFY(directionsAsTheirText());
    QCOMPARE(field.document()->findBlockByNumber(2).textDirection(), Qt::LeftToRight);
    field.textCursor().insertText(QStringLiteral("\nمرحبا"));
    QVERIFY(directionsAsTheirText());
    QCOMPARE(field.document()->findBlockByNumber(3).textDirection(), Qt::RightToLeft);

    // At the end of a long note the first such letter leaves the view where the user types.
    QString longText;
    for (int i = 0; i < 4000; ++i)
        longText += QStringLiteral("line %1 of a long note\n").arg(i);
    field.loadText(longText);
    QTRY_VERIFY(field.isLaidOut());
    field.moveCursor(QTextCursor::End);
    field.ensureCursorVisible();
    const int bottom = field.verticalScrollBar()->value();
    QVERIFY(bottom > 0);
    type(QStringLiteral("ש"));
    QVERIFY(field.rightToLeftPossible());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QVERIFY(field.cursorRect().intersects(field.viewport()->rect()));
    QVERIFY(qAbs(field.verticalScrollBar()->value() - bottom) < field.viewport()->height());
}

QTEST_MAIN(MarkdownTextEditTest)
#include "tst_markdown_text_edit.moc"

/*
 * Checks searching, stepping, replacing and highlighting in a note by comparing match positions,
 * the count text and the focus after simulated input. Each test gets a fresh window from init()
 * and loses it in cleanup(), so no text, option or search carries over. A test loads a note, opens
 * the bar and fills the search field through type(), while key() goes to whichever widget has the
 * focus, which makes the focus part of what is tested. Positions are offsets in the note's text,
 * not in the Qt document.
 */
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_find_bar.h"
#include "widgets/preview/markdown_preview.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

// The find bar over a content field and a rendered preview, driven by its keys and buttons.
class NoteFindBarTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keys_stepThroughMatchesAndWrap();
    void options_narrowTheMatchesAndTheCount();
    void replace_oneThenAll_isOneUndoStepAndReachesTheFieldsText();
    void matchAcrossPiecesOfALongLine_isFoundSelectedAndReplaced();
    void escape_closesAndGivesTheCursorBackAtTheMatch();
    void f3FromTheText_findsAgainWithoutTakingTheFocus();
    void previewMode_findsInTheRenderedText();
    void highlights_markTheMatchesOnScreenOnly();

private:
    // Sends the keys straight to the search field, focused or not. The text adds up: after "fish",
    // typing "x" searches for "fishx".
    void type(const QString& text) { QTest::keyClicks(m_bar->searchField(), text); }
    // Goes to the focused widget, as a real key press would, so the same key is tried from the
    // search field, the replace field or the text. There must be such a widget, which is why
    // init() waits for an active window.
    void key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    // The content field's selection in text positions.
    QPair<int, int> selection() const {
        // A long line is split over several document blocks, and each cut adds a separator that
        // the note's text does not have. textPosition() maps back to offsets in the string given
        // to loadText().
        const QTextCursor cursor = m_editor->textCursor();
        return {m_editor->textPosition(cursor.selectionStart()),
                m_editor->textPosition(cursor.selectionEnd())};
    }

    QWidget* m_window = nullptr;
    MarkdownTextEdit* m_editor = nullptr;
    NoteFindBar* m_bar = nullptr;
};

void NoteFindBarTest::init() {
    m_window = new QWidget;
    auto* layout = new QVBoxLayout(m_window);
    m_editor = new MarkdownTextEdit(m_window);
    m_bar = new NoteFindBar(nullptr, m_editor, m_window);
    layout->addWidget(m_bar);
    layout->addWidget(m_editor);
    m_window->resize(700, 500);
    m_window->show();
    QApplication::setActiveWindow(m_window);
    // Qt reports a focus widget only for the active window; without this wait key() could find
    // none.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_editor->setFocus(Qt::MouseFocusReason);
}

void NoteFindBarTest::cleanup() {
    // The editor and the bar are children of the window and go with it, as does the preview one
    // test adds.
    delete m_window;
}

void NoteFindBarTest::keys_stepThroughMatchesAndWrap() {
    m_editor->loadText(QStringLiteral("one fish\ntwo fish\nred fish\nblue fish"));
    m_editor->setFocus(Qt::MouseFocusReason);
    // The search starts from the cursor: the first match after it is the current one.
    m_editor->setTextCursor(m_editor->cursorForTextRange(10, 10));
    m_bar->openBar();
    QCOMPARE(QApplication::focusWidget(), m_bar->searchField());
    type(QStringLiteral("fish"));
    QCOMPARE(m_bar->matches().size(), 4);
    // Line two starts at 9, so its "fish" covers 13 to 17. The cursor at 10 is already past the
    // match at 4, so the bar starts on the second.
    QCOMPARE(m_bar->countText(), QStringLiteral("2 of 4"));
    QCOMPARE(selection(), qMakePair(13, 17));

    // Return and F3 both step forward and Shift turns either one back: the count runs 2, 3, 4, 1
    // and then 4, 3.
    key(Qt::Key_Return);
    QCOMPARE(m_bar->countText(), QStringLiteral("3 of 4"));
    key(Qt::Key_F3);
    QCOMPARE(m_bar->countText(), QStringLiteral("4 of 4"));
    key(Qt::Key_Return);
    QCOMPARE(m_bar->countText(), QStringLiteral("1 of 4")); // wraps
    QCOMPARE(selection(), qMakePair(4, 8));
    key(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(m_bar->countText(), QStringLiteral("4 of 4"));
    key(Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(m_bar->countText(), QStringLiteral("3 of 4"));
    QCOMPARE(selection(), qMakePair(22, 26));
    // The focus never left the search field.
    QCOMPARE(QApplication::focusWidget(), m_bar->searchField());

    type(QStringLiteral("x"));
    QCOMPARE(m_bar->countText(), QStringLiteral("No results"));
}

void NoteFindBarTest::options_narrowTheMatchesAndTheCount() {
    m_editor->loadText(QStringLiteral("Word word WORD words sword word"));
    m_bar->openBar();
    type(QStringLiteral("word"));
    QCOMPARE(m_bar->matches().size(), 6);
    QTest::mouseClick(m_bar->matchCaseButton(), Qt::LeftButton);
    QCOMPARE(m_bar->matches().size(), 4);
    QTest::mouseClick(m_bar->wholeWordButton(), Qt::LeftButton);
    QCOMPARE(m_bar->matches().size(), 2);
    QCOMPARE(m_bar->countText(), QStringLiteral("1 of 2"));
    // A click toggles its own option and leaves the other in place: with whole word still on,
    // Word, word, WORD and the last word remain, without words and sword.
    QTest::mouseClick(m_bar->matchCaseButton(), Qt::LeftButton);
    QCOMPARE(m_bar->matches().size(), 4);
}

void NoteFindBarTest::replace_oneThenAll_isOneUndoStepAndReachesTheFieldsText() {
    const QString original = QStringLiteral("cat and cat\n- cat\ncatalog");
    m_editor->loadText(original);
    // Records each textEdited signal with its argument, to show that replaceAll() emits once
    // however many matches it changes.
    QSignalSpy edits(m_editor, &MarkdownTextEdit::textEdited);
    m_bar->openBar();
    type(QStringLiteral("cat"));
    QTest::keyClicks(m_bar->replaceField(), QStringLiteral("dog"));
    QCOMPARE(m_bar->countText(), QStringLiteral("1 of 4"));

    // Enter in the replace field replaces the current match and moves on.
    m_bar->replaceField()->setFocus();
    key(Qt::Key_Return);
    QCOMPARE(m_editor->text(), QStringLiteral("dog and cat\n- cat\ncatalog"));
    QCOMPARE(m_bar->countText(), QStringLiteral("1 of 3"));
    QCOMPARE(selection(), qMakePair(8, 11));

    // Whole word leaves out the "cat" in catalog, so two matches remain to be replaced.
    QTest::mouseClick(m_bar->wholeWordButton(), Qt::LeftButton);
    const int editsBefore = int(edits.size());
    m_bar->replaceAll();
    QCOMPARE(m_editor->text(), QStringLiteral("dog and dog\n- dog\ncatalog"));
    QCOMPARE(edits.size(), editsBefore + 1);
    QCOMPARE(edits.last().first().toString(), m_editor->text());
    QCOMPARE(m_bar->countText(), QStringLiteral("No results"));
    // The dash of the list line counts as a word too: dog, and, dog, -, dog, catalog.
    QCOMPARE(m_editor->wordCount(), 6);

    // The first undo takes back both replacements of replaceAll() together, the second the single
    // one made with Return.
    m_editor->undo();
    QCOMPARE(m_editor->text(), QStringLiteral("dog and cat\n- cat\ncatalog"));
    m_editor->undo();
    QCOMPARE(m_editor->text(), original);
}

void NoteFindBarTest::matchAcrossPiecesOfALongLine_isFoundSelectedAndReplaced() {
    // A spaceless line is cut at the piece length exactly; the needle spans that cut.
    const int piece = MarkdownTextEdit::displayPieceLength;
    QString line(3 * piece, u'x');
    // Two characters lie before the cut and two after it. Four characters replace four, so the
    // line keeps its length and the next offset still holds.
    line.replace(piece - 2, 4, QStringLiteral("ABCD"));
    line.replace(2 * piece + 10, 4, QStringLiteral("ABCD"));
    const QString text = QStringLiteral("first\n") + line + QStringLiteral("\nlast ABCD");
    m_editor->loadText(text);
    QVERIFY(m_editor->document()->blockCount() >= 5);

    m_bar->openBar();
    type(QStringLiteral("abcd"));
    // The 6 is the length of "first\n", which shifts the offsets within the long line. The
    // lower-case needle finds "ABCD" because match case is off.
    const QList<TextMatch> expected{{6 + piece - 2, 4}, {6 + 2 * piece + 10, 4}, {int(text.size()) - 4, 4}};
    QCOMPARE(m_bar->matches(), expected);
    QCOMPARE(selection(), qMakePair(expected[0].start, expected[0].end()));
    // Qt puts a paragraph separator into selectedText() at a block boundary; removing it joins the
    // two halves of the match.
    QCOMPARE(m_editor->textCursor().selectedText().remove(QChar::ParagraphSeparator), QStringLiteral("ABCD"));

    QTest::keyClicks(m_bar->replaceField(), QStringLiteral("-"));
    m_bar->replaceAll();
    QString replaced = text;
    replaced.replace(QStringLiteral("ABCD"), QStringLiteral("-"));
    QCOMPARE(m_editor->text(), replaced);
    // The field's text and its document still agree after the pieces were joined.
    m_editor->setTextCursor(m_editor->cursorForTextRange(0, int(replaced.size())));
    // Real line ends show up as separators just like the cuts, so the newlines are taken out of
    // the expected text too.
    QCOMPARE(m_editor->textCursor().selectedText().remove(QChar::ParagraphSeparator),
             QString(replaced).remove(u'\n'));
    m_editor->undo();
    QCOMPARE(m_editor->text(), text);
}

void NoteFindBarTest::escape_closesAndGivesTheCursorBackAtTheMatch() {
    m_editor->loadText(QStringLiteral("alpha beta gamma beta"));
    m_bar->openBar();
    type(QStringLiteral("beta"));
    key(Qt::Key_Return);
    QVERIFY(!m_editor->extraSelections().isEmpty());
    key(Qt::Key_Escape);
    QVERIFY(!m_bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), m_editor);
    QVERIFY(m_editor->extraSelections().isEmpty());
    // The match stays selected, which is why the typing below replaces it.
    QCOMPARE(selection(), qMakePair(17, 21));
    // Typing goes on where the match was.
    QTest::keyClicks(m_editor, QStringLiteral("delta"));
    QCOMPARE(m_editor->text(), QStringLiteral("alpha beta gamma delta"));
}

void NoteFindBarTest::f3FromTheText_findsAgainWithoutTakingTheFocus() {
    m_editor->loadText(QStringLiteral("to be or not to be"));
    m_bar->openBar();
    type(QStringLiteral("be"));
    // The bar is hidden but keeps its search text, so F3 still has something to find.
    key(Qt::Key_Escape);
    QCOMPARE(selection(), qMakePair(3, 5));
    key(Qt::Key_F3);
    QVERIFY(m_bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), m_editor);
    QCOMPARE(selection(), qMakePair(16, 18));
    key(Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(selection(), qMakePair(3, 5));
}

void NoteFindBarTest::previewMode_findsInTheRenderedText() {
    const QString note =
        QStringLiteral("# Title\n\nSome **bold** text and [a link](https://bold.example).\n\n"
                       "| a | b |\n|---|---|\n| bold | x |\n");
    m_editor->loadText(note);
    auto* preview = new MarkdownPreview(nullptr, nullptr, m_window);
    m_window->layout()->addWidget(preview);
    m_editor->hide();
    preview->setContent(note);
    // The preview may still be building when setContent() returns, and a search before the end
    // could miss matches.
    QTRY_VERIFY(!preview->isBuilding());
    m_bar->setPreview(preview);
    m_bar->setPreviewMode(true);
    m_bar->openBar();
    QVERIFY(!m_bar->replaceField()->isVisible());

    // The rendered text holds the word twice (the link target is not shown) and no Markdown marks.
    type(QStringLiteral("bold"));
    QCOMPARE(m_bar->matches().size(), 2);
    QCOMPARE(preview->textCursor().selectedText(), QStringLiteral("bold"));
    key(Qt::Key_Return);
    QCOMPARE(m_bar->countText(), QStringLiteral("2 of 2"));
    QCOMPARE(preview->textCursor().selectedText(), QStringLiteral("bold"));
    m_bar->searchField()->clear();
    type(QStringLiteral("**"));
    QCOMPARE(m_bar->matches().size(), 0);

    // Back in edit mode the same search text finds the Markdown source.
    m_bar->searchField()->clear();
    type(QStringLiteral("bold"));
    m_bar->setPreviewMode(false);
    // The source has "bold" in the emphasis, in the link target and in the table cell. The mode
    // change alone must renew the matches, as the text was typed before it.
    QCOMPARE(m_bar->matches().size(), 3);
    QVERIFY(m_bar->replaceField()->isVisibleTo(m_bar));
}

void NoteFindBarTest::highlights_markTheMatchesOnScreenOnly() {
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("line %1 needle\n").arg(i);
    m_editor->loadText(text);
    m_bar->openBar();
    type(QStringLiteral("needle"));
    QCOMPARE(m_bar->matches().size(), 20000);
    const QList<QTextEdit::ExtraSelection> near = m_editor->extraSelections();
    QVERIFY(!near.isEmpty());
    // An upper bound rather than an exact count, since the number of lines on screen depends on
    // the font.
    QVERIFY(near.size() < 2000);
    QCOMPARE(near.first().cursor.selectedText(), QStringLiteral("needle"));
    // Far down the note, the lines there are marked instead.
    key(Qt::Key_Return, Qt::ShiftModifier); // wraps to the last match
    QCOMPARE(m_bar->countText(), QStringLiteral("20000 of 20000"));
    const QList<QTextEdit::ExtraSelection> far = m_editor->extraSelections();
    QVERIFY(!far.isEmpty());
    const int last = m_editor->textPosition(far.last().cursor.selectionStart());
    QCOMPARE(last, m_bar->matches().last().start);
    QVERIFY(m_editor->textPosition(far.first().cursor.selectionStart()) >
            near.last().cursor.selectionStart());
}

QTEST_MAIN(NoteFindBarTest)

#include "tst_note_find_bar.moc"

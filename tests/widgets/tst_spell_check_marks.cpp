/*
 * Tests that drive a real MarkdownTextEdit with a SpellCheckMarks attached and read the marks back
 * from the blocks of its document. init() builds a new sandbox, checker, field and marks for each
 * test, and the checker reads a small dictionary written to a temporary folder. Most tests then go
 * through load(), which waits until the marks report that they are up to date. After that they
 * type, open the spelling menu or switch the dictionary, and compare underlined() with the
 * expected words.
 */
#include "sandbox.h"
#include "providers/spell_check_provider.h"
#include "test_dictionaries.h"
#include "widgets/editor/markdown_highlighter.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/spell_check_marks.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// The wavy underlines of a content field and its spelling menu, over a small test dictionary.
class SpellCheckMarksTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test slot, so no two tests share a
    // field or a checker.
    void init();
    void cleanup();
    void underlines_markMisspelledWordsOutsideCodeNamesAndJapanese();
    void keystroke_checksTheChangedLineAtOnce();
    void menu_suggestionsReplaceAsOneStep_addAndIgnoreClearTheMark();
    void longNote_isCheckedInIdleSlicesAfterOpening();
    void dictionaryTurnedOff_removesTheMarks();

private:
    // The marked words of the document, in order.
    QStringList underlined() const {
        // A span's start counts from the beginning of its own block, not of the document, so it is
        // cut from the block's text. Nothing here waits for a pending check.
        QStringList words;
        for (QTextBlock block = m_field->document()->firstBlock(); block.isValid(); block = block.next()) {
            for (const WordSpan& word : SpellCheckMarks::misspelledIn(block))
                words.append(block.text().mid(word.start, word.length));
        }
        return words;
    }
    // The viewport position of text position `position`.
    QPoint pointAt(int position) const {
        // A range with equal ends gives a bare cursor, whose rectangle lies on the edge between
        // two characters. Two pixels to the right reach the following character: position 8 in
        // "hello wrold" lands on the "o" of the second word.
        return m_field->cursorRect(m_field->cursorForTextRange(position, position)).center() + QPoint(2, 0);
    }
    // QTRY_VERIFY runs the event loop while it polls, which lets checking in idle time finish
    // before the caller looks at the marks.
    void load(const QString& text) {
        m_field->loadText(text);
        QTRY_VERIFY(m_marks->isUpToDate());
    }

    std::unique_ptr<Sandbox> m_box;
    std::unique_ptr<SpellCheckProvider> m_checker;
    MarkdownTextEdit* m_field = nullptr;
    SpellCheckMarks* m_marks = nullptr;
};

void SpellCheckMarksTest::init() {
    m_box = std::make_unique<Sandbox>();
    const QString dir = m_box->tmp.filePath(QStringLiteral("dicts"));
    QVERIFY(writeTestDictionary(dir, QStringLiteral("en_US"), testEnglishWords()));
    m_checker = std::make_unique<SpellCheckProvider>(m_box->storage(), QStringList{dir});
    // The spy has to be listening before choose() is called, because the dictionary arrives later
    // through the event loop. Without the wait a test could start with no word list loaded.
    QSignalSpy loaded(m_checker.get(), &SpellCheckProvider::dictionaryChanged);
    m_checker->choose(QString(), AppLanguage::en);
    QVERIFY(loaded.wait(10000));
    m_field = new MarkdownTextEdit;
    m_marks = new SpellCheckMarks(m_field, m_checker.get(), nullptr);
    m_field->resize(700, 500);
    m_field->show();
}

// Takes things down in the reverse order of init(): the field goes while the checker given to its
// marks still exists, and the sandbox outlives the checker built on its storage.
void SpellCheckMarksTest::cleanup() {
    delete m_field;
    m_checker.reset();
    m_box.reset();
}

void SpellCheckMarksTest::underlines_markMisspelledWordsOutsideCodeNamesAndJapanese() {
    load(QStringLiteral("# Hello wrold\n"
                        "the quikc brown fox `mispeled code` see [lnk text](https://exmple.com/pth)\n"
                        "![a photo](media/imge.png) #projct and https://www.exmple.com/x here\n"
                        "```\n"
                        "codde inside a fence\n"
                        "```\n"
                        "日本語のテキスト and NASA and h264 and nott\n"
                        "> quoted werds"));
    // Link text and image descriptions are checked like prose, their targets are not. "text" and
    // "photo" are marked because the test word list lacks them. The tag, the bare address, inline
    // code, the fence, capitals and a word with digits give no marks.
    QCOMPARE(underlined(),
             (QStringList{"wrold", "quikc", "lnk", "text", "photo", "nott", "quoted", "werds"}));
}

void SpellCheckMarksTest::keystroke_checksTheChangedLineAtOnce() {
    load(QStringLiteral("hello world\nthe quick brown fox\nsee here"));
    QVERIFY(underlined().isEmpty());
    // Taken after load(), so the highlighting done for opening is not counted.
    const qint64 linesBefore = m_field->highlighter()->highlightedLines();
    m_field->setFocus(Qt::MouseFocusReason);
    // Position 11 is the end of the first line, after the 11 characters of "hello world".
    m_field->setTextCursor(m_field->cursorForTextRange(11, 11));
    // No event loop pass between the keystrokes and the check: the mark comes with the highlighting.
    QTest::keyClicks(m_field, QStringLiteral(" wrold"));
    QCOMPARE(underlined(), QStringList{"wrold"});
    // Six keystrokes give six highlighted lines: typing costs one line per key and leaves the
    // other two lines alone.
    QCOMPARE(m_field->highlighter()->highlightedLines() - linesBefore, 6);
    // Two backspaces leave "wro" and the next two keys complete the word again, so its mark has to
    // follow edits inside the word.
    QTest::keyClick(m_field, Qt::Key_Backspace);
    QTest::keyClick(m_field, Qt::Key_Backspace);
    QTest::keyClicks(m_field, QStringLiteral("ld"));
    QCOMPARE(m_field->text(), QStringLiteral("hello world wrold\nthe quick brown fox\nsee here"));
    QCOMPARE(underlined(), QStringList{"wrold"});
}

void SpellCheckMarksTest::menu_suggestionsReplaceAsOneStep_addAndIgnoreClearTheMark() {
    const QString original = QStringLiteral("hello wrold and Zeltrova and qwxz");
    load(original);
    QCOMPARE(underlined(), (QStringList{"wrold", "Zeltrova", "qwxz"}));

    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    m_marks->extendMenu(&menu, pointAt(8));
    QStringList labels;
    // With separators written as "|", the index of the first one equals the number of suggestions
    // before it.
    for (const QAction* action : menu.actions())
        labels.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(labels.first(), QStringLiteral("world"));
    QVERIFY(labels.indexOf(QStringLiteral("|")) <= 5); // at most five suggestions
    // The spelling entries go in front of what the menu already held, so "Copy" comes last.
    QCOMPARE(labels.mid(labels.indexOf(QStringLiteral("|"))),
             (QStringList{"|", "Add to Dictionary", "Ignore", "|", "Copy"}));
    menu.actions().first()->trigger();
    QCOMPARE(m_field->text(), QStringLiteral("hello world and Zeltrova and qwxz"));
    QCOMPARE(underlined(), (QStringList{"Zeltrova", "qwxz"}));
    // A single undo restores the whole text, and with it the misspelled "wrold" that the later
    // checks expect.
    m_field->undo();
    QCOMPARE(m_field->text(), original);

    // A click outside any marked word adds nothing.
    QMenu plain;
    m_marks->extendMenu(&plain, pointAt(2));
    QVERIFY(plain.actions().isEmpty());

    QMenu addMenu;
    m_marks->extendMenu(&addMenu, pointAt(int(original.indexOf(u'Z')) + 3));
    addMenu.findChild<QAction*>(QStringLiteral("spellAddToDictionary"))->trigger();
    QCOMPARE(underlined(), (QStringList{"wrold", "qwxz"}));
    // The word list is written by a background task, so reading the file before it finishes could
    // miss the word.
    m_checker->lastFileTask().waitForFinished();
    QCOMPARE(Sandbox::readBytes(m_box->portableFile(StorageService::wordListFileName)),
             QByteArray("Zeltrova\n"));

    QMenu ignoreMenu;
    m_marks->extendMenu(&ignoreMenu, pointAt(int(original.size()) - 1));
    ignoreMenu.findChild<QAction*>(QStringLiteral("spellIgnore"))->trigger();
    QCOMPARE(underlined(), QStringList{"wrold"});
}

void SpellCheckMarksTest::longNote_isCheckedInIdleSlicesAfterOpening() {
    QString text;
    // The line has 39 characters with its break, so the loop stops after 25,642 lines. The one
    // wrong word comes after them and is found only if checking reaches the end.
    while (text.size() < 1'000'000)
        text += QStringLiteral("the quick brown fox and the words here\n");
    text += QStringLiteral("see lline");
    // Not load(), which would wait for the check to finish and hide the unfinished state tested
    // next.
    m_field->loadText(text);
    // Opening checks a few milliseconds' worth of lines only.
    QVERIFY(!m_marks->isUpToDate());
    QTRY_VERIFY_WITH_TIMEOUT(m_marks->isUpToDate(), 60000);
    QCOMPARE(underlined(), QStringList{"lline"});
}

void SpellCheckMarksTest::dictionaryTurnedOff_removesTheMarks() {
    load(QStringLiteral("hello wrold"));
    QCOMPARE(underlined(), QStringList{"wrold"});
    m_checker->choose(QStringLiteral("off"), AppLanguage::en);
    QTRY_VERIFY(m_marks->isUpToDate());
    QVERIFY(underlined().isEmpty());
    QMenu menu;
    // The same point lay on a marked word before the switch, so the empty menu shows that the mark
    // is gone for clicks too.
    m_marks->extendMenu(&menu, pointAt(8));
    QVERIFY(menu.actions().isEmpty());
}

// Widgets need a QApplication, so it is created first. qExec() returns the number of failed tests,
// which becomes the exit code.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SpellCheckMarksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_spell_check_marks.moc"

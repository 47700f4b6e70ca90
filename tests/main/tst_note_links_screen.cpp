// Links between notes in the window: following one from the editor and the preview (into another folder, into
// a locked one), completing titles while typing one, the linked mentions under the editor and the offer to
// update links after a rename.

#include "ui_sandbox.h"

#include "models/app_data.h"
#include "providers/note_link_index.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_editor_body.h"
#include "widgets/editor/note_editor_footer.h"
#include "widgets/editor/note_editor_panel.h"
#include "widgets/editor/note_link_completer.h"
#include "widgets/preview/markdown_preview.h"
#include "widgets/shared/modal_dialog.h"
#include "widgets/shared/toast_host.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QToolButton>

namespace {

// Only a locked folder gets a password check value; the others carry an empty optional.
Folder makeFolder(const QString& id, const QString& name, qint64 order, bool locked = false) {
    std::optional<QString> password;
    if (locked)
        password = NoteProvider::passwordCheckValue(QStringLiteral("pw"));
    return folderRecord(id, name, order, false, locked, password);
}

// "Packing" occurs twice: indexOf() finds it in the link at offset 8, just after "Pack: [[", and
// lastIndexOf() finds it in the code span on the second line. The tests rely on that order.
const QString kTripText =
    QStringLiteral("Pack: [[Packing list]], [[Diary|my diary]] and [[Nowhere]].\n`[[Packing list]]`");

// Folders Work, Ideas and the protected Vault ("pw"). "Trip plan" links to the three other kinds of target.
AppData linkDatabase() {
    AppData data;
    data.folders = {makeFolder("f1", "Work", 0), makeFolder("f2", "Ideas", 1),
                    makeFolder("f3", "Vault", 2, true)};
    // The two packing notes differ in title only by a capital letter, so a link to either spelling
    // matches both; "packing" with 40 has to win over "packing2" with 10. The lower-case [[trip
    // plan]] likewise has to reach "Trip plan".
    data.notes = {noteRecord("trip", "f1", "Trip plan", kTripText, 50),
                  noteRecord("packing", "f2", "Packing list", "Back to the [[trip plan]].", 40),
                  noteRecord("packing2", "f2", "Packing List", "An older note with the same title.", 10),
                  noteRecord("diary", "f3", "Diary", "Private.", 30),
                  noteRecord("prep", "f1", "Preparation", "See [[Trip plan|the plan]].", 20)};
    return data;
}

} // namespace

// Every test starts from the same notes, written to disk by init(), in a window of its own. The
// tests share helpers that open a note in the editor, switch it to the preview and turn text into
// click positions.
class NoteLinksScreenTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ctrlClickInEditor_opensNoteInItsFolder_lockedAfterPassword();
    void clickInPreview_opensNote_missingTitleDrawnBroken();
    void typingLink_offersTitlesByKeyboardAndPointer();
    void linkedMentions_listAndOpenTheLinkingNotes();
    void rename_offersToUpdateLinks_undoTakesThemBack();
    // Writes pictures when ZELTROVA_RENDER_DIR names a directory.
#ifdef ZELTROVA_PICTURES
    void render_darkLightEnglishJapanese();
#endif

private:
    NoteProvider& notes() const { return m_sandbox->scope->notes(); }
    // Asked again on each use, since opening another note can change the body. It may be null
    // while no note is shown, which open() allows for.
    NoteEditorBody* body() const { return m_screen->editorPanel()->body(); }
    MarkdownTextEdit* field() const { return body()->contentField(); }
    void open(const QString& folderId, const QString& noteId);
    // The centre of the text at `position` in the content field's viewport.
    QPoint pointInField(int position) const;
    QPoint pointInPreview(MarkdownPreview* preview, const QString& shownText) const;
    MarkdownPreview* showPreview();
    NoteLinkCompleter* completer() const { return field()->findChild<NoteLinkCompleter*>(); }
    void typeInField(const QString& text);

    UiSandbox* m_sandbox = nullptr;
    FramelessWindow* m_window = nullptr;
    Main3ColumnScreen* m_screen = nullptr;
};

void NoteLinksScreenTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
    // QFile::open() does not create missing directories.
    QDir().mkpath(m_sandbox->workDir());
    QFile file(m_sandbox->workDir() + QStringLiteral("/zeltrova_data.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(linkDatabase().toJson());
    // Closing flushes the buffered JSON, so the file is complete before loadStores() runs.
    file.close();
    QVERIFY(m_sandbox->loadStores());
    std::tie(m_window, m_screen) = showMainWindow(*m_sandbox);
    QVERIFY(m_screen);
    // The index reads every note on a worker once the first note opens; screens fill in when it is done.
    QTRY_VERIFY(NoteLinkIndex::of(notes()).isReady());
}

void NoteLinksScreenTest::cleanup() {
    // The window goes before the sandbox whose stores it shows. The pointers are cleared so that
    // an init() that stops early leaves null behind and not the previous test's objects.
    delete m_window;
    m_window = nullptr;
    m_screen = nullptr;
    delete m_sandbox;
    m_sandbox = nullptr;
}

// Selects the folder before the note, then waits until the editor body really shows that note,
// since the calls after it work on body(). Edit mode is set each time because an earlier
// showPreview() may have left the preview on.
void NoteLinksScreenTest::open(const QString& folderId, const QString& noteId) {
    notes().selectFolder(folderId);
    notes().selectNote(noteId);
    QVERIFY(QTest::qWaitFor([&] { return body() && body()->noteId() == noteId && body()->isVisible(); }));
    body()->setViewMode(ViewMode::edit);
}

// The cursor rectangle sits on the boundary before the character, so 3 pixels to the right land on
// the character itself. At the first letter of a link this makes the click hit the link and not
// its brackets.
QPoint NoteLinksScreenTest::pointInField(int position) const {
    QTextCursor cursor(field()->document());
    cursor.setPosition(position);
    return field()->cursorRect(cursor).center() + QPoint(3, 0);
}

// Takes the first match in the rendered text and aims two characters into it, for "Packing list"
// between "Pa" and "cking", well clear of the link's edge. Text that is not found gives a null
// point.
QPoint NoteLinksScreenTest::pointInPreview(MarkdownPreview* preview, const QString& shownText) const {
    const QTextCursor found = preview->document()->find(shownText);
    if (found.isNull())
        return {};
    QTextCursor middle(preview->document());
    middle.setPosition(found.selectionStart() + 2);
    return preview->cursorRect(middle).center();
}

// Returns null when the body's preview is of another type or does not finish in time, so callers
// check the result. The wait covers building and layout, as cursorRect() gives usable positions
// only for text that is laid out.
MarkdownPreview* NoteLinksScreenTest::showPreview() {
    body()->setViewMode(ViewMode::preview);
    auto* preview = qobject_cast<MarkdownPreview*>(body()->preview());
    if (!preview || !QTest::qWaitFor([&] { return !preview->isBuilding() && preview->isLaidOut(); }))
        return nullptr;
    return preview;
}

// Sends the characters one by one at the current cursor, so the completer reacts to each as it
// would to real typing.
void NoteLinksScreenTest::typeInField(const QString& text) {
    field()->setFocus();
    QTest::keyClicks(field(), text);
}

void NoteLinksScreenTest::ctrlClickInEditor_opensNoteInItsFolder_lockedAfterPassword() {
    open("f1", "trip");
    const int packing = int(kTripText.indexOf("Packing"));
    // A plain click places the cursor; the link is followed only with Ctrl, and never from code.
    QTest::mouseClick(field()->viewport(), Qt::LeftButton, {}, pointInField(packing));
    QCOMPARE(notes().selectedNoteId(), QStringLiteral("trip"));
    // The last "Packing" is in the code span, where double brackets are plain text, so even
    // Ctrl+click must stay on this note.
    QTest::mouseClick(field()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      pointInField(int(kTripText.lastIndexOf("Packing"))));
    QCOMPARE(notes().selectedNoteId(), QStringLiteral("trip"));

    // Of the two notes titled alike, the first by the list's order (the newer); its folder's view is
    // selected.
    QTest::mouseClick(field()->viewport(), Qt::LeftButton, Qt::ControlModifier, pointInField(packing));
    QCOMPARE(notes().selectedNoteId(), QStringLiteral("packing"));
    QCOMPARE(notes().selectedFolderId(), QStringLiteral("f2"));

    // A link to no note opens nothing and says so.
    open("f1", "trip");
    QTest::mouseClick(field()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      pointInField(int(kTripText.indexOf("Nowhere"))));
    QCOMPARE(notes().selectedNoteId(), QStringLiteral("trip"));
    QCOMPARE(ToastHost::of(m_screen)->currentText(), QStringLiteral("No note is titled \u201cNowhere\u201d"));

    // Into the locked folder: the password first, then the note.
    QTest::mouseClick(field()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      pointInField(int(kTripText.indexOf("Diary"))));
    QCOMPARE(notes().selectedNoteId(), QStringLiteral("trip"));
    ModalDialog* dialog = ModalDialog::openIn(m_screen);
    QVERIFY(dialog);
    // The named widget wraps the real input, so the line edit is looked up inside it.
    auto* password = dialog->findChild<QWidget*>("unlockPasswordField")->findChild<QLineEdit*>();
    QTest::keyClicks(password, "pw");
    QTest::keyClick(password, Qt::Key_Return);
    // Polled, because the unlock and the move to the note need not be finished when the key press
    // returns.
    QTRY_COMPARE(notes().selectedNoteId(), QStringLiteral("diary"));
    QCOMPARE(notes().selectedFolderId(), QStringLiteral("f3"));
}

void NoteLinksScreenTest::clickInPreview_opensNote_missingTitleDrawnBroken() {
    open("f1", "trip");
    MarkdownPreview* preview = showPreview();
    QVERIFY(preview);
    // Shown by their alias or title; the code span keeps the brackets as written.
    const QString shown = preview->toPlainText();
    QVERIFY2(shown.contains("Pack: Packing list, my diary and Nowhere."), qPrintable(shown));
    QVERIFY2(shown.contains("[[Packing list]]"), qPrintable(shown));

    QTextCursor broken = preview->document()->find("Nowhere");
    QTextCursor inside(preview->document());
    // charFormat() describes the character before the cursor. At the start of the match that would
    // be the space in front of the link, so the cursor goes one further, past the "N".
    inside.setPosition(broken.selectionStart() + 1);
    QCOMPARE(inside.charFormat().underlineStyle(), QTextCharFormat::DashUnderline);
    QTextCursor working(preview->document());
    working.setPosition(preview->document()->find("my diary").selectionStart() + 1);
    // The diary lies in the locked folder, yet its link counts as working: locked is not the same
    // as missing.
    QCOMPARE(working.charFormat().underlineStyle(), QTextCharFormat::SingleUnderline);

    // A note made with the missing title mends the link where it is shown.
    const Note made = notes().createNote();
    notes().updateNoteTitle(made.id, "Nowhere");
    open("f1", "trip");
    preview = showPreview();
    // The preview may redraw the link some time after the note gets its title. The lambda is
    // called inside the macro, so each poll looks up the text and its format afresh.
    QTRY_VERIFY([&] {
        QTextCursor c(preview->document());
        c.setPosition(preview->document()->find("Nowhere").selectionStart() + 1);
        return c.charFormat().underlineStyle() == QTextCharFormat::SingleUnderline;
    }());

    // In the preview a plain click follows the link, whereas the editor asks for Ctrl.
    QTest::mouseClick(preview->viewport(), Qt::LeftButton, {}, pointInPreview(preview, "Packing list"));
    QTRY_COMPARE(notes().selectedNoteId(), QStringLiteral("packing"));
    QCOMPARE(notes().selectedFolderId(), QStringLiteral("f2"));
}

void NoteLinksScreenTest::typingLink_offersTitlesByKeyboardAndPointer() {
    open("f1", "prep");
    QTextCursor end(field()->document());
    end.movePosition(QTextCursor::End);
    field()->setTextCursor(end);
    typeInField(" [[");
    // Every title once (the locked Vault's left out), alphabetically.
    QTRY_VERIFY(completer()->isVisible());
    QCOMPARE(completer()->offeredIds(), QStringList({"packing", "prep", "trip"}));
    // Of the three titles only "Trip plan" contains "pl", and not at its start, so matching is not
    // limited to the beginning of a title.
    typeInField("pl");
    QCOMPARE(completer()->offeredIds(), QStringList({"trip"}));
    // No title contains "plz", so the list hides. Unlike Escape this does not give up on the link:
    // the list is back once the text matches again.
    typeInField("z");
    QVERIFY(!completer()->isVisible());
    // Three steps back remove "z", "l" and "p", leaving the bare "[["; the "p" typed next makes
    // "[[p".
    QTest::keyClick(field(), Qt::Key_Backspace);
    QTest::keyClick(field(), Qt::Key_Backspace);
    QTest::keyClick(field(), Qt::Key_Backspace);
    typeInField("p");
    QCOMPARE(completer()->offeredIds(), QStringList({"packing", "prep", "trip"}));
    // From the first row, Down, Down and Up go 0, 1, 2, 1, which ends on "Preparation".
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Down);
    QTest::keyClick(field(), Qt::Key_Up);
    QCOMPARE(completer()->highlightedRow(), 1);
    QTest::keyClick(field(), Qt::Key_Return);
    QVERIFY(!completer()->isVisible());
    QCOMPARE(field()->text(), QStringLiteral("See [[Trip plan|the plan]]. [[Preparation]]"));
    // The field changes at once but the note's stored content follows later, hence the wait.
    QTRY_COMPARE(notes().noteById("prep")->content, field()->text());
    // One undo step takes the choice back.
    QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field()->text(), QStringLiteral("See [[Trip plan|the plan]]. [[p"));

    // Escape closes the list for this link; the pointer chooses too, keeping brackets already typed.
    QTRY_VERIFY(completer()->isVisible());
    QTest::keyClick(field(), Qt::Key_Escape);
    QVERIFY(!completer()->isVisible());
    // "pa" occurs in both "Packing list" and "Preparation", so only the earlier Escape keeps the
    // list closed here.
    typeInField("a");
    QVERIFY(!completer()->isVisible());
    // Text loaded from code must not bring up the list, even with an unfinished title in it.
    field()->loadText("x [[pa]]");
    QVERIFY(!completer()->isVisible());
    // In "x [[pa]]" position 6 lies between "pa" and "]]". Taking the 3 pixels off again puts the
    // click on that boundary instead of on the bracket.
    QTest::mouseClick(field()->viewport(), Qt::LeftButton, {}, pointInField(6) - QPoint(3, 0));
    QCOMPARE(field()->cursorTextPosition(), 6);
    QTRY_VERIFY(completer()->isVisible());
    QListView* list = completer()->list();
    // Row 0 is "Packing list", the first of the two matches in alphabetical order.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QCOMPARE(field()->text(), QStringLiteral("x [[Packing list]]"));
    // The brackets already there are reused, not doubled, and the cursor moves past them to the
    // end of the text.
    QCOMPARE(field()->cursorTextPosition(), int(field()->text().size()));
}

void NoteLinksScreenTest::linkedMentions_listAndOpenTheLinkingNotes() {
    open("f1", "trip");
    QToolButton* mentions = body()->footer()->linkedMentionsButton();
    QTRY_VERIFY(mentions->isVisible());
    // The two are "Packing list", which writes the title in lower case, and "Preparation", which
    // gives it an alias.
    QCOMPARE(mentions->accessibleName(), QStringLiteral("2 linked mentions"));
    // The note with the same title that links do not open has none.
    open("f2", "packing2");
    QVERIFY(!body()->footer()->linkedMentionsButton()->isVisible());

    open("f2", "packing");
    mentions = body()->footer()->linkedMentionsButton();
    QTRY_VERIFY(mentions->isVisible());
    // "Trip plan" writes [[Packing list]] twice, but the one in the code span is no link, so a
    // single mention remains.
    QCOMPARE(mentions->accessibleName(), QStringLiteral("1 linked mention"));
    m_sandbox->scope->locale().setLanguage(AppLanguage::ja);
    // The same button is read without reopening the note, so its name has to follow the language
    // at once. English is set again because the checks below compare English text.
    QCOMPARE(mentions->accessibleName(), QStringLiteral("被リンク 1 件"));
    m_sandbox->scope->locale().setLanguage(AppLanguage::en);

    // A new link shows once the typing settles.
    open("f1", "prep");
    typeInField(" [[Packing list]]");
    open("f2", "packing");
    // Each poll asks for the button and its name again, since the count goes from 1 to 2 only when
    // the index has caught up.
    QTRY_COMPARE(body()->footer()->linkedMentionsButton()->accessibleName(),
                 QStringLiteral("2 linked mentions"));

    QTest::mouseClick(body()->footer()->linkedMentionsButton(), Qt::LeftButton);
    // The click has to return with the menu still up. A menu run with a blocking exec() would hold
    // the test here.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    QCOMPARE(titles, QStringList({"Preparation", "Trip plan"}));
    // Index 1 is "Trip plan", by the order just checked.
    menu->actions().at(1)->trigger();
    QTRY_COMPARE(notes().selectedNoteId(), QStringLiteral("trip"));
    QCOMPARE(notes().selectedFolderId(), QStringLiteral("f1"));
}

void NoteLinksScreenTest::rename_offersToUpdateLinks_undoTakesThemBack() {
    open("f1", "trip");
    QLineEdit* title = body()->titleField();
    title->setFocus();
    // With the old title selected, the first typed letter replaces it; Return then commits the new
    // one.
    title->selectAll();
    QTest::keyClicks(title, "Journey");
    QTest::keyClick(title, Qt::Key_Return);
    ToastHost* toasts = ToastHost::of(m_screen);
    // "Packing list" and "Preparation" link to it, once each.
    QTRY_COMPARE(toasts->currentText(), QStringLiteral("Update 2 links?"));
    QTest::mouseClick(toasts->actionButton(), Qt::LeftButton);
    // Read without waiting, so the click itself must finish the update. The link is replaced
    // although its case differed from the title, and in the other note the alias "the plan" stays.
    QCOMPARE(notes().noteById("packing")->content, QStringLiteral("Back to the [[Journey]]."));
    QCOMPARE(notes().noteById("prep")->content, QStringLiteral("See [[Journey|the plan]]."));
    // The same action button now stands for undo, so the new toast has to be up before the next
    // click.
    QTRY_COMPARE(toasts->currentText(), QStringLiteral("Updated 2 links"));
    QTest::mouseClick(toasts->actionButton(), Qt::LeftButton);
    // The lower-case spelling comes back. Renaming "Journey" to "Trip plan" in the text would not
    // give that, so undo has to restore what was written before.
    QCOMPARE(notes().noteById("packing")->content, QStringLiteral("Back to the [[trip plan]]."));
    QCOMPARE(notes().noteById("prep")->content, QStringLiteral("See [[Trip plan|the plan]]."));
}

#ifdef ZELTROVA_PICTURES
// Makes two pictures for each pairing of style and language, eight in all, with names such as
// note_links_preview_dark_en.png. It only saves them and compares nothing.
void NoteLinksScreenTest::render_darkLightEnglishJapanese() {
    const QString dir = qEnvironmentVariable("ZELTROVA_RENDER_DIR");
    if (dir.isEmpty())
        QSKIP("ZELTROVA_RENDER_DIR not set");
    for (const bool dark : {true, false}) {
        useAppStyle(dark);
        for (const AppLanguage language : {AppLanguage::en, AppLanguage::ja}) {
            m_sandbox->scope->locale().setLanguage(language);
            const QString suffix =
                QStringLiteral("%1_%2.png")
                    .arg(dark ? "dark" : "light", language == AppLanguage::ja ? "ja" : "en");
            open("f1", "trip");
            MarkdownPreview* preview = showPreview();
            QVERIFY(preview);
            // Gives pending layout and painting time to settle before the window is grabbed.
            QTest::qWait(100);
            m_window->grab().save(dir + "/note_links_preview_" + suffix);
            open("f2", "packing");
            QTRY_VERIFY(body()->footer()->linkedMentionsButton()->isVisible());
            QTextCursor end(field()->document());
            end.movePosition(QTextCursor::End);
            field()->setTextCursor(end);
            field()->setFocus();
            // Starts a new line, so the unfinished link and its list appear below the existing
            // text.
            QTest::keyClick(field(), Qt::Key_Return);
            typeInField("[[p");
            QTRY_VERIFY(completer()->isVisible());
            QTest::qWait(100);
            m_window->grab().save(dir + "/note_links_editor_" + suffix);
            QTest::keyClick(field(), Qt::Key_Escape);
            // Puts back the note's first text. Otherwise the next pass would start with the "[[p"
            // typed in this one.
            field()->replaceText("Back to the [[trip plan]].");
        }
    }
}
#endif

QTEST_MAIN(NoteLinksScreenTest)
#include "tst_note_links_screen.moc"

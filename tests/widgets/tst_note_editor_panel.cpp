/*
 * Runs a NoteEditorPanel with the stores behind it, from a data file on disk through the providers
 * to the widgets and back. A test hands its AppData to start(), which writes the file, loads it
 * and shows the panel; select() then opens a note through NoteProvider, and keys, clicks or
 * provider calls do the editing. Results are read from the fields, from the store and, for saving,
 * from the file. The panel swaps its body when another note is selected, so a widget pointer taken
 * from the old body must not be used after the next select().
 */
#include "ui_sandbox.h"

#include "models/app_data.h"
#include "providers/settings_provider.h"
#include "providers/spell_check_provider.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_editor_footer.h"
#include "widgets/editor/note_editor_panel.h"
#include "widgets/editor/note_editor_toolbar.h"
#include "widgets/editor/note_find_bar.h"
#include "widgets/editor/spell_check_marks.h"
#include "widgets/settings/settings_dialog.h"
#include "widgets/shared/tamsel_icon_button.h"
#include "widgets/shared/toast_host.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include <functional>

namespace {

// The colour is a 64-bit value because an opaque ARGB number does not fit a signed int: 0xFF10B981
// is 4279286145, above 2147483647.
Folder makeFolder(const QString& id, const QString& name, qint64 order, const QString& icon, qint64 color) {
    Folder folder = folderRecord(id, name, order);
    folder.iconName = icon;
    folder.colorValue = color;
    return folder;
}

// Folders f1 "Work" and f2 "Ideas"; notes: a (f1, newest), b (f2), c in no known folder, t in the trash,
// e empty.
AppData editorDatabase() {
    AppData data;
    data.folders = {makeFolder("f1", "Work", 0, "work", 0xFF10B981), makeFolder("f2", "Ideas", 1, "idea", 0xFFF59E0B)};
    Note t = noteRecord("t", "f1", "Old draft", "gone soon", 1);
    t.isDeleted = true;
    t.deletedAt = at(2);
    // Note a must stay first: several tests replace its text through notes[0] before they call
    // start().
    data.notes = {noteRecord("a", "f1", "Alpha", "first line\nsecond line", 50),
                  noteRecord("b", "f2", "Beta", "beta text", 40),
                  noteRecord("c", "lost", "Gamma", "gamma", 30), t, noteRecord("e", "f1", "", "", 20)};
    return data;
}

} // namespace

class NoteEditorPanelTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void prompt_thenBodyKeptAcrossVersions_newBodyForOtherNote();
    void bodyBuiltAhead_opensNextNoteFreshAndFollowsStoreFromThen();
    void longNote_laidOutInBackground_whileTypingReachesStore();
    void typing_reachesStoreFooterAndFileInOneWrite();
    void typing_undoSurvivesStoreNotifications();
    void saveFailure_showsRetryingUntilRecovered();
    void formatting_data();
    void formatting();
    void formatting_beforeFocus_appendsAndStores();
    void insertImage_copiesIntoMediaAndInsertsReference();
    void trashBanner_restoreAndDeletePermanently();
    void folderSelector_showsFirstForUnknown_andMovesNote();
    void viewMode_initialRuleAndToolbar();
    void actions_copyDuplicateDeleteWithUndo();
    void footer_countsUtf16AndUpdatedText();
    void footer_wordCountFollowsEveryKindOfEdit();
    // Writes pictures of the editor when ZELTROVA_RENDER_DIR names a directory.
#ifdef ZELTROVA_PICTURES
    void render_darkLightEnglishJapanese();
    void render_findBarSpellingMenuAndChoice();
#endif

private:
    void start(const AppData& data);
    NoteEditorBody* body() const { return m_panel->body(); }
    NoteProvider& notes() const { return m_sandbox->scope->notes(); }
    void select(const QString& id);
    // The id must belong to a stored note: noteById() gives null for one deleted permanently, and
    // the pointer is followed right here.
    QString storedContent(const QString& id) const { return notes().noteById(id)->content; }
    // Searched in the current body (an old one may linger until the event loop releases it).
    template <typename T = QWidget> T* child(const char* name) const {
        // With no body the whole panel is searched, which is how the prompt's label is found. A
        // body built ahead has widgets of the same names, so searching the whole panel at other
        // times could hit the wrong one.
        return body() ? body()->findChild<T*>(name) : m_panel->findChild<T*>(name);
    }
    void click(const char* name);

    UiSandbox* m_sandbox = nullptr;
    FakeFileDialogs m_dialogs;
    QWidget* m_window = nullptr;
    NoteEditorPanel* m_panel = nullptr;
};

void NoteEditorPanelTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
    // The scope is built by hand to pass in the fake dialogs, so that choosing an image yields
    // m_dialogs.answer instead of opening a file chooser.
    m_sandbox->scope = std::make_unique<AppScope>(m_sandbox->state.get(), &m_sandbox->paths, &m_dialogs, nullptr);
    m_dialogs.answer.reset();
}

void NoteEditorPanelTest::cleanup() {
    // The window goes first because the panel was given a pointer to the scope, and the sandbox
    // owns that scope. Nulling the pointers keeps a later cleanup() from deleting the same objects
    // again if a test never gets to start().
    delete m_window;
    m_window = nullptr;
    m_panel = nullptr;
    delete m_sandbox;
    m_sandbox = nullptr;
}

// Order matters here: the file has to be complete and closed before loadStores() reads it, and the
// panel is built only after stores and settings are loaded, so the first body already sees the
// loaded values.
void NoteEditorPanelTest::start(const AppData& data) {
    QDir().mkpath(m_sandbox->workDir());
    QFile file(m_sandbox->workDir() + QStringLiteral("/zeltrova_data.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data.toJson());
    file.close();
    QVERIFY(m_sandbox->loadStores());
    QVERIFY(QTest::qWaitFor([this] { return m_sandbox->scope->settings().isLoaded(); }, 10000));
    m_window = new QWidget;
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new NoteEditorPanel(m_sandbox->scope.get(), m_window);
    layout->addWidget(m_panel);
    m_window->resize(900, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// The selection is made in the provider and the panel follows it. The body is checked without
// waiting, so the panel has to switch before selectNote() returns.
void NoteEditorPanelTest::select(const QString& id) {
    notes().selectNote(id);
    QVERIFY(body());
    QCOMPARE(body()->noteId(), id);
}

void NoteEditorPanelTest::click(const char* name) {
    auto* button = child<QAbstractButton>(name);
    QVERIFY2(button, name);
    // A click on a hidden or disabled button would change nothing and let a later comparison fail
    // for no visible reason; here the button's name is the failure message.
    QVERIFY2(button->isVisible() && button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

void NoteEditorPanelTest::prompt_thenBodyKeptAcrossVersions_newBodyForOtherNote() {
    AppData data = editorDatabase();
    start(data);
    notes().selectFolder(NoteProvider::allViewId);
    notes().selectNote(QStringLiteral("missing"));
    QVERIFY(!body());
    QVERIFY(m_panel->prompt()->isVisible());
    QCOMPARE(child<QLabel>("editorPromptText")->text(), QStringLiteral("Select or create a note to start writing"));

    select("a");
    QVERIFY(!m_panel->prompt()->isVisible());
    // A QPointer turns null when the body is destroyed, which is how the release further down is
    // noticed; a plain pointer would dangle.
    QPointer<NoteEditorBody> first = body();
    QCOMPARE(first->titleField()->text(), QStringLiteral("Alpha"));
    QCOMPARE(first->contentField()->toPlainText(), QStringLiteral("first line\nsecond line"));

    // New versions of the same note keep the body and what the fields hold, cursor included.
    first->contentField()->setFocus();
    QTextCursor cursor = first->contentField()->textCursor();
    cursor.setPosition(5);
    first->contentField()->setTextCursor(cursor);
    notes().toggleNoteFavorite("a");
    notes().toggleNotePin("a");
    notes().updateNoteTitle("a", "Changed elsewhere");
    QCOMPARE(body(), first.data());
    // The store now says Changed elsewhere, yet the field keeps Alpha: while a body is open, its
    // fields are not rewritten from the store, since that would throw away the cursor and the undo
    // history.
    QCOMPARE(first->titleField()->text(), QStringLiteral("Alpha"));
    QCOMPARE(first->contentField()->textCursor().position(), 5);

    select("b");
    QTRY_VERIFY(!first); // the old body is released
    QCOMPARE(body()->titleField()->text(), QStringLiteral("Beta"));
    QCOMPARE(body()->contentField()->textCursor().position(), 0);
}

void NoteEditorPanelTest::bodyBuiltAhead_opensNextNoteFreshAndFollowsStoreFromThen() {
    start(editorDatabase());
    select("a");
    QPointer<NoteEditorBody> first = body();
    // Once the application is idle, the next body is built ahead: hidden, beside the shown one.
    const auto builtAhead = [this]() -> NoteEditorBody* {
        // Any other direct child body counts, so this tells the spare from the current one only
        // before the switch; afterwards the old body would match too until it is released.
        for (NoteEditorBody* candidate : m_panel->findChildren<NoteEditorBody*>(Qt::FindDirectChildrenOnly)) {
            if (candidate != body())
                return candidate;
        }
        return nullptr;
    };
    QTRY_VERIFY(builtAhead());
    QPointer<NoteEditorBody> ahead = builtAhead();
    QVERIFY(!ahead->isVisible());
    // The store changes before the body gets its note: it opens with the store as it is then.
    notes().createFolder(QStringLiteral("Later"), QStringLiteral("work"), 0xFF3B82F6, false);
    QTRY_COMPARE(notes().folders().size(), qsizetype(3));
    notes().updateNoteContent("b", "beta text, edited");

    select("b");
    QCOMPARE(body(), ahead.data());
    QTRY_VERIFY(!first);
    QVERIFY(ahead->isVisible());
    QCOMPARE(ahead->titleField()->text(), QStringLiteral("Beta"));
    MarkdownTextEdit* content = ahead->contentField();
    QCOMPARE(content->toPlainText(), QStringLiteral("beta text, edited"));
    QCOMPARE(content->textCursor().position(), 0);
    // Filling the field must not count as an edit, or the first undo would empty the note and
    // store that.
    QVERIFY(!content->document()->isUndoAvailable());
    auto* selector = ahead->findChild<QComboBox*>("folderSelector");
    QCOMPARE(selector->count(), 3);
    QCOMPARE(selector->currentText(), QStringLiteral("Ideas"));
    // The words are beta, text and edited; with the comma and two spaces the length is 4 + 1 + 5 +
    // 1 + 6 = 17.
    QCOMPARE(ahead->footer()->countsText(), QStringLiteral("3 words  \u2022  17 characters"));

    // From then on it serves that note only: typing reaches it, and undo stops at the opened text.
    content->setFocus();
    content->moveCursor(QTextCursor::End);
    QTest::keyClicks(content, "!");
    QCOMPARE(storedContent("b"), QStringLiteral("beta text, edited!"));
    QCOMPARE(storedContent("a"), QStringLiteral("first line\nsecond line"));
    content->undo();
    QCOMPARE(storedContent("b"), QStringLiteral("beta text, edited"));
    QVERIFY(!content->document()->isUndoAvailable());
}

void NoteEditorPanelTest::longNote_laidOutInBackground_whileTypingReachesStore() {
    AppData data = editorDatabase();
    QStringList lines;
    // Enough lines that the layout is still unfinished when select() returns; a short note would
    // not reach the background path checked below.
    for (int i = 0; i < 6000; ++i)
        lines << QStringLiteral("line %1 with *some* text \U0001F680 and more words").arg(i);
    data.notes.append(noteRecord("long", "f1", "Long", lines.join(u'\n'), 60));
    start(data);
    select("long");
    MarkdownTextEdit* content = body()->contentField();
    QTextDocument* doc = content->document();
    QVERIFY(!content->isLaidOut());

    // Typing while the rest is laid out reaches the field and the store at once, and the layout still
    // reaches the end of the text (an edit stops the text layout's own background run).
    content->setFocus();
    content->moveCursor(QTextCursor::Start);
    QTest::keyClicks(content, "x");
    QVERIFY(storedContent("long").startsWith(QStringLiteral("xline 0 with")));

    QTRY_VERIFY_WITH_TIMEOUT(content->isLaidOut(), 20000);
    // A block that was never laid out has no lines, so a middle block and the last one show that
    // the run covered the text rather than just the visible part.
    QVERIFY(doc->findBlockByNumber(3000).layout()->lineCount() > 0);
    QVERIFY(doc->lastBlock().layout()->lineCount() > 0);
    // The scroll range covers the whole text once it is laid out.
    QScrollBar* bar = content->verticalScrollBar();
    const qreal height = doc->documentLayout()->documentSize().height();
    // The bar's maximum is the part that does not fit the viewport: a document 120000 high in a
    // viewport of 500 gives 119500, and adding 500 returns the height. Two pixels are allowed
    // because the bar holds whole numbers and the height is a qreal.
    QVERIFY2(qAbs(bar->maximum() + content->viewport()->height() - height) <= 2,
             qPrintable(QStringLiteral("%1 + %2 vs %3").arg(bar->maximum()).arg(content->viewport()->height()).arg(height)));
    content->moveCursor(QTextCursor::End);
    QTest::keyClicks(content, "!");
    QVERIFY(storedContent("long").endsWith(QStringLiteral("line 5999 with *some* text \U0001F680 and more words!")));
}

void NoteEditorPanelTest::typing_reachesStoreFooterAndFileInOneWrite() {
    start(editorDatabase());
    select("a");
    NoteEditorFooter* footer = body()->footer();
    QCOMPARE(footer->saveStatusText(), QStringLiteral("Saved locally"));
    QSignalSpy writes(&notes(), &NoteProvider::saveFinished);

    QLineEdit* title = body()->titleField();
    title->setFocus();
    title->end(false);
    QTest::keyClicks(title, " one");
    MarkdownTextEdit* content = body()->contentField();
    content->setFocus();
    content->moveCursor(QTextCursor::End);
    QTest::keyClicks(content, " more");
    QTest::keyClick(content, Qt::Key_Return);
    QTest::keyClicks(content, "x");

    QCOMPARE(notes().noteById("a")->title, QStringLiteral("Alpha one"));
    QCOMPARE(storedContent("a"), QStringLiteral("first line\nsecond line more\nx"));
    QCOMPARE(footer->saveStatusText(), QStringLiteral("Saving..."));
    QCOMPARE(footer->saveDotColor(), QColor::fromRgba(TamselPalette::amber));
    // The text is first line, second line more and x: 6 words, and 10 + 1 + 16 + 1 + 1 = 29
    // characters with both line breaks counted.
    QCOMPARE(footer->countsText(), QStringLiteral("6 words  \u2022  29 characters"));
    // The store has the edits at once but writing is put off, which lets the title and content
    // changes share the single write counted further down.
    QCOMPARE(writes.count(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(footer->saveStatusText(), QStringLiteral("Saved locally just now"), 5000);
    QCOMPARE(footer->saveDotColor(), QColor::fromRgba(TamselPalette::successGreen));
    QCOMPARE(writes.count(), 1);
    QFile file(m_sandbox->workDir() + QStringLiteral("/zeltrova_data.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<AppData> saved = AppData::fromJson(file.readAll());
    QVERIFY(saved);
    const auto it = std::find_if(saved->notes.begin(), saved->notes.end(), [](const Note& n) { return n.id == "a"; });
    QCOMPARE(it->title, QStringLiteral("Alpha one"));
    QCOMPARE(it->content, QStringLiteral("first line\nsecond line more\nx"));
}

void NoteEditorPanelTest::typing_undoSurvivesStoreNotifications() {
    start(editorDatabase());
    select("a");
    MarkdownTextEdit* content = body()->contentField();
    content->setFocus();
    content->moveCursor(QTextCursor::End);
    // Letters typed in a row form one undo step, so a single Ctrl+Z takes back all of abc. If the
    // favourite change made the field reload its text, the history would be gone and the undo
    // would do nothing.
    QTest::keyClicks(content, "abc");
    notes().toggleNoteFavorite("a"); // the store notifies; the field must keep its history
    QTest::keyClick(content, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(content->toPlainText(), QStringLiteral("first line\nsecond line"));
    QCOMPARE(storedContent("a"), QStringLiteral("first line\nsecond line"));
    QTest::keyClick(content, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(storedContent("a"), QStringLiteral("first line\nsecond lineabc"));

    // Pasting several lines, Shift+Enter and a non-breaking space reach the store as typed.
    QGuiApplication::clipboard()->setText(QStringLiteral("p1\r\np2"));
    QTest::keyClick(content, Qt::Key_V, Qt::ControlModifier);
    // Qt's text edit would put a line separator, U+2028, here; the store must get a plain line
    // break. Its toPlainText() also turns U+00A0 into a space, so the stored text has to be taken
    // another way for the next keys to survive.
    QTest::keyClick(content, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(content, QStringLiteral("a\u00A0b"));
    QCOMPARE(storedContent("a"), QStringLiteral("first line\nsecond lineabcp1\np2\na\u00A0b"));
    // The raw text keeps U+2028 and U+00A0 as they are, so after replacing the paragraph
    // separators any other difference between field and store shows up.
    QCOMPARE(content->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'), storedContent("a"));
}

void NoteEditorPanelTest::saveFailure_showsRetryingUntilRecovered() {
    start(editorDatabase());
    select("a");
    const QString work = m_sandbox->workDir();
    QVERIFY(QDir(work).removeRecursively());
    // With a file under the directory's name, neither the directory nor anything in it can be
    // created, so saving fails until the file is removed, whatever rights the user has.
    QFile blocker(work);
    QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the data directory belongs
    blocker.close();

    MarkdownTextEdit* content = body()->contentField();
    content->setFocus();
    QTest::keyClicks(content, "x");
    NoteEditorFooter* footer = body()->footer();
    QTRY_COMPARE_WITH_TIMEOUT(footer->saveStatusText(), QStringLiteral("Not saved \u2013 retrying"), 5000);
    QCOMPARE(footer->saveDotColor(), QColor(0xEF, 0x44, 0x44));
    m_sandbox->scope->locale().setLanguage(AppLanguage::ja);
    QCOMPARE(footer->saveStatusText(), QStringLiteral("保存できません \u2013 再試行中"));

    QVERIFY(QFile::remove(work));
    QVERIFY(QDir().mkpath(work));
    // Nothing is typed after the obstacle is gone, so only a retry by the application can bring
    // the status back; the limit is longer because that retry may take a while to come.
    QTRY_COMPARE_WITH_TIMEOUT(footer->saveStatusText(), QStringLiteral("Saved locally just now"), 10000);
}

// In each row the cursor ends at to plus the length of the text put in front. Italic on 6 to 11
// gives 11 + 1 = 12, just before the closing mark; the task mark at 0 has six characters and gives
// 6. Header, list, task and quote have no closing mark and go in at from, even in the middle of a
// line.
void NoteEditorPanelTest::formatting_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("cursor");
    // The content is "hello world".
    QTest::newRow("bold at cursor") << "formatBold" << 5 << 5 << "hello**** world" << 7;
    QTest::newRow("italic on word") << "formatItalic" << 6 << 11 << "hello *world*" << 12;
    QTest::newRow("code on word") << "formatCode" << 0 << 5 << "`hello` world" << 6;
    QTest::newRow("header mid-line") << "formatHeader" << 6 << 6 << "hello # world" << 8;
    QTest::newRow("list before selection") << "formatList" << 6 << 11 << "hello - world" << 13;
    QTest::newRow("task at start") << "formatTask" << 0 << 0 << "- [ ] hello world" << 6;
    QTest::newRow("quote at end") << "formatQuote" << 11 << 11 << "hello world> " << 13;
}

void NoteEditorPanelTest::formatting() {
    QFETCH(QString, button);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    QFETCH(int, cursor);
    AppData data = editorDatabase();
    data.notes[0].content = QStringLiteral("hello world");
    start(data);
    select("a");
    MarkdownTextEdit* content = body()->contentField();
    content->setFocus(Qt::MouseFocusReason); // as the click that places the user's cursor does
    QTextCursor selection = content->textCursor();
    selection.setPosition(from);
    selection.setPosition(to, QTextCursor::KeepAnchor);
    content->setTextCursor(selection);

    click(button.toLatin1().constData());
    QCOMPARE(content->toPlainText(), expected);
    QCOMPARE(storedContent("a"), expected);
    QCOMPARE(content->textCursor().position(), cursor);
    QVERIFY(!content->textCursor().hasSelection());
    QVERIFY(content->hasFocus());
    // One undo step takes the whole command back.
    content->undo();
    QCOMPARE(storedContent("a"), QStringLiteral("hello world"));
}

void NoteEditorPanelTest::formatting_beforeFocus_appendsAndStores() {
    start(editorDatabase());
    select("a");
    // A fresh body has its cursor at 0, yet the marks must go to the end. Until the field has been
    // focused, its position is not taken as the user's choice; otherwise this would give ****first
    // line.
    click("formatBold");
    QCOMPARE(storedContent("a"), QStringLiteral("first line\nsecond line****"));
    click("formatQuote"); // the field now has the cursor between the marks
    QCOMPARE(storedContent("a"), QStringLiteral("first line\nsecond line**> **"));

    // After a replacement from outside (a task toggled in the preview) the field has no cursor again.
    body()->replaceContent(QStringLiteral("- [x] done"));
    QCOMPARE(storedContent("a"), QStringLiteral("- [x] done"));
    click("formatHeader");
    QCOMPARE(storedContent("a"), QStringLiteral("- [x] done# "));
}

void NoteEditorPanelTest::insertImage_copiesIntoMediaAndInsertsReference() {
    start(editorDatabase());
    select("a");
    const QString source = m_sandbox->tmp.filePath(QStringLiteral("shot without extension"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PNGDATA");
    file.close();
    const QString media = m_sandbox->workDir() + QStringLiteral("/media");
    QVERIFY(!QFileInfo::exists(media));

    m_dialogs.answer.reset(); // cancelled: nothing happens
    click("insertImage");
    QCOMPARE(m_dialogs.lastExtensions, QStringList({"bmp", "gif", "jpeg", "jpg", "png"}));
    QCOMPARE(storedContent("a"), QStringLiteral("first line\nsecond line"));

    m_dialogs.answer = source;
    QSignalSpy finished(body(), &NoteEditorBody::imageInsertFinished);
    click("insertImage");
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toBool(), true);
    const QStringList copies = QDir(media).entryList(QDir::Files);
    QCOMPARE(copies.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^img_\\d{13}\\.png$")).match(copies.first()).hasMatch(),
             qPrintable(copies.first()));
    const QString path = QDir(media).absoluteFilePath(copies.first());
    // The field was never focused, so the reference goes to the end, on a line of its own: one
    // break before it because the note's last line has none, and one after. The path is written as
    // an encoded file URL, in which a space becomes %20, since a bare space would end a Markdown
    // link target.
    QCOMPARE(storedContent("a"), QStringLiteral("first line\nsecond line\n![Screenshot](") +
                                     QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral(")\n"));
    QVERIFY(storedContent("a").contains(QStringLiteral("file:///")));

    // A second image in the same folder never replaces the first.
    click("insertImage");
    QTRY_COMPARE(finished.count(), 2);
    QCOMPARE(QDir(media).entryList(QDir::Files).size(), 2);
}

void NoteEditorPanelTest::trashBanner_restoreAndDeletePermanently() {
    start(editorDatabase());
    notes().selectFolder(NoteProvider::trashViewId);
    select("t");
    QVERIFY(body()->trashBanner()->isVisible());
    QCOMPARE(child<QLabel>("trashBannerTitle")->text(), QStringLiteral("This note is in the Trash Bin"));
    QVERIFY(child("trashChip")->isVisible());
    QVERIFY(!child("folderSelector")->isVisible());
    QVERIFY(!child("deleteButton")->isVisible());
    QVERIFY(child("formattingToolbar")->isVisible());
    QVERIFY(!body()->titleField()->isReadOnly() && !body()->contentField()->isReadOnly());

    click("restoreNoteButton");
    QVERIFY(!notes().noteById("t")->isDeleted);
    QCOMPARE(ToastHost::of(m_panel)->currentText(), QStringLiteral("Restore Note"));
    QCOMPARE(body()->noteId(), QStringLiteral("t")); // still open, still in the trash view
    // isDeleted is false by now, so the banner does not follow that flag alone.
    QVERIFY(body()->trashBanner()->isVisible());

    notes().softDeleteNote("t");
    select("t");
    click("deletePermanentlyButton");
    // The record itself is gone, unlike after softDeleteNote(), which sets isDeleted and keeps the
    // note.
    QVERIFY(!notes().noteById("t"));
    QTRY_VERIFY(!body() || body()->noteId() != QStringLiteral("t"));
}

void NoteEditorPanelTest::folderSelector_showsFirstForUnknown_andMovesNote() {
    start(editorDatabase());
    select("c");
    auto* selector = child<QComboBox>("folderSelector");
    QCOMPARE(selector->count(), 2);
    QCOMPARE(selector->itemText(0), QStringLiteral("Work"));
    QCOMPARE(selector->currentText(), QStringLiteral("Work"));
    // activated is sent for a user's choice even when the index stays the same.
    // currentIndexChanged would not fire here because entry 0 is already shown, and the note could
    // not be moved into Work.
    selector->activated(0); // choosing the shown first folder moves the note into it
    QCOMPARE(notes().noteById("c")->folderId, QStringLiteral("f1"));

    select("b");
    QCOMPARE(child<QComboBox>("folderSelector")->currentText(), QStringLiteral("Ideas"));
    child<QComboBox>("folderSelector")->activated(0);
    QCOMPARE(notes().noteById("b")->folderId, QStringLiteral("f1"));
    // Sending the signal by hand does not change the selector's own index, so the new text proves
    // that it was updated after the move.
    QCOMPARE(child<QComboBox>("folderSelector")->currentText(), QStringLiteral("Work"));
}

void NoteEditorPanelTest::viewMode_initialRuleAndToolbar() {
    start(editorDatabase());
    m_sandbox->scope->settings().setDefaultViewMode(DefaultViewMode::preview);
    // Without a preview the switch offers editing only.
    select("a");
    QCOMPARE(body()->viewMode(), ViewMode::edit);
    QVERIFY(!child<QAbstractButton>("previewModeButton")->isEnabled());
    QVERIFY(!child<QAbstractButton>("insertLink")->isEnabled());
    QVERIFY(!child<QAbstractButton>("exportButton")->isEnabled());

    int previews = 0;
    // The label is made without a parent; it is found below the body later on, so the body has to
    // take it in.
    m_panel->setPreviewFactory([&](NoteEditorBody& body) {
        ++previews;
        auto* label = new QLabel(body.note().content);
        label->setObjectName(QStringLiteral("fakePreview"));
        return label;
    });
    select("b");
    QCOMPARE(body()->viewMode(), ViewMode::preview);
    QVERIFY(!child("formattingToolbar")->isVisible());
    QVERIFY(child("fakePreview")->isVisible());
    click("editModeButton");
    QVERIFY(child("formattingToolbar")->isVisible());
    QVERIFY(body()->contentField()->isVisible());
    click("previewModeButton");
    QVERIFY(!child("formattingToolbar")->isVisible());
    // Going to edit and back shows the preview that was already built, so the factory ran once for
    // this body.
    QCOMPARE(previews, 1);

    select("e"); // empty: always edit
    QCOMPARE(body()->viewMode(), ViewMode::edit);
}

void NoteEditorPanelTest::actions_copyDuplicateDeleteWithUndo() {
    start(editorDatabase());
    ToastHost* toasts = nullptr;
    select("e");
    toasts = ToastHost::of(m_panel);
    // A known clipboard value shows that copying an empty note leaves the clipboard alone instead
    // of clearing it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    click("copyContentButton");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    QVERIFY(!toasts->isShowing());

    select("a");
    click("copyContentButton");
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("first line\nsecond line"));
    QCOMPARE(toasts->currentText(), QStringLiteral("📋 Copied note content to clipboard (メモ本文をコピーしました)"));

    const int before = notes().notes().size();
    click("duplicateButton");
    QCOMPARE(notes().notes().size(), before + 1);
    QCOMPARE(toasts->currentText(), QStringLiteral("Note duplicated (メモを複製しました)"));

    select("a");
    click("favoriteButton");
    QVERIFY(notes().noteById("a")->isFavorite);
    QCOMPARE(child<TamselIconButton>("favoriteButton")->glyph(), MaterialIcon::star);
    click("pinButton");
    QVERIFY(notes().noteById("a")->isPinned);

    // Deleting from the editor only flags the note, which is why the toast's Undo can bring it
    // back. That button is taken from the toast host because click() searches below the body.
    click("deleteButton");
    QVERIFY(notes().noteById("a")->isDeleted);
    QCOMPARE(toasts->currentText(), QStringLiteral("\"Alpha\" moved to Trash"));
    QCOMPARE(toasts->actionButton()->text(), QStringLiteral("Undo"));
    QTest::mouseClick(toasts->actionButton(), Qt::LeftButton);
    QVERIFY(!notes().noteById("a")->isDeleted);
}

void NoteEditorPanelTest::footer_countsUtf16AndUpdatedText() {
    AppData data = editorDatabase();
    data.notes[0].content = QStringLiteral("smile 😀 ok");
    start(data);
    select("a");
    // The emoji is a surrogate pair in UTF-16: 5 + 1 + 2 + 1 + 2 = 11, where counting code points
    // would give 10. It stands alone between spaces and counts as a word, which makes 3.
    QCOMPARE(body()->footer()->countsText(), QStringLiteral("3 words  \u2022  11 characters"));
    QCOMPARE(body()->footer()->updatedText(), QStringLiteral("Updated Mar 1, 2026  09:00"));
    m_sandbox->scope->locale().setLanguage(AppLanguage::ja);
    QCOMPARE(body()->footer()->updatedText(), QStringLiteral("Updated Mar 1, 2026  09:00"));
}

// The word count is kept edit by edit rather than recounted over the whole note: after each kind of edit it
// must equal a fresh count of the stored text.
void NoteEditorPanelTest::footer_wordCountFollowsEveryKindOfEdit() {
    start(editorDatabase());
    select("a"); // "first line\nsecond line"
    MarkdownTextEdit* content = body()->contentField();
    content->setFocus();
    // The cursor ends at position and the anchor, when given, is the other end: moveTo(15, 3)
    // selects 3 to 15. A negative anchor means no selection.
    const auto moveTo = [&](int position, int anchor = -1) {
        QTextCursor cursor = content->textCursor();
        cursor.setPosition(anchor < 0 ? position : anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        content->setTextCursor(cursor);
    };
    // The steps share one document and each starts from the text the step before it left, so
    // positions are only right in this order. Typing a space at 2 makes fi rst out of first and 4
    // words become 5; Backspace returns to 4. By the selection step the lines are x firstline and
    // second line, and replacing 3 to 15 with Z leaves x fZond line, 3 words.
    const struct {
        const char* name;
        std::function<void()> edit;
    } steps[] = {
        {"space splits a word", [&] { moveTo(2); QTest::keyClick(content, Qt::Key_Space); }},
        {"backspace joins it again", [&] { QTest::keyClick(content, Qt::Key_Backspace); }},
        {"typing before a word's start", [&] { moveTo(0); QTest::keyClicks(content, "x"); }},
        {"a space after that", [&] { QTest::keyClick(content, Qt::Key_Space); }},
        {"delete the space between two words", [&] { moveTo(7); QTest::keyClick(content, Qt::Key_Delete); }},
        {"selection across words replaced", [&] { moveTo(15, 3); QTest::keyClicks(content, "Z"); }},
        {"paste with spaces and lines at its ends", [&] {
             // Position 4 lies inside fZond, so the paste splits that word and adds p, q and r
             // between its halves: 3 words become 7. The spaces at both ends keep fZ apart from p,
             // and r apart from ond.
             QGuiApplication::clipboard()->setText(QStringLiteral(" p q\n r "));
             moveTo(4);
             QTest::keyClick(content, Qt::Key_V, Qt::ControlModifier);
         }},
        {"input method commit with ideographic and no-break spaces", [&] {
             // An input method delivers its text in one event without key presses, so a count tied
             // to keys would miss it.
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("日\u3000本\u00A0語"));
             QApplication::sendEvent(content, &commit);
         }},
        {"return at the end", [&] { content->moveCursor(QTextCursor::End);
             QTest::keyClick(content, Qt::Key_Return); }},
        {"undo", [&] { QTest::keyClick(content, Qt::Key_Z, Qt::ControlModifier); }},
        {"undo again", [&] { QTest::keyClick(content, Qt::Key_Z, Qt::ControlModifier); }},
        {"redo", [&] { QTest::keyClick(content, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"bold around a selection", [&] { moveTo(6, 2); body()->insertMarkdownFormatting("**", "**"); }},
        {"whole text replaced from outside", [&] { body()->replaceContent(QStringLiteral("- [x] a b\nc")); }},
        {"everything deleted", [&] { content->selectAll();
             QTest::keyClick(content, Qt::Key_Delete); }},
    };
    for (const auto& step : steps) {
        step.edit();
        const QString stored = storedContent("a");
        QCOMPARE(content->text(), stored);
        // The expected value comes from countWords() over the whole stored text, so the test makes
        // no assumption of its own about which spaces separate words. The step's name and text go
        // into the message because this line serves all steps.
        QVERIFY2(body()->footer()->countsText() == NoteEditorFooter::countsFor(countWords(stored), int(stored.size())),
                 qPrintable(QStringLiteral("%1: %2 for \"%3\"").arg(step.name, body()->footer()->countsText(), stored)));
    }
}

#ifdef ZELTROVA_PICTURES
void NoteEditorPanelTest::render_darkLightEnglishJapanese() {
    // Nothing is compared here: the test passes when the files can be saved, and judging the
    // pictures is left to whoever looks at them.
    const QString dir = qEnvironmentVariable("ZELTROVA_RENDER_DIR");
    if (dir.isEmpty())
        QSKIP("set ZELTROVA_RENDER_DIR to write the pictures");
    AppData data = editorDatabase();
    data.notes[0].content = QStringLiteral(
        "# Weekly plan\n\nSome **bold** and *italic* text with `inline code` and a [link](https://example.com).\n"
        "\n> A quote with ~~struck~~ words\n\n- [ ] open task\n- [x] done task\n1. numbered\n\n"
        "```cpp\nint main() { return 0; }\n```\n\n日本語のテキストと絵文字 😀\n---\n");
    data.notes[0].isFavorite = true;
    start(data);
    select("a");
    for (const bool dark : {true, false}) {
        for (const AppLanguage language : {AppLanguage::en, AppLanguage::ja}) {
            useAppStyle(dark);
            m_sandbox->scope->locale().setLanguage(language);
            // Pending style, text and layout changes are handled before the grab; without this the
            // picture could show a mix of two states.
            QCoreApplication::processEvents();
            const QString name = QStringLiteral("%1/editor_%2_%3.png")
                                     .arg(dir, dark ? "dark" : "light", language == AppLanguage::ja ? "ja" : "en");
            QVERIFY(m_window->grab().save(name));
        }
    }
    // The loop ended in Japanese, which the two pictures below keep; that is why their names end
    // in ja whatever the style.
    notes().selectFolder(NoteProvider::trashViewId);
    select("t");
    useAppStyle(false);
    QCoreApplication::processEvents();
    QVERIFY(m_window->grab().save(dir + QStringLiteral("/editor_trash_light_ja.png")));
    useAppStyle(true);
    notes().selectNote(QStringLiteral("none"));
    QCoreApplication::processEvents();
    QVERIFY(m_window->grab().save(dir + QStringLiteral("/editor_prompt_dark_ja.png")));
}
#endif

#ifdef ZELTROVA_PICTURES
void NoteEditorPanelTest::render_findBarSpellingMenuAndChoice() {
    const QString dir = qEnvironmentVariable("ZELTROVA_RENDER_DIR");
    if (dir.isEmpty())
        QSKIP("set ZELTROVA_RENDER_DIR to write the pictures");
    AppData data = editorDatabase();
    data.notes[0].content = QStringLiteral(
        "# Weekly plan\n\nThe meeting notes: we shoud ship the releese on Friday, and the meeting after it.\n"
        "Some `mispeled code` and a [link](https://exmple.com) stay unmarked, as does #projct.\n\n"
        "日本語のテキストは確認しません。 Another meeting.\n");
    start(data);
    SpellCheckProvider& spelling = m_sandbox->scope->spelling();
    // Whether a dictionary exists depends on the machine, so its absence skips the test rather
    // than failing it.
    if (!QTest::qWaitFor([&] { return spelling.isActive(); }, 10000))
        QSKIP("no dictionary installed");
    select("a");
    MarkdownTextEdit* field = body()->contentField();
    for (const bool dark : {true, false}) {
        for (const AppLanguage language : {AppLanguage::en, AppLanguage::ja}) {
            useAppStyle(dark);
            m_sandbox->scope->locale().setLanguage(language);
            QTest::qWait(50);
            const QString suffix =
                QStringLiteral("%1_%2.png")
                    .arg(dark ? "dark" : "light", language == AppLanguage::ja ? "ja" : "en");
            body()->openFindBar();
            QTest::keyClicks(body()->findBar()->searchField(), QStringLiteral("meeting"));
            QTest::keyClick(body()->findBar()->searchField(), Qt::Key_Return);
            QTest::qWait(50);
            QVERIFY(m_window->grab().save(dir + QStringLiteral("/find_bar_") + suffix));

            // Two characters in, the position is inside releese and not at its edge, so the menu
            // point hits the misspelt word.
            const int word = int(field->text().indexOf(QStringLiteral("releese"))) + 2;
            const QPoint at = field->cursorRect(field->cursorForTextRange(word, word)).center();
            QMenu* menu = field->createStandardContextMenu();
            field->findChild<SpellCheckMarks*>()->extendMenu(menu, at);
            // popup() returns at once; exec() would wait for a choice and hold up the grab. The
            // menu from createStandardContextMenu() belongs to the caller and is deleted below.
            menu->popup(field->viewport()->mapToGlobal(at));
            QTest::qWait(50);
            QVERIFY(menu->grab().save(dir + QStringLiteral("/spelling_menu_") + suffix));
            delete menu;
            body()->findBar()->closeBar();

            auto* dialog = new SettingsDialog(&m_sandbox->scope->settings(), &m_sandbox->scope->theme(),
                                              &m_sandbox->scope->locale(), &notes(), m_window, &spelling);
            dialog->open();
            dialog->selectTab(2);
            QTest::qWait(50);
            QVERIFY(m_window->grab().save(dir + QStringLiteral("/settings_spelling_") + suffix));
            dialog->dismiss();
            QTest::qWait(20);
        }
    }
}
#endif

QTEST_MAIN(NoteEditorPanelTest)
#include "tst_note_editor_panel.moc"

/*
 * Drives the real main window with synthetic mouse and key events and checks column geometry,
 * divider drags, focus mode and the keyboard shortcuts. Each run gets its own sandbox of stores
 * and its own window, so a test reads the starting values, acts, and compares the screen's numbers
 * or the stores' contents with them. Column widths exist twice: the target width changes at once,
 * while the visible width follows by animation, so tests that look at settled columns wait first.
 * Shortcut tests send keys to the title bar, to a text field or into an open dialog and then look
 * for the effect in the stores or on the screen.
 */
#include "ui_sandbox.h"

#include "main/main_3_column_screen.h"
#include "main/resize_divider.h"
#include "widgets/editor/note_editor_panel.h"
#include "widgets/editor/note_find_bar.h"
#include "widgets/shared/modal_dialog.h"
#include "widgets/shared/tamsel_icon_button.h"
#include "widgets/window/custom_title_bar.h"
#include "widgets/window/frameless_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

class Main3ColumnScreenTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init before, and cleanup after, each test function and each of its data rows. A
    // width dragged or a note added in one row therefore never reaches the next.
    void init();
    void cleanup();

    void freshStart_columnsAndColors_data();
    void freshStart_columnsAndColors();
    void dividerDrag_clampsEachUpdate_data();
    void dividerDrag_clampsEachUpdate();
    void dividerDrag_pastBoundThenBack_changesAtOnce();
    void dividerDrag_animatesColumnButLaysOutContentAtOnce();
    void focusMode_collapsesColumnsAndRestoresWidths();
    void focusButton_togglesFocusMode();

    void keys_actOnStores_data();
    void keys_actOnStores();
    void keys_needExactModifiers_data();
    void keys_needExactModifiers();
    void keys_autoRepeatActsAgain();
    void keys_takePrecedenceOverTextField();
    void keys_inactiveWhileDialogOpen();
    void noteKeys_withoutSelectedNote_changeNothing();

private:
    // Both lookups search the whole tree below the screen by object name and give null when
    // nothing matches, so renaming a widget in the application breaks the tests that use its name.
    ResizeDivider* divider(const char* name) const { return m_screen->findChild<ResizeDivider*>(name); }
    QWidget* child(const char* name) const { return m_screen->findChild<QWidget*>(name); }
    void drag(QWidget* strip, const QList<int>& steps);
    void waitForAnimations();

    UiSandbox* m_sandbox = nullptr;
    FramelessWindow* m_window = nullptr;
    Main3ColumnScreen* m_screen = nullptr;
};

void Main3ColumnScreenTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
    QVERIFY(m_sandbox->loadStores());
    std::tie(m_window, m_screen) = showMainWindow(*m_sandbox);
    QVERIFY(m_screen);
}

// The open hook is static, so it would outlast this run's window if it were left set. The window
// goes before the sandbox because it was built on the sandbox's stores.
void Main3ColumnScreenTest::cleanup() {
    ModalDialog::setOpenHook(nullptr);
    delete m_window;
    delete m_sandbox;
}

// Presses in the middle of the 5-pixel strip, then makes one mouse move for each entry of `steps`.
// The entries are relative: {500, -10} ends 490 pixels right of the press.
void Main3ColumnScreenTest::drag(QWidget* strip, const QList<int>& steps) {
    // The pointer's path on the screen: the strip itself moves as its column changes width.
    QPoint global = strip->mapToGlobal(QPoint(2, 100));
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(2, 100));
    for (int dx : steps) {
        global += QPoint(dx, 0);
        // The local position is worked out afresh at every step. After a 100-pixel step it is x =
        // 102 if the strip has not moved yet, but x = 2 if it has already followed; a position
        // kept from the press would count the strip's own movement as part of the drag.
        QTest::mouseMove(strip, strip->mapFromGlobal(global));
    }
    // Released where the last move ended, so the release adds no distance of its own.
    QTest::mouseRelease(strip, Qt::LeftButton, {}, strip->mapFromGlobal(global));
}

// Polls until both visible widths equal their targets: 0 in focus mode, the stored widths
// otherwise. A timeout marks the test failed but returns only from this helper, so the caller's
// remaining lines still run.
void Main3ColumnScreenTest::waitForAnimations() {
    QTRY_VERIFY(m_screen->visibleSidebarWidth() == (m_screen->isFocusMode() ? 0 : m_screen->sidebarWidth()) &&
                m_screen->visibleNoteListWidth() ==
                    (m_screen->isFocusMode() ? 0 : m_screen->noteListWidth()));
}

void Main3ColumnScreenTest::freshStart_columnsAndColors_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<uint>("sidebar");
    // Colors are held as 0xAARRGGBB in a uint, the type QColor::rgba() returns, so QCOMPARE can
    // compare them directly.
    QTest::addColumn<uint>("noteList");
    QTest::addColumn<uint>("editor");
    QTest::addColumn<uint>("line");
    QTest::newRow("dark") << true << 0xFF15161Au << 0xFF0E0F12u << 0xFF0E0F12u << 0xFF262831u;
    QTest::newRow("light") << false << 0xFFF0F1F5u << 0xFFF7F8FAu << 0xFFFFFFFFu << 0xFFE2E4EAu;
}

void Main3ColumnScreenTest::freshStart_columnsAndColors() {
    QFETCH(bool, dark);
    QFETCH(uint, sidebar);
    QFETCH(uint, noteList);
    QFETCH(uint, editor);
    QFETCH(uint, line);
    // init has already shown the window in the dark style, so the light row also checks that an
    // open window takes on a new style.
    useAppStyle(dark);
    QCOMPARE(m_screen->sidebarWidth(), 220.0);
    QCOMPARE(m_screen->noteListWidth(), 300.0);
    QVERIFY(!m_screen->isFocusMode());
    QCOMPARE(m_screen->titleBar()->geometry(), QRect(0, 0, 1280, 32));

    // The pixel samples below are taken at y = 332, clear of the 32-pixel title bar that covers
    // the top of the columns.
    const int rowTop = 32;
    QCOMPARE(child("sidebarColumn")->geometry(), QRect(0, 0, 220, 768));
    QCOMPARE(divider("sidebarDivider")->geometry(), QRect(220, 0, 5, 768));
    QCOMPARE(child("noteListColumn")->geometry(), QRect(225, 0, 300, 768));
    QCOMPARE(divider("noteListDivider")->geometry(), QRect(525, 0, 5, 768));
    // The five widths fill the window exactly: 220 + 5 + 300 + 5 + 750 = 1280.
    QCOMPARE(child("noteEditorPanel")->geometry(), QRect(530, 0, 750, 768));
    QCOMPARE(divider("sidebarDivider")->cursor().shape(), Qt::SplitHCursor);

    const QImage image = m_window->grab().toImage();
    QCOMPARE(image.pixelColor(100, rowTop + 300).rgba(), sidebar);
    QCOMPARE(image.pixelColor(400, rowTop + 300).rgba(), noteList);
    QCOMPARE(image.pixelColor(900, rowTop + 300).rgba(), editor);
    // The divider strip: a 1-pixel line in its middle, the background on either side of it.
    QCOMPARE(image.pixelColor(222, rowTop + 300).rgba(), line);
    QCOMPARE(image.pixelColor(527, rowTop + 300).rgba(), line);
    // The strip spans x = 525 to 529, so 526 is beside the line at 527. Its background is the note
    // list's color and not the editor's; only the light row can tell the two apart.
    QCOMPARE(image.pixelColor(526, rowTop + 300).rgba(), dark ? 0xFF0E0F12u : 0xFFF7F8FAu);
}

// The rows pin the limits at 160 to 380 for the sidebar and 200 to 520 for the note list. For
// example 220 + 500 = 720 is cut to 380, while 220 + 30 = 250 is kept. In every row the column
// that is not dragged keeps its width.
void Main3ColumnScreenTest::dividerDrag_clampsEachUpdate_data() {
    QTest::addColumn<QString>("strip");
    QTest::addColumn<int>("dx");
    QTest::addColumn<qreal>("sidebar");
    QTest::addColumn<qreal>("noteList");
    QTest::newRow("sidebar right 500") << "sidebarDivider" << 500 << 380.0 << 300.0;
    QTest::newRow("sidebar left 500") << "sidebarDivider" << -500 << 160.0 << 300.0;
    QTest::newRow("sidebar right 30") << "sidebarDivider" << 30 << 250.0 << 300.0;
    QTest::newRow("list right 500") << "noteListDivider" << 500 << 220.0 << 520.0;
    QTest::newRow("list left 500") << "noteListDivider" << -500 << 220.0 << 200.0;
    QTest::newRow("list left 40") << "noteListDivider" << -40 << 220.0 << 260.0;
}

void Main3ColumnScreenTest::dividerDrag_clampsEachUpdate() {
    QFETCH(QString, strip);
    QFETCH(int, dx);
    QFETCH(qreal, sidebar);
    QFETCH(qreal, noteList);
    // Two moves that always add up to dx, odd or negative values included. With 500 the first 250
    // already takes the sidebar to its limit (470 cut to 380), and the second must leave it there.
    drag(divider(qPrintable(strip)), {dx / 2, dx - dx / 2});
    QCOMPARE(m_screen->sidebarWidth(), sidebar);
    QCOMPARE(m_screen->noteListWidth(), noteList);
    waitForAnimations();
    QCOMPARE(child("sidebarColumn")->width(), qRound(sidebar));
    QCOMPARE(child("noteListColumn")->width(), qRound(noteList));
    // QRect::right() is x + width - 1, so 1279 means the editor still reaches the edge of the
    // 1280-pixel window.
    QCOMPARE(child("noteEditorPanel")->geometry().right(), 1279);
}

// Each move starts from the width already clamped, not from the total distance since the press.
// The first drag gives 380 - 10 = 370; counting from the press would give 220 + 490 = 710, cut to
// 380, and the column would seem stuck until the pointer had come all the way back.
void Main3ColumnScreenTest::dividerDrag_pastBoundThenBack_changesAtOnce() {
    // One drag: 500 right (clamped at 380), then 10 back.
    drag(divider("sidebarDivider"), {500, -10});
    QCOMPARE(m_screen->sidebarWidth(), 370.0);
    // The same at the lower limit: 300 - 400 is raised to 200, then 15 more makes 215.
    drag(divider("noteListDivider"), {-400, 15});
    QCOMPARE(m_screen->noteListWidth(), 215.0);
}

void Main3ColumnScreenTest::dividerDrag_animatesColumnButLaysOutContentAtOnce() {
    QWidget* sidebar = child("folderSidebar");
    drag(divider("sidebarDivider"), {100});
    QCOMPARE(m_screen->sidebarWidth(), 320.0);
    // The content takes its new width at once; the visible column follows over the animation.
    QCOMPARE(sidebar->width(), 320);
    // Holds only while the animation is still running, so nothing that waits may come between the
    // drag and this check.
    QVERIFY(m_screen->visibleSidebarWidth() < 320.0);
    waitForAnimations();
    QCOMPARE(child("sidebarColumn")->width(), 320);
}

// Both columns are first dragged away from their defaults, to 280 and 400, so the widths restored
// at the end cannot be mistaken for the starting 220 and 300.
void Main3ColumnScreenTest::focusMode_collapsesColumnsAndRestoresWidths() {
    drag(divider("sidebarDivider"), {60});
    drag(divider("noteListDivider"), {100});
    // The drags' own animations must be over before the toggle, or they could be counted among the
    // running ones below.
    waitForAnimations();
    QWidget* sidebar = child("folderSidebar");
    QWidget* noteList = child("noteListPanel");

    m_screen->toggleFocusMode();
    QVERIFY(m_screen->isFocusMode());
    // Dividers go at once; the columns shrink over the animation, their content clipped, never squeezed.
    QVERIFY(!divider("sidebarDivider")->isVisible());
    QVERIFY(!divider("noteListDivider")->isVisible());
    QVERIFY(m_screen->titleBar()->findChild<QLabel*>("zenBadge")->isVisible());
    // Halfway, on the animations' own clock: the visible columns are part-way, their content keeps its size.
    QList<QVariantAnimation*> running;
    for (QVariantAnimation* animation : m_screen->findChildren<QVariantAnimation*>()) {
        if (animation->state() == QAbstractAnimation::Running)
            running << animation;
    }
    QCOMPARE(running.size(), 2);
    // Pausing and then setting the time puts both animations at exactly half their duration, so
    // the checks do not depend on how fast the machine runs. They must be resumed afterwards, or
    // the wait below would time out.
    for (QVariantAnimation* animation : running) {
        animation->pause();
        animation->setCurrentTime(animation->duration() / 2);
    }
    QVERIFY(m_screen->visibleSidebarWidth() > 0 && m_screen->visibleSidebarWidth() < 280);
    QVERIFY(m_screen->visibleNoteListWidth() > 0 && m_screen->visibleNoteListWidth() < 400);
    QCOMPARE(sidebar->width(), 280);
    QCOMPARE(noteList->width(), 400);
    for (QVariantAnimation* animation : running)
        animation->resume();
    waitForAnimations();
    QVERIFY(!child("sidebarColumn")->isVisible());
    QCOMPARE(child("noteEditorPanel")->geometry(), QRect(0, 0, 1280, 768));
    // Collapsed columns are still part of the screen, with their state.
    QCOMPARE(sidebar->parentWidget(), child("sidebarColumn"));

    // Leaving focus mode shows the dividers and hides the badge at once; only the column widths
    // need the wait.
    m_screen->toggleFocusMode();
    QVERIFY(divider("sidebarDivider")->isVisible());
    QVERIFY(!m_screen->titleBar()->findChild<QLabel*>("zenBadge")->isVisible());
    waitForAnimations();
    QCOMPARE(m_screen->sidebarWidth(), 280.0);
    QCOMPARE(m_screen->noteListWidth(), 400.0);
    QCOMPARE(child("sidebarColumn")->width(), 280);
    QCOMPARE(child("noteListColumn")->width(), 400);
}

void Main3ColumnScreenTest::focusButton_togglesFocusMode() {
    auto* button = m_screen->titleBar()->findChild<TamselIconButton*>("focusModeButton");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(m_screen->isFocusMode());
    QCOMPARE(button->glyph(), MaterialIcon::visibility);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!m_screen->isFocusMode());
}

// The result a shortcut should have, carried as a column of the test data so that one test body
// can check every binding.
enum class Effect {
    notesAdded,
    focusToggled,
    themeToggled,
    favoriteToggled,
    pinToggled,
    noteTrashed,
    findBarOpened
};
Q_DECLARE_METATYPE(Effect)

void Main3ColumnScreenTest::keys_actOnStores_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Effect>("effect");
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << ctrl << Effect::notesAdded;
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << ctrl << Effect::focusToggled;
    QTest::newRow("Ctrl+Shift+L") << int(Qt::Key_L) << ctrlShift << Effect::themeToggled;
    QTest::newRow("Ctrl+Shift+F") << int(Qt::Key_F) << ctrlShift << Effect::favoriteToggled;
    QTest::newRow("Ctrl+Shift+P") << int(Qt::Key_P) << ctrlShift << Effect::pinToggled;
    QTest::newRow("Ctrl+Shift+D") << int(Qt::Key_D) << ctrlShift << Effect::noteTrashed;
    QTest::newRow("Ctrl+H") << int(Qt::Key_H) << ctrl << Effect::findBarOpened;
}

void Main3ColumnScreenTest::keys_actOnStores() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(Effect, effect);
    NoteProvider& notes = m_sandbox->scope->notes();
    ThemeProvider& theme = m_sandbox->scope->theme();
    // A copy taken before the key is sent, so the switch can compare the note's old flags with its
    // new ones.
    const std::optional<Note> selected = notes.selectedNote();
    QVERIFY(selected);
    const int liveNotes = notes.notes().size();
    const int allNotes = notes.allNotes().size();
    const bool dark = theme.isDark();

    QTest::keyClick(m_screen->titleBar(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    switch (effect) {
    case Effect::notesAdded:
        QCOMPARE(notes.notes().size(), liveNotes + 1);
        QVERIFY(notes.selectedNoteId() != selected->id);
        break;
    case Effect::focusToggled:
        QVERIFY(m_screen->isFocusMode());
        break;
    case Effect::themeToggled:
        QCOMPARE(theme.isDark(), !dark);
        break;
    case Effect::favoriteToggled:
        QCOMPARE(notes.noteById(selected->id)->isFavorite, !selected->isFavorite);
        break;
    case Effect::pinToggled:
        QCOMPARE(notes.noteById(selected->id)->isPinned, !selected->isPinned);
        break;
    case Effect::noteTrashed:
        QVERIFY(notes.noteById(selected->id)->isDeleted);
        // Trashing only flags the note: it leaves notes() but can still be found by id, and
        // allNotes() keeps its size, as the check after the switch confirms.
        QCOMPARE(notes.notes().size(), liveNotes - 1);
        break;
    case Effect::findBarOpened: {
        NoteFindBar* bar = m_screen->editorPanel()->body()->findBar();
        QVERIFY(bar->isVisible());
        QCOMPARE(QApplication::focusWidget(), bar->searchField());
        break;
    }
    }
    if (effect != Effect::notesAdded)
        QCOMPARE(notes.allNotes().size(), allNotes);
}

// Most rows take a bound letter with one modifier too many or too few; K is a letter that the
// table of bindings above does not have.
void Main3ColumnScreenTest::keys_needExactModifiers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Shift+N is not Ctrl+N")
        << int(Qt::Key_N) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Alt+N") << int(Qt::Key_N) << int(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("Ctrl+Meta+N") << int(Qt::Key_N) << int(Qt::ControlModifier | Qt::MetaModifier);
    QTest::newRow("N alone") << int(Qt::Key_N) << 0;
    QTest::newRow("Ctrl+Shift+B") << int(Qt::Key_B) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+L without Shift") << int(Qt::Key_L) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+Alt+F")
        << int(Qt::Key_F) << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    QTest::newRow("Ctrl+Shift+K") << int(Qt::Key_K) << int(Qt::ControlModifier | Qt::ShiftModifier);
}

void Main3ColumnScreenTest::keys_needExactModifiers() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    NoteProvider& notes = m_sandbox->scope->notes();
    // The whole list is kept, not just its size, so a changed flag on a note would show up as well
    // as an added note.
    const QList<Note> before = notes.allNotes();
    const bool dark = m_sandbox->scope->theme().isDark();
    QTest::keyClick(m_screen->titleBar(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(notes.allNotes(), before);
    QVERIFY(!m_screen->isFocusMode());
    QCOMPARE(m_sandbox->scope->theme().isDark(), dark);
}

// The events are built by hand because QTest::keyClick cannot mark a press as auto-repeat. One
// press and two repeats add three notes: each event acts once, although the repeat carries a count
// of 2.
void Main3ColumnScreenTest::keys_autoRepeatActsAgain() {
    NoteProvider& notes = m_sandbox->scope->notes();
    const int before = notes.notes().size();
    QWidget* target = m_screen->titleBar();
    QKeyEvent first(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"), false);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"), true, 2);
    QApplication::sendEvent(target, &first);
    QApplication::sendEvent(target, &repeat);
    QApplication::sendEvent(target, &repeat);
    QCOMPARE(notes.notes().size(), before + 3);
}

// A text field that takes every key it is given, as an editor does with its own key bindings.
class GreedyField final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QList<QKeyCombination> received;

protected:
    // Presses of the modifier keys themselves are not recorded. QTest::keyClick sends a separate
    // Ctrl press before Ctrl+B, and that would fill `received` even when the shortcut never got
    // here.
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt && key != Qt::Key_Meta)
            received << event->keyCombination();
        QLineEdit::keyPressEvent(event);
        // Comes after the base class, which may ignore a key it has no use for; accepting last
        // keeps the key from travelling on to the parent widgets.
        event->accept();
    }
};

void Main3ColumnScreenTest::keys_takePrecedenceOverTextField() {
    auto* field = new GreedyField(child("noteEditorPanel"));
    field->setText(QStringLiteral("draft"));
    field->show();
    m_window->activateWindow();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    NoteProvider& notes = m_sandbox->scope->notes();
    const int before = notes.notes().size();

    // The field sits in the editor panel, which stays visible in focus mode, so it can still be
    // the target of the keys that follow.
    QTest::keyClick(field, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(m_screen->isFocusMode());
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(notes.notes().size(), before + 1);
    QVERIFY(field->received.isEmpty());
    QCOMPARE(field->text(), QStringLiteral("draft"));
    // Keys that are not bindings still reach and edit the field.
    QTest::keyClicks(field, QStringLiteral("!"));
    QCOMPARE(field->text(), QStringLiteral("draft!"));
    // Just the "!"; the two shortcuts before it left nothing behind.
    QCOMPARE(field->received.size(), 1);
}

void Main3ColumnScreenTest::keys_inactiveWhileDialogOpen() {
    auto* dialog = new ModalDialog(m_screen);
    auto* layout = new QVBoxLayout(dialog->panel());
    auto* field = new QLineEdit(dialog->panel());
    layout->addWidget(field);
    m_window->activateWindow();
    dialog->open();
    NoteProvider& notes = m_sandbox->scope->notes();
    const int before = notes.notes().size();

    QTest::keyClick(field, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    // Even keys aimed below the barrier do nothing while the dialog is open.
    QTest::keyClick(m_screen->titleBar(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(!m_screen->isFocusMode());
    QCOMPARE(notes.notes().size(), before);

    QTest::keyClick(field, Qt::Key_Escape);
    // Asked through the screen and not through `dialog`, so the check does not rely on the dialog
    // object outliving its closing. The key sent next shows that the shortcuts work again.
    QVERIFY(!ModalDialog::isOpenIn(m_screen));
    QTest::keyClick(m_screen->titleBar(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(m_screen->isFocusMode());
}

void Main3ColumnScreenTest::noteKeys_withoutSelectedNote_changeNothing() {
    NoteProvider& notes = m_sandbox->scope->notes();
    // Selecting an id that no note has leaves selectedNote() empty, which the next line makes sure
    // of before the three shortcuts for a selected note are tried.
    notes.selectNote(QStringLiteral("no-such-note"));
    QVERIFY(!notes.selectedNote());
    const QList<Note> before = notes.allNotes();
    for (Qt::Key key : {Qt::Key_F, Qt::Key_P, Qt::Key_D})
        QTest::keyClick(m_screen->titleBar(), key, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(notes.allNotes(), before);
}

// Written out in place of QTEST_MAIN so that the style is set once the QApplication exists and
// before any test runs. The result of qExec becomes the exit code, nonzero when tests fail.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    useAppStyle();
    Main3ColumnScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_main_3_column_screen.moc"

/*
 * Runs the whole application window against a sandbox directory, acts as the user or as another
 * writer of the data file, and checks widgets, stores and the file on disk. A sandbox is made
 * before each test and deleted after it; most tests then build and show the application over it
 * through start(). Loading and saving go on in the background, so tests wait for isLoaded() and
 * for the write futures before they read or replace the file. The slow-start tests instead hold
 * the load back and check what happens meanwhile.
 */
#include "ui_sandbox.h"

#include "future_wait.h"
#include "main/main_3_column_screen.h"
#include "main/tamsel_notes_app.h"
#include "main/window_options.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/tamsel_icon_button.h"
#include "widgets/shared/theme_cross_fade.h"
#include "widgets/shared/toast_host.h"
#include "widgets/window/custom_title_bar.h"
#include "widgets/window/frameless_window.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

class TamselNotesAppTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void start_registersStoresAsTheScreensNeedThem();
    void start_firstFrameIsDarkAndEnglish();
    void start_savedLightThemeIsApplied();
    void window_optionsAndPosition();
    void theme_toggleCrossFadesToTheOtherTheme();
    void theme_accentRecolorsBothThemes();
    void close_writesPendingEditFirst();
    void conflict_otherWritersVersionIsKeptAndToasted();
    void merge_leavesTheOpenNoteAsItIs();
    void slowLoad_shortcutsWaitForTheUsersNotes();
    void slowLoad_closingLeavesTheFileAsItWas();
    void heldLoad_windowShowsAtOnceAndFillsWhenReleased();
    void focusLeavesTheWindow_waitingEditsAreWritten();

private:
    std::unique_ptr<TamselNotesApp> start();
    // A database of `count` notes in one folder, written where the window will look for it.
    QByteArray writeDatabase(int count);

    // Owned by hand: made in init() and deleted in cleanup(). The application under test points
    // into it, and as a local of the test function it is gone before cleanup() runs.
    UiSandbox* m_sandbox = nullptr;
};

// Qt Test calls this before every test function, so no test works on the sandbox object of
// another.
void TamselNotesAppTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
}

void TamselNotesAppTest::cleanup() {
    delete m_sandbox;
}

// Returns null when the window does not get on screen, so callers check the result first. The
// stores may still be loading on return; a test that needs their data has to wait for isLoaded().
std::unique_ptr<TamselNotesApp> TamselNotesAppTest::start() {
    // The sandbox's own scope stays unused: the root builds its scope over the same directories.
    auto root = std::make_unique<TamselNotesApp>(m_sandbox->state.get(), &m_sandbox->paths, nullptr, nullptr);
    root->window()->show();
    if (!QTest::qWaitForWindowExposed(root->window()))
        return nullptr;
    return root;
}

void TamselNotesAppTest::start_registersStoresAsTheScreensNeedThem() {
    auto root = start();
    QVERIFY(root);
    AppScope& scope = root->scope();
    // Theme for the root, notes and language for the main screen, settings for the note list's card style.
    QVERIFY(scope.hasTheme());
    QVERIFY(scope.hasNotes());
    QVERIFY(scope.hasLocale());
    QVERIFY(scope.hasSettings());
    QCOMPARE(root->window()->content(), root->screen());
}

void TamselNotesAppTest::start_firstFrameIsDarkAndEnglish() {
    auto root = start();
    QVERIFY(root);
    // These checks come before the wait for the loads below, so they see what the window shows at
    // first. The dark theme is checked again after the loads, which must not change it in a new
    // sandbox.
    QVERIFY(TamselTheme::of(root->screen()).dark);
    QCOMPARE(root->window()->palette().color(QPalette::Window).rgba(), 0xFF0E0F12u);
    QCOMPARE(TamselTheme::of(root->screen()).accent().rgba(), 0xFF5E6AD2u);
    auto* help = root->screen()->titleBar()->findChild<TamselIconButton*>("helpButton");
    QCOMPARE(help->toolTip(), QStringLiteral("Help & Guide"));
    QTRY_VERIFY(root->scope().theme().isLoaded() && root->scope().locale().isLoaded());
    QVERIFY(TamselTheme::of(root->screen()).dark);
}

void TamselNotesAppTest::start_savedLightThemeIsApplied() {
    {
        // An earlier run chose the light theme.
        auto first = start();
        QVERIFY(first);
        // Toggling after the load makes sure that the change starts from the loaded theme.
        QTRY_VERIFY(first->scope().theme().isLoaded());
        first->scope().theme().toggleTheme();
        // First the write has to finish, then its result has to report success; otherwise the
        // second start would have nothing to read. The block's end destroys the first application
        // before the sandbox restarts.
        QVERIFY(waitForFuture(first->scope().theme().lastWrite()));
        QVERIFY(first->scope().theme().lastWrite().result());
    }
    useAppStyle(true);
    m_sandbox->restart();
    auto root = start();
    QVERIFY(root);
    // Polled, because the saved choice comes in with the load, which may end after the window is
    // already on screen.
    QTRY_VERIFY(!root->scope().theme().isDark());
    QTRY_VERIFY(!TamselTheme::of(root->screen()).dark);
    QCOMPARE(root->window()->palette().color(QPalette::Window).rgba(), 0xFFF7F8FAu);
}

void TamselNotesAppTest::window_optionsAndPosition() {
    auto root = start();
    QVERIFY(root);
    FramelessWindow* window = root->window();
    QCOMPARE(window->windowTitle(), QStringLiteral("Zeltrova"));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!window->isFullScreen());
    QCOMPARE(window->minimumSize(), QSize(1000, 650));
    // QWIDGETSIZE_MAX is Qt's value for a widget without an upper limit.
    QCOMPARE(window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const QRect available = window->screen()->availableGeometry();
    // 1280 x 800 where the screen has room; on a smaller screen (the test screen is) never below the minimum.
    const QSize expected = QSize(1280, 800).boundedTo(available.size()).expandedTo(QSize(1000, 650));
    // With 800 x 800 available, bounding gives 800 x 800 and the minimum then raises the width, so
    // 1000 x 800 is expected.
    QCOMPARE(window->size(), expected);
    // The expected centre comes from Qt's own alignment of the same size, so rounding of odd sizes
    // does not matter.
    QCOMPARE(window->geometry().center(),
             QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, expected, available).center());
    // Qt holds a resize to the minimum size, so 600 x 400 ends as 1000 x 650.
    window->resize(600, 400);
    QCOMPARE(window->size(), QSize(1000, 650));
}

void TamselNotesAppTest::theme_toggleCrossFadesToTheOtherTheme() {
    auto root = start();
    QVERIFY(root);
    QTRY_VERIFY(root->scope().theme().isLoaded());
    root->scope().theme().toggleTheme();
    // The new theme is in force at once; the old look lies on top and fades out.
    QVERIFY(!TamselTheme::of(root->screen()).dark);
    // The overlay is a child of the window while it fades, so finding it shows that the fade runs,
    // and not finding it later shows that it ended and was removed.
    auto* fade = root->window()->findChild<ThemeCrossFade*>();
    QVERIFY(fade);
    QVERIFY(fade->isVisible());
    QCOMPARE(fade->geometry(), root->window()->rect());
    QTRY_VERIFY(fade->opacity() < 1.0);
    QTRY_VERIFY(!root->window()->findChild<ThemeCrossFade*>());
    // Grabbed after the overlay has gone; during the fade the pixel would be a blend of both
    // themes.
    const QImage after = root->window()->grab().toImage();
    QCOMPARE(after.pixelColor(100, 300).rgba(), 0xFFF0F1F5u); // the sidebar column in the light theme

    root->scope().theme().toggleTheme();
    QVERIFY(TamselTheme::of(root->screen()).dark);
    // The way back to dark needs the same wait before its pixel is read.
    QTRY_VERIFY(!root->window()->findChild<ThemeCrossFade*>());
    QCOMPARE(root->window()->grab().toImage().pixelColor(100, 300).rgba(), 0xFF15161Au);
}

void TamselNotesAppTest::theme_accentRecolorsBothThemes() {
    auto root = start();
    QVERIFY(root);
    QTRY_VERIFY(root->scope().theme().isLoaded());
    // Set while the dark theme is in force and checked again after the toggle, so the accent must
    // not belong to one theme alone.
    root->scope().theme().setAccentColor(0xFFF43F5E);
    QCOMPARE(TamselTheme::of(root->screen()).accent().rgba(), 0xFFF43F5Eu);
    root->scope().theme().toggleTheme();
    QCOMPARE(TamselTheme::of(root->screen()).accent().rgba(), 0xFFF43F5Eu);
    // A widget that is already on screen must take the new accent too, not just the theme object.
    auto* mark = root->screen()->titleBar()->findChild<TamselGlyph*>("appMark");
    QCOMPARE(mark->color().rgba(), 0xFFF43F5Eu);
}

void TamselNotesAppTest::close_writesPendingEditFirst() {
    auto root = start();
    QVERIFY(root);
    NoteProvider& notes = root->scope().notes();
    QTRY_VERIFY(notes.isLoaded());
    // Lets the writes of the start finish first, so that the edit below is the one still waiting
    // when the window closes.
    QVERIFY(waitForFuture(notes.whenWritten()));
    const auto note = notes.selectedNote();
    QVERIFY(note);
    // The sign beyond ASCII also checks the way through UTF-8. The text has no character that JSON
    // must escape, so it can be searched for in the raw file.
    const QString typed = QStringLiteral("typed just before closing ✍");
    notes.updateNoteContent(note->id, typed);

    // Closing from the title bar: the debounced save is written before the window goes.
    auto* close = root->screen()->titleBar()->findChild<TamselIconButton*>("closeButton");
    QTest::mouseClick(close, Qt::LeftButton);
    // Nothing waits between the click and the reading of the file, so the write has to be complete
    // when the click returns.
    QVERIFY(!root->window()->isVisible());
    QFile data(m_sandbox->workDir() + QStringLiteral("/zeltrova_data.json"));
    QVERIFY(data.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(data.readAll()).contains(typed));
}

// Covers two cases in turn: a readable version from elsewhere is merged and leaves no conflict
// file, and an unreadable one is put aside byte for byte while the notes in memory stay.
void TamselNotesAppTest::conflict_otherWritersVersionIsKeptAndToasted() {
    auto root = start();
    QVERIFY(root);
    NoteProvider& notes = root->scope().notes();
    QTRY_VERIFY(notes.isLoaded());
    // A save of the application's own still under way could otherwise replace the file that the
    // test is about to put there.
    QTRY_VERIFY(notes.whenWritten().isFinished());
    ToastHost* toasts = ToastHost::of(root->window());

    // Another computer's version arrives (a sync tool replaces the file): it is merged and shown.
    const QString dataPath = m_sandbox->workDir() + QStringLiteral("/zeltrova_data.json");
    QFile data(dataPath);
    QVERIFY(data.open(QIODevice::ReadOnly));
    // These original bytes are used twice: parsed and edited now, and cut in half further down.
    QByteArray theirs = data.readAll();
    data.close();
    std::optional<AppData> edited = AppData::fromJson(theirs);
    QVERIFY(edited && !edited->notes.isEmpty());
    const QString welcomeId = edited->notes.first().id;
    // Opens the note that is about to change, so that the editor's reaction can be checked as
    // well.
    notes.selectNote(welcomeId);
    edited->notes.first().content = QStringLiteral("Edited on another computer");
    edited->notes.first().updatedAt = Timestamp::now();
    // Removing the file first makes the write below create a new one instead of changing the old
    // one in place.
    QFile::remove(dataPath);
    QVERIFY(data.open(QIODevice::WriteOnly) && data.write(edited->toJson()) > 0);
    data.close();
    QTRY_COMPARE(notes.noteById(welcomeId)->content, QStringLiteral("Edited on another computer"));
    QTRY_COMPARE(toasts->currentText(), QStringLiteral("1 note came from another computer."));
    // A merge that succeeds keeps no copy aside; the count of one near the end relies on this.
    QVERIFY(QDir(m_sandbox->workDir())
                .entryList({QStringLiteral("zeltrova_data.json.conflict_*")}, QDir::Files)
                .isEmpty());
    // The open note shows the new text in its field.
    MarkdownTextEdit* field = nullptr;
    // The window may hold more than one field with this name, so the visible one is taken.
    for (auto* candidate :
         root->window()->findChildren<MarkdownTextEdit*>(QStringLiteral("noteContentField"))) {
        if (candidate->isVisible())
            field = candidate;
    }
    QVERIFY(field);
    QTRY_COMPARE(field->text(), QStringLiteral("Edited on another computer"));

    // A version that does not parse (cut short) is never taken; a save keeps it aside before writing.
    QTRY_VERIFY(notes.whenWritten().isFinished());
    // Half of a JSON document lacks its closing brackets, so it cannot be parsed.
    const QByteArray cut = theirs.left(theirs.size() / 2);
    QFile::remove(dataPath);
    QVERIFY(data.open(QIODevice::WriteOnly) && data.write(cut) == cut.size());
    data.close();
    // A new note makes the application save, and that save meets the cut file on disk.
    notes.createNote();
    QTRY_VERIFY(notes.whenWritten().isFinished());
    // The save itself must succeed even though it found a file it could not read.
    QVERIFY(notes.whenWritten().result());
    const QStringList kept =
        QDir(m_sandbox->workDir()).entryList({QStringLiteral("zeltrova_data.json.conflict_*")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QFile copy(m_sandbox->workDir() + QLatin1Char('/') + kept.first());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The copy must equal the cut file exactly, which shows that it was neither repaired nor
    // rewritten.
    QCOMPARE(copy.readAll(), cut);
    QCOMPARE(notes.noteById(welcomeId)->content, QStringLiteral("Edited on another computer"));
    // After the toast of the merge before it.
    QTRY_VERIFY_WITH_TIMEOUT(toasts->currentText().contains(kept.first()), 20000);
    QVERIFY(toasts->currentText().startsWith(QStringLiteral("Another program changed the data file")));
}

void TamselNotesAppTest::merge_leavesTheOpenNoteAsItIs() {
    auto root = start();
    QVERIFY(root);
    NoteProvider& notes = root->scope().notes();
    QTRY_VERIFY(notes.isLoaded());
    QTRY_VERIFY(notes.whenWritten().isFinished());
    // The first note of this list is opened and typed in; the second is the one the other computer
    // changes.
    const QList<Note> before = notes.allNotes();
    QVERIFY(before.size() >= 2);
    notes.selectNote(before[0].id);
    MarkdownTextEdit* field = nullptr;
    // The search runs again on each poll and sets the field as soon as a visible editor exists. It
    // ends with a null pointer, and so a failed check, if none appears.
    QTRY_VERIFY((field = [&]() -> MarkdownTextEdit* {
        for (auto* candidate :
             root->window()->findChildren<MarkdownTextEdit*>(QStringLiteral("noteContentField"))) {
            if (candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }()));
    // The user types, then selects a word.
    field->setFocus();
    // Ctrl+End puts the cursor after the last character, so the typed text is added at the end.
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral(" typed here"));
    QTextCursor cursor = field->textCursor();
    // Keeping the anchor at the end and moving one word back selects "here", the last word typed.
    cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection takes effect only when the cursor is set back.
    field->setTextCursor(cursor);
    const QString selected = field->textCursor().selectedText();
    const QString text = field->text();
    // The file must hold the typed text before the other computer's version is made from it;
    // otherwise that version would lack it and the open note would differ as well.
    QTRY_VERIFY(notes.whenWritten().isFinished() && notes.autoSaveStatus() == AutoSaveStatus::saved);

    // Another computer edits a different note and adds one.
    const QString dataPath = m_sandbox->workDir() + QStringLiteral("/zeltrova_data.json");
    // The file object lives inside the lambda, so the file is closed again before it is removed
    // and replaced.
    std::optional<AppData> theirs = AppData::fromJson([&] {
        QFile file(dataPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    QVERIFY(theirs);
    // The note is found by its id, so its place in the file does not matter.
    for (Note& note : theirs->notes) {
        if (note.id == before[1].id) {
            note.content = QStringLiteral("Changed there");
            note.updatedAt = Timestamp::now();
        }
    }
    // A copy of an existing note has a valid folder and times; the new id makes it a separate
    // note.
    Note added = theirs->notes.first();
    added.id = QStringLiteral("added-there");
    added.title = QStringLiteral("Added there");
    theirs->notes.append(added);
    QFile::remove(dataPath);
    QFile file(dataPath);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(theirs->toJson()) > 0);
    file.close();

    // The new note's arrival shows that the merge has been done, so the checks below need no
    // polling.
    QTRY_VERIFY(notes.noteById(QStringLiteral("added-there")));
    QCOMPARE(notes.noteById(before[1].id)->content, QStringLiteral("Changed there"));
    // Setting the field's whole text again would lose the selection and the undo history even if
    // the text were equal. These three checks together show that the merge left the editor alone.
    QCOMPARE(field->text(), text);
    QCOMPARE(field->textCursor().selectedText(), selected);
    QVERIFY(field->document()->isUndoAvailable());
    QCOMPARE(notes.selectedNoteId(), std::optional<QString>(before[0].id));
}

// Returns the exact bytes written, which callers compare with the file later, or an empty array on
// failure. Call it before the application starts, as the load reads this file.
QByteArray TamselNotesAppTest::writeDatabase(int count) {
    AppData data;
    Folder folder;
    folder.id = QStringLiteral("kept-folder");
    folder.name = QStringLiteral("Kept");
    data.folders.append(folder);
    for (int i = 0; i < count; ++i) {
        Note note;
        note.id = QStringLiteral("kept-%1").arg(i);
        note.folderId = folder.id;
        note.title = QStringLiteral("Kept note %1").arg(i);
        note.content = QStringLiteral("written before this start");
        note.orderIndex = i;
        data.notes.append(note);
    }
    const QByteArray bytes = data.toJson();
    QDir().mkpath(m_sandbox->workDir());
    QFile file(m_sandbox->workDir() + QStringLiteral("/zeltrova_data.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return bytes;
}

// The loads are held on their file threads (a slow disk) while the user presses Ctrl+N and Ctrl+Shift+L and
// makes a folder: nothing is written over the user's notes, and what was asked is done once they are in.
void TamselNotesAppTest::slowLoad_shortcutsWaitForTheUsersNotes() {
    const int count = 300;
    QVERIFY(!writeDatabase(count).isEmpty());
    // Must come before start(), or the loads could be through before the hold is in place.
    m_sandbox->paths.hold();
    auto root = start();
    QVERIFY(root);
    // Waits until a load has really arrived at the hold, so that the keys below are pressed during
    // loading and not before it.
    QVERIFY(m_sandbox->paths.waitForHeld());
    NoteProvider& notes = root->scope().notes();
    QVERIFY(!notes.isLoaded());

    QTest::keyClick(root->window(), Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(root->window(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    // Called on the store directly, so the store itself has to keep the request until its data is
    // in.
    notes.createFolder(QStringLiteral("Made while loading"), QStringLiteral("idea"), kDefaultFolderColor,
                       false, std::nullopt);
    // What the keys queued runs; the load stays held.
    QCoreApplication::processEvents();
    QVERIFY(!notes.isLoaded());

    m_sandbox->paths.release();
    QTRY_VERIFY_WITH_TIMEOUT(notes.isLoaded() && root->scope().theme().isLoaded(), 10000);
    // What was asked during the load leads to writes of its own; the file is read after they have
    // ended.
    QVERIFY(waitForFuture(notes.whenWritten()));
    QVERIFY(waitForFuture(root->scope().theme().lastWrite()));

    QFile file(m_sandbox->workDir() + QStringLiteral("/zeltrova_data.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<AppData> written = AppData::fromJson(file.readAll());
    QVERIFY(written);
    // 300 stored notes and the new one make 301. A save made before the load was in would have
    // lost the stored ones.
    QCOMPARE(written->notes.size(), count + 1);
    QCOMPARE(written->notes.first().title, QStringLiteral("Untitled Note"));
    QCOMPARE(notes.selectedNoteId(), std::optional<QString>(written->notes.first().id));
    // The stored folder and the one made while loading; the later one stands last.
    QCOMPARE(written->folders.size(), 2);
    QCOMPARE(written->folders.last().name, QStringLiteral("Made while loading"));
    // One press of the theme shortcut turns the dark start theme light, so the press was neither
    // lost nor done twice.
    QVERIFY(!root->scope().theme().isDark());
}

void TamselNotesAppTest::slowLoad_closingLeavesTheFileAsItWas() {
    const QByteArray before = writeDatabase(300);
    QVERIFY(!before.isEmpty());
    m_sandbox->paths.hold();
    auto root = start();
    QVERIFY(root);
    QVERIFY(m_sandbox->paths.waitForHeld());

    auto* close = root->screen()->titleBar()->findChild<TamselIconButton*>("closeButton");
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!root->window()->isVisible());
    // The disk answers after the window has gone; the stores drop what they read and write nothing.
    m_sandbox->paths.release();
    // Destroys the application and its stores here, before the file is read, so that a write on
    // the way out would show in the comparison.
    root.reset();
    QFile file(m_sandbox->workDir() + QStringLiteral("/zeltrova_data.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// Another copy still finishes with the database: the window is on screen at once, empty, and nothing is read
// or written until the copy has ended.
void TamselNotesAppTest::heldLoad_windowShowsAtOnceAndFillsWhenReleased() {
    const QByteArray before = writeDatabase(300);
    QVERIFY(!before.isEmpty());
    // Stands for the other copy: its future stays unfinished until finish() is called, so the test
    // decides when that copy ends.
    QPromise<void> otherCopyEnded;
    otherCopyEnded.start();
    // Built here and not through start(), which passes no future to wait for.
    TamselNotesApp root(m_sandbox->state.get(), &m_sandbox->paths, nullptr, nullptr, otherCopyEnded.future());
    root.window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(root.window()));
    NoteProvider& notes = root.scope().notes();
    // The load waits for the other copy, however long the event loop runs.
    QCoreApplication::processEvents();
    QVERIFY(!notes.isLoaded());
    QCOMPARE(notes.filteredNoteCount(), 0);

    // The one thing that changes between the empty and the filled window; the load may now begin.
    otherCopyEnded.finish();
    QTRY_VERIFY_WITH_TIMEOUT(notes.isLoaded(), 10000);
    QCOMPARE(notes.filteredNoteCount(), 300);
    QVERIFY(root.window()->isVisible());
    QFile file(m_sandbox->workDir() + QStringLiteral("/zeltrova_data.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Loading by itself must not rewrite the file, not even with equal content in another form.
    QCOMPARE(file.readAll(), before);
}

void TamselNotesAppTest::focusLeavesTheWindow_waitingEditsAreWritten() {
    auto root = start();
    QVERIFY(root);
    // The window has to be active first; without that it could not lose the focus later.
    root->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(root->window()));
    NoteProvider& notes = root->scope().notes();
    QTRY_VERIFY(notes.isLoaded());
    // With earlier writes finished, the wait further down concerns the edit made here.
    QVERIFY(waitForFuture(notes.whenWritten()));
    const auto note = notes.selectedNote();
    QVERIFY(note);
    const QString typed = QStringLiteral("typed, then off to another window");
    notes.updateNoteContent(note->id, typed);

    // A second top-level window of the same process; once it is active, the application's window
    // has lost the focus.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    // The write started when the focus went, not when its timer ran out.
    QVERIFY(waitForFuture(notes.whenWritten()));
    QFile data(m_sandbox->workDir() + QStringLiteral("/zeltrova_data.json"));
    QVERIFY(data.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(data.readAll()).contains(typed));
}

// Written out instead of using a Qt Test macro, so that the style is set between creating the
// application object, which widgets need, and running the tests. The exit code is 0 when no test
// failed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    useAppStyle();
    TamselNotesAppTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tamsel_notes_app.moc"

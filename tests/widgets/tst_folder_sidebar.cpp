// The folder sidebar driven through the real main window: views, folder tiles, their dialogs, reordering
// by the grip, and notes dropped on views and folders.

#include "accessible_test_support.h"
#include "ui_sandbox.h"

#include "main/main_3_column_screen.h"
#include "theme/tamsel_palette.h"
#include "widgets/dialogs/folder_edit_dialog.h"
#include "widgets/dialogs/password_unlock_dialog.h"
#include "widgets/note_list/note_drag_payload.h"
#include "widgets/shared/modal_dialog.h"
#include "widgets/shared/tamsel_icon_button.h"
#include "widgets/shared/toast_host.h"
#include "widgets/sidebar/folder_sidebar.h"
#include "widgets/window/custom_title_bar.h"
#include "widgets/window/frameless_window.h"

#include <QAbstractButton>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// The data rows name a place instead of a widget, because noteDrop_data() runs before init() has
// built the window for a row. noteDrop() turns the name into a widget.
enum class Target { allNotes, favorites, trash, ownFolder, otherFolder };

} // namespace

// Every test has its own sandbox and main window, made in init() and destroyed in cleanup(), so
// changes to folders, notes or locks do not reach the next test. The tests build on the three
// folders that the freshly loaded stores hold: Work, Ideas and Code Snippets.
class FolderSidebarTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void navEntries_selectViewsAndCountLockedFolders();
    void tileClick_waitsForDoubleClickInterval_doubleClickEdits();
    void createFolder_fromButtonAndShortcut_data();
    void createFolder_fromButtonAndShortcut();
    void createFolder_blankNameCannotBeConfirmed();
    void editDialog_handsOverValues_data();
    void editDialog_handsOverValues();
    void editDialog_colourTintsAtOnce_escapeSavesNothing();
    void editFolder_renamesRecoloursAndProtects();
    void lockButton_locksThenUnlockDialogNeedsExactPassword();
    void lockedFolder_everyRouteOpensUnlockDialog_data();
    void lockedFolder_everyRouteOpensUnlockDialog();
    void deleteFolder_asksFirst();
    void gripDrag_firstOfThreeToLastPlace();
    void hoverState_belongsToFolderAcrossReorder();
    void noteDrop_data();
    void noteDrop();
    void twoQuickDrops_secondToastReplacesFirst();
    void contentKeystroke_leavesSidebarAlone();
    void tile_longNameElidedAndPlainFolderHasNoLock();
    void japanese_textsFollowLanguage();
    void themeSwitch_selectedEntriesTakeTheNewLookAtOnce();
    void accessible_viewsAndTilesArePressedByName();
    void accessible_tilesFollowTheShownOrder();
    void accessible_wrongPasswordIsATextOfItsOwn();
#ifdef ZELTROVA_PICTURES
    // Built only when ZELTROVA_PICTURES is defined, and even then skipped unless an output
    // directory is given.
    void render();
#endif

private:
    NoteProvider& notes() const { return m_sandbox->scope->notes(); }
    FolderSidebar* sidebar() const { return m_screen->findChild<FolderSidebar*>(); }
    // Null once the folder has no tile any more, which the delete test waits for.
    QWidget* tile(const QString& folderId) const { return sidebar()->tileFor(folderId); }
    QWidget* nav(const char* name) const { return sidebar()->findChild<QWidget*>(name); }
    Folder folderNamed(const QString& name) const;
    QString makeNote(const QString& folderId, const QString& title, bool favorite = false);
    void hover(QWidget* widget);
    template <typename Button> Button* hoverButton(QWidget* tile, const char* name);
    // Null when no dialog is open in the screen, so tests use it both to reach a dialog and to
    // check that it has gone.
    ModalDialog* openDialog() const { return ModalDialog::openIn(m_screen); }
    // Sends a drag of `mime` to whatever widget the system would pick at `pos` of `over`, as the platform
    // does: enter, move and, when `drop`, the drop. Answers whether the last event was accepted.
    bool dragOver(QWidget* over, const QPoint& pos, const QMimeData* mime, bool drop);
    QString toastText() const;

    UiSandbox* m_sandbox = nullptr;
    FramelessWindow* m_window = nullptr;
    Main3ColumnScreen* m_screen = nullptr;
};

// Runs before each test and each data row. A failed check here keeps the test function from
// running, so the tests use the screen and the sidebar without checking them again.
void FolderSidebarTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
    QVERIFY(m_sandbox->loadStores());
    std::tie(m_window, m_screen) = showMainWindow(*m_sandbox);
    QVERIFY(m_screen);
    QVERIFY(sidebar());
}

// The hooks are static and would outlive the test. They are reset here and not in the tests
// because a failed check returns early from a test; the drag runner also captures locals of its
// test by reference and must not be called after it.
void FolderSidebarTest::cleanup() {
    ModalDialog::setOpenHook(nullptr);
    FolderSidebar::setDragRunner(nullptr);
    // The window goes before the sandbox because its widgets use the providers that the sandbox's
    // scope holds.
    delete m_window;
    delete m_sandbox;
}

// Searches allFolders(), which still lists folders marked as deleted; the delete test reads that
// mark through here. The first match wins when names repeat, and an unknown name gives a default
// Folder.
Folder FolderSidebarTest::folderNamed(const QString& name) const {
    for (const Folder& folder : notes().allFolders()) {
        if (folder.name == name)
            return folder;
    }
    return {};
}

QString FolderSidebarTest::makeNote(const QString& folderId, const QString& title, bool favorite) {
    const Note note = notes().createNote();
    notes().updateNoteTitle(note.id, title);
    notes().updateNoteFolder(note.id, folderId);
    // The copy from createNote() still holds the flag the note started with, so the toggle runs
    // only when that differs from the wanted value. With favorite true and a note that starts as
    // no favourite, it runs once.
    if (favorite != note.isFavorite)
        notes().toggleNoteFavorite(note.id);
    return note.id;
}

// Moves the pointer to the centre and waits until Qt reports the widget as under the mouse,
// because what a tile shows on hover depends on events that may arrive later.
void FolderSidebarTest::hover(QWidget* widget) {
    QTest::mouseMove(widget, QPoint(widget->width() / 2, widget->height() / 2));
    QTRY_VERIFY(widget->underMouse());
}

// The tile's buttons are shown only while it is hovered, so the hover comes first. Null means
// missing or still hidden, and callers check for it before they click.
template <typename Button> Button* FolderSidebarTest::hoverButton(QWidget* tile, const char* name) {
    hover(tile);
    auto* button = tile->findChild<Button*>(name);
    return button && button->isVisible() ? button : nullptr;
}

bool FolderSidebarTest::dragOver(QWidget* over, const QPoint& pos, const QMimeData* mime, bool drop) {
    const QPoint windowPos = over->mapTo(m_window, pos);
    // childAt() gives the deepest widget at that point, often a label or button that takes no
    // drops. The loop below climbs to the nearest ancestor that does; for a folder tile that is
    // the folder list, for a view the entry itself.
    QWidget* target = m_window->childAt(windowPos);
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    if (!target)
        return false;
    // Drag events carry positions in the receiver's own coordinates, so the point is converted
    // once more for the widget that was found.
    const QPoint local = target->mapFrom(m_window, windowPos);
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(local, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused enter ends the drag for this target: it gets no move and no drop, and the caller
    // sees false.
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(local, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // Without a drop the drag is left hanging over the target and no leave is sent, so that
    // noteDrop() can look at the highlight. The caller must send the leave itself.
    if (!drop)
        return move.isAccepted();
    if (!move.isAccepted()) {
        // The target accepted the enter, so it may have highlighted something already; the leave
        // gives it the chance to take that back when the move is refused.
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return false;
    }
    // Reached only after both enter and move were accepted, so a test can't drop where the target
    // has refused.
    QDropEvent dropEvent(local, actions, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    return dropEvent.isAccepted();
}

// No toast gives an empty string, so the rows that expect none can be compared in the same way as
// the others.
QString FolderSidebarTest::toastText() const {
    ToastHost* host = ToastHost::of(m_screen);
    return host->isShowing() ? host->currentText() : QString();
}

void FolderSidebarTest::navEntries_selectViewsAndCountLockedFolders() {
    const Folder work = folderNamed(QStringLiteral("Work"));
    // The note goes into the folder before it is locked, so the counts below must include a
    // favourite that the views then hide.
    makeNote(work.id, QStringLiteral("Secret plan"), true);
    notes().updateFolderDetails(work.id, work.name, work.iconName, work.colorValue, true, QStringLiteral("pw"));
    notes().lockFolder(work.id);
    QVERIFY(notes().isFolderLocked(work.id));

    // Taken once, as selecting a view must not change a number. The expected counts are compared
    // with what the entries show after the lock.
    const NoteProvider::NoteCounts counts = notes().noteCounts();
    const struct {
        const char* name;
        QString viewId;
        int count;
    } rows[] = {
        {"navAllNotes", NoteProvider::allViewId, int(notes().notes().size())},
        {"navFavorites", NoteProvider::favoritesViewId, counts.favorites},
        {"navTrash", NoteProvider::trashViewId, int(notes().trashNotes().size())},
    };
    // The locked folder's notes are counted although its views hide them.
    QVERIFY(counts.all > int(notes().filteredNotes().size()));
    for (const auto& row : rows) {
        QWidget* entry = nav(row.name);
        QVERIFY2(entry, row.name);
        QCOMPARE(entry->property("count").toInt(), row.count);
        QCOMPARE(entry->cursor().shape(), Qt::PointingHandCursor);
        // The accessible name is the label, a comma and the count, for example "Trash Bin, 0", so
        // a screen reader user hears the number too.
        QVERIFY(entry->accessibleName().endsWith(QStringLiteral(", ") + QString::number(row.count)));
        QTest::mouseClick(entry, Qt::LeftButton);
        QCOMPARE(notes().selectedFolderId(), row.viewId);
        QVERIFY(entry->property("selected").toBool());
    }
    QCOMPARE(nav("navAllNotes")->property("label").toString(), QStringLiteral("All Notes"));
    QCOMPARE(nav("navTrash")->property("label").toString(), QStringLiteral("Trash Bin"));
    // The last click in the loop was on the trash, so the first entry must have given up its
    // selection.
    QVERIFY(!nav("navAllNotes")->property("selected").toBool());
    // A locked folder's tile still shows how many notes it holds.
    QCOMPARE(tile(work.id)->property("count").toInt(), counts.byFolder.value(work.id));
}

void FolderSidebarTest::tileClick_waitsForDoubleClickInterval_doubleClickEdits() {
    const Folder ideas = folderNamed(QStringLiteral("Ideas"));
    QWidget* ideasTile = tile(ideas.id);
    // A double click begins with a single one, so the tile holds the selection back until the
    // interval has run out. The view must be unchanged straight after this click and change only
    // later.
    QTest::mouseClick(ideasTile, Qt::LeftButton, {}, QPoint(60, 10));
    QCOMPARE(notes().selectedFolderId(), NoteProvider::allViewId); // not before the interval has passed
    QTRY_COMPARE(notes().selectedFolderId(), ideas.id);
    QTRY_VERIFY(ideasTile->property("selected").toBool());

    const Folder work = folderNamed(QStringLiteral("Work"));
    // Goes to a folder other than the selected one. If its single-click action ran as well, the
    // selection would move from Ideas to Work and the last check would show it.
    QTest::mouseDClick(tile(work.id), Qt::LeftButton, {}, QPoint(60, 10));
    auto* dialog = qobject_cast<FolderEditDialog*>(openDialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel*>("folderDialogTitle")->text(), QStringLiteral("Edit Folder (フォルダ設定の編集)"));
    // Past the double-click interval (the user's timing): a single click's action would have run by now.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QCOMPARE(notes().selectedFolderId(), ideas.id); // the double-click did not also select
}

void FolderSidebarTest::createFolder_fromButtonAndShortcut_data() {
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("plus button") << false;
    QTest::newRow("Ctrl+Shift+N") << true;
}

void FolderSidebarTest::createFolder_fromButtonAndShortcut() {
    QFETCH(bool, byShortcut);
    auto* add = sidebar()->findChild<TamselIconButton*>("newFolderButton");
    QCOMPARE(add->toolTip(), QStringLiteral("New Folder"));
    QCOMPARE(add->accessibleName(), QStringLiteral("New Folder"));
    // The keys go to the title bar, outside the sidebar, so the shortcut has to work wherever the
    // focus is in the screen.
    if (byShortcut)
        QTest::keyClick(m_screen->titleBar(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    else
        QTest::mouseClick(add, Qt::LeftButton);
    auto* dialog = qobject_cast<FolderEditDialog*>(openDialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QLabel*>("folderDialogTitle")->text(), QStringLiteral("New Folder (新規フォルダ作成)"));
    QCOMPARE(dialog->findChild<QAbstractButton*>("confirmButton")->text(), QStringLiteral("Create"));
    QLineEdit* name = dialog->findChild<QWidget*>("folderNameField")->findChild<QLineEdit*>();
    // The name field must get the focus by itself, though perhaps not until events have run; the
    // typing below starts there.
    QTRY_VERIFY(name->hasFocus());
    QVERIFY(!dialog->findChild<QWidget*>("passwordField")->isVisible());

    // The blanks around the name must be trimmed, and Return in the field must confirm as the
    // button does.
    QTest::keyClicks(name, QStringLiteral("  Work  "));
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_VERIFY(!openDialog());

    const QList<Folder> folders = notes().folders();
    // Taken from the end of the list, because a folder named Work exists already and folderNamed()
    // would return that one. The reference points into the local list above, so that list must
    // stay alive.
    const Folder& created = folders.last();
    QCOMPARE(created.name, QStringLiteral("Work"));
    QCOMPARE(created.iconName, QStringLiteral("folder"));
    // The colour used when none is chosen, stored as ARGB in 64 bits. The LL suffix keeps the
    // literal in the field's type, so the leading FF can't be taken as a sign.
    QCOMPARE(created.colorValue, 0xFF5E6AD2LL);
    QVERIFY(!created.isProtected);
    QCOMPARE(notes().selectedFolderId(), created.id);
    QWidget* createdTile = tile(created.id);
    QVERIFY(createdTile && createdTile->isVisible());
    QVERIFY(createdTile->property("selected").toBool());
    // A new folder holds no notes, so its name ends with 0; a name that is already taken is not
    // altered.
    QCOMPARE(createdTile->accessibleName(), QStringLiteral("Work, 0"));
    QCOMPARE(sidebar()->tileOrder().last(), created.id);
}

void FolderSidebarTest::createFolder_blankNameCannotBeConfirmed() {
    // Opened by the call itself, as the button and the shortcut have a test of their own.
    sidebar()->showCreateFolderDialog();
    auto* dialog = qobject_cast<FolderEditDialog*>(openDialog());
    QVERIFY(dialog);
    const int before = int(notes().folders().size());
    // Three blanks are empty after trimming. The confirm click must then do nothing: the dialog
    // stays open and the number of folders stays the same.
    QTest::keyClicks(dialog->findChild<QWidget*>("folderNameField")->findChild<QLineEdit*>(), QStringLiteral("   "));
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("confirmButton"), Qt::LeftButton);
    QVERIFY(dialog->isOpen());
    QCOMPARE(int(notes().folders().size()), before);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("cancelButton"), Qt::LeftButton);
    QVERIFY(!openDialog());
    QCOMPARE(int(notes().folders().size()), before);
}

// The password column tells three cases apart. An invalid QVariant means no password is handed
// over, one holding an empty QString means a password that is present but empty, and the third
// holds the trimmed text. The test asks isValid() and not isNull(), as it is the presence that
// counts.
void FolderSidebarTest::editDialog_handsOverValues_data() {
    QTest::addColumn<bool>("initiallyProtected");
    QTest::addColumn<qint64>("initialColor");
    QTest::addColumn<bool>("toggleProtection");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<bool>("protectedAfter");
    QTest::addColumn<QVariant>("password"); // invalid: absent
    QTest::addColumn<qint64>("colorAfter");
    QTest::newRow("unprotected") << false << 0xFF5E6AD2LL << false << "" << false << QVariant() << 0xFF5E6AD2LL;
    QTest::newRow("protected, field left empty")
        << true << 0xFF10B981LL << false << "" << true << QVariant(QString()) << 0xFF10B981LL;
    QTest::newRow("switched on, password trimmed")
        << false << 0xFF10B981LL << true << "  pw  " << true << QVariant(QStringLiteral("pw")) << 0xFF10B981LL;
    QTest::newRow("switched off") << true << 0xFF10B981LL << true << "" << false << QVariant() << 0xFF10B981LL;
    // This colour has no circle in the palette, so none may be checked, and saving without a
    // choice must still hand it back.
    QTest::newRow("colour outside the palette kept")
        << false << 0xFF123456LL << false << "" << false << QVariant() << 0xFF123456LL;
}

void FolderSidebarTest::editDialog_handsOverValues() {
    QFETCH(bool, initiallyProtected);
    QFETCH(qint64, initialColor);
    QFETCH(bool, toggleProtection);
    QFETCH(QString, typedPassword);
    QFETCH(bool, protectedAfter);
    QFETCH(QVariant, password);
    QFETCH(qint64, colorAfter);
    // Collects what the callback receives. The dialog is built directly with this callback, so no
    // store is touched and the raw values can be compared; a list also shows a second call.
    QList<FolderEditDialog::Values> saved;
    FolderEditDialog::Initial initial{QStringLiteral("  Plans "), QStringLiteral("book"), initialColor,
                                      initiallyProtected};
    auto* dialog = new FolderEditDialog(m_screen, &m_sandbox->scope->locale(), QStringLiteral("Edit"),
                                        QStringLiteral("Save"), initial,
                                        [&](const FolderEditDialog::Values& values) { saved.append(values); });
    dialog->open();
    // Decides how many circles may be checked: one for a palette colour such as 0xFF5E6AD2, none
    // for 0xFF123456.
    const bool inPalette = std::any_of(FolderEditDialog::colorPalette().cbegin(), FolderEditDialog::colorPalette().cend(),
                                       [&](const auto& option) { return option.value == initialColor; });
    int checkedCircles = 0;
    for (auto* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->objectName().startsWith(QStringLiteral("colorChoice_")) && button->isChecked())
            ++checkedCircles;
    }
    QCOMPARE(checkedCircles, inPalette ? 1 : 0);

    QWidget* field = dialog->findChild<QWidget*>("passwordField");
    // The password field is visible exactly when the folder starts out protected.
    QCOMPARE(field->isVisible(), initiallyProtected);
    QVERIFY(field->findChild<QLineEdit*>()->text().isEmpty()); // never given the folder's password
    if (toggleProtection) {
        QTest::mouseClick(dialog->findChild<QAbstractButton*>("protectionSwitch"), Qt::LeftButton);
        QCOMPARE(field->isVisible(), !initiallyProtected); // at once
    }
    // Rows whose field is hidden type an empty string, so no key is sent there.
    QTest::keyClicks(field->findChild<QLineEdit*>(), typedPassword);
    // Every typed character shows as one bullet, blanks included: the text "  pw  " gives six
    // bullets, although only "pw" is handed over.
    QCOMPARE(field->findChild<QLineEdit*>()->displayText(), QString(typedPassword.size(), QChar(0x2022)));
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("confirmButton"), Qt::LeftButton);
    QVERIFY(!dialog->isOpen());
    QCOMPARE(saved.size(), 1);
    // The dialog was given "  Plans " and trims it on saving, even though the field was not
    // touched.
    QCOMPARE(saved[0].name, QStringLiteral("Plans"));
    QCOMPARE(saved[0].iconName, QStringLiteral("book"));
    QCOMPARE(saved[0].colorValue, colorAfter);
    QCOMPARE(saved[0].isProtected, protectedAfter);
    // Presence is compared before the content, as the optional may be read only when it holds a
    // value.
    QCOMPARE(saved[0].password.has_value(), password.isValid());
    if (password.isValid())
        QCOMPARE(*saved[0].password, password.toString());
}

void FolderSidebarTest::editDialog_colourTintsAtOnce_escapeSavesNothing() {
    int saves = 0;
    auto* dialog = new FolderEditDialog(m_screen, &m_sandbox->scope->locale(), QStringLiteral("New"),
                                        QStringLiteral("Create"), {},
                                        [&](const FolderEditDialog::Values&) { ++saves; });
    dialog->open();
    QSignalSpy closed(dialog, &ModalDialog::closed);
    // Protection is switched on first so that its switch and label are in their active state when
    // the colour is looked for.
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("protectionSwitch"), Qt::LeftButton);
    // The object name of a circle holds its ARGB colour in lower-case hex, so ff06b6d4 stands for
    // the value 0xFF06B6D4 checked next.
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("colorChoice_ff06b6d4"), Qt::LeftButton);
    QCOMPARE(dialog->selectedColor(), 0xFF06B6D4LL);
    // Grabbed once after both clicks and without waiting, so the new tint must be there at once.
    const QImage picture = dialog->grab().toImage();
    // Maps the widget's rectangle into the dialog's picture and looks for one pixel of exactly
    // this opaque colour. Blended edge pixels don't match, so a hit means a part that is really
    // painted in it.
    const auto hasCyan = [&](const char* name) {
        QWidget* widget = dialog->findChild<QWidget*>(name);
        const QRect area(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (picture.pixel(x, y) == 0xFF06B6D4u)
                    return true;
            }
        }
        return false;
    };
    // The selected icon tile, the switch, the protection row and the confirm button take the new colour.
    for (const char* name : {"iconChoice_folder", "protectionSwitch", "protectionLabel", "confirmButton"})
        QVERIFY2(hasCyan(name), name);
    // The counterpart: an icon that is not selected has no such pixel, so the tint belongs to the
    // chosen icon and does not cover the whole grid.
    QVERIFY(!hasCyan("iconChoice_work"));

    // With a name typed the form could be confirmed, so the check below shows that Escape throws
    // away even a complete entry.
    QTest::keyClicks(dialog->findChild<QWidget*>("folderNameField")->findChild<QLineEdit*>(), QStringLiteral("A"));
    QTest::keyClick(dialog->findChild<QWidget*>("folderNameField")->findChild<QLineEdit*>(), Qt::Key_Escape);
    // One closed signal and no call of the save callback: leaving by Escape is reported, but hands
    // nothing over.
    QCOMPARE(closed.size(), 1);
    QCOMPARE(saves, 0);
}

void FolderSidebarTest::editFolder_renamesRecoloursAndProtects() {
    const Folder ideas = folderNamed(QStringLiteral("Ideas"));
    // Opens the form by the hover button; the double click that leads to the same dialog is tested
    // elsewhere.
    auto* rename = hoverButton<TamselIconButton>(tile(ideas.id), "folderRenameButton");
    QVERIFY(rename);
    QCOMPARE(rename->toolTip(), QStringLiteral("Rename"));
    QTest::mouseClick(rename, Qt::LeftButton);
    auto* dialog = qobject_cast<FolderEditDialog*>(openDialog());
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QAbstractButton*>("confirmButton")->text(), QStringLiteral("Save"));
    QLineEdit* name = dialog->findChild<QWidget*>("folderNameField")->findChild<QLineEdit*>();
    QCOMPARE(name->text(), QStringLiteral("Ideas"));
    QCOMPARE(dialog->selectedIcon(), QStringLiteral("idea"));
    QVERIFY(dialog->findChild<QAbstractButton*>("colorChoice_ff10b981")->isChecked());

    // The field comes filled with the old name. Selecting it makes the typed text replace it
    // instead of being added to it.
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Rockets"));
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("iconChoice_rocket"), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("colorChoice_ffec4899"), Qt::LeftButton);
    // The circles exclude each other: choosing the new colour unchecks the one the folder came
    // with.
    QVERIFY(!dialog->findChild<QAbstractButton*>("colorChoice_ff10b981")->isChecked());
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("protectionSwitch"), Qt::LeftButton);
    QWidget* password = dialog->findChild<QWidget*>("passwordField");
    QVERIFY(password->isVisible());
    QTest::keyClicks(password->findChild<QLineEdit*>(), QStringLiteral(" s3cret "));
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("confirmButton"), Qt::LeftButton);
    QTRY_VERIFY(!openDialog());

    const Folder edited = folderNamed(QStringLiteral("Rockets"));
    // The same id under the new name shows that the folder was changed in place and not replaced,
    // so its notes still belong to it.
    QCOMPARE(edited.id, ideas.id);
    QCOMPARE(edited.iconName, QStringLiteral("rocket"));
    QCOMPARE(edited.colorValue, 0xFFEC4899LL);
    QVERIFY(edited.isProtected);
    // Asked through passwordMatches() and not compared as text, so the test does not depend on the
    // form in which a password is stored.
    QVERIFY(NoteProvider::passwordMatches(edited.password, QStringLiteral("s3cret"))); // trimmed when saved
    // Protecting a folder doesn't lock it. It stays open until it is locked, so its tile shows no
    // lock state yet.
    QVERIFY(!notes().isFolderLocked(edited.id));
    QWidget* editedTile = tile(edited.id);
    QVERIFY(editedTile->accessibleName().startsWith(QStringLiteral("Rockets, ")));
    QVERIFY(!editedTile->property("locked").toBool());
}

void FolderSidebarTest::lockButton_locksThenUnlockDialogNeedsExactPassword() {
    const Folder work = folderNamed(QStringLiteral("Work"));
    // Sets a password without locking. The capital letter in it matters for the wrong attempts
    // below.
    notes().updateFolderDetails(work.id, work.name, work.iconName, work.colorValue, true, QStringLiteral("Open"));
    QWidget* workTile = tile(work.id);
    auto* lock = hoverButton<TamselIconButton>(workTile, "folderLockButton");
    QVERIFY(lock);
    QCOMPARE(lock->toolTip(), QStringLiteral("Lock Folder (再ロック)"));
    // Locking needs no password, so one click is enough and no dialog may open. The same button
    // then changes its tooltip and, at the next click, asks for the password.
    QTest::mouseClick(lock, Qt::LeftButton);
    QVERIFY(notes().isFolderLocked(work.id));
    QVERIFY(workTile->property("locked").toBool());
    QCOMPARE(lock->toolTip(), QStringLiteral("Unlock Folder (ロック解除)"));
    QVERIFY(!openDialog());

    // Kept to show that failed attempts don't move the view; only the right password selects the
    // folder.
    const QString viewBefore = notes().selectedFolderId();
    QTest::mouseClick(lock, Qt::LeftButton);
    auto* dialog = qobject_cast<PasswordUnlockDialog*>(openDialog());
    QVERIFY(dialog);
    QSignalSpy finished(dialog, &PasswordUnlockDialog::finished);
    auto* title = dialog->findChild<QWidget*>("unlockTitle");
    QCOMPARE(title->accessibleName(), QStringLiteral("Unlock Folder: Work"));
    QCOMPARE(dialog->findChild<QLabel*>("unlockNotice")->text(), QStringLiteral("This folder is password protected"));
    QLineEdit* field = dialog->findChild<QWidget*>("unlockPasswordField")->findChild<QLineEdit*>();
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(field->echoMode(), QLineEdit::Password);

    // Wrong, then right but with a trailing space (typed text is not trimmed), then right.
    for (const QString& wrong : {QStringLiteral("open"), QStringLiteral("Open ")}) {
        // A wrong entry stays in the field, so each attempt has to clear it first. "open" differs
        // from the password only in case and "Open " only in the blank at its end, and both must
        // fail.
        field->clear();
        QTest::keyClicks(field, wrong);
        QTest::mouseClick(dialog->findChild<QAbstractButton*>("unlockButton"), Qt::LeftButton);
        QVERIFY(dialog->isOpen());
        QVERIFY(dialog->hasError());
        // The error is also given as the field's accessible description, so it reaches users who
        // can't see the text below.
        QCOMPARE(field->accessibleDescription(), QStringLiteral("Incorrect password"));
        QCOMPARE(field->text(), wrong);
        QVERIFY(notes().isFolderLocked(work.id));
        QCOMPARE(notes().selectedFolderId(), viewBefore);
    }
    field->clear();
    QTest::keyClicks(field, QStringLiteral("Open"));
    QCOMPARE(field->displayText(), QString(4, QChar(0x2022)));
    QVERIFY(dialog->hasError()); // typing does not clear the error
    // Return must unlock as the button does. The earlier attempts used the button, so both ways
    // are covered.
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(!openDialog());
    // The failed attempts must not have reported an end: there is one signal in all, and its
    // argument is true for unlocked.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!notes().isFolderLocked(work.id));
    // Unlocking also opens the folder: the view moves to Work although only its lock button was
    // clicked.
    QCOMPARE(notes().selectedFolderId(), work.id);
    QVERIFY(!workTile->property("locked").toBool());
}

void FolderSidebarTest::lockedFolder_everyRouteOpensUnlockDialog_data() {
    QTest::addColumn<QString>("route");
    QTest::newRow("click") << "click";
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("rename button") << "rename";
    QTest::newRow("delete button") << "delete";
}

void FolderSidebarTest::lockedFolder_everyRouteOpensUnlockDialog() {
    QFETCH(QString, route);
    const Folder code = folderNamed(QStringLiteral("Code Snippets"));
    notes().updateFolderDetails(code.id, code.name, code.iconName, code.colorValue, true, QStringLiteral("k"));
    // Locked through the provider, so the route under test is the first thing that touches the
    // tile.
    notes().lockFolder(code.id);
    QWidget* codeTile = tile(code.id);
    const QString viewBefore = notes().selectedFolderId();
    if (route == "click") {
        // A single click opens the dialog only after the double-click interval, so the check below
        // waits. The other routes need no delay but pass the same check.
        QTest::mouseClick(codeTile, Qt::LeftButton, {}, QPoint(60, 10));
    } else if (route == "double-click") {
        QTest::mouseDClick(codeTile, Qt::LeftButton, {}, QPoint(60, 10));
    } else {
        auto* button = hoverButton<TamselIconButton>(
            codeTile, route == "rename" ? "folderRenameButton" : "folderDeleteButton");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QTRY_VERIFY(qobject_cast<PasswordUnlockDialog*>(openDialog()));
    // Past the double-click interval (the user's timing): a late click action would have run by now.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    // Looked up again after the wait: the dialog must still be there, and neither a selection nor
    // an edit form may have followed it.
    QVERIFY(qobject_cast<PasswordUnlockDialog*>(openDialog()));
    QCOMPARE(notes().selectedFolderId(), viewBefore);

    // Cancel leaves it locked and the view unchanged.
    QSignalSpy finished(openDialog(), SIGNAL(finished(bool)));
    QTest::mouseClick(openDialog()->findChild<QAbstractButton*>("cancelButton"), Qt::LeftButton);
    QVERIFY(!openDialog());
    QCOMPARE(finished.size(), 1);
    // Cancelling reports false, the counterpart of the true that follows a correct password.
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(notes().isFolderLocked(code.id));
    QCOMPARE(notes().selectedFolderId(), viewBefore);
    // Matters for the delete button: the folder must still be listed and not be marked as deleted.
    // The list is checked as well, because folderNamed() gives a default Folder for an unknown
    // name.
    QVERIFY(!notes().folders().isEmpty() && folderNamed(QStringLiteral("Code Snippets")).isDeleted == false);
}

void FolderSidebarTest::deleteFolder_asksFirst() {
    const Folder ideas = folderNamed(QStringLiteral("Ideas"));
    const QString noteId = makeNote(ideas.id, QStringLiteral("Inside"));
    // Cancel comes first because the folder must survive it; the second round then goes through
    // the same steps and really deletes.
    for (const char* answer : {"cancelButton", "deleteButton"}) {
        auto* remove = hoverButton<TamselIconButton>(tile(ideas.id), "folderDeleteButton");
        QVERIFY(remove);
        QCOMPARE(remove->toolTip(), QStringLiteral("Delete"));
        QTest::mouseClick(remove, Qt::LeftButton);
        ModalDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>("deleteTitle")->text(), QStringLiteral("Delete Folder?"));
        QCOMPARE(dialog->findChild<QLabel*>("deleteText")->text(),
                 QStringLiteral("Are you sure you want to delete \"Ideas\" and all notes inside it?"));
        QTest::mouseClick(dialog->findChild<QAbstractButton*>(answer), Qt::LeftButton);
        QVERIFY(!openDialog());
        if (QByteArray(answer) == "cancelButton")
            QVERIFY(!folderNamed(QStringLiteral("Ideas")).isDeleted);
    }
    // Deleting marks the folder and leaves it in allFolders(), so it can still be found here. The
    // note inside gets its own mark.
    QVERIFY(folderNamed(QStringLiteral("Ideas")).isDeleted);
    QVERIFY(notes().noteById(noteId)->isDeleted);
    QVERIFY(!sidebar()->tileOrder().contains(ideas.id));
    // The order drops the folder at once, but its tile may go only after events have run, so this
    // check waits.
    QTRY_VERIFY(!tile(ideas.id));
}

void FolderSidebarTest::gripDrag_firstOfThreeToLastPlace() {
    const QStringList before = sidebar()->tileOrder();
    QCOMPARE(before.size(), 3);
    QWidget* list = sidebar()->folderList();
    QWidget* lastTile = tile(before[2]);
    // Dropped in the lower half of the last tile: the place after it.
    const QPoint dropAt = lastTile->mapTo(list, QPoint(40, lastTile->height() - 4));
    // Starts empty, so a runner that was never called can be told apart from a drag that carried
    // an empty id.
    std::optional<QString> carried;
    bool accepted = false;
    // Takes the place of the system's drag loop, which a test can't steer. It gets the drag the
    // grip has built, plays it over the list down to the drop, and returns the action that the
    // drag would have ended with.
    FolderSidebar::setDragRunner([&](QDrag* drag) {
        carried = QString::fromUtf8(drag->mimeData()->data(FolderSidebar::folderMimeType));
        accepted = dragOver(list, dropAt, drag->mimeData(), true);
        return accepted ? Qt::MoveAction : Qt::IgnoreAction;
    });
    QSignalSpy changed(&notes(), &NoteProvider::foldersChanged);

    QWidget* firstTile = tile(before[0]);
    hover(firstTile);
    QWidget* grip = firstTile->findChild<QWidget*>("folderGrip");
    QVERIFY(grip && grip->isVisible());
    QCOMPARE(grip->cursor().shape(), Qt::OpenHandCursor);
    // The grip is pressed and moved by just one pixel. That must already start the drag, as the
    // grip has no click action to be told apart from it.
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::mouseMove(grip, QPoint(8, 11));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(8, 11));

    // The payload is the id of the dragged folder. All of this has been filled in by now, because
    // the runner works inside the mouse move.
    QCOMPARE(carried, before[0]);
    QVERIFY(accepted);
    QVERIFY(changed.size() >= 1);
    const QList<Folder> after = notes().folders();
    QCOMPARE(after.size(), 3);
    // With the folders A, B, C, dropping A behind C gives B, C, A: the other two move up and keep
    // their order.
    QCOMPARE(after[0].id, before[1]);
    QCOMPARE(after[1].id, before[2]);
    QCOMPARE(after[2].id, before[0]);
    // The indexes are written anew without gaps, 0, 1, 2, and not only for the folder that moved.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(after[i].orderIndex, qint64(i));
    QCOMPARE(sidebar()->tileOrder(), QStringList({before[1], before[2], before[0]}));
    // The order in the list is not enough; the tile must also stand below the former last one on
    // the screen.
    QVERIFY(tile(before[0])->geometry().top() > tile(before[2])->geometry().top());
}

void FolderSidebarTest::hoverState_belongsToFolderAcrossReorder() {
    const QStringList before = sidebar()->tileOrder();
    QWidget* first = tile(before[0]);
    hover(first);
    QVERIFY(first->property("hovered").toBool());
    QVERIFY(first->property("showsButtons").toBool());
    // The second number is a place between the folders, counted before the move: 3 is the gap
    // after the last of three, so the first folder ends at index 2.
    notes().reorderFolders(0, 3);
    QCOMPARE(sidebar()->tileOrder().last(), before[0]);
    QCOMPARE(tile(before[0]), first); // the same entry, now elsewhere
    // The hover belongs to the folder's tile and not to a place in the list. The pointer has not
    // moved, so the tile that slid into the first place must not count as hovered.
    QVERIFY(first->property("hovered").toBool());
    QVERIFY(!tile(before[1])->property("hovered").toBool());
}

// Each accepted drop has a toast, and each refused one expects an empty string, meaning that none
// is shown. A note is refused where the drop would change nothing: in its own folder, in Favorites
// when it is one already, and on All Notes.
void FolderSidebarTest::noteDrop_data() {
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("favorite");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("toast");
    QTest::newRow("folder") << Target::otherFolder << "Plan" << false << true
                            << "Moved \"Plan\" to \"Work\"";
    QTest::newRow("own folder") << Target::ownFolder << "Plan" << false << false << "";
    QTest::newRow("favorites") << Target::favorites << "Plan" << false << true
                               << "Added \"Plan\" to Favorites";
    QTest::newRow("favorites, already one") << Target::favorites << "Plan" << true << false << "";
    QTest::newRow("trash") << Target::trash << "Plan" << true << true << "\"Plan\" moved to Trash";
    // A note without a title is called "Note" in the toast, so the quotation marks never stand
    // empty.
    QTest::newRow("trash, untitled") << Target::trash << "" << false << true << "\"Note\" moved to Trash";
    QTest::newRow("all notes") << Target::allNotes << "Plan" << false << false << "";
}

void FolderSidebarTest::noteDrop() {
    QFETCH(Target, target);
    QFETCH(QString, title);
    QFETCH(bool, favorite);
    QFETCH(bool, accepted);
    QFETCH(QString, toast);
    const Folder work = folderNamed(QStringLiteral("Work"));
    const Folder ideas = folderNamed(QStringLiteral("Ideas"));
    const QString noteId = makeNote(ideas.id, title, favorite);
    // Clears any toast left from the set-up, so the text read later can only come from the drop.
    ToastHost::of(m_screen)->hideCurrentToast();

    QWidget* over = nullptr;
    switch (target) {
    case Target::allNotes:
        over = nav("navAllNotes");
        break;
    case Target::favorites:
        over = nav("navFavorites");
        break;
    case Target::trash:
        over = nav("navTrash");
        break;
    case Target::ownFolder:
        over = tile(ideas.id);
        break;
    case Target::otherFolder:
        over = tile(work.id);
        break;
    }
    // Holds the note's id in the same form as a drag from the note list. It lives on the stack
    // here, and the events sent below only point to it.
    QMimeData mime;
    NoteDragPayload::write(mime, noteId);
    const QPoint centre(over->width() / 2, over->height() / 2);

    // While over the target: highlighted only when it takes the note, and then the buttons give way.
    if (over->property("folderId").isValid())
        hover(over);
    // First pass, without the drop: the answer to the move and the highlight must agree, so that a
    // place lights up only when it would take the note.
    QCOMPARE(dragOver(over, centre, &mime, false), accepted);
    QCOMPARE(over->property("dropHighlighted").toBool(), accepted);
    if (accepted && over->property("folderId").isValid())
        QVERIFY(!over->property("showsButtons").toBool());
    QDragLeaveEvent leave;
    // A leave goes to the widget that received the enter. For a tile that is the folder list,
    // which handles drags for its tiles; a view gets it directly. The folderId property exists on
    // tiles only and tells the two apart.
    QApplication::sendEvent(over->property("folderId").isValid() ? sidebar()->folderList() : over, &leave);
    QVERIFY(!over->property("dropHighlighted").toBool());

    // Second pass from the start, this time with the drop. The leave above has ended the first
    // one, so the target begins without an old highlight.
    QCOMPARE(dragOver(over, centre, &mime, true), accepted);
    QCOMPARE(toastText(), toast);
    const Note note = *notes().noteById(noteId);
    switch (target) {
    case Target::otherFolder:
        QCOMPARE(note.folderId, work.id);
        break;
    case Target::favorites:
        QVERIFY(note.isFavorite);
        break;
    case Target::trash:
        QVERIFY(note.isDeleted);
        break;
    // Refused drops must leave the note as it was: same folder, not deleted, and the favourite
    // flag as it was made.
    case Target::ownFolder:
    case Target::allNotes:
        QCOMPARE(note.folderId, ideas.id);
        QVERIFY(!note.isDeleted);
        QCOMPARE(note.isFavorite, favorite);
        break;
    }
}

void FolderSidebarTest::twoQuickDrops_secondToastReplacesFirst() {
    const Folder work = folderNamed(QStringLiteral("Work"));
    const Folder ideas = folderNamed(QStringLiteral("Ideas"));
    const QString first = makeNote(ideas.id, QStringLiteral("First"));
    const QString second = makeNote(ideas.id, QStringLiteral("Second"));
    // Both drops run without a pause, so the first toast is still on show when the second one
    // comes.
    for (const QString& id : {first, second}) {
        QMimeData mime;
        NoteDragPayload::write(mime, id);
        QVERIFY(dragOver(tile(work.id), QPoint(60, 10), &mime, true));
    }
    QCOMPARE(toastText(), QStringLiteral("Moved \"Second\" to \"Work\""));
    // The second toast takes the place of the first. If it had been queued instead, the first text
    // would still be showing and the count would be 1.
    QCOMPARE(ToastHost::of(m_screen)->queuedCount(), 0);
}

void FolderSidebarTest::contentKeystroke_leavesSidebarAlone() {
    const Folder work = folderNamed(QStringLiteral("Work"));
    const QString noteId = makeNote(work.id, QStringLiteral("Typing"));
    // Read after the note was made, as making it may update the sidebar. From here on the number
    // may grow only when something the sidebar shows has changed.
    const int updates = sidebar()->updateCount();
    const int favorites = nav("navFavorites")->property("count").toInt();
    for (int i = 0; i < 5; ++i)
        notes().updateNoteContent(noteId, QStringLiteral("text ") + QString::number(i));
    // Neither text nor title of a note appears in the sidebar, so five content changes and one new
    // title must leave the update count untouched.
    notes().updateNoteTitle(noteId, QStringLiteral("Typed"));
    QCOMPARE(sidebar()->updateCount(), updates);

    notes().toggleNoteFavorite(noteId);
    // The control for the checks above: a change that does show, the number of favourites, brings
    // exactly one update, so the counter does count.
    QCOMPARE(sidebar()->updateCount(), updates + 1);
    QCOMPARE(nav("navFavorites")->property("count").toInt(), favorites + 1);
}

void FolderSidebarTest::tile_longNameElidedAndPlainFolderHasNoLock() {
    const Folder work = folderNamed(QStringLiteral("Work"));
    const QString longName = QStringLiteral("A folder name far too long to fit in the sidebar column at all");
    // Gives the folder an overlong name and an icon key with a capital letter, and takes away
    // protection; the pictures below compare that key with others.
    notes().updateFolderDetails(work.id, longName, QStringLiteral("Work"), work.colorValue, false);
    QWidget* workTile = tile(work.id);
    QVERIFY(workTile->property("nameElided").toBool());
    // Only the drawn name is cut short. The accessible name keeps the full text.
    QVERIFY(workTile->accessibleName().startsWith(longName));
    hover(workTile);
    // The tile is hovered, so its other buttons are visible; the lock button exists as well but
    // stays hidden, as an unprotected folder has nothing to lock.
    QVERIFY(!workTile->findChild<QWidget*>("folderLockButton")->isVisible());
    for (const char* name : {"folderRenameButton", "folderDeleteButton"}) {
        QWidget* button = workTile->findChild<QWidget*>(name);
        QVERIFY(button->isVisible());
        QVERIFY(workTile->rect().contains(button->geometry()));
    }
    // Only an exact key names an icon: "Work" is drawn as the open folder, as an unknown key is.
    const QImage withCapital = workTile->grab().toImage();
    notes().updateFolderDetails(work.id, longName, QStringLiteral("no such icon"), work.colorValue, false);
    QCOMPARE(workTile->grab().toImage(), withCapital);
    notes().updateFolderDetails(work.id, longName, QStringLiteral("work"), work.colorValue, false);
    // The exact key "work" must draw another picture than "Work" did. The pointer stays over the
    // tile throughout, so the pictures can differ only by the icon.
    QVERIFY(workTile->grab().toImage() != withCapital);
}

void FolderSidebarTest::japanese_textsFollowLanguage() {
    LocaleProvider& locale = m_sandbox->scope->locale();
    locale.setLanguage(AppLanguage::ja);
    // Expected texts come from the locale itself, so the check is that the widgets follow it and
    // not how a text is worded.
    QCOMPARE(nav("navAllNotes")->property("label").toString(), locale.allNotes());
    QCOMPARE(sidebar()->findChild<QLabel*>("foldersHeader")->text(), locale.foldersHeader());
    QCOMPARE(sidebar()->findChild<TamselIconButton*>("newFolderButton")->toolTip(), locale.newFolder());

    const Folder work = folderNamed(QStringLiteral("Work"));
    notes().updateFolderDetails(work.id, work.name, work.iconName, work.colorValue, true, QStringLiteral("x"));
    notes().lockFolder(work.id);
    // The click opens the dialog only after the double-click interval, so the next line waits for
    // it.
    QTest::mouseClick(tile(work.id), Qt::LeftButton, {}, QPoint(60, 10));
    QTRY_VERIFY(qobject_cast<PasswordUnlockDialog*>(openDialog()));
    ModalDialog* dialog = openDialog();
    QCOMPARE(dialog->findChild<QAbstractButton*>("cancelButton")->text(), QStringLiteral("キャンセル"));
    QCOMPARE(dialog->findChild<QAbstractButton*>("unlockButton")->text(), locale.unlockFolderBtn());
    QCOMPARE(dialog->findChild<QWidget*>("unlockTitle")->accessibleName(),
             locale.unlockFolderTitle() + QStringLiteral(": Work"));
    QLineEdit* field = dialog->findChild<QWidget*>("unlockPasswordField")->findChild<QLineEdit*>();
    QCOMPARE(field->accessibleName(), QStringLiteral("パスワードを入力..."));
    // "y" is wrong for the password "x", so the Japanese error text must appear as the field's
    // description.
    QTest::keyClicks(field, QStringLiteral("y"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->accessibleDescription(), locale.incorrectPasswordError());
    dialog->dismiss();
    locale.setLanguage(AppLanguage::en);
}

void FolderSidebarTest::accessible_viewsAndTilesArePressedByName() {
    // In both languages, a screen reader finds the views and folders by their names and presses them;
    // the press does what a click does, without waiting for a double-click.
    LocaleProvider& locale = m_sandbox->scope->locale();
    const Folder ideas = folderNamed(QStringLiteral("Ideas"));
    const Folder code = folderNamed(QStringLiteral("Code Snippets"));
    notes().updateFolderDetails(code.id, code.name, code.iconName, code.colorValue, true,
                                QStringLiteral("k"));
    notes().lockFolder(code.id);
    QAccessibleInterface* side = QAccessible::queryAccessibleInterface(sidebar());
    const auto nameOf = [](QWidget* entry) { return entry->accessibleName(); };
    for (AppLanguage language : {AppLanguage::ja, AppLanguage::en}) {
        locale.setLanguage(language);
        // All Notes stands last on purpose: the loop over these views ends there, and the checks
        // after it rely on that selection.
        const std::pair<QString, QString> views[] = {{locale.trashBin(), NoteProvider::trashViewId},
                                                     {locale.favorites(), NoteProvider::favoritesViewId},
                                                     {locale.allNotes(), NoteProvider::allViewId}};
        for (const auto& [label, viewId] : views) {
            // The count is part of the accessible name, so it is worked out anew for each view
            // before the entry is looked up; a stale number would find nothing.
            const QString count =
                QString::number(viewId == NoteProvider::trashViewId       ? notes().trashNotes().size()
                                : viewId == NoteProvider::favoritesViewId ? notes().noteCounts().favorites
                                                                          : notes().noteCounts().all);
            QAccessibleInterface* access =
                accessibleDescendantNamed(side, label + QStringLiteral(", ") + count);
            QVERIFY2(runAccessibleAction(access), qPrintable(label));
            QCOMPARE(notes().selectedFolderId(), viewId);
            QVERIFY(access->state().selectable && access->state().selected);
        }
        QCOMPARE(notes().selectedFolderId(), NoteProvider::allViewId);

        QAccessibleInterface* folder = accessibleDescendantNamed(side, nameOf(tile(ideas.id)));
        QVERIFY(runAccessibleAction(folder));
        // Compared at once, without waiting for the double-click interval that delays a mouse
        // click.
        QCOMPARE(notes().selectedFolderId(), ideas.id);
        QVERIFY(folder->state().selected);
        // Goes back to All Notes, so the last check in this round can show that the locked folder,
        // asked twice for its password, was never selected.
        QVERIFY(runAccessibleAction(accessibleDescendantNamed(side, nameOf(nav("navAllNotes")))));

        // A locked folder asks for its password, as a click does; the hover buttons are actions of the tile.
        QAccessibleInterface* locked = accessibleDescendantNamed(side, nameOf(tile(code.id)));
        QVERIFY(runAccessibleAction(locked));
        QVERIFY(qobject_cast<PasswordUnlockDialog*>(openDialog()));
        openDialog()->dismiss();
        QVERIFY(!openDialog());
        // The tile offers its hover buttons as named actions, without any hovering. This text
        // holds both languages, so the same name works in both rounds.
        QVERIFY(runAccessibleAction(locked, QStringLiteral("Unlock Folder (ロック解除)")));
        QVERIFY(qobject_cast<PasswordUnlockDialog*>(openDialog()));
        openDialog()->dismiss();
        QCOMPARE(notes().selectedFolderId(), NoteProvider::allViewId);
    }
    QVERIFY(runAccessibleAction(accessibleDescendantNamed(side, nameOf(tile(ideas.id))),
                                QStringLiteral("Rename")));
    auto* edit = qobject_cast<FolderEditDialog*>(openDialog());
    QVERIFY(edit);
    // The dialog's icon and colour choices are chosen by their toggle, as by a click; the chosen one stays.
    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(edit);
    // The last palette entry, so that the choice differs from the colour the form opens with.
    const FolderEditDialog::ColorOption& colour = FolderEditDialog::colorPalette().last();
    // The second round toggles choices that are already checked. They must stay checked, since
    // exactly one colour and one icon are always chosen and a toggle must not clear them.
    for (int twice = 0; twice < 2; ++twice) {
        QVERIFY(runAccessibleAction(accessibleDescendantNamed(form, QString::fromLatin1(colour.name)),
                                    QAccessibleActionInterface::toggleAction()));
        QVERIFY(runAccessibleAction(accessibleDescendantNamed(form, QStringLiteral("code")),
                                    QAccessibleActionInterface::toggleAction()));
        QCOMPARE(edit->selectedColor(), colour.value);
        QCOMPARE(edit->selectedIcon(), QStringLiteral("code"));
        QVERIFY(accessibleDescendantNamed(form, QStringLiteral("code"))->state().checked);
    }
}

void FolderSidebarTest::accessible_tilesFollowTheShownOrder() {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sidebar()->folderList());
    // Reads the names in the order shown at the moment of the call, so the same helper gives the
    // expected list before and after each move.
    const auto shownNames = [this] {
        QStringList names;
        for (const QString& id : sidebar()->tileOrder())
            names << tile(id)->accessibleName();
        return names;
    };
    const QStringList before = shownNames();
    QCOMPARE(accessibleChildNames(list), before);
    notes().reorderFolders(0, 3);
    // With the tiles A, B, C the move gives B, C, A. A screen reader must walk them in that order
    // and not in the order in which they were created.
    QTRY_COMPARE(shownNames(), QStringList({before[1], before[2], before[0]}));
    QCOMPARE(accessibleChildNames(list), shownNames());
    // A new folder comes at the end, and the order still holds after another move.
    notes().createFolder(QStringLiteral("Later"), QStringLiteral("folder"), 0xFF2196F3, false, {});
    // The new folder is the fourth, at index 3, and moves to the front. The sidebar then holds one
    // tile made later than the rest, whose place must not come from its age.
    notes().reorderFolders(3, 0);
    QTRY_COMPARE(sidebar()->tileOrder().size(), 4);
    QCOMPARE(accessibleChildNames(list), shownNames());
    QCOMPARE(accessibleChildNames(list).first(), QStringLiteral("Later, 0"));
}

void FolderSidebarTest::accessible_wrongPasswordIsATextOfItsOwn() {
    // The error under the password field is a text of its own (and raises an alert when it appears).
    LocaleProvider& locale = m_sandbox->scope->locale();
    const Folder work = folderNamed(QStringLiteral("Work"));
    notes().updateFolderDetails(work.id, work.name, work.iconName, work.colorValue, true,
                                QStringLiteral("pw"));
    notes().lockFolder(work.id);
    for (AppLanguage language : {AppLanguage::en, AppLanguage::ja}) {
        locale.setLanguage(language);
        // Uses the tile's default action to open the dialog. The folder is still locked in the
        // second round, as the first one only failed and was dismissed.
        QVERIFY(runAccessibleAction(QAccessible::queryAccessibleInterface(tile(work.id))));
        auto* dialog = qobject_cast<PasswordUnlockDialog*>(openDialog());
        QVERIFY(dialog);
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(dialog);
        // The error must not be there before the first attempt, or finding it later would prove
        // nothing.
        QVERIFY(!accessibleDescendantNamed(access, locale.incorrectPasswordError()));
        QLineEdit* field = dialog->findChild<QWidget*>("unlockPasswordField")->findChild<QLineEdit*>();
        QTest::keyClicks(field, QStringLiteral("nope"));
        QTest::keyClick(field, Qt::Key_Return);
        QAccessibleInterface* error = accessibleDescendantNamed(access, locale.incorrectPasswordError());
        QVERIFY(error);
        QCOMPARE(error->role(), QAccessible::StaticText);
        // An empty rectangle would mean that the text is reported but has no place on the screen,
        // where a screen reader could point to it.
        QVERIFY(!error->rect().isEmpty());
        dialog->dismiss();
    }
}

// A new theme is taken whole: the selected view and the selected folder show the new selection fill at once,
// not after a fade from the old theme's fill (which left a dark bar in a light sidebar).
void FolderSidebarTest::themeSwitch_selectedEntriesTakeTheNewLookAtOnce() {
    const Folder work = folderNamed(QStringLiteral("Work"));
    // A point of the rounded fill clear of the mark, the glyph, the name and the badge.
    const auto fillOf = [](QWidget* entry) {
        const QImage picture = entry->grab().toImage();
        // The picture's width is already in device pixels, but the 4 is a logical distance from
        // the top and has to be scaled: at a ratio of 2 it becomes row 8. The colour name leaves
        // out alpha, as the expected one does.
        return QColor(picture.pixel(picture.width() * 3 / 5, 4 * int(picture.devicePixelRatio()))).name();
    };
    const auto selectionFill = [](bool dark) {
        // The selection fill is the palette's border colour, so the expected value comes from the
        // theme itself and changes along with it.
        return QColor::fromRgba(TamselPalette::forBrightness(dark).border).name();
    };
    const struct {
        QString view;
        QWidget* entry;
    } rows[] = {{NoteProvider::allViewId, nav("navAllNotes")}, {work.id, tile(work.id)}};
    for (const auto& row : rows) {
        QVERIFY(row.entry);
        // Both directions are tried, as the old fill could linger either way: first from dark to
        // light, then from light to dark.
        for (const bool toDark : {false, true}) {
            useAppStyle(!toDark);
            notes().selectFolder(row.view);
            // Waits, because selecting an entry may fade its fill in. The old theme must be fully
            // shown before the switch.
            QTRY_COMPARE(fillOf(row.entry), selectionFill(!toDark));
            useAppStyle(toDark);
            // No waiting here, which is the point of the test: the first picture after the switch
            // must already have the new fill, and a fade would show a mixed colour.
            QCOMPARE(fillOf(row.entry), selectionFill(toDark));
        }
    }
}

#ifdef ZELTROVA_PICTURES
void FolderSidebarTest::render() {
    // Pictures for looking at by eye: set ZELTROVA_RENDER_DIR to write them.
    const QString dir = qEnvironmentVariable("ZELTROVA_RENDER_DIR");
    // Without the variable nothing is written and the test counts as skipped, so an ordinary run
    // is not affected.
    if (dir.isEmpty())
        QSKIP("ZELTROVA_RENDER_DIR not set");
    const Folder work = folderNamed(QStringLiteral("Work"));
    const Folder code = folderNamed(QStringLiteral("Code Snippets"));
    notes().updateFolderDetails(code.id, code.name, code.iconName, code.colorValue, true, QStringLiteral("k"));
    notes().lockFolder(code.id);
    notes().createFolder(QStringLiteral("Personal things with a rather long name"), QStringLiteral("personal"),
                         0xFFEC4899LL, true, QStringLiteral("p"));
    notes().selectFolder(work.id);
    for (const bool dark : {true, false}) {
        useAppStyle(dark);
        for (const AppLanguage language : {AppLanguage::en, AppLanguage::ja}) {
            m_sandbox->scope->locale().setLanguage(language);
            // Part of every file name, such as sidebar_dark_en.png. Two themes and two languages
            // with four pictures each give 16 files.
            const QString suffix = QStringLiteral("%1_%2.png").arg(dark ? "dark" : "light",
                                                                 language == AppLanguage::ja ? "ja" : "en");
            // Hovers the second folder, so that the hover look with its buttons is in the picture
            // beside the selected one.
            hover(tile(notes().folders()[1].id));
            QTest::qWait(200);
            sidebar()->grab().save(dir + "/sidebar_" + suffix);
            // The last folder is the one with the long name and a password, so the form is drawn
            // with its protection row open.
            FolderEditDialog::openEditForm(m_screen, m_sandbox->scope.get(), notes().folders().last());
            QTest::qWait(50);
            m_window->grab().save(dir + "/edit_" + suffix);
            // Each dialog is dismissed before the next one opens, because openDialog() and the
            // pictures should meet only the one meant.
            openDialog()->dismiss();
            FolderEditDialog::openCreateForm(m_screen, m_sandbox->scope.get());
            QTest::qWait(50);
            m_window->grab().save(dir + "/create_" + suffix);
            openDialog()->dismiss();
            PasswordUnlockDialog::openFor(m_screen, m_sandbox->scope.get(), folderNamed(code.name));
            auto* unlock = qobject_cast<PasswordUnlockDialog*>(openDialog());
            // A wrong password on purpose, so that the picture shows the dialog with its error.
            QTest::keyClicks(unlock->findChild<QWidget*>("unlockPasswordField")->findChild<QLineEdit*>(), "nope");
            QTest::mouseClick(unlock->findChild<QAbstractButton*>("unlockButton"), Qt::LeftButton);
            QTest::qWait(50);
            m_window->grab().save(dir + "/unlock_" + suffix);
            unlock->dismiss();
            QTest::qWait(20);
        }
    }
    m_sandbox->scope->locale().setLanguage(AppLanguage::en);
}
#endif

QTEST_MAIN(FolderSidebarTest)
#include "tst_folder_sidebar.moc"

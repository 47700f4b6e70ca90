/*
 * Drives the note list of the main window as a user would, with mouse, keys and assistive actions,
 * and compares what the list, the note store and the toasts then show. init() writes a small JSON
 * database into a sandbox, loads the stores from it and opens the window, so a test begins with
 * known notes and b2 selected; cleanup() takes this down again. A step changes the store or clicks
 * a widget, then settle() runs the queued work, and only then are rows, footer and layouts read.
 * Card positions come from the list's own layout in viewport coordinates, so clicks follow the
 * real geometry.
 */
#include "accessible_test_support.h"
#include "ui_sandbox.h"

#include "main/main_3_column_screen.h"
#include "models/app_data.h"
#include "providers/locale_provider.h"
#include "providers/settings_provider.h"
#include "theme/app_fonts.h"
#include "widgets/dialogs/empty_trash_dialog.h"
#include "widgets/note_list/note_drag_payload.h"
#include "widgets/note_list/note_list_model.h"
#include "widgets/note_list/note_list_panel.h"
#include "widgets/note_list/note_list_view.h"
#include "widgets/note_list/panel_action_button.h"
#include "widgets/note_list/search_filter_chip.h"
#include "widgets/note_list/sort_menu.h"
#include "widgets/note_list/view_title_label.h"
#include "widgets/palette/zeltrova_command_palette.h"
#include "widgets/settings/settings_dialog.h"
#include "widgets/shared/modal_dialog.h"
#include "widgets/shared/tamsel_icon_button.h"
#include "widgets/shared/tamsel_search_input.h"
#include "widgets/shared/toast_host.h"
#include "widgets/window/frameless_window.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// A note made and last changed at `updated`, listed by it in the manual order.
Note note(const QString& id, const QString& folder, const QString& title, int updated,
          const QString& content = {}, const QStringList& tags = {}) {
    // One number serves as creation time, change time and manual position. Notes numbered 5, 10
    // and 20 thus stand 5, 10, 20 in the manual order and 20, 10, 5 under the newest-first orders,
    // which is how the expected titles in the tests are worked out.
    Note n = noteRecord(id, folder, title, content, updated, tags);
    n.createdAt = at(updated);
    n.orderIndex = updated;
    return n;
}

QStringList childNames(QAccessibleInterface* parent) {
    return accessibleChildNames(parent);
}

QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& name) {
    return accessibleChildNamed(parent, name);
}

// What an assistive tool does with a control it found by name.
void pressNamed(QAccessibleInterface* parent, const QString& name,
                const QString& action = QAccessibleActionInterface::pressAction()) {
    // The name is the failure message, so a control that is missing or refuses the action can be
    // told from the others in a test that presses many.
    QVERIFY2(runAccessibleAction(childNamed(parent, name), action), qPrintable(name));
}

Folder folder(const QString& id, const QString& name, int order) {
    return folderRecord(id, name, order);
}

} // namespace

// QtTest calls init() before and cleanup() after a test slot, and again around each data row. A
// test may therefore delete, move or restyle notes freely without undoing it for the next one.
class NoteListPanelTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsViewWithTitleFooterAndAccessibleRows();
    void search_fieldChipAndTagBadges();
    // A slot ending in _data is not run as a test of its own: it fills the table from which the
    // slot of the same name is run once per row.
    void sortMenu_everyOrder_data();
    void sortMenu_everyOrder();
    void cardButtons_createDuplicateFavoritePinDeleteUndo();
    void trash_restorePermanentDeleteAndEmpty();
    void trash_searchHidingEveryNote_disablesEmptyButton();
    void reorderDrag_switchesToCustomOrder();
    void editingSelectedNote_movesOneRow();
    void resetKeepsScrollPositionById();
    void newOrderOrSearch_showsTopOrKeepsSelectedInView();
    void detailedCard_heightFollowsItsContent();
    void tagBadges_giveWayWholeToTheButtons();
    void noteDrag_carriesPayloadAndFadesCard();
    void ctrlF_focusesSearchField();
    void japanese_translatesTableTextsOnly();
    void cardStyle_followsSettingAndShowsButtons();
    void contextMenu_offersTheCardButtonsByName();
    void accessible_cardsOfferBadgesAndButtonsByName();
    void accessible_sortMenuEntriesArePressedByName();
#ifdef ZELTROVA_PICTURES
    // Declaration and body stand under the same macro, so an ordinary build has no slot for QtTest
    // to run here.
    void render();
#endif

private:
    // Asked of the sandbox at each call and not kept in a field, because reopenWith() restarts the
    // sandbox in the middle of a test.
    NoteProvider& notes() { return m_sandbox->scope->notes(); }
    // Looked up afresh for the same reason: reopenWith() replaces the window, and a stored panel
    // pointer would then point into the deleted one.
    NoteListPanel* panel() const { return m_screen->findChild<NoteListPanel*>(); }
    NoteListView* list() const { return panel()->listView(); }
    QString footer() const { return panel()->findChild<QLabel*>("noteListStatus")->text(); }
    QStringList rowTitles() const;
    void hover(int row);
    void clickButton(int row, NoteCardAction action);
    // Runs what the last step queued (the list model's gathered changes, layouts, widgets closed for
    // deletion), and what that queued.
    void settle() {
        QCoreApplication::processEvents();
        // processEvents() leaves deferred deletions to the event loop, and a test body does not
        // return there between its steps. They are sent by hand, and the second processEvents()
        // then handles what the deletions set off.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Made in init() and deleted in cleanup(). It holds the working directory and the stores that
    // the window shows, so it has to outlive the window.
    UiSandbox* m_sandbox = nullptr;
    FramelessWindow* m_window = nullptr;
    // The window again over a database of these notes only (in folder f1), nothing selected.
    void reopenWith(const QList<Note>& notes);
    // The row whose card is at the top edge of the list, and how far its top lies above that edge.
    std::pair<int, int> topRow() const;
    // Handed over together with the window by showMainWindow(). The test does not delete it
    // itself; panel() searches it for the list.
    Main3ColumnScreen* m_screen = nullptr;
};

void NoteListPanelTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
    AppData data;
    // Three live notes and two in the trash. Changed at 20, 10 and 5, the live ones stand beta,
    // Alpha, Gamma under the newest-first order the tests start with; the trashed ones, at 31 and
    // 30, stand echo, delta.
    data.folders = {folder("f1", "Work", 0), folder("f2", "Ideas", 1)};
    Note trashed = note("d4", "f2", "delta", 30, "apple");
    trashed.isDeleted = true;
    Note trashed2 = note("e5", "f1", "echo", 31, "old");
    trashed2.isDeleted = true;
    // Link and bold marks give the preview some Markdown to work on. Five tags are more than a
    // card shows, and the favourite mark keeps this card's buttons visible at rest, so badges and
    // buttons compete for the same line.
    Note alpha = note("a1", "f1", "Alpha", 10, "Apple [pie recipe](http://x.y) and **cream**",
                      {"food", "fruit", "sweet", "extra", "more"});
    alpha.isFavorite = true;
    data.notes = {alpha, note("b2", "f1", "beta", 20, "banana"), note("c3", "f2", "Gamma", 5, "apple"),
                  trashed, trashed2};
    const QString path = m_sandbox->workDir() + "/zeltrova_data.json";
    // QFile::open() does not create missing directories, so the path is made first.
    QDir().mkpath(m_sandbox->workDir());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data.toJson());
    file.close();
    // The file has to be written and closed before this point, since the stores take their notes
    // from it.
    QVERIFY(m_sandbox->loadStores());
    // Settings arrive after loadStores() has returned, so the test waits for them before the
    // window is built on them.
    QTRY_VERIFY(m_sandbox->scope->settings().isLoaded());

    std::tie(m_window, m_screen) = showMainWindow(*m_sandbox, QSize(1100, 760));
    QVERIFY(m_screen);
    // The tests count on this selection: b2 shows its buttons without hover, is the current row
    // for the keyboard, and is the note that must stay selected when a badge is clicked or a card
    // dragged.
    notes().selectNote("b2");
    settle();
}

void NoteListPanelTest::cleanup() {
    // Both hooks are static and would outlive the test. The lambdas installed there capture local
    // variables by reference, so a later dialog or drag would otherwise write into a finished
    // stack frame.
    ModalDialog::setOpenHook(nullptr);
    NoteListView::setDragRunner(nullptr);
    // The window goes first because its widgets show the sandbox's stores.
    delete m_window;
    delete m_sandbox;
}

void NoteListPanelTest::reopenWith(const QList<Note>& notes) {
    delete m_window;
    // Cleared at once, so that a check failing further down, which returns early, does not leave
    // cleanup() a pointer that has already been deleted.
    m_window = nullptr;
    AppData data;
    data.folders = {folder("f1", "Work", 0)};
    data.notes = notes;
    QFile file(m_sandbox->workDir() + "/zeltrova_data.json");
    // The earlier JSON is cut off before the new one is written; a shorter text over a longer one
    // would leave the old tail behind it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data.toJson());
    file.close();
    // The stores still hold the earlier notes, so the sandbox is restarted before they are loaded
    // from the new file.
    m_sandbox->restart();
    QVERIFY(m_sandbox->loadStores());
    QTRY_VERIFY(m_sandbox->scope->settings().isLoaded());
    std::tie(m_window, m_screen) = showMainWindow(*m_sandbox, QSize(1100, 760));
    QVERIFY(m_screen);
    // The parameter hides the member function of the same name, hence this->. Without a selection,
    // no card shows buttons on that account, so its layout at rest can be measured.
    this->notes().selectNote({});
    settle();
}

std::pair<int, int> NoteListPanelTest::topRow() const {
    // Asks for the row under the middle of the topmost pixel line. Its rectangle is in viewport
    // coordinates, so a card scrolled 7 pixels past the edge has top -7 and gives 7. With no row
    // there the result is row -1 and offset 0.
    const QModelIndex index = list()->indexAt(QPoint(list()->viewport()->width() / 2, 0));
    return {index.row(), index.isValid() ? -list()->visualRect(index).top() : 0};
}

QStringList NoteListPanelTest::rowTitles() const {
    QStringList titles;
    // Read from the model in row order, so the titles include cards that are scrolled out of view.
    const NoteListModel* model = panel()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->index(row).data().toString();
    return titles;
}

void NoteListPanelTest::hover(int row) {
    // A move to where the pointer already is would not be delivered: come from one pixel aside.
    QTest::mouseMove(list()->viewport(), list()->rowRect(row).center() + QPoint(1, 0));
    // The second move is the one that counts. The wait then makes sure the list has taken the
    // hover in, so that a layout read by the caller already has the hovered card's buttons.
    QTest::mouseMove(list()->viewport(), list()->rowRect(row).center());
    QTRY_COMPARE(list()->hoveredNoteId(), panel()->model()->noteIdAt(row));
}

void NoteListPanelTest::clickButton(int row, NoteCardAction action) {
    // Hover comes before the layout is read, since a card at rest may have no buttons and gaining
    // them changes its height and rectangles. A layout taken earlier would send the click to the
    // wrong place.
    hover(row);
    const NoteCardLayout layout = list()->cardLayout(row);
    for (const auto& button : layout.buttons) {
        if (button.action == action) {
            QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, button.rect.center());
            // The click may move or remove the card, so callers look the row up again by note id
            // after this.
            settle();
            return;
        }
    }
    QFAIL("button not shown");
}

void NoteListPanelTest::showsViewWithTitleFooterAndAccessibleRows() {
    // Newest first: beta at 20, Alpha at 10, Gamma at 5. The two trashed notes are newer than
    // these but belong to the trash, so neither the rows nor the count of 3 include them.
    QCOMPARE(rowTitles(), (QStringList{"beta", "Alpha", "Gamma"}));
    QCOMPARE(footer(), QString("3 notes  \u2022  Updated (Newest)"));
    QCOMPARE(panel()->findChild<ViewTitleLabel*>("noteListTitle")->fullText(), QString("All Notes"));
    const QModelIndex first = panel()->model()->index(0);
    QCOMPARE(first.data(Qt::AccessibleTextRole).toString(), QString("beta"));
    QCOMPARE(list()->accessibleName(), QString("All Notes"));
    QCOMPARE(panel()->searchField()->accessibleName(), QString("Search notes or #tag..."));
    QCOMPARE(panel()->findChild<QWidget*>("newNoteButton")->accessibleName(), QString("New Note"));
    QCOMPARE(panel()->findChild<TamselIconButton*>("sortButton")->toolTip(), QString("Sort by Updated"));
    QCOMPARE(list()->currentIndex().row(), 0); // the selected note is the current row

    // Folder f2 holds Gamma and the trashed delta, so one row is expected.
    notes().selectFolder("f2");
    settle();
    QCOMPARE(panel()->findChild<ViewTitleLabel*>("noteListTitle")->fullText(), QString("Ideas"));
    QCOMPARE(rowTitles(), QStringList{"Gamma"});
    notes().selectFolder("favorites");
    settle();
    QCOMPARE(panel()->findChild<ViewTitleLabel*>("noteListTitle")->fullText(), QString("Favorites"));

    // A view with nothing in it shows the empty state, the count 0 and New Note.
    notes().setSearchQuery("nothing matches this");
    settle();
    auto* emptyText = panel()->findChild<QLabel*>("emptyStateText");
    QVERIFY(emptyText->isVisible());
    QCOMPARE(emptyText->text(), QString("No notes found"));
    QCOMPARE(footer(), QString("0 notes  \u2022  Updated (Newest)"));
    QVERIFY(panel()->findChild<QWidget*>("newNoteButton")->isVisible());
}

void NoteListPanelTest::search_fieldChipAndTagBadges() {
    QLineEdit* field = panel()->searchField();
    auto* chip = panel()->findChild<SearchFilterChip*>("searchFilterChip");
    // Typed key by key into the field, so the path from the text to the store's query is tested
    // too. Setting the query on the store would leave the field out.
    QTest::keyClicks(field, "   ");
    settle();
    QCOMPARE(notes().searchQuery(), QString("   "));
    QVERIFY(!chip->isVisible()); // spaces only: no chip, unfiltered list
    // The query is stored as typed, yet a query of blanks filters nothing: the three live notes
    // remain.
    QCOMPARE(rowTitles().size(), 3);

    field->clear();
    QTest::keyClicks(field, " app");
    settle();
    QCOMPARE(notes().searchQuery(), QString(" app"));
    QVERIFY(chip->isVisible());
    QCOMPARE(chip->query(), QString(" app")); // as stored, leading space included
    QCOMPARE(rowTitles(), QStringList{});     // " app" needs a space before "app"

    field->clear();
    QTest::keyClicks(field, "app");
    settle();
    // Alpha has "Apple" in its text and Gamma "apple", so the match ignores case. The trashed
    // delta also contains "apple" and stays out.
    QCOMPARE(rowTitles(), (QStringList{"Alpha", "Gamma"}));

    // A tag badge sets "#tag"; the field keeps its text, the chip shows the query.
    const int alphaRow = panel()->model()->rowOf("a1");
    hover(alphaRow);
    const NoteCardLayout layout = list()->cardLayout(alphaRow);
    // Five tags, three badges at most: the ones that fit whole beside the favourite's buttons.
    QVERIFY(layout.tags.size() >= 2 && layout.tags.size() <= 3);
    // Badges stand in the order of the note's tags, food, fruit, sweet and so on, so index 1 is
    // "#fruit".
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, layout.tags[1].center());
    settle();
    QCOMPARE(notes().searchQuery(), QString("#fruit"));
    QCOMPARE(field->text(), QString("app"));
    QCOMPARE(chip->query(), QString("#fruit"));
    QCOMPARE(notes().selectedNoteId().value_or(""), QString("b2")); // the badge does not select

    // The chip's close icon clears both.
    QTest::mouseClick(chip->closeButton(), Qt::LeftButton);
    settle();
    // Field and query differ at this moment, "app" against "#fruit", so emptying one does not by
    // itself prove that the other was emptied.
    QCOMPARE(field->text(), QString());
    QCOMPARE(notes().searchQuery(), QString());
    QVERIFY(!chip->isVisible());

    // The field's own clear button empties the field and the query.
    QTest::keyClicks(field, "beta");
    settle();
    QCOMPARE(rowTitles(), QStringList{"beta"});
    QTest::mouseClick(panel()->searchInput()->clearButton(), Qt::LeftButton);
    settle();
    QCOMPARE(notes().searchQuery(), QString());
    QCOMPARE(rowTitles().size(), 3);
}

void NoteListPanelTest::sortMenu_everyOrder_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("label");
    // The label is the text of the menu entry and footerLabel that of the status line. They are
    // separate columns because they differ for some orders, such as "Sort by Updated" against
    // "Updated (Newest)".
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("footerLabel");
    QTest::newRow("manual") << int(NoteSortOrder::manual) << "Custom Order (Drag)"
                            << QStringList{"Gamma", "Alpha", "beta"} << "Custom Order (Drag)";
    QTest::newRow("updated desc") << int(NoteSortOrder::updatedAtDesc) << "Sort by Updated"
                                  << QStringList{"beta", "Alpha", "Gamma"} << "Updated (Newest)";
    QTest::newRow("updated asc") << int(NoteSortOrder::updatedAtAsc) << "Updated (Oldest)"
                                 << QStringList{"Gamma", "Alpha", "beta"} << "Updated (Oldest)";
    // The titles differ in case on purpose. Sorted by character code, the small b of "beta" would
    // put it after "Gamma"; here it has to stand between "Alpha" and "Gamma".
    QTest::newRow("title asc") << int(NoteSortOrder::titleAsc) << "Sort by Title"
                               << QStringList{"Alpha", "beta", "Gamma"} << "Title (A \u2192 Z)";
    QTest::newRow("title desc") << int(NoteSortOrder::titleDesc) << "Title (Z \u2192 A)"
                                << QStringList{"Gamma", "beta", "Alpha"} << "Title (Z \u2192 A)";
    // note() gives creation and change the same time, so this order lists the same titles as
    // "updated desc"; the two rows are told apart by the stored order and the footer.
    QTest::newRow("created desc") << int(NoteSortOrder::createdAtDesc) << "Sort by Created"
                                  << QStringList{"beta", "Alpha", "Gamma"} << "Created (Newest)";
}

void NoteListPanelTest::sortMenu_everyOrder() {
    QFETCH(int, order);
    QFETCH(QString, label);
    QFETCH(QStringList, titles);
    QFETCH(QString, footerLabel);
    QTest::mouseClick(panel()->findChild<TamselIconButton*>("sortButton"), Qt::LeftButton);
    SortMenu* menu = panel()->sortMenu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->actions().size(), 6);
    // The entry is found by its order and not by its position, so the table rows need not follow
    // the order of the menu.
    QWidget* entry = menu->entryOf(NoteSortOrder(order));
    QCOMPARE(entry->accessibleName(), label);
    QCOMPARE(entry->height(), 36);
    QTest::mouseClick(entry, Qt::LeftButton);
    settle();
    QVERIFY(!menu->isVisible());
    // For the row "updated desc" this is the order already in force: choosing it again must close
    // the menu and leave the list as it is.
    QCOMPARE(int(notes().sortOrder()), order);
    QCOMPARE(rowTitles(), titles);
    QCOMPARE(footer(), "3 notes  \u2022  " + footerLabel);
    // Reopened, the menu checks the current order.
    panel()->openSortMenu();
    QTRY_VERIFY(menu->isVisible());
    // Compares both ways: the entry with this row's label has to be checked and the other five
    // unchecked.
    for (QAction* action : menu->actions())
        QCOMPARE(action->isChecked(), action->text() == label);
    menu->close();
}

void NoteListPanelTest::cardButtons_createDuplicateFavoritePinDeleteUndo() {
    ToastHost* toasts = ToastHost::of(m_screen);
    QTest::mouseClick(panel()->findChild<QWidget*>("newNoteButton"), Qt::LeftButton);
    settle();
    QCOMPARE(rowTitles().size(), 4);
    const QString created = notes().selectedNoteId().value_or("");
    // A new note is selected at once and, as the latest change, stands first under Updated
    // (Newest).
    QCOMPARE(panel()->model()->rowOf(created), 0);
    QCOMPARE(rowTitles().first(), QString("Untitled Note"));

    // The row is looked up by id before each click because the previous step moved the cards: the
    // new note alone has already pushed beta from row 0 to row 1.
    clickButton(panel()->model()->rowOf("b2"), NoteCardAction::duplicate);
    QCOMPARE(rowTitles().size(), 5);
    QCOMPARE(toasts->currentText(),
             QString("Note duplicated (\u30E1\u30E2\u3092\u8907\u88FD\u3057\u307E\u3057\u305F)"));

    clickButton(panel()->model()->rowOf("c3"), NoteCardAction::favorite);
    QVERIFY(notes().noteById("c3")->isFavorite);
    clickButton(panel()->model()->rowOf("c3"), NoteCardAction::pin);
    QVERIFY(notes().noteById("c3")->isPinned);
    QCOMPARE(panel()->model()->rowOf("c3"), 0); // pinned first

    // Under another accent colour the list's Undo stays indigo.
    useAppStyle(true, 0xFF10B981);
    clickButton(panel()->model()->rowOf("b2"), NoteCardAction::deleteNote);
    QVERIFY(notes().noteById("b2")->isDeleted);
    // The model answers -1 for a note it does not list. The store still has b2, only marked as
    // deleted, which is what lets Undo bring it back.
    QCOMPARE(panel()->model()->rowOf("b2"), -1);
    QCOMPARE(toasts->currentText(), QString("\"beta\" moved to Trash"));
    QCOMPARE(toasts->actionButton()->text(), QString("Undo"));
    QCOMPARE(toasts->actionButton()->palette().color(QPalette::ButtonText).rgba(), QRgb(0xFF5E6AD2));
    QTest::mouseClick(toasts->actionButton(), Qt::LeftButton);
    settle();
    QVERIFY(!notes().noteById("b2")->isDeleted);
    // Asks only that the note is listed again, not at which row.
    QVERIFY(panel()->model()->rowOf("b2") >= 0);
}

void NoteListPanelTest::trash_restorePermanentDeleteAndEmpty() {
    notes().selectFolder("trash");
    settle();
    QCOMPARE(panel()->findChild<ViewTitleLabel*>("noteListTitle")->fullText(), QString("Trash Bin"));
    // In the trash this button takes the place of New Note, so both are checked together.
    auto* emptyButton = panel()->findChild<QAbstractButton*>("emptyTrashButton");
    QVERIFY(emptyButton->isVisible() && emptyButton->isEnabled());
    QCOMPARE(emptyButton->text(), QString("Trash Bin"));
    QVERIFY(!panel()->findChild<QWidget*>("newNoteButton")->isVisible());
    QCOMPARE(rowTitles(), (QStringList{"echo", "delta"}));

    // In the trash: no handle, restore and delete-forever always shown.
    const NoteCardLayout layout = list()->cardLayout(0);
    QVERIFY(layout.grip.isNull());
    QCOMPARE(layout.buttons.size(), 2);
    hover(0);
    QVERIFY(list()->cardLayout(0).grip.isNull());

    // Found by id: delta is the older of the two trashed notes and stands in the second row, below
    // echo.
    clickButton(panel()->model()->rowOf("d4"), NoteCardAction::restore);
    QVERIFY(!notes().noteById("d4")->isDeleted);
    QCOMPARE(ToastHost::of(m_screen)->currentText(), QString("Note restored from Trash"));
    // The trash is chosen again so that row 0 below is its one remaining note, e5, whatever view
    // the restore left behind.
    notes().selectFolder("trash");
    settle();
    clickButton(0, NoteCardAction::deletePermanently); // no confirmation
    // The note is gone from the store itself. After a move to the trash, noteById() would still
    // find it with isDeleted set.
    QVERIFY(!notes().noteById("e5"));
    QCOMPARE(rowTitles(), QStringList{});
    QCOMPARE(panel()->findChild<QLabel*>("emptyStateText")->text(), QString("Trash is empty"));
    QVERIFY(!emptyButton->isEnabled());

    // Emptying asks first; Cancel keeps everything, Empty Trash removes it and says so.
    notes().softDeleteNote("a1");
    settle();
    QVERIFY(emptyButton->isEnabled());
    // Taken from the front, one for each opening: the first dialog is cancelled and the second
    // confirmed. Another opening would need another entry, since takeFirst() requires a list that
    // is not empty.
    QStringList answers{"emptyTrashCancel", "emptyTrashConfirm"};
    ModalDialog::setOpenHook([&answers](ModalDialog* dialog) {
        auto* button = dialog->findChild<QPushButton*>(answers.takeFirst());
        QCOMPARE(dialog->findChild<QLabel*>("emptyTrashTitle")->text(), QString("Empty Trash?"));
        // Queued, so the click runs from the event loop after the hook has returned and not while
        // the dialog is still being opened.
        QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
    });
    QTest::mouseClick(emptyButton, Qt::LeftButton);
    // Waiting for the dialog to go proves that the cancel click has run; checked earlier, the note
    // would still be there in any case.
    QTRY_VERIFY(!ModalDialog::isOpenIn(m_screen));
    QVERIFY(notes().noteById("a1"));
    ToastHost::of(m_screen)->hideCurrentToast(); // the toast of the restore would be shown first
    QTest::mouseClick(emptyButton, Qt::LeftButton);
    QTRY_VERIFY(!notes().noteById("a1"));
    QCOMPARE(ToastHost::of(m_screen)->currentText(), QString("Trash emptied successfully"));
}

void NoteListPanelTest::trash_searchHidingEveryNote_disablesEmptyButton() {
    notes().selectFolder("trash");
    QTest::keyClicks(panel()->searchField(), "zzz");
    settle();
    // The store still holds both trashed notes while the search hides them. The button follows the
    // rows on show, not the content of the store.
    QCOMPARE(notes().trashNotes().size(), 2);
    QCOMPARE(panel()->findChild<QLabel*>("emptyStateText")->text(), QString("Trash is empty"));
    QVERIFY(!panel()->findChild<QAbstractButton*>("emptyTrashButton")->isEnabled());
}

void NoteListPanelTest::reorderDrag_switchesToCustomOrder() {
    // Starts from an order other than the manual one, so that the switch made by the drop can be
    // seen.
    notes().setSortOrder(NoteSortOrder::titleAsc);
    settle();
    QCOMPARE(rowTitles(), (QStringList{"Alpha", "beta", "Gamma"}));
    hover(0);
    // Read after hover(0), when the card shows its handle. A press elsewhere on the card would
    // begin a note drag and not a reorder.
    const QRect grip = list()->cardLayout(0).grip;
    QVERIFY(grip.isValid());
    QWidget* viewport = list()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, grip.center());
    // Down past the last card: drop position 3 (counted before the card is taken out).
    QTest::mouseMove(viewport, list()->rowRect(2).center() + QPoint(0, 10));
    QCOMPARE(list()->reorderTarget(), 3);
    // Position 3 lies behind the last card. Once Alpha is taken out, two cards remain and it lands
    // at index 2.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, list()->rowRect(2).center() + QPoint(0, 10));
    settle();
    QCOMPARE(notes().sortOrder(), NoteSortOrder::manual);
    // The drag starts from the order on screen, Alpha, beta, Gamma, and moves just the one card.
    // The manual positions stored before, Gamma, Alpha, beta, are not what it builds on.
    QCOMPARE(rowTitles(), (QStringList{"beta", "Gamma", "Alpha"}));
    QCOMPARE(footer(), QString("3 notes  \u2022  Custom Order (Drag)"));

    // Up to the top.
    hover(2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, list()->cardLayout(2).grip.center());
    // Two pixels below the top edge lies in the upper part of the first card, so the drop goes in
    // front of it.
    QTest::mouseMove(viewport, QPoint(40, 2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(40, 2));
    settle();
    QCOMPARE(rowTitles(), (QStringList{"Alpha", "beta", "Gamma"}));
}

void NoteListPanelTest::editingSelectedNote_movesOneRow() {
    NoteListModel* model = panel()->model();
    notes().selectNote("c3");
    settle();
    QCOMPARE(model->rowOf("c3"), 2);
    // The spies are made after the selection has settled, so they count the signals of the edits
    // alone.
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    notes().updateNoteContent("c3", "apple and more");
    settle();
    QCOMPARE(moved.size(), 1);
    // The arguments of rowsMoved are source parent, first row, last row, target parent and target
    // row, so index 1 is the origin and index 4 the destination.
    QCOMPARE(moved.first().at(1).toInt(), 2); // from row 2 ...
    QCOMPARE(moved.first().at(4).toInt(), 0); // ... to the top
    QCOMPARE(reset.size(), 0);
    QCOMPARE(changed.size(), 1);
    // The change is reported for row 0, so the model has moved the row first and names it by its
    // new place.
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(list()->currentIndex().row(), 0);

    // Another keystroke: the note stays on top, only its row changes.
    notes().updateNoteContent("c3", "apple and more!");
    settle();
    QCOMPARE(moved.size(), 1);
    QCOMPARE(reset.size(), 0);
    // The counts run on from the first edit: one more dataChanged, no further move and no reset.
    QCOMPARE(changed.size(), 2);
}

void NoteListPanelTest::resetKeepsScrollPositionById() {
    // With the three notes from init() this makes 43 rows, enough for the list to scroll and for
    // rows 20, 30 and 35 to exist.
    for (int k = 0; k < 40; ++k)
        notes().createNote();
    settle();
    QScrollBar* bar = list()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // rowRect() is relative to the viewport, so adding the scroll value gives the row's place in
    // the whole list. Seven pixels more leave the card slightly cut off at the top, so a list that
    // merely aligns the card to the edge would fail.
    bar->setValue(list()->rowRect(20).top() + bar->value() + 7);
    const QString top = panel()->model()->noteIdAt(20);
    const QString selected = notes().selectedNoteId().value_or("");
    // Checks three things together: the row the remembered card now has, that it lies at the top
    // edge still cut by 7 pixels, and that the current row is still the selected note.
    const auto sameCardOnTop = [&](int row) {
        QCOMPARE(panel()->model()->rowOf(top), row);
        QCOMPARE(topRow(), std::make_pair(row, 7));
        QCOMPARE(list()->currentIndex().row(), panel()->model()->rowOf(selected));
    };
    sameCardOnTop(20);
    // Two notes below the top card are pinned in one pass: two rows move to the top; the same card stays on
    // top, scrolled as far, and the selection is kept.
    QSignalSpy moved(panel()->model(), &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(panel()->model(), &QAbstractItemModel::modelReset);
    notes().toggleNotePin(panel()->model()->noteIdAt(30));
    // Both ids are read before settle(), while the model still has its old rows, so 30 and 35
    // count in the same numbering.
    notes().toggleNotePin(panel()->model()->noteIdAt(35));
    settle();
    QCOMPARE(moved.size(), 2);
    QCOMPARE(reset.size(), 0);
    // Two cards from below now stand above it: 20 + 2 = 22.
    sameCardOnTop(22);

    // Two notes above it deleted for good in one pass: the store makes its view afresh, the model resets.
    notes().permanentlyDeleteNote(panel()->model()->noteIdAt(3));
    notes().permanentlyDeleteNote(panel()->model()->noteIdAt(5));
    settle();
    QCOMPARE(reset.size(), 1);
    // Rows 3 and 5 were above it, so 22 - 2 = 20. The offset has to survive although a reset makes
    // a view forget its rows.
    sameCardOnTop(20);
}

void NoteListPanelTest::newOrderOrSearch_showsTopOrKeepsSelectedInView() {
    for (int k = 0; k < 40; ++k)
        notes().createNote();
    notes().setSortOrder(NoteSortOrder::updatedAtDesc);
    settle();
    QScrollBar* bar = list()->verticalScrollBar();
    NoteListModel* model = panel()->model();
    // The selected note far below, the list at its top.
    notes().selectNote(model->noteIdAt(30));
    settle();
    // Puts the selected card out of view by hand. With it in view the list would keep that card in
    // place, which is the other case, tested at the end.
    bar->setValue(0);
    settle();

    // Another order puts the old top card at the bottom: the list shows its top, not that card's place.
    notes().setSortOrder(NoteSortOrder::updatedAtAsc);
    settle();
    QCOMPARE(bar->value(), 0);

    // A search, then cleared: the found note that was on top lies far down in the whole list.
    notes().setSortOrder(NoteSortOrder::updatedAtDesc);
    settle();
    QTest::keyClicks(panel()->searchField(), "apple");
    settle();
    QCOMPARE(rowTitles(), (QStringList{"Alpha", "Gamma"}));
    // Select all and Backspace clear the field by keyboard, so the query is emptied through the
    // same path as when a user does it.
    QTest::keyClick(panel()->searchField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(panel()->searchField(), Qt::Key_Backspace);
    settle();
    QCOMPARE(notes().searchQuery(), QString());
    // The 40 new notes and beta are more recent than Alpha, so it stands at row 41. Following the
    // former top card would have scrolled the list far down.
    QVERIFY(model->rowOf("a1") > 30);
    QCOMPARE(bar->value(), 0);

    // The selected card in view stays where it was on the screen in the new order.
    const QString selected = model->noteIdAt(25);
    notes().selectNote(selected);
    settle();
    const int before = list()->rowRect(model->rowOf(selected)).top();
    QVERIFY(before >= 0 && before < list()->viewport()->height());
    // Makes sure the list is really scrolled, so that the card's place does not hold merely
    // because the list stayed at its top.
    QVERIFY(bar->value() > 0);
    notes().setSortOrder(NoteSortOrder::updatedAtAsc);
    settle();
    // The row has to differ, or an unchanged place on the screen would prove nothing. Turning 43
    // rows round takes row 25 to row 17.
    QVERIFY(model->rowOf(selected) != 25);
    QCOMPARE(list()->rowRect(model->rowOf(selected)).top(), before);
}

void NoteListPanelTest::detailedCard_heightFollowsItsContent() {
    Note full = note("full", "f1", "Full", 50, "Some text", {"one"});
    // The content holds nothing but Markdown marks, so it leaves no preview, and the card is
    // measured like one with an empty text.
    Note noSnippet = note("bare", "f1", "Tags only", 40, "## --- ", {"one"});
    Note noTags = note("text", "f1", "Text only", 30, "Some text");
    Note neither = note("none", "f1", "Nothing", 20);
    Note favorite = note("fav", "f1", "Favourite", 10);
    favorite.isFavorite = true;
    reopenWith({full, noSnippet, noTags, neither, favorite});
    notes().setSortOrder(NoteSortOrder::updatedAtDesc);
    settle();
    QCOMPARE(rowTitles(), (QStringList{"Full", "Tags only", "Text only", "Nothing", "Favourite"}));
    const auto cardHeight = [&](int row) { return int(list()->cardLayout(row).frame.height()); };
    // Title line 17, preview 4 + 33, bottom line 6 + 26, padding 10 above and below.
    QCOMPARE(cardHeight(0), 106);
    QCOMPARE(cardHeight(1), 69);
    QCOMPARE(cardHeight(2), 74);
    QCOMPARE(cardHeight(3), 37);
    QCOMPARE(cardHeight(4), 69); // a favourite shows its buttons at rest
    for (int row = 0; row < 5; ++row) {
        // A row is its card and a gap of 6, so a card of 106 takes a row of 112.
        QCOMPARE(list()->rowRect(row).height(), cardHeight(row) + 6);
        // QRect::bottom() is the last pixel inside the rectangle, so the next row starts at
        // bottom() + 1 when rows neither overlap nor leave a hole.
        if (row > 0)
            QCOMPARE(list()->rowRect(row).top(), list()->rowRect(row - 1).bottom() + 1);
    }
    QVERIFY(list()->cardLayout(3).snippet.isEmpty());
    QVERIFY(list()->cardLayout(3).bottomLine.isEmpty());

    // The buttons of a hovered or selected card take their line; the cards below move down and back.
    const int lastTop = list()->rowRect(4).top();
    hover(3);
    // The card had no bottom line at rest, so the buttons bring one: 37 + 32 = 69, and the card
    // below moves down by those 32.
    QCOMPARE(cardHeight(3), 69);
    QCOMPARE(list()->cardLayout(3).buttons.size(), 4);
    QVERIFY(list()->cardLayout(3).buttons.first().rect.top() >= list()->cardLayout(3).firstLine.bottom());
    QCOMPARE(list()->rowRect(4).top(), lastTop + 32);
    // With card 3 hovered the five rows take 112 + 75 + 80 + 75 + 75 = 417 pixels, so the pointer
    // goes close to the lower edge of the viewport to leave the cards altogether.
    QTest::mouseMove(list()->viewport(),
                     QPoint(list()->viewport()->width() / 2, list()->viewport()->height() - 2));
    QTRY_COMPARE(list()->hoveredNoteId(), QString());
    QCOMPARE(cardHeight(3), 37);
    notes().selectNote("text");
    settle();
    // Selection works like hover: the card with a preview but no tags grows from 74 to 74 + 32 =
    // 106.
    QCOMPARE(cardHeight(2), 106);
    QCOMPARE(list()->rowRect(4).top(), lastTop + 32);

    // A preview that the note gains or loses changes its card's height where it stands.
    notes().setSortOrder(NoteSortOrder::titleAsc);
    settle();
    const int row = panel()->model()->rowOf("none");
    const int nextTop = list()->rowRect(row + 1).top();
    notes().updateNoteContent("none", "Now with text");
    settle();
    QCOMPARE(panel()->model()->rowOf("none"), row);
    QCOMPARE(cardHeight(row), 74);
    // The preview adds 4 + 33 = 37, and the next card moves down by as much.
    QCOMPARE(list()->rowRect(row + 1).top(), nextTop + 37);

    // The rows a search keeps take their heights along, the rows it brings back are measured again: every
    // row stands exactly as tall as its card, one below the other.
    const auto rowsFollowTheirCards = [&] {
        for (int r = 0; r < panel()->model()->rowCount(); ++r) {
            if (list()->rowRect(r).height() != cardHeight(r) + 6)
                return false;
            if (r > 0 && list()->rowRect(r).top() != list()->rowRect(r - 1).bottom() + 1)
                return false;
        }
        return true;
    };
    // The queries narrow the list and widen it again. "Favourite" contains "t" and "te" but not
    // "text", so its row leaves at the third query and comes back at the fourth.
    for (const QString query : {"t", "te", "text", "t", ""}) {
        notes().setSearchQuery(query);
        settle();
        QVERIFY2(rowsFollowTheirCards(), qPrintable(query));
    }
}

void NoteListPanelTest::tagBadges_giveWayWholeToTheButtons() {
    const QStringList tags{"alphabet", "bravissimo", "charlie"};
    reopenWith({note("t1", "f1", "Tagged", 10, "text", tags), note("t2", "f1", "Other", 5, "text")});
    settle();
    const int row = panel()->model()->rowOf("t1");
    // Has to be the font the badges are drawn with, since the expected widths below are computed
    // from it and compared to the pixel.
    const QFontMetrics metrics(AppFonts::inter(10, 600));
    // Width of a badge that is not cut: the text with its "#", and 14 more pixels around it.
    const auto wholeWidth = [&](int k) { return metrics.horizontalAdvance("#" + tags[k]) + 14; };
    // At rest the three badges fit whole.
    NoteCardLayout layout = list()->cardLayout(row);
    // Holds because nothing is selected or hovered and the note is no favourite, so no buttons
    // take room from the badges.
    QCOMPARE(layout.tags.size(), 3);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(layout.tags[k].width(), wholeWidth(k));

    // Hovered, the buttons take the right end: what does not fit whole is left out, not cut.
    hover(row);
    layout = list()->cardLayout(row);
    QCOMPARE(layout.buttons.size(), 4);
    const int room = layout.actionStrip.left() - 4 - layout.content.left();
    // Checks the test's own premise: if another font made the three badges narrow enough to fit
    // beside the buttons, the checks below would say nothing about leaving one out.
    QVERIFY2(wholeWidth(0) + wholeWidth(1) + wholeWidth(2) + 8 > room, "the third badge must not fit");
    QVERIFY(!layout.tags.isEmpty() && layout.tags.size() < 3);
    // A badge that is kept has its full width and ends before the buttons; a cut one would fail
    // the first check, an overlapping one the second.
    for (int k = 0; k < layout.tags.size(); ++k) {
        QCOMPARE(layout.tags[k].width(), wholeWidth(k));
        QVERIFY(layout.tags[k].right() < layout.actionStrip.left());
    }
}

void NoteListPanelTest::noteDrag_carriesPayloadAndFadesCard() {
    QString carried;
    QString fadedDuringDrag;
    QSize image;
    // The runner takes the place of the system's drag loop, which would wait for a real pointer.
    // The payload, the faded card and the image are read inside it, while the drag is going on.
    NoteListView::setDragRunner([&](QDrag* drag) {
        carried = NoteDragPayload::read(drag->mimeData()).value_or("");
        fadedDuringDrag = list()->context().draggedId;
        image = drag->pixmap().deviceIndependentSize().toSize();
    });
    const int row = panel()->model()->rowOf("a1");
    hover(row);
    const QPoint start = list()->rowRect(row).center() + QPoint(-40, 0);
    QWidget* viewport = list()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // 30 pixels is beyond the 10 that Qt by default requires before a press counts as a drag.
    QTest::mouseMove(viewport, start + QPoint(30, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(30, 0));
    QCOMPARE(carried, QString("a1"));
    QCOMPARE(fadedDuringDrag, QString("a1"));
    // The card in the image is 240 wide, and the pixmap has a margin for the shadow on both sides.
    // The size is taken independent of the device, so it holds on a scaled screen too.
    QCOMPARE(image.width(), 240 + 2 * NoteCardDelegate::dragImageShadowMargin);
    // The fade ends with the drag, or the card would stay pale after the drop.
    QVERIFY(list()->context().draggedId.isEmpty());
    QCOMPARE(notes().selectedNoteId().value_or(""), QString("b2")); // a drag is not a tap

    // No note drag from the trash.
    carried.clear();
    notes().selectFolder("trash");
    settle();
    QTest::mousePress(viewport, Qt::LeftButton, {}, list()->rowRect(0).center());
    QTest::mouseMove(viewport, list()->rowRect(0).center() + QPoint(30, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, list()->rowRect(0).center() + QPoint(30, 0));
    QVERIFY(carried.isEmpty());
}

void NoteListPanelTest::ctrlF_focusesSearchField() {
    QTest::keyClicks(panel()->searchField(), "be");
    list()->setFocus();
    // hasFocus() is true only in the active window, so the window is activated before the wait.
    m_window->activateWindow();
    QTRY_VERIFY(list()->hasFocus());
    // Sent to the list and not to the field, since the shortcut has to work from where the user is
    // when reading notes.
    QTest::keyClick(list(), Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(panel()->searchField()->hasFocus());
    // Focusing keeps the typed text, and the shortcut leaves the view as it was.
    QCOMPARE(panel()->searchField()->text(), QString("be"));
    QCOMPARE(notes().selectedFolderId(), QString("all"));
}

void NoteListPanelTest::japanese_translatesTableTextsOnly() {
    LocaleProvider& locale = m_sandbox->scope->locale();
    locale.setLanguage(AppLanguage::ja);
    settle();
    QCOMPARE(panel()->findChild<ViewTitleLabel*>("noteListTitle")->fullText(), locale.allNotes());
    // Without this, the comparison above would also pass if the language had not changed and both
    // sides were still English.
    QVERIFY(locale.allNotes() != QString("All Notes"));
    QCOMPARE(panel()->findChild<QWidget*>("newNoteButton")->accessibleName(), locale.newNoteBtn());
    // The footer has no translation: its text is the same as in English. The sort menu below mixes
    // both kinds, with its first entry translated and the other two fixed.
    QCOMPARE(footer(), QString("3 notes  \u2022  Updated (Newest)"));
    panel()->openSortMenu();
    SortMenu* menu = panel()->sortMenu();
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->entryOf(NoteSortOrder::manual)->accessibleName(), locale.sortByManual());
    QCOMPARE(menu->entryOf(NoteSortOrder::updatedAtAsc)->accessibleName(), QString("Updated (Oldest)"));
    QCOMPARE(menu->entryOf(NoteSortOrder::titleDesc)->accessibleName(), QString("Title (Z \u2192 A)"));
    menu->close();
    locale.setLanguage(AppLanguage::en);
    // The setting is written in the background, so the test waits for the write before cleanup()
    // removes the sandbox beneath it.
    QTRY_VERIFY(locale.lastWrite().isFinished());
}

void NoteListPanelTest::cardStyle_followsSettingAndShowsButtons() {
    SettingsProvider& settings = m_sandbox->scope->settings();
    // Detailed: a favourite shows its four buttons without hover; others only while hovered or selected.
    const int alpha = panel()->model()->rowOf("a1");
    const int gamma = panel()->model()->rowOf("c3");
    QCOMPARE(list()->cardLayout(alpha).buttons.size(), 4);
    QCOMPARE(list()->cardLayout(gamma).buttons.size(), 0);
    // The distance between two tops, so it holds the card and the gap. Row 0 is the selected b2,
    // whose card has a line for its buttons in this style.
    const int detailedRow = list()->rowRect(1).top() - list()->rowRect(0).top();

    settings.setNoteCardStyle(NoteCardStyle::compactTitleOnly);
    // The style reaches the list through the settings, not by a direct call, so the test waits
    // until the list has taken it on.
    QTRY_VERIFY(list()->isCompact());
    QVERIFY(list()->rowRect(1).top() - list()->rowRect(0).top() < detailedRow);
    QCOMPARE(list()->cardLayout(alpha).buttons.size(), 0); // compact: only hovered or selected
    QCOMPARE(list()->cardLayout(0).buttons.size(), 4);     // b2 is selected
    hover(gamma);
    QCOMPARE(list()->cardLayout(gamma).buttons.size(), 4);
    QVERIFY(list()->cardLayout(gamma).grip.isValid());
    settings.setNoteCardStyle(NoteCardStyle::detailed);
    QTRY_VERIFY(!list()->isCompact());
    QTRY_VERIFY(settings.lastWrite().isFinished());
}

void NoteListPanelTest::contextMenu_offersTheCardButtonsByName() {
    // The menu key on the current card lists the card's buttons under their tooltips.
    list()->setFocus();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), list()->mapToGlobal(QPoint()));
    // Delivered before sendEvent() returns, so the menu already exists as a child of the list on
    // the next line.
    QApplication::sendEvent(list(), &event);
    auto* menu = list()->findChild<QMenu*>("noteCardMenu");
    QVERIFY(menu);
    QStringList names;
    for (QAction* action : menu->actions())
        names << action->text();
    QCOMPARE(names, (QStringList{"Duplicate Note (\u8907\u88FD)", "Favorite", "Pin to top", "Delete Note"}));
    // Index 1 is "Favorite" in the list just compared, so the entry is known to be the right one.
    menu->actions().at(1)->trigger();
    settle();
    QVERIFY(notes().noteById("b2")->isFavorite); // b2 is the selected, current card
    menu->close();
}

void NoteListPanelTest::accessible_cardsOfferBadgesAndButtonsByName() {
    // No pointer hovers for a screen reader: each card lists every badge and button it can show, by name,
    // and pressing one does what a click on it does.
    QAccessibleInterface* listAccess = QAccessible::queryAccessibleInterface(list());
    QCOMPARE(listAccess->role(), QAccessible::List);
    QCOMPARE(childNames(listAccess), rowTitles());
    QAccessibleInterface* beta = childNamed(listAccess, "beta");
    QVERIFY(beta->state().selected);
    QVERIFY(!childNamed(listAccess, "Gamma")->state().selected);
    QCOMPARE(listAccess->indexOfChild(beta), 0);
    QCOMPARE(beta->parent(), listAccess);
    // Accessible rectangles are in screen coordinates and rowRect() in those of the viewport,
    // hence the mapping.
    QVERIFY(beta->rect().contains(list()->viewport()->mapToGlobal(list()->rowRect(0).center())));

    QAccessibleInterface* alpha = childNamed(listAccess, "Alpha");
    // The badges that fit whole beside the favourite's buttons (the third may give way), then the buttons.
    NoteCardState hovered = list()->cardDelegate()->stateOf("a1");
    hovered.hovered = true;
    const int shownTags =
        int(NoteCardLayout::compute(list()->rowRect(panel()->model()->rowOf("a1")), hovered).tags.size());
    QVERIFY(shownTags >= 2);
    QCOMPARE(childNames(alpha),
             (QStringList{"#food", "#fruit", "#sweet"}.mid(0, shownTags) +
              QStringList{"Duplicate Note (\u8907\u88FD)", "Favorite", "Pin to top", "Delete Note"}));
    // Children are numbered with the badges first. With two badges, Duplicate is child 2 and
    // Favorite child 3, which is shownTags + 1.
    QCOMPARE(alpha->indexOfChild(childNamed(alpha, "Favorite")), shownTags + 1);
    QVERIFY(childNamed(alpha, "Favorite")->state().checked);
    QVERIFY(!childNamed(alpha, "Pin to top")->state().checked);
    QVERIFY(!childNamed(alpha, "#fruit")->rect().isEmpty());

    pressNamed(alpha, "#fruit");
    settle();
    QCOMPARE(notes().searchQuery(), QString("#fruit"));
    QCOMPARE(notes().selectedNoteId().value_or(""), QString("b2")); // the badge does not select
    // Just Alpha has the tag, so the search is cleared to bring back the other cards needed below.
    notes().setSearchQuery({});
    settle();

    // The card is looked up by name again after the list has changed, so the test does not lean on
    // an interface obtained for an earlier state of the rows.
    pressNamed(childNamed(listAccess, "Alpha"), "Pin to top");
    settle();
    QVERIFY(notes().noteById("a1")->isPinned);
    QCOMPARE(rowTitles().first(), QString("Alpha"));
    // Uses the toggle action in place of press: a button that can be checked has to answer to it
    // as well.
    pressNamed(childNamed(listAccess, "Gamma"), "Favorite", QAccessibleActionInterface::toggleAction());
    settle();
    QVERIFY(notes().noteById("c3")->isFavorite);
    QVERIFY(childNamed(childNamed(listAccess, "Gamma"), "Favorite")->state().checked);
    pressNamed(childNamed(listAccess, "Gamma"), "Duplicate Note (\u8907\u88FD)");
    settle();
    QCOMPARE(rowTitles().size(), 4);

    // The card itself opens its note.
    pressNamed(listAccess, "Gamma");
    settle();
    QCOMPARE(notes().selectedNoteId().value_or(""), QString("c3"));
    pressNamed(childNamed(listAccess, "beta"), "Delete Note");
    settle();
    QVERIFY(notes().noteById("b2")->isDeleted);
    QVERIFY(!childNamed(listAccess, "beta"));

    // The trash's cards offer their own two buttons; the compact style its short names, without badges.
    notes().selectFolder("trash");
    settle();
    // Each button's name is its tooltip, the same text a pointer would bring up, which is why the
    // Japanese part belongs to it.
    QCOMPARE(childNames(childNamed(listAccess, "delta")),
             (QStringList{"Restore Note (\u5143\u306B\u623B\u3059)",
                          "Delete Permanently (\u5B8C\u5168\u306B\u524A\u9664)"}));
    pressNamed(childNamed(listAccess, "delta"), "Restore Note (\u5143\u306B\u623B\u3059)");
    settle();
    QVERIFY(!notes().noteById("d4")->isDeleted);
    notes().selectFolder("all");
    m_sandbox->scope->settings().setNoteCardStyle(NoteCardStyle::compactTitleOnly);
    settle();
    // Alpha has five tags, yet the compact card offers none of them.
    QCOMPARE(childNames(childNamed(listAccess, "Alpha")),
             (QStringList{"Duplicate", "Favorite", "Pin", "Delete"}));
}

void NoteListPanelTest::accessible_sortMenuEntriesArePressedByName() {
    // The language is set before the loop because the list of labels is built once, at its start,
    // and sortByTitle() has to give the translated text by then.
    m_sandbox->scope->locale().setLanguage(AppLanguage::ja);
    settle();
    for (const QString& label : {QString("Title (Z \u2192 A)"), m_sandbox->scope->locale().sortByTitle()}) {
        panel()->openSortMenu();
        SortMenu* menu = panel()->sortMenu();
        QTRY_VERIFY(menu->isVisible());
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(menu);
        QStringList labels;
        for (NoteSortOrder order : SortMenu::orders())
            labels << menu->labelOf(order);
        QCOMPARE(childNames(access), labels);
        // The checked entry follows the order in force: Updated (Newest) on the first pass and
        // Title (Z to A), chosen by the first pass, on the second.
        QVERIFY(childNamed(access, menu->labelOf(notes().sortOrder()))->state().checked);
        pressNamed(access, label);
        settle();
        QVERIFY(!menu->isVisible()); // as after a click
        QCOMPARE(menu->labelOf(notes().sortOrder()), label);
    }
    // The last label pressed was the one for sorting by title, which runs from A to Z.
    QCOMPARE(rowTitles(), (QStringList{"Alpha", "beta", "Gamma"}));
}

#ifdef ZELTROVA_PICTURES
void NoteListPanelTest::render() {
    // Pictures for a look beside the design: ZELTROVA_RENDER_DIR=<dir>.
    const QString dir = qEnvironmentVariable("ZELTROVA_RENDER_DIR");
    if (dir.isEmpty())
        QSKIP("set ZELTROVA_RENDER_DIR to write the pictures");
    QDir().mkpath(dir);
    // Puts the pinned Gamma in folder f1 with two of the others, so the pictures show a pinned
    // card among the rest.
    notes().updateNoteFolder("c3", "f1");
    notes().toggleNotePin("c3");
    notes().createNote(); // no preview, no tags, selected: its buttons and the outlined pin show
    settle();
    AppScope& scope = *m_sandbox->scope;
    // Opens a dialog over the window, saves a picture of both and closes it. The waits of 250 ms
    // run the event loop, so the dialog is drawn before the picture and gone before the next one.
    const auto grabWith = [&](ModalDialog* dialog, const QString& name) {
        dialog->open();
        QTest::qWait(250);
        QVERIFY(m_window->grab().save(name));
        dialog->dismiss();
        QTest::qWait(250);
    };
    // Two themes by two languages give four rounds with three pictures each, named like
    // cards_dark_en.png.
    for (bool dark : {true, false}) {
        useAppStyle(dark);
        for (AppLanguage language : {AppLanguage::en, AppLanguage::ja}) {
            scope.locale().setLanguage(language);
            settle();
            const QString suffix =
                QString("%1_%2.png").arg(dark ? "dark" : "light", language == AppLanguage::ja ? "ja" : "en");
            QVERIFY(m_window->grab().save(dir + "/cards_" + suffix));
            grabWith(new ZeltrovaCommandPalette(&scope.notes(), &scope.theme(), &scope.locale(), m_window),
                     dir + "/palette_" + suffix);
            grabWith(new SettingsDialog(&scope.settings(), &scope.theme(), &scope.locale(), &scope.notes(),
                                        m_window),
                     dir + "/settings_" + suffix);
        }
    }
    // From here on the list is filtered, so the pictures show the search chip. Gamma is pinned and
    // stands first, Alpha second.
    QTest::keyClicks(panel()->searchField(), "app");
    for (bool dark : {true, false}) {
        useAppStyle(dark);
        for (AppLanguage language : {AppLanguage::en, AppLanguage::ja}) {
            m_sandbox->scope->locale().setLanguage(language);
            for (NoteCardStyle style : {NoteCardStyle::detailed, NoteCardStyle::compactTitleOnly}) {
                m_sandbox->scope->settings().setNoteCardStyle(style);
                settle();
                // Hovered again in each round, since the style changes the card heights and with
                // them where row 1 lies. It is Alpha, the card with badges and buttons.
                hover(1);
                QTest::qWait(200);
                const QString name =
                    QString("%1/notelist_%2_%3_%4.png")
                        .arg(dir, dark ? "dark" : "light", language == AppLanguage::ja ? "ja" : "en",
                             style == NoteCardStyle::detailed ? "detailed" : "compact");
                QVERIFY(m_window->grab().save(name));
            }
        }
    }
    m_sandbox->scope->locale().setLanguage(AppLanguage::en);
    // Both stores write in the background; the waits let them finish before cleanup() takes the
    // sandbox away.
    QTRY_VERIFY(m_sandbox->scope->locale().lastWrite().isFinished());
    QTRY_VERIFY(m_sandbox->scope->settings().lastWrite().isFinished());
}
#endif

// QTEST_MAIN makes the application object and runs the slots. The include below it brings in the
// meta-object code, which a Q_OBJECT class declared in a .cpp file needs to link.
QTEST_MAIN(NoteListPanelTest)
#include "tst_note_list_panel.moc"

#include "ui_sandbox.h"

#include "main/main_3_column_screen.h"
#include "models/app_data.h"
#include "providers/locale_provider.h"
#include "providers/settings_provider.h"
#include "widgets/dialogs/folder_dialog_button.h"
#include "widgets/dialogs/folder_dialog_colors.h"
#include "widgets/dialogs/folder_dialog_field.h"
#include "widgets/dialogs/folder_dialog_switch.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_editor_body.h"
#include "widgets/editor/note_editor_panel.h"
#include "widgets/note_list/note_drag_payload.h"
#include "widgets/note_list/note_list_model.h"
#include "widgets/note_list/note_list_panel.h"
#include "widgets/note_list/note_list_view.h"
#include "widgets/shared/elided_label.h"
#include "widgets/shared/fitting_scroll_area.h"
#include "widgets/shared/modal_dialog.h"
#include "widgets/shared/toast_host.h"
#include "widgets/sidebar/folder_sidebar.h"
#include "widgets/window/frameless_window.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>

// What a new user meets in the first minutes, driven through the real window as a hand and a keyboard drive
// it: drags in small steps, dialogs that change size while open, a search typed over the open note.
namespace {

// A note made and last changed at `updated`, listed by it in the manual order.
Note note(const QString& id, const QString& folder, const QString& title, int updated,
          const QString& content) {
    Note n = noteRecord(id, folder, title, content, updated);
    n.createdAt = at(updated);
    n.orderIndex = updated;
    return n;
}

Folder folder(const QString& id, const QString& name, int order) {
    return folderRecord(id, name, order);
}

// A drag carried along a path as the platform delivers it: the widget under the pointer that takes drops
// gets an enter when the pointer reaches it and a move at every step. Qt passes those moves (and the drop)
// only to a widget that took the enter.
class HandDrag {
public:
    HandDrag(QWidget* window, const QMimeData* mime) : m_window(window), m_mime(mime) {}

    // Moves the pointer from `from` to `to` (window coordinates) in steps of `step` pixels.
    void moveAlong(QPoint from, QPoint to, int step = 3) {
        const QPoint delta = to - from;
        const int steps = qMax(1, int(std::ceil(std::hypot(delta.x(), delta.y()) / step)));
        for (int i = 0; i <= steps; ++i)
            moveTo(from + delta * i / steps);
    }

    // Releases the button: the drop goes where the last move was taken, otherwise the drag is cancelled.
    bool release() {
        if (!m_target)
            return false;
        if (!m_lastAccepted) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(m_target, &leave);
            return false;
        }
        QDropEvent drop(local(), actions, m_mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_target, &drop);
        return drop.isAccepted();
    }

private:
    static constexpr Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;

    QPoint local() const { return m_target->mapFrom(m_window, m_pos); }

    void moveTo(QPoint windowPos) {
        m_pos = windowPos;
        QWidget* under = m_window->childAt(windowPos);
        while (under && !under->acceptDrops())
            under = under->parentWidget();
        if (under != m_target) {
            if (m_target) {
                QDragLeaveEvent leave;
                QApplication::sendEvent(m_target, &leave);
            }
            m_target = under;
            if (m_target) {
                QDragEnterEvent enter(local(), actions, m_mime, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(m_target, &enter);
            }
        }
        m_lastAccepted = false;
        if (!m_target)
            return;
        QDragMoveEvent move(local(), actions, m_mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_target, &move);
        m_lastAccepted = move.isAccepted();
    }

    QWidget* m_window;
    const QMimeData* m_mime;
    QPointer<QWidget> m_target;
    QPoint m_pos;
    bool m_lastAccepted = false;
};

// Whether `child` lies wholly inside the visible part of `frame`.
bool shownWhole(const QWidget* child, const QWidget* frame) {
    if (!child->isVisible())
        return false;
    const QRect inFrame(child->mapTo(frame, QPoint(0, 0)), child->size());
    QRect visible = frame->rect();
    for (const QWidget* w = child->parentWidget(); w && w != frame; w = w->parentWidget())
        visible &= QRect(w->mapTo(frame, QPoint(0, 0)), w->size());
    return visible.contains(inFrame);
}

} // namespace

class FirstMinutesTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noteDraggedInSmallSteps_landsWhereItIsTaken_data();
    void noteDraggedInSmallSteps_landsWhereItIsTaken();
    void unlockDialog_firstWrongPassword_growsToShowTheError();
    void folderDialog_protectionOn_growsToShowFieldAndButtons();
    void typingSearch_keepsTheOpenNote();
    void restoreAndDelete_editorShowsTheStoreSelection();
    void toolbarAfterPreview_appendsAtTheEnd_data();
    void toolbarAfterPreview_appendsAtTheEnd();
    void newNote_titleTakesTheKeyboard_data();
    void newNote_titleTakesTheKeyboard();
#ifdef ZELTROVA_PICTURES
    void render();
#endif

private:
    NoteProvider& notes() const { return m_sandbox->scope->notes(); }
    NoteListPanel* listPanel() const { return m_screen->findChild<NoteListPanel*>(); }
    NoteListView* list() const { return listPanel()->listView(); }
    FolderSidebar* sidebar() const { return m_screen->findChild<FolderSidebar*>(); }
    NoteEditorBody* body() const { return m_screen->editorPanel()->body(); }
    QString openNoteId() const { return body() ? body()->noteId() : QString(); }
    QString selectedId() const { return notes().selectedNoteId().value_or(QString()); }
    QString toastText() const;
    void clickCard(const QString& noteId);
    ModalDialog* openDialog() const { return ModalDialog::openIn(m_screen); }
    // Runs what the last step queued (the list model's gathered changes, layouts, widgets closed for
    // deletion), and what that queued.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    UiSandbox* m_sandbox = nullptr;
    FramelessWindow* m_window = nullptr;
    Main3ColumnScreen* m_screen = nullptr;
};

void FirstMinutesTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
    AppData data;
    Folder vault = folder("f3", "Vault", 2);
    vault.isProtected = true;
    vault.password =
        QString::fromLatin1(QCryptographicHash::hash("secret", QCryptographicHash::Sha256).toHex());
    data.folders = {folder("f1", "Work", 0), folder("f2", "Ideas", 1), vault};
    Note trashed = note("d4", "f2", "delta", 30, "apple");
    trashed.isDeleted = true;
    Note trashed2 = note("e5", "f1", "echo", 31, "old");
    trashed2.isDeleted = true;
    data.notes = {note("a1", "f1", "Alpha", 10, "Apple pie\n\n- [ ] buy cream"),
                  note("b2", "f1", "beta", 20, "banana"), note("c3", "f2", "Gamma", 5, "apple"), trashed,
                  trashed2};
    QDir().mkpath(m_sandbox->workDir());
    QFile file(m_sandbox->workDir() + "/zeltrova_data.json");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data.toJson());
    file.close();
    QVERIFY(m_sandbox->loadStores());
    QTRY_VERIFY(m_sandbox->scope->settings().isLoaded());
    std::tie(m_window, m_screen) = showMainWindow(*m_sandbox, QSize(1100, 760));
    QVERIFY(m_screen);
    m_window->activateWindow();
    settle();
}

void FirstMinutesTest::cleanup() {
    ModalDialog::setOpenHook(nullptr);
    NoteListView::setDragRunner(nullptr);
    delete m_window;
    delete m_sandbox;
}

QString FirstMinutesTest::toastText() const {
    ToastHost* host = ToastHost::of(m_screen);
    return host->isShowing() ? host->currentText() : QString();
}

void FirstMinutesTest::clickCard(const QString& noteId) {
    const int row = listPanel()->model()->rowOf(noteId);
    QVERIFY(row >= 0);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->rowRect(row).center() + QPoint(-60, 0));
    QTRY_COMPARE(openNoteId(), noteId);
}

void FirstMinutesTest::noteDraggedInSmallSteps_landsWhereItIsTaken_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("toast");
    QTest::newRow("another folder") << "folderTile_f2" << true << "Moved \"beta\" to \"Ideas\"";
    QTest::newRow("its own folder") << "folderTile_f1" << false << "";
    QTest::newRow("Favorites") << "navFavorites" << true << "Added \"beta\" to Favorites";
    QTest::newRow("Trash Bin") << "navTrash" << true << "\"beta\" moved to Trash";
}

void FirstMinutesTest::noteDraggedInSmallSteps_landsWhereItIsTaken() {
    QFETCH(QString, target);
    QFETCH(bool, taken);
    QFETCH(QString, toast);
    QWidget* over = sidebar()->findChild<QWidget*>(target);
    QVERIFY(over);
    const QPoint end = over->mapTo(m_window, over->rect().center());

    bool dropped = false;
    bool highlightedBeforeDrop = false;
    NoteListView::setDragRunner([&](QDrag* drag) {
        HandDrag hand(m_window, drag->mimeData());
        // From the card across the note list's edge and the sidebar's margin onto the target.
        hand.moveAlong(list()->viewport()->mapTo(m_window, list()->viewport()->rect().center()), end);
        highlightedBeforeDrop = over->property("dropHighlighted").toBool();
        dropped = hand.release();
    });
    const int row = listPanel()->model()->rowOf("b2");
    const QPoint start = list()->rowRect(row).center() + QPoint(-60, 0);
    QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(list()->viewport(), start + QPoint(-20, 0));
    QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, start + QPoint(-20, 0));

    QCOMPARE(highlightedBeforeDrop, taken);
    QCOMPARE(dropped, taken);
    QVERIFY(!over->property("dropHighlighted").toBool());
    QCOMPARE(toastText(), toast);
    const Note moved = *notes().noteById("b2");
    QCOMPARE(moved.folderId, QString(target == "folderTile_f2" ? "f2" : "f1"));
    QCOMPARE(moved.isFavorite, target == "navFavorites");
    QCOMPARE(moved.isDeleted, target == "navTrash");
}

void FirstMinutesTest::unlockDialog_firstWrongPassword_growsToShowTheError() {
    QTest::mouseClick(sidebar()->tileFor("f3"), Qt::LeftButton, {}, QPoint(40, 12));
    QTRY_VERIFY(openDialog()); // a click on a folder waits out the double-click time
    ModalDialog* dialog = openDialog();
    auto* field = dialog->findChild<FolderDialogField*>("unlockPasswordField");
    QLineEdit* edit = field->findChild<QLineEdit*>();
    QVERIFY(edit->hasFocus());
    const int heightBefore = dialog->panel()->height();

    QTest::keyClicks(edit, "wrong");
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(dialog->isOpen());
    QCOMPARE(field->errorText(), QString("Incorrect password"));
    // At the first try, the panel makes room for the error line under the field: the field keeps its full
    // height, and field and buttons show whole.
    QTRY_VERIFY(dialog->panel()->height() > heightBefore);
    QCOMPARE(field->height(), field->sizeHint().height());
    QVERIFY(shownWhole(field, dialog->panel()));
    QVERIFY(shownWhole(dialog->findChild<QWidget*>("unlockButton"), dialog->panel()));
    QVERIFY(shownWhole(dialog->findChild<QWidget*>("cancelButton"), dialog->panel()));

    QTest::keyClicks(edit, "x");
    edit->clear();
    QTest::keyClicks(edit, "secret");
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(!dialog->isOpen());
    QCOMPARE(notes().selectedFolderId(), QString("f3"));
}

void FirstMinutesTest::folderDialog_protectionOn_growsToShowFieldAndButtons() {
    QTest::mouseClick(sidebar()->findChild<QWidget*>("newFolderButton"), Qt::LeftButton);
    ModalDialog* dialog = openDialog();
    QVERIFY(dialog);
    auto* password = dialog->findChild<QWidget*>("passwordField");
    auto* scroll = dialog->findChild<QScrollArea*>();
    QVERIFY(!password->isVisible());
    const int heightBefore = dialog->panel()->height();

    QTest::mouseClick(dialog->findChild<QWidget*>("protectionSwitch"), Qt::LeftButton);
    QTRY_VERIFY(dialog->panel()->height() > heightBefore);
    QVERIFY(shownWhole(password, dialog->panel()));
    QVERIFY(shownWhole(dialog->findChild<QWidget*>("confirmButton"), dialog->panel()));
    QVERIFY(shownWhole(dialog->findChild<QWidget*>("cancelButton"), dialog->panel()));
    QCOMPARE(scroll->verticalScrollBar()->value(), 0);
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);

    // Off again: the panel gives the room back.
    QTest::mouseClick(dialog->findChild<QWidget*>("protectionSwitch"), Qt::LeftButton);
    QTRY_COMPARE(dialog->panel()->height(), heightBefore);

    // A window too low for the whole form: the panel stops at the window's edge and the form scrolls.
    QTest::mouseClick(dialog->findChild<QWidget*>("protectionSwitch"), Qt::LeftButton);
    m_window->resize(1100, 420);
    QTRY_VERIFY(dialog->panel()->geometry().bottom() < dialog->height());
    QVERIFY(dialog->panel()->geometry().top() >= 0);
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
}

void FirstMinutesTest::typingSearch_keepsTheOpenNote() {
    // A fresh start: the store's selection is open; the search then hides its card.
    const QString opened = selectedId();
    QVERIFY(!opened.isEmpty());
    QTRY_COMPARE(openNoteId(), opened);
    clickCard("b2");
    QTest::keyClicks(listPanel()->searchField(), "apple");
    settle();
    QCOMPARE(listPanel()->model()->rowOf("b2"), -1);
    QCOMPARE(selectedId(), QString("b2"));
    QCOMPARE(openNoteId(), QString("b2"));

    // Clearing the search shows it again, still the one open; a key in the list then moves on.
    listPanel()->searchField()->clear();
    settle();
    QCOMPARE(openNoteId(), QString("b2"));
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down);
    QVERIFY(selectedId() != QString("b2"));
    QCOMPARE(openNoteId(), selectedId());
}

void FirstMinutesTest::restoreAndDelete_editorShowsTheStoreSelection() {
    QTest::mouseClick(sidebar()->findChild<QWidget*>("navTrash"), Qt::LeftButton);
    settle();
    // The newest trashed note, the top card, restored from the banner while another stays in the trash:
    // the restored note stays open, not the card that moves up into its row.
    clickCard("e5");
    QTest::mouseClick(body()->findChild<QAbstractButton*>("restoreNoteButton"), Qt::LeftButton);
    settle();
    QCOMPARE(selectedId(), QString("e5"));
    QCOMPARE(openNoteId(), QString("e5"));

    // The last card deleted from the top bar: the store selects the first note of the list, and the editor
    // opens that one, not the deleted card's neighbour.
    QTest::mouseClick(sidebar()->findChild<QWidget*>("navAllNotes"), Qt::LeftButton);
    settle();
    const NoteListModel* model = listPanel()->model();
    const QString last = model->noteIdAt(model->rowCount() - 1);
    clickCard(last);
    QTest::mouseClick(body()->findChild<QAbstractButton*>("deleteButton"), Qt::LeftButton);
    settle();
    QCOMPARE(selectedId(), model->noteIdAt(0));
    QCOMPARE(openNoteId(), model->noteIdAt(0));
}

void FirstMinutesTest::toolbarAfterPreview_appendsAtTheEnd_data() {
    QTest::addColumn<bool>("clickInPreview");
    QTest::newRow("back from the preview") << false;
    QTest::newRow("after a click in the preview") << true;
}

void FirstMinutesTest::toolbarAfterPreview_appendsAtTheEnd() {
    QFETCH(bool, clickInPreview);
    clickCard("a1");
    MarkdownTextEdit* content = body()->contentField();
    // The user had a cursor at the start of the text before reading the note in the preview.
    QTest::mouseClick(content->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(content->textCursor().position(), 0);

    QTest::mouseClick(body()->findChild<QWidget*>("previewModeButton"), Qt::LeftButton);
    if (clickInPreview) {
        QWidget* preview = body()->findChildren<QWidget*>().last();
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(30, 30));
    }
    QTest::mouseClick(body()->findChild<QWidget*>("editModeButton"), Qt::LeftButton);
    QTRY_VERIFY(content->isVisible());
    QTest::mouseClick(body()->findChild<QWidget*>("formatBold"), Qt::LeftButton);
    QCOMPARE(notes().noteById("a1")->content, QString("Apple pie\n\n- [ ] buy cream****"));

    // A click into the field makes its cursor known again.
    QTest::mouseClick(content->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(body()->findChild<QWidget*>("formatBold"), Qt::LeftButton);
    QVERIFY(notes().noteById("a1")->content.startsWith(QString("****Apple")));
}

void FirstMinutesTest::newNote_titleTakesTheKeyboard_data() {
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("japanese");
    QTest::newRow("Ctrl+N") << true << false;
    QTest::newRow("New Note button, Japanese") << false << true;
    QTest::newRow("New Note button") << false << false;
}

void FirstMinutesTest::newNote_titleTakesTheKeyboard() {
    QFETCH(bool, byKey);
    QFETCH(bool, japanese);
    if (japanese)
        m_sandbox->scope->locale().setLanguage(AppLanguage::ja);
    settle();
    clickCard("b2");
    if (byKey)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    else
        QTest::mouseClick(listPanel()->findChild<QWidget*>("newNoteButton"), Qt::LeftButton);
    QTRY_VERIFY(openNoteId() != QString("b2"));
    const QString created = openNoteId();
    QLineEdit* title = body()->titleField();
    QTRY_VERIFY(title->hasFocus());
    QCOMPARE(title->selectedText(), QString("Untitled Note"));

    // The empty note's field shows its hint in the current language and is named by it.
    MarkdownTextEdit* content = body()->contentField();
    const QString hint = japanese ? QString("Markdownでメモを入力、または画像を貼り付け...")
                                  : QString("Start writing markdown or insert images...");
    QCOMPARE(content->placeholderText(), hint);
    QCOMPARE(content->accessibleName(), hint);

    QTest::keyClicks(title, "Groceries");
    QCOMPARE(notes().noteById(created)->title, QString("Groceries"));
    QTest::keyClick(title, Qt::Key_Tab);
    QTRY_VERIFY(content->hasFocus());
    QTest::keyClicks(content, "milk");
    QTest::keyClick(content, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(title->hasFocus());
    QCOMPARE(notes().noteById(created)->content, QString("milk"));
}

#ifdef ZELTROVA_PICTURES
void FirstMinutesTest::render() {
    // Pictures for looking at by eye: set ZELTROVA_RENDER_DIR to write them.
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
            QTest::mouseClick(sidebar()->findChild<QWidget*>("newFolderButton"), Qt::LeftButton);
            QTest::mouseClick(openDialog()->findChild<QWidget*>("protectionSwitch"), Qt::LeftButton);
            QTest::qWait(300);
            m_window->grab().save(dir + "/folder_protected_" + suffix);
            openDialog()->dismiss();

            QTest::mouseClick(sidebar()->tileFor("f3"), Qt::LeftButton, {}, QPoint(40, 12));
            QTRY_VERIFY(openDialog());
            QLineEdit* edit = openDialog()->findChild<FolderDialogField*>("unlockPasswordField")->lineEdit();
            QTest::keyClicks(edit, "wrong");
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::qWait(300);
            m_window->grab().save(dir + "/unlock_wrong_" + suffix);
            openDialog()->dismiss();

            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_window, Qt::Key_N,
                            Qt::ControlModifier);
            QTest::qWait(300);
            m_window->grab().save(dir + "/empty_note_" + suffix);
        }
    }
}
#endif

QTEST_MAIN(FirstMinutesTest)
#include "tst_first_minutes.moc"

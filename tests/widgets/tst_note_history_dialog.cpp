// The note history dialog driven through the editor: the top bar's History action, the versions from the
// history file and the copies of the data file, the marked lines, restore and its undo, copy.

#include "ui_sandbox.h"

#include "models/app_data.h"
#include "models/line_diff.h"
#include "providers/settings_provider.h"
#include "services/revision_log.h"
#include "widgets/dialogs/deleted_notes_dialog.h"
#include "widgets/dialogs/note_history_dialog.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_editor_panel.h"
#include "widgets/note_list/note_list_panel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Minute 20 becomes at(1200). A larger minute means a newer version in these tests.
Timestamp atMinute(int minute) {
    return at(minute * 60);
}

// The id, folder and creation time are the same for every call, so the results are states of one
// note that differ in title, text and update time.
Note version(const QString& title, const QString& content, int minute) {
    Note note;
    note.id = QStringLiteral("a");
    note.folderId = QStringLiteral("f1");
    note.title = title;
    note.content = content;
    note.createdAt = atMinute(0);
    note.updatedAt = atMinute(minute);
    return note;
}

AppData database(const Note& a) {
    AppData data;
    Folder folder;
    folder.id = QStringLiteral("f1");
    folder.name = QStringLiteral("Work");
    data.folders = {folder};
    data.notes = {a};
    return data;
}

// Creates missing parent folders first, since QFile does not and the daily backup goes into a
// folder of its own. An existing file is emptied. Gives false when the file can't be opened or not
// all bytes are taken.
bool write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs the event loop while waiting, so work that has to come back to this thread can finish;
// calling result() at once would block it. After ten seconds the run is aborted.
template <typename T> T resultOf(const QFuture<T>& future) {
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 10000))
        qFatal("did not finish");
    return future.result();
}

// The current and the kept text share their first two lines. They differ in "new ending" on one
// side and "old ending" and "more" on the other, and the marked line counts below rest on this.
const QString kCurrent = QStringLiteral("# Plan\nkeep this line\nnew ending\n");
const QString kKept = QStringLiteral("# Plan\nkeep this line\nold ending\nmore\n");
const QString kBackup = QStringLiteral("# Plan\nfirst draft\n");

} // namespace

class NoteHistoryDialogTest final : public QObject {
    Q_OBJECT

    UiSandbox* m_sandbox = nullptr;
    QWidget* m_window = nullptr;
    NoteEditorPanel* m_panel = nullptr;

    NoteProvider& notes() { return m_sandbox->scope->notes(); }

    // Note "a" now, a version of it in the history file (minute 20), the same version in the previous save,
    // and an older one in a daily backup (minute 10).
    void start() {
        // The files must be in place before loadStores(), and the panel is built after it, on
        // stores already filled.
        m_sandbox = new UiSandbox;
        const QString dir = m_sandbox->workDir();
        QVERIFY(write(dir + "/zeltrova_data.json", database(version("Plan", kCurrent, 30)).toJson()));
        QVERIFY(write(dir + "/zeltrova_data.json.bak", database(version("Plan", kKept, 20)).toJson()));
        QVERIFY(write(dir + "/backups/zeltrova_data_2026-02-28.json",
                      database(version("Plan v0", kBackup, 10)).toJson()));
        {
            // The log has its own block so that it is destroyed before the stores are loaded from
            // the same folder.
            RevisionLog log(dir);
            NoteRevision kept;
            kept.note = version("Plan", kKept, 20);
            QVERIFY(log.append({kept}));
        }
        QVERIFY(m_sandbox->loadStores());
        m_window = new QWidget;
        auto* layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_panel = new NoteEditorPanel(m_sandbox->scope.get(), m_window);
        layout->addWidget(m_panel);
        m_window->resize(1200, 760);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        notes().selectNote("a");
        QVERIFY(m_panel->body());
    }

    // Takes the user's way to the dialog: a click on the button, then a wait until the versions
    // are loaded. Null means that the button is absent or hidden, that no history dialog opened or
    // that loading took over ten seconds, so callers check it before use.
    NoteHistoryDialog* openHistory() {
        auto* button = m_panel->body()->findChild<QAbstractButton*>("historyButton");
        if (!button || !button->isVisible())
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        auto* dialog = qobject_cast<NoteHistoryDialog*>(ModalDialog::openIn(m_panel));
        if (!dialog || !QTest::qWaitFor([&] { return dialog->isLoaded(); }, 10000))
            return nullptr;
        return dialog;
    }

private slots:
    void init() { useAppStyle(true); }
    // The panel was given the sandbox's scope, so the window that holds it goes first. Both
    // pointers are nulled because the lineDiff rows create neither, and their cleanup would
    // otherwise delete the earlier objects again.
    void cleanup() {
        delete m_window;
        m_window = nullptr;
        delete m_sandbox;
        m_sandbox = nullptr;
    }

    void lists_marks_restores_andUndoes() {
        start();
        NoteHistoryDialog* dialog = openHistory();
        QVERIFY(dialog);
        // Newest first, the kept version once (history file and previous save), each with its source.
        QListWidget* list = dialog->versionList();
        QCOMPARE(list->count(), 2);
        // The row shows the version's update time in local time, so the expected text is built the
        // same way and holds in any time zone.
        QCOMPARE(list->item(0)->text(),
                 atMinute(20).toLocalDateTime().toString("yyyy-MM-dd HH:mm") + "\nKept in history");
        QVERIFY(list->item(1)->text().endsWith("\nDaily backup"));
        QVERIFY(!dialog->statusLabel()->isVisible());

        // The selected version beside the current text, the lines that differ marked on both sides.
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(dialog->versionView()->toPlainText(), kKept);
        QCOMPARE(dialog->currentView()->toPlainText(), kCurrent);
        QCOMPARE(dialog->versionView()->extraSelections().size(), 2); // "old ending", "more"
        QCOMPARE(dialog->currentView()->extraSelections().size(), 1); // "new ending"
        list->setCurrentRow(1);
        QCOMPARE(dialog->versionView()->toPlainText(), kBackup);

        QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), kBackup);

        // Restore: the version becomes the note's text (title too); the text it replaced is kept first.
        QTest::mouseClick(dialog->restoreButton(), Qt::LeftButton);
        // The dialog may still be closing when the click returns, so this waits instead of
        // checking once.
        QTRY_VERIFY(!ModalDialog::isOpenIn(m_panel));
        NoteEditorBody* body = m_panel->body();
        QCOMPARE(body->contentField()->text(), kBackup);
        QCOMPARE(body->titleField()->text(), QString("Plan v0"));
        QCOMPARE(notes().noteById("a")->content, kBackup);
        QCOMPARE(notes().noteById("a")->title, QString("Plan v0"));
        const QList<NoteRevision> history = resultOf(notes().noteRevisions("a"));
        QVERIFY(!history.isEmpty());
        // The replaced text was in no history entry before; the restore itself has to put it
        // there, in first place.
        QCOMPARE(history.first().note.content, kCurrent);

        // One undo in the content field takes the restore back.
        QTest::keyClick(body->contentField(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(body->contentField()->text(), kCurrent);
        QCOMPARE(notes().noteById("a")->content, kCurrent);

        // Opened again, the restored text is listed among the versions and the current one is not.
        dialog = openHistory();
        QVERIFY(dialog);
        // The undo worked on the content field, so a version may hold the same text under another
        // title. It counts as the current state only when both text and title match.
        for (const NoteHistoryDialog::Version& v : dialog->versions())
            QVERIFY(v.note.content != kCurrent || v.note.title != notes().noteById("a")->title);
        dialog->dismiss();
    }

    void noEarlierVersion_saysSo() {
        // Sets up its own files instead of calling start(), which writes earlier versions; here
        // the data file with the current note is all there is.
        m_sandbox = new UiSandbox;
        QVERIFY(write(m_sandbox->workDir() + "/zeltrova_data.json",
                      database(version("Plan", kCurrent, 30)).toJson()));
        QVERIFY(m_sandbox->loadStores());
        m_window = new QWidget;
        auto* layout = new QVBoxLayout(m_window);
        m_panel = new NoteEditorPanel(m_sandbox->scope.get(), m_window);
        layout->addWidget(m_panel);
        m_window->resize(1200, 760);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        notes().selectNote("a");
        NoteHistoryDialog* dialog = openHistory();
        QVERIFY(dialog);
        // The current text is not listed as a version of itself, so there is nothing to restore or
        // copy.
        QCOMPARE(dialog->versionList()->count(), 0);
        QCOMPARE(dialog->statusLabel()->text(), QString("No earlier versions of this note yet."));
        QVERIFY(!dialog->restoreButton()->isEnabled());
        QVERIFY(!dialog->copyButton()->isEnabled());
        dialog->dismiss();
    }

    void trashBin_restoresANoteDeletedPermanently() {
        start();
        QVERIFY(resultOf(notes().permanentlyDeleteNote("a")));
        auto* list = new NoteListPanel(m_sandbox->scope.get(), m_window);
        m_window->layout()->addWidget(list);
        auto* offer = list->findChild<QAbstractButton*>("deletedNotesButton");
        QVERIFY(offer);
        // Outside the trash view the button stays hidden; selecting that view is what shows it.
        QVERIFY(!offer->isVisible());
        notes().selectFolder(NoteProvider::trashViewId);
        QTRY_VERIFY(offer->isVisible());
        if (const QString shots = qEnvironmentVariable("ZELTROVA_RENDER_DIR"); !shots.isEmpty())
            QVERIFY(list->grab().save(shots + "/trash_list_dark_en.png"));
        QTest::mouseClick(offer, Qt::LeftButton);
        auto* dialog = qobject_cast<DeletedNotesDialog*>(ModalDialog::openIn(m_window));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isLoaded());
        QCOMPARE(dialog->noteList()->count(), 1);
        // What follows "Deleted " depends on the time of the run, so just the start is compared.
        QVERIFY(dialog->noteList()->item(0)->text().startsWith("Plan\nDeleted "));
        QCOMPARE(dialog->contentView()->toPlainText(), kCurrent);

        QTest::mouseClick(dialog->restoreButton(), Qt::LeftButton);
        QTRY_VERIFY(!ModalDialog::isOpenIn(m_window));
        const std::optional<Note> back = notes().noteById("a");
        QVERIFY(back);
        QCOMPARE(back->content, kCurrent);
        // The note returns to its old folder, while the view moves from the trash to all notes
        // with the note selected.
        QCOMPARE(back->folderId, QString("f1"));
        QCOMPARE(notes().selectedFolderId(), NoteProvider::allViewId);
        QCOMPARE(notes().selectedNoteId(), std::optional<QString>("a"));
        QVERIFY(resultOf(notes().whenWritten()));

        // Nothing left to offer.
        notes().selectFolder(NoteProvider::trashViewId);
        QTest::mouseClick(offer, Qt::LeftButton);
        dialog = qobject_cast<DeletedNotesDialog*>(ModalDialog::openIn(m_window));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isLoaded());
        QCOMPARE(dialog->noteList()->count(), 0);
        QVERIFY(!dialog->restoreButton()->isEnabled());
        QCOMPARE(dialog->statusLabel()->text(),
                 QString("No notes were deleted permanently in the last 90 days."));
        dialog->dismiss();
    }

    // Each row gives two lists of lines and the expected zero-based indexes: removed counts in the
    // before list, added in the after list.
    void lineDiff_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QList<int>>("added");
        QTest::newRow("same") << QStringList{"a", "b"} << QStringList{"a", "b"} << QList<int>{}
                              << QList<int>{};
        QTest::newRow("one line changed")
            << QStringList{"a", "b", "c"} << QStringList{"a", "x", "c"} << QList<int>{1} << QList<int>{1};
        // The lines a, c and d are kept although their indexes shift. Only b at 1 goes, while x at
        // 0 and y at 4 come in.
        QTest::newRow("inserted and removed around kept lines")
            << QStringList{"a", "b", "c", "d"} << QStringList{"x", "a", "c", "d", "y"} << QList<int>{1}
            << QList<int>{0, 4};
        // A move has no mark of its own: the longer run a, b is kept, so c is removed at 2 and
        // added at 0.
        QTest::newRow("moved line") << QStringList{"a", "b", "c"} << QStringList{"c", "a", "b"}
                                    << QList<int>{2} << QList<int>{0};
        QTest::newRow("from nothing") << QStringList{} << QStringList{"a"} << QList<int>{} << QList<int>{0};
    }
    // Qt Test runs this once for each row of lineDiff_data(), and QTEST() compares with the named
    // column of the current row.
    void lineDiff() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        const LineDiff diff = LineDiff::of(before, after);
        QTEST(diff.removed, "removed");
        QTEST(diff.added, "added");
    }

#ifdef ZELTROVA_PICTURES
    // Writes eight pictures: the history and the deleted notes dialog, each in two styles and two
    // languages, with names such as history_dark_en.png. Built only when ZELTROVA_PICTURES is
    // defined, and skipped when no folder is set at run time.
    void render() {
        // Pictures for a look beside the design: ZELTROVA_RENDER_DIR=<dir>.
        const QString dir = qEnvironmentVariable("ZELTROVA_RENDER_DIR");
        if (dir.isEmpty())
            QSKIP("set ZELTROVA_RENDER_DIR to write the pictures");
        QDir().mkpath(dir);
        start();
        // The deleted notes dialog needs something to list, so a copy is given its own text and
        // deleted for good. Note "a" stays for the history dialog and is selected again before it
        // opens.
        const std::optional<Note> copy = notes().duplicateNote("a");
        QVERIFY(copy);
        notes().updateNoteContent(copy->id, "# Groceries\n- milk\n- 卵 🥚\n");
        QVERIFY(resultOf(notes().permanentlyDeleteNote(copy->id)));
        notes().selectNote("a");
        for (bool dark : {true, false}) {
            useAppStyle(dark);
            for (AppLanguage language : {AppLanguage::en, AppLanguage::ja}) {
                m_sandbox->scope->locale().setLanguage(language);
                QTest::qWait(100);
                NoteHistoryDialog* dialog = openHistory();
                QVERIFY(dialog);
                // The fixed waits keep the event loop running, so that the window can be painted
                // before it is grabbed and a dismissed dialog can go before the next one opens.
                QTest::qWait(250);
                const QString suffix =
                    QString("%1_%2.png")
                        .arg(dark ? "dark" : "light", language == AppLanguage::ja ? "ja" : "en");
                QVERIFY(m_window->grab().save(dir + "/history_" + suffix));
                dialog->dismiss();
                QTest::qWait(250);
                auto* deleted = new DeletedNotesDialog(m_sandbox->scope.get(), m_window);
                deleted->open();
                QTRY_VERIFY(deleted->isLoaded());
                QTest::qWait(250);
                QVERIFY(m_window->grab().save(dir + "/deleted_" + suffix));
                deleted->dismiss();
                QTest::qWait(250);
            }
        }
    }
#endif
};

QTEST_MAIN(NoteHistoryDialogTest)
#include "tst_note_history_dialog.moc"

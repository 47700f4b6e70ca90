// The whole program over a portable data folder that holds the user's notes but cannot be written (a stick
// the kernel remounted read-only, a folder without its write bit), and the switch back onto that folder from
// a second database in the application-support directory.

#include "ui_sandbox.h"

#include "main/main_3_column_screen.h"
#include "main/tamsel_notes_app.h"
#include "permission_scope.h"
#include "providers/settings_provider.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_editor_body.h"
#include "widgets/editor/note_editor_footer.h"
#include "widgets/editor/note_editor_panel.h"
#include "widgets/settings/settings_dialog.h"
#include "widgets/settings/settings_option_card.h"
#include "widgets/settings/storage_switch_confirm_dialog.h"
#include "widgets/shared/toast_host.h"
#include "widgets/window/custom_title_bar.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <optional>
#include <utility>

#include <sys/mount.h>

namespace {

// The two ways a data row takes write access away: remounting the file system, or removing the
// directory's write bit.
enum class ReadOnly { mount, permissions };

// Builds a data file with one folder and `count` notes in it. Two databases made here share their
// ids, so tests tell them apart by title and count: "Kept note" with 2 gives "Kept note 0" and
// "Kept note 1".
QByteArray databaseOf(int count, const QString& title) {
    AppData data;
    Folder folder;
    folder.id = QStringLiteral("folder-1");
    folder.name = QStringLiteral("Notes");
    data.folders.append(folder);
    for (int i = 0; i < count; ++i) {
        Note note;
        note.id = QStringLiteral("note-%1").arg(i);
        note.folderId = folder.id;
        note.title = QStringLiteral("%1 %2").arg(title).arg(i);
        note.content = QStringLiteral("written by the user");
        note.orderIndex = i;
        data.notes.append(note);
    }
    return data.toJson();
}

// Creates missing parent directories first. A failure there is not checked separately, as opening
// the file then fails and gives false.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A missing or unreadable file gives empty bytes, which fail a comparison with a real database.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the data folder read-only as the row asks, and writable again on lift() or at the end.
class ReadOnlyFolder final {
public:
    // Only stores the arguments. The order of use is prepare(), then writing the files, then
    // apply().
    ReadOnlyFolder(ReadOnly how, QString dir) : m_how(how), m_dir(std::move(dir)) {}
    ~ReadOnlyFolder() {
        // Writable first, then unmounted. MNT_DETACH removes the mount from the tree at once even
        // if something still has a file open in it.
        lift();
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir).constData(), MNT_DETACH);
    }

    // A file system of its own for the folder, so that it can be remounted read-only later.
    bool prepare() {
        if (m_how != ReadOnly::mount)
            return QDir().mkpath(m_dir);
        QDir().mkpath(m_dir);
        // The new file system hides whatever the directory held, so the database has to be written
        // after this call. Mounting needs privileges; a refusal gives false and the caller skips
        // the row.
        m_mounted =
            ::mount("tmpfs", QFile::encodeName(m_dir).constData(), "tmpfs", 0, "size=16m,mode=0755") == 0;
        return m_mounted;
    }
    // For the permission case only the directory loses its write bit: files can no longer be
    // created, renamed or removed in it, while the mode of the database file itself stays as it
    // was.
    bool apply() {
        const QByteArray dir = QFile::encodeName(m_dir);
        if (m_how == ReadOnly::mount)
            m_readOnly = ::mount("tmpfs", dir.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=16m") == 0;
        else
            m_readOnly = QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                          QFile::ExeOther);
        return m_readOnly;
    }
    void lift() {
        // Resets the flag while reading it, so the destructor can call this again after a test has
        // lifted the lock, and nothing happens if apply() did not succeed.
        if (!std::exchange(m_readOnly, false))
            return;
        if (m_how == ReadOnly::mount)
            ::mount("tmpfs", QFile::encodeName(m_dir).constData(), "tmpfs", MS_REMOUNT, "size=16m");
        else
            QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    ReadOnly m_how;
    QString m_dir;
    // Set only when the mount succeeded, so the destructor does not unmount a directory that was
    // used as it is.
    bool m_mounted = false;
    bool m_readOnly = false;
};

} // namespace

// Lets the enum be stored in a test data column and read back with QFETCH.
Q_DECLARE_METATYPE(ReadOnly)

class DataFolderSafetyTest final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and each data row, so every row
    // gets a fresh sandbox.
    void init();
    void cleanup();

    void readOnlyFolder_showsTheUsersNotesAndSaysWhyNothingIsSaved_data();
    void readOnlyFolder_showsTheUsersNotesAndSaysWhyNothingIsSaved();
    void switchBack_asksAndKeepsTheNotesItReplaces();

private:
    std::unique_ptr<TamselNotesApp> start();
    QString dataPath(const QString& dir) const { return dir + QStringLiteral("/zeltrova_data.json"); }

    UiSandbox* m_sandbox = nullptr;
    // The confirmation dialogs in the order they opened, kept for the whole test. Guarded
    // pointers, because a dialog may be destroyed while its entry stays in the list.
    QList<QPointer<StorageSwitchConfirmDialog>> m_confirms;
};

void DataFolderSafetyTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
    m_confirms.clear();
    // The hook sees each modal dialog that opens, the settings dialog perhaps among them, so the
    // cast picks out the confirmations.
    ModalDialog::setOpenHook([this](ModalDialog* dialog) {
        if (auto* confirm = qobject_cast<StorageSwitchConfirmDialog*>(dialog))
            m_confirms.append(confirm);
    });
}

void DataFolderSafetyTest::cleanup() {
    // The hook captures this test object and is shared by all modal dialogs, so it is removed
    // before the sandbox goes.
    ModalDialog::setOpenHook(nullptr);
    delete m_sandbox;
}

// Starts the program on the sandbox's state and paths and gives null if its window does not
// appear. Both are passed as pointers into the sandbox, so the application must be gone before
// cleanup(); the tests hold it in a local variable for that.
std::unique_ptr<TamselNotesApp> DataFolderSafetyTest::start() {
    auto root = std::make_unique<TamselNotesApp>(m_sandbox->state.get(), &m_sandbox->paths, nullptr, nullptr);
    root->window()->show();
    if (!QTest::qWaitForWindowExposed(root->window()))
        return nullptr;
    return root;
}

void DataFolderSafetyTest::readOnlyFolder_showsTheUsersNotesAndSaysWhyNothingIsSaved_data() {
    QTest::addColumn<ReadOnly>("how");
    QTest::newRow("file system remounted read-only") << ReadOnly::mount;
    QTest::newRow("folder without write permission") << ReadOnly::permissions;
}

void DataFolderSafetyTest::readOnlyFolder_showsTheUsersNotesAndSaysWhyNothingIsSaved() {
    QFETCH(ReadOnly, how);
    const QString work = m_sandbox->workDir();
    // Declared before asUser and root because locals are destroyed in reverse order: the
    // application ends first, then asUser, and the folder is made writable and unmounted last.
    // This also holds when a failed check or a skip leaves the function early.
    ReadOnlyFolder folder(how, work);
    if (!folder.prepare())
        QSKIP("mounting a file system is not permitted here");
    // Kept to compare with the file later, byte for byte.
    const QByteArray users = databaseOf(5, QStringLiteral("Kept note"));
    QVERIFY(writeFile(dataPath(work), users));
    QVERIFY(folder.apply());
    // Root writes through permission bits; the program's threads, started below, inherit this.
    std::optional<ObeyFilePermissions> asUser;
    // A read-only mount refuses root's writes as well, so only the permission row needs this.
    if (how == ReadOnly::permissions) {
        asUser.emplace();
        if (!asUser->active())
            QSKIP("Cannot make a directory unwritable for this process");
    }

    auto root = start();
    QVERIFY(root);
    NoteProvider& notes = root->scope().notes();
    // Loading finishes after start() has returned, so both providers are polled before their
    // values are read.
    QTRY_VERIFY(notes.isLoaded());
    QTRY_VERIFY(root->scope().settings().isLoaded());
    // The user's five notes, from the folder they are in; no second database anywhere else.
    QCOMPARE(notes.notes().size(), 5);
    QVERIFY(notes.selectedNote());
    QVERIFY(notes.selectedNote()->title.startsWith(QStringLiteral("Kept note")));
    QCOMPARE(root->scope().settings().storageMode(), StorageMode::portable);
    QCOMPARE(root->scope().settings().workingDirPath(), work);
    // A database here would mean the program had quietly moved to the support directory.
    QVERIFY(!QFileInfo::exists(dataPath(m_sandbox->paths.support)));

    // An edit cannot be saved: the footer says so and keeps retrying, a toast says why.
    NoteEditorBody* body = root->screen()->editorPanel()->body();
    MarkdownTextEdit* content = body->contentField();
    content->setFocus();
    // The text goes at the end of the note because the check of the saved file looks for it with
    // endsWith().
    content->moveCursor(QTextCursor::End);
    QTest::keyClicks(content, " and typed while read-only");
    QTRY_COMPARE_WITH_TIMEOUT(body->footer()->saveStatusText(), QStringLiteral("Not saved \u2013 retrying"),
                              5000);
    ToastHost* toasts = ToastHost::of(root->window());
    // The toast may come later than the footer's text, so it is waited for; the path is then
    // looked for in the same message.
    QTRY_VERIFY(toasts->currentText().contains(QStringLiteral("read-only")));
    QVERIFY(toasts->currentText().contains(QDir::toNativeSeparators(work)));
    // The failed attempts must leave the user's file exactly as it was, neither truncated nor
    // partly written.
    QCOMPARE(readFile(dataPath(work)), users);

    // Writable again: the retry saves the edit into the user's own file.
    folder.lift();
    // Nothing is typed after the lift, so only the program's own retry can bring this text.
    QTRY_COMPARE_WITH_TIMEOUT(body->footer()->saveStatusText(), QStringLiteral("Saved locally just now"),
                              10000);
    const std::optional<AppData> saved = AppData::fromJson(readFile(dataPath(work)));
    QVERIFY(saved);
    // Still five notes: the edit changed an existing one and added none. The search below does not
    // depend on which of them was selected.
    QCOMPARE(saved->notes.size(), 5);
    QVERIFY(std::any_of(saved->notes.cbegin(), saved->notes.cend(), [](const Note& n) {
        return n.content.endsWith(QStringLiteral("typed while read-only"));
    }));
    QVERIFY(!QFileInfo::exists(dataPath(m_sandbox->paths.support)));
}

// An earlier run left a second database of three notes in the application-support directory while the
// user's five notes stayed in the portable folder. Switching back asks first, and keeps the five.
void DataFolderSafetyTest::switchBack_asksAndKeepsTheNotesItReplaces() {
    const QString work = m_sandbox->workDir();
    const QString support = m_sandbox->paths.support;
    const QByteArray users = databaseOf(5, QStringLiteral("Kept note"));
    // Fewer notes than in the portable folder, so switching back would replace five notes with
    // three, the case the second question is about.
    const QByteArray seeded = databaseOf(3, QStringLiteral("Seeded note"));
    QVERIFY(writeFile(dataPath(work), users));
    QVERIFY(writeFile(dataPath(support), seeded));
    // The stored mode makes the program start on the support directory's database although the
    // portable folder has one too.
    QVERIFY(writeFile(support + QStringLiteral("/zeltrova_config.json"), R"({"storageMode":"appData"})"));

    auto root = start();
    QVERIFY(root);
    SettingsProvider& settings = root->scope().settings();
    QTRY_VERIFY(root->scope().notes().isLoaded() && settings.isLoaded());
    QCOMPARE(settings.storageMode(), StorageMode::appData);
    QCOMPARE(root->scope().notes().notes().size(), 3);

    // Opens the settings through the title bar and clicks the portable card on its tab. Both
    // helpers report with a bool because QVERIFY leaves its function with a plain return, which a
    // lambda returning a value cannot use.
    const auto choosePortable = [&] {
        QTest::mouseClick(root->screen()->titleBar()->findChild<QWidget*>("settingsButton"), Qt::LeftButton);
        auto* dialog = root->window()->findChild<SettingsDialog*>();
        if (!dialog)
            return false;
        dialog->selectTab(3);
        QTest::mouseClick(dialog->findChild<SettingsOptionCard*>("storagePortableCard"), Qt::LeftButton);
        return true;
    };
    // Proceeds at the first question, then accepts or declines the second. The list keeps growing
    // over the test: the first round takes it from 1 to 2 entries, the next from 3 to 4, so the
    // wait compares with the count at the start of the round and not with a fixed number.
    const auto answerBoth = [&](bool replace) {
        const int asked = m_confirms.size();
        // The newest dialog must be the first question; an overwrite question in its place means
        // the click on the card did not open a new one.
        if (asked == 0 || m_confirms.last()->asksAboutOverwrite())
            return false;
        QTest::mouseClick(m_confirms.last()->proceedButton(), Qt::LeftButton);
        // The second question comes once both data files have been counted.
        if (!QTest::qWaitFor([&] { return m_confirms.size() == asked + 1; }, 5000))
            return false;
        StorageSwitchConfirmDialog* overwrite = m_confirms.last();
        if (!overwrite->asksAboutOverwrite())
            return false;
        QTest::mouseClick(replace ? overwrite->proceedButton() : overwrite->cancelButton(), Qt::LeftButton);
        return true;
    };

    // Declined: nothing is copied, nothing reported, the mode stays.
    QVERIFY(choosePortable());
    QVERIFY(answerBoth(false));
    // Waits for the switch to end, so that the checks below do not pass merely because nothing has
    // happened yet.
    QTRY_VERIFY(!settings.isSwitchingStorage());
    QCOMPARE(settings.storageMode(), StorageMode::appData);
    QCOMPARE(readFile(dataPath(work)), users);
    // A backup is due only when a file is really replaced, so declining must not even create the
    // directory.
    QVERIFY(!QFileInfo::exists(work + QStringLiteral("/backups/replaced")));
    QVERIFY(ToastHost::of(root->window())->currentText().isEmpty());
    QCOMPARE(m_confirms.last()->findChild<QLabel*>("confirmTitle")->text(),
             QStringLiteral("Replace More Notes?"));

    // Replaced: the five notes are kept in the portable folder's backups, and the toast says where.
    auto* dialog = root->window()->findChild<SettingsDialog*>();
    // The settings dialog is still open on the same tab after the refusal, so the card can be
    // clicked again without going through choosePortable().
    QVERIFY(dialog);
    QTest::mouseClick(dialog->findChild<SettingsOptionCard*>("storagePortableCard"), Qt::LeftButton);
    QVERIFY(answerBoth(true));
    QTRY_VERIFY(!settings.isSwitchingStorage());
    QCOMPARE(settings.storageMode(), StorageMode::portable);
    const QStringList kept = QDir(work + QStringLiteral("/backups/replaced")).entryList(QDir::Files);
    // Exactly one file, so kept.first() below is the backup of this switch and its name can be
    // looked for in the toast.
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readFile(work + QStringLiteral("/backups/replaced/") + kept.first()), users);
    QTRY_VERIFY(ToastHost::of(root->window())
                    ->currentText()
                    .contains(QStringLiteral("backups/replaced/") + kept.first()));
    // The portable file now equals the support directory's database byte for byte, so the switch
    // copied it without rewriting it.
    QCOMPARE(readFile(dataPath(work)), seeded);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    useAppStyle();
    DataFolderSafetyTest test;
    // Returns the number of failed tests, so an exit code of 0 means that none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_data_folder_safety.moc"

// The storage service where the disk or the input misbehaves: directories it may only read, file systems
// that cannot sync a directory, files that are not files or are too large, writes racing a storage switch,
// and repeated saves of a changing database.

#include "permission_scope.h"
#include "storage_sandbox.h"
#include "test_thread.h"

#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <semaphore>

#include <sys/stat.h>
#include <unistd.h>

class TestStorageFaults : public QObject {
    Q_OBJECT

private slots:
    void readOnlyWorkingDir_readsAndOnlyWritesFail();
    void readOnlyPortableDirWithData_staysInUse();
    void directorySyncUnsupported_saveSucceeds_data();
    void directorySyncUnsupported_saveSucceeds();
    void reads_refuseWhatIsNotASmallRegularFile_data();
    void reads_refuseWhatIsNotASmallRegularFile();
    void writesDuringSwitch_waitAndLandInNewDirectory_data();
    void writesDuringSwitch_waitAndLandInNewDirectory();
    void repeatedSaves_writeWhatAFreshSerialisationWrites_data();
    void repeatedSaves_writeWhatAFreshSerialisationWrites();
};

void TestStorageFaults::readOnlyWorkingDir_readsAndOnlyWritesFail() {
    Installation inst;
    const QString dataPath = inst.portableDir() + "/zeltrova_data.json";
    const AppData data = sampleData("the user's notes", 3);
    QVERIFY(Sandbox::writeBytes(dataPath, data.toJson()));
    QVERIFY(Sandbox::writeBytes(inst.portableDir() + "/zeltrova_theme.json", R"({"themeMode":"light"})"));
    // No application-support directory can be made either (a file stands in its parent's place).
    QVERIFY(Sandbox::writeBytes(inst.tmp.path() + "/home", "x"));
    QVERIFY(QFile::setPermissions(inst.portableDir(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                          QFile::ExeOther));

    bool obeyed = false;
    {
        ObeyFilePermissions asUser;
        obeyed = asUser.active();
        if (obeyed) {
            const std::optional<AppData> loaded = inst.service.loadData();
            QVERIFY(loaded);
            QCOMPARE(loaded->toJson(), data.toJson());
            QCOMPARE(inst.service.loadThemeMode(), std::optional<QString>("light"));
            QVERIFY(!inst.service.saveData(sampleData("lost")));
            QVERIFY(!inst.service.saveLanguage("ja"));
        }
    }
    QFile::setPermissions(inst.portableDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!obeyed)
        QSKIP("Cannot make a directory unwritable for this process");
    QCOMPARE(Sandbox::readBytes(dataPath), data.toJson());
}

// The user's data file in a portable folder that cannot be written (a stick remounted read-only, a folder
// without its write bit) is what this run uses: no second, empty database starts in the application-support
// directory, and a save fails saying the folder refused it.
void TestStorageFaults::readOnlyPortableDirWithData_staysInUse() {
    Installation inst;
    const QString dataPath = inst.portableDir() + "/zeltrova_data.json";
    const AppData data = sampleData("the user's notes", 5);
    QVERIFY(Sandbox::writeBytes(dataPath, data.toJson()));
    QVERIFY(QFile::setPermissions(inst.portableDir(), QFile::ReadOwner | QFile::ExeOwner));

    bool obeyed = false;
    {
        ObeyFilePermissions asUser;
        obeyed = asUser.active();
        if (obeyed) {
            QCOMPARE(inst.service.activeStorageMode(), StorageMode::portable);
            const std::optional<AppData> loaded = inst.service.loadData();
            QVERIFY(loaded);
            QCOMPARE(loaded->notes.size(), 5);
            int error = 0;
            QVERIFY(!inst.service.saveData(sampleData("not written"), nullptr, &error));
            QCOMPARE(error, EACCES);
        }
    }
    QFile::setPermissions(inst.portableDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!obeyed)
        QSKIP("Cannot make a directory unwritable for this process");
    QVERIFY(!QFileInfo::exists(inst.appSupportDir() + "/zeltrova_data.json"));
    QCOMPARE(Sandbox::readBytes(dataPath), data.toJson());
}

namespace {

// Answers the errno to fail the sync of one path with.
struct SyncFaults {
    static inline QString failing;
    static inline int error = 0;
    static int inject(const QString& path) { return path == failing ? error : 0; }
};

} // namespace

void TestStorageFaults::directorySyncUnsupported_saveSucceeds_data() {
    QTest::addColumn<bool>("failDirectory");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("saved");
    QTest::newRow("directory: EINVAL") << true << EINVAL << true;
    QTest::newRow("directory: ENOTSUP") << true << ENOTSUP << true;
    QTest::newRow("directory: EIO") << true << EIO << false;
    QTest::newRow("new version: EINVAL") << false << EINVAL << false;
}

// A file system that cannot sync a directory has finished the save with the rename; a real I/O error, or
// a data file that did not reach the device, is still a failure.
void TestStorageFaults::directorySyncUnsupported_saveSucceeds() {
    QFETCH(bool, failDirectory);
    QFETCH(int, error);
    QFETCH(bool, saved);
    Installation inst;
    const QString dataPath = inst.portableDir() + "/zeltrova_data.json";
    QVERIFY(inst.service.saveData(sampleData("first")));
    SyncFaults::failing = failDirectory ? inst.portableDir() : dataPath + ".tmp";
    SyncFaults::error = error;
    StorageService::setSyncFault(&SyncFaults::inject);
    const bool answer = inst.service.saveData(sampleData("second"));
    StorageService::setSyncFault(nullptr);
    QCOMPARE(answer, saved);
    if (saved)
        QCOMPARE(Sandbox::readBytes(dataPath), sampleData("second").toJson());
}

void TestStorageFaults::reads_refuseWhatIsNotASmallRegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("endless device") << "device";
    QTest::newRow("directory") << "directory";
    QTest::newRow("one byte over the limit") << "huge";
    QTest::newRow("link to a FIFO") << "link";
}

// Importing or loading never blocks on a FIFO, never allocates without bound, and answers none.
void TestStorageFaults::reads_refuseWhatIsNotASmallRegularFile() {
    QFETCH(QString, kind);
    Installation inst;
    const QString path = inst.tmp.path() + "/input.json";
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "device") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "directory") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "huge") {
        // Sparse: no disk space is used.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(StorageService::maxReadBytes + 1));
    } else {
        QCOMPARE(::mkfifo(QFile::encodeName(inst.tmp.path() + "/pipe").constData(), 0600), 0);
        QVERIFY(QFile::link(inst.tmp.path() + "/pipe", path));
    }
    QVERIFY(!inst.service.readImport(path));

    // The same as the data file and as a settings file of the working directory.
    QVERIFY(QDir().mkpath(inst.portableDir()));
    QVERIFY(QFile::rename(path, inst.portableDir() + "/zeltrova_data.json"));
    QVERIFY(!inst.service.loadData());
    QVERIFY(QFile::rename(inst.portableDir() + "/zeltrova_data.json",
                          inst.portableDir() + "/zeltrova_theme.json"));
    QVERIFY(!inst.service.loadThemeMode());
}

namespace {

// Holds the storage switch after it has copied the old directory and before it changes the mode.
struct SwitchGate {
    static inline QString copiedInto;
    static inline std::atomic<bool> armed = false;
    static inline std::counting_semaphore<> copied{0};
    static inline std::counting_semaphore<> proceed{0};
    static void onSync(const QString& path) {
        if (path == copiedInto && armed.exchange(false)) {
            copied.release();
            proceed.acquire();
        }
    }
};

} // namespace

void TestStorageFaults::writesDuringSwitch_waitAndLandInNewDirectory_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("theme") << QString(StorageService::themeFileName);
    QTest::newRow("language") << QString(StorageService::languageFileName);
    QTest::newRow("settings") << QString(StorageService::settingsFileName);
    QTest::newRow("daily backup") << QString("backups");
    QTest::newRow("data file") << QString(StorageService::dataFileName);
}

// A write that arrives while the switch copies must not land in the old directory after its copy was
// taken: it waits and goes to the new one.
void TestStorageFaults::writesDuringSwitch_waitAndLandInNewDirectory() {
    QFETCH(QString, file);
    Installation inst;
    QVERIFY(inst.service.saveData(sampleData("before")));
    SwitchGate::copiedInto = inst.appSupportDir();
    SwitchGate::armed = true;
    StorageService::setSyncObserver(&SwitchGate::onSync);

    bool switched = false;
    TestThread switcher([&] { switched = inst.service.switchStorageMode(StorageMode::appData); });
    SwitchGate::copied.acquire();

    std::atomic<bool> written = false;
    const std::function<void(StorageService&)> write = [file](StorageService& service) {
        if (file == StorageService::themeFileName)
            service.saveThemeMode("light");
        else if (file == StorageService::languageFileName)
            service.saveLanguage("ja");
        else if (file == StorageService::settingsFileName)
            service.saveSettings({{"noteCardStyle", "compactTitleOnly"}});
        else if (file == "backups")
            service.performDailyBackup(sampleData("backup"));
        else
            service.saveData(sampleData("during the switch"));
    };
    TestThread writer([&] {
        StorageService other(inst.state.get(), &inst.paths);
        write(other);
        written = true;
    });
    // The writer is queued behind the switch, which is held after its copy: the switch's task and the
    // writer's are both unfinished.
    QTRY_COMPARE_WITH_TIMEOUT(inst.state->files().unfinishedTasks(), quint64(2), 5000);
    const bool wroteIntoCopiedDirectory = written;
    SwitchGate::proceed.release();
    QVERIFY(switcher.wait(5000));
    QVERIFY(writer.wait(5000));
    StorageService::setSyncObserver(nullptr);

    QVERIFY(switched);
    QVERIFY(!wroteIntoCopiedDirectory);
    QVERIFY(QFileInfo::exists(inst.appSupportDir() + "/" + file));
    QVERIFY(!QFileInfo::exists(inst.portableDir() + "/" + file) || file == StorageService::dataFileName);
    if (file == StorageService::dataFileName)
        QCOMPARE(Sandbox::readBytes(inst.appSupportDir() + "/" + file), sampleData("during the switch").toJson());
}

void TestStorageFaults::repeatedSaves_writeWhatAFreshSerialisationWrites_data() {
    QTest::addColumn<QString>("change");
    for (const char* change : {"edit in place", "edit, same length", "duplicate", "reorder", "import",
                               "raw text rewritten in place", "remove and add"})
        QTest::newRow(change) << QString(change);
}

// Whatever happened to the notes between two saves (long contents, text the notes do not own), the file
// holds exactly what the document's own serialisation gives.
void TestStorageFaults::repeatedSaves_writeWhatAFreshSerialisationWrites() {
    QFETCH(QString, change);
    Installation inst;
    const QString dataPath = inst.portableDir() + "/zeltrova_data.json";
    AppData data = sampleData("long", 4);
    for (int i = 0; i < data.notes.size(); ++i)
        data.notes[i].content = QString("Absatz %1 \"zitiert\"\t日本語 🚀\n").arg(i).repeated(40);
    // Text the notes do not own: a view of characters that can change under the same address.
    std::u16string raw(600, u'a');
    data.notes[3].content = QString::fromRawData(reinterpret_cast<const QChar*>(raw.data()), qsizetype(raw.size()));

    QVERIFY(inst.service.saveData(data));
    QCOMPARE(Sandbox::readBytes(dataPath), data.toJson());

    if (change == "edit in place") {
        data.notes[0].content.append("\nmore");
    } else if (change == "edit, same length") {
        data.notes[1].content[5] = u'X';
    } else if (change == "duplicate") {
        Note copy = data.notes[2];
        copy.id = "copy";
        data.notes.insert(0, copy);
    } else if (change == "reorder") {
        std::reverse(data.notes.begin(), data.notes.end());
    } else if (change == "import") {
        AppData imported = *AppData::fromJson(data.toJson().replace("Absatz", "Abschn"));
        data = imported;
    } else if (change == "raw text rewritten in place") {
        std::fill(raw.begin(), raw.end(), u'b');
    } else {
        data.notes.removeAt(1);
        Note added = data.notes[0];
        added.id = "added";
        added.content = QString(data.notes[0].content).replace("Absatz", "Zeilen");
        data.notes.append(added);
    }
    QVERIFY(inst.service.saveData(data));
    QCOMPARE(Sandbox::readBytes(dataPath), data.toJson());
    // And once more without a change.
    QVERIFY(inst.service.saveData(data));
    QCOMPARE(Sandbox::readBytes(dataPath), data.toJson());
}

QTEST_GUILESS_MAIN(TestStorageFaults)
#include "tst_storage_faults.moc"

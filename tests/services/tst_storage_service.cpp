/*
 * Drives the storage service against throwaway installations and checks the files it leaves,
 * mostly byte for byte against the encoding of the data passed in. Each test body builds its own
 * Installation, which supplies the service, its mode state, the paths it looks up, and the dialogs
 * and folder opener it calls. Several services on one mode state act as one process, and a fresh
 * state acts as a restart. Damage is arranged on disk before the call under test, using raw
 * writes, links, modification times or directories placed where files belong. The sync log and the
 * sync observer are static and outlive a single test, so the test that uses them clears and
 * detaches them itself.
 */
#include "storage_sandbox.h"
#include "test_thread.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <atomic>
#include <memory>
#include <semaphore>

#include <unistd.h>

namespace {

// Hidden and System make dot files and dangling links show up, so a stray file cannot escape a
// comparison. A missing directory also gives an empty list, so an empty result does not prove that
// the directory exists.
QStringList entriesOf(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                               QDir::Name);
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls a slot once per row of the
// slot with the same name plus "_data". A test function that is not declared as a private slot is
// not run.
class TestStorageService : public QObject {
    Q_OBJECT

private slots:
    void resolveStorageMode_readsConfigOnce_data();
    void resolveStorageMode_readsConfigOnce();
    void resolveStorageMode_lateCallerWaitsForResult();
    void unusablePortableDir_fallsBackToAppSupport_data();
    void unusablePortableDir_fallsBackToAppSupport();
    void getWorkingDir_recreatesDeletedDirectory();

    void loadData_missingFile_answersNone();
    void loadData_roundTripsSavedData();
    void loadCorruptFile_copiesItAside_data();
    void loadCorruptFile_copiesItAside();
    void loadData_directoryInPlaceOfFile_failsCleanly();
    void saveData_keepsPreviousVersionAsBak();
    void saveData_failureLeavesDataFileUntouched();
    void saveData_copiesUnchangedRecordsExactly_data();
    void saveData_copiesUnchangedRecordsExactly();
    void saveData_fileChangedInPlace_encodesEveryRecord();
    void saveData_concurrentSavesNeverInterleave();
    void saveData_syncsNewVersionBeforeRenameAndDirectoryAfter();

    void dailyBackup_writtenOncePerDay();
    void dailyBackup_prunesOldestByModificationTime();

    void settingsFiles_writtenCompactAndWhole();
    void settingsFiles_loadRules_data();
    void settingsFiles_loadRules();

    void exportData_writesChosenFile();
    void exportAndImport_cancelled_answerNone();
    void importData_readsWholeDocumentOrNothing_data();
    void importData_readsWholeDocumentOrNothing();

    void switchStorageMode_copiesBothWays();
    void switchStorageMode_sameMode_touchesNothing();
    void switchStorageMode_targetUnusable_keepsMode();
    void openWorkingFolder_opensCreatedDirectory();
};

void TestStorageService::resolveStorageMode_readsConfigOnce_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<bool>("expectAppData");

    // A null array means that no file is written, which differs from an empty file.
    QTest::newRow("no config file") << QByteArray() << false;
    QTest::newRow("appData") << QByteArray(R"({"storageMode":"appData"})") << true;
    // Spacing and neighbouring keys must not matter, so a plain text search for the pair would not
    // be enough.
    QTest::newRow("appData among other keys") << QByteArray(R"({"x":1, "storageMode" : "appData"})") << true;
    QTest::newRow("portable") << QByteArray(R"({"storageMode":"portable"})") << false;
    // The value is matched with its case: "AppData" is not "appData" and leaves the portable
    // default.
    QTest::newRow("capitalised") << QByteArray(R"({"storageMode":"AppData"})") << false;
    QTest::newRow("number") << QByteArray(R"({"storageMode":1})") << false;
    QTest::newRow("list") << QByteArray(R"({"storageMode":["appData"]})") << false;
    QTest::newRow("null") << QByteArray(R"({"storageMode":null})") << false;
    QTest::newRow("missing key") << QByteArray(R"({})") << false;
    QTest::newRow("array document") << QByteArray(R"(["appData"])") << false;
    // The closing brace is missing. The text contains the right pair, but a document that does not
    // parse counts as no configuration.
    QTest::newRow("not JSON") << QByteArray(R"({"storageMode":"appData")") << false;
    // The byte 0xff cannot occur in UTF-8, so this row checks that bad encoding ends in the
    // default mode and not in an error.
    QTest::newRow("invalid UTF-8") << QByteArray("{\"storageMode\":\"app\xff\"}") << false;
}

void TestStorageService::resolveStorageMode_readsConfigOnce() {
    QFETCH(QByteArray, config);
    QFETCH(bool, expectAppData);
    Installation inst;
    if (!config.isNull())
        QVERIFY(Sandbox::writeBytes(inst.configPath(), config));

    // Asking for the directory resolves the mode and also creates the directory, which the isDir
    // check below relies on.
    const std::optional<QString> dir = inst.service.getWorkingDir();
    QVERIFY(dir);
    QCOMPARE(*dir, expectAppData ? inst.appSupportDir() : inst.portableDir());
    QVERIFY(QFileInfo(*dir).isDir());
    QCOMPARE(inst.service.activeStorageMode(), expectAppData ? StorageMode::appData : StorageMode::portable);

    // The configuration is consulted once per process: a later change has no effect on this run.
    QVERIFY(Sandbox::writeBytes(inst.configPath(),
                       expectAppData ? R"({"storageMode":"portable"})" : R"({"storageMode":"appData"})"));
    // The second service shares the first one's state. If each service read the configuration for
    // itself, this one would see the flipped value and answer the other directory.
    StorageService another(inst.state.get(), &inst.paths);
    QCOMPARE(another.getWorkingDir(), dir);
}

void TestStorageService::resolveStorageMode_lateCallerWaitsForResult() {
    Installation inst;
    QVERIFY(Sandbox::writeBytes(inst.configPath(), R"({"storageMode":"appData"})"));
    // Holds the first application-support lookup until released, to catch a second caller mid-resolution.
    std::atomic<bool> blockFirstLookup = true;
    // The two semaphores fix the order: lookupStarted reports that the first thread is inside the
    // lookup, and releaseLookup keeps it there until the test has seen the second caller waiting.
    std::counting_semaphore<> lookupStarted{0};
    std::counting_semaphore<> releaseLookup{0};
    inst.paths.onLookup = [&] {
        // The exchange lets exactly one lookup block. Later lookups pass straight through; they
        // would otherwise hang, because releaseLookup is released only once.
        if (blockFirstLookup.exchange(false)) {
            lookupStarted.release();
            releaseLookup.acquire();
        }
    };

    // Each result is written by one thread and read here only after wait has reported that thread
    // finished, so neither needs a lock.
    std::optional<QString> first;
    std::optional<QString> second;
    TestThread a([&] { first = inst.service.getWorkingDir(); });
    // The second thread may start only after this point, or it could become the first resolver
    // itself and the test would prove nothing.
    lookupStarted.acquire();

    std::atomic<bool> secondDone = false;
    TestThread b([&] {
        StorageService other(inst.state.get(), &inst.paths);
        second = other.getWorkingDir();
        secondDone = true;
    });
    // While the first resolution is held, the second caller must wait for it rather than go on with the
    // initial mode.
    QTRY_COMPARE_WITH_TIMEOUT(inst.state->resolutionWaiters(), 1, 5000);
    // The flag is set after the second call returns, so false here means that the call is still
    // held inside getWorkingDir.
    QVERIFY(!secondDone);

    releaseLookup.release();
    QVERIFY(a.wait(5000));
    QVERIFY(b.wait(5000));
    QCOMPARE(first, std::optional<QString>(inst.appSupportDir()));
    // Both callers must get the configured directory. A second caller that did not wait would have
    // answered the portable one.
    QCOMPARE(second, first);
}

void TestStorageService::unusablePortableDir_fallsBackToAppSupport_data() {
    QTest::addColumn<QString>("breakage");

    // Both cases fail for root too: no permission bits are involved.
    QTest::newRow("file named data beside the executable") << "fileAsDataDir";
    // A path that runs through a regular file cannot be created by any user, because a file has no
    // entries below it.
    QTest::newRow("executable directory below a file") << "fileAsParent";
    // Root may write there, and must still not keep data beside an installed program.
    QTest::newRow("installed with the system") << "systemInstall";
    // Root is not bound by permission bits and could write into the directory, so this row would
    // not break anything for root.
    if (::geteuid() != 0)
        QTest::newRow("read-only executable directory") << "readOnlyExeDir";
}

void TestStorageService::unusablePortableDir_fallsBackToAppSupport() {
    QFETCH(QString, breakage);
    Installation inst;
    QString systemRoot;
    // The guard also runs when a failed check returns early. The emptiness test matters: a QDir on
    // an empty path means the current directory, which the other rows would then delete
    // recursively.
    const auto removeSystemRoot = qScopeGuard([&] {
        if (!systemRoot.isEmpty())
            QDir(systemRoot).removeRecursively();
    });
    if (breakage == "fileAsDataDir") {
        QVERIFY(Sandbox::writeBytes(inst.portableDir(), "not a directory"));
    } else if (breakage == "fileAsParent") {
        QVERIFY(Sandbox::writeBytes(inst.tmp.path() + "/blocker", "x"));
        // paths.executable holds the directory of the program, not the program file.
        inst.paths.executable = inst.tmp.path() + "/blocker/bin";
    } else if (breakage == "systemInstall") {
        // The process id keeps test runs going on at the same time from sharing a directory.
        // Nothing here creates it; the service must not do so either.
        systemRoot = QStringLiteral("/opt/zeltrova-test-%1").arg(QCoreApplication::applicationPid());
        inst.paths.executable = systemRoot + QStringLiteral("/bin");
    } else {
        // Without the write bit the owner can still enter and list the directory but cannot create
        // the data directory in it.
        QVERIFY(QFile::setPermissions(inst.paths.executable, QFile::ReadOwner | QFile::ExeOwner));
    }

    // The lookup does not fail: it answers the application-support directory, and the active mode
    // follows, although no configuration asked for it.
    QCOMPARE(inst.service.getWorkingDir(), std::optional<QString>(inst.appSupportDir()));
    QCOMPARE(inst.service.activeStorageMode(), StorageMode::appData);

    const AppData data = sampleData("kept");
    // A round trip shows that the fallback directory can really be written to and read from, not
    // just that its path was answered.
    QVERIFY(inst.service.saveData(data));
    const std::optional<AppData> loaded = inst.service.loadData();
    QVERIFY(loaded);
    QCOMPARE(loaded->toJson(), data.toJson());
    // The fallback holds for this run only: the next start tries the portable directory again.
    QVERIFY(!QFileInfo::exists(inst.configPath()));

    // Switching back to the broken portable directory fails and keeps the working fallback.
    if (breakage != "readOnlyExeDir") {
        // A refused switch must leave the mode as it was. If the mode changed before the target
        // was proven usable, the saves after it would have nowhere to go.
        QVERIFY(!inst.service.switchStorageMode(StorageMode::portable));
        QCOMPARE(inst.service.activeStorageMode(), StorageMode::appData);
    }
    if (breakage == "systemInstall") {
        // This comes after the refused switch on purpose, so it covers both the first resolution
        // and the explicit request for portable mode.
        QVERIFY2(!QFileInfo::exists(systemRoot), "a directory was made inside the system installation");
        return;
    }
    // Entries can be removed from a directory only while it is writable, so the temporary
    // installation needs this bit back before it is cleaned up. In the other rows the call has
    // nothing to repair and its result is ignored.
    QFile::setPermissions(inst.paths.executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestStorageService::getWorkingDir_recreatesDeletedDirectory() {
    Installation inst;
    // The first save settles the mode and creates the directory. The second save therefore finds
    // the mode already resolved and has to notice by itself that the directory is gone.
    QVERIFY(inst.service.saveData(sampleData("first")));
    QVERIFY(QDir(inst.portableDir()).removeRecursively());

    QVERIFY(inst.service.saveData(sampleData("second")));
    QCOMPARE(Sandbox::readBytes(inst.portableDir() + "/zeltrova_data.json"), sampleData("second").toJson());
}

void TestStorageService::loadData_missingFile_answersNone() {
    Installation inst;
    QVERIFY(!inst.service.loadData());
    // A load that finds nothing must leave nothing behind, neither an empty data file nor a copy
    // set aside as corrupt.
    QCOMPARE(entriesOf(inst.portableDir()), QStringList());
}

void TestStorageService::loadData_roundTripsSavedData() {
    Installation inst;
    const AppData data = sampleData("round trip", 3);
    QVERIFY(inst.service.saveData(data));
    // The file is exactly the output of toJson. Many tests below use this equality as their
    // measure of a correct save.
    QCOMPARE(Sandbox::readBytes(inst.portableDir() + "/zeltrova_data.json"), data.toJson());

    const std::optional<AppData> loaded = inst.service.loadData();
    QVERIFY(loaded);
    QCOMPARE(loaded->notes, data.notes);
    QCOMPARE(loaded->folders, data.folders);
    QCOMPARE(loaded->exportedAt, data.exportedAt);
}

void TestStorageService::loadCorruptFile_copiesItAside_data() {
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray good = sampleData("x", 2).toJson();
    QTest::newRow("half-written") << good.left(good.size() / 2);
    // A file of zero bytes counts as damaged, not as missing, so it too is copied aside.
    QTest::newRow("empty") << QByteArray("");
    // The byte 0xc3 opens a two-byte sequence, but 0x28 is not a valid second byte. The JSON
    // structure around it stays intact, so only the encoding is wrong.
    QTest::newRow("invalid UTF-8") << QByteArray(good).replace("number", "numb\xc3\x28r");
    QTest::newRow("array, not an object") << QByteArray("[]");
    // A fractional orderIndex in a note makes the whole load fail; the remaining notes are not
    // returned on their own.
    QTest::newRow("one bad note") << QByteArray(good).replace(R"("orderIndex": 0,)", R"("orderIndex": 2.5,)");
    // The brackets balance, so the depth of 100000 is the difficulty. A parser that recursed
    // without a limit could run out of stack here.
    QTest::newRow("deep nesting") << QByteArray(100000, '[') + QByteArray(100000, ']');
}

void TestStorageService::loadCorruptFile_copiesItAside() {
    QFETCH(QByteArray, bytes);
    Installation inst;
    const QString dataPath = inst.portableDir() + "/zeltrova_data.json";
    QVERIFY(Sandbox::writeBytes(dataPath, bytes));

    // The two clock readings bracket the load, because the copy's name ends in the time at which
    // it was made, in milliseconds.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(!inst.service.loadData());
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const QStringList copies = QDir(inst.portableDir()).entryList({"zeltrova_data.json.corrupted_*"});
    QCOMPARE(copies.size(), 1);
    bool isNumber = false;
    // toLongLong reports failure if anything but a number follows the prefix, so this also rules
    // out a further suffix on the name.
    const qint64 stamp = copies[0].mid(QString("zeltrova_data.json.corrupted_").size()).toLongLong(&isNumber);
    QVERIFY(isNumber);
    QVERIFY(stamp >= before && stamp <= after + 5);
    QCOMPARE(Sandbox::readBytes(inst.portableDir() + "/" + copies[0]), bytes);
    // The damaged file is copied, not moved: the original stays under its own name with the same
    // bytes.
    QCOMPARE(Sandbox::readBytes(dataPath), bytes);
}

void TestStorageService::loadData_directoryInPlaceOfFile_failsCleanly() {
    Installation inst;
    const QString dataPath = inst.portableDir() + "/zeltrova_data.json";
    // The inner directory makes the obstacle non-empty. It would be gone if load or save cleared
    // the path to make room for a file.
    QVERIFY(QDir().mkpath(dataPath + "/inside"));

    QVERIFY(!inst.service.loadData());
    QVERIFY(!inst.service.saveData(sampleData("x")));
    QVERIFY(QFileInfo(dataPath + "/inside").isDir());
}

namespace {

// What the data file held each time something was synced.
struct SyncLog {
    // The observer is a plain function without an object of its own, so what it records has to be
    // static. Set dataPath before the observer is attached.
    static inline QString dataPath;
    static inline QStringList synced;
    static inline QList<QByteArray> dataAtSync;
    // Entry i of synced belongs to entry i of dataAtSync. The data file is read during the call
    // itself, since its content at that moment shows whether the rename has already happened. The
    // marker tells a file that could not be opened from an empty one.
    static void record(const QString& path) {
        synced << path;
        QFile file(dataPath);
        dataAtSync << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>"));
    }
};

} // namespace

void TestStorageService::saveData_syncsNewVersionBeforeRenameAndDirectoryAfter() {
    Installation inst;
    const QString dir = inst.portableDir();
    SyncLog::dataPath = dir + "/zeltrova_data.json";
    const AppData first = sampleData("first");
    // This save runs unobserved and only provides an old version, so that the contents before and
    // after the rename can be told apart.
    QVERIFY(inst.service.saveData(first));
    SyncLog::synced.clear();
    SyncLog::dataAtSync.clear();
    StorageService::setSyncObserver(&SyncLog::record);
    const AppData second = sampleData("second");
    // The result is kept and checked only after the observer is detached. A failing QVERIFY
    // returns at once and would leave the observer recording during later tests.
    const bool saved = inst.service.saveData(second);
    StorageService::setSyncObserver(nullptr);
    QVERIFY(saved);

    // The new version is on the device while the data file still holds the old one; the directory entry
    // that names the new version is synced after the rename.
    QCOMPARE(SyncLog::synced, (QStringList{SyncLog::dataPath + ".tmp", dir}));
    QCOMPARE(SyncLog::dataAtSync.first(), first.toJson());
    QCOMPARE(SyncLog::dataAtSync.last(), second.toJson());
}

void TestStorageService::saveData_keepsPreviousVersionAsBak() {
    Installation inst;
    const QString dataPath = inst.portableDir() + "/zeltrova_data.json";
    const AppData first = sampleData("first");
    const AppData second = sampleData("second");
    const AppData third = sampleData("third");

    QVERIFY(inst.service.saveData(first));
    QVERIFY(!QFileInfo::exists(dataPath + ".bak"));
    // The backup trails the data file by one save. After the three saves the pair of data file and
    // backup reads first and none, second and first, third and second.
    QVERIFY(inst.service.saveData(second));
    QCOMPARE(Sandbox::readBytes(dataPath + ".bak"), first.toJson());
    QCOMPARE(Sandbox::readBytes(dataPath), second.toJson());
    QVERIFY(inst.service.saveData(third));
    QCOMPARE(Sandbox::readBytes(dataPath + ".bak"), second.toJson());
    QCOMPARE(Sandbox::readBytes(dataPath), third.toJson());
    // The backup copy and the data file are separate files after each save.
    QVERIFY(QFileInfo(dataPath + ".bak").isFile());
    // The temporary name disappears because the file is renamed into place.
    QVERIFY(!QFileInfo::exists(dataPath + ".tmp"));

    // A leftover temporary file of an interrupted save is overwritten, never read.
    QVERIFY(Sandbox::writeBytes(dataPath + ".tmp", "garbage from a crash"));
    QCOMPARE(inst.service.loadData()->toJson(), third.toJson());
    QVERIFY(inst.service.saveData(first));
    QCOMPARE(Sandbox::readBytes(dataPath), first.toJson());
    QVERIFY(!QFileInfo::exists(dataPath + ".tmp"));
}

void TestStorageService::saveData_failureLeavesDataFileUntouched() {
    Installation inst;
    const QString dataPath = inst.portableDir() + "/zeltrova_data.json";
    QVERIFY(inst.service.saveData(sampleData("kept")));
    const QByteArray kept = Sandbox::readBytes(dataPath);

    // A directory where the temporary file goes makes the write fail, also for root.
    QVERIFY(QDir().mkpath(dataPath + ".tmp"));
    QVERIFY(!inst.service.saveData(sampleData("lost")));
    QCOMPARE(Sandbox::readBytes(dataPath), kept);
    // Only one save had succeeded, and a first save has no earlier version to keep. A backup here
    // could only come from the failed save, which must not touch the backup before the new version
    // is written.
    QVERIFY(!QFileInfo::exists(dataPath + ".bak"));
}

// A save copies the records of unchanged notes from the file the previous save wrote. Whatever changed
// between two saves, the file holds exactly the encoding of the new data, also when the previous file was
// itself partly copied.
void TestStorageService::saveData_copiesUnchangedRecordsExactly_data() {
    // The row name is also the value the test branches on. "nothing" matches no branch, so only
    // the export time differs there.
    QTest::addColumn<QString>("change");
    for (const char* change : {"nothing", "one edited", "first edited", "last edited", "moved", "removed and added",
                               "flags and tags", "all new", "emptied"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void TestStorageService::saveData_copiesUnchangedRecordsExactly() {
    QFETCH(QString, change);
    Installation inst;
    const QString dataPath = inst.portableDir() + "/zeltrova_data.json";
    // The data is taken by value, edited and returned, so each round builds on the result of the
    // round before. The round number goes into the new values to make each round's change a fresh
    // one.
    const auto changed = [&](AppData data, int round) {
        const auto edit = [&](qsizetype i) {
            // The appended characters take several bytes each in UTF-8. The record grows by more
            // bytes than characters, and every later record moves to a new offset.
            data.notes[i].content += QString(" edit %1 ✏️").arg(round);
            data.notes[i].updatedAt = Timestamp::fromLocalMicros(1'772'400'000'000'000 + round);
        };
        // The edited index is 3, 2 and 3 in rounds 1 to 3, so a record that was copied in one
        // round is encoded afresh in the next and the other way round.
        if (change == "one edited")
            edit(2 + round % 2);
        else if (change == "first edited")
            edit(0);
        else if (change == "last edited")
            edit(data.notes.size() - 1);
        else if (change == "moved") {
            // With seven notes, 0 1 2 3 4 5 6 becomes 0 4 1 2 3 5 6 and then 4 1 2 3 5 6 0. No
            // note changes, but a record can no longer be found by its position.
            data.notes.move(4, 1);
            data.notes.move(0, data.notes.size() - 1);
        } else if (change == "removed and added") {
            // The added note is a copy of the first with another id, and the count stays at seven.
            // Neither the number of notes nor a note's text is enough to tell which record belongs
            // to which note.
            data.notes.removeAt(3);
            Note added = data.notes.first();
            added.id = QString("added-%1").arg(round);
            data.notes.insert(1, added);
        } else if (change == "flags and tags") {
            // These edits leave updatedAt alone. A save that judged a note unchanged by that time
            // would copy a stale record here.
            data.notes[3].isPinned = !data.notes[3].isPinned;
            data.notes[5].tags.append(QString("tag%1").arg(round));
            data.notes[1].deletedAt = Timestamp::fromLocalMicros(1'772'400'000'000'000 + round);
        } else if (change == "all new") {
            // The list shrinks from seven notes to five, none of them carried over from the base
            // data.
            data = sampleData(QString("other %1").arg(round), 5);
        } else if (change == "emptied") {
            // From the second round on, the previous file has no records at all to copy from.
            data.notes.clear();
        }
        // The export time changes in every round, so the part of the file outside the records must
        // be written anew even when no note changed.
        data.exportedAt = Timestamp::fromLocalMicros(1'772'500'000'000'000 + round);
        return data;
    };
    AppData data = sampleData("base", 7);
    QVERIFY(inst.service.saveData(data));
    // Round 1 copies from the file of the very first save, which had nothing to copy from. Rounds
    // 2 and 3 copy from files that may already contain copied records.
    for (int round = 1; round <= 3; ++round) {
        data = changed(data, round);
        QVERIFY(inst.service.saveData(data));
        QCOMPARE(Sandbox::readBytes(dataPath), data.toJson());
        // Loading as well shows that the pieces joined from two sources still form one valid
        // document.
        QCOMPARE(inst.service.loadData()->toJson(), data.toJson());
    }
}

// The records are copied only from a file that is as the last save left it: a program that wrote into it in
// place (the same size, a later time) makes the next save encode every note.
void TestStorageService::saveData_fileChangedInPlace_encodesEveryRecord() {
    Installation inst;
    const QString dataPath = inst.portableDir() + "/zeltrova_data.json";
    const AppData first = sampleData("first", 4);
    QVERIFY(inst.service.saveData(first));
    QByteArray bytes = Sandbox::readBytes(dataPath);
    // Both texts are eight bytes long, so the size and all record offsets stay as the service
    // remembers them and only the modification time gives the change away.
    const qsizetype at = bytes.indexOf("number 2");
    QVERIFY(at > 0);
    bytes.replace(at, 8, "NUMBER 2");
    {
        QFile file(dataPath);
        // ReadWrite does not truncate, so the bytes are overwritten inside the same file, unlike a
        // save, which puts a new file in place.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        // The time is set after closing, since a late flush would overwrite it. Five seconds ahead
        // makes it differ from the time of the save even where file times are coarse.
        QVERIFY(setModified(dataPath, QDateTime::currentDateTime().addSecs(5)));
    }
    AppData second = first;
    // Only note 0 changes. The note holding "NUMBER 2" on disk is unchanged in memory, which makes
    // its record a candidate for copying.
    second.notes[0].title = "changed";
    QVERIFY(inst.service.saveData(second));
    QCOMPARE(Sandbox::readBytes(dataPath), second.toJson());

    // The same check made by hand shows what the stamp guards against: an unchecked copy takes the bytes
    // the other program wrote.
    WrittenRecords records;
    QTemporaryFile before, after;
    QVERIFY(before.open() && after.open());
    // The first call has no source to copy from, hence the null records and the descriptor -1, and
    // it fills records with the places it wrote to. The second call below reads through those
    // records from the first file.
    QVERIFY(first.writeJson(int(before.handle()), nullptr, -1, &records));
    QCOMPARE(records.offsets.size(), size_t(first.notes.size()));
    // The offset found in the data file fits this file too, because both hold the encoding of the
    // same data. pwrite changes the eight bytes without moving the descriptor's position.
    QVERIFY(::pwrite(int(before.handle()), bytes.constData() + at, 8, at) == 8);
    QVERIFY(second.writeJson(int(after.handle()), &records, int(before.handle()), nullptr));
    // The document was written through the raw handle, so the file is rewound before it is read
    // through Qt.
    after.seek(0);
    const QByteArray copied = after.readAll();
    QVERIFY(copied.contains("NUMBER 2"));
    // The equal size shows that copying went by the recorded places alone: only the letter case of
    // the eight bytes differs from the proper encoding.
    QCOMPARE(copied.size(), second.toJson().size());
}

void TestStorageService::saveData_concurrentSavesNeverInterleave() {
    Installation inst;
    const QString dataPath = inst.portableDir() + "/zeltrova_data.json";
    // Large enough that two unguarded writers overlap on the temporary file.
    const QByteArray a = sampleData("writer A", 400).toJson();
    const QByteArray b = sampleData("writer B", 400).toJson();
    const AppData dataA = sampleData("writer A", 400);
    const AppData dataB = sampleData("writer B", 400);

    std::atomic<int> failures = 0;
    auto writer = [&](const AppData& data) {
        // Each thread has its own service and shares only the mode state and the paths, so a lock
        // held inside one service object would not keep the two apart.
        StorageService service(inst.state.get(), &inst.paths);
        for (int i = 0; i < 25; ++i) {
            // Failures are counted here and compared on the test's own thread once both writers
            // have finished.
            if (!service.saveData(data))
                ++failures;
        }
    };
    TestThread t1([&] { writer(dataA); });
    TestThread t2([&] { writer(dataB); });
    QVERIFY(t1.wait(60000));
    QVERIFY(t2.wait(60000));

    QCOMPARE(failures.load(), 0);
    const QByteArray final = Sandbox::readBytes(dataPath);
    // Which writer comes last is left to chance, so either complete document passes. A mixture of
    // the two matches neither.
    QVERIFY(final == a || final == b);
    const QByteArray bak = Sandbox::readBytes(dataPath + ".bak");
    // The backup may come from the same writer as the data file, when that writer saved twice in a
    // row, so it is checked on its own.
    QVERIFY(bak == a || bak == b);
    QVERIFY(!QFileInfo::exists(dataPath + ".tmp"));
}

void TestStorageService::dailyBackup_writtenOncePerDay() {
    Installation inst;
    const QDate today = QDate::currentDate();
    // Month and day are padded to two digits, so month 3 appears as "03".
    const QString name = QString("zeltrova_backup_%1-%2-%3.json")
                             .arg(today.year())
                             .arg(today.month(), 2, 10, QChar('0'))
                             .arg(today.day(), 2, 10, QChar('0'));
    const QString path = inst.portableDir() + "/backups/" + name;

    AppData morning = sampleData("morning");
    morning.version = "0.9.0"; // written as loaded, not as a fresh document
    inst.service.performDailyBackup(morning);
    QCOMPARE(Sandbox::readBytes(path), morning.toJson());

    // Later calls on the same day must leave the existing file alone: the backup keeps the state
    // of the day's first call, not of its last.
    inst.service.performDailyBackup(sampleData("noon"));
    inst.service.performDailyBackup(sampleData("evening"));
    QCOMPARE(entriesOf(inst.portableDir() + "/backups"), QStringList{name});
    QCOMPARE(Sandbox::readBytes(path), morning.toJson());
}

void TestStorageService::dailyBackup_prunesOldestByModificationTime() {
    Installation inst;
    const QString backups = inst.portableDir() + "/backups";
    const QDateTime now = QDateTime::currentDateTime();
    // Eight older ".json" files whose names do not follow their age, plus entries that never count.
    const QStringList byAge = {"zeltrova_backup_2020-01-01.json",
                               "export.json",
                               "a.json",
                               ".hidden.json",
                               "zeltrova_backup_2019-05-05.json",
                               "m.json",
                               "oldest-but-one.json",
                               "z-oldest.json"};
    // Entry i is given an age of i + 1 days, so byAge[0] is one day old and byAge[7] eight days.
    for (int i = 0; i < byAge.size(); ++i) {
        QVERIFY(Sandbox::writeBytes(backups + "/" + byAge[i], "{}"));
        QVERIFY(setModified(backups + "/" + byAge[i], now.addDays(-(i + 1))));
    }
    // At five years old these would be the first to go if they counted. They show that the match
    // is on the exact lower-case ending ".json".
    for (const char* other : {"ancient.txt", "ANCIENT.JSON", "ancient.json.bak"}) {
        QVERIFY(Sandbox::writeBytes(backups + "/" + other, "{}"));
        QVERIFY(setModified(backups + "/" + other, now.addYears(-5)));
    }
    // A directory does not count even when its name ends in ".json", and the old file inside it
    // must not be reached either.
    QVERIFY(QDir().mkpath(backups + "/folder.json"));
    QVERIFY(Sandbox::writeBytes(backups + "/folder.json/nested.json", "{}"));
    QVERIFY(setModified(backups + "/folder.json/nested.json", now.addYears(-5)));
    // The link's target, a.json, is itself young enough to be kept, so link.json is in no danger
    // of being left dangling.
    QVERIFY(QFile::link(backups + "/a.json", backups + "/link.json"));

    inst.service.performDailyBackup(sampleData("today"));

    QStringList expected = {"ancient.txt", "ANCIENT.JSON", "ancient.json.bak", "folder.json", "link.json"};
    // Eight counted files and today's backup make nine, of which the seven newest stay: today's
    // and byAge[0] to byAge[5]. The two oldest, byAge[6] and byAge[7], are removed.
    expected += byAge.mid(0, 6);
    const QDate today = QDate::currentDate();
    expected += QString("zeltrova_backup_%1-%2-%3.json")
                    .arg(today.year())
                    .arg(today.month(), 2, 10, QChar('0'))
                    .arg(today.day(), 2, 10, QChar('0'));
    // QDir and QStringList may order names differently, for instance by case, so both lists are
    // sorted the same way before they are compared.
    expected.sort();
    QStringList actual = entriesOf(backups);
    actual.sort();
    QCOMPARE(actual, expected);
    QVERIFY(QFileInfo::exists(backups + "/folder.json/nested.json"));

    // Pruning runs on every call, also when today's backup already exists.
    QVERIFY(Sandbox::writeBytes(backups + "/late.json", "{}"));
    // One minute of age places the file behind today's backup and ahead of all entries of byAge.
    QVERIFY(setModified(backups + "/late.json", now.addSecs(-60)));
    inst.service.performDailyBackup(sampleData("again"));
    QVERIFY(QFileInfo::exists(backups + "/late.json"));
    // The first pruning left seven counted files and late.json makes eight, so the oldest one
    // left, byAge[5] at six days, has to go.
    QVERIFY(!QFileInfo::exists(backups + "/" + byAge[5]));
}

void TestStorageService::settingsFiles_writtenCompactAndWhole() {
    Installation inst;
    const QString dir = inst.portableDir();
    QVERIFY(inst.service.getWorkingDir());
    // Resolving the directory creates it but writes no settings files into it; those appear with
    // the first save of each kind.
    QCOMPARE(entriesOf(dir), QStringList());

    QVERIFY(inst.service.saveThemeMode("light"));
    QVERIFY(inst.service.saveThemeMode("dark"));
    QCOMPARE(Sandbox::readBytes(dir + "/zeltrova_theme.json"), QByteArray(R"({"themeMode":"dark"})"));
    QCOMPARE(inst.service.loadThemeMode(), std::optional<QString>("dark"));

    QVERIFY(inst.service.saveLanguage("ja"));
    QCOMPARE(Sandbox::readBytes(dir + "/zeltrova_lang.json"), QByteArray(R"({"language":"ja"})"));
    QCOMPARE(inst.service.loadLanguage(), std::optional<QString>("ja"));

    // The keys are written in the order given here. A QJsonObject would sort them and put
    // defaultViewMode first, and the byte comparison below would fail.
    const OrderedJsonObject settings = {
        {"noteCardStyle", "compactTitleOnly"}, {"defaultViewMode", "preview"}, {"storageMode", "portable"}};
    QVERIFY(inst.service.saveSettings(settings));
    QCOMPARE(Sandbox::readBytes(dir + "/zeltrova_settings.json"),
             QByteArray(R"({"noteCardStyle":"compactTitleOnly","defaultViewMode":"preview",)"
                        R"("storageMode":"portable"})"));
    // Loading answers a QJsonObject, so the order of the keys is lost on the way back; only the
    // values and their number can be compared.
    const std::optional<QJsonObject> loaded = inst.service.loadSettings();
    QVERIFY(loaded);
    QCOMPARE(loaded->value("defaultViewMode").toString(), QString("preview"));
    QCOMPARE(loaded->size(), 3);

    // A shorter write replaces the whole content.
    QVERIFY(inst.service.saveSettings({{"noteCardStyle", "detailed"}}));
    QCOMPARE(Sandbox::readBytes(dir + "/zeltrova_settings.json"), QByteArray(R"({"noteCardStyle":"detailed"})"));
}

void TestStorageService::settingsFiles_loadRules_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expectedText"); // for the theme and language files; null: none
    QTest::addColumn<bool>("settingsLoads");

    QTest::newRow("missing") << QByteArray() << QString() << false;
    // The same bytes go into all three files, so the text appears under both keys the loaders look
    // for.
    QTest::newRow("string") << QByteArray(R"({"themeMode":"light","language":"light"})") << "light" << true;
    // The settings loader accepts any JSON object. The theme and language loaders also need their
    // own key, with a string as its value.
    QTest::newRow("other keys only") << QByteArray(R"({"other":"light"})") << QString() << true;
    QTest::newRow("number") << QByteArray(R"({"themeMode":1,"language":1})") << QString() << true;
    QTest::newRow("null value") << QByteArray(R"({"themeMode":null,"language":null})") << QString() << true;
    QTest::newRow("array") << QByteArray(R"(["light"])") << QString() << false;
    QTest::newRow("JSON null") << QByteArray("null") << QString() << false;
    QTest::newRow("a bare string") << QByteArray(R"("light")") << QString() << false;
    QTest::newRow("not JSON") << QByteArray(R"({"themeMode":"light")") << QString() << false;
    QTest::newRow("empty file") << QByteArray("") << QString() << false;
}

void TestStorageService::settingsFiles_loadRules() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expectedText);
    QFETCH(bool, settingsLoads);
    Installation inst;
    // Asking for the directory creates it first, so the files are put where the loaders will look.
    const QString dir = *inst.service.getWorkingDir();
    if (!bytes.isNull()) {
        for (const char* name : {"zeltrova_theme.json", "zeltrova_lang.json", "zeltrova_settings.json"})
            QVERIFY(Sandbox::writeBytes(dir + "/" + name, bytes));
    }
    // A null text in the row stands for "no value", which an empty string would not.
    const std::optional<QString> expected =
        expectedText.isNull() ? std::nullopt : std::optional<QString>(expectedText);

    QCOMPARE(inst.service.loadThemeMode(), expected);
    QCOMPARE(inst.service.loadLanguage(), expected);
    QCOMPARE(inst.service.loadSettings().has_value(), settingsLoads);
    // A damaged file is neither copied nor removed.
    QCOMPARE(entriesOf(dir).size(), bytes.isNull() ? 0 : 3);
}

void TestStorageService::exportData_writesChosenFile() {
    Installation inst;
    const QString target = inst.tmp.path() + "/exports/mine.json";
    QVERIFY(Sandbox::writeBytes(target, "an older file of that name, longer than nothing at all"));
    inst.dialogs.answer = target;

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const AppData data = sampleData("exported", 2);
    // A successful export answers the path the user chose, and the file already there is replaced.
    QCOMPARE(inst.service.exportData(data), std::optional<QString>(target));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    QCOMPARE(Sandbox::readBytes(target), data.toJson());
    QCOMPARE(inst.dialogs.saveRequests.last().title, QString("Zeltrova Data Export"));
    QCOMPARE(inst.dialogs.lastExtensions, QStringList{"json"});
    const QString suggested = inst.dialogs.saveRequests.last().suggestedName;
    QVERIFY(suggested.startsWith("zeltrova_backup_") && suggested.endsWith(".json"));
    // The prefix "zeltrova_backup_" has 16 characters and ".json" has 5; what remains is the time
    // in milliseconds. Text that is not a number converts to 0 and fails the lower bound.
    const qint64 stamp = suggested.mid(16, suggested.size() - 16 - 5).toLongLong();
    QVERIFY(stamp >= before && stamp <= after);

    // An unwritable target answers none.
    inst.dialogs.answer = inst.tmp.path() + "/exports/mine.json/inside.json";
    QVERIFY(!inst.service.exportData(data));
}

void TestStorageService::exportAndImport_cancelled_answerNone() {
    Installation inst;
    QVERIFY(inst.service.saveData(sampleData("current")));
    const QStringList before = entriesOf(inst.portableDir());
    // An empty optional is what the dialogs answer when the user cancels.
    inst.dialogs.answer = std::nullopt;

    QVERIFY(!inst.service.exportData(sampleData("current")));
    QVERIFY(!inst.service.importData());
    QCOMPARE(inst.dialogs.lastExtensions, QStringList{"json"});
    QCOMPARE(entriesOf(inst.portableDir()), before);
}

void TestStorageService::importData_readsWholeDocumentOrNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("expectedNotes"); // -1: the import fails

    const QByteArray good = sampleData("imported", 3).toJson();
    QTest::newRow("own export") << good << 3;
    // The program's name in the document is not a condition for importing it.
    QTest::newRow("another program's document")
        << QByteArray(good).replace(R"("app": "Zeltrova")", R"("app": "Other")") << 3;
    // Without its folderId a note is invalid, and the import then fails as a whole instead of
    // dropping that note.
    QTest::newRow("one bad note") << QByteArray(good).replace(
                                         R"("folderId": "6f1c2b9e-3a51-4c8e-9d0b-2f7a1e4c5d60",)", "")
                                  << -1;
    // The number is far beyond the range of a double, which ends near 1.8e308. It sits under a key
    // that no note needs, so it must not make the document fail.
    QTest::newRow("numbers JSON allows beyond what is stored")
        << QByteArray(good).replace(R"("app": "Zeltrova")",
                                    R"("app": "Zeltrova", "size": 18446744073709551616e400)")
        << 3;
    QTest::newRow("not JSON") << good.left(good.size() - 3) << -1;
    QTest::newRow("not an object") << QByteArray("[]") << -1;
    QTest::newRow("no such file") << QByteArray() << -1;
}

void TestStorageService::importData_readsWholeDocumentOrNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, expectedNotes);
    Installation inst;
    const QString source = inst.tmp.path() + "/picked.json";
    if (!bytes.isNull())
        QVERIFY(Sandbox::writeBytes(source, bytes));
    inst.dialogs.answer = source;
    // The listing is taken after the source file is written, so any difference later comes from
    // the import.
    const QStringList before = entriesOf(inst.tmp.path());

    const std::optional<AppData> imported = inst.service.importData();
    // A negative count marks the rows in which nothing at all may be returned.
    QCOMPARE(imported.has_value(), expectedNotes >= 0);
    if (imported)
        QCOMPARE(imported->notes.size(), expectedNotes);
    // Nothing is copied aside or written anywhere.
    QCOMPARE(entriesOf(inst.tmp.path()), before);
    QCOMPARE(Sandbox::readBytes(source), bytes);
}

void TestStorageService::switchStorageMode_copiesBothWays() {
    Installation inst;
    const QString portable = inst.portableDir();
    const QString support = inst.appSupportDir();
    const AppData current = sampleData("current");

    // Two saves are needed so that a ".bak" file exists and can be seen to travel with the data
    // file.
    QVERIFY(inst.service.saveData(sampleData("previous")));
    QVERIFY(inst.service.saveData(current));
    QVERIFY(inst.service.saveThemeMode("light"));
    inst.service.performDailyBackup(current);
    QVERIFY(Sandbox::writeBytes(portable + "/media/img_1.png", "\x89PNG\r\n"));
    QVERIFY(Sandbox::writeBytes(portable + "/.hidden", "h"));
    // Empty directories are created as well, so copying cannot work from a list of files alone.
    QVERIFY(QDir().mkpath(portable + "/empty/deeper"));
    QVERIFY(Sandbox::writeBytes(inst.tmp.path() + "/outside.txt", "outside"));
    // One link leads to a file and one to a directory, both outside the data folder. Neither the
    // links nor what they point to may reach the target.
    QVERIFY(QFile::link(inst.tmp.path() + "/outside.txt", portable + "/link.txt"));
    QVERIFY(QFile::link(inst.tmp.path(), portable + "/dirlink"));
    // An older database in the target is kept aside and replaced; unrelated files there stay.
    QVERIFY(Sandbox::writeBytes(support + "/zeltrova_data.json", "older"));
    QVERIFY(Sandbox::writeBytes(support + "/unrelated.txt", "stays"));

    QVERIFY(inst.service.switchStorageMode(StorageMode::appData));
    QCOMPARE(inst.service.activeStorageMode(), StorageMode::appData);
    QCOMPARE(inst.service.getWorkingDir(), std::optional<QString>(support));
    QCOMPARE(Sandbox::readBytes(inst.configPath()), QByteArray(R"({"storageMode":"appData"})"));
    QCOMPARE(Sandbox::readBytes(support + "/zeltrova_data.json"), current.toJson());
    QCOMPARE(Sandbox::readBytes(support + "/zeltrova_data.json.bak"), sampleData("previous").toJson());
    QCOMPARE(Sandbox::readBytes(support + "/zeltrova_theme.json"), QByteArray(R"({"themeMode":"light"})"));
    QCOMPARE(Sandbox::readBytes(support + "/media/img_1.png"), QByteArray("\x89PNG\r\n"));
    QCOMPARE(Sandbox::readBytes(support + "/.hidden"), QByteArray("h"));
    // The target's backups hold the source's entries plus the "replaced" directory, which the
    // switch made for the older data file.
    QStringList backups = entriesOf(portable + "/backups") << "replaced";
    backups.sort();
    QCOMPARE(entriesOf(support + "/backups"), backups);
    const QStringList kept = entriesOf(support + "/backups/replaced");
    QCOMPARE(kept.size(), 1);
    // The older file was not even valid JSON. It is kept by its bytes, whether or not it can be
    // read as a database.
    QCOMPARE(Sandbox::readBytes(support + "/backups/replaced/" + kept.first()), QByteArray("older"));
    QVERIFY(QFileInfo(support + "/empty/deeper").isDir());
    // exists follows a link and answers false for a dangling one, so isSymLink is asked as well to
    // rule out a copied link of any kind.
    QVERIFY(!QFileInfo::exists(support + "/link.txt") && !QFileInfo(support + "/link.txt").isSymLink());
    QVERIFY(!QFileInfo::exists(support + "/dirlink") && !QFileInfo(support + "/dirlink").isSymLink());
    QCOMPARE(Sandbox::readBytes(support + "/unrelated.txt"), QByteArray("stays"));
    // The old directory keeps everything.
    QCOMPARE(Sandbox::readBytes(portable + "/zeltrova_data.json"), current.toJson());

    // Saves now go to the new directory.
    const AppData later = sampleData("later");
    QVERIFY(inst.service.saveData(later));
    QCOMPARE(Sandbox::readBytes(support + "/zeltrova_data.json"), later.toJson());
    // The portable copy stays at the state of the switch: the two directories are not kept in step
    // afterwards.
    QCOMPARE(Sandbox::readBytes(portable + "/zeltrova_data.json"), current.toJson());

    // Back again: everything, the configuration file included, goes the other way; the configuration then
    // records the portable mode.
    QVERIFY(inst.service.switchStorageMode(StorageMode::portable));
    QCOMPARE(inst.service.getWorkingDir(), std::optional<QString>(portable));
    QCOMPARE(Sandbox::readBytes(portable + "/zeltrova_data.json"), later.toJson());
    // The save of the later data turned the current version into the backup in the
    // application-support directory, and that backup came back with the rest.
    QCOMPARE(Sandbox::readBytes(portable + "/zeltrova_data.json.bak"), current.toJson());
    QCOMPARE(Sandbox::readBytes(portable + "/unrelated.txt"), QByteArray("stays"));
    // The copied configuration still says "appData" because files are copied before the new mode
    // is recorded. It is a plain copy; the one at configPath decides.
    QCOMPARE(Sandbox::readBytes(portable + "/zeltrova_config.json"), QByteArray(R"({"storageMode":"appData"})"));
    QCOMPARE(Sandbox::readBytes(inst.configPath()), QByteArray(R"({"storageMode":"portable"})"));

    // A new run reads the recorded mode.
    StorageModeState nextRun;
    // An unused mode state has nothing resolved yet, so this service has to read the configuration
    // file.
    StorageService restarted(&nextRun, &inst.paths);
    QCOMPARE(restarted.activeStorageMode(), StorageMode::portable);
}

void TestStorageService::switchStorageMode_sameMode_touchesNothing() {
    Installation inst;
    // Asking for the mode already in use succeeds, but it records no choice and does not create
    // the other directory.
    QVERIFY(inst.service.switchStorageMode(StorageMode::portable));
    QVERIFY(!QFileInfo::exists(inst.configPath()));
    QVERIFY(!QFileInfo::exists(inst.appSupportDir()));
}

void TestStorageService::switchStorageMode_targetUnusable_keepsMode() {
    Installation inst;
    const AppData data = sampleData("stays here");
    QVERIFY(inst.service.saveData(data));
    // A file stands where the application-support directory would be created.
    QVERIFY(QDir().mkpath(QFileInfo(inst.appSupportDir()).absolutePath()));
    // The parent directory has to exist first; the file then occupies the directory's own name,
    // which stops root as well.
    QVERIFY(Sandbox::writeBytes(inst.appSupportDir(), "a file"));

    // The switch must fail before anything is recorded: the mode, the directory and the data
    // loaded afterwards are all the old ones.
    QVERIFY(!inst.service.switchStorageMode(StorageMode::appData));
    QCOMPARE(inst.service.activeStorageMode(), StorageMode::portable);
    QCOMPARE(inst.service.getWorkingDir(), std::optional<QString>(inst.portableDir()));
    QCOMPARE(inst.service.loadData()->toJson(), data.toJson());
}

void TestStorageService::openWorkingFolder_opensCreatedDirectory() {
    Installation inst;
    // No earlier call has created the directory, so the service must make it before handing it to
    // the opener.
    inst.service.openWorkingFolderInExplorer();
    QCOMPARE(inst.opener.opened, QStringList{inst.portableDir()});
    QVERIFY(QFileInfo(inst.portableDir()).isDir());
}

// No window system is needed, because the dialogs and the folder opener are answered by the
// installation's own objects.
QTEST_GUILESS_MAIN(TestStorageService)
#include "tst_storage_service.moc"

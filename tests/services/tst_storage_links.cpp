// The storage service among symbolic links and databases that are already there: a link planted at a name
// the program writes, a data file the user keeps as a link into a synced folder, and a storage switch onto
// a directory that holds another data file.

#include "storage_sandbox.h"

#include <QDate>
#include <QTest>

#include <functional>

namespace {

QString dailyBackupName() {
    return QStringLiteral("zeltrova_backup_%1.json")
        .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

QStringList keptCopies(const QString& dir) {
    return QDir(dir + "/backups/replaced").entryList(QDir::Files, QDir::Name);
}

using Write = std::function<bool(StorageService&)>;

} // namespace

Q_DECLARE_METATYPE(Write)

class TestStorageLinks : public QObject {
    Q_OBJECT

private slots:
    void plantedLinkAtTemporaryName_isNeverWrittenThrough_data();
    void plantedLinkAtTemporaryName_isNeverWrittenThrough();
    void linkedDataFile_isSavedThroughTheLink();
    void switchOntoAnotherDataFile_keepsItFirst_data();
    void switchOntoAnotherDataFile_keepsItFirst();
    void switchOntoLinkedDataFile_writesThroughTheLink();
    void countNotesForSwitch_readsBothDataFiles();
};

void TestStorageLinks::plantedLinkAtTemporaryName_isNeverWrittenThrough_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<Write>("write");

    const AppData data = sampleData("saved");
    QTest::newRow("data file") << "zeltrova_data.json"
                               << Write([data](StorageService& s) { return s.saveData(data); });
    QTest::newRow("settings file") << "zeltrova_settings.json" << Write([](StorageService& s) {
        return s.saveSettings({{"noteCardStyle", "detailed"}});
    });
    QTest::newRow("theme file") << "zeltrova_theme.json"
                                << Write([](StorageService& s) { return s.saveThemeMode("dark"); });
    QTest::newRow("language file") << "zeltrova_lang.json"
                                   << Write([](StorageService& s) { return s.saveLanguage("ja"); });
    QTest::newRow("daily backup") << "backups/" + dailyBackupName() << Write([data](StorageService& s) {
        s.performDailyBackup(data);
        return true;
    });
}

// A link at "<file>.tmp" to a file outside the data folder (any file the user can write) must not receive
// the next version: the temporary file is made anew and renamed into place.
void TestStorageLinks::plantedLinkAtTemporaryName_isNeverWrittenThrough() {
    QFETCH(QString, written);
    QFETCH(Write, write);
    Installation inst;
    const QString dir = inst.portableDir();
    const QString victim = inst.tmp.path() + "/victim.txt";
    const QByteArray victimBytes = "the user's own file, outside the data folder\n";
    QVERIFY(Sandbox::writeBytes(victim, victimBytes));
    QVERIFY(QDir().mkpath(QFileInfo(dir + '/' + written).absolutePath()));
    QVERIFY(QFile::link(victim, dir + '/' + written + ".tmp"));

    QVERIFY(write(inst.service));
    QCOMPARE(Sandbox::readBytes(victim), victimBytes);
    const QFileInfo result(dir + '/' + written);
    QVERIFY(result.isFile() && !result.isSymLink());
    QVERIFY(result.size() > 0);
    QVERIFY(!QFileInfo(dir + '/' + written + ".tmp").isSymLink());
}

// The data file is a link into a synced folder: saves replace the file the link points to, beside it, and
// the link stays a link, so the synced copy keeps following every change.
void TestStorageLinks::linkedDataFile_isSavedThroughTheLink() {
    Installation inst;
    const QString dir = inst.portableDir();
    const QString synced = inst.tmp.path() + "/Sync/notes/zeltrova_data.json";
    const QString link = dir + "/zeltrova_data.json";
    const AppData first = sampleData("first", 2);
    QVERIFY(Sandbox::writeBytes(synced, first.toJson()));
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(QFile::link(synced, link));
    // Kept private by its owner: the new versions stay so.
    QVERIFY(QFile::setPermissions(synced, QFile::ReadOwner | QFile::WriteOwner));

    const std::optional<AppData> loaded = inst.service.loadData();
    QVERIFY(loaded);
    QCOMPARE(loaded->toJson(), first.toJson());
    const AppData second = sampleData("second", 3);
    QVERIFY(inst.service.saveData(second));
    const AppData third = sampleData("third", 1);
    QString conflict;
    QVERIFY(inst.service.saveData(third, &conflict));
    QVERIFY(conflict.isEmpty());

    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), synced);
    QCOMPARE(Sandbox::readBytes(synced), third.toJson());
    QCOMPARE(Sandbox::readBytes(synced + ".bak"), second.toJson());
    QVERIFY(!(QFile::permissions(synced) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther)));
    QVERIFY(!QFileInfo::exists(synced + ".tmp"));
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             QStringList{"zeltrova_data.json"});
}

void TestStorageLinks::switchOntoAnotherDataFile_keepsItFirst_data() {
    QTest::addColumn<bool>("sourceHasData");
    QTest::addColumn<bool>("sameBytes");
    QTest::newRow("different database there") << true << false;
    QTest::newRow("the same database there") << true << true;
    QTest::newRow("nothing saved here yet") << false << false;
}

// The switch back of a user whose notes were left in the portable folder: they are kept as a dated copy in
// the target's backups before the data file there is replaced.
void TestStorageLinks::switchOntoAnotherDataFile_keepsItFirst() {
    QFETCH(bool, sourceHasData);
    QFETCH(bool, sameBytes);
    Installation inst;
    const QByteArray users = sampleData("the user's notes", 5).toJson();
    const QByteArray seeded = sameBytes ? users : sampleData("seeded elsewhere", 3).toJson();
    QVERIFY(Sandbox::writeBytes(inst.portableDir() + "/zeltrova_data.json", users));
    QVERIFY(Sandbox::writeBytes(inst.configPath(), R"({"storageMode":"appData"})"));
    if (sourceHasData)
        QVERIFY(Sandbox::writeBytes(inst.appSupportDir() + "/zeltrova_data.json", seeded));

    QString kept;
    QVERIFY(inst.service.switchStorageMode(StorageMode::portable, &kept));
    QCOMPARE(inst.service.activeStorageMode(), StorageMode::portable);
    if (sourceHasData)
        QCOMPARE(Sandbox::readBytes(inst.portableDir() + "/zeltrova_data.json"), seeded);
    const QStringList copies = keptCopies(inst.portableDir());
    if (sameBytes) {
        QVERIFY(kept.isEmpty());
        QCOMPARE(copies, QStringList());
        return;
    }
    QCOMPARE(copies.size(), 1);
    QCOMPARE(kept, inst.portableDir() + "/backups/replaced/" + copies.first());
    const QString stamp = QDate::currentDate().toString("yyyy-MM-dd");
    QVERIFY2(copies.first().startsWith("zeltrova_data_" + stamp + "_") && copies.first().endsWith(".json"),
             qPrintable(copies.first()));
    QCOMPARE(Sandbox::readBytes(kept), users);

    // Pruning the daily backups never takes it, however many there are.
    for (int day = 1; day <= 9; ++day)
        QVERIFY(
            Sandbox::writeBytes(inst.portableDir() +
                           QString("/backups/zeltrova_backup_2020-01-%1.json").arg(day, 2, 10, QChar('0')),
                       "{}"));
    inst.service.performDailyBackup(sampleData("today"));
    QCOMPARE(Sandbox::readBytes(kept), users);
}

// A target data file kept as a link is replaced where it points, and its earlier content is kept.
void TestStorageLinks::switchOntoLinkedDataFile_writesThroughTheLink() {
    Installation inst;
    const QString synced = inst.tmp.path() + "/Sync/zeltrova_data.json";
    const QByteArray before = sampleData("in the synced folder", 2).toJson();
    QVERIFY(Sandbox::writeBytes(synced, before));
    QVERIFY(QDir().mkpath(inst.appSupportDir()));
    QVERIFY(QFile::link(synced, inst.appSupportDir() + "/zeltrova_data.json"));
    const QByteArray moved = sampleData("moved", 1).toJson();
    QVERIFY(Sandbox::writeBytes(inst.portableDir() + "/zeltrova_data.json", moved));

    QString kept;
    QVERIFY(inst.service.switchStorageMode(StorageMode::appData, &kept));
    QVERIFY(QFileInfo(inst.appSupportDir() + "/zeltrova_data.json").isSymLink());
    QCOMPARE(Sandbox::readBytes(synced), moved);
    QCOMPARE(Sandbox::readBytes(kept), before);
}

void TestStorageLinks::countNotesForSwitch_readsBothDataFiles() {
    Installation inst;
    QVERIFY(Sandbox::writeBytes(inst.portableDir() + "/zeltrova_data.json", sampleData("here", 3).toJson()));
    StorageService::NoteCounts counts = inst.service.countNotesForSwitch(StorageMode::appData);
    QCOMPARE(counts.current, 3);
    QCOMPARE(counts.target, -1);
    QVERIFY(Sandbox::writeBytes(inst.appSupportDir() + "/zeltrova_data.json", sampleData("there", 5).toJson()));
    counts = inst.service.countNotesForSwitch(StorageMode::appData);
    QCOMPARE(counts.target, 5);
    QVERIFY(Sandbox::writeBytes(inst.appSupportDir() + "/zeltrova_data.json", "{ damaged"));
    QCOMPARE(inst.service.countNotesForSwitch(StorageMode::appData).target, -1);
}

QTEST_GUILESS_MAIN(TestStorageLinks)
#include "tst_storage_links.moc"

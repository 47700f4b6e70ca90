// A data file changed by another writer (a second copy of the program, a file-sync tool) is never
// overwritten unseen: its version is kept beside the data file before this process's version is saved.

#include "temp_installation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

enum class Before { noFile, validFile, damagedFile };
enum class Other { nothing, secondCopySaves, replacedByRename, rewrittenInPlace, deleted };

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList conflictCopies(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("zeltrova_data.json.conflict_*")}, QDir::Files | QDir::Hidden);
}

} // namespace

class DataFileConflictTest final : public QObject {
    Q_OBJECT

private slots:
    void save_keepsWhatAnotherWriterWrote_data();
    void save_keepsWhatAnotherWriterWrote();
    void save_withoutLoadOverwritesAsBefore();
    void save_afterSwitchingThereAndBackIsNoConflict();
};

void DataFileConflictTest::save_keepsWhatAnotherWriterWrote_data() {
    QTest::addColumn<Before>("before");
    QTest::addColumn<Other>("other");
    QTest::addColumn<bool>("keepsCopy");

    QTest::newRow("our own saves follow each other") << Before::validFile << Other::nothing << false;
    QTest::newRow("seeded database, nobody else") << Before::noFile << Other::nothing << false;
    QTest::newRow("damaged file replaced by our save") << Before::damagedFile << Other::nothing << false;
    QTest::newRow("second copy of the program saved") << Before::validFile << Other::secondCopySaves << true;
    QTest::newRow("sync tool renamed a new file in") << Before::validFile << Other::replacedByRename << true;
    QTest::newRow("editor rewrote it in place") << Before::validFile << Other::rewrittenInPlace << true;
    QTest::newRow("created while we had none") << Before::noFile << Other::replacedByRename << true;
    QTest::newRow("deleted by someone else") << Before::validFile << Other::deleted << false;
}

void DataFileConflictTest::save_keepsWhatAnotherWriterWrote() {
    QFETCH(Before, before);
    QFETCH(Other, other);
    QFETCH(bool, keepsCopy);

    QTemporaryDir root;
    TempInstallation ours(root.path());
    const QString dir = *ours.service.getWorkingDir();
    const QString dataPath = ours.dataPath(dir);
    if (before == Before::validFile)
        QVERIFY(writeFile(dataPath, generatedDatabase(3, 1).toJson()));
    else if (before == Before::damagedFile)
        QVERIFY(writeFile(dataPath, QByteArrayLiteral("{\"version\": \"1.0.0\", \"notes\": [")));

    // Both copies read the file at start.
    TempInstallation second(root.path());
    const bool loaded = ours.service.loadData().has_value();
    QCOMPARE(loaded, before == Before::validFile);
    second.service.loadData();
    if (other == Other::nothing) // a first save of our own, so the next one follows a save, not a load
        QVERIFY(ours.service.saveData(generatedDatabase(3, 2)));

    const QByteArray theirs = generatedDatabase(5, 7).toJson();
    switch (other) {
    case Other::nothing:
        break;
    case Other::secondCopySaves:
        QVERIFY(second.service.saveData(generatedDatabase(5, 7)));
        break;
    case Other::replacedByRename:
        QVERIFY(writeFile(dataPath + QStringLiteral(".synctmp"), theirs));
        QVERIFY(std::rename(QFile::encodeName(dataPath + QStringLiteral(".synctmp")).constData(),
                            QFile::encodeName(dataPath).constData()) == 0);
        break;
    case Other::rewrittenInPlace:
        QVERIFY(writeFile(dataPath, theirs));
        break;
    case Other::deleted:
        QVERIFY(QFile::remove(dataPath));
        break;
    }

    QString kept = QStringLiteral("stale");
    QVERIFY(ours.service.saveData(generatedDatabase(4, 3), &kept));
    QCOMPARE(generationOf(fileBytes(dataPath), 4), 3);
    if (keepsCopy) {
        QCOMPARE(conflictCopies(dir).size(), 1);
        QCOMPARE(kept, dir + QLatin1Char('/') + conflictCopies(dir).first());
        QCOMPARE(fileBytes(kept), theirs);
    } else {
        QVERIFY2(conflictCopies(dir).isEmpty(), qPrintable(conflictCopies(dir).join(' ')));
        QVERIFY(kept.isEmpty());
    }

    // Once kept, the other version is not kept again by the saves that follow.
    QVERIFY(ours.service.saveData(generatedDatabase(4, 4), &kept));
    QVERIFY(kept.isEmpty());
    QCOMPARE(conflictCopies(dir).size(), keepsCopy ? 1 : 0);
    QCOMPARE(generationOf(fileBytes(dataPath + QStringLiteral(".bak")), 4), 3);
}

void DataFileConflictTest::save_withoutLoadOverwritesAsBefore() {
    // A process that has neither read nor written the data file has nothing to compare with (the storage
    // switch copies into a directory and the next save writes there).
    QTemporaryDir root;
    TempInstallation ours(root.path());
    const QString dir = *ours.service.getWorkingDir();
    QVERIFY(writeFile(ours.dataPath(dir), generatedDatabase(2, 1).toJson()));
    QString kept;
    QVERIFY(ours.service.saveData(generatedDatabase(2, 2), &kept));
    QVERIFY(kept.isEmpty());
    QVERIFY(conflictCopies(dir).isEmpty());
    QCOMPARE(generationOf(fileBytes(ours.dataPath(dir) + QStringLiteral(".bak")), 2), 1);
}

void DataFileConflictTest::save_afterSwitchingThereAndBackIsNoConflict() {
    // Each switch copies the data file over the other directory's; those copies are this process's own.
    QTemporaryDir root;
    TempInstallation ours(root.path());
    QVERIFY(ours.service.saveData(generatedDatabase(2, 1)));
    QVERIFY(ours.service.loadData());
    QVERIFY(ours.service.switchStorageMode(StorageMode::appData));
    QVERIFY(ours.service.switchStorageMode(StorageMode::portable));
    QString kept;
    QVERIFY(ours.service.saveData(generatedDatabase(2, 2), &kept));
    QVERIFY(kept.isEmpty());
    QVERIFY(ours.service.switchStorageMode(StorageMode::appData));
    QVERIFY(ours.service.saveData(generatedDatabase(2, 3), &kept));
    QVERIFY(kept.isEmpty());
    QVERIFY(conflictCopies(ours.portableDir()).isEmpty() && conflictCopies(ours.appSupportDir()).isEmpty());
    QCOMPARE(generationOf(fileBytes(ours.dataPath(ours.appSupportDir())), 2), 3);
}

QTEST_GUILESS_MAIN(DataFileConflictTest)
#include "tst_data_file_conflict.moc"

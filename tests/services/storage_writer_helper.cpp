// A writer process for the tests that kill it in the middle of its work. It opens the installation under
// the given root as the program does (storage mode resolved afresh, data file loaded), then repeats one
// kind of write until it is killed, telling on standard output what has finished:
//   save    saves generation after generation of the database           prints "saved <generation>"
//   backup  removes today's backup and writes it again                   prints "backup <generation>"
//   switch  switches the storage mode back and forth, saving in between  prints "saved ..." and "switched"
// Exit code 2: the data file that was there could not be loaded.

#include "temp_installation.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {

void report(const QByteArray& line) {
    const QByteArray text = line + '\n';
    // Unbuffered: what is printed has happened, even if the process dies right after.
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text.constData(), size_t(text.size()));
}

// Turns `data` into generatedDatabase(noteCount, generation) by changing only what differs.
void setGeneration(AppData& data, int noteCount, int generation) {
    const AppData reference = generatedDatabase(1, generation);
    data.notes.first().title = reference.notes.first().title;
    data.exportedAt = reference.exportedAt;
    Q_UNUSED(noteCount);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 64;
    const QByteArray mode = argv[1];
    const QString root = QString::fromLocal8Bit(argv[2]);
    const int noteCount = QByteArray(argv[3]).toInt();

    TempInstallation installation(root);
    StorageService& storage = installation.service;
    const std::optional<QString> dir = storage.getWorkingDir();
    if (!dir)
        return 3;

    int generation = 1;
    if (QFile::exists(installation.dataPath(*dir))) {
        const std::optional<AppData> loaded = storage.loadData();
        if (!loaded)
            return 2;
        generation = generationOf(loaded->toJson(), noteCount);
        if (generation < 0)
            return 2;
        ++generation;
    } else {
        storage.loadData();
    }

    AppData data = generatedDatabase(noteCount, generation);
    if (mode == "save") {
        for (;; ++generation) {
            setGeneration(data, noteCount, generation);
            if (!storage.saveData(data))
                return 4;
            report("saved " + QByteArray::number(generation));
        }
    }
    if (mode == "backup") {
        if (!storage.saveData(data))
            return 4;
        report("saved " + QByteArray::number(generation));
        const QString backups = *dir + QStringLiteral("/backups/");
        const QDate today = QDate::currentDate();
        const QString todayFile =
            backups +
            QStringLiteral("zeltrova_backup_%1.json").arg(today.toString(QStringLiteral("yyyy-MM-dd")));
        for (int round = 1;; ++round) {
            // Older backups for the pruning to delete.
            QDir().mkpath(backups);
            for (int old = 0; old < 2; ++old) {
                const QString name = backups + QStringLiteral("old_%1_%2.json").arg(round).arg(old);
                // Written beside the installation and moved in whole: the backups hold only the program's
                // files.
                const QString part = root + QStringLiteral("/old_backup.part");
                QFile extra(part);
                if (extra.open(QIODevice::WriteOnly) && extra.write(generatedDatabase(1, 0).toJson()) > 0) {
                    extra.close();
                    QFile::rename(part, name);
                }
            }
            QFile::remove(todayFile);
            setGeneration(data, noteCount, generation + round);
            storage.performDailyBackup(data);
            report("backup " + QByteArray::number(generation + round));
        }
    }
    if (mode == "switch") {
        for (;; ++generation) {
            setGeneration(data, noteCount, generation);
            if (!storage.saveData(data))
                return 4;
            report("saved " + QByteArray::number(generation));
            const StorageMode other = storage.activeStorageMode() == StorageMode::portable
                                          ? StorageMode::appData
                                          : StorageMode::portable;
            if (!storage.switchStorageMode(other))
                return 5;
            report("switched");
        }
    }
    return 64;
}

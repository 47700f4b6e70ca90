/*
 * Lets the application share its data file with other programs: it notices when the file was
 * changed from outside, reads it without side effects, and finds and files away the conflict
 * copies sync tools leave. Detection compares a fresh stamp of the file with the one kept in the
 * shared storage state. A caller reads with a stamp, then passes that same stamp to
 * acceptDataFile() so that this version stops counting as changed. The methods that write into the
 * working directory move themselves to the file thread first, while the reading ones run where
 * they are called.
 */
#include "services/durable_file.h"
#include "services/storage_service.h"
#include "services/storage_service_p.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <cstdio>

namespace {

// Where the data file's bytes live: beside the file a linked data file points to.
QString dataDirectoryOf(const QString& dataPath) {
    const QFileInfo info(dataPath);
    if (!info.isSymLink())
        return info.absolutePath();
    // symLinkTarget() is absolute even for a relative link, so the result does not depend on the
    // process's current directory.
    return QFileInfo(info.symLinkTarget()).absolutePath();
}

bool isSyncConflictName(const QString& name) {
    // The base is "zeltrova_data", so "zeltrova_data.sync-conflict-x.json" matches. The service's
    // own "zeltrova_data.json.conflict_5" does not, because it lacks the ".json" ending.
    const QString base = QFileInfo(StorageService::dataFileName).completeBaseName();
    return name != StorageService::dataFileName && name.startsWith(base) &&
           name.endsWith(QStringLiteral(".json")) &&
           name.contains(QStringLiteral("conflict"), Qt::CaseInsensitive);
}

// The names are spelled out here, so renaming the data file, the lock file or the backups
// directory needs the same change in this text.
const char kSyncIgnore[] = "// Written by Zeltrova: files that belong to this computer alone.\n"
                           "// The notes (zeltrova_data.json) and the settings files are synced.\n"
                           "*.tmp\n"
                           ".zeltrova.lock\n"
                           ".zeltrova_probe_*\n"
                           "zeltrova_data.json.bak\n"
                           "zeltrova_data.json.conflict_*\n"
                           "zeltrova_data.json.corrupted_*\n"
                           "zeltrova_history.*\n"
                           "backups\n";

} // namespace

std::optional<DataFileStamp> StorageService::changedDataFile() {
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return std::nullopt;
    const QString path = *dir + QLatin1Char('/') + dataFileName;
    const DataFileStamp now = storage_internal::stampOf(path);
    const std::optional<DataFileStamp> known = m_modeState->knownDataFile();
    // With no stamp known yet, a regular data file counts as changed. isFile() follows links, so a
    // linked data file passes and a directory of that name does not.
    if (!now.exists || !QFileInfo(path).isFile() || (known && now == *known))
        return std::nullopt;
    return now;
}

std::optional<AppData> StorageService::readDataFile(DataFileStamp* stamp) {
    const std::optional<QByteArray> bytes = readDataFileBytes(stamp);
    if (!bytes)
        return std::nullopt;
    // When parsing fails, `stamp` has already been filled in, so a stamp alone does not mean the
    // read succeeded.
    return AppData::fromJson(*bytes);
}

std::optional<QByteArray> StorageService::readDataFileBytes(DataFileStamp* stamp) {
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return std::nullopt;
    const QString path = *dir + QLatin1Char('/') + dataFileName;
    // Taken before reading: a file replaced while it is read then still counts as changed.
    if (stamp)
        *stamp = storage_internal::stampOf(path);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return durable_file::readFile(path, maxReadBytes);
}

void StorageService::acceptDataFile(const DataFileStamp& stamp) {
    // Pass the stamp that came with the read, not a fresh one: a fresh stamp could cover a version
    // that arrived in between, which the next save would then replace without keeping it.
    m_modeState->setKnownDataFile(stamp);
}

QStringList StorageService::syncConflictFiles() {
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return {};
    const QDir beside(dataDirectoryOf(*dir + QLatin1Char('/') + dataFileName));
    QFileInfoList found;
    for (const QFileInfo& entry : beside.entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
        if (isSyncConflictName(entry.fileName()))
            found.append(entry);
    }
    // Files with equal modification times keep the order of the directory listing.
    std::stable_sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() < b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo& entry : std::as_const(found))
        paths.append(entry.absoluteFilePath());
    return paths;
}

bool StorageService::setAsideMergedFile(const QString& path) {
    // run() waits for the result, so capturing `path` by reference is sound.
    if (!onFileThread())
        return m_modeState->files().run([&] { return setAsideMergedFile(path); });
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return false;
    const QString target =
        *dir + QLatin1Char('/') + storage_internal::backupsDirName + QStringLiteral("/merged");
    if (!QDir().mkpath(target))
        return false;
    QString destination = target + QLatin1Char('/') + QFileInfo(path).fileName();
    // rename() would silently replace an existing file, so a free name is sought: after "a.json"
    // come "a_2.json" and "a_3.json". exists() follows links and is false for a dangling one,
    // hence the second test.
    for (int n = 2; QFileInfo::exists(destination) || QFileInfo(destination).isSymLink(); ++n)
        destination = target + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QLatin1Char('_') +
                      QString::number(n) + QStringLiteral(".json");
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(destination).constData()) != 0)
        return false;
    // The new entry is synced before the removal of the old one. The move has already happened, so
    // the outcome of the syncs does not change the answer.
    durable_file::syncDirectory(target);
    durable_file::syncDirectory(QFileInfo(path).absolutePath());
    return true;
}

QStringList StorageService::watchedDirectories() {
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return {};
    QStringList dirs{*dir};
    const QString beside = dataDirectoryOf(*dir + QLatin1Char('/') + dataFileName);
    // Cleaned paths are compared so that one directory spelled in two ways is not listed twice.
    if (QDir::cleanPath(beside) != QDir::cleanPath(*dir))
        dirs.append(beside);
    return dirs;
}

void StorageService::writeSyncIgnore() {
    if (!onFileThread())
        return m_modeState->files().run([this] { writeSyncIgnore(); });
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return;
    const QString path = *dir + QLatin1Char('/') + syncIgnoreFileName;
    // An ignore file already there is left alone, even if it is a dangling link, which exists()
    // alone would miss.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return;
    durable_file::replace(path, QByteArray(kSyncIgnore));
}

#include "services/storage_service.h"

#include "services/durable_file.h"
#include "services/platform.h"
#include "services/storage_service_p.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>

#include <cerrno>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using storage_internal::stampOf;

const QString& kBackupsDirName = storage_internal::backupsDirName;
constexpr int kKeptBackups = 7;

using durable_file::syncDirectory;
using durable_file::syncFile;

std::optional<QByteArray> readFile(const QString& path) {
    return durable_file::readFile(path, StorageService::maxReadBytes);
}

// Writes an export to the file the user chose. Its temporary file has a fresh random name, created
// exclusively: the user's directory may hold any name, and none of them is removed or written through.
bool writeAtomically(const QString& path, const AppData& data) {
    QSaveFile file(path);
    // A user may export into a directory where only the existing file is writable.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!data.writeJson(&file) || !syncFile(file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    syncDirectory(QFileInfo(path).absolutePath());
    return true;
}

// Copies `from` to a new file `to`, replacing whatever is there. The old target is unlinked first rather
// than overwritten: it may be a hard link shared with another file (a ".bak" made by a save).
bool replaceWithCopy(const QString& from, const QString& to) {
    if (QFileInfo(to).isFile() || QFileInfo(to).isSymLink())
        QFile::remove(to);
    return QFile::copy(from, to);
}

bool ensureDir(const QString& path) {
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

// A directory is usable when it exists or can be made and a file can really be created in it (the mode bits
// say nothing for root, a read-only mount only shows on writing).
bool isUsableDirectory(const QString& path) {
    if (!ensureDir(path))
        return false;
    QTemporaryFile probe(path + QStringLiteral("/.zeltrova_probe_XXXXXX"));
    return probe.open();
}

std::optional<QJsonObject> readJsonObject(const QString& path) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

std::optional<QString> stringMember(const std::optional<QJsonObject>& object, const QString& key) {
    if (!object)
        return std::nullopt;
    const QJsonValue value = object->value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QString dailyBackupName(const QDate& date) {
    return QStringLiteral("zeltrova_backup_%1-%2-%3.json")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// A free name "<path><marker><milliseconds>" for a copy kept beside the data file.
QString sideCopyName(const QString& path, const QString& marker) {
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    while (QFileInfo::exists(path + marker + QString::number(stamp)) ||
           QFileInfo(path + marker + QString::number(stamp)).isSymLink())
        ++stamp;
    return path + marker + QString::number(stamp);
}

bool isInside(const QString& path, const QString& dir) {
    return path == dir || path.startsWith(dir + QLatin1Char('/'));
}

// Installed with the system's packages: the program keeps nothing beside itself there, even when it could
// write there (run by root), and its data lives in the per-user directory.
bool isSystemInstallation(const QString& exeDir) {
    static const QStringList systemRoots{QStringLiteral("/usr"),   QStringLiteral("/bin"),
                                         QStringLiteral("/sbin"),  QStringLiteral("/lib"),
                                         QStringLiteral("/lib64"), QStringLiteral("/opt")};
    return std::any_of(systemRoots.cbegin(), systemRoots.cend(),
                       [&](const QString& root) { return isInside(exeDir, root); });
}

// A descriptor closed when it goes out of scope, unless it was handed on.
class OwnedDescriptor final {
public:
    explicit OwnedDescriptor(int fd) : m_fd(fd) {}
    ~OwnedDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The temporary file of `next` opened a second time, for reading: the same file (never whatever a link
// at its name leads to), or none.
OwnedDescriptor openForCopying(const durable_file::Replacement& next) {
    const int fd = ::open(QFile::encodeName(next.temporaryPath()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return OwnedDescriptor(-1);
    struct stat opened {};
    struct stat written {};
    if (::fstat(fd, &opened) != 0 || ::fstat(next.handle(), &written) != 0 || opened.st_dev != written.st_dev ||
        opened.st_ino != written.st_ino) {
        ::close(fd);
        return OwnedDescriptor(-1);
    }
    return OwnedDescriptor(fd);
}

} // namespace

StorageService::StorageService(StorageModeState* modeState, const PlatformPaths* paths, FileDialogs* dialogs,
                               SystemOpener* opener)
    : m_modeState(modeState), m_paths(paths), m_dialogs(dialogs), m_opener(opener) {}

void StorageService::resolveStorageMode() {
    m_modeState->resolveOnce([this] {
        const QString appSupport = m_paths->applicationSupportDir();
        if (!appSupport.isEmpty()) {
            const std::optional<QJsonObject> config =
                readJsonObject(appSupport + QLatin1Char('/') + configFileName);
            if (stringMember(config, QStringLiteral("storageMode")) == QStringLiteral("appData"))
                return StorageMode::appData;
        }
        // A portable directory that cannot be made or written (a read-only installation) would lose every
        // change at exit; this run works in the application-support directory instead. The configuration
        // file is left alone, so the next start tries the portable directory again.
        // Not when the portable directory holds the user's data file (a stick remounted read-only, a folder
        // that lost its write bit): a second, empty database elsewhere would hide the user's notes, and a
        // later switch back would copy it over them. The notes are shown and their saves fail visibly.
        const QString portable = directoryFor(StorageMode::portable);
        const QFileInfo portableData(portable + QLatin1Char('/') + dataFileName);
        if (!portable.isEmpty() && (portableData.exists() || portableData.isSymLink()))
            return StorageMode::portable;
        if (!isUsableDirectory(portable) && isUsableDirectory(appSupport))
            return StorageMode::appData;
        return StorageMode::portable;
    });
}

StorageMode StorageService::activeStorageMode() {
    resolveStorageMode();
    return m_modeState->activeMode();
}

QString StorageService::directoryFor(StorageMode mode) const {
    if (mode == StorageMode::appData)
        return QDir::cleanPath(m_paths->applicationSupportDir());
    const QString exeDir = QDir::cleanPath(m_paths->executableDir());
    if (exeDir.isEmpty() || isSystemInstallation(exeDir))
        return {};
    return QDir::cleanPath(exeDir + QStringLiteral("/data"));
}

std::optional<QString> StorageService::getWorkingDir() {
    // A directory that can be read but not written still gives the user's files; the writes into it fail
    // and say so.
    const QString dir = directoryFor(activeStorageMode());
    if (!ensureDir(dir))
        return std::nullopt;
    return dir;
}

std::optional<AppData> StorageService::loadData() {
    // It may keep a damaged file aside: a write into the working directory.
    if (!onFileThread())
        return m_modeState->files().run([this] { return loadData(); });
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return std::nullopt;
    const QString path = *dir + QLatin1Char('/') + dataFileName;
    // Taken before reading: a file replaced while it is read then counts as changed by another writer, and
    // the next save keeps that version beside ours instead of overwriting it unseen.
    m_modeState->setKnownDataFile(stampOf(path));
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;

    if (const std::optional<QByteArray> bytes = readFile(path)) {
        if (std::optional<AppData> data = AppData::fromJson(*bytes))
            return data;
    }

    // Keep the unreadable file byte for byte before the caller's next save replaces it.
    if (QFileInfo(path).isFile()) {
        const QString copy = sideCopyName(path, QStringLiteral(".corrupted_"));
        // A second name for the same bytes costs nothing, also for a file too large to read; the data file
        // is only ever replaced by a rename, never written in place, so the copy keeps the damaged version.
        const bool linked = !QFileInfo(path).isSymLink() && ::link(QFile::encodeName(path).constData(),
                                                                   QFile::encodeName(copy).constData()) == 0;
        if (linked || QFile::copy(path, copy)) {
            QFile copied(copy);
            if (copied.open(QIODevice::ReadOnly))
                syncFile(copied);
            syncDirectory(*dir);
        }
    }
    return std::nullopt;
}

bool StorageService::saveData(const AppData& data, QString* keptOtherVersion, int* error) {
    if (!onFileThread())
        return m_modeState->files().run([&] { return saveData(data, keptOtherVersion, error); });
    if (keptOtherVersion)
        keptOtherVersion->clear();
    const auto fail = [error](int code) {
        if (error)
            *error = code != 0 ? code : EIO;
        return false;
    };
    if (error)
        *error = 0;

    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return fail(errno);
    const QString path = *dir + QLatin1Char('/') + dataFileName;
    // A data file kept as a link (into a synced folder) is saved where the link points, and stays a link.
    durable_file::Replacement next(path);
    const QString& target = next.target();
    const QString bakPath = target + QStringLiteral(".bak");

    if (!next.create())
        return fail(next.error());
    // The notes that did not change since the last save are copied from the file it wrote; the new file is
    // kept open for the save after this one.
    WrittenDataFile& lastWrite = m_modeState->lastWrite();
    const WrittenRecords* previous = lastWrite.usableFor(target);
    WrittenRecords written;
    OwnedDescriptor readBack = openForCopying(next);
    errno = 0;
    if (!data.writeJson(next.handle(), previous, lastWrite.descriptor(), readBack.get() >= 0 ? &written : nullptr)) {
        const int failure = errno;
        lastWrite.forget();
        return fail(failure);
    }
    if (!next.sync())
        return fail(next.error());

    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray bakName = QFile::encodeName(bakPath);
    if (!keepOtherWritersVersion(path, target, keptOtherVersion))
        return fail(errno);
    const QFileInfo current(target);
    if (current.exists()) {
        if (!current.isFile())
            return fail(EISDIR);
        // The old version becomes the backup without copying its bytes: a second name for the same file,
        // which keeps it once the rename below gives the data file's name to the new version.
        ::unlink(bakName.constData());
        if (::link(targetName.constData(), bakName.constData()) != 0 && !replaceWithCopy(target, bakPath))
            return fail(errno);
    }

    const bool committed = next.commit();
    // Renamed but the directory would not sync: the new version is in place all the same.
    if (next.renamed()) {
        m_modeState->setKnownDataFile(stampOf(path));
        lastWrite.adopt(target, readBack.release(), std::move(written));
    }
    return committed || fail(next.error());
}

bool StorageService::keepOtherWritersVersion(const QString& path, const QString& target, QString* keptPath) {
    const std::optional<DataFileStamp> known = m_modeState->knownDataFile();
    // Nothing to compare with: the first save of a process that never loaded this file (or a working
    // directory just switched to, which holds a copy of ours).
    if (!known || known->path != path)
        return true;
    const DataFileStamp now = stampOf(path);
    if (!now.exists || now == *known)
        return true;
    // Another writer changed the file since this process last read or wrote it: its version stays beside
    // ours under a name of its own (a second name for the same file, or a copy where links fail).
    const QString copy = sideCopyName(target, QStringLiteral(".conflict_"));
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(copy).constData()) != 0 &&
        !QFile::copy(target, copy))
        return false;
    syncDirectory(QFileInfo(target).absolutePath());
    if (keptPath)
        *keptPath = copy;
    return true;
}

void StorageService::performDailyBackup(const AppData& data) {
    if (!onFileThread())
        return m_modeState->files().run([&] { return performDailyBackup(data); });
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return;
    const QString backupsDir = *dir + QLatin1Char('/') + kBackupsDirName;
    if (!ensureDir(backupsDir))
        return;

    const QString today = backupsDir + QLatin1Char('/') + dailyBackupName(QDate::currentDate());
    const QFileInfo todayInfo(today);
    if (!todayInfo.exists() && !todayInfo.isSymLink()) {
        if (!durable_file::replace(today, [&data](int fd) { return data.writeJson(fd); }))
            return;
    }

    QFileInfoList backups;
    const QFileInfoList entries =
        QDir(backupsDir).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.endsWith(QStringLiteral(".json"), Qt::CaseSensitive))
            backups.append(entry);
        // The temporary file of an earlier day's backup that a crash cut short: a whole database's worth
        // of bytes nothing would ever replace.
        else if (name.startsWith(QStringLiteral("zeltrova_backup_")) &&
                 name.endsWith(QStringLiteral(".json.tmp")) &&
                 entry.absoluteFilePath() != today + QStringLiteral(".tmp"))
            QFile::remove(entry.absoluteFilePath());
    }
    std::stable_sort(backups.begin(), backups.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    for (qsizetype i = kKeptBackups; i < backups.size(); ++i) {
        if (!QFile::remove(backups[i].absoluteFilePath()))
            return;
    }
}

std::optional<QJsonObject> StorageService::loadSettings() {
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return std::nullopt;
    return readJsonObject(*dir + QLatin1Char('/') + settingsFileName);
}

bool StorageService::saveSettings(const OrderedJsonObject& settings) {
    if (!onFileThread())
        return m_modeState->files().run([&] { return saveSettings(settings); });
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return false;
    return durable_file::replace(*dir + QLatin1Char('/') + settingsFileName, toCompactJson(settings));
}

std::optional<QString> StorageService::loadThemeMode() {
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return std::nullopt;
    return stringMember(readJsonObject(*dir + QLatin1Char('/') + themeFileName), QStringLiteral("themeMode"));
}

bool StorageService::saveThemeMode(const QString& mode) {
    if (!onFileThread())
        return m_modeState->files().run([&] { return saveThemeMode(mode); });
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return false;
    return durable_file::replace(*dir + QLatin1Char('/') + themeFileName,
                                 toCompactJson({{QStringLiteral("themeMode"), mode}}));
}

std::optional<QString> StorageService::loadLanguage() {
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return std::nullopt;
    return stringMember(readJsonObject(*dir + QLatin1Char('/') + languageFileName),
                        QStringLiteral("language"));
}

bool StorageService::saveLanguage(const QString& language) {
    if (!onFileThread())
        return m_modeState->files().run([&] { return saveLanguage(language); });
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return false;
    return durable_file::replace(*dir + QLatin1Char('/') + languageFileName,
                                 toCompactJson({{QStringLiteral("language"), language}}));
}

QStringList StorageService::loadWordList() {
    const std::optional<QString> dir = getWorkingDir();
    const std::optional<QByteArray> bytes =
        dir ? readFile(*dir + QLatin1Char('/') + wordListFileName) : std::nullopt;
    return bytes ? QString::fromUtf8(*bytes).split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

bool StorageService::saveWordList(const QStringList& words) {
    if (!onFileThread())
        return m_modeState->files().run([&] { return saveWordList(words); });
    const std::optional<QString> dir = getWorkingDir();
    return dir && durable_file::replace(*dir + QLatin1Char('/') + wordListFileName,
                                        (words.join(u'\n') + u'\n').toUtf8());
}

std::optional<QString> StorageService::exportData(const AppData& data) {
    const std::optional<QString> path = askExportPath();
    if (!path || !writeExport(*path, data))
        return std::nullopt;
    return path;
}

std::optional<AppData> StorageService::importData() {
    const std::optional<QString> path = askImportPath();
    if (!path)
        return std::nullopt;
    return readImport(*path);
}

std::optional<QString> StorageService::askExportPath() {
    if (!m_dialogs)
        return std::nullopt;
    const QString suggested =
        QStringLiteral("zeltrova_backup_%1.json").arg(QDateTime::currentMSecsSinceEpoch());
    const std::optional<QString> path =
        m_dialogs->saveFile(QStringLiteral("Zeltrova Data Export"), suggested, {QStringLiteral("json")});
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

bool StorageService::writeExport(const QString& path, const AppData& data) {
    return writeAtomically(path, data);
}

std::optional<QString> StorageService::askImportPath() {
    if (!m_dialogs)
        return std::nullopt;
    const std::optional<QString> path = m_dialogs->openFile({QStringLiteral("json")});
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

std::optional<AppData> StorageService::readImport(const QString& path) {
    const std::optional<QByteArray> bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    return AppData::fromJson(*bytes);
}

StorageService::NoteCounts StorageService::countNotesForSwitch(StorageMode mode) {
    const auto count = [](const QString& dir) -> qsizetype {
        if (dir.isEmpty())
            return -1;
        const std::optional<QByteArray> bytes = readFile(dir + QLatin1Char('/') + dataFileName);
        const std::optional<AppData> data = bytes ? AppData::fromJson(*bytes) : std::nullopt;
        return data ? data->notes.size() : -1;
    };
    return NoteCounts{count(directoryFor(activeStorageMode())), count(directoryFor(mode))};
}

bool StorageService::switchStorageMode(StorageMode mode, QString* keptTargetData) {
    // On the file thread, a save handed over during the copy runs after it and writes to the new directory,
    // so the copy never misses it.
    if (!onFileThread())
        return m_modeState->files().run([&] { return switchStorageMode(mode, keptTargetData); });
    if (keptTargetData)
        keptTargetData->clear();

    const StorageMode current = activeStorageMode();
    if (mode == current)
        return true;

    const QString oldDir = directoryFor(current);
    const QString newDir = directoryFor(mode);
    if (!ensureDir(newDir))
        return false;

    const QString oldCanonical = QFileInfo(oldDir).canonicalFilePath();
    const QString newCanonical = QFileInfo(newDir).canonicalFilePath();
    if (oldCanonical != newCanonical && !switchDataFile(oldDir, newDir, keptTargetData))
        return false;
    if (!oldCanonical.isEmpty() && QFileInfo(oldDir).isDir() && oldCanonical != newCanonical) {
        // Listed before copying, so a target inside the old directory is never walked into.
        QStringList entries;
        QDirIterator it(oldDir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries.append(it.next());

        const QDir old(oldDir);
        // Set when the new directory lies inside the old one: its own entries are not copied into it again.
        const QString newInsideOld = isInside(newCanonical, oldCanonical)
                                         ? QDir(oldCanonical).relativeFilePath(newCanonical)
                                         : QString();
        for (const QString& entry : entries) {
            const QFileInfo info(entry);
            const QString relative = old.relativeFilePath(entry);
            // The data file has its own step above; the lock file belongs to the copy working in each one.
            if (relative == dataFileName || relative == lockFileName || info.isSymLink() ||
                (!newInsideOld.isEmpty() && isInside(relative, newInsideOld)))
                continue;
            const QString target = newDir + QLatin1Char('/') + relative;
            if (info.isDir()) {
                if (!ensureDir(target))
                    return false;
            } else if (info.isFile()) {
                if (!ensureDir(QFileInfo(target).absolutePath()) || !replaceWithCopy(entry, target))
                    return false;
            }
        }
        syncDirectory(newDir);
    }

    const QString appSupport = directoryFor(StorageMode::appData);
    if (!ensureDir(appSupport))
        return false;
    const QByteArray config = toCompactJson({{QStringLiteral("storageMode"), storageModeName(mode)}});
    if (!durable_file::replace(appSupport + QLatin1Char('/') + configFileName, config))
        return false;

    // The data file just copied is this process's own version: the next save there replaces it without
    // taking it for another writer's.
    const QString newDataPath = newDir + QLatin1Char('/') + dataFileName;
    if (QFileInfo(newDataPath).isFile())
        m_modeState->setKnownDataFile(stampOf(newDataPath));
    m_modeState->setActiveMode(mode);
    return true;
}

bool StorageService::switchDataFile(const QString& oldDir, const QString& newDir, QString* keptPath) {
    const QString from = oldDir + QLatin1Char('/') + dataFileName;
    const QString to = newDir + QLatin1Char('/') + dataFileName;
    std::optional<QByteArray> bytes;
    if (QFileInfo(from).isFile()) {
        bytes = readFile(from);
        if (!bytes)
            return false;
    }
    // The data file there may hold notes the user has nowhere else (an earlier database of the same
    // person): it is kept unless the switch brings exactly the same bytes.
    if (QFileInfo(to).isFile() && (!bytes || readFile(to) != bytes)) {
        const QString keptDir = newDir + QStringLiteral("/backups/replaced");
        if (!ensureDir(keptDir))
            return false;
        const QString stem = keptDir + QStringLiteral("/zeltrova_data_") +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        QString kept = stem + QStringLiteral(".json");
        for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
            kept = stem + QStringLiteral("_%1.json").arg(n);
        // A copy of the bytes, not a second name: the data file's name may be a link into a synced folder.
        if (!QFile::copy(to, kept))
            return false;
        QFile copied(kept);
        if (!copied.open(QIODevice::ReadOnly) || !syncFile(copied) || !syncDirectory(keptDir))
            return false;
        if (keptPath)
            *keptPath = kept;
    }
    if (!bytes)
        return true;
    // Written through a link there, so a data file kept in a synced folder keeps being the one in use.
    return durable_file::replace(to, *bytes);
}

void StorageService::setSyncObserver(SyncObserver observer) {
    durable_file::setSyncObserver(observer);
}

void StorageService::openWorkingFolderInExplorer() {
    if (const std::optional<QString> dir = getWorkingDir())
        openFolderInExplorer(*dir);
}

void StorageService::openFolderInExplorer(const QString& dir) {
    if (m_opener)
        m_opener->open(dir);
}

void StorageService::setSyncFault(SyncFault fault) {
    durable_file::setSyncFault(fault);
}

namespace storage_internal {

DataFileStamp stampOf(const QString& path) {
    DataFileStamp stamp;
    stamp.path = path;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + qint64(st.st_mtim.tv_nsec);
    return stamp;
}

} // namespace storage_internal

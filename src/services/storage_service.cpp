#include "services/storage_service.h"

#include "models/huge_pages.h"
#include "services/platform.h"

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
#include <atomic>
#include <mutex>

#include <cstdio>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Saves of every service instance share the one temporary file of the data file; this keeps two of them
// (or a save and a storage switch) from running at the same time. Every other write into the working
// directory takes it too, so that none lands in the old directory after a switch has copied it.
// A standard mutex rather than Qt's: ThreadSanitizer sees it (Qt as shipped is not built with it).
std::mutex& saveMutex() {
    static std::mutex mutex;
    return mutex;
}

const QString kBackupsDirName = QStringLiteral("backups");
constexpr int kKeptBackups = 7;

std::atomic<StorageService::SyncObserver> syncObserver = nullptr;
std::atomic<StorageService::SyncFault> syncFault = nullptr;

// fsync, or the failure a test asks for.
int syncDescriptor(int fd, const QString& path) {
    if (const StorageService::SyncFault fault = syncFault.load()) {
        if (const int error = fault(path)) {
            errno = error;
            return -1;
        }
    }
    return ::fsync(fd);
}

void reportSync(const QString& path) {
    if (const StorageService::SyncObserver observer = syncObserver.load())
        observer(path);
}

bool syncFile(QFileDevice& file) {
    if (!file.flush() || syncDescriptor(file.handle(), file.fileName()) != 0)
        return false;
    reportSync(file.fileName());
    return true;
}

// Makes renames, links and new entries inside `dir` survive a power cut. File systems that cannot sync a
// directory (EINVAL, ENOTSUP) have nothing more to do: the rename itself is complete there.
bool syncDirectory(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = syncDescriptor(fd, dir) == 0;
    if (!ok && (errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP))
        ok = true;
    ::close(fd);
    if (ok)
        reportSync(dir);
    return ok;
}

// Reads a whole regular file of at most StorageService::maxReadBytes. The buffer keeps spare room behind the
// bytes so the JSON reader can parse them where they are instead of copying a large database into a padded
// buffer first. Anything else (a FIFO, a device, a directory, a file too large or growing past the limit
// while it is read) answers none: opening never blocks and memory stays bounded.
std::optional<QByteArray> readFile(const QString& path) {
    constexpr qsizetype kReaderPadding = 64;
    const qint64 limit = StorageService::maxReadBytes;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit)
        return std::nullopt;
    const qint64 size = info.st_size;
    QByteArray bytes;
    bytes.resize(qsizetype(size) + kReaderPadding);
    adviseHugePages(bytes.data(), bytes.size());
    qint64 total = 0;
    while (total < size) {
        const qint64 n = file.read(bytes.data() + total, size - total);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        total += n;
    }
    bytes.resize(qsizetype(total));
    // A file that grew while it was read: take the rest, within the limit.
    char probe[4096];
    for (;;) {
        const qint64 n = file.read(probe, sizeof probe);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        if (bytes.size() + n > limit)
            return std::nullopt;
        bytes.append(probe, qsizetype(n));
    }
    if (bytes.capacity() - bytes.size() < kReaderPadding)
        bytes.reserve(bytes.size() + kReaderPadding);
    return bytes;
}

// Replaces the file's content in place (the small settings files), synced to the device.
bool writeInPlace(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size() && syncFile(file);
}

// Writes a whole new file that appears complete or not at all (backups, exports).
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
    static const QStringList systemRoots{QStringLiteral("/usr"), QStringLiteral("/bin"), QStringLiteral("/sbin"),
                                         QStringLiteral("/lib"), QStringLiteral("/lib64"), QStringLiteral("/opt")};
    return std::any_of(systemRoots.cbegin(), systemRoots.cend(),
                       [&](const QString& root) { return isInside(exeDir, root); });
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
        if (!isUsableDirectory(directoryFor(StorageMode::portable)) && isUsableDirectory(appSupport))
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
    const std::lock_guard lock(saveMutex());
    if (QFileInfo(path).isFile()) {
        const QString copy = sideCopyName(path, QStringLiteral(".corrupted_"));
        // A second name for the same bytes costs nothing, also for a file too large to read; the data file
        // is only ever replaced by a rename, never written in place, so the copy keeps the damaged version.
        const bool linked = !QFileInfo(path).isSymLink() &&
                            ::link(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()) == 0;
        if (linked || QFile::copy(path, copy)) {
            QFile copied(copy);
            if (copied.open(QIODevice::ReadOnly))
                syncFile(copied);
            syncDirectory(*dir);
        }
    }
    return std::nullopt;
}

bool StorageService::saveData(const AppData& data, QString* keptOtherVersion) {
    const std::lock_guard lock(saveMutex());
    if (keptOtherVersion)
        keptOtherVersion->clear();

    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return false;
    const QString path = *dir + QLatin1Char('/') + dataFileName;
    const QString tmpPath = path + QStringLiteral(".tmp");
    const QString bakPath = path + QStringLiteral(".bak");

    {
        QFile tmp(tmpPath);
        if (!tmp.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return false;
        // The save lock is held: no other save uses this service's cache now.
        if (!data.writeJson(tmp.handle()) || !syncFile(tmp))
            return false;
    }

    const QByteArray pathName = QFile::encodeName(path);
    const QByteArray bakName = QFile::encodeName(bakPath);
    if (!keepOtherWritersVersion(path, keptOtherVersion))
        return false;
    const QFileInfo current(path);
    if (current.exists()) {
        if (!current.isFile())
            return false;
        // The old version becomes the backup without copying its bytes: a second name for the same file,
        // which keeps it once the rename below gives the data file's name to the new version.
        ::unlink(bakName.constData());
        if (::link(pathName.constData(), bakName.constData()) != 0 && !replaceWithCopy(path, bakPath))
            return false;
    }

    if (::rename(QFile::encodeName(tmpPath).constData(), pathName.constData()) != 0)
        return false;
    m_modeState->setKnownDataFile(stampOf(path));
    return syncDirectory(*dir);
}

bool StorageService::keepOtherWritersVersion(const QString& path, QString* keptPath) {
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
    const QString copy = sideCopyName(path, QStringLiteral(".conflict_"));
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(copy).constData()) != 0 &&
        !QFile::copy(path, copy))
        return false;
    syncDirectory(QFileInfo(path).absolutePath());
    if (keptPath)
        *keptPath = copy;
    return true;
}

void StorageService::performDailyBackup(const AppData& data) {
    const std::lock_guard lock(saveMutex());
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return;
    const QString backupsDir = *dir + QLatin1Char('/') + kBackupsDirName;
    if (!ensureDir(backupsDir))
        return;

    const QString today = backupsDir + QLatin1Char('/') + dailyBackupName(QDate::currentDate());
    const QFileInfo todayInfo(today);
    if (!todayInfo.exists() && !todayInfo.isSymLink()) {
        if (!writeAtomically(today, data))
            return;
    }

    QFileInfoList backups;
    const QFileInfoList entries =
        QDir(backupsDir).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().endsWith(QStringLiteral(".json"), Qt::CaseSensitive))
            backups.append(entry);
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
    const std::lock_guard lock(saveMutex());
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return false;
    return writeInPlace(*dir + QLatin1Char('/') + settingsFileName, toCompactJson(settings));
}

std::optional<QString> StorageService::loadThemeMode() {
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return std::nullopt;
    return stringMember(readJsonObject(*dir + QLatin1Char('/') + themeFileName), QStringLiteral("themeMode"));
}

bool StorageService::saveThemeMode(const QString& mode) {
    const std::lock_guard lock(saveMutex());
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return false;
    return writeInPlace(*dir + QLatin1Char('/') + themeFileName,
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
    const std::lock_guard lock(saveMutex());
    const std::optional<QString> dir = getWorkingDir();
    if (!dir)
        return false;
    return writeInPlace(*dir + QLatin1Char('/') + languageFileName,
                        toCompactJson({{QStringLiteral("language"), language}}));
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

bool StorageService::switchStorageMode(StorageMode mode) {
    // Holding the save lock makes a save requested during the copy wait and then write to the new
    // directory, so the copy never misses it.
    const std::lock_guard lock(saveMutex());

    const StorageMode current = activeStorageMode();
    if (mode == current)
        return true;

    const QString oldDir = directoryFor(current);
    const QString newDir = directoryFor(mode);
    if (!ensureDir(newDir))
        return false;

    const QString oldCanonical = QFileInfo(oldDir).canonicalFilePath();
    const QString newCanonical = QFileInfo(newDir).canonicalFilePath();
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
            if (info.isSymLink() || (!newInsideOld.isEmpty() && isInside(relative, newInsideOld)))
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
    if (!writeInPlace(appSupport + QLatin1Char('/') + configFileName, config))
        return false;

    // The data file just copied is this process's own version: the next save there replaces it without
    // taking it for another writer's.
    const QString newDataPath = newDir + QLatin1Char('/') + dataFileName;
    if (QFileInfo(newDataPath).isFile())
        m_modeState->setKnownDataFile(stampOf(newDataPath));
    m_modeState->setActiveMode(mode);
    return true;
}

void StorageService::setSyncObserver(SyncObserver observer) {
    syncObserver.store(observer);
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
    syncFault.store(fault);
}

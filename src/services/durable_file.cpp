/*
 * Syncs, reads and replaces files through their descriptors. replace() drives a Replacement in a
 * fixed order: create the temporary file, let the caller write into it, sync and close it, rename
 * it over the target, then sync the directory. A failed step ends the sequence and its errno goes
 * to the caller. Syncs pass through syncDescriptor(), where two process-wide hooks can watch them
 * or make them fail.
 */
#include "services/durable_file.h"

#include "models/huge_pages.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace durable_file {

namespace {

// Atomic, so a hook can be set while another thread syncs; null means no hook.
std::atomic<SyncObserver> syncObserver = nullptr;
std::atomic<SyncFault> syncFault = nullptr;

void reportSync(const QString& path) {
    if (const SyncObserver observer = syncObserver.load())
        observer(path);
}

// The most links followed before a chain counts as a loop (the kernel's own limit).
constexpr int kMaxLinkHops = 40;

// A write may take fewer bytes than offered: if 4 of 10 are taken, the next call offers the other
// 6 from offset 4. An interrupted call is repeated.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += qsizetype(n);
    }
    return true;
}

} // namespace

void setSyncObserver(SyncObserver observer) {
    syncObserver.store(observer);
}

void setSyncFault(SyncFault fault) {
    syncFault.store(fault);
}

bool syncDescriptor(int fd, const QString& path) {
    if (const SyncFault fault = syncFault.load()) {
        if (const int error = fault(path)) {
            errno = error;
            return false;
        }
    }
    if (::fsync(fd) != 0)
        return false;
    reportSync(path);
    return true;
}

bool syncFile(QFileDevice& file) {
    // The flush comes first because fsync knows nothing of bytes still in Qt's own buffer.
    return file.flush() && syncDescriptor(file.handle(), file.fileName());
}

bool syncDirectory(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = syncDescriptor(fd, dir);
    if (!ok && (errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP)) {
        ok = true;
        reportSync(dir);
    }
    ::close(fd);
    return ok;
}

std::optional<QByteArray> readFile(const QString& path, qint64 limit) {
    constexpr qsizetype kReaderPadding = 64;
    // O_NONBLOCK keeps the opening of a FIFO without a writer from waiting. The type is checked on
    // the open descriptor, so the file checked is the file read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    // Once this succeeds, `file` owns the descriptor and closes it on each return below.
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
        // The file shrank after its size was taken; the bytes read so far are kept.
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
        // With a limit of 100, 90 bytes held and 20 more read, the answer is none rather than a
        // cut file.
        if (bytes.size() + n > limit)
            return std::nullopt;
        bytes.append(probe, qsizetype(n));
    }
    // The appended bytes may have used up the spare room.
    if (bytes.capacity() - bytes.size() < kReaderPadding)
        bytes.reserve(bytes.size() + kReaderPadding);
    return bytes;
}

// For a link a to b to c, two hops lead to c and the third pass returns it.
QString writeTarget(const QString& path) {
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return path;
}

Replacement::Replacement(const QString& path) : m_target(writeTarget(path)) {}

Replacement::~Replacement() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Keeps the first error, with EIO standing in for an unset errno, and returns false so a step can
// end with it.
bool Replacement::fail() {
    if (m_error == 0)
        m_error = errno != 0 ? errno : EIO;
    return false;
}

bool Replacement::create() {
    const QByteArray name = QFile::encodeName(temporaryPath());
    // Left by an interrupted save, or planted: either way it is no file of ours to write into.
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return fail();
    struct stat existing {};
    const bool replacesFile =
        ::stat(QFile::encodeName(m_target).constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_fd < 0)
        return fail();
    // A file the user made private stays private; the creation mask alone would widen or narrow it.
    if (replacesFile)
        ::fchmod(m_fd, existing.st_mode & 0777);
    return true;
}

// The errno of the sync is saved because close() may overwrite it. The descriptor is given up
// either way, so the destructor does not close it twice.
bool Replacement::sync() {
    if (m_fd < 0)
        return false;
    const bool synced = syncDescriptor(m_fd, temporaryPath());
    const int syncError = errno;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced) {
        errno = syncError;
        return fail();
    }
    return closed || fail();
}

// Must follow sync(): renamed earlier, the new name could point at bytes a power cut loses.
bool Replacement::commit() {
    if (::rename(QFile::encodeName(temporaryPath()).constData(), QFile::encodeName(m_target).constData()) !=
        0)
        return fail();
    m_renamed = true;
    return syncDirectory(QFileInfo(m_target).absolutePath()) || fail();
}

bool replace(const QString& path, const std::function<bool(int fd)>& write, int* error) {
    Replacement next(path);
    int failure = 0;
    if (!next.create()) {
        failure = next.error();
    } else {
        // Cleared so that a `write` failing without an errno reports EIO, not a leftover from an
        // earlier call.
        errno = 0;
        if (!write(next.handle()))
            failure = errno != 0 ? errno : EIO;
        else if (!next.sync() || !next.commit())
            failure = next.error();
    }
    if (error)
        *error = failure;
    return failure == 0;
}

bool replace(const QString& path, const QByteArray& bytes, int* error) {
    return replace(
        path, [&bytes](int fd) { return writeAll(fd, bytes); }, error);
}

} // namespace durable_file

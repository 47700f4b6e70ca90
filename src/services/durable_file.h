#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QFileDevice;

// The file primitives every write of the storage service goes through: syncing to the device, bounded
// reading, and replacing a file whole.
namespace durable_file {

using SyncObserver = void (*)(const QString& path);
using SyncFault = int (*)(const QString& path);
// Test seams, see StorageService::setSyncObserver and setSyncFault.
void setSyncObserver(SyncObserver observer);
void setSyncFault(SyncFault fault);

// fsync of an open descriptor (or the failure a test asks for); true when the bytes reached the device.
bool syncDescriptor(int fd, const QString& path);
bool syncFile(QFileDevice& file);
// Makes renames, links and new entries inside `dir` survive a power cut. File systems that cannot sync a
// directory have nothing more to do: the rename itself is complete there.
bool syncDirectory(const QString& dir);

// A whole regular file of at most `limit` bytes, with spare room behind the bytes for the JSON reader;
// none for anything else (a FIFO, a device, a directory, a file too large). Never blocks on opening.
std::optional<QByteArray> readFile(const QString& path, qint64 limit);

// `path` with every symbolic link along the way followed: the file a write through that name should
// replace. A name that is no link answers itself; a chain that does not end (a loop) answers `path`.
QString writeTarget(const QString& path);

// The next version of a file, written under "<file>.tmp" beside the file and renamed over it, so that the
// file is at every moment either its old or its new version, whole. A symbolic link at the file's name is
// followed (the temporary file lies beside the link's target and the link stays a link); the temporary
// file itself is never reached through a link: whatever stands at its name is removed and it is created
// anew, exclusively. It takes the permission bits of the file it replaces.
//
// Not thread-safe for one file: callers that may write the same file at once must take turns.
class Replacement final {
public:
    explicit Replacement(const QString& path);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Where the new version goes (the file at the end of any links) and its temporary name.
    const QString& target() const { return m_target; }
    QString temporaryPath() const { return m_target + QStringLiteral(".tmp"); }

    // Creates the temporary file; then handle() is its open descriptor for writing.
    bool create();
    int handle() const { return m_fd; }
    // Flushes the temporary file to the device and closes it.
    bool sync();
    // Renames the synced temporary file over the target and syncs the directory.
    bool commit();
    // Whether the rename has happened (the directory sync after it may still have failed).
    bool renamed() const { return m_renamed; }
    // The errno of the first step that failed (0 while none has).
    int error() const { return m_error; }

private:
    bool fail();

    QString m_target;
    int m_fd = -1;
    int m_error = 0;
    bool m_renamed = false;
};

// Replaces `path` whole with what `write` puts into the descriptor it is given (see Replacement). On
// failure `error` (if given) receives the errno of the failed step, or EIO when `write` failed.
bool replace(const QString& path, const std::function<bool(int fd)>& write, int* error = nullptr);
bool replace(const QString& path, const QByteArray& bytes, int* error = nullptr);

} // namespace durable_file

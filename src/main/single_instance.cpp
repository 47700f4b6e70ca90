#include "main/single_instance.h"

#include "providers/settings_provider.h"
#include "services/storage_service.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");
// A socket path is short; anything longer in the lock file is not one of ours.
constexpr qsizetype kMaxLockFileBytes = 4096;

QString canonicalDir(const QString& dir) {
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(dir).absoluteFilePath()) : canonical;
}

QByteArray lockFilePath(const QString& dir) {
    return QFile::encodeName(dir + QLatin1Char('/') + StorageService::lockFileName);
}

// Opens the lock file without following a link planted in its place and without hanging on anything but a
// regular file; read-only when the directory cannot be written (a lock needs no write access).
int openLockFile(const QString& dir, bool* writable) {
    const QByteArray path = lockFilePath(dir);
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | kFlags, 0600);
    *writable = fd >= 0;
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
        fd = ::open(path.constData(), O_RDONLY | kFlags);
    if (fd < 0)
        return -1;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray readAll(int fd) {
    QByteArray bytes(kMaxLockFileBytes, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    return n > 0 ? bytes.left(qsizetype(n)) : QByteArray();
}

} // namespace

struct SingleInstance::Claim {
    QString dir;
    // The lock file in the directory, locked; or, where the directory cannot hold one, the fallback lock.
    int fd = -1;
    bool writable = false;
    std::unique_ptr<QLockFile> fallback;
    QLocalServer* server = nullptr;

    ~Claim() {
        // The server closes (and removes its socket) before the lock is released.
        delete server;
        if (fd >= 0)
            ::close(fd);
    }
};

SingleInstance::SingleInstance(QString socketDir, QObject* parent)
    : QObject(parent), m_socketDir(std::move(socketDir)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketDir() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString SingleInstance::fallbackBase(const QString& workingDir) const {
    const QByteArray digest =
        QCryptographicHash::hash(canonicalDir(workingDir).toUtf8(), QCryptographicHash::Sha256).toHex();
    // Short enough for a local socket path.
    return m_socketDir + QStringLiteral("/zeltrova-") + QString::fromLatin1(digest.left(24));
}

bool SingleInstance::holds(const QString& workingDir) const {
    const QString dir = canonicalDir(workingDir);
    return std::any_of(m_claims.begin(), m_claims.end(),
                       [&](const std::unique_ptr<Claim>& claim) { return claim->dir == dir; });
}

bool SingleInstance::claim(const QString& workingDir) {
    if (holds(workingDir))
        return true;
    if (!m_answering)
        return false;
    QDir().mkpath(workingDir);
    auto claim = std::make_unique<Claim>();
    claim->dir = canonicalDir(workingDir);
    claim->fd = openLockFile(claim->dir, &claim->writable);
    if (claim->fd >= 0 && ::flock(claim->fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return false;
        // A file system without locks: the fallback below.
        ::close(std::exchange(claim->fd, -1));
    }
    if (claim->fd < 0) {
        QDir().mkpath(m_socketDir);
        claim->fallback = std::make_unique<QLockFile>(fallbackBase(claim->dir) + QStringLiteral(".lock"));
        // Only a lock whose process has died is stale, however long the program has been running.
        claim->fallback->setStaleLockTime(0);
        if (!claim->fallback->tryLock(0)) {
            if (claim->fallback->error() == QLockFile::LockFailedError)
                return false;
            return true; // no lock can be taken anywhere: run unguarded rather than not at all
        }
    }
    listen(*claim);
    m_claims.push_back(std::move(claim));
    return true;
}

void SingleInstance::releaseAllBut(const QString& workingDir) {
    const QString keep = canonicalDir(workingDir);
    std::erase_if(m_claims, [&](const std::unique_ptr<Claim>& claim) { return claim->dir != keep; });
}

void SingleInstance::followStorage(SettingsProvider& settings) {
    // An empty directory means the mode has none here; the switch itself fails then.
    settings.setSwitchGuard(
        [this](const QString& targetDir) { return targetDir.isEmpty() || claim(targetDir); });
    connect(&settings, &SettingsProvider::changed, this, [this, &settings] {
        if (settings.workingDirPath().isEmpty() || settings.isSwitchingStorage() || !m_answering)
            return;
        claim(settings.workingDirPath());
        releaseAllBut(settings.workingDirPath());
    });
}

void SingleInstance::listen(Claim& claim) {
    const QString socketPath = fallbackBase(claim.dir) + QStringLiteral(".sock");
    QDir().mkpath(m_socketDir);
    claim.server = new QLocalServer();
    claim.server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket file left behind belongs to a copy that died.
    if (!claim.server->listen(socketPath)) {
        QLocalServer::removeServer(socketPath);
        claim.server->listen(socketPath);
    }
    // Copies with another runtime directory find the socket through the lock file. Rewritten only when it
    // changes: the directory may be synchronised elsewhere.
    const QByteArray line = QFile::encodeName(socketPath) + '\n';
    if (claim.fd >= 0 && claim.writable && readAll(claim.fd) != line) {
        if (::ftruncate(claim.fd, 0) != 0 || ::pwrite(claim.fd, line.constData(), size_t(line.size()), 0) < 0)
            qWarning("Cannot record the socket in the lock file of %s", qPrintable(claim.dir));
    }

    QLocalServer* server = claim.server;
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine();
                if (line == kActivate && m_answering) {
                    socket->write(kAnswer);
                    socket->flush();
                    emit activationRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

QString SingleInstance::socketPathOf(const QString& workingDir) const {
    const QString own = fallbackBase(workingDir) + QStringLiteral(".sock");
    const int fd = ::open(lockFilePath(canonicalDir(workingDir)).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return own;
    struct stat info = {};
    const QByteArray bytes = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? readAll(fd) : QByteArray();
    ::close(fd);
    if (!bytes.endsWith('\n'))
        return own;
    const QString recorded = QFile::decodeName(bytes.chopped(1));
    return QDir::isAbsolutePath(recorded) && !recorded.contains(QLatin1Char('\n')) ? recorded : own;
}

SingleInstance::Reach SingleInstance::reach(const QString& socketPath, int answerTimeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(answerTimeoutMs))
        return Reach::notListening;
    const QDeadlineTimer deadline(answerTimeoutMs);
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
        return Reach::silent;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            return Reach::silent;
    }
    return socket.readLine() == kAnswer ? Reach::answered : Reach::silent;
}

bool SingleInstance::activateRunning(const QString& workingDir, int timeoutMs) const {
    const QDeadlineTimer grace(qMin(timeoutMs, connectGraceMs));
    for (;;) {
        const Reach result = reach(socketPathOf(workingDir), timeoutMs);
        if (result != Reach::notListening)
            return result == Reach::answered;
        if (grace.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

void SingleInstance::waitForClaim(const QString& workingDir) {
    delete m_waiting;
    m_waiting = new QTimer(this);
    m_waiting->setInterval(retryMs);
    connect(m_waiting, &QTimer::timeout, this, [this, workingDir] {
        if (claim(workingDir)) {
            m_waiting->deleteLater();
            m_waiting = nullptr;
            delete m_probe.data();
            emit claimed();
            return;
        }
        probe(workingDir);
    });
    m_waiting->start();
}

void SingleInstance::probe(const QString& workingDir) {
    // Another start may have claimed the directory meanwhile. Asked without blocking: a copy that does not
    // answer must not freeze this window.
    if (m_probe)
        return;
    auto* socket = new QLocalSocket(this);
    m_probe = socket;
    connect(socket, &QLocalSocket::connected, socket, [socket] { socket->write(kActivate); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine())
            return;
        const bool answered = socket->readLine() == kAnswer;
        socket->deleteLater();
        if (answered && m_waiting) {
            m_waiting->deleteLater();
            m_waiting = nullptr;
            emit answeredElsewhere();
        }
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::errorOccurred, socket, &QObject::deleteLater);
    // A copy that accepts but never answers is asked again later.
    QTimer::singleShot(1000, socket, &QObject::deleteLater);
    socket->connectToServer(socketPathOf(workingDir));
}

void SingleInstance::stopAnswering() {
    m_answering = false;
    delete m_waiting;
    m_waiting = nullptr;
    delete m_probe.data();
    for (const std::unique_ptr<Claim>& claim : m_claims)
        delete std::exchange(claim->server, nullptr);
}

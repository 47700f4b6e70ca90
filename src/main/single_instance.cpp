#include "main/single_instance.h"

#include "providers/settings_provider.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
const QByteArray kAnswer = QByteArrayLiteral("ok\n");

QString canonicalDir(const QString& dir) {
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(dir).absoluteFilePath()) : canonical;
}

} // namespace

struct SingleInstance::Claim {
    QString dir;
    std::unique_ptr<QLockFile> lock;
    QLocalServer* server = nullptr;
};

SingleInstance::SingleInstance(QString lockDir, QObject* parent)
    : QObject(parent), m_lockDir(std::move(lockDir)) {}

SingleInstance::~SingleInstance() {
    // Servers close (and remove their sockets) before the locks are released.
    for (const std::unique_ptr<Claim>& claim : m_claims)
        delete claim->server;
}

QString SingleInstance::defaultLockDir() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString SingleInstance::basePath(const QString& workingDir) const {
    const QByteArray digest =
        QCryptographicHash::hash(canonicalDir(workingDir).toUtf8(), QCryptographicHash::Sha256).toHex();
    // Short enough for a local socket path.
    return m_lockDir + QStringLiteral("/zeltrova-") + QString::fromLatin1(digest.left(24));
}

bool SingleInstance::holds(const QString& workingDir) const {
    const QString dir = canonicalDir(workingDir);
    return std::any_of(m_claims.begin(), m_claims.end(),
                       [&](const std::unique_ptr<Claim>& claim) { return claim->dir == dir; });
}

bool SingleInstance::claim(const QString& workingDir) {
    if (holds(workingDir))
        return true;
    QDir().mkpath(m_lockDir);
    auto claim = std::make_unique<Claim>();
    claim->dir = canonicalDir(workingDir);
    claim->lock = std::make_unique<QLockFile>(basePath(workingDir) + QStringLiteral(".lock"));
    // Only a lock whose process has died is stale, however long the program has been running.
    claim->lock->setStaleLockTime(0);
    if (!claim->lock->tryLock(0)) {
        if (claim->lock->error() == QLockFile::LockFailedError)
            return false;
        return true; // no lock can be taken here at all: run unguarded rather than not at all
    }
    listen(*claim);
    m_claims.push_back(std::move(claim));
    return true;
}

void SingleInstance::releaseAllBut(const QString& workingDir) {
    const QString keep = canonicalDir(workingDir);
    std::erase_if(m_claims, [&](const std::unique_ptr<Claim>& claim) {
        if (claim->dir == keep)
            return false;
        // The server closes (and removes its socket) before the lock is released.
        delete claim->server;
        return true;
    });
}

void SingleInstance::followStorage(SettingsProvider& settings) {
    // An empty directory means the mode has none here; the switch itself fails then.
    settings.setSwitchGuard([this](const QString& targetDir) { return targetDir.isEmpty() || claim(targetDir); });
    connect(&settings, &SettingsProvider::changed, this, [this, &settings] {
        if (settings.workingDirPath().isEmpty() || settings.isSwitchingStorage())
            return;
        claim(settings.workingDirPath());
        releaseAllBut(settings.workingDirPath());
    });
}

void SingleInstance::listen(Claim& claim) {
    const QString socketPath = basePath(claim.dir) + QStringLiteral(".sock");
    claim.server = new QLocalServer();
    claim.server->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours, so a socket file left behind belongs to a copy that died.
    if (!claim.server->listen(socketPath)) {
        QLocalServer::removeServer(socketPath);
        claim.server->listen(socketPath);
    }
    QLocalServer* server = claim.server;
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine();
                if (line == kActivate) {
                    socket->write(kAnswer);
                    socket->flush();
                    emit activationRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::activateRunning(const QString& workingDir, int timeoutMs) const {
    const QString socketPath = basePath(workingDir) + QStringLiteral(".sock");
    const QDeadlineTimer deadline(timeoutMs);
    // The running copy may still be starting and not listen yet.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.write(kActivate);
            if (!socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime()))))
                return false;
            while (!socket.canReadLine()) {
                if (!socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                    return false;
            }
            return socket.readLine() == kAnswer;
        }
        QThread::msleep(50);
    }
    return false;
}

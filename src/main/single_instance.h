#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QLocalServer;
class QLockFile;
class SettingsProvider;

// Keeps one running copy of the program per working directory, so that a database never has two writers.
//
// The first copy claims the directory: it holds a lock file named after the directory's canonical path and
// listens on a local socket beside it. A later start on the same directory fails to claim it, asks the
// running copy to come to the front and exits. A lock left by a copy that died is taken over.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // `lockDir` holds the lock files and sockets (the per-user runtime directory by default).
    explicit SingleInstance(QString lockDir = defaultLockDir(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultLockDir();

    // True when this process now holds `workingDir` (also when it already did, or when no lock can be
    // taken at all in the lock directory, so a broken runtime directory never keeps the program from
    // starting); false when another running copy holds it. May be called for several directories, e.g.
    // after the storage moved to another one.
    bool claim(const QString& workingDir);
    bool holds(const QString& workingDir) const;
    // Gives up every directory but `workingDir`, so that another copy may start on them.
    void releaseAllBut(const QString& workingDir);

    // Keeps the claim on the directory that `settings` works in: a storage switch onto a directory that
    // another running copy holds is refused, and after a switch (or a failed one) this process holds the
    // directory in use and no other.
    void followStorage(SettingsProvider& settings);

    // For a start that could not claim `workingDir`: asks the copy holding it to show its window. True when
    // that copy answered within `timeoutMs`.
    bool activateRunning(const QString& workingDir, int timeoutMs = 5000) const;

signals:
    // A later start on a directory this process holds asked for the window.
    void activationRequested();

private:
    struct Claim;
    QString basePath(const QString& workingDir) const;
    void listen(Claim& claim);

    QString m_lockDir;
    std::vector<std::unique_ptr<Claim>> m_claims;
};

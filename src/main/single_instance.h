#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QTimer;
class SettingsProvider;

// Keeps one running copy of the program per working directory, so that a database never has two writers.
//
// The first copy claims the directory: it holds a lock on a file in the directory itself, so copies started
// with different runtime directories (or none) still meet there, and listens on a local socket in its
// runtime directory, whose path it leaves in the lock file. A later start on the same directory fails to
// claim it and asks the running copy, through that socket, to bring its window to the front. A copy whose
// window has closed stops answering while it finishes its last writes: a start meeting it waits for the
// claim instead. The lock goes with the process that held it, however that process ends.
//
// A directory that cannot hold the lock file (read-only, a planted link in its place, a file system
// without locks) is claimed by a lock file in the runtime directory instead, as a narrower guard.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // How long a later start tries to reach a copy whose socket is not there (it may be between taking the
    // lock and listening) before taking it for one that has no window.
    static constexpr int connectGraceMs = 500;
    // How often a waiting start tries the claim again.
    static constexpr int retryMs = 100;

    // `socketDir` holds the sockets and the fallback lock files (the per-user runtime directory by default).
    explicit SingleInstance(QString socketDir = defaultSocketDir(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketDir();

    // True when this process now holds `workingDir` (also when it already did, or when no lock can be
    // taken at all, so a broken directory never keeps the program from starting); false when another running
    // copy holds it. May be called for several directories, e.g. after the storage moved to another one.
    bool claim(const QString& workingDir);
    bool holds(const QString& workingDir) const;
    // Gives up every directory but `workingDir`, so that another copy may start on them.
    void releaseAllBut(const QString& workingDir);

    // Keeps the claim on the directory that `settings` works in: a storage switch onto a directory that
    // another running copy holds is refused, and after a switch (or a failed one) this process holds the
    // directory in use and no other.
    void followStorage(SettingsProvider& settings);

    // For a start that could not claim `workingDir`: asks the copy holding it to show its window. True when
    // that copy answered within `timeoutMs`; false when it did not (also when it no longer listens: its
    // window has closed and it is finishing).
    bool activateRunning(const QString& workingDir, int timeoutMs = 5000) const;

    // For a start whose directory is held by a copy without a window: tries the claim every `retryMs` and
    // emits claimed() once this process holds it, or answeredElsewhere() when meanwhile another start took
    // it and answered (its window is the one on screen).
    void waitForClaim(const QString& workingDir);

    // This process's window is gone for good: later starts are no longer answered (they wait for the claim,
    // which ends with this process), and this process claims nothing more.
    void stopAnswering();

signals:
    // A later start on a directory this process holds asked for the window.
    void activationRequested();
    void claimed();
    void answeredElsewhere();

private:
    struct Claim;
    enum class Reach { answered, notListening, silent };

    QString fallbackBase(const QString& workingDir) const;
    QString socketPathOf(const QString& workingDir) const;
    Reach reach(const QString& socketPath, int answerTimeoutMs) const;
    void listen(Claim& claim);
    void probe(const QString& workingDir);

    QString m_socketDir;
    std::vector<std::unique_ptr<Claim>> m_claims;
    bool m_answering = true;
    QTimer* m_waiting = nullptr;
    QPointer<QLocalSocket> m_probe;
};

#include "ui_sandbox.h"

#include "future_wait.h"
#include "main/quit_signals.h"
#include "main/tamsel_notes_app.h"

#include <QFile>
#include <QTest>
#include <QTimer>

#include <QDir>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The socket descriptors the process holds now.
QSet<int> openSockets() {
    QSet<int> sockets;
    const QStringList fds = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System);
    for (const QString& fd : fds) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(QStringLiteral("/proc/self/fd/") + fd);
        if (::readlink(link.constData(), target, sizeof target - 1) > 0 &&
            qstrncmp(target, "socket:", 7) == 0)
            sockets.insert(fd.toInt());
    }
    return sockets;
}

void (*handlerOf(int signal))(int) {
    struct sigaction current = {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

} // namespace

class QuitSignalsTest final : public QObject {
    Q_OBJECT

private slots:
    // First: the socket pair is made once per process, by the first QuitSignals.
    void socketPair_neverBlocksAndIsClosedOnExec();
    void manySignals_keepErrnoAndNeverBlock();
    void ignoredSignal_staysIgnored();
    void terminate_quitsInOrderAndWritesPendingEdit();
};

void QuitSignalsTest::socketPair_neverBlocksAndIsClosedOnExec() {
    const QSet<int> before = openSockets();
    QuitSignals quitSignals;
    const QSet<int> added = openSockets() - before;
    QCOMPARE(added.size(), 2);
    for (const int fd : added) {
        // Children of the system opener must not inherit them; a full socket must not block the handler.
        QVERIFY(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        QVERIFY(::fcntl(fd, F_GETFL) & O_NONBLOCK);
    }
}

void QuitSignalsTest::manySignals_keepErrnoAndNeverBlock() {
    QuitSignals quitSignals;
    // Far more signals than the socket holds bytes, with no event loop reading them.
    int changed = 0;
    for (int i = 0; i < 20000; ++i) {
        errno = 4242;
        std::raise(SIGINT);
        if (errno != 4242)
            ++changed;
    }
    QCOMPARE(changed, 0);
    QCoreApplication::processEvents();
}

void QuitSignalsTest::ignoredSignal_staysIgnored() {
    // As under nohup.
    std::signal(SIGHUP, SIG_IGN);
    const auto termBefore = handlerOf(SIGTERM);
    {
        QuitSignals quitSignals;
        QVERIFY(handlerOf(SIGHUP) == SIG_IGN);
        QVERIFY(handlerOf(SIGTERM) != termBefore);
    }
    // Each handler that was replaced is put back.
    QVERIFY(handlerOf(SIGHUP) == SIG_IGN);
    QVERIFY(handlerOf(SIGTERM) == termBefore);
    std::signal(SIGHUP, SIG_DFL);
}

void QuitSignalsTest::terminate_quitsInOrderAndWritesPendingEdit() {
    useAppStyle(true);
    UiSandbox sandbox;
    TamselNotesApp root(sandbox.state.get(), &sandbox.paths, nullptr, nullptr);
    NoteProvider& notes = root.scope().notes();
    QTRY_VERIFY(notes.isLoaded());
    QVERIFY(waitForFuture(notes.whenWritten()));
    const auto note = notes.selectedNote();
    QVERIFY(note);
    const QString typed = QStringLiteral("typed, then the session ended");
    notes.updateNoteContent(note->id, typed);

    QuitSignals quitSignals;
    int aboutToQuit = 0;
    connect(qApp, &QCoreApplication::aboutToQuit, this, [&] { ++aboutToQuit; });
    // The signal arrives while the event loop runs, as it would from the session or a terminal.
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); }); // a failing test must not hang
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(aboutToQuit, 1);

    QFile data(sandbox.workDir() + QStringLiteral("/zeltrova_data.json"));
    QVERIFY(data.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(data.readAll()).contains(typed));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    useAppStyle();
    QuitSignalsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit_signals.moc"

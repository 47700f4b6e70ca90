#include "main/quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The end the handler writes to, or -1 while no QuitSignals listens. Read by the handler, so it must be
// lock-free; the descriptor itself stays open for the rest of the process.
std::atomic<int> quitWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

struct QuitSocket {
    int readEnd = -1;
    int writeEnd = -1;
};

// Made on first use and kept: closing it could hand its number to another file while a handler on some
// thread is about to write to it.
const QuitSocket& quitSocket() {
    static const QuitSocket socket = [] {
        int fds[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0)
            return QuitSocket{};
        return QuitSocket{fds[1], fds[0]};
    }();
    return socket;
}

void onSignal(int) {
    const int savedErrno = errno;
    const int fd = quitWriteEnd.load(std::memory_order_acquire);
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void drain(int fd) {
    char buffer[256];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

} // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    const QuitSocket& socket = quitSocket();
    if (socket.readEnd < 0)
        return;
    // Bytes left by signals that reached an earlier instance.
    drain(socket.readEnd);
    m_notifier = new QSocketNotifier(socket.readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [fd = socket.readEnd] {
        drain(fd);
        QCoreApplication::quit();
    });
    quitWriteEnd.store(socket.writeEnd, std::memory_order_release);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (::sigaction(kSignals[i], nullptr, &m_previous[i]) != 0 || m_previous[i].sa_handler == SIG_IGN)
            continue;
        m_installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (m_installed[i])
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    if (m_notifier)
        quitWriteEnd.store(-1, std::memory_order_release);
}

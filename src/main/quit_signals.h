#pragma once

#include <QObject>

#include <csignal>
#include <iterator>

class QSocketNotifier;

// Turns the termination signals a desktop session or the terminal sends (SIGTERM, SIGINT, SIGHUP) into an
// orderly quit of the event loop, so that everything connected to aboutToQuit (the pending note save)
// still runs instead of the process dying on the spot.
//
// A signal that was ignored when the object was made (SIGHUP under nohup) stays ignored. The handler only
// writes one byte to a non-blocking socket (a full socket drops it, the quit is already on its way) and
// keeps errno; the socket pair is made once per process, closed on exec, and never closed while a handler
// may still run.
class QuitSignals final : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    // Puts back the handlers that were in force before.
    ~QuitSignals() override;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[std::size(kSignals)] = {};
    bool m_installed[std::size(kSignals)] = {};
};

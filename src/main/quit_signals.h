#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the termination signals a desktop session or the terminal sends (SIGTERM, SIGINT, SIGHUP) into an
// orderly quit of the event loop, so that everything connected to aboutToQuit (the pending note save)
// still runs instead of the process dying on the spot.
class QuitSignals final : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

private:
    QSocketNotifier* m_notifier = nullptr;
};

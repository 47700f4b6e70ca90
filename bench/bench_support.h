#pragma once

// What the benchmarks share: a portable installation in a temporary directory (the tests' own platform
// paths), waiting for the note store's load, timing (wall clock and the calling thread's processor time),
// medians, and key presses sent to a widget.

#include "providers/note_provider.h"
#include "services/storage_mode_state.h"
#include "services/storage_service.h"
#include "test_platform.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

// A portable installation in a temporary directory: the data file sits in <root>/bin/data, the
// application-support directory is <root>/support.
class BenchInstallation final {
public:
    explicit BenchInstallation(const QString& tempTemplate = {})
        : m_dir(tempTemplate.isEmpty() ? QTemporaryDir() : QTemporaryDir(tempTemplate)) {
        m_paths.support = m_dir.filePath(QStringLiteral("support"));
        m_paths.executable = m_dir.filePath(QStringLiteral("bin"));
    }

    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    PlatformPaths* paths() { return &m_paths; }
    StorageModeState* modeState() { return &m_modeState; }
    StorageService storage() { return StorageService(&m_modeState, &m_paths); }

    // Writes the data file a start reads; false, with a message printed, when it cannot.
    bool writeDataFile(const QByteArray& json) {
        const QString dir = m_paths.executable + QStringLiteral("/data");
        QDir().mkpath(dir);
        QFile file(dir + QLatin1Char('/') + StorageService::dataFileName);
        if (file.open(QIODevice::WriteOnly) && file.write(json) == json.size())
            return true;
        std::printf("cannot write the data file\n");
        return false;
    }

private:
    QTemporaryDir m_dir;
    TestPaths m_paths;
    StorageModeState m_modeState;
};

// Runs the event loop until `condition` holds; false after `timeoutMs`.
inline bool benchWaitUntil(const std::function<bool()>& condition, int timeoutMs = 600'000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// Waits for the store's initial load; false, with a message printed, when it does not finish.
inline bool waitForLoad(NoteProvider& store) {
    if (benchWaitUntil([&] { return store.isLoaded(); }))
        return true;
    std::printf("load did not finish\n");
    return false;
}

// One run of some work: wall-clock time and the processor time of the calling thread, in milliseconds.
// On a loaded machine the wall clock also counts the time other programs had the processor; the
// thread's own time does not.
struct Timing final {
    double wallMs = 0;
    double cpuMs = 0;
};

inline double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline Timing timed(const std::function<void()>& work) {
    QElapsedTimer timer;
    const double cpuBefore = threadCpuMs();
    timer.start();
    work();
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    return {wall, threadCpuMs() - cpuBefore};
}

inline double elapsedMs(const std::function<void()>& work) {
    return timed(work).wallMs;
}

inline double medianOf(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Medians of a series of timings, wall clock and processor time.
struct Timings final {
    std::vector<double> wall;
    std::vector<double> cpu;

    void add(const Timing& timing) {
        wall.push_back(timing.wallMs);
        cpu.push_back(timing.cpuMs);
    }
    double wallMedian() const { return medianOf(wall); }
    double cpuMedian() const { return medianOf(cpu); }
};

// A key pressed and released on `target`, as typing delivers it.
inline void sendKey(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

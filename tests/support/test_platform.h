#pragma once

// The directories of an installation as tests choose them (the scripted dialogs and opener are in
// fake_platform.h).

#include "services/platform.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// The application-support and executable directories a test chooses. Lookups can be held to play a slow
// disk: while held, every lookup made on a thread other than the one that called hold() waits until
// release(), so a store's file thread stalls in its load or save while the test's thread goes on.
class TestPaths final : public PlatformPaths {
public:
    QString support;
    QString executable;
    // Called at every lookup on the looking thread, before it answers (set it before any store starts).
    std::function<void()> onLookup;

    QString applicationSupportDir() const override {
        lookup();
        return support;
    }
    QString executableDir() const override {
        lookup();
        return executable;
    }

    void hold() {
        const std::lock_guard lock(m_mutex);
        m_held = true;
        m_holder = QThread::currentThread();
    }
    void release() {
        const std::lock_guard lock(m_mutex);
        m_held = false;
        m_released.notify_all();
    }
    // Waits until `count` lookups are held (a file thread has reached the disk).
    bool waitForHeld(int count = 1, int timeoutMs = 5000) const {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_waiting >= count; });
    }

private:
    void lookup() const {
        if (onLookup)
            onLookup();
        std::unique_lock lock(m_mutex);
        if (!m_held || QThread::currentThread() == m_holder)
            return;
        ++m_waiting;
        m_changed.notify_all();
        m_released.wait(lock, [this] { return !m_held; });
        --m_waiting;
    }

    // Standard locks: ThreadSanitizer sees them (Qt as shipped is not built with it).
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;
    mutable std::condition_variable m_changed;
    bool m_held = false;
    QThread* m_holder = nullptr;
    mutable int m_waiting = 0;
};

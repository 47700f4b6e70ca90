#include "providers/save_queue.h"

#include "threading/handover.h"

#include <QPromise>

struct SaveQueue::Request final {
    QPromise<bool> promise;
    std::function<void()> afterTakenIn;
};

SaveQueue::SaveQueue(FileExecutor& files, std::function<Write()> snapshot, QObject* parent)
    : QObject(parent), m_snapshot(std::move(snapshot)), m_files(files) {
    m_debounce.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, [this] { saveNow(); });
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { saveNow(); });
}

SaveQueue::~SaveQueue() {
    waitForWriter();
}

void SaveQueue::waitForWriter() {
    m_files.waitForIdle();
}

void SaveQueue::taskStarted() {
    if (m_pendingTasks++ == 0)
        emit writesPendingChanged(true);
}

void SaveQueue::taskFinished() {
    if (--m_pendingTasks == 0)
        emit writesPendingChanged(false);
}

void SaveQueue::submit(Task task) {
    taskStarted();
    handoff::runThen(m_files, m_results, std::move(task), [this](const std::function<void()>& apply) {
        taskFinished();
        if (apply)
            apply();
    });
}

QFuture<bool> SaveQueue::saveNow(std::function<void()> afterTakenIn) {
    // The snapshot below holds every edit so far: a large database is not rewritten again just for them.
    if (m_large)
        m_debounce.stop();
    auto request = std::make_shared<Request>();
    request->promise.start();
    request->afterTakenIn = std::move(afterTakenIn);
    m_lastRequest = request;
    taskStarted();
    // What the write captured goes on the file thread before its result is handed back; the request stays
    // with the answer, so that only this thread ever holds it last and its promise is only touched here.
    handoff::runThen(m_files, m_results, m_snapshot(), [this, request](bool ok) { takeIn(ok, request); });
    return request->promise.future();
}

void SaveQueue::takeIn(bool ok, const std::shared_ptr<Request>& request) {
    taskFinished();
    m_lastWriteOk = ok;
    if (ok) {
        m_retry.stop();
        // "Saved" only once nothing newer waits: no edit pending and no later write queued.
        const bool everythingWritten = request == m_lastRequest && !m_debounce.isActive();
        if (everythingWritten && (m_status == AutoSaveStatus::saving || m_status == AutoSaveStatus::failed))
            m_status = AutoSaveStatus::saved;
    } else {
        m_status = AutoSaveStatus::failed;
        m_retry.start();
    }
    emit written(ok);
    request->promise.addResult(ok);
    request->promise.finish();
    if (request->afterTakenIn)
        request->afterTakenIn();
}

void SaveQueue::scheduleDebounced() {
    m_status = AutoSaveStatus::saving;
    // Each pause rewrites a small database, which costs little; a large one is rewritten on a fixed beat
    // while the typing goes on, so that a crash loses at most one interval.
    if (!m_large)
        m_debounce.start(m_debounceMs);
    else if (!m_debounce.isActive())
        m_debounce.start(m_largeIntervalMs);
}

void SaveQueue::setLargeDatabase(bool large, int intervalMs) {
    m_large = large;
    m_largeIntervalMs = intervalMs;
}

void SaveQueue::setIntervals(int debounceMs, int retryMs) {
    m_debounceMs = debounceMs;
    m_retry.setInterval(retryMs);
}

void SaveQueue::writeWaitingNow() {
    if (!m_debounce.isActive())
        return;
    m_debounce.stop();
    saveNow();
}

QFuture<bool> SaveQueue::whenWritten() const {
    if (m_lastRequest)
        return m_lastRequest->promise.future();
    QPromise<bool> promise;
    promise.start();
    promise.addResult(true);
    promise.finish();
    return promise.future();
}

bool SaveQueue::flush() {
    if (m_retry.isActive()) {
        m_retry.stop();
        saveNow();
    }
    // Taking a result in can ask for more work: the first save of a seeded database, and operations
    // replayed after the load, whose edits start the debounce.
    for (;;) {
        if (m_debounce.isActive()) {
            m_debounce.stop();
            saveNow();
        }
        if (m_pendingTasks == 0)
            break;
        waitForWriter();
        m_results.deliver();
    }
    return m_lastWriteOk;
}

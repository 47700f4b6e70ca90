#include "providers/save_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPromise>

struct SaveQueue::Request final {
    QPromise<bool> promise;
    std::function<void()> afterTakenIn;
};

SaveQueue::SaveQueue(std::function<Write()> snapshot, QObject* parent)
    : QObject(parent), m_snapshot(std::move(snapshot)) {
    m_writer.setMaxThreadCount(1);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { saveNow(); });
    m_retry.setSingleShot(true);
    m_retry.setInterval(retryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { saveNow(); });
}

SaveQueue::~SaveQueue() {
    m_writer.waitForDone();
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
    m_writer.start([this, task = std::move(task)] {
        std::function<void()> apply = task();
        QMetaObject::invokeMethod(
            this,
            [this, apply = std::move(apply)] {
                taskFinished();
                if (apply)
                    apply();
            },
            Qt::QueuedConnection);
    });
}

QFuture<bool> SaveQueue::saveNow(std::function<void()> afterTakenIn) {
    auto request = std::make_shared<Request>();
    request->promise.start();
    request->afterTakenIn = std::move(afterTakenIn);
    m_lastRequest = request;
    taskStarted();
    m_writer.start([this, request, write = m_snapshot()] {
        const bool ok = write();
        QMetaObject::invokeMethod(
            this, [this, ok, request] { takeIn(ok, request); }, Qt::QueuedConnection);
    });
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
    m_debounce.start();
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
        m_writer.waitForDone();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    return m_lastWriteOk;
}

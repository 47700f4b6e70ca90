#include "providers/preference_store.h"

#include <QSignalBlocker>

PreferenceStore::PreferenceStore(StorageService storage, QObject* parent)
    : QObject(parent), m_storage(storage), m_lastWrite(QtFuture::makeReadyFuture(true)) {
    m_files.setMaxThreadCount(1);
}

PreferenceStore::~PreferenceStore() {
    // The derived destructor normally did this already; a store that never started a load still has
    // nothing running.
    handoff::waitForDone(m_files);
}

void PreferenceStore::whenLoaded(std::function<void()> operation) {
    if (m_loaded) {
        operation();
        return;
    }
    m_waiting.append(std::move(operation));
    if (!m_waitingWrite) {
        m_waitingWrite = std::make_shared<QPromise<bool>>();
        m_waitingWrite->start();
        m_lastWrite = m_waitingWrite->future();
    }
}

QFuture<bool> PreferenceStore::write(std::function<bool(StorageService&)> work) {
    ++m_writeCount;
    m_lastWrite =
        runFileWork([storage = m_storage, work = std::move(work)]() mutable { return work(storage); },
                    [this](bool ok) { emit written(ok); });
    return m_lastWrite;
}

void PreferenceStore::finishLoad() {
    m_loaded = true;
    m_writesAtLastRead = m_writeCount;
    const quint64 writesBefore = m_writeCount;
    const QList<std::function<void()>> waiting = std::exchange(m_waiting, {});
    for (const std::function<void()>& operation : waiting)
        operation();
    if (const std::shared_ptr<QPromise<bool>> promise = std::exchange(m_waitingWrite, nullptr)) {
        if (m_writeCount == writesBefore) {
            // The waiting operations changed nothing, so nothing was written for them.
            m_lastWrite = QtFuture::makeReadyFuture(true);
            promise->addResult(true);
            promise->finish();
        } else {
            m_lastWrite.then([promise](bool ok) {
                promise->addResult(ok);
                promise->finish();
            });
        }
    }
    emit loaded();
}

void PreferenceStore::finishFileWork() {
    const QSignalBlocker quiet(this);
    handoff::waitForDone(m_files);
    if (!m_loaded && m_deliverLoad)
        m_deliverLoad();
    handoff::waitForDone(m_files);
}

#include "providers/preference_store.h"

#include <QSignalBlocker>

PreferenceStore::PreferenceStore(StorageService storage, QObject* parent)
    : QObject(parent), m_storage(storage), m_lastWrite(QtFuture::makeReadyFuture(true)) {}

PreferenceStore::~PreferenceStore() {
    // Load has finished the work already; this only covers a store that never started a load. What the
    // file thread still hands back finds the mailbox gone.
    m_storage.files().waitForIdle();
}

void PreferenceStore::whenLoaded(std::function<void()> operation) {
    if (m_gate.isOpen()) {
        operation();
        return;
    }
    m_gate.defer(std::move(operation));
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
    m_writesAtLastRead = m_writeCount;
    const quint64 writesBefore = m_writeCount;
    m_gate.open();
    if (const std::shared_ptr<QPromise<bool>> promise = std::exchange(m_waitingWrite, nullptr)) {
        if (m_writeCount == writesBefore) {
            // The waiting operations changed nothing, so nothing was written for them.
            m_lastWrite = QtFuture::makeReadyFuture(true);
            promise->addResult(true);
            promise->finish();
        } else {
            handoff::whenFinished(this, m_lastWrite, [promise](bool ok) {
                promise->addResult(ok);
                promise->finish();
            });
        }
    }
    emit loaded();
}

void PreferenceStore::finishFileWork() {
    const QSignalBlocker quiet(this);
    FileExecutor& files = m_storage.files();
    files.waitForIdle();
    if (!m_gate.isOpen() && m_deliverLoad)
        m_deliverLoad();
    files.waitForIdle();
}

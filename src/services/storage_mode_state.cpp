/*
 * Guards the shared storage mode and data file stamp with the mutex that resolveOnce() also uses,
 * but releases while its resolver runs.
 */
#include "services/storage_mode_state.h"

QString storageModeName(StorageMode mode) {
    return mode == StorageMode::appData ? QStringLiteral("appData") : QStringLiteral("portable");
}

StorageMode StorageModeState::activeMode() const {
    const std::lock_guard lock(m_mutex);
    return m_mode;
}

void StorageModeState::setActiveMode(StorageMode mode) {
    const std::lock_guard lock(m_mutex);
    m_mode = mode;
}

bool StorageModeState::isResolved() const {
    const std::lock_guard lock(m_mutex);
    // False while a resolver is still running, although activeMode() already answers then.
    return m_state == State::finished;
}

int StorageModeState::resolutionWaiters() const {
    const std::lock_guard lock(m_mutex);
    return m_waiting;
}

std::optional<DataFileStamp> StorageModeState::knownDataFile() const {
    const std::lock_guard lock(m_mutex);
    // Copied out under the lock, so the caller can compare it without holding the mutex.
    return m_knownDataFile;
}

void StorageModeState::setKnownDataFile(const DataFileStamp& stamp) {
    const std::lock_guard lock(m_mutex);
    m_knownDataFile = stamp;
}

#include "services/storage_mode_state.h"

QString storageModeName(StorageMode mode) {
    return mode == StorageMode::appData ? QStringLiteral("appData") : QStringLiteral("portable");
}

StorageMode StorageModeState::activeMode() const {
    QMutexLocker lock(&m_mutex);
    return m_mode;
}

void StorageModeState::setActiveMode(StorageMode mode) {
    QMutexLocker lock(&m_mutex);
    m_mode = mode;
}

bool StorageModeState::isResolved() const {
    QMutexLocker lock(&m_mutex);
    return m_state == State::finished;
}

std::optional<DataFileStamp> StorageModeState::knownDataFile() const {
    QMutexLocker lock(&m_mutex);
    return m_knownDataFile;
}

void StorageModeState::setKnownDataFile(const DataFileStamp& stamp) {
    QMutexLocker lock(&m_mutex);
    m_knownDataFile = stamp;
}

#pragma once

// Private to the storage service's sources.

#include "services/storage_mode_state.h"

#include <QString>

namespace storage_internal {

// The identity of a file now (following a link); `exists` is false when there is none.
DataFileStamp stampOf(const QString& path);

inline const QString backupsDirName = QStringLiteral("backups");

} // namespace storage_internal

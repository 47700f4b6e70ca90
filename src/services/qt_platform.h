#pragma once

#include "services/platform.h"

// The platform seams as the running application uses them.

// The per-user application-support directory (QStandardPaths) and the directory of the running executable
// with symbolic links resolved, so a link to the program elsewhere still finds its `data` directory.
class QtPlatformPaths final : public PlatformPaths {
public:
    QString applicationSupportDir() const override;
    QString executableDir() const override;
};

// Opens local paths as file URLs and everything with a scheme (https:, mailto:, ...) as it is.
class QtSystemOpener final : public SystemOpener {
public:
    bool open(const QString& pathOrUrl) override;
};

#pragma once

#include "services/storage_service.h"

#include <QString>

#include <functional>
#include <optional>

class SystemOpener;

// Images the user puts into notes are copied into the "media" folder of the working directory, so a note
// refers to a file kept with the program's data; files are opened in the system's viewer through the
// opener. Holds no state besides its seams; saveImageFile may run on any thread.
class MediaService final {
public:
    static inline const QString mediaDirName = QStringLiteral("media");

    // Milliseconds since 1970-01-01 UTC.
    using Clock = std::function<qint64()>;

    // `opener` may be null where nothing is opened; `clock` defaults to the system clock.
    explicit MediaService(StorageService storage, SystemOpener* opener = nullptr, Clock clock = {});

    // Copies the file into the media folder as img_<milliseconds><extension> and answers the copy's absolute
    // path; none on any failure. A name already taken there (two images within one millisecond) is never
    // overwritten: the copy gets the next free name img_<milliseconds>_<n><extension>.
    std::optional<QString> saveImageFile(const QString& sourcePath) const;
    // The media folder, created with its parents when missing; none when it cannot be created.
    std::optional<QString> mediaDir() const;
    // Opens the file in the application the system associates with it; failures are not reported.
    void openInSystemViewer(const QString& path) const;

    // The copy's name: "img_", the milliseconds, then the source name's extension from its last dot (letter
    // case kept), or ".png" when it has none (no dot, or only a leading one).
    static QString imageFileName(const QString& sourcePath, qint64 msSinceEpoch);

private:
    mutable StorageService m_storage;
    SystemOpener* m_opener;
    Clock m_clock;
};

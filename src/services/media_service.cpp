#include "services/media_service.h"

#include "services/platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

MediaService::MediaService(StorageService storage, SystemOpener* opener, Clock clock)
    : m_storage(std::move(storage)), m_opener(opener), m_clock(std::move(clock)) {
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

QString MediaService::imageFileName(const QString& sourcePath, qint64 msSinceEpoch) {
    const QString name = QFileInfo(sourcePath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // No dot, a leading dot only (".hidden") or a trailing one ("photo.") leave no extension to keep.
    const bool hasExtension = dot > 0 && dot < name.size() - 1;
    const QString extension = hasExtension ? name.mid(dot) : QStringLiteral(".png");
    return QStringLiteral("img_") + QString::number(msSinceEpoch) + extension;
}

std::optional<QString> MediaService::mediaDir() const {
    const std::optional<QString> workingDir = m_storage.getWorkingDir();
    if (!workingDir)
        return std::nullopt;
    const QString path = QDir(*workingDir).filePath(mediaDirName);
    if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
        return std::nullopt;
    return QDir(path).absolutePath();
}

std::optional<QString> MediaService::saveImageFile(const QString& sourcePath) const {
    const QFileInfo source(sourcePath);
    if (!source.isFile())
        return std::nullopt;
    const std::optional<QString> dir = mediaDir();
    if (!dir)
        return std::nullopt;

    const QString name = imageFileName(sourcePath, m_clock());
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = name.left(dot);
    const QString extension = name.mid(dot);
    const QDir media(*dir);
    // QFile::copy never replaces an existing file, so a name taken between the check and the copy is caught
    // by the check of the next round.
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString candidate =
            media.filePath(attempt == 1 ? name : stem + u'_' + QString::number(attempt) + extension);
        if (QFileInfo::exists(candidate))
            continue;
        if (QFile::copy(sourcePath, candidate))
            return candidate;
        if (!QFileInfo::exists(candidate))
            return std::nullopt; // the copy itself failed
    }
    return std::nullopt;
}

void MediaService::openInSystemViewer(const QString& path) const {
    if (m_opener)
        m_opener->open(path);
}

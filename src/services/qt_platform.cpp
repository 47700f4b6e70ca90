/*
 * Answers the platform seams through Qt: the standard per-user data location, the resolved
 * directory of the executable, and the desktop's default application for a path or URL.
 */
#include "services/qt_platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

QString QtPlatformPaths::applicationSupportDir() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString QtPlatformPaths::executableDir() const {
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // canonicalFilePath is empty when the file no longer exists, so the directory Qt reports
    // stands in.
    if (exe.isEmpty())
        return QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    return QFileInfo(exe).absolutePath();
}

bool QtSystemOpener::open(const QString& pathOrUrl) {
    const QUrl url(pathOrUrl, QUrl::StrictMode);
    // A one-letter scheme is a Windows drive ("C:/..."), not a URL.
    const bool hasScheme = url.isValid() && url.scheme().size() > 1;
    if (hasScheme)
        return QDesktopServices::openUrl(url);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath()));
}

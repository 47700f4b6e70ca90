#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Seams to the platform, injected so that tests run in temporary directories and never open a dialog.

// Where the files live: the per-user application-support directory and the directory that holds the
// running executable (symbolic links resolved).
class PlatformPaths {
public:
    virtual ~PlatformPaths() = default;
    virtual QString applicationSupportDir() const = 0;
    virtual QString executableDir() const = 0;
};

// Native file dialogs. Each answers a path, or none when the user cancels. Called on the UI thread.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // extensions without the dot, e.g. {"json"}
    virtual std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                            const QStringList& extensions) = 0;
    virtual std::optional<QString> openFile(const QStringList& extensions) = 0;
    virtual std::optional<QString> pickFolder() = 0;
};

// Opens a URL, mail address, file or folder with its default application. Called on the user-interface thread
// only (the desktop services it uses belong to that thread).
class SystemOpener {
public:
    virtual ~SystemOpener() = default;
    // A local file or folder path, or a URL. Returns false when the opener could not be started.
    virtual bool open(const QString& pathOrUrl) = 0;
};

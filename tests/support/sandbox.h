#pragma once

// An isolated installation in one process: the executable's and the application-support directories
// inside a temporary directory, a fresh process-wide storage mode, scripted file dialogs and a recording
// opener. Every store test and window test starts from one (the note store's, the window's and the
// storage service's sandboxes add their own conveniences on top).

#include "fake_platform.h"
#include "test_platform.h"

#include "services/storage_mode_state.h"
#include "services/storage_service.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class Sandbox {
public:
    // The two directories, relative to the temporary directory.
    explicit Sandbox(const QString& support = QStringLiteral("support"),
                     const QString& executable = QStringLiteral("app")) {
        paths.support = tmp.filePath(support);
        paths.executable = tmp.filePath(executable);
        QDir().mkpath(paths.executable);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    virtual ~Sandbox() = default;

    StorageService storage() { return StorageService(state.get(), &paths, &dialogs, &opener); }
    // A new process over the same files: the storage mode is resolved afresh.
    void restart() { state = std::make_unique<StorageModeState>(); }

    // The portable working directory, where the data files live unless a test switches.
    QString workDir() const { return paths.executable + QStringLiteral("/data"); }
    QString portableDir() const { return workDir(); }
    QString portableFile(const QString& name) const { return workDir() + u'/' + name; }
    QString supportDir() const { return paths.support; }
    QString dataPath() const { return portableFile(StorageService::dataFileName); }

    static bool writeBytes(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    static QByteArray readBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir tmp;
    TestPaths paths;
    std::unique_ptr<StorageModeState> state = std::make_unique<StorageModeState>();
    FakeFileDialogs dialogs;
    RecordingOpener opener;
};

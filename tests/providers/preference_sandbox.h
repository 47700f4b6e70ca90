#pragma once

#include "services/storage_mode_state.h"
#include "services/storage_service.h"
#include "test_platform.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A temporary home for the preference stores: the executable's directory and the application-support
// directory both live in one QTemporaryDir, with a fresh process-wide storage mode.
class PreferenceSandbox {
public:
    PreferenceSandbox() {
        paths.support = tmp.filePath(QStringLiteral("support"));
        paths.executable = tmp.filePath(QStringLiteral("app"));
        QDir().mkpath(paths.executable);
    }

    StorageService storage() { return StorageService(state.get(), &paths, nullptr, &opener); }
    // Starts a new process: the storage mode is resolved afresh.
    void restart() { state = std::make_unique<StorageModeState>(); }

    QString portableDir() const { return paths.executable + QStringLiteral("/data"); }
    QString supportDir() const { return paths.support; }
    QString portableFile(const QString& name) const { return portableDir() + u'/' + name; }

    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir tmp;
    TestPaths paths;
    RecordingOpener opener;
    std::unique_ptr<StorageModeState> state = std::make_unique<StorageModeState>();
};

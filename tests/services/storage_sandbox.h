#pragma once

// An isolated installation for the storage service's tests: an application-support directory and an
// executable directory inside a temporary directory, a fresh process-wide storage mode, scripted dialogs.

#include "models/app_data.h"
#include "services/platform.h"
#include "services/storage_mode_state.h"
#include "services/storage_service.h"
#include "test_platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

// One answer serves all three dialogs and stays until the test changes it; it starts as nullopt.
// openFile() records only the extensions, so the title and name of an earlier saveFile() remain.
class FakeDialogs final : public FileDialogs {
public:
    std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                    const QStringList& extensions) override {
        lastTitle = title;
        lastSuggestedName = suggestedName;
        lastExtensions = extensions;
        return answer;
    }
    std::optional<QString> openFile(const QStringList& extensions) override {
        lastExtensions = extensions;
        return answer;
    }
    std::optional<QString> pickFolder() override { return answer; }

    std::optional<QString> answer;
    QString lastTitle;
    QString lastSuggestedName;
    QStringList lastExtensions;
};

// One isolated installation: an application-support directory and an executable directory inside a
// temporary directory, with a fresh process-wide storage mode.
struct Installation {
    Installation() {
        paths.support = tmp.path() + "/home/.local/share/Zeltrova";
        paths.executable = tmp.path() + "/opt/zeltrova/bin";
        // Only the executable directory is created; the support directory does not exist at the
        // start.
        QDir().mkpath(paths.executable);
    }
    QString portableDir() const { return paths.executable + "/data"; }
    QString appSupportDir() const { return paths.support; }
    QString configPath() const { return paths.support + "/zeltrova_config.json"; }

    // The order of members matters: service comes last, so what it points to is built before it
    // and destroyed after it, and tmp, being first, is removed last.
    QTemporaryDir tmp;
    TestPaths paths;
    StorageModeState state;
    FakeDialogs dialogs;
    RecordingOpener opener;
    StorageService service{&state, &paths, &dialogs, &opener};
};

// Empty for a file that cannot be opened as well as for an empty one.
inline QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// ReadWrite keeps the contents but creates a missing file.
inline bool setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

inline AppData sampleData(const QString& title, int noteCount = 1) {
    AppData data;
    Folder folder;
    folder.id = "6f1c2b9e-3a51-4c8e-9d0b-2f7a1e4c5d60";
    folder.name = "Work";
    // This time has a fraction of 250431 microseconds, the notes' times have whole milliseconds
    // and exportedAt a whole second, so three precisions are covered.
    folder.createdAt = Timestamp::fromLocalMicros(1'772'355'907'250'431);
    data.folders.append(folder);
    for (int i = 0; i < noteCount; ++i) {
        Note note;
        // Padded to twelve digits: note 3 ends in 000000000003, which keeps ids distinct and
        // equally long.
        note.id = QString("0b7e4a2c-1d3f-4e5a-8b6c-%1").arg(i, 12, 10, QChar('0'));
        note.folderId = folder.id;
        note.title = title;
        note.content = QString("# %1\n\n日本語のメモ 🚀 number %2").arg(title).arg(i);
        note.tags = {"work", "日本"};
        note.createdAt = Timestamp::fromLocalMicros(1'772'355'907'250'000);
        note.updatedAt = note.createdAt;
        data.notes.append(note);
    }
    data.exportedAt = Timestamp::fromLocalMicros(1'772'355'907'000'000);
    return data;
}

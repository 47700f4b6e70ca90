#pragma once

// The storage service's tests: an installation (see sandbox.h) with the service over it, and a small
// database with Japanese text and emoji.

#include "models/app_data.h"
#include "services/platform.h"
#include "services/storage_mode_state.h"
#include "services/storage_service.h"
#include "sandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

// The storage service's tests lay an installation out as a user's computer does: the application-support
// directory under a home directory, the executable's under /opt.
struct Installation : Sandbox {
    Installation() : Sandbox(QStringLiteral("home/.local/share/Zeltrova"), QStringLiteral("opt/zeltrova/bin")) {}
    QString appSupportDir() const { return paths.support; }
    QString configPath() const { return paths.support + "/zeltrova_config.json"; }

    StorageService service{state.get(), &paths, &dialogs, &opener};
};

inline bool setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime);
}

inline AppData sampleData(const QString& title, int noteCount = 1) {
    AppData data;
    Folder folder;
    folder.id = "6f1c2b9e-3a51-4c8e-9d0b-2f7a1e4c5d60";
    folder.name = "Work";
    folder.createdAt = Timestamp::fromLocalMicros(1'772'355'907'250'431);
    data.folders.append(folder);
    for (int i = 0; i < noteCount; ++i) {
        Note note;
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

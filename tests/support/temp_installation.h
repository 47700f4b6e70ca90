#pragma once

// A throw-away installation for storage tests and their helper processes: the executable's directory and
// the application-support directory under one root, a fresh process-wide storage mode, and databases whose
// every byte follows from a note count and a generation number, so that a reader can tell which save a
// file holds and whether it is whole.

#include "models/app_data.h"
#include "services/platform.h"
#include "services/storage_mode_state.h"
#include "services/storage_service.h"
#include "test_platform.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

// One process's view of an installation: its own storage mode, resolved afresh.
struct TempInstallation {
    explicit TempInstallation(const QString& root) {
        paths.support = root + QStringLiteral("/home/.local/share/Zeltrova");
        paths.executable = root + QStringLiteral("/app");
        QDir().mkpath(paths.executable);
    }

    QString portableDir() const { return paths.executable + QStringLiteral("/data"); }
    QString appSupportDir() const { return paths.support; }
    QString dataPath(const QString& dir) const {
        return dir + QLatin1Char('/') + StorageService::dataFileName;
    }

    TestPaths paths;
    StorageModeState state;
    StorageService service{&state, &paths};
};

// A database of `noteCount` notes in one folder; `generation` is written into the first note's title and
// into the time of export, so two generations never give the same bytes.
inline AppData generatedDatabase(int noteCount, int generation) {
    AppData data;
    Folder folder;
    folder.id = QStringLiteral("5d2b8f0e-7c1a-4e3b-9a6d-0f4e2c8b1a37");
    folder.name = QStringLiteral("Archive");
    folder.createdAt = Timestamp::fromLocalMicros(1'772'355'907'250'431);
    data.folders.append(folder);
    data.notes.reserve(noteCount);
    const Timestamp created = Timestamp::fromLocalMicros(1'772'355'907'000'000);
    for (int i = 0; i < noteCount; ++i) {
        Note note;
        note.id = QStringLiteral("9c4e2a1b-3d5f-4a7c-8e0b-%1").arg(i, 12, 10, QLatin1Char('0'));
        note.folderId = folder.id;
        note.title =
            i == 0 ? QStringLiteral("Generation %1").arg(generation) : QStringLiteral("Note %1").arg(i);
        note.content =
            QStringLiteral("# Note %1\n\nA line of text with some *emphasis*, a [link](https://example.org) "
                           "and 日本語のテキスト.\n\n- [ ] one\n- [x] two\n")
                .arg(i);
        note.createdAt = created;
        note.updatedAt = created;
        note.orderIndex = i;
        data.notes.append(std::move(note));
    }
    data.exportedAt = Timestamp::fromLocalMicros(1'772'355'907'000'000 + qint64(generation) * 1000);
    return data;
}

// The generation a complete generated database holds, or -1 when the bytes are not one whole document of
// `noteCount` notes exactly as generatedDatabase() makes it.
inline int generationOf(const QByteArray& bytes, int noteCount) {
    const std::optional<AppData> data = AppData::fromJson(bytes);
    if (!data || data->notes.size() != noteCount || data->notes.isEmpty())
        return -1;
    const QString title = data->notes.first().title;
    if (!title.startsWith(QStringLiteral("Generation ")))
        return -1;
    bool ok = false;
    const int generation = title.mid(11).toInt(&ok);
    if (!ok || generatedDatabase(noteCount, generation).toJson() != bytes)
        return -1;
    return generation;
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#include "services/note_copies.h"

#include "models/app_data.h"
#include "services/durable_file.h"
#include "services/storage_service.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QList<NoteCopy> NoteCopy::find(const QString& workingDir, const QString& noteId) {
    // The data file may be a link: its ".bak" and conflict copies lie beside the file it points to.
    const QString target =
        durable_file::writeTarget(workingDir + QLatin1Char('/') + StorageService::dataFileName);
    const QFileInfo targetInfo(target);
    QList<std::pair<Source, QString>> files = {{Source::previousSave, target + QStringLiteral(".bak")}};
    const QDir beside = targetInfo.absoluteDir();
    for (const QString& name : beside.entryList({targetInfo.fileName() + QStringLiteral(".conflict_*")},
                                                QDir::Files | QDir::Hidden))
        files.append({Source::conflictCopy, beside.filePath(name)});
    const QDir backups(workingDir + QStringLiteral("/backups"));
    for (const QString& name : backups.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Hidden))
        files.append({Source::dailyBackup, backups.filePath(name)});

    // The id as it stands in the JSON text, when it needs no escape there.
    const QByteArray idBytes = noteId.toUtf8();
    const bool plainId = std::all_of(idBytes.begin(), idBytes.end(),
                                     [](char c) { return quint8(c) >= 0x20 && c != '"' && c != '\\'; });
    QList<NoteCopy> found;
    for (const auto& [source, path] : files) {
        const std::optional<QByteArray> bytes = durable_file::readFile(path, StorageService::maxReadBytes);
        // Most copies of a large database are passed over without parsing them.
        if (!bytes || noteId.isEmpty() || (plainId && !bytes->contains(idBytes)))
            continue;
        const std::optional<AppData> data = AppData::fromJson(*bytes);
        if (!data)
            continue;
        for (const Note& note : data->notes) {
            if (note.id == noteId) {
                found.append({source, path, note});
                break;
            }
        }
    }
    return found;
}

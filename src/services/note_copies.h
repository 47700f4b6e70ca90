#pragma once

#include "models/note.h"

#include <QList>
#include <QString>

// Versions of one note in the copies of the data file that the working directory keeps: the previous save
// (".bak"), the daily backups, and the other program's versions kept on a conflict. Reads whole files: call
// it off the user-interface thread.
struct NoteCopy final {
    enum class Source { previousSave, dailyBackup, conflictCopy };
    Source source = Source::previousSave;
    QString path;
    Note note;

    // Every copy that holds the note (none that cannot be read), in no particular order.
    static QList<NoteCopy> find(const QString& workingDir, const QString& noteId);
};

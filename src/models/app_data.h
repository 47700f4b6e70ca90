#pragma once

#include "models/folder.h"
#include "models/note.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QIODevice;

// The whole database: every folder and every note, including those in the trash, in store order.
class AppData final {
public:
    QString version = QStringLiteral("1.0.0");
    Timestamp exportedAt = Timestamp::now();
    QList<Folder> folders;
    QList<Note> notes;

    // The document in its two-space pretty form, UTF-8, no line break after the closing brace.
    QByteArray toJson() const;
    // The same text streamed to a device; false when a write failed.
    bool writeJson(QIODevice* device) const;
    // The same text written to an open file descriptor with gathered writes (no buffering of its own).
    bool writeJson(int fd) const;

    // Reads a document; any failure anywhere (bad UTF-8, not JSON, not an object, one bad record)
    // gives none. Missing time stamps become the time of reading.
    static std::optional<AppData> fromJson(const QByteArray& utf8);
};

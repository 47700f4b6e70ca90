#pragma once

#include "models/folder.h"
#include "models/note.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class QIODevice;

// The notes a data file was written with and where each one's record (its object, from "{" to "}") lies in
// the file, so that the next write can copy the records that did not change from that file instead of
// encoding them again.
struct WrittenRecords final {
    // The notes as written; they share their texts with the caller's, so keeping them costs little.
    QList<Note> notes;
    std::vector<qint64> offsets;
    std::vector<qint64> sizes;
};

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
    // The same text again, with each note equal to one of `previous` copied from the file open as
    // `previousFd` (which must still hold exactly what that write put there) rather than encoded.
    // `written`, if given, receives where each note's record lies in the new text.
    bool writeJson(int fd, const WrittenRecords* previous, int previousFd, WrittenRecords* written) const;

    // Reads a document; any failure anywhere (bad UTF-8, not JSON, not an object, one bad record)
    // gives none. Missing time stamps become the time of reading.
    static std::optional<AppData> fromJson(const QByteArray& utf8);
};

#pragma once

#include "models/note.h"
#include "models/timestamp.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One earlier version of a note, as the note history keeps it.
struct NoteRevision final {
    enum class Kind : quint8 {
        // The note as it stood when it was kept (after a pause in editing, before a large replacement or a
        // restore).
        version = 1,
        // The note as it stood right before it was deleted permanently (deleted on its own or emptied from
        // the trash).
        deletedPermanently = 2,
    };

    Kind kind = Kind::version;
    // When the version was kept, local wall-clock time like the notes' own stamps.
    Timestamp keptAt = Timestamp::now();
    Note note;
    // The note lay in a password-protected folder: it is offered back only where that folder is unlocked.
    bool fromProtectedFolder = false;

    friend bool operator==(const NoteRevision&, const NoteRevision&) = default;
};

// The history file's entries. Every entry is self-contained and checked, so a reader can skip a damaged one
// and find the next:
//
//   u32 magic "ZRV1" | u32 payload length | u32 CRC-32 of the payload | payload
//
// The payload, little-endian: u8 kind, i64 kept-at (local microseconds), the note id, folder id, title and
// content as u32 length + UTF-8, u32 tag count + tags the same way, u8 flags (favourite, pinned, deleted,
// has deletedAt, whether createdAt, updatedAt, deletedAt are UTC, from a protected folder), i64 createdAt,
// updatedAt, deletedAt (microseconds), i64 orderIndex.
namespace revision_entry {

constexpr quint32 magic = 0x3156525Au; // "ZRV1" read as bytes
constexpr qsizetype headerBytes = 12;
// Larger payloads are taken as damage: no note the program can load comes near it.
constexpr quint32 maxPayloadBytes = quint32(1) << 30;

quint32 crc32(const char* data, qsizetype size);
// The whole entry, header included.
QByteArray encode(const NoteRevision& revision);

struct Header final {
    quint32 payloadBytes = 0;
    quint32 crc = 0;
};
// The header at `data` (at least headerBytes long), or none when its magic or length is wrong.
std::optional<Header> readHeader(const char* data);
// The revision held by a payload whose checksum matched; none when its fields do not fit.
std::optional<NoteRevision> decodePayload(const char* data, qsizetype size);
// The kind, kept-at time and note id at the start of a payload (what the index holds), without the rest.
struct Summary final {
    NoteRevision::Kind kind = NoteRevision::Kind::version;
    qint64 keptAtMicros = 0;
    quint64 idHash = 0;
};
std::optional<Summary> summarize(const char* payload, qsizetype size);

// A hash of a note id that stays the same across runs and machines (FNV-1a over its UTF-16 units).
quint64 idHash(QStringView id);

} // namespace revision_entry

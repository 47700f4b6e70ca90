/*
 * Turns note revisions into checksummed binary entries and back. encode writes the payload with
 * the put helpers and puts a header with its length and checksum in front. To read an entry, a
 * caller takes the header from readHeader, compares crc32 of the payload with it, and then calls
 * decodePayload for the whole revision or summarize for its first fields. Both read through Reader
 * in the order in which encode writes, so a change to the layout has to be made in all of them.
 */
#include "services/note_revision.h"

#include <array>
#include <cstring>

namespace revision_entry {

namespace {

// CRC-32 (the polynomial of zlib and PNG), eight bytes a step ("slicing by eight").
using CrcTables = std::array<std::array<quint32, 256>, 8>;
// Table 0 holds the CRC step for a single byte. Table t holds the effect of a byte followed by t
// zero bytes, each derived from the table before it, which is why table 0 must be complete first.
constexpr CrcTables makeCrcTables() {
    CrcTables tables{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (quint32 i = 0; i < 256; ++i) {
        for (size_t t = 1; t < 8; ++t)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
    }
    return tables;
}
constexpr CrcTables kCrc = makeCrcTables();

// These bits are stored in the entries, so changing a value would make existing entries read
// wrongly. All eight bits of the byte are taken.
enum Flag : quint8 {
    flagFavorite = 1,
    flagPinned = 2,
    flagDeleted = 4,
    flagHasDeletedAt = 8,
    flagCreatedUtc = 16,
    flagUpdatedUtc = 32,
    flagDeletedUtc = 64,
    flagFromProtectedFolder = 128,
};

// Shifts make the byte order little-endian on any machine: 0x3156525A is written as 5A 52 56 31.
void putU32(QByteArray& out, quint32 value) {
    char bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    out.append(bytes, 4);
}

void putI64(QByteArray& out, qint64 value) {
    const auto bits = quint64(value);
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((bits >> (8 * i)) & 0xFF);
    out.append(bytes, 8);
}

void putText(QByteArray& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The length counts UTF-8 bytes, not characters: "é" is stored with length 2.
    putU32(out, quint32(utf8.size()));
    out.append(utf8);
}

quint32 getU32(const char* p) {
    quint32 value = 0;
    // The cast to quint8 comes first because a signed char of 0x80 or more would be sign-extended
    // and set the higher bits.
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(p[i])) << (8 * i);
    return value;
}

qint64 getI64(const char* p) {
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value |= quint64(quint8(p[i])) << (8 * i);
    return qint64(value);
}

// Reads the payload field by field; any read past its end marks it failed.
class Reader final {
public:
    Reader(const char* data, qsizetype size) : m_data(data), m_size(size) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_size; }
    // take moves the position first, so the getters look back from it. After a failed read they
    // return 0 or an empty text, and the caller has to ask ok().
    quint8 u8() { return take(1) ? quint8(m_data[m_pos - 1]) : 0; }
    quint32 u32() { return take(4) ? getU32(m_data + m_pos - 4) : 0; }
    qint64 i64() { return take(8) ? getI64(m_data + m_pos - 8) : 0; }
    QString text() {
        const quint32 length = u32();
        if (!take(qsizetype(length)))
            return {};
        return QString::fromUtf8(m_data + m_pos - length, qsizetype(length));
    }

private:
    bool take(qsizetype n) {
        // Compares with the bytes left instead of adding to the position, so a huge length cannot
        // overflow. A failure is permanent: every later read fails too, so one check after a run
        // of reads is enough.
        if (!m_ok || n < 0 || n > m_size - m_pos) {
            m_ok = false;
            return false;
        }
        m_pos += n;
        return true;
    }
    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

Timestamp stamp(qint64 micros, bool utc) {
    return utc ? Timestamp::fromUtcMicros(micros) : Timestamp::fromLocalMicros(micros);
}

} // namespace

quint32 crc32(const char* data, qsizetype size) {
    quint32 c = 0xFFFFFFFFu;
    const auto* p = reinterpret_cast<const quint8*>(data);
    for (; size >= 8; size -= 8, p += 8) {
        // The running value is mixed into the first four bytes only; the other four go to their
        // tables as they are.
        const quint32 low =
            c ^ (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
        // The first byte has seven more after it in the block and uses table 7, the last has none
        // and uses table 0.
        c = kCrc[7][low & 0xFF] ^ kCrc[6][(low >> 8) & 0xFF] ^ kCrc[5][(low >> 16) & 0xFF] ^
            kCrc[4][low >> 24] ^ kCrc[3][p[4]] ^ kCrc[2][p[5]] ^ kCrc[1][p[6]] ^ kCrc[0][p[7]];
    }
    // Handles the 0 to 7 bytes left over: 19 bytes make two blocks and three single steps. Empty
    // input gives 0.
    for (; size > 0; --size, ++p)
        c = kCrc[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Different ids can share a hash, so an equal hash alone does not prove that the ids are equal.
quint64 idHash(QStringView id) {
    quint64 h = 0xcbf29ce484222325ull;
    for (QChar c : id) {
        h ^= c.unicode();
        h *= 0x100000001b3ull;
    }
    return h;
}

QByteArray encode(const NoteRevision& revision) {
    const Note& note = revision.note;
    QByteArray payload;
    // A UTF-16 unit takes at most three bytes in UTF-8. This is only a reservation; long tags or
    // ids make the buffer grow.
    payload.reserve(64 + 3 * (note.title.size() + note.content.size()));
    payload.append(char(revision.kind));
    // No flag records UTC for this time: it is written as local microseconds and read back as
    // such.
    putI64(payload, revision.keptAt.localMicros());
    putText(payload, note.id);
    putText(payload, note.folderId);
    putText(payload, note.title);
    putText(payload, note.content);
    putU32(payload, quint32(note.tags.size()));
    for (const QString& tag : note.tags)
        putText(payload, tag);
    quint8 flags = 0;
    flags |= note.isFavorite ? flagFavorite : 0;
    flags |= note.isPinned ? flagPinned : 0;
    flags |= note.isDeleted ? flagDeleted : 0;
    flags |= note.deletedAt ? flagHasDeletedAt : 0;
    flags |= note.createdAt.isUtc() ? flagCreatedUtc : 0;
    flags |= note.updatedAt.isUtc() ? flagUpdatedUtc : 0;
    flags |= (note.deletedAt && note.deletedAt->isUtc()) ? flagDeletedUtc : 0;
    flags |= revision.fromProtectedFolder ? flagFromProtectedFolder : 0;
    payload.append(char(flags));
    putI64(payload, note.createdAt.micros());
    putI64(payload, note.updatedAt.micros());
    // The field is written even without a deletion time, which keeps the layout fixed;
    // flagHasDeletedAt tells a missing time from a time of 0.
    putI64(payload, note.deletedAt ? note.deletedAt->micros() : 0);
    putI64(payload, note.orderIndex);

    QByteArray entry;
    entry.reserve(headerBytes + payload.size());
    putU32(entry, magic);
    putU32(entry, quint32(payload.size()));
    // Covers the payload only, not the magic or the length.
    putU32(entry, crc32(payload.constData(), payload.size()));
    entry.append(payload);
    return entry;
}

std::optional<Header> readHeader(const char* data) {
    if (getU32(data) != magic)
        return std::nullopt;
    // The checksum is only handed on here; comparing it with the payload is up to the caller.
    Header header{getU32(data + 4), getU32(data + 8)};
    if (header.payloadBytes == 0 || header.payloadBytes > maxPayloadBytes)
        return std::nullopt;
    return header;
}

std::optional<NoteRevision> decodePayload(const char* data, qsizetype size) {
    Reader in(data, size);
    NoteRevision revision;
    const quint8 kind = in.u8();
    // An empty payload ends here too, because the failed read gives 0, which is neither kind.
    if (kind != quint8(NoteRevision::Kind::version) && kind != quint8(NoteRevision::Kind::deletedPermanently))
        return std::nullopt;
    revision.kind = NoteRevision::Kind(kind);
    revision.keptAt = Timestamp::fromLocalMicros(in.i64());
    Note& note = revision.note;
    note.id = in.text();
    note.folderId = in.text();
    note.title = in.text();
    note.content = in.text();
    const quint32 tagCount = in.u32();
    // Every tag takes at least its four length bytes: a count beyond that is damage, not a list to reserve.
    if (!in.ok() || tagCount > quint32(size / 4))
        return std::nullopt;
    // Stops at the first tag that does not fit. The check above bounds the count: a payload of 200
    // bytes allows at most 50.
    for (quint32 i = 0; i < tagCount && in.ok(); ++i)
        note.tags.append(in.text());
    const quint8 flags = in.u8();
    const qint64 created = in.i64();
    const qint64 updated = in.i64();
    const qint64 deleted = in.i64();
    note.orderIndex = in.i64();
    // One check covers all the reads above. Bytes left over are refused as well, so a payload with
    // an extra field at its end does not decode.
    if (!in.ok() || !in.atEnd() || note.id.isEmpty())
        return std::nullopt;
    note.isFavorite = flags & flagFavorite;
    note.isPinned = flags & flagPinned;
    note.isDeleted = flags & flagDeleted;
    revision.fromProtectedFolder = flags & flagFromProtectedFolder;
    note.createdAt = stamp(created, flags & flagCreatedUtc);
    note.updatedAt = stamp(updated, flags & flagUpdatedUtc);
    // Without the flag `deletedAt` stays unset, whatever number was stored.
    if (flags & flagHasDeletedAt)
        note.deletedAt = stamp(deleted, flags & flagDeletedUtc);
    return revision;
}

std::optional<Summary> summarize(const char* payload, qsizetype size) {
    Reader in(payload, size);
    Summary summary;
    const quint8 kind = in.u8();
    summary.keptAtMicros = in.i64();
    const QString id = in.text();
    // There is no atEnd() check here, since the rest of the payload is left unread on purpose; the
    // data only has to reach the end of the id.
    if (!in.ok() || id.isEmpty() ||
        (kind != quint8(NoteRevision::Kind::version) &&
         kind != quint8(NoteRevision::Kind::deletedPermanently)))
        return std::nullopt;
    summary.kind = NoteRevision::Kind(kind);
    summary.idHash = idHash(id);
    return summary;
}

} // namespace revision_entry

/*
 * Keeps note revisions in an append-only log and finds them through an in-memory list of entries,
 * built from the index file plus a scan of whatever the index does not cover. append, revisionsOf
 * and deletedSince take the mutex and then call ensureOpen; the private helpers take no lock of
 * their own. m_records holds the entries in file order and m_byNote their positions by id hash, so
 * the two must change together. compact writes the entries worth keeping to a new file and
 * rebuilds both from it.
 */
#include "services/revision_log.h"

#include "services/durable_file.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kLogMagic[8] = {'Z', 'L', 'T', 'H', 'I', 'S', 'T', '1'};
constexpr char kIndexMagic[8] = {'Z', 'L', 'T', 'H', 'I', 'D', 'X', '1'};
// Magic and the generation, a random number a rewrite of the history changes: an index made for another
// generation is stale.
constexpr qint64 kFileHeaderBytes = 16;
// offset i64, length u32, kind u8 + 3 spare, kept-at i64, id hash u64, CRC-32 of those 32 bytes, 4 spare.
constexpr qint64 kIndexRecordBytes = 40;
// 86,400,000,000 does not fit in 32 bits, so the first factor is widened before the
// multiplication.
constexpr qint64 kMicrosPerDay = qint64(86400) * 1000 * 1000;

// pread may return fewer bytes than asked, so the loop goes on until the range is full. Reaching
// the end of the file early counts as failure: true means that the whole buffer is filled.
bool preadAll(int fd, char* buffer, qint64 size, qint64 offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, buffer, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer += n;
        size -= n;
        offset += n;
    }
    return true;
}

// On false a part of the data may already be in the file; callers cut it off, abandon the file or
// rely on the checksums to reject it.
bool pwriteAll(int fd, const char* data, qint64 size, qint64 offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// Lowest byte first, whatever the machine's own order: 0x0102 in 4 bytes is stored as 02 01 00 00.
void putLe(char* out, quint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[i] = char((value >> (8 * i)) & 0xFF);
}

// The cast to quint8 matters where char is signed: a byte of 0xFF would otherwise widen to a
// negative number and set all the higher bits.
quint64 getLe(const char* in, int bytes) {
    quint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= quint64(quint8(in[i])) << (8 * i);
    return value;
}

QByteArray fileHeader(const char (&magic)[8], quint64 generation) {
    QByteArray header(kFileHeaderBytes, '\0');
    std::copy(magic, magic + 8, header.data());
    putLe(header.data() + 8, generation, 8);
    return header;
}

// Zero is never drawn, because ensureOpen uses it for a history whose header could not be read.
quint64 newGeneration() {
    quint64 generation = 0;
    while (generation == 0)
        generation = QRandomGenerator::system()->generate64();
    return generation;
}

bool isKind(quint64 value) {
    return value == quint64(NoteRevision::Kind::version) ||
           value == quint64(NoteRevision::Kind::deletedPermanently);
}

// Compares device and inode rather than names: a file renamed over the path has another inode,
// although the name is the same. A missing name also answers false.
bool sameFile(int fd, const QString& path) {
    struct stat open {};
    struct stat named {};
    if (::fstat(fd, &open) != 0 || ::stat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

RevisionLog::RevisionLog(QString dir) : RevisionLog(std::move(dir), Options{}) {}

RevisionLog::RevisionLog(QString dir, Options options)
    : m_dir(std::move(dir)), m_options(std::move(options)) {}

RevisionLog::~RevisionLog() {
    closeFiles();
}

QString RevisionLog::path() const {
    return m_dir + QLatin1Char('/') + fileName;
}

// The records go too, since their offsets mean nothing without the file they were read from. Works
// on a half-opened pair as well, as a descriptor of -1 is skipped.
void RevisionLog::closeFiles() {
    if (m_logFd >= 0)
        ::close(m_logFd);
    if (m_indexFd >= 0)
        ::close(m_indexFd);
    m_logFd = m_indexFd = -1;
    m_opened = false;
    m_records.clear();
    m_byNote.clear();
}

// Opens both files or neither, so the code that follows never has to handle a log without an index
// descriptor.
bool RevisionLog::openFiles() {
    const QByteArray log = QFile::encodeName(path());
    const QByteArray index = QFile::encodeName(m_dir + QLatin1Char('/') + indexFileName);
    // Nothing to open but a regular file: a FIFO planted at the name must not block the writer.
    m_logFd = ::open(log.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    m_indexFd = ::open(index.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
    struct stat logInfo {};
    struct stat indexInfo {};
    if (m_logFd < 0 || m_indexFd < 0 || ::fstat(m_logFd, &logInfo) != 0 ||
        ::fstat(m_indexFd, &indexInfo) != 0 || !S_ISREG(logInfo.st_mode) || !S_ISREG(indexInfo.st_mode)) {
        closeFiles();
        return false;
    }
    return true;
}

// Brings the object into step with the file: an unfinished header starts a new log, a good one is
// read through the index and a scan of the rest, and a bad one is scanned from its first byte.
// Damage found on the way is dealt with before the call returns, so append can write at m_logEnd.
bool RevisionLog::ensureOpen() {
    // The file replaced or removed behind the program's back: start again from what is at the name now.
    if (m_opened && !sameFile(m_logFd, path()))
        closeFiles();
    if (m_opened)
        return true;
    if (!openFiles())
        return false;
    struct stat info {};
    ::fstat(m_logFd, &info);
    const qint64 size = info.st_size;
    char header[kFileHeaderBytes] = {};
    const bool headerOk = size >= kFileHeaderBytes && preadAll(m_logFd, header, kFileHeaderBytes, 0) &&
                          std::equal(kLogMagic, kLogMagic + 8, header);
    if (size < kFileHeaderBytes) {
        // New, or cut while it was being made: nothing of it can be read.
        m_generation = newGeneration();
        const QByteArray fresh = fileHeader(kLogMagic, m_generation);
        if (::ftruncate(m_logFd, 0) != 0 || !pwriteAll(m_logFd, fresh.constData(), fresh.size(), 0)) {
            closeFiles();
            return false;
        }
        m_logEnd = kFileHeaderBytes;
        m_opened = true;
        rewriteIndex();
        return true;
    }
    m_opened = true;
    bool damaged = false;
    if (headerOk) {
        m_generation = getLe(header + 8, 8);
        const bool indexWhole = loadIndex(size);
        const size_t indexed = m_records.size();
        // The scan starts where the last indexed entry ends: with one entry of 100 bytes behind
        // the 16-byte header that is 116. Entries that reached the log but not the index before a
        // crash are picked up this way.
        const qint64 from =
            indexed == 0 ? kFileHeaderBytes : m_records.back().offset + m_records.back().length;
        damaged = scanFrom(from, size);
        if (!indexWhole)
            rewriteIndex();
        else if (m_records.size() > indexed)
            writeIndexRecords(indexed);
    } else {
        // A start before the end of the header makes scanFrom answer true, so this branch leads to
        // a copy and a rewrite, which brings a proper header and generation.
        m_generation = 0;
        damaged = scanFrom(0, size);
    }
    if (damaged) {
        // The copy has to come first: compact puts a new file at the same path, without the
        // unreadable bytes.
        keepDamagedCopy();
        compact();
    } else if (m_logEnd < size) {
        // The last entry was cut short by a crash: the next append goes where it began.
        if (::ftruncate(m_logFd, off_t(m_logEnd)) != 0)
            m_damageSeen = true;
    }
    return true;
}

// Takes records up to the first one that fails a check. False asks for the index to be written
// again, but the records accepted so far may stay, and ensureOpen then scans only what lies behind
// them.
bool RevisionLog::loadIndex(qint64 logSize) {
    struct stat info {};
    if (::fstat(m_indexFd, &info) != 0 || info.st_size < kFileHeaderBytes)
        return false;
    QByteArray bytes(info.st_size, Qt::Uninitialized);
    if (!preadAll(m_indexFd, bytes.data(), bytes.size(), 0))
        return false;
    const char* data = bytes.constData();
    if (!std::equal(kIndexMagic, kIndexMagic + 8, data) || getLe(data + 8, 8) != m_generation)
        return false;
    qint64 expected = kFileHeaderBytes;
    // A file cut in the middle of a record still serves: 16 + 2 * 40 + 13 bytes give two records,
    // and the 13 left over only make the index count as not whole.
    bool whole = (bytes.size() - kFileHeaderBytes) % kIndexRecordBytes == 0;
    for (qint64 at = kFileHeaderBytes; at + kIndexRecordBytes <= bytes.size(); at += kIndexRecordBytes) {
        const char* r = data + at;
        Record record{qint64(getLe(r, 8)), quint32(getLe(r + 8, 4)), NoteRevision::Kind(quint8(r[12])),
                      qint64(getLe(r + 16, 8)), getLe(r + 24, 8)};
        // Entries lie end to end in the log, the first at 16, so each record must begin where the
        // one before it ended. That catches a lost or repeated record even when its own checksum
        // is right. The length and the end are checked so that no later read runs past the log.
        if (quint32(getLe(r + 32, 4)) != revision_entry::crc32(r, 32) || record.offset != expected ||
            !isKind(quint8(r[12])) || record.length <= revision_entry::headerBytes ||
            record.offset + record.length > logSize) {
            whole = false;
            break;
        }
        expected += record.length;
        addRecord(record);
    }
    // The last entry the index names must begin where it says, or the index belongs to another file.
    if (!m_records.empty()) {
        const Record& last = m_records.back();
        char header[revision_entry::headerBytes];
        const std::optional<revision_entry::Header> read =
            preadAll(m_logFd, header, revision_entry::headerBytes, last.offset)
                ? revision_entry::readHeader(header)
                : std::nullopt;
        // If the last record is wrong, the earlier ones are not believed either; with the list
        // empty, ensureOpen scans the log from its header. Only an entry header is looked at here:
        // payload checksums are tested when an entry is read or compacted.
        if (!read || read->payloadBytes + revision_entry::headerBytes != last.length) {
            m_records.clear();
            m_byNote.clear();
            return false;
        }
    }
    return whole;
}

// Records each entry that checks out and leaves m_logEnd behind the last of them. Say entries
// begin at 16, 116 and 166, and the second is damaged: the first is recorded, the search from 117
// finds the third, and with a length of 80 the scan goes on at 246 with damaged set.
bool RevisionLog::scanFrom(qint64 from, qint64 logSize) {
    using namespace revision_entry;
    bool damaged = from < kFileHeaderBytes;
    qint64 at = std::max(from, kFileHeaderBytes);
    if (damaged)
        at = 0;
    // The file is read ahead in large pieces: a scan of a whole history makes few calls.
    QByteArray window;
    qint64 windowStart = 0;
    // The pointer holds only until the next call, which may refill the window. entryAt therefore
    // decodes the header before it asks for the payload.
    const auto bytesAt = [&](qint64 pos, qint64 length) -> const char* {
        if (pos < windowStart || pos + length > windowStart + window.size()) {
            // Reads 4 MiB ahead, more when a single entry is longer, and less near the end of the
            // log. When fewer than length bytes remain, the answer is null.
            const qint64 size = std::min(logSize - pos, std::max<qint64>(length, qint64(4) << 20));
            windowStart = pos;
            window.resize(qsizetype(std::max<qint64>(size, 0)));
            if (size < length || !preadAll(m_logFd, window.data(), size, pos)) {
                window.clear();
                return nullptr;
            }
        }
        return window.constData() + (pos - windowStart);
    };
    // Tries to read one whole entry at `at`: its length, or 0 when none is there, or -1 for one cut off by
    // the end of the file.
    const auto entryAt = [&](qint64 pos) -> qint64 {
        if (logSize - pos < headerBytes)
            return -1;
        const char* header = bytesAt(pos, headerBytes);
        const std::optional<Header> h = header ? readHeader(header) : std::nullopt;
        if (!h)
            return 0;
        // A damaged length field can point past the end as well, so -1 alone does not prove a
        // cut-off entry. The loop below takes it for one only when no later entry checks out.
        if (pos + headerBytes + h->payloadBytes > logSize)
            return -1;
        const char* payload = bytesAt(pos + headerBytes, h->payloadBytes);
        if (!payload || crc32(payload, h->payloadBytes) != h->crc)
            return 0;
        const std::optional<Summary> summary = summarize(payload, h->payloadBytes);
        if (!summary)
            return 0;
        addRecord({pos, quint32(headerBytes + h->payloadBytes), summary->kind, summary->keptAtMicros,
                   summary->idHash});
        return headerBytes + h->payloadBytes;
    };
    // Moves only past entries that were read whole, so bytes behind it hold nothing that was
    // recorded.
    m_logEnd = at;
    while (at < logSize) {
        const qint64 length = entryAt(at);
        if (length > 0) {
            at += length;
            m_logEnd = at;
            continue;
        }
        // Cut off by the end of the file, and nothing readable behind it: the crash case.
        // Otherwise look for the next entry that checks out.
        const qint64 damageAt = at;
        qint64 next = -1;
        QByteArray chunk;
        // Searches byte by byte, since a damaged header gives no length to step over. The chunk is
        // separate from the window, which entryAt refills while the chunk is still being walked.
        for (qint64 pos = damageAt + 1; pos < logSize && next < 0;) {
            chunk.resize(qsizetype(std::min<qint64>(logSize - pos, 1 << 20)));
            if (!preadAll(m_logFd, chunk.data(), chunk.size(), pos))
                break;
            for (qsizetype i = 0; i + 4 <= chunk.size(); ++i) {
                // The four magic bytes may also turn up inside a note's text, so a match counts
                // only if entryAt accepts a whole entry there, checksum included.
                if (quint32(getLe(chunk.constData() + i, 4)) == magic && entryAt(pos + i) > 0) {
                    // entryAt has recorded it already.
                    next = pos + i;
                    break;
                }
            }
            // Steps back three bytes so that a magic lying across two chunks is not missed: in a
            // chunk of 1,048,576 the last start tested is 1,048,572, and the next chunk begins at
            // 1,048,573. The minimum of 1 keeps the loop moving when three bytes or fewer are
            // left.
            pos += std::max<qsizetype>(1, chunk.size() - 3);
        }
        // Nothing readable follows. An entry cut off by the end is no damage in itself, so only
        // damage met earlier is reported; any other unreadable tail is damage.
        if (next < 0) {
            if (length < 0)
                return damaged;
            return true;
        }
        damaged = true;
        at = next + m_records.back().length;
        m_logEnd = at;
    }
    return damaged;
}

// The position is taken before the record is pushed, so the third record gets 2. Positions in each
// list ascend, which makes back() the latest entry under that hash; keptByBounds, revisionsOf and
// deletedSince rely on it.
void RevisionLog::addRecord(const Record& record) {
    m_byNote[record.idHash].push_back(quint32(m_records.size()));
    m_records.push_back(record);
}

// Record i has a fixed place, 16 + 40 * i, so an append touches only the end: with first = 3 the
// write starts at 136. The file is then cut there, which removes records left from a longer list.
bool RevisionLog::writeIndexRecords(size_t first) {
    QByteArray bytes(qsizetype((m_records.size() - first) * kIndexRecordBytes), '\0');
    char* out = bytes.data();
    for (size_t i = first; i < m_records.size(); ++i, out += kIndexRecordBytes) {
        const Record& r = m_records[i];
        putLe(out, quint64(r.offset), 8);
        putLe(out + 8, r.length, 4);
        out[12] = char(r.kind);
        putLe(out + 16, quint64(r.keptAtMicros), 8);
        putLe(out + 24, r.idHash, 8);
        putLe(out + 32, revision_entry::crc32(out, 32), 4);
    }
    const qint64 at = kFileHeaderBytes + qint64(first) * kIndexRecordBytes;
    return pwriteAll(m_indexFd, bytes.constData(), bytes.size(), at) &&
           ::ftruncate(m_indexFd, off_t(at + bytes.size())) == 0;
}

bool RevisionLog::rewriteIndex() {
    const QByteArray header = fileHeader(kIndexMagic, m_generation);
    // The header last: until it names this generation, a crash leaves an index that is not believed.
    return ::ftruncate(m_indexFd, 0) == 0 && writeIndexRecords(0) &&
           pwriteAll(m_indexFd, header.constData(), header.size(), 0);
}

// Checks the entry again on every read, as the file may have changed since it was recorded. A
// failure costs the caller only this one revision.
std::optional<NoteRevision> RevisionLog::readRecord(const Record& record) {
    using namespace revision_entry;
    QByteArray bytes(record.length, Qt::Uninitialized);
    if (!preadAll(m_logFd, bytes.data(), bytes.size(), record.offset)) {
        m_damageSeen = true;
        return std::nullopt;
    }
    const std::optional<Header> header = readHeader(bytes.constData());
    const char* payload = bytes.constData() + headerBytes;
    const qsizetype size = bytes.size() - headerBytes;
    std::optional<NoteRevision> revision;
    if (header && header->payloadBytes == quint32(size) && crc32(payload, size) == header->crc)
        revision = decodePayload(payload, size);
    if (!revision)
        m_damageSeen = true;
    return revision;
}

void RevisionLog::keepDamagedCopy() {
    const QString copy =
        path() + QStringLiteral(".corrupted_") + QString::number(QDateTime::currentMSecsSinceEpoch());
    if (QFile::copy(path(), copy))
        m_keptDamagedCopy = copy;
}

QString RevisionLog::keptDamagedCopy() {
    const std::lock_guard lock(m_mutex);
    return m_keptDamagedCopy;
}

qint64 RevisionLog::sizeBytes() {
    const std::lock_guard lock(m_mutex);
    return m_opened ? m_logEnd : 0;
}

// With 90 days the cutoff lies 7,776,000,000,000 microseconds before now; the cast keeps that
// product out of int arithmetic. Entries are compared by localMicros too, so both sides use the
// same measure.
qint64 RevisionLog::cutoffMicros() const {
    return m_options.now().localMicros() - qint64(m_options.keptDays) * kMicrosPerDay;
}

// --- Appending and reading ---------------------------------------------------------------------------------

bool RevisionLog::append(const QList<NoteRevision>& revisions, bool sync) {
    const std::lock_guard lock(m_mutex);
    // An empty list succeeds without opening the files, and so without creating them.
    if (revisions.isEmpty())
        return true;
    if (!ensureOpen())
        return false;
    // This must precede the offsets worked out below, because compact moves m_logEnd.
    if (m_damageSeen) {
        m_damageSeen = false;
        keepDamagedCopy();
        compact();
    }
    QByteArray bytes;
    std::vector<Record> added;
    for (const NoteRevision& revision : revisions) {
        const QByteArray entry = revision_entry::encode(revision);
        // The offset counts the entries already gathered in this call: with m_logEnd at 116,
        // entries of 50 and 70 bytes get 116 and 166, and m_logEnd ends at 236.
        added.push_back({m_logEnd + bytes.size(), quint32(entry.size()), revision.kind,
                         revision.keptAt.localMicros(), revision_entry::idHash(revision.note.id)});
        bytes.append(entry);
    }
    // The records are added only after the write has succeeded, so memory never names bytes that
    // the log does not hold.
    if (!pwriteAll(m_logFd, bytes.constData(), bytes.size(), m_logEnd)) {
        // Nothing half-written is left for a reader to stumble on.
        [[maybe_unused]] const int cut = ::ftruncate(m_logFd, off_t(m_logEnd));
        return false;
    }
    // A failed fdatasync makes the answer false, yet the entries are recorded all the same, since
    // their bytes have been written to the file.
    const bool synced = !sync || ::fdatasync(m_logFd) == 0;
    m_logEnd += bytes.size();
    const size_t first = m_records.size();
    for (const Record& record : added)
        addRecord(record);
    // A failure here may be ignored: the next opening checks the index against the log and scans
    // what it misses.
    writeIndexRecords(first);
    // The exchange lets the age check run once in the life of the object, at the first append that
    // gets this far.
    const bool ageDue = !std::exchange(m_ageChecked, true) && ageCompactionDue();
    // The outcome of the rewrite does not change the answer, as the new entries are already in the
    // log. With a bound of 200 MiB, a rewrite that fails at 201 MiB is tried again for size at 221
    // MiB.
    if ((m_logEnd > m_options.maxBytes && m_logEnd >= m_compactRetryAt) || ageDue) {
        if (!compact())
            m_compactRetryAt = m_logEnd + m_options.maxBytes / 10;
    }
    return synced;
}

QList<NoteRevision> RevisionLog::revisionsOf(const QString& noteId) {
    const std::lock_guard lock(m_mutex);
    QList<NoteRevision> result;
    if (!ensureOpen())
        return result;
    const auto found = m_byNote.constFind(revision_entry::idHash(noteId));
    if (found == m_byNote.constEnd())
        return result;
    const std::vector<quint32>& positions = *found;
    const qint64 cutoff = cutoffMicros();
    // Walks from the latest entry back, so the first one met is the note's last.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        const Record& record = m_records[*it];
        // Older than the bound and waiting for the next rewrite to drop it.
        const bool keptAsLast = it == positions.rbegin() && record.kind == NoteRevision::Kind::version;
        // With a bound of 90 days, versions 200 and 120 days old give only the second, as the
        // note's last. If the last entry is a permanent deletion from before the cutoff, it is
        // passed over as well.
        if (record.keptAtMicros < cutoff && !keptAsLast)
            continue;
        std::optional<NoteRevision> revision = readRecord(record);
        // Two ids may share a hash, so the id stored in the entry decides.
        if (revision && revision->note.id == noteId)
            result.append(std::move(*revision));
    }
    // Append order and time order can differ when the clock was set back, hence the sort. Being
    // stable, it leaves the later append in front when two times are equal.
    std::stable_sort(result.begin(), result.end(), [](const NoteRevision& a, const NoteRevision& b) {
        return a.keptAt.localMicros() > b.keptAt.localMicros();
    });
    return result;
}

QList<NoteRevision> RevisionLog::deletedSince(const Timestamp& since) {
    const std::lock_guard lock(m_mutex);
    QList<NoteRevision> result;
    if (!ensureOpen())
        return result;
    const qint64 from = since.localMicros();
    // Only the last entry under each hash counts: a note kept again after its deletion is not
    // listed. Payloads are read just for the entries that pass.
    for (const std::vector<quint32>& positions : std::as_const(m_byNote)) {
        const Record& last = m_records[positions.back()];
        if (last.kind != NoteRevision::Kind::deletedPermanently || last.keptAtMicros < from)
            continue;
        if (std::optional<NoteRevision> revision = readRecord(last))
            result.append(std::move(*revision));
    }
    std::sort(result.begin(), result.end(), [](const NoteRevision& a, const NoteRevision& b) {
        return a.keptAt.localMicros() > b.keptAt.localMicros();
    });
    return result;
}

// --- Bounds ------------------------------------------------------------------------------------------------

std::vector<bool> RevisionLog::keptByBounds() const {
    // Answers one flag for each record, in the order of m_records. The age bound is applied first,
    // and the size bound then works on what is left.
    const qint64 cutoff = cutoffMicros();
    std::vector<bool> lastOfNote(m_records.size(), false);
    for (const std::vector<quint32>& positions : std::as_const(m_byNote))
        lastOfNote[positions.back()] = true;
    std::vector<bool> keep(m_records.size(), false);
    qint64 size = kFileHeaderBytes;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const Record& r = m_records[i];
        // A note deleted permanently before the bound is gone with all its versions.
        keep[i] = r.keptAtMicros >= cutoff || (lastOfNote[i] && r.kind == NoteRevision::Kind::version);
        if (keep[i])
            size += r.length;
    }
    if (size <= m_options.maxBytes)
        return keep;
    // Room for a quarter of the bound to grow before the next rewrite; the oldest versions go first, each
    // note's last one only when the others are not enough.
    const qint64 target = m_options.maxBytes / 4 * 3;
    // Oldest means first in the log. Take a bound of 1000, so a target of 750, and entries of 300
    // bytes for notes A, A, A, B: with the header that is 1216. The first pass drops two of A,
    // giving 916 and then 616, and stops; the second pass is not needed.
    for (int pass = 0; pass < 2 && size > target; ++pass) {
        for (size_t i = 0; i < m_records.size() && size > target; ++i) {
            if (keep[i] && (pass == 1 || !lastOfNote[i])) {
                keep[i] = false;
                size -= m_records[i].length;
            }
        }
    }
    return keep;
}

bool RevisionLog::ageCompactionDue() const {
    const qint64 cutoff = cutoffMicros();
    // The first entry stands for the oldest: when it is within the bound, the walk over all
    // records is spared.
    if (m_records.empty() || m_records.front().keptAtMicros >= cutoff)
        return false;
    const std::vector<bool> keep = keptByBounds();
    // Counts the bytes a rewrite would free; in a log of 800 bytes, 100 are enough.
    qint64 dropped = 0;
    for (size_t i = 0; i < m_records.size(); ++i)
        dropped += keep[i] ? 0 : m_records[i].length;
    // A rewrite costs the whole file: worth it once an eighth of it can go (readers skip the rest already).
    return dropped > 0 && dropped * 8 >= m_logEnd;
}

// Nothing in memory changes until the new file has been committed, so a failure before that leaves
// the object working on the old log.
bool RevisionLog::compact() {
    const std::vector<bool> keep = keptByBounds();
    durable_file::Replacement replacement(path());
    if (!replacement.create())
        return false;
    const int fd = replacement.handle();
    // A new generation makes the old index stale at once. After a crash between the commit and
    // rewriteIndex, loadIndex refuses it instead of using offsets that have moved.
    const quint64 generation = newGeneration();
    QByteArray out = fileHeader(kLogMagic, generation);
    qint64 written = 0;
    std::vector<Record> kept;
    QByteArray entry;
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (!keep[i])
            continue;
        const Record& r = m_records[i];
        entry.resize(r.length);
        // An entry that cannot be read or fails its checks is left out, and the rewrite goes on.
        if (!preadAll(m_logFd, entry.data(), entry.size(), r.offset))
            continue;
        const std::optional<revision_entry::Header> header = revision_entry::readHeader(entry.constData());
        if (!header || header->payloadBytes + revision_entry::headerBytes != r.length ||
            revision_entry::crc32(entry.constData() + revision_entry::headerBytes,
                                  qsizetype(header->payloadBytes)) != header->crc)
            continue;
        Record moved = r;
        // out begins with the 16-byte header, so the first entry lands at 16. Counting from the
        // bytes really gathered leaves no gap where an entry was skipped.
        moved.offset = written + out.size();
        kept.push_back(moved);
        out.append(entry);
        // Written out in pieces of about 1 MiB, so that memory use does not grow with the history.
        if (out.size() >= (1 << 20)) {
            if (!pwriteAll(fd, out.constData(), out.size(), written))
                return false;
            written += out.size();
            out.clear();
        }
    }
    if (!pwriteAll(fd, out.constData(), out.size(), written) || !replacement.sync() ||
        !replacement.commit()) {
        // The history stays as it was.
        return false;
    }
    written += out.size();
    ::close(m_logFd);
    // The old descriptor belongs to the file from before the commit, so the log is opened again by
    // name.
    m_logFd = ::open(QFile::encodeName(path()).constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    m_records.clear();
    m_byNote.clear();
    // The new history is in place but not open; dropping all state lets the next call start over
    // through ensureOpen.
    if (m_logFd < 0) {
        closeFiles();
        return false;
    }
    // Positions shift when entries are dropped, so m_byNote is built anew instead of being
    // adjusted.
    for (const Record& record : kept)
        addRecord(record);
    m_generation = generation;
    m_logEnd = written;
    rewriteIndex();
    return true;
}

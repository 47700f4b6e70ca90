#include "models/app_data.h"

#include "threading/thread_handoff.h"
#include "models/huge_pages.h"
#include "models/json_array_length.h"
#include "models/json_mending.h"
#include "models/json_writer.h"
#include "models/record_id.h"
#include "models/utf8_text.h"

#include <simdjson.h>

#include <QLocale>

#include <QHash>
#include <QIODevice>
#include <QStringEncoder>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <future>
#include <vector>

#include <array>
#include <charconv>
#include <cmath>

#include <fcntl.h>
#include <unistd.h>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Inside a JSON string U+FEFF is a character like any other, which the writer puts out as it is, so a
// leading one must come back. A database holds every record for the whole run: the strings are made with
// exactly the room they use.
QString fromUtf8(std::string_view sv) {
    return stringFromUtf8(sv);
}

// The fields of one JSON object picked by name. Later duplicates win, as in most JSON readers; null counts
// as missing.
template <size_t N> class Fields {
public:
    Fields(simdjson::dom::object object, const std::array<std::string_view, N>& names) {
        for (auto field : object) {
            for (size_t i = 0; i < N; ++i) {
                if (field.key == names[i]) {
                    m_values[i] = field.value;
                    m_present[i] = !field.value.is_null();
                    break;
                }
            }
        }
    }
    bool has(size_t i) const { return m_present[i]; }
    element get(size_t i) const { return m_values[i]; }

private:
    std::array<element, N> m_values{};
    std::array<bool, N> m_present{};
};

} // namespace

qsizetype jsonArrayLength(simdjson::dom::array list) {
    qsizetype count = 0;
    for (auto it = list.begin(); it != list.end(); ++it)
        ++count;
    return count;
}

namespace {

class DocumentReader {
public:
    explicit DocumentReader(Timestamp now) : m_now(now) {}

    bool readDocument(element root, AppData& out) {
        simdjson::dom::object object;
        if (root.get_object().get(object))
            return false;
        enum { version, exportedAt, folders, notes };
        const Fields<4> f(object, {"version", "exportedAt", "folders", "notes"});
        out.version = QStringLiteral("1.0.0");
        if (f.has(version) && !readString(f.get(version), out.version))
            return false;
        if (!readStamp(f, exportedAt, out.exportedAt))
            return false;
        out.folders.clear();
        out.notes.clear();
        if (f.has(folders)) {
            simdjson::dom::array list;
            if (f.get(folders).get_array().get(list))
                return false;
            out.folders.reserve(qsizetype(list.size()));
            for (element e : list) {
                Folder folder;
                if (!readFolder(e, folder))
                    return false;
                out.folders.append(std::move(folder));
            }
        }
        if (f.has(notes)) {
            simdjson::dom::array list;
            if (f.get(notes).get_array().get(list))
                return false;
            return readNotes(list, out.notes);
        }
        return true;
    }

private:
    // Large databases are read on two threads: turning the text into strings, not the parse, is most of the
    // work, and the parsed document is only read.
    bool readNotes(simdjson::dom::array list, QList<Note>& notes) const {
        const qsizetype count = jsonArrayLength(list);
        notes.resize(count);
        Note* target = notes.data();
        constexpr qsizetype parallelFrom = 4096;
        auto it = list.begin();
        if (count < parallelFrom || QThreadPool::globalInstance()->maxThreadCount() < 2)
            return readRange(it, 0, count, target);
        const qsizetype half = count / 2;
        auto second = it;
        for (qsizetype i = 0; i < half; ++i)
            ++second;
        // The second half on a free thread of the shared pool, or here after the first when none is free
        // (waiting for one could wait on work that itself waits).
        std::promise<bool> otherDone;
        std::future<bool> otherOk = otherDone.get_future();
        if (!handoff::tryStart(*QThreadPool::globalInstance(),
                               [this, second, half, count, target, &otherDone] {
                                   otherDone.set_value(readRange(second, half, count, target));
                               }))
            return readRange(it, 0, count, target);
        const bool firstOk = readRange(it, 0, half, target);
        return otherOk.get() && firstOk;
    }

    bool readRange(simdjson::dom::array::iterator it, qsizetype from, qsizetype to, Note* target) const {
        for (qsizetype i = from; i < to; ++i, ++it) {
            if (!readNote(*it, target[i]))
                return false;
        }
        return true;
    }

    static bool readString(element e, QString& out) {
        std::string_view sv;
        if (e.get_string().get(sv))
            return false;
        out = fromUtf8(sv);
        return true;
    }

    static bool readBool(element e, bool& out) { return !e.get_bool().get(out); }

    // Integers only: a number with a fraction or an exponent fails. An integer beyond the signed 64-bit
    // range holds no usable value and counts as missing (`out` keeps its default), as do the larger ones
    // the parser cannot hold at all (see json_mending.h).
    static bool readInteger(element e, qint64& out) {
        if (e.type() == element_type::UINT64)
            return true;
        int64_t value = 0;
        if (e.type() != element_type::INT64 || e.get_int64().get(value))
            return false;
        out = value;
        return true;
    }

    static bool readStampValue(element e, Timestamp& out) {
        std::string_view sv;
        if (e.get_string().get(sv))
            return false;
        const auto stamp = Timestamp::parseUtf8(sv);
        if (!stamp)
            return false;
        out = *stamp;
        return true;
    }

    template <size_t N> bool readStamp(const Fields<N>& f, size_t i, Timestamp& out) const {
        if (!f.has(i)) {
            out = m_now;
            return true;
        }
        return readStampValue(f.get(i), out);
    }

    static QString numberText(double d) {
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e21)
            return QString::number(d, 'f', 1);
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }

    static bool readTags(element e, QStringList& out) {
        simdjson::dom::array list;
        if (e.get_array().get(list))
            return false;
        out.reserve(qsizetype(list.size()));
        for (element tag : list) {
            switch (tag.type()) {
            case element_type::STRING:
                out.append(fromUtf8(tag.get_string().value_unsafe()));
                break;
            case element_type::INT64:
                out.append(QString::number(tag.get_int64().value_unsafe()));
                break;
            case element_type::UINT64:
                out.append(QString::number(tag.get_uint64().value_unsafe()));
                break;
            case element_type::DOUBLE:
                out.append(numberText(tag.get_double().value_unsafe()));
                break;
            case element_type::BOOL:
                out.append(tag.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false"));
                break;
            case element_type::NULL_VALUE:
                out.append(QStringLiteral("null"));
                break;
            case element_type::ARRAY:
            case element_type::OBJECT:
                out.append(fromUtf8(simdjson::minify(tag)));
                break;
            }
        }
        return true;
    }

    bool readNote(element e, Note& note) const {
        simdjson::dom::object object;
        if (e.get_object().get(object))
            return false;
        enum {
            id,
            folderId,
            title,
            content,
            orderIndex,
            isFavorite,
            isPinned,
            isDeleted,
            deletedAt,
            tags,
            createdAt,
            updatedAt
        };
        const Fields<12> f(object, {"id", "folderId", "title", "content", "orderIndex", "isFavorite",
                                    "isPinned", "isDeleted", "deletedAt", "tags", "createdAt", "updatedAt"});
        if (!f.has(id) || !readString(f.get(id), note.id))
            return false;
        if (!f.has(folderId) || !readString(f.get(folderId), note.folderId))
            return false;
        note.title = QStringLiteral("Untitled Note");
        if (f.has(title) && !readString(f.get(title), note.title))
            return false;
        if (f.has(content) && !readString(f.get(content), note.content))
            return false;
        if (f.has(orderIndex) && !readInteger(f.get(orderIndex), note.orderIndex))
            return false;
        if ((f.has(isFavorite) && !readBool(f.get(isFavorite), note.isFavorite)) ||
            (f.has(isPinned) && !readBool(f.get(isPinned), note.isPinned)) ||
            (f.has(isDeleted) && !readBool(f.get(isDeleted), note.isDeleted)))
            return false;
        if (f.has(deletedAt)) {
            Timestamp stamp;
            if (!readStampValue(f.get(deletedAt), stamp))
                return false;
            note.deletedAt = stamp;
        }
        if (f.has(tags) && !readTags(f.get(tags), note.tags))
            return false;
        return readStamp(f, createdAt, note.createdAt) && readStamp(f, updatedAt, note.updatedAt);
    }

    bool readFolder(element e, Folder& folder) const {
        simdjson::dom::object object;
        if (e.get_object().get(object))
            return false;
        enum { id, name, orderIndex, iconName, colorValue, isDeleted, isProtected, password, createdAt };
        const Fields<9> f(object, {"id", "name", "orderIndex", "iconName", "colorValue", "isDeleted",
                                   "isProtected", "password", "createdAt"});
        if (!f.has(id) || !readString(f.get(id), folder.id))
            return false;
        if (!f.has(name) || !readString(f.get(name), folder.name))
            return false;
        if (f.has(orderIndex) && !readInteger(f.get(orderIndex), folder.orderIndex))
            return false;
        if (f.has(iconName) && !readString(f.get(iconName), folder.iconName))
            return false;
        if (f.has(colorValue) && !readInteger(f.get(colorValue), folder.colorValue))
            return false;
        if ((f.has(isDeleted) && !readBool(f.get(isDeleted), folder.isDeleted)) ||
            (f.has(isProtected) && !readBool(f.get(isProtected), folder.isProtected)))
            return false;
        if (f.has(password)) {
            QString value;
            if (!readString(f.get(password), value))
                return false;
            folder.password = value;
        }
        return readStamp(f, createdAt, folder.createdAt);
    }

    Timestamp m_now;
};

// Writes the document in its pretty form. The layout is fixed (records at the third level), so each record is
// written from constant fragments: a large database serialises at close to memory speed.
class DocumentWriter {
public:
    explicit DocumentWriter(QIODevice* sink) : m_sink(sink) {
        if (m_sink)
            m_out.reserve(2 * kChunk);
    }

    // Writes to a file descriptor in chunks.
    explicit DocumentWriter(int fd) : m_sink(nullptr), m_fd(fd) { m_out.reserve(2 * kChunk); }

    void reserve(qsizetype size) { m_out.reserve(size); }

    void write(const AppData& data) {
        lit("{\n  \"app\": \"Zeltrova\",\n  \"version\": ");
        str(data.version);
        lit(",\n  \"exportedAt\": ");
        stamp(data.exportedAt);
        lit(",\n  \"folders\": [");
        for (qsizetype i = 0; i < data.folders.size(); ++i) {
            lit(i ? ",\n    {\n      \"id\": " : "\n    {\n      \"id\": ");
            folder(data.folders[i]);
            lit("\n    }");
            maybeFlush();
        }
        lit(data.folders.isEmpty() ? "],\n  \"notes\": [" : "\n  ],\n  \"notes\": [");
        if (m_written) {
            m_written->notes = data.notes;
            m_written->offsets.assign(size_t(data.notes.size()), 0);
            m_written->sizes.assign(size_t(data.notes.size()), 0);
        }
        for (qsizetype i = 0; i < data.notes.size(); ++i) {
            const Note& n = data.notes[i];
            const qsizetype old = m_previous ? previousIndexOf(n, i) : -1;
            if (old >= 0) {
                copyRecord(i, old);
                continue;
            }
            flushRun();
            lit(i ? ",\n    " : "\n    ");
            const qint64 start = position();
            lit("{\n      \"id\": ");
            note(n);
            lit("\n    }");
            place(i, start, position() - start);
            maybeFlush();
        }
        flushRun();
        lit(data.notes.isEmpty() ? "]\n}" : "\n  ]\n}");
    }

    // Copying from the previous version of the file (see AppData::writeJson).
    void copyFrom(const WrittenRecords* previous, int previousFd, WrittenRecords* written) {
        if (previous && previousFd >= 0 && previous->offsets.size() == size_t(previous->notes.size()) &&
            previous->sizes.size() == previous->offsets.size()) {
            m_previous = previous;
            m_previousFd = previousFd;
        }
        m_written = written;
    }

    QByteArray take() { return std::move(m_out); }

    bool finish() {
        writeOut();
        return !m_failed;
    }

private:
    static constexpr qsizetype kChunk = 1 << 20;
    // What stands between two records.
    static constexpr qint64 kRecordGap = 6; // ",\n    "

    // Where the next byte goes in the whole text.
    qint64 position() const { return m_flushed + m_out.size() + (m_runEnd - m_runStart); }

    void place(qsizetype i, qint64 offset, qint64 size) {
        if (m_written) {
            m_written->offsets[size_t(i)] = offset;
            m_written->sizes[size_t(i)] = size;
        }
    }

    // Text the earlier write's note shares compares at once: shared text cannot change in place (a change
    // makes a copy first). Text that owns no data (made from raw data) can, under the same address, so it
    // never counts as unchanged.
    static bool sameText(const QString& a, const QString& b) {
        if (!a.data_ptr().isMutable() || !b.data_ptr().isMutable())
            return a.isEmpty() && b.isEmpty();
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }

    static bool sameTexts(const QStringList& a, const QStringList& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!sameText(a[i], b[i]))
                return false;
        }
        return true;
    }

    // Equal in every field the record holds; texts shared with the earlier write compare at once.
    static bool sameRecord(const Note& a, const Note& b) {
        return sameText(a.id, b.id) && sameText(a.content, b.content) && sameText(a.title, b.title) &&
               sameText(a.folderId, b.folderId) && a.orderIndex == b.orderIndex && a.isFavorite == b.isFavorite &&
               a.isPinned == b.isPinned && a.isDeleted == b.isDeleted && a.deletedAt == b.deletedAt &&
               a.createdAt == b.createdAt && a.updatedAt == b.updatedAt && sameTexts(a.tags, b.tags);
    }

    // The earlier write's record of a note equal to `n`, or -1. Notes mostly keep their places between two
    // writes; the others are found by id.
    qsizetype previousIndexOf(const Note& n, qsizetype i) {
        const QList<Note>& before = m_previous->notes;
        if (i < before.size() && sameRecord(before[i], n))
            return i;
        if (!m_previousIds) {
            m_previousIds.emplace();
            m_previousIds->reserve(before.size());
            for (qsizetype k = 0; k < before.size(); ++k)
                m_previousIds->insert(before[k].id, k);
        }
        const qsizetype k = m_previousIds->value(n.id, -1);
        return k >= 0 && sameRecord(before[k], n) ? k : -1;
    }

    // Records that lie one after the other in the earlier file (and so with the same gap between them) are
    // copied in one piece.
    void copyRecord(qsizetype i, qsizetype old) {
        const qint64 offset = m_previous->offsets[size_t(old)];
        const qint64 size = m_previous->sizes[size_t(old)];
        if (i > 0 && m_runEnd > m_runStart && m_runEnd + kRecordGap == offset) {
            m_runEnd = offset + size;
        } else {
            flushRun();
            lit(i ? ",\n    " : "\n    ");
            m_runStart = offset;
            m_runEnd = offset + size;
        }
        place(i, position() - size, size);
    }

    void flushRun() {
        if (m_runEnd <= m_runStart)
            return;
        writeOut();
        const qint64 length = m_runEnd - m_runStart;
        if (!m_failed)
            m_failed = !copyRange(m_previousFd, m_runStart, m_fd, length);
        m_flushed += length;
        m_runStart = m_runEnd = 0;
    }

    // Copies `length` bytes from `offset` of `in` to the current end of `out`: inside the kernel where the
    // file system can, through a buffer where it cannot. A source shorter than asked is a failure.
    bool copyRange(int in, qint64 offset, int out, qint64 length) {
        loff_t from = offset;
        while (length > 0 && !m_plainCopy) {
            const ssize_t n = ::copy_file_range(in, &from, out, nullptr, size_t(length), 0);
            if (n > 0) {
                length -= n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0 || (errno != EINVAL && errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP &&
                           errno != EBADF && errno != EPERM)) {
                if (n == 0)
                    errno = EIO;
                return false;
            }
            m_plainCopy = true;
        }
        if (length == 0)
            return true;
        if (m_scratch.size() < kChunk)
            m_scratch.resize(kChunk);
        while (length > 0) {
            const ssize_t n = ::pread(in, m_scratch.data(), size_t(std::min<qint64>(length, kChunk)), from);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = EIO;
                return false;
            }
            if (!writeAll(out, m_scratch.constData(), n))
                return false;
            from += n;
            length -= n;
        }
        return true;
    }

    template <size_t N> void lit(const char (&text)[N]) { m_out.append(text, qsizetype(N - 1)); }
    void lit(const char* text) { m_out.append(text); }

    void str(const QString& text) {
        const qsizetype need = m_encoder.requiredSpace(text.size());
        if (m_scratch.size() < need)
            m_scratch.resize(std::max(need, qsizetype(4096)));
        char* end = m_encoder.appendToBuffer(m_scratch.data(), text);
        appendJsonString(m_out, m_scratch.constData(), end - m_scratch.constData());
    }

    void stamp(const Timestamp& t) {
        char buffer[Timestamp::maxTextLength + 2];
        buffer[0] = '"';
        const int n = t.formatTo(buffer + 1);
        buffer[n + 1] = '"';
        m_out.append(buffer, n + 2);
    }

    void optionalStamp(const std::optional<Timestamp>& t) {
        if (t)
            stamp(*t);
        else
            lit("null");
    }

    void number(qint64 value) {
        char buffer[24];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        Q_UNUSED(ec);
        m_out.append(buffer, end - buffer);
    }

    void flag(bool value) { value ? lit("true") : lit("false"); }

    void folder(const Folder& f) {
        str(f.id);
        lit(",\n      \"name\": ");
        str(f.name);
        lit(",\n      \"orderIndex\": ");
        number(f.orderIndex);
        lit(",\n      \"iconName\": ");
        str(f.iconName);
        lit(",\n      \"colorValue\": ");
        number(f.colorValue);
        lit(",\n      \"isDeleted\": ");
        flag(f.isDeleted);
        lit(",\n      \"isProtected\": ");
        flag(f.isProtected);
        lit(",\n      \"password\": ");
        if (f.password)
            str(*f.password);
        else
            lit("null");
        lit(",\n      \"createdAt\": ");
        stamp(f.createdAt);
    }

    void note(const Note& n) {
        str(n.id);
        lit(",\n      \"folderId\": ");
        str(n.folderId);
        lit(",\n      \"title\": ");
        str(n.title);
        lit(",\n      \"content\": ");
        str(n.content);
        lit(",\n      \"orderIndex\": ");
        number(n.orderIndex);
        lit(",\n      \"isFavorite\": ");
        flag(n.isFavorite);
        lit(",\n      \"isPinned\": ");
        flag(n.isPinned);
        lit(",\n      \"isDeleted\": ");
        flag(n.isDeleted);
        lit(",\n      \"deletedAt\": ");
        optionalStamp(n.deletedAt);
        if (n.tags.isEmpty()) {
            lit(",\n      \"tags\": [],\n      \"createdAt\": ");
        } else {
            lit(",\n      \"tags\": [");
            for (qsizetype i = 0; i < n.tags.size(); ++i) {
                lit(i ? ",\n        " : "\n        ");
                str(n.tags[i]);
            }
            lit("\n      ],\n      \"createdAt\": ");
        }
        stamp(n.createdAt);
        lit(",\n      \"updatedAt\": ");
        stamp(n.updatedAt);
    }

    void writeOut() {
        if (!m_failed && !m_out.isEmpty()) {
            if (m_sink)
                m_failed = m_sink->write(m_out) != m_out.size();
            else
                m_failed = !writeAll(m_fd, m_out.constData(), m_out.size());
        }
        m_flushed += m_out.size();
        m_out.resize(0);
    }

    static bool writeAll(int fd, const char* data, qsizetype size) {
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size_t(size));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            data += n;
            size -= n;
        }
        return true;
    }

    void maybeFlush() {
        if ((m_sink || m_fd >= 0) && m_out.size() >= kChunk)
            writeOut();
    }

    QByteArray m_out;
    QByteArray m_scratch;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    QIODevice* m_sink;
    int m_fd = -1;
    bool m_failed = false;
    // Bytes handed to the sink or the descriptor so far.
    qint64 m_flushed = 0;
    // Copying from an earlier write: its notes, the file, and the stretch of it waiting to be copied.
    const WrittenRecords* m_previous = nullptr;
    int m_previousFd = -1;
    std::optional<QHash<QString, qsizetype>> m_previousIds;
    qint64 m_runStart = 0;
    qint64 m_runEnd = 0;
    bool m_plainCopy = false;
    WrittenRecords* m_written = nullptr;
};

} // namespace

QByteArray AppData::toJson() const {
    qsizetype estimate = 256 + folders.size() * 320;
    for (const Note& n : notes)
        estimate += 420 + n.title.size() * 3 + n.content.size() * 3;
    DocumentWriter w(static_cast<QIODevice*>(nullptr));
    w.reserve(estimate);
    w.write(*this);
    return w.take();
}

bool AppData::writeJson(QIODevice* device) const {
    DocumentWriter w(device);
    w.write(*this);
    return w.finish();
}

bool AppData::writeJson(int fd) const {
    return writeJson(fd, nullptr, -1, nullptr);
}

bool AppData::writeJson(int fd, const WrittenRecords* previous, int previousFd, WrittenRecords* written) const {
    DocumentWriter w(fd);
    w.copyFrom(previous, previousFd, written);
    w.write(*this);
    return w.finish();
}

namespace {

constexpr size_t kKeptParserCapacity = size_t(8) << 20;

// Parses a large document with a parser of its own, whose buffers are given back when the reading is done.
// The parsed strings and the tape fill fresh memory about as large as the document: huge pages behind
// them save most of the cost of faulting it in page by page, which is otherwise more than the parse itself.
class LargeDocument {
public:
    simdjson::error_code parse(const QByteArray& utf8, element& root) {
        const size_t size = size_t(utf8.size());
        if (simdjson::error_code error = m_parser.allocate(size))
            return error;
        if (simdjson::error_code error = m_document.allocate(size))
            return error;
        // Strings take at most the document's bytes (their quotes make room for the length and the
        // terminator), the tape one word per structural character at most.
        adviseHugePages(m_document.string_buf.get(), qsizetype(size));
        adviseHugePages(m_document.tape.get(), qsizetype(size * sizeof(uint64_t)));
        if (utf8.capacity() - utf8.size() >= qsizetype(simdjson::SIMDJSON_PADDING))
            return m_parser.parse_into_document(m_document, reinterpret_cast<const uint8_t*>(utf8.constData()),
                                                size, false)
                .get(root);
        return m_parser.parse_into_document(m_document, utf8.constData(), size, true).get(root);
    }

private:
    simdjson::dom::parser m_parser;
    simdjson::dom::document m_document;
};

std::optional<AppData> readParsed(element root) {
    AppData data;
    DocumentReader reader(Timestamp::now());
    if (!reader.readDocument(root, data))
        return std::nullopt;
    renewRepeatedIds(data.folders, data.notes);
    return data;
}

} // namespace

namespace {

// Answers none both for a text that does not parse (`parsed` false) and for a document that is not a
// database.
std::optional<AppData> parseAndRead(const QByteArray& utf8, bool& parsed) {
    element root;
    parsed = false;
    if (size_t(utf8.size()) > kKeptParserCapacity) {
        LargeDocument document;
        if (document.parse(utf8, root))
            return std::nullopt;
        parsed = true;
        return readParsed(root);
    }
    // One parser a thread, kept for the small documents read often (settings, small databases).
    thread_local simdjson::dom::parser parser;
    simdjson::error_code error;
    if (utf8.capacity() - utf8.size() >= qsizetype(simdjson::SIMDJSON_PADDING)) {
        error = parser.parse(reinterpret_cast<const uint8_t*>(utf8.constData()), size_t(utf8.size()), false)
                    .get(root);
    } else {
        const simdjson::padded_string padded(utf8.constData(), size_t(utf8.size()));
        error = parser.parse(padded).get(root);
    }
    if (error)
        return std::nullopt;
    parsed = true;
    return readParsed(root);
}

} // namespace

std::optional<AppData> AppData::fromJson(const QByteArray& utf8) {
    bool parsed = false;
    std::optional<AppData> data = parseAndRead(utf8, parsed);
    // Valid JSON the parser cannot hold (huge numbers, lone surrogate escapes) is read once more, mended.
    if (!parsed) {
        if (const std::optional<QByteArray> mended = mendUnreadableJson(utf8))
            data = parseAndRead(*mended, parsed);
    }
    return data;
}

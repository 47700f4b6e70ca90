#pragma once

#include "models/app_data.h"
#include "models/note.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

// A data file read for a merge, record by record: every note's bytes are hashed, and a note is parsed only
// when asked for. A version another computer wrote differs from the last one seen here in a few notes;
// the others are the same bytes, which a cache of hashes recognizes without parsing them.
//
// Callable on any thread; one object is used by one thread at a time.
class DataFileRecords final {
public:
    // One note's text in the file.
    struct Span {
        qsizetype offset = 0;
        qsizetype size = 0;
        // A hash of exactly these bytes (not of the record's meaning: the same note written with other
        // spacing hashes differently, and is then parsed).
        quint64 hash = 0;
    };

    explicit DataFileRecords(QByteArray utf8);

    // Finds the records. False when the text is not a JSON object whose "notes" (if any) is an array of
    // objects, or its other fields do not read; whether the notes read shows only when they are parsed
    // (note(), all()).
    bool scan();

    // Everything but the notes: version, export time and the folders.
    const AppData& header() const { return m_header; }
    const std::vector<Span>& notes() const { return m_notes; }
    QByteArrayView bytesOf(const Span& span) const { return QByteArrayView(m_bytes).sliced(span.offset, span.size); }
    // The note at `index`, parsed from its bytes; none when they do not read as a note.
    std::optional<Note> note(size_t index) const;
    // The whole file read at once, as AppData::fromJson reads it (faster than note() for every record).
    std::optional<AppData> all() const { return AppData::fromJson(m_bytes); }

private:
    bool read();

    QByteArray m_bytes;
    AppData m_header;
    std::vector<Span> m_notes;
};

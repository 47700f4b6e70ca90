#pragma once

#include "services/note_revision.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// The note history of one working directory: earlier versions of notes, appended to a file of their own
// beside the data file (see revision_entry for an entry's form), with an index by note id beside it so that
// one note's versions are read without reading the others.
//
// The history file only grows by appends; a crash can cut only its last entry, which the reader skips and
// the next append cuts off. It is rewritten whole only to keep it bounded: versions older than `keptDays`
// are dropped, except the last one of each note (a note deleted permanently that long ago goes entirely),
// and it never grows past `maxBytes` (the oldest versions go first, the last of each note only when nothing
// else is left). A damaged stretch in the middle is passed over: the readable entries are used, the file as
// it was is copied aside to "<history file>.corrupted_<milliseconds>", and the history is written anew
// from what could be read. The index is only a shortcut: when it is missing, stale or damaged it is made
// again from the history file.
//
// Nothing is read before the first call. Every method may run on any thread; calls take turns.
class RevisionLog final {
public:
    static inline const QString fileName = QStringLiteral("zeltrova_history.log");
    static inline const QString indexFileName = QStringLiteral("zeltrova_history.idx");
    static constexpr qint64 defaultMaxBytes = qint64(200) << 20;
    static constexpr int defaultKeptDays = 90;

    struct Options final {
        qint64 maxBytes = defaultMaxBytes;
        int keptDays = defaultKeptDays;
        // The current time, for the age bound.
        std::function<Timestamp()> now = [] { return Timestamp::now(); };
    };

    explicit RevisionLog(QString dir);
    RevisionLog(QString dir, Options options);
    ~RevisionLog();
    RevisionLog(const RevisionLog&) = delete;
    RevisionLog& operator=(const RevisionLog&) = delete;

    const QString& directory() const { return m_dir; }
    QString path() const;

    // Appends the revisions in one write. With `sync` they reach the device before this answers (for a
    // version about to be lost for good). False when the file cannot be written; nothing half-written
    // stays behind then.
    bool append(const QList<NoteRevision>& revisions, bool sync = false);
    // The versions of one note within the age bound (and always its last one), newest first.
    QList<NoteRevision> revisionsOf(const QString& noteId);
    // Every note whose last entry says it was deleted permanently at `since` or later, newest first.
    QList<NoteRevision> deletedSince(const Timestamp& since);
    // Where a damaged history was copied aside (empty while none was).
    QString keptDamagedCopy();
    // The history file's size as this object knows it (0 before the first call opened it).
    qint64 sizeBytes();

private:
    struct Record final {
        qint64 offset = 0;
        quint32 length = 0; // the whole entry
        NoteRevision::Kind kind = NoteRevision::Kind::version;
        qint64 keptAtMicros = 0;
        quint64 idHash = 0;
    };

    bool ensureOpen();
    bool openFiles();
    void closeFiles();
    bool loadIndex(qint64 logSize);
    // Reads entries from `from` to the end; answers whether a damaged stretch was passed over.
    bool scanFrom(qint64 from, qint64 logSize);
    void addRecord(const Record& record);
    bool writeIndexRecords(size_t first);
    bool rewriteIndex();
    std::optional<NoteRevision> readRecord(const Record& record);
    // Rewrites the history with the entries kept by the bounds (and only readable ones).
    bool compact();
    std::vector<bool> keptByBounds() const;
    bool ageCompactionDue() const;
    qint64 cutoffMicros() const;
    void keepDamagedCopy();

    QString m_dir;
    Options m_options;
    std::mutex m_mutex;
    bool m_opened = false;
    bool m_openFailed = false;
    int m_logFd = -1;
    int m_indexFd = -1;
    quint64 m_generation = 0;
    qint64 m_logEnd = 0;
    std::vector<Record> m_records;
    QHash<quint64, std::vector<quint32>> m_byNote;
    // A read met an entry that no longer checks out: the next append copies the file aside and rewrites it.
    bool m_damageSeen = false;
    bool m_ageChecked = false;
    // After a rewrite failed (a full disk), the next is tried once the file has grown by a tenth of the
    // bound.
    qint64 m_compactRetryAt = 0;
    QString m_keptDamagedCopy;
};

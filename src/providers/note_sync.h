#pragma once

// Private to the note store's sources: merging the versions another computer wrote.

#include "models/app_data.h"
#include "models/data_file_records.h"
#include "models/database_merge.h"
#include "services/storage_mode_state.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class StorageService;
struct StoredNote;

namespace notesync {

// What the records of the data file last read were, by a hash of their bytes: a record whose bytes are
// known needs no parsing to be merged. Holds the records of the versions read lately.
struct KnownRecord final {
    QString id;
    merge::Digest digest;
    qsizetype size = 0;
};
using RecordCache = QHash<quint64, KnownRecord>;

// A version of the data file that another program wrote, read for a merge: its folders, and every note's id
// and digest in file order. A note is parsed from the file when the merge asks for it, unless the cache
// knew its bytes; a file the cache barely knows is read whole, which is faster than record by record.
class OtherVersion final : public merge::NoteSource {
public:
    // None when the text does not read as a database. Adds the records of this version to `cache`.
    static std::optional<OtherVersion> read(QByteArray bytes, RecordCache& cache);

    const QList<Folder>& folders() const { return m_folders; }
    qsizetype size() const override { return qsizetype(m_ids.size()); }
    QString id(qsizetype index) const override { return m_ids[size_t(index)]; }
    merge::Digest digest(qsizetype index) const override { return m_digests[size_t(index)]; }
    Note note(qsizetype index) const override;
    // How many notes were parsed to read it (all of them when it was read whole).
    qsizetype parsedCount() const { return m_parsedCount; }

private:
    QList<Folder> m_folders;
    std::vector<QString> m_ids;
    std::vector<merge::Digest> m_digests;
    // Read record by record: the file, and the notes parsed so far by position.
    std::optional<DataFileRecords> m_records;
    mutable QHash<qsizetype, Note> m_parsed;
    // Read whole: every note.
    QList<Note> m_whole;
    qsizetype m_parsedCount = 0;
};

// The note store's state for merging; only the file thread touches it.
struct SyncState final {
    // Digests of the version last loaded or saved.
    merge::Base base;
    // Digests of the version last loaded or taken from another computer: what both sides had in common
    // before either changed it further, as far as this process knows.
    merge::Base received;
    // A conflict file of the sync tool held our own last save: the next data file came from elsewhere.
    bool oursDisplaced = false;
    // A version of the data file that did not parse: left alone until it changes again.
    std::optional<DataFileStamp> unreadable;
    // The directories the store was last told to watch.
    QStringList watched;
    // A version read by a check, for the write that follows it.
    std::optional<std::pair<DataFileStamp, OtherVersion>> parsed;
    // The records of the version of the data file read last.
    RecordCache records;
};

// One merge the writer made into what it wrote, for the user-interface thread to make in memory too.
struct MergeBatch final {
    // The folders' base and both sides' folders as the writer merged them.
    merge::Base folderBase;
    QList<Folder> theirsFolders;
    QList<Folder> oursFolders;
    QList<merge::NoteChange> changes;
    // The digest hash ours had for each changed id when the writer merged (0 for none): where memory still
    // holds the same, memory ends up as written.
    QHash<QString, quint64> oursHashes;
    QString titleFormat;
    bool fromConflictFile = false;
    merge::Counts counts;
};

// On the writer, before a save: merges a data file another program changed and the sync tools' conflict
// files into `data` (ours as the save holds it), and sets the conflict files aside.
//
// A data file that replaced ours normally grew from our last save (the other computer had it before it
// wrote), so that save is the base. When both computers wrote meanwhile, it did not: then the sync tool
// keeps our save as a conflict file, or the new file still holds, for a record changed here, the version
// both had in common. Each record is then merged against that common version (the one last loaded or
// taken from the other computer). Answers the merges
// made; `dataFileDigests` receives the digests of the data file when one was read and merged (when they
// equal those of what `data` holds afterwards, the file need not be written). `notesIndex` (if given)
// holds the first position of every id in `data.notes` as it comes in.
std::vector<MergeBatch> mergeBeforeWrite(StorageService& storage, SyncState& sync, AppData& data,
                                         const QString& conflictTitleFormat,
                                         std::optional<merge::Base>* dataFileDigests,
                                         const QHash<QString, int>* notesIndex = nullptr);

// The base after `data` was written: the digests of the records `records` (the save's, made before any
// merge) except where `batches` changed them.
merge::Base baseAfterWrite(const AppData& data, const std::vector<const StoredNote*>& records,
                           const std::vector<MergeBatch>& batches);

// Whether baseAfterWrite() would answer `file`, found without making it. Only for `records` whose ids are
// distinct.
bool writtenEquals(const merge::Base& file, const AppData& data, const std::vector<const StoredNote*>& records,
                   const std::vector<MergeBatch>& batches);

} // namespace notesync

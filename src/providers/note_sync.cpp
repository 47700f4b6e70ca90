#include "providers/note_sync.h"

#include "providers/note_provider.h"
#include "providers/note_table.h"
#include "providers/save_queue.h"
#include "providers/stored_note.h"
#include "threading/handover.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPromise>
#include <QSet>
#include <QTimer>

#include <memory>
#include <utility>

namespace notesync {

namespace {

// Whether `theirs` still holds, for a record changed here since both sides last had it in common, that
// common version: then the other computer wrote it without having seen our change.
bool missesOurChanges(const SyncState& sync, const merge::Base& theirs) {
    // The same table (a merge that left ours as the other computer wrote it): nothing changed here since.
    if (sync.base.notes.isSharedWith(sync.received.notes))
        return false;
    for (auto it = sync.received.notes.cbegin(); it != sync.received.notes.cend(); ++it) {
        const auto ours = sync.base.notes.constFind(it.key());
        if (ours == sync.base.notes.cend() || ours->hash == it->hash)
            continue;
        const auto other = theirs.notes.constFind(it.key());
        if (other != theirs.notes.cend() && other->hash == it->hash)
            return true;
    }
    return false;
}

// Past this share of unknown records a file is read whole: parsing record by record costs more per record.
bool worthReadingWhole(qsizetype unknown, qsizetype count) {
    return unknown > 64 && unknown * 8 > count;
}

} // namespace

std::optional<OtherVersion> OtherVersion::read(QByteArray bytes, RecordCache& cache) {
    DataFileRecords file(std::move(bytes));
    OtherVersion version;
    const bool scanned = file.scan();
    if (scanned) {
        const std::vector<DataFileRecords::Span>& spans = file.notes();
        const auto knownOf = [&cache](const DataFileRecords::Span& span) -> const KnownRecord* {
            const auto it = cache.constFind(span.hash);
            return it != cache.cend() && it->size == span.size ? &*it : nullptr;
        };
        // Looked up once: the records known, by position (null for those to parse).
        std::vector<const KnownRecord*> knownRecords;
        knownRecords.reserve(spans.size());
        qsizetype unknown = 0;
        for (const DataFileRecords::Span& span : spans) {
            knownRecords.push_back(knownOf(span));
            unknown += knownRecords.back() ? 0 : 1;
        }
        if (!worthReadingWhole(unknown, qsizetype(spans.size()))) {
            bool repeated = false;
            bool unreadable = false;
            QSet<QString> ids;
            ids.reserve(qsizetype(spans.size()));
            version.m_ids.reserve(spans.size());
            version.m_digests.reserve(spans.size());
            for (size_t i = 0; i < spans.size() && !repeated && !unreadable; ++i) {
                if (const KnownRecord* known = knownRecords[i]) {
                    version.m_ids.push_back(known->id);
                    version.m_digests.push_back(known->digest);
                } else if (std::optional<Note> note = file.note(i)) {
                    version.m_ids.push_back(note->id);
                    version.m_digests.push_back(merge::digestOf(*note));
                    version.m_parsed.insert(qsizetype(i), std::move(*note));
                    ++version.m_parsedCount;
                } else {
                    unreadable = true;
                    break;
                }
                const qsizetype before = ids.size();
                ids.insert(version.m_ids.back());
                repeated = ids.size() == before;
            }
            // A record that does not read makes the whole file unreadable, as for the whole-document
            // reader. Repeated ids are renewed by that reader: the file is read whole then.
            if (unreadable)
                return std::nullopt;
            if (!repeated) {
                // The records parsed join the cache; it is rebuilt from this version once the records of
                // older ones would make up most of it.
                if (cache.size() > 2 * qsizetype(spans.size()) + 1024) {
                    cache.clear();
                    for (size_t i = 0; i < spans.size(); ++i)
                        cache.insert(spans[i].hash, {version.m_ids[i], version.m_digests[i], spans[i].size});
                } else {
                    for (auto it = version.m_parsed.cbegin(); it != version.m_parsed.cend(); ++it) {
                        const auto i = size_t(it.key());
                        cache.insert(spans[i].hash, {version.m_ids[i], version.m_digests[i], spans[i].size});
                    }
                }
                version.m_folders = file.header().folders;
                version.m_records = std::move(file);
                return version;
            }
            version = OtherVersion();
        }
    }
    std::optional<AppData> whole = file.all();
    if (!whole)
        return std::nullopt;
    version.m_folders = std::move(whole->folders);
    version.m_whole = std::move(whole->notes);
    version.m_parsedCount = version.m_whole.size();
    version.m_ids.reserve(size_t(version.m_whole.size()));
    version.m_digests.reserve(size_t(version.m_whole.size()));
    for (const Note& note : std::as_const(version.m_whole)) {
        version.m_ids.push_back(note.id);
        version.m_digests.push_back(merge::digestOf(note));
    }
    // The records of this version, by position, for the next one. A record whose id the reader renewed
    // (a repeated id) holds another id in its bytes and is left out.
    RecordCache next;
    if (scanned && file.notes().size() == size_t(version.m_whole.size())) {
        const std::vector<DataFileRecords::Span>& spans = file.notes();
        next.reserve(qsizetype(spans.size()));
        for (size_t i = 0; i < spans.size(); ++i) {
            const QByteArray id = version.m_ids[i].toUtf8();
            if (file.bytesOf(spans[i]).contains(id))
                next.insert(spans[i].hash, {version.m_ids[i], version.m_digests[i], spans[i].size});
        }
    }
    cache = std::move(next);
    return version;
}

Note OtherVersion::note(qsizetype index) const {
    if (!m_whole.isEmpty())
        return m_whole[index];
    if (const auto it = m_parsed.constFind(index); it != m_parsed.cend())
        return *it;
    // A record the cache knew: its bytes read before, so they read now.
    std::optional<Note> note = m_records ? m_records->note(size_t(index)) : std::nullopt;
    if (!note) {
        Note missing;
        missing.id = m_ids[size_t(index)];
        return missing;
    }
    m_parsed.insert(index, *note);
    return std::move(*note);
}

std::vector<MergeBatch> mergeBeforeWrite(StorageService& storage, SyncState& sync, AppData& data,
                                         const QString& conflictTitleFormat,
                                         std::optional<merge::Base>* dataFileDigests,
                                         const QHash<QString, int>* notesIndex) {
    std::vector<MergeBatch> batches;
    const auto mergeOne = [&](const merge::Base& base, const QList<Folder>& theirsFolders, bool fromConflictFile,
                              QList<merge::NoteChange> changes) {
        MergeBatch batch;
        batch.folderBase.folders = base.folders;
        batch.theirsFolders = theirsFolders;
        batch.oursFolders = data.folders;
        batch.titleFormat = conflictTitleFormat;
        batch.fromConflictFile = fromConflictFile;
        batch.changes = std::move(changes);
        // The index holds for the notes as they came in, until a merge changes them.
        const QHash<QString, int>* index = batches.empty() ? notesIndex : nullptr;
        if (index) {
            for (const merge::NoteChange& change : std::as_const(batch.changes)) {
                const int position = index->value(change.id, -1);
                batch.oursHashes.insert(change.id, position < 0 ? 0 : merge::digestOf(data.notes[position]).hash);
            }
        } else if (!batch.changes.isEmpty()) {
            for (const merge::NoteChange& change : std::as_const(batch.changes))
                batch.oursHashes.insert(change.id, 0);
            for (const Note& note : std::as_const(data.notes)) {
                const auto it = batch.oursHashes.find(note.id);
                if (it != batch.oursHashes.end() && *it == 0)
                    *it = merge::digestOf(note).hash;
            }
        }
        batch.counts = merge::applyToLists(base, data.folders, data.notes, theirsFolders, batch.changes,
                                           conflictTitleFormat, fromConflictFile, index);
        batches.push_back(std::move(batch));
    };

    // The conflict files first read: one that is our own last save tells how the data file came about.
    struct ConflictFile {
        QString path;
        AppData data;
        bool ours = false;
    };
    std::vector<ConflictFile> conflicts;
    for (const QString& path : storage.syncConflictFiles()) {
        // One that does not parse may still be arriving: it is looked at again at the next change.
        std::optional<AppData> read = storage.readImport(path);
        if (!read)
            continue;
        ConflictFile file{path, std::move(*read), false};
        file.ours = merge::changedNotes(sync.base, file.data.notes, false).isEmpty() &&
                    file.data.notes.size() == sync.base.notes.size();
        // Remembered until the new data file has been merged: the tool may put it in place a moment later.
        sync.oursDisplaced = sync.oursDisplaced || file.ours;
        conflicts.push_back(std::move(file));
    }

    const std::optional<DataFileStamp> changed = storage.changedDataFile();
    std::optional<std::pair<DataFileStamp, OtherVersion>> parsed = std::exchange(sync.parsed, std::nullopt);
    std::optional<OtherVersion> theirs;
    DataFileStamp stamp;
    if (changed) {
        stamp = *changed;
        if (parsed && parsed->first == *changed) {
            theirs = std::move(parsed->second);
        } else if (!sync.unreadable || !(*sync.unreadable == *changed)) {
            if (std::optional<QByteArray> bytes = storage.readDataFileBytes(&stamp))
                theirs = OtherVersion::read(std::move(*bytes), sync.records);
            if (!theirs)
                sync.unreadable = stamp;
        }
    }
    // A version that does not parse stays as it is; the save that follows keeps it aside before writing.
    if (theirs) {
        merge::Base digests;
        QList<merge::NoteChange> changes = merge::changedNotes(sync.base, *theirs, false, &digests.notes);
        for (const Folder& folder : theirs->folders())
            digests.folders.insert(folder.id, merge::digestOf(folder));
        // A process that started without a data file (and seeded its first notes) shares nothing yet with
        // the other computer: its first version from there did not grow from ours either.
        const bool sharedNothing = sync.received.notes.isEmpty() && !sync.base.notes.isEmpty();
        if (sync.oursDisplaced || sharedNothing || missesOurChanges(sync, digests)) {
            // Not grown from our last save: each record is merged against what both sides last had in
            // common (for a record made here since, our last save).
            merge::Base common = sync.base;
            for (auto it = sync.received.notes.cbegin(); it != sync.received.notes.cend(); ++it)
                common.notes.insert(it.key(), it.value());
            for (auto it = sync.received.folders.cbegin(); it != sync.received.folders.cend(); ++it)
                common.folders.insert(it.key(), it.value());
            // The other computer never saw a note made here since: missing there, it was not deleted.
            QList<merge::NoteChange> fromCommon = merge::changedNotes(common, *theirs, false);
            fromCommon.removeIf([&](const merge::NoteChange& change) {
                return !change.theirs && !sync.received.notes.contains(change.id);
            });
            mergeOne(common, theirs->folders(), false, std::move(fromCommon));
        } else {
            mergeOne(sync.base, theirs->folders(), false, std::move(changes));
        }
        sync.oursDisplaced = false;
        sync.received = digests;
        *dataFileDigests = std::move(digests);
        storage.acceptDataFile(stamp);
    }

    for (const ConflictFile& file : conflicts) {
        if (!file.ours)
            mergeOne(sync.received, file.data.folders, true,
                     merge::changedNotes(sync.received, file.data.notes, true));
        storage.setAsideMergedFile(file.path);
    }
    return batches;
}

merge::Base baseAfterWrite(const AppData& data, const std::vector<const StoredNote*>& records,
                           const std::vector<MergeBatch>& batches) {
    merge::Base base;
    base.folders.reserve(data.folders.size());
    for (const Folder& folder : data.folders)
        base.folders.insert(folder.id, merge::digestOf(folder));
    base.notes.reserve(qsizetype(records.size()));
    for (const StoredNote* record : records)
        base.notes.insert(record->note.id, record->mergeDigest());
    if (batches.empty())
        return base;
    QSet<QString> touched;
    for (const MergeBatch& batch : batches) {
        for (const merge::NoteChange& change : batch.changes)
            touched.insert(change.id);
    }
    for (const QString& id : std::as_const(touched))
        base.notes.remove(id);
    // What the merge changed or added (conflicting copies have ids of their own) is digested afresh.
    for (const Note& note : data.notes) {
        if (touched.contains(note.id) || !base.notes.contains(note.id))
            base.notes.insert(note.id, merge::digestOf(note));
    }
    return base;
}

bool writtenEquals(const merge::Base& file, const AppData& data, const std::vector<const StoredNote*>& records,
                   const std::vector<MergeBatch>& batches) {
    QHash<QString, merge::Digest> folders;
    folders.reserve(data.folders.size());
    for (const Folder& folder : data.folders)
        folders.insert(folder.id, merge::digestOf(folder));
    if (folders != file.folders)
        return false;
    // The ids the merges changed, and those of the copies they may have added beside ours. With distinct ids
    // among the records, every record the merges did not change is in `data` as it was, every note in
    // `data` has an id of its own, and the base after the write holds one entry per note of `data`.
    QSet<QString> touched;
    QSet<QString> copies;
    for (const MergeBatch& batch : batches) {
        for (const merge::NoteChange& change : batch.changes) {
            touched.insert(change.id);
            if (change.theirs)
                copies.insert(merge::conflictCopyId(change.id, change.theirsDigest.hash));
        }
    }
    if (file.notes.size() != data.notes.size())
        return false;
    QSet<QString> copiesKept;
    for (const StoredNote* record : records) {
        const QString& id = record->note.id;
        if (touched.contains(id))
            continue;
        if (!copies.isEmpty() && copies.contains(id))
            copiesKept.insert(id);
        const auto it = file.notes.constFind(id);
        if (it == file.notes.cend() || !(*it == record->mergeDigest()))
            return false;
    }
    // What the merges changed or added is digested afresh, as baseAfterWrite() does.
    for (const Note& note : data.notes) {
        if (!touched.contains(note.id) && (!copies.contains(note.id) || copiesKept.contains(note.id)))
            continue;
        const auto it = file.notes.constFind(note.id);
        if (it == file.notes.cend() || !(*it == merge::digestOf(note)))
            return false;
    }
    return true;
}

} // namespace notesync

// Ours in memory, as the merge reads and changes it: replacements go straight into the table (the list
// moves their rows), additions and removals are made in one pass at the end.
class NoteProvider::TableTarget final : public merge::NoteTarget {
public:
    explicit TableTarget(NoteProvider& store) : m_store(store) {}

    const Note* find(const QString& id, merge::Digest* digest) override {
        if (const auto added = m_added.constFind(id); added != m_added.cend()) {
            if (digest)
                *digest = merge::digestOf(added->note);
            return &added->note;
        }
        const int index = m_store.noteIndex(id);
        if (index < 0 || m_removed.contains(id))
            return nullptr;
        const StoredNote& record = m_store.m_table->record(index);
        if (digest)
            *digest = record.mergeDigest();
        return &record.note;
    }
    void replace(const QString& id, Note note) override {
        if (auto added = m_added.find(id); added != m_added.end()) {
            added->note = std::move(note);
            return;
        }
        const int index = m_store.noteIndex(id);
        if (index < 0)
            return;
        m_store.replaceNote(index, std::move(note));
        m_replaced.append(id);
    }
    void add(Note note, const QString& afterId) override {
        const QString id = note.id;
        m_order.append(id);
        m_added.insert(id, {std::move(note), afterId});
    }
    void remove(const QString& id) override {
        if (m_added.remove(id) == 0)
            m_removed.insert(id);
    }

    const QStringList& replaced() const { return m_replaced; }

    void finish() {
        if (m_added.isEmpty() && m_removed.isEmpty())
            return;
        QList<NotePtr> front;
        QHash<QString, QList<NotePtr>> after;
        for (const QString& id : std::as_const(m_order)) {
            const auto added = m_added.constFind(id);
            if (added == m_added.cend())
                continue;
            auto record = std::make_shared<const StoredNote>(added->note);
            if (added->afterId.isEmpty() || m_store.noteIndex(added->afterId) < 0)
                front.append(std::move(record));
            else
                after[added->afterId].append(std::move(record));
        }
        QList<NotePtr> records = front;
        records.reserve(m_store.m_table->size() + m_added.size());
        for (const NotePtr& record : m_store.m_table->records()) {
            if (!m_removed.contains(record->note.id))
                records.append(record);
            if (const auto following = after.constFind(record->note.id); following != after.cend())
                records.append(*following);
        }
        m_store.setNotes(std::move(records));
    }

private:
    struct Added {
        Note note;
        QString afterId;
    };
    NoteProvider& m_store;
    QHash<QString, Added> m_added;
    QStringList m_order;
    QSet<QString> m_removed;
    QStringList m_replaced;
};

QFuture<bool> NoteProvider::mergeOtherVersions() {
    if (!m_loadGate.isOpen())
        return nothingToSave();
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_saves->submit([this, storage = m_storage, sync = m_sync, promise]() mutable -> std::function<void()> {
        bool found = !storage.syncConflictFiles().isEmpty();
        if (const std::optional<DataFileStamp> changed = storage.changedDataFile()) {
            const bool known = (sync->unreadable && *sync->unreadable == *changed) ||
                               (sync->parsed && sync->parsed->first == *changed);
            if (!known) {
                // Read here, off the save: a version that does not parse is not worth a write.
                DataFileStamp stamp;
                std::optional<notesync::OtherVersion> theirs;
                if (std::optional<QByteArray> bytes = storage.readDataFileBytes(&stamp))
                    theirs = notesync::OtherVersion::read(std::move(*bytes), sync->records);
                if (theirs)
                    sync->parsed.emplace(stamp, std::move(*theirs));
                else
                    sync->unreadable = stamp;
            }
            found = found || sync->parsed.has_value();
        }
        return [this, found, dirs = storage.watchedDirectories(), promise] {
            startWatching(dirs);
            if (!found) {
                promise->addResult(false);
                promise->finish();
                return;
            }
            handoff::whenFinished(this, saveCurrentState(), [promise](bool ok) {
                promise->addResult(ok);
                promise->finish();
            });
        };
    });
    return promise->future();
}

void NoteProvider::startWatching(const QStringList& dirs) {
    if (dirs.isEmpty())
        return;
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        m_syncCheck = new QTimer(this);
        m_syncCheck->setSingleShot(true);
        m_syncCheck->setInterval(syncCheckDelayMs);
        connect(m_syncCheck, &QTimer::timeout, this, [this] {
            emit dataDirectoryChanged();
            mergeOtherVersions();
        });
        const auto changedOnDisk = [this] { m_syncCheck->start(); };
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, changedOnDisk);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, changedOnDisk);
    }
    // A file replaced by a rename drops out of the watch; the directories tell of it, and it is watched
    // again here.
    QStringList wanted = dirs;
    wanted.append(dirs.first() + QLatin1Char('/') + StorageService::dataFileName);
    const QStringList watched = m_watcher->directories() + m_watcher->files();
    for (const QString& path : watched) {
        if (!wanted.contains(path))
            m_watcher->removePath(path);
    }
    for (const QString& path : std::as_const(wanted)) {
        if (!watched.contains(path) && QFileInfo::exists(path))
            m_watcher->addPath(path);
    }
}

void NoteProvider::applyMerges(const std::vector<notesync::MergeBatch>& batches) {
    bool differs = false;
    int fromOther = 0;
    int copies = 0;
    QSet<QString> replaced;
    const QList<Folder> foldersBefore = m_folders;
    for (const notesync::MergeBatch& batch : batches) {
        // Memory ends up as the writer wrote it where it still holds what the writer merged into.
        differs = differs || m_folders != batch.oursFolders;
        for (auto it = batch.oursHashes.cbegin(); it != batch.oursHashes.cend() && !differs; ++it) {
            const int index = noteIndex(it.key());
            differs = (index < 0 ? 0 : m_table->record(index).mergeDigest().hash) != it.value();
        }
        m_folders =
            merge::mergeFolders(batch.folderBase, m_folders, batch.theirsFolders, batch.fromConflictFile);
        TableTarget target(*this);
        merge::applyNoteChanges(batch.changes, target, m_folders, batch.titleFormat, batch.fromConflictFile);
        target.finish();
        for (const QString& id : target.replaced())
            replaced.insert(id);
        fromOther += batch.counts.fromOther;
        copies += batch.counts.conflictCopies;
    }
    // Folder states decide what the views list; replaced notes moved their rows already.
    if (m_folders != foldersBefore)
        invalidateView();
    unsigned touched = touchedView | touchedFolders;
    if (m_selectedNoteId && noteIndex(*m_selectedNoteId) < 0) {
        chooseInitialNote();
        touched |= touchedSelection;
    }
    for (const QString& id : std::as_const(replaced))
        emit noteChanged(id);
    for (const QString& id : std::as_const(replaced))
        emit noteMerged(id);
    notify(touched);
    if (differs)
        saveCurrentState();
    if (fromOther > 0 || copies > 0)
        emit mergedFromOtherComputer(fromOther, copies);
}

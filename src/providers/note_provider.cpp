#include "providers/note_provider.h"

#include "providers/note_history.h"
#include "providers/note_sync.h"
#include "providers/note_table.h"
#include "providers/note_view.h"
#include "providers/save_queue.h"
#include "providers/stored_note.h"
#include "threading/handover.h"

#include <QFileInfo>
#include <QPromise>
#include <QSet>

#include <algorithm>
#include <utility>

#include <cerrno>

namespace {

// Live folders get the positions 0, 1, 2, ... in their current order; folders in the trash keep theirs.
void renumberLiveFolders(QList<Folder>& folders) {
    QList<int> live;
    for (int i = 0; i < folders.size(); ++i) {
        if (!folders[i].isDeleted)
            live.append(i);
    }
    std::stable_sort(live.begin(), live.end(),
                     [&](int a, int b) { return folders[a].orderIndex < folders[b].orderIndex; });
    for (int position = 0; position < live.size(); ++position)
        folders[live[position]].orderIndex = position;
}

using NotePtr = std::shared_ptr<const StoredNote>;

// Notes of one folder share one copy of the folder id, and notes with equal tags one tag list: the values
// are the same, but copying a note out of a view then touches fewer places in memory. Stops early (with a
// partial list nobody uses) once `abandon` is set.
QList<NotePtr> toStoredNotes(QList<Note> notes, bool prepareSearch,
                             const std::atomic<bool>* abandon = nullptr) {
    QSet<QString> folderIds;
    QSet<QStringList> tagLists;
    QList<NotePtr> entries;
    entries.reserve(notes.size());
    for (Note& note : notes) {
        if (abandon && (entries.size() & 1023) == 0 && abandon->load())
            break;
        note.folderId = *folderIds.insert(note.folderId);
        if (!note.tags.isEmpty())
            note.tags = *tagLists.insert(note.tags);
        auto entry = std::make_shared<const StoredNote>(std::move(note));
        if (prepareSearch)
            entry->prepareSearch();
        entries.append(std::move(entry));
    }
    return entries;
}

// The data file's size now, or -1 when there is none.
qint64 dataFileBytes(StorageService& storage) {
    const std::optional<QString> dir = storage.getWorkingDir();
    if (!dir)
        return -1;
    const QFileInfo info(*dir + QLatin1Char('/') + StorageService::dataFileName);
    return info.isFile() ? info.size() : -1;
}

} // namespace

NoteProvider::NoteProvider(StorageService storage, QObject* parent)
    : NoteProvider(storage, Seams{}, parent) {}

NoteProvider::NoteProvider(StorageService storage, Seams seams, QObject* parent)
    : QObject(parent), m_storage(storage), m_table(std::make_unique<NoteTable>()),
      m_largeDatabaseBytes(seams.largeDatabaseBytes), m_largeSaveIntervalMs(seams.largeSaveIntervalMs),
      m_view(std::make_unique<ViewCache>()), m_sync(std::make_shared<notesync::SyncState>()),
      m_saves(std::make_unique<SaveQueue>(m_storage.files(), [this] { return makeWrite(); })) {
    static_assert(saveDebounceMs == SaveQueue::debounceMs && saveRetryMs == SaveQueue::retryMs);
    m_saves->setIntervals(seams.saveDebounceMs, seams.saveRetryMs);
    m_history = std::make_unique<NoteHistory>(m_storage, m_saves.get(), seams.historyPauseMs,
                                              std::move(seams.historyOptions),
                                              [this](const QString& id) { return noteById(id); });
    connect(m_saves.get(), &SaveQueue::writesPendingChanged, this,
            [this](bool pending) { m_table->holdRetired(pending); });
    connect(m_saves.get(), &SaveQueue::written, this, [this](bool ok) {
        if (ok)
            m_toldReadOnly = false;
        notify(touchedSaveStatus);
        emit saveFinished(ok);
    });
    if (seams.loadAfter.isFinished()) {
        startInitialLoad(std::move(seams.duringLoad));
        return;
    }
    // Screens created together with the store draw the empty store while it waits.
    QMetaObject::invokeMethod(this, &NoteProvider::changed, Qt::QueuedConnection);
    handoff::whenFinished(this, seams.loadAfter, [this, duringLoad = std::move(seams.duringLoad)]() mutable {
        startInitialLoad(std::move(duringLoad));
    });
}

NoteProvider::~NoteProvider() {
    // A load still running stops at its next step; writes already handed over finish, and their results
    // have nobody left to report to.
    m_abandonLoad->store(true);
    m_saves->waitForWriter();
}

AutoSaveStatus NoteProvider::autoSaveStatus() const {
    return m_saves->status();
}

// --- Loading -----------------------------------------------------------------------------------------------

void NoteProvider::startInitialLoad(std::function<void(const std::atomic<bool>&)> duringLoad) {
    // Screens created together with the store draw the empty store first.
    QMetaObject::invokeMethod(this, &NoteProvider::changed, Qt::QueuedConnection);

    m_saves->submit([this, storage = m_storage, abandon = m_abandonLoad, sync = m_sync,
                     duringLoad = std::move(duringLoad)]() mutable -> std::function<void()> {
        std::optional<AppData> data = storage.loadData();
        postDataFileSize(dataFileBytes(storage));
        if (duringLoad)
            duringLoad(*abandon);
        storage.writeSyncIgnore();
        // Watching starts once the load is applied: merges change what the load brought.
        sync->watched = storage.watchedDirectories();
        m_saves->post([this, dirs = sync->watched] { startWatching(dirs); });
        if (!data || (data->folders.isEmpty() && data->notes.isEmpty())) {
            if (abandon->load())
                return {};
            return [this] { applyLoaded(std::nullopt, {}); };
        }
        renumberLiveFolders(data->folders);
        const AppData asLoaded = *data;
        QList<NotePtr> entries = toStoredNotes(std::exchange(data->notes, {}), false, abandon.get());
        if (abandon->load())
            return {};
        // The list first; the search texts and the daily backup follow on this thread. From here on the
        // flag only stops them: quitting sets it too once the list has been applied.
        m_saves->post([this, data = std::move(data), entries]() mutable {
            applyLoaded(std::move(data), std::move(entries));
        });
        const auto finished = [this] {
            m_loaded = true;
            emit loaded();
        };
        std::vector<StoredNote::SearchText> texts;
        texts.reserve(size_t(entries.size()));
        for (const NotePtr& entry : std::as_const(entries)) {
            if ((texts.size() & 255) == 0 && abandon->load())
                break;
            texts.push_back(StoredNote::makeSearchText(entry->note));
        }
        m_saves->post([entries, texts = std::move(texts)]() mutable {
            for (size_t i = 0; i < texts.size(); ++i)
                entries[qsizetype(i)]->adoptSearch(std::move(texts[i]));
        });
        // The base of merges with other computers' versions: the file as loaded.
        if (!abandon->load()) {
            merge::Base base;
            for (const Folder& folder : std::as_const(asLoaded.folders))
                base.folders.insert(folder.id, merge::digestOf(folder));
            base.notes.reserve(entries.size());
            for (const NotePtr& entry : std::as_const(entries))
                base.notes.insert(entry->note.id, entry->mergeDigest());
            sync->received = base;
            sync->base = std::move(base);
        }
        if (!abandon->load())
            storage.performDailyBackup(asLoaded);
        return finished;
    });
}

void NoteProvider::applyLoaded(std::optional<AppData> data, QList<NotePtr> entries) {
    if (data) {
        m_folders = data->folders;
        setNotes(std::move(entries));
        chooseInitialNote();
        m_loadGate.open([this] { notify(touchedAll); });
        return;
    }
    createDefaultInitialData();
    chooseInitialNote();
    m_loadGate.open([this] {
        notify(touchedAll);
        m_saves->saveNow([this] {
            m_loaded = true;
            emit loaded();
        });
    });
}

QFuture<bool> NoteProvider::deferredFuture(std::function<QFuture<bool>()> operation) {
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_loadGate.defer([this, promise, operation = std::move(operation)] {
        handoff::whenFinished(this, operation(), [promise](bool ok) {
            promise->addResult(ok);
            promise->finish();
        });
    });
    return promise->future();
}

void NoteProvider::chooseInitialNote() {
    if (std::optional<QString> first = firstFilteredNoteId())
        m_selectedNoteId = first;
    else if (!m_table->isEmpty())
        m_selectedNoteId = m_table->note(0).id;
    else
        m_selectedNoteId.reset();
}

// --- Saving ------------------------------------------------------------------------------------------------

AppData NoteProvider::snapshot() const {
    AppData data;
    data.folders = m_folders;
    data.notes.reserve(m_table->size());
    for (const NotePtr& entry : m_table->records())
        data.notes.append(entry->note);
    return data;
}

std::function<bool()> NoteProvider::makeWrite() {
    // Plain pointers: sharing the list itself would make the next edit copy all of it. The records stay
    // alive until the write has finished (the table holds what it replaces while writes are pending). The
    // index of ids is shared as it is: the table makes a new one instead of changing it.
    return [this, storage = m_storage, exportedAt = Timestamp::now(), folders = m_folders,
            notes = m_table->recordPointers(), index = m_table->idIndex(),
            distinctIds = m_table->idsAreDistinct(), sync = m_sync,
            titleFormat = m_conflictTitleFormat]() mutable {
        AppData data;
        data.exportedAt = exportedAt;
        data.folders = folders;
        data.notes.reserve(qsizetype(notes.size()));
        for (const StoredNote* entry : notes)
            data.notes.append(entry->note);
        // Another computer's version that arrived meanwhile is merged in first, here and in memory.
        std::optional<merge::Base> fileDigests;
        std::vector<notesync::MergeBatch> merges =
            notesync::mergeBeforeWrite(storage, *sync, data, titleFormat, &fileDigests, &index);
        // A data file that already holds all of it is left as it is: writing it again would only send it
        // back and forth between the computers. Its digests then become the base as they are (the table of
        // what was taken from it too, which tells the next merge that nothing changed here since).
        std::optional<merge::Base> written;
        bool fileHoldsAll = false;
        if (fileDigests && distinctIds) {
            fileHoldsAll = notesync::writtenEquals(*fileDigests, data, notes, merges);
        } else if (fileDigests) {
            written = notesync::baseAfterWrite(data, notes, merges);
            fileHoldsAll = written->notes == fileDigests->notes && written->folders == fileDigests->folders;
        }
        if (!fileHoldsAll && !written)
            written = notesync::baseAfterWrite(data, notes, merges);
        if (!merges.empty())
            m_saves->post([this, merges = std::move(merges)] { applyMerges(merges); });
        QString keptOtherVersion;
        int error = 0;
        bool ok = true;
        if (fileHoldsAll)
            sync->base = std::move(*fileDigests);
        else if ((ok = storage.saveData(data, &keptOtherVersion, &error)))
            sync->base = std::move(*written);
        else if (fileDigests)
            sync->base = std::move(*fileDigests);
        if (ok)
            postDataFileSize(dataFileBytes(storage));
        // A storage switch moves the data: the watch follows it.
        if (QStringList dirs = storage.watchedDirectories(); dirs != sync->watched) {
            storage.writeSyncIgnore();
            sync->watched = dirs;
            m_saves->post([this, dirs = std::move(dirs)] { startWatching(dirs); });
        }
        // The store waits for its writer before it goes, so it is still there to tell.
        if (!keptOtherVersion.isEmpty())
            m_saves->post([this, keptOtherVersion] { emit dataFileConflict(keptOtherVersion); });
        if (!ok && (error == EROFS || error == EACCES || error == EPERM)) {
            m_saves->post([this, dir = storage.getWorkingDir().value_or(QString())] {
                if (std::exchange(m_toldReadOnly, true))
                    return;
                emit dataFolderReadOnly(dir);
            });
        }
        return ok;
    };
}

void NoteProvider::postDataFileSize(qint64 bytes) {
    if (bytes < 0)
        return;
    m_saves->post(
        [this, bytes] { m_saves->setLargeDatabase(bytes > m_largeDatabaseBytes, m_largeSaveIntervalMs); });
}

bool NoteProvider::isLargeDatabase() const {
    return m_saves->isLargeDatabase();
}

void NoteProvider::writeEditsNow() {
    m_saves->writeWaitingNow();
}

QFuture<bool> NoteProvider::saveCurrentState() {
    return m_saves->saveNow();
}

void NoteProvider::scheduleDebouncedSave() {
    m_saves->scheduleDebounced();
}

QFuture<bool> NoteProvider::nothingToSave() const {
    QPromise<bool> promise;
    promise.start();
    promise.addResult(false);
    promise.finish();
    return promise.future();
}

QFuture<bool> NoteProvider::whenWritten() const {
    return m_saves->whenWritten();
}

bool NoteProvider::flush() {
    // Before the load nothing is written unless operations wait for it; the load may then be abandoned.
    if (!m_loadGate.isOpen() && !m_loadGate.hasWaiting())
        return m_saves->lastWriteOk();
    // Once the list is applied, what the load still does (search texts, the daily backup) is left undone.
    if (m_loadGate.isOpen()) {
        m_abandonLoad->store(true);
        m_history->keepWaitingNow();
    }
    return m_saves->flush();
}

void NoteProvider::setAutoSaveStatus(AutoSaveStatus status) {
    m_saves->setStatus(status);
}

void NoteProvider::notify(unsigned touched, const QString& noteId) {
    if (touched & touchedFolders)
        m_counts.reset();
    if ((touched & touchedNote) && !noteId.isEmpty())
        emit noteChanged(noteId);
    if (touched & touchedView)
        emit viewChanged();
    if (touched & touchedFolders)
        emit foldersChanged();
    if (touched & touchedSelection)
        emit selectionChanged();
    // Operations set the status without notifying; whoever notifies next tells of it.
    if ((touched & touchedSaveStatus) || autoSaveStatus() != m_notifiedSaveStatus) {
        m_notifiedSaveStatus = autoSaveStatus();
        emit saveStatusChanged();
    }
    emit changed();
}

// --- Whole database ----------------------------------------------------------------------------------------

QFuture<std::optional<QString>> NoteProvider::exportData() {
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> future = promise->future();
    // Before the load there is nothing to export yet: it is asked for once the database is in memory.
    if (deferUntilLoaded([this, promise] {
            handoff::whenFinished(this, exportData(), [promise](const std::optional<QString>& path) {
                promise->addResult(path);
                promise->finish();
            });
        }))
        return future;
    const std::optional<QString> path = m_storage.askExportPath();
    if (!path) {
        promise->addResult(std::nullopt);
        promise->finish();
        return future;
    }
    // Serialising a large database takes a while: it runs on the writer, after the saves asked for before.
    m_saves->submit([storage = m_storage, data = snapshot(), path = *path, promise]() mutable {
        const bool ok = storage.writeExport(path, data);
        return std::function<void()>([ok, path, promise] {
            promise->addResult(ok ? std::optional<QString>(path) : std::nullopt);
            promise->finish();
        });
    });
    return future;
}

QFuture<bool> NoteProvider::importData() {
    if (!m_loadGate.isOpen())
        return deferredFuture([this] { return importData(); });
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    const std::optional<QString> path = m_storage.askImportPath();
    if (!path) {
        promise->addResult(false);
        promise->finish();
        return future;
    }
    m_saves->submit([this, storage = m_storage, path = *path, promise]() mutable {
        std::optional<AppData> data = storage.readImport(path);
        QList<NotePtr> entries;
        if (data)
            entries = toStoredNotes(std::exchange(data->notes, {}), true);
        return std::function<void()>(
            [this, path, data = std::move(data), entries = std::move(entries), promise]() mutable {
                const bool read = data.has_value();
                promise->addResult(applyImported(std::move(data), std::move(entries)));
                if (!read)
                    emit importFailed(path);
                promise->finish();
            });
    });
    return future;
}

bool NoteProvider::applyImported(std::optional<AppData> data, QList<NotePtr> entries) {
    if (!data)
        return false;
    m_folders = data->folders;
    setNotes(std::move(entries));
    if (!m_folders.isEmpty())
        m_selectedFolderId = allViewId;
    if (!m_table->isEmpty())
        m_selectedNoteId = m_table->note(0).id;
    invalidateView();
    notify(touchedAll);
    saveCurrentState();
    return true;
}

// --- Lookups -----------------------------------------------------------------------------------------------

void NoteProvider::setNotes(QList<NotePtr> notes) {
    m_table->reset(std::move(notes));
    invalidateView();
}

void NoteProvider::insertNote(int index, Note note) {
    m_table->insert(index, std::move(note));
    invalidateView();
}

void NoteProvider::replaceNote(int index, Note note) {
    m_table->replace(index, std::move(note));
    updateViewFor(index);
}

int NoteProvider::noteIndex(const QString& id) const {
    return m_table->indexOf(id);
}

int NoteProvider::folderIndex(const QString& id) const {
    for (int i = 0; i < m_folders.size(); ++i) {
        if (m_folders[i].id == id)
            return i;
    }
    return -1;
}

std::optional<Note> NoteProvider::noteById(const QString& id) const {
    const int index = noteIndex(id);
    if (index < 0)
        return std::nullopt;
    return m_table->note(index);
}

qsizetype NoteProvider::noteCount() const {
    return m_table->size();
}

quint64 NoteProvider::noteSetRevision() const {
    return m_table->membershipRevision();
}

QList<Note> NoteProvider::allNotes() const {
    QList<Note> result;
    result.reserve(m_table->size());
    for (const NotePtr& entry : m_table->records())
        result.append(entry->note);
    return result;
}

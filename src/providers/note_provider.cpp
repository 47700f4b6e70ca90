#include "providers/note_provider.h"

#include "providers/stored_note.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPromise>

#include <QSet>

#include <algorithm>
#include <utility>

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
// are the same, but copying a note out of a view then touches fewer places in memory.
// Stops early (with a partial list nobody uses) once `abandon` is set.
QList<NotePtr> toStoredNotes(QList<Note> notes, bool prepareSearch, const std::atomic<bool>* abandon = nullptr) {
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

} // namespace

NoteProvider::NoteProvider(StorageService storage, QObject* parent) : NoteProvider(storage, Seams{}, parent) {}

NoteProvider::NoteProvider(StorageService storage, Seams seams, QObject* parent)
    : QObject(parent), m_storage(storage) {
    m_writer.setMaxThreadCount(1);
    m_saveDebounceTimer.setSingleShot(true);
    m_saveDebounceTimer.setInterval(saveDebounceMs);
    connect(&m_saveDebounceTimer, &QTimer::timeout, this, [this] { saveCurrentState(); });
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(saveRetryMs);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { saveCurrentState(); });
    startInitialLoad(std::move(seams.duringLoad));
}

NoteProvider::~NoteProvider() {
    // A load still running stops at its next step; writes already handed over finish, and their results
    // have nobody left to report to.
    m_abandonLoad->store(true);
    m_writer.waitForDone();
}

// --- Loading -----------------------------------------------------------------------------------------------

void NoteProvider::startInitialLoad(std::function<void(const std::atomic<bool>&)> duringLoad) {
    // Screens created together with the store draw the empty store first.
    QMetaObject::invokeMethod(this, &NoteProvider::changed, Qt::QueuedConnection);

    ++m_pendingTasks;
    StorageService storage = m_storage;
    m_writer.start([this, storage, abandon = m_abandonLoad, duringLoad = std::move(duringLoad)]() mutable {
        std::optional<AppData> data = storage.loadData();
        if (duringLoad)
            duringLoad(*abandon);
        QList<NotePtr> entries;
        if (data && (!data->folders.isEmpty() || !data->notes.isEmpty())) {
            renumberLiveFolders(data->folders);
            if (abandon->load())
                return;
            storage.performDailyBackup(*data);
            if (abandon->load())
                return;
            entries = toStoredNotes(std::exchange(data->notes, {}), true, abandon.get());
        } else {
            data.reset();
        }
        if (abandon->load())
            return;
        QMetaObject::invokeMethod(
            this, [this, data, entries] { applyLoaded(data, entries); }, Qt::QueuedConnection);
    });
}

void NoteProvider::applyLoaded(std::optional<AppData> data, QList<NotePtr> entries) {
    taskFinished();
    if (data) {
        m_folders = data->folders;
        setNotes(std::move(entries));
        chooseInitialNote();
        m_loaded = true;
        m_loadApplied = true;
        notify(touchedAll);
        emit loaded();
        replayDeferred();
        return;
    }
    createDefaultInitialData();
    chooseInitialNote();
    m_loadApplied = true;
    notify(touchedAll);
    saveCurrentState();
    m_lastRequest->endsInitialLoad = true;
    replayDeferred();
}

bool NoteProvider::deferUntilLoaded(std::function<void()> operation) {
    if (m_loadApplied)
        return false;
    m_deferred.push_back(std::move(operation));
    return true;
}

QFuture<bool> NoteProvider::deferredFuture(std::function<QFuture<bool>()> operation) {
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    m_deferred.push_back([this, promise, operation = std::move(operation)] {
        operation().then(this, [promise](bool ok) {
            promise->addResult(ok);
            promise->finish();
        });
    });
    return promise->future();
}

void NoteProvider::replayDeferred() {
    // An operation replayed here may not defer again: the load is applied.
    std::vector<std::function<void()>> waiting = std::exchange(m_deferred, {});
    for (const std::function<void()>& operation : waiting)
        operation();
}

void NoteProvider::chooseInitialNote() {
    if (std::optional<QString> first = firstFilteredNoteId())
        m_selectedNoteId = first;
    else if (!m_notes.isEmpty())
        m_selectedNoteId = m_notes.first()->note.id;
    else
        m_selectedNoteId.reset();
}

// --- Saving ------------------------------------------------------------------------------------------------

AppData NoteProvider::snapshot() const {
    AppData data;
    data.folders = m_folders;
    data.notes.reserve(m_notes.size());
    for (const NotePtr& entry : m_notes)
        data.notes.append(entry->note);
    return data;
}

QFuture<bool> NoteProvider::saveCurrentState() {
    auto request = std::make_shared<SaveRequest>();
    request->promise.start();
    m_lastRequest = request;
    ++m_pendingTasks;

    // Plain pointers: sharing the list itself would make the next edit copy all of it. The records stay
    // alive until the write has finished (see retire()).
    std::vector<const StoredNote*> notes;
    notes.reserve(size_t(m_notes.size()));
    for (const NotePtr& entry : std::as_const(m_notes))
        notes.push_back(entry.get());
    const Timestamp exportedAt = Timestamp::now();
    StorageService storage = m_storage;
    m_writer.start(
        [this, storage, exportedAt, request, folders = m_folders, notes = std::move(notes)]() mutable {
            AppData data;
            data.exportedAt = exportedAt;
            data.folders = folders;
            data.notes.reserve(qsizetype(notes.size()));
            for (const StoredNote* entry : notes)
                data.notes.append(entry->note);
            QString keptOtherVersion;
            const bool ok = storage.saveData(data, &keptOtherVersion);
            if (!keptOtherVersion.isEmpty())
                QMetaObject::invokeMethod(
                    this, [this, keptOtherVersion] { emit dataFileConflict(keptOtherVersion); },
                    Qt::QueuedConnection);
            QMetaObject::invokeMethod(
                this, [this, ok, request] { finishSave(ok, request); }, Qt::QueuedConnection);
        });
    return request->promise.future();
}

void NoteProvider::taskFinished() {
    --m_pendingTasks;
    if (m_pendingTasks == 0)
        m_retired.clear();
}

void NoteProvider::retire(NotePtr entry) {
    if (m_pendingTasks > 0)
        m_retired.push_back(std::move(entry));
}

void NoteProvider::finishSave(bool ok, const std::shared_ptr<SaveRequest>& request) {
    taskFinished();
    m_lastSaveOk = ok;
    if (ok) {
        m_retryTimer.stop();
        // "Saved" only once nothing newer waits: no edit pending and no later write queued.
        const bool everythingWritten = request == m_lastRequest && !m_saveDebounceTimer.isActive();
        if (everythingWritten &&
            (m_autoSaveStatus == AutoSaveStatus::saving || m_autoSaveStatus == AutoSaveStatus::failed))
            setAutoSaveStatus(AutoSaveStatus::saved);
    } else {
        setAutoSaveStatus(AutoSaveStatus::failed);
        m_retryTimer.start();
    }
    notify(touchedSaveStatus);
    emit saveFinished(ok);
    request->promise.addResult(ok);
    request->promise.finish();
    if (request->endsInitialLoad) {
        m_loaded = true;
        emit loaded();
    }
}

void NoteProvider::scheduleDebouncedSave() {
    setAutoSaveStatus(AutoSaveStatus::saving);
    m_saveDebounceTimer.start();
}

QFuture<bool> NoteProvider::nothingToSave() const {
    QPromise<bool> promise;
    promise.start();
    promise.addResult(false);
    promise.finish();
    return promise.future();
}

QFuture<bool> NoteProvider::whenWritten() const {
    if (m_lastRequest)
        return m_lastRequest->promise.future();
    QPromise<bool> promise;
    promise.start();
    promise.addResult(true);
    promise.finish();
    return promise.future();
}

bool NoteProvider::flush() {
    // Before the load nothing is written unless operations wait for it; the load may then be abandoned.
    if (!m_loadApplied && m_deferred.empty())
        return m_lastSaveOk;
    if (m_retryTimer.isActive()) {
        m_retryTimer.stop();
        saveCurrentState();
    }
    // Taking a result in can queue more work: the first save of a seeded database, and operations replayed
    // after the load, whose edits start the debounce timer.
    for (;;) {
        if (m_saveDebounceTimer.isActive()) {
            m_saveDebounceTimer.stop();
            saveCurrentState();
        }
        if (m_pendingTasks == 0)
            break;
        m_writer.waitForDone();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    return m_lastSaveOk;
}

void NoteProvider::setAutoSaveStatus(AutoSaveStatus status) {
    m_autoSaveStatus = status;
}

void NoteProvider::notify(unsigned touched, const QString& noteId) {
    if ((touched & touchedNote) && !noteId.isEmpty())
        emit noteChanged(noteId);
    if (touched & touchedView)
        emit viewChanged();
    if (touched & touchedFolders)
        emit foldersChanged();
    if (touched & touchedSelection)
        emit selectionChanged();
    // Operations set the status without notifying; whoever notifies next tells of it.
    if ((touched & touchedSaveStatus) || m_autoSaveStatus != m_notifiedSaveStatus) {
        m_notifiedSaveStatus = m_autoSaveStatus;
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
            exportData().then(this, [promise](const std::optional<QString>& path) {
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
    ++m_pendingTasks;
    m_writer.start([this, storage = m_storage, data = snapshot(), path = *path, promise]() mutable {
        const bool ok = storage.writeExport(path, data);
        QMetaObject::invokeMethod(
            this,
            [this, ok, path, promise] {
                taskFinished();
                promise->addResult(ok ? std::optional<QString>(path) : std::nullopt);
                promise->finish();
            },
            Qt::QueuedConnection);
    });
    return future;
}

QFuture<bool> NoteProvider::importData() {
    if (!m_loadApplied)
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
    ++m_pendingTasks;
    m_writer.start([this, storage = m_storage, path = *path, promise]() mutable {
        std::optional<AppData> data = storage.readImport(path);
        QList<NotePtr> entries;
        if (data)
            entries = toStoredNotes(std::exchange(data->notes, {}), true);
        QMetaObject::invokeMethod(
            this,
            [this, data = std::move(data), entries = std::move(entries), promise]() mutable {
                taskFinished();
                promise->addResult(applyImported(std::move(data), std::move(entries)));
                promise->finish();
            },
            Qt::QueuedConnection);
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
    if (!m_notes.isEmpty())
        m_selectedNoteId = m_notes.first()->note.id;
    notify(touchedAll);
    saveCurrentState();
    return true;
}

// --- Lookups -----------------------------------------------------------------------------------------------

void NoteProvider::setNotes(QList<NotePtr> notes) {
    for (NotePtr& entry : m_notes)
        retire(std::move(entry));
    m_notes = std::move(notes);
    rebuildSideTables();
}

void NoteProvider::insertNote(int index, Note note) {
    m_notes.insert(index, std::make_shared<const StoredNote>(std::move(note)));
    rebuildSideTables();
}

static NoteRow rowFor(const StoredNote& entry, int folderSlot) {
    NoteRow row;
    row.updatedKey = entry.updatedKey;
    row.createdKey = entry.createdKey;
    row.orderIndex = entry.note.orderIndex;
    row.folderSlot = folderSlot;
    row.isPinned = entry.note.isPinned;
    row.isFavorite = entry.note.isFavorite;
    row.isDeleted = entry.note.isDeleted;
    return row;
}

void NoteProvider::rebuildSideTables() {
    m_noteIndex.clear();
    m_noteIndex.reserve(m_notes.size());
    // Walking backwards leaves the first note in store order for a duplicated id.
    for (int i = int(m_notes.size()) - 1; i >= 0; --i)
        m_noteIndex.insert(m_notes[i]->note.id, i);
    m_rows.clear();
    m_rows.reserve(size_t(m_notes.size()));
    for (const NotePtr& entry : std::as_const(m_notes))
        m_rows.push_back(rowFor(*entry, folderSlot(entry->note.folderId)));
}

void NoteProvider::replaceNote(int index, Note note) {
    NotePtr previous = m_notes[index];
    m_notes[index] = std::make_shared<const StoredNote>(std::move(note), previous.get());
    m_rows[size_t(index)] = rowFor(*m_notes[index], folderSlot(m_notes[index]->note.folderId));
    retire(std::move(previous));
}

int NoteProvider::folderSlot(const QString& folderId) {
    const auto it = m_folderSlots.constFind(folderId);
    if (it != m_folderSlots.cend())
        return *it;
    const int slot = int(m_folderSlots.size());
    m_folderSlots.insert(folderId, slot);
    return slot;
}

int NoteProvider::noteIndex(const QString& id) const {
    return m_noteIndex.value(id, -1);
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
    return m_notes[index]->note;
}

QList<Note> NoteProvider::allNotes() const {
    QList<Note> result;
    result.reserve(m_notes.size());
    for (const NotePtr& entry : m_notes)
        result.append(entry->note);
    return result;
}

#pragma once

#include "models/app_data.h"
#include "models/folder.h"
#include "models/note.h"
#include "providers/auto_save_status.h"
#include "providers/load_gate.h"
#include "providers/note_sort_order.h"
#include "services/note_copies.h"
#include "services/note_revision.h"
#include "services/revision_log.h"
#include "services/storage_service.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NoteHistory;
namespace notesync {
struct SyncState;
struct MergeBatch;
} // namespace notesync
class QFileSystemWatcher;
class QTimer;
class NoteTable;
class SaveQueue;
struct StoredNote;

// The note store: every folder and note in memory, the current view (selected folder or virtual view,
// selected note, search text, sort order), the folders unlocked in this run, and the save indicator.
//
// Memory changes synchronously on the calling (user-interface) thread; the store then notifies through
// `changed()`. Writes of the whole database run one after another on a single background writer; when one
// has finished the store notifies again and emits `saveFinished`. Operations that write return a future
// that finishes once the store has taken the write's result in (it holds true when the write succeeded,
// false when it failed or when the operation had nothing to do). Title and content edits instead restart a
// 500 ms timer and write when it fires.
//
// The save status becomes `saved` only when the last write requested has succeeded and no edit waits for
// its timer. A write that fails sets the status to `failed` and is retried about every two seconds, and with
// every later change, until one succeeds.
//
// Until the initial load has been applied, nothing is written and nothing that will be written changes: an
// operation that changes the database waits and is replayed, in the order the operations arrived, right
// after the load (its future finishes once the replayed operation's does). The index-based reorders index
// the view as it stands, which is empty before the load: they do nothing then. Selection, search and sort
// apply at once; they are never written.
class NoteProvider final : public QObject {
    Q_OBJECT

public:
    // The reserved view ids held in selectedFolderId in place of a folder id.
    static inline const QString allViewId = QStringLiteral("all");
    static inline const QString favoritesViewId = QStringLiteral("favorites");
    static inline const QString trashViewId = QStringLiteral("trash");
    // Folder id of a note created while no live folder exists.
    static inline const QString defaultFolderId = QStringLiteral("default");

    static constexpr int saveDebounceMs = 500;
    static constexpr int saveRetryMs = 2000;
    // A data file larger than this is a large database: rewriting it costs enough that edits are written
    // at most every `largeSaveIntervalMs` while the user types (see updateNoteContent()).
    static constexpr qint64 largeDatabaseBytes = qint64(16) << 20;
    static constexpr int largeSaveIntervalMs = 5000;
    static constexpr int historyPauseMs = 3 * 60 * 1000;
    // How far back the Trash Bin offers notes deleted permanently.
    static constexpr int deletedNotesDays = RevisionLog::defaultKeptDays;

    // How the store starts, and test seams.
    struct Seams final {
        // The load starts once this has finished (at once for a finished or default future): the program
        // holds it while another copy still finishes its writes of the same database.
        QFuture<void> loadAfter = {};
        // Runs on the file thread once the data file has been read, before its notes are prepared for
        // the views: a test holds the load there to act while it is still running. `abandoned` turns true
        // when the store goes meanwhile.
        std::function<void(const std::atomic<bool>& abandoned)> duringLoad;
        // How long the store waits after the last edit before it writes, and before it tries a failed write
        // again.
        int saveDebounceMs = NoteProvider::saveDebounceMs;
        int saveRetryMs = NoteProvider::saveRetryMs;
        // From which size of the data file the database counts as large, and how often it is written then.
        qint64 largeDatabaseBytes = NoteProvider::largeDatabaseBytes;
        int largeSaveIntervalMs = NoteProvider::largeSaveIntervalMs;
        // How long an edited note is left alone before its version goes into the history, and the
        // history's bounds.
        int historyPauseMs = NoteProvider::historyPauseMs;
        RevisionLog::Options historyOptions = {};
    };

    // Starts loading the data file (or seeding the default database) in the background at once.
    explicit NoteProvider(StorageService storage, QObject* parent = nullptr);
    NoteProvider(StorageService storage, Seams seams, QObject* parent = nullptr);
    // Waits for writes already handed to the writer; a debounced save still pending, and operations still
    // waiting for the load, are not written here (call flush() first). A load still running is abandoned
    // at its next step: nothing of it is applied or written (not even the daily backup).
    ~NoteProvider() override;

    // True once the initial load (and, on a first start, the first save of the seeded database) is done.
    bool isLoaded() const { return m_loaded; }

    // --- State ---------------------------------------------------------------------------------------
    AutoSaveStatus autoSaveStatus() const;
    QString selectedFolderId() const { return m_selectedFolderId; }
    std::optional<QString> selectedNoteId() const { return m_selectedNoteId; }
    QString searchQuery() const { return m_searchQuery; }
    NoteSortOrder sortOrder() const { return m_sortOrder; }
    QSet<QString> unlockedFolderIds() const { return m_unlockedFolderIds; }

    // --- Views ---------------------------------------------------------------------------------------
    // The current view is kept between reads and follows each change (an edit moves its one row).
    // Live notes, store order.
    QList<Note> notes() const;
    // Notes in the trash (deleted themselves or in a deleted folder), store order.
    QList<Note> trashNotes() const;
    // Folders not in the trash, by orderIndex ascending.
    QList<Folder> folders() const;
    // The selected view after the lock rules, the search and the sort order, as the note list shows it.
    QList<Note> filteredNotes() const;
    // The selected note, unless it is unknown or its folder is locked.
    std::optional<Note> selectedNote() const;
    // The folder named by selectedFolderId (trash included); none for the reserved views.
    std::optional<Folder> selectedFolder() const;
    // Whether the id names a protected folder that is not unlocked in this run (false for the views).
    bool isFolderLocked(const QString& folderOrViewId) const;

    // The whole lists in store order, trash included (what a save writes).
    QList<Note> allNotes() const;
    QList<Folder> allFolders() const { return m_folders; }
    // First note in store order with this id, trash and locked folders included.
    std::optional<Note> noteById(const QString& id) const;
    // Grows whenever notes are added or removed (a replaced note is told by noteChanged()), so an index kept
    // beside the store sees cheaply when it must look at every note again.
    quint64 noteSetRevision() const;
    // How many notes the store holds, trash and locked folders included.
    qsizetype noteCount() const;

    // The ids of filteredNotes(), in its order, without copying the records (read a row's record with
    // noteById()).
    QStringList filteredNoteIds() const;
    // The same view by position, without making a list: its length, the id at a row (empty outside it), and
    // the row of a note (-1 when the view does not list it).
    int filteredNoteCount() const;
    QString filteredNoteIdAt(int row) const;
    int filteredRowOf(const QString& noteId) const;
    // How the view of filteredNotes() changed, for screens that keep a copy of it. The revision grows with
    // every change of the view. Changes that moved, added or removed one note each are kept as edits (one
    // per revision): the note was taken out at `removedRow` (-1: it was not listed) and then put in at
    // `insertedRow` (-1: it is no longer listed). Applied in order to the view of `revision`, they give
    // the current one.
    struct ViewEdit final {
        int removedRow = -1;
        int insertedRow = -1;
        QString noteId;
    };
    quint64 viewRevision() const;
    // The edits since `revision`; none when the view was made afresh since then (a new view, search, sort
    // order, folder state or set of notes), or when too many have gathered.
    std::optional<QList<ViewEdit>> viewEditsSince(quint64 revision) const;
    // The ids of the live notes outside locked folders, in store order, whose lower-case title, content or
    // one lower-case tag contains `text` lower-cased as plain text (all of them for an empty text); at most
    // `limit` of them when it is not negative. Searches the notes' cached search texts.
    QStringList liveNoteIdsContaining(const QString& text, int limit = -1) const;
    // What the sidebar counts: live notes, live favourites and trashed notes (locked folders included), and
    // the live notes of every folder id that notes name.
    struct NoteCounts final {
        int all = 0;
        int favorites = 0;
        int trash = 0;
        QHash<QString, int> byFolder;
    };
    NoteCounts noteCounts() const;

    // --- Selection (synchronous, never written) ------------------------------------------------------
    void selectFolder(const QString& folderOrViewId);
    void selectNote(const QString& noteId);
    void setSearchQuery(const QString& query);
    void setSortOrder(NoteSortOrder order);

    // --- Note operations -----------------------------------------------------------------------------
    // Written at once; wait with whenWritten().
    Note createNote();
    // Debounced: status `saving` now, one write 500 ms after the last edit. In a large database one write
    // `largeSaveIntervalMs` after the first edit not yet written, however the typing goes on, and the
    // immediate writes of other operations carry the edits waiting for it. Either way a switch of note or
    // of view, writeEditsNow() and flush() write waiting edits at once.
    void updateNoteTitle(const QString& noteId, const QString& title);
    void updateNoteContent(const QString& noteId, const QString& content);
    // Starts the write of edits waiting for their timer (the window lost the focus, say); nothing when
    // none waits. Does not wait for the write.
    void writeEditsNow();
    // Whether the data file counts as large, as of the load or the last write.
    bool isLargeDatabase() const;
    QFuture<bool> toggleNoteFavorite(const QString& noteId);
    QFuture<bool> toggleNotePin(const QString& noteId);
    QFuture<bool> softDeleteNote(const QString& noteId);
    QFuture<bool> deleteNote(const QString& noteId) { return softDeleteNote(noteId); }
    QFuture<bool> restoreNote(const QString& noteId);
    // Writes and notifies even when no note has the id.
    QFuture<bool> permanentlyDeleteNote(const QString& noteId);
    QFuture<bool> emptyTrash();
    // The copy, or none for an unknown id; written at once (wait with whenWritten()).
    std::optional<Note> duplicateNote(const QString& noteId);
    // Indexes into filteredNotes(); the new index counts positions before the note is taken out.
    QFuture<bool> reorderNotes(int oldIndex, int newIndex);
    QFuture<bool> updateNoteFolder(const QString& noteId, const QString& folderId);

    // --- Note history ----------------------------------------------------------------------------------
    // Earlier versions of a note are kept in the history (see NoteHistory for when). These read it after the
    // appends asked for so far, off this thread; the futures finish on this thread.
    // The note's versions in the history, newest first.
    QFuture<QList<NoteRevision>> noteRevisions(const QString& noteId);
    // The notes deleted permanently in the last deletedNotesDays that the store does not hold again,
    // newest first.
    QFuture<QList<NoteRevision>> permanentlyDeletedNotes();
    // The note's versions in the copies of the data file (previous save, daily backups, conflict copies),
    // read on a worker thread.
    QFuture<QList<NoteCopy>> noteCopies(const QString& noteId);
    // Keeps the note as it stands now in the history (before a restore replaces it).
    void keepNoteVersion(const QString& noteId);
    // Brings a note deleted permanently back, with its folder (or the first folder when that one is gone,
    // or into no folder when none is left), at the front of the list, and selects it. False when the store
    // holds a note with its id.
    QFuture<bool> restoreDeletedNote(const Note& note);

    // --- Folder operations ---------------------------------------------------------------------------
    QFuture<bool> createFolder(const QString& name, const QString& iconName, qint64 colorValue,
                               bool isProtected, const std::optional<QString>& password = std::nullopt);
    QFuture<bool> updateFolderDetails(const QString& folderId, const QString& name, const QString& iconName,
                                      qint64 colorValue, bool isProtected,
                                      const std::optional<QString>& password = std::nullopt);
    // Indexes into folders().
    QFuture<bool> reorderFolders(int oldIndex, int newIndex);
    QFuture<bool> softDeleteFolder(const QString& folderId);
    QFuture<bool> deleteFolder(const QString& folderId) { return softDeleteFolder(folderId); }
    // Synchronous; nothing is written.
    void lockFolder(const QString& folderId);
    bool unlockFolder(const QString& folderId, const QString& typedPassword);

    // --- Whole database ------------------------------------------------------------------------------
    // Asks for a file (on this thread) and writes the whole database to it on the file thread: the path
    // written, or none (cancelled, failed). Nothing in the store changes.
    QFuture<std::optional<QString>> exportData();
    // Asks for a file and reads it on the file thread; the whole database is then replaced on this
    // thread: true when replaced (the write of the new database follows; wait with whenWritten()).
    QFuture<bool> importData();

    // --- Versions another computer wrote --------------------------------------------------------------
    // A file-sync tool may replace the data file with another computer's version, or leave a conflict file
    // of its own beside it, at any time. The store watches the data directory and, syncCheckDelayMs after a
    // change, merges what came into memory note by note (see merge::decide), writes the merged database
    // (so the tool carries it back) and tells through mergedFromOtherComputer(). A save that finds the
    // data file changed merges first, too. A version that does not parse is left alone until it changes
    // again (a save meanwhile keeps it aside, as "<data file>.conflict_<milliseconds>").
    static constexpr int syncCheckDelayMs = 300;
    // The title of a conflicting copy, with %1 for the note's title and %2 for the other side's update time.
    void setConflictCopyTitleFormat(const QString& format) { m_conflictTitleFormat = format; }
    // Looks for other versions now; finishes once what was found has been merged and written (true), or
    // at once with false when there was nothing to merge.
    QFuture<bool> mergeOtherVersions();

    // Finishes when every write requested so far has finished and been taken in.
    QFuture<bool> whenWritten() const;
    // Writes a pending debounced save (or a pending retry) now and blocks until every write requested so
    // far is on disk. True when the last write succeeded. For quitting: call it before the event loop ends.
    // During the initial load it waits for the load only when operations wait to be replayed (they are
    // then replayed and written); otherwise it answers at once and the load may be abandoned.
    bool flush();

    // The password check value: SHA-256 of the UTF-8 bytes as 64 lower-case hexadecimal digits.
    static QString passwordCheckValue(const QString& password);
    // Whether a stored password value has the check-value form (otherwise it is a plain password).
    static bool isPasswordCheckValue(QStringView stored);
    // Whether typed text matches a stored value (check value, plain text, or none = only the empty text).
    // Compares digests of equal length byte by byte to the end, so the time taken does not tell how much
    // of a guess was right.
    static bool passwordMatches(const std::optional<QString>& stored, const QString& typed);

signals:
    // Something visible changed: memory after an operation, or the save state after a write. Emitted after
    // every change, after the finer signals below, which say what the change touched so that screens with
    // many rows can update only those.
    void changed();
    // One note's record was replaced (title, content, flags, folder, time stamps). Whether it also moved in
    // or out of the current view is told by viewChanged().
    void noteChanged(const QString& noteId);
    // The membership or order of filteredNotes() may have changed.
    void viewChanged();
    // What the sidebar shows may have changed: the folder list or a folder's fields, the counts of
    // noteCounts(), or the locks.
    void foldersChanged();
    // selectedFolderId, selectedNoteId or the search query changed.
    void selectionChanged();
    // autoSaveStatus changed.
    void saveStatusChanged();
    // The initial load has been applied (emitted once).
    void loaded();
    // A write has finished (after changed()).
    void saveFinished(bool ok);
    // Another program had changed the data file since this store last read or wrote it; its version was
    // kept at `keptCopyPath` before this store's version was written.
    void dataFileConflict(const QString& keptCopyPath);
    // A save failed because the working directory `dir` cannot be written (a read-only mount, a folder
    // without write permission). Emitted once until a save succeeds again; the store keeps retrying.
    void dataFolderReadOnly(const QString& dir);
    // Another computer's version was merged: `fromOther` notes were taken from it and `conflictCopies`
    // conflicting copies kept beside ours (the memory already shows them).
    void mergedFromOtherComputer(int fromOther, int conflictCopies);
    // Something in the data directory changed (another program's files among them, such as another
    // computer's preference files); the store looks at its own data file right after.
    void dataDirectoryChanged();
    // A merge replaced this note's record with the other computer's (emitted after noteChanged()): a
    // screen that holds the note's text in a field of its own takes the new text.
    void noteMerged(const QString& noteId);
    // The file chosen for an import could not be read as a database (importData() answers false, as it does
    // when no file was chosen); nothing changed.
    void importFailed(const QString& path);

private:
    using NotePtr = std::shared_ptr<const StoredNote>;
    // What a change touched, for notify().
    enum Touched : unsigned {
        touchedNote = 1,
        touchedView = 2,
        touchedFolders = 4,
        touchedSelection = 8,
        touchedSaveStatus = 16,
        touchedAll = 31,
    };
    // Emits the finer signals for what a change touched (noteChanged for `noteId` when touchedNote), then
    // changed(). Touching the folders drops the cached counts.
    void notify(unsigned touched, const QString& noteId = {});

    // Loading and saving.
    void startInitialLoad(std::function<void(const std::atomic<bool>&)> duringLoad);
    // Called on the writer with the data file's size as read or written.
    void postDataFileSize(qint64 bytes);
    void applyLoaded(std::optional<AppData> data, QList<NotePtr> entries);
    // Keeps an operation for replay right after the load; false (nothing kept) once the load is applied.
    bool deferUntilLoaded(std::function<void()> operation) { return m_loadGate.defer(std::move(operation)); }
    // The same for an operation that answers a write's future: the answer finishes with the replay's.
    QFuture<bool> deferredFuture(std::function<QFuture<bool>()> operation);
    // The preamble of an operation on one note or folder: before the load, `again` (the whole operation)
    // waits for it and its answer is the replay's; a record that is not there saves nothing; otherwise
    // `change` runs with the record's index.
    template <typename Change>
    QFuture<bool> onRecord(int (NoteProvider::*indexOf)(const QString&) const, const QString& id,
                           std::function<QFuture<bool>()> again, Change&& change) {
        if (!m_loadGate.isOpen())
            return deferredFuture(std::move(again));
        const int index = (this->*indexOf)(id);
        if (index < 0)
            return nothingToSave();
        return change(index);
    }
    template <typename Change>
    QFuture<bool> onNote(const QString& noteId, std::function<QFuture<bool>()> again, Change&& change) {
        return onRecord(&NoteProvider::noteIndex, noteId, std::move(again), std::forward<Change>(change));
    }
    // An edit of one note's text field (title or content) as typed: before the load it waits, with the
    // status saving at once; the save follows the debounce.
    void updateNoteText(const QString& noteId, const QString& text,
                        std::optional<QString> NoteChanges::*field);
    // Puts a new note into the selected folder (or the first live one) at the front and selects it.
    Note addCreatedNote(Note note);
    void chooseInitialNote();
    void createDefaultInitialData();
    QFuture<bool> saveCurrentState();
    std::function<bool()> makeWrite();
    void scheduleDebouncedSave();
    QFuture<bool> nothingToSave() const;
    AppData snapshot() const;
    bool applyImported(std::optional<AppData> data, QList<NotePtr> entries);
    void setAutoSaveStatus(AutoSaveStatus status);

    // Merging other versions (note_sync.cpp).
    class TableTarget;
    void startWatching(const QStringList& dirs);
    void applyMerges(const std::vector<notesync::MergeBatch>& batches);

    // Lookups.
    int noteIndex(const QString& id) const;
    int folderIndex(const QString& id) const;
    QList<int> liveFolderIndexes() const;
    std::optional<QString> firstFilteredNoteId() const;
    bool isInTrash(const Note& note) const;
    QSet<QString> protectedFolderIds() const;

    // The current view, cached: the listed notes' positions in the table, in list order.
    const std::vector<int>& viewIndexes() const;
    // Something the whole view depends on changed (folders, locks, selection, order, the set of notes).
    void invalidateView();
    // The cached view was replaced by one made otherwise (a narrowed search): a new revision without edits.
    void replaceViewIndexes(std::vector<int> indexes);
    // One note's record was replaced: moves, adds or removes its one row of the cached view.
    void updateViewFor(int index);

    // Changes of the note list.
    void replaceNote(int index, Note note); // one note: the cached view follows it
    void insertNote(int index, Note note);
    void setNotes(QList<NotePtr> notes);

    StorageService m_storage;
    QList<Folder> m_folders;
    std::unique_ptr<NoteTable> m_table;
    QSet<QString> m_unlockedFolderIds;
    QString m_selectedFolderId = allViewId;
    std::optional<QString> m_selectedNoteId;
    QString m_searchQuery;
    NoteSortOrder m_sortOrder = NoteSortOrder::updatedAtDesc;
    AutoSaveStatus m_notifiedSaveStatus = AutoSaveStatus::idle;
    // dataFolderReadOnly() was emitted and no save has succeeded since.
    bool m_toldReadOnly = false;
    bool m_loaded = false;
    qint64 m_largeDatabaseBytes = largeDatabaseBytes;
    int m_largeSaveIntervalMs = largeSaveIntervalMs;
    // Open once the initial load (or the seeding of a first start) has been applied to memory; operations
    // that arrive before wait in it, in order.
    LoadGate m_loadGate;
    // Set when the store goes while its load still runs: the load stops at its next step.
    std::shared_ptr<std::atomic<bool>> m_abandonLoad = std::make_shared<std::atomic<bool>>(false);

    // The cached view (valid until invalidated) with the folder facts it was made with, and the counts.
    struct ViewCache;
    std::unique_ptr<ViewCache> m_view;
    mutable std::optional<NoteCounts> m_counts;

    // What merging needs on the writer (the base: digests of the version last loaded or saved); only the
    // writer touches it.
    std::shared_ptr<notesync::SyncState> m_sync;
    QString m_conflictTitleFormat = QStringLiteral("%1 (conflicting copy %2)");
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_syncCheck = nullptr;

    std::unique_ptr<NoteHistory> m_history;
    // Declared last, so it goes first: its writer may read the records of the table.
    std::unique_ptr<SaveQueue> m_saves;
};

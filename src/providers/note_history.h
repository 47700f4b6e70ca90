#pragma once

#include "models/note.h"
#include "services/note_revision.h"
#include "services/revision_log.h"
#include "services/storage_service.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class SaveQueue;

// The note store's side of the note history: it decides when a version of a note is kept and hands the
// append to the store's writer, after the writes asked for before and before the ones asked for after, so
// the version about to be lost is in the history before the data file loses it. The user-interface thread
// never touches the history file.
//
// A version is kept
// - when a note's title or content changed and was then left alone for `pauseMs` (or the program quits);
// - before an edit replaces more than half of the content (the content before it);
// - before a note is deleted permanently, on its own or with the trash (synced to the device first);
// - when asked (before a restore), unless it equals the version kept last for that note in this run.
class NoteHistory final : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultPauseMs = 3 * 60 * 1000;

    // `currentNote` answers a note as the store holds it now (none once it is gone).
    NoteHistory(StorageService storage, SaveQueue* saves, int pauseMs, RevisionLog::Options options,
                std::function<std::optional<Note>(const QString&)> currentNote, QObject* parent = nullptr);
    ~NoteHistory() override;

    // A title or content edit of one note, given the note before and after it.
    void noteEdited(const Note& before, const Note& after);
    // Keeps the note as it stands now (unless it was the last version kept for it).
    void keepNow(const Note& note);
    // The notes as they stood right before they are deleted permanently; those in `protectedFolders` are
    // marked as such.
    void notesDeletedPermanently(const QList<Note>& notes, const QSet<QString>& protectedFolders);
    // Keeps every note whose pause has not ended yet (the program quits).
    void keepWaitingNow();

    // Read on the writer, after the appends asked for so far; the futures finish there.
    QFuture<QList<NoteRevision>> revisionsOf(const QString& noteId);
    QFuture<QList<NoteRevision>> deletedSince(const Timestamp& since);

    // Whether an edit from `before` to `after` replaces more than half of `before` (the text between the
    // longest common start and end).
    static bool replacesMostOf(const QString& before, const QString& after);

private:
    struct Shared;
    void append(QList<NoteRevision> revisions, bool sync);
    QFuture<QList<NoteRevision>> read(std::function<QList<NoteRevision>(RevisionLog&)> reader);
    bool isKeptAlready(const Note& note) const;
    void rememberKept(const Note& note);
    void pauseTimeout();
    void restartPauseTimer();

    StorageService m_storage;
    SaveQueue* m_saves;
    int m_pauseMs;
    std::function<std::optional<Note>(const QString&)> m_currentNote;
    std::shared_ptr<Shared> m_shared;
    // The notes edited since they were last kept, with when they were last edited (monotonic ms).
    QHash<QString, qint64> m_waiting;
    // A digest of the title and content last kept per note in this run.
    QHash<QString, size_t> m_lastKept;
    QTimer m_pause;
};

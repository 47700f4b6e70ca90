/*
 * Keeps versions of notes in a revision log and answers queries about them. An ordinary edit only
 * marks its note as waiting, with the time of the edit; once the pause has passed, the note's
 * current text is fetched through a callback and kept. A text that an edit mostly replaces, and
 * notes deleted permanently, are appended without that wait. Appends and reads both run as jobs of
 * the save queue and reach the log through one shared object, while the waiting times and digests
 * stay outside the jobs.
 */
#include "providers/note_history.h"

#include "providers/save_queue.h"

#include <QDeadlineTimer>
#include <QPromise>

#include <algorithm>
#include <cstring>
#include <mutex>

// The history of the working directory in use, shared by the appends and the reads on the file thread; made
// again when the working directory changes (a storage switch).
struct NoteHistory::Shared final {
    RevisionLog::Options options;
    std::mutex mutex;
    std::shared_ptr<RevisionLog> log;

    // Gives null when there is no working directory; an append then does nothing and a read
    // answers with an empty list. The returned pointer keeps a log alive for its user even if a
    // directory change replaces it here meanwhile.
    std::shared_ptr<RevisionLog> logFor(StorageService& storage) {
        const std::optional<QString> dir = storage.getWorkingDir();
        if (!dir)
            return nullptr;
        const std::lock_guard lock(mutex);
        if (!log || log->directory() != *dir)
            log = std::make_shared<RevisionLog>(*dir, options);
        return log;
    }
};

namespace {

// Covers title and content only, so a note that differs in any other field counts as already kept.
size_t digestOf(const Note& note) {
    return qHashMulti(0, note.title, note.content);
}

// Milliseconds of a monotonic clock: only differences mean anything, and setting the system time
// does not disturb the pause.
qint64 nowMs() {
    return QDeadlineTimer::current().deadline();
}

} // namespace

NoteHistory::NoteHistory(StorageService storage, SaveQueue* saves, int pauseMs, RevisionLog::Options options,
                         std::function<std::optional<Note>(const QString&)> currentNote, QObject* parent)
    : QObject(parent), m_storage(storage), m_saves(saves), m_pauseMs(pauseMs),
      m_currentNote(std::move(currentNote)), m_shared(std::make_shared<Shared>()) {
    m_shared->options = std::move(options);
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &NoteHistory::pauseTimeout);
}

NoteHistory::~NoteHistory() = default;

// True when more than half of `before` lies outside the prefix and suffix shared with `after`.
// From "abcdefghij" to "abXj" the prefix is 2 and the suffix 1, so 7 of 10 units are replaced and
// 14 > 10 holds. A pure insertion replaces 0, and exactly half is not enough.
bool NoteHistory::replacesMostOf(const QString& before, const QString& after) {
    // Runs on every keystroke: whole blocks are compared with memcmp (vectorised), the last one unit by unit.
    constexpr qsizetype block = 256;
    const qsizetype shorter = std::min(before.size(), after.size());
    const QChar* a = before.constData();
    const QChar* b = after.constData();
    qsizetype start = 0;
    while (start + block <= shorter && std::memcmp(a + start, b + start, block * sizeof(QChar)) == 0)
        start += block;
    while (start < shorter && a[start] == b[start])
        ++start;
    const QChar* aEnd = a + before.size();
    const QChar* bEnd = b + after.size();
    // Keeps the suffix from overlapping the prefix: from "aaaa" to "aaa" the prefix takes 3,
    // leaving no room, so 1 unit counts as replaced instead of a negative number.
    const qsizetype room = shorter - start;
    qsizetype end = 0;
    while (end + block <= room &&
           std::memcmp(aEnd - end - block, bEnd - end - block, block * sizeof(QChar)) == 0)
        end += block;
    while (end < room && aEnd[-1 - end] == bEnd[-1 - end])
        ++end;
    const qsizetype replaced = before.size() - start - end;
    return replaced * 2 > before.size();
}

void NoteHistory::noteEdited(const Note& before, const Note& after) {
    if (before.content != after.content && !before.content.isEmpty() &&
        replacesMostOf(before.content, after.content))
        keepNow(before);
    // Overwrites the earlier time, so the pause counts from the last edit. A running timer is left
    // alone; if it fires too early, pauseTimeout() finds the note not yet due and starts it again.
    m_waiting.insert(after.id, nowMs());
    if (!m_pause.isActive())
        restartPauseTimer();
}

void NoteHistory::keepNow(const Note& note) {
    if (isKeptAlready(note))
        return;
    // Remembered before the append is queued, so a second call with the same text adds no
    // duplicate.
    rememberKept(note);
    NoteRevision revision;
    revision.note = note;
    append({revision}, false);
}

void NoteHistory::notesDeletedPermanently(const QList<Note>& notes, const QSet<QString>& protectedFolders) {
    QList<NoteRevision> revisions;
    for (const Note& note : notes) {
        NoteRevision revision;
        revision.kind = NoteRevision::Kind::deletedPermanently;
        revision.note = note;
        revision.fromProtectedFolder = protectedFolders.contains(note.folderId);
        revisions.append(revision);
        // Without this a later timeout could still look the deleted note up. Dropping the digest
        // too lets the same text be kept again if the note comes back.
        m_waiting.remove(note.id);
        m_lastKept.remove(note.id);
    }
    append(revisions, true);
}

void NoteHistory::keepWaitingNow() {
    const QList<QString> ids = m_waiting.keys();
    m_waiting.clear();
    m_pause.stop();
    for (const QString& id : ids) {
        if (std::optional<Note> note = m_currentNote(id))
            keepNow(*note);
    }
}

void NoteHistory::pauseTimeout() {
    const qint64 now = nowMs();
    // Collected first because removing entries inside the loop would invalidate its iterator.
    QList<QString> due;
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it) {
        if (now - it.value() >= m_pauseMs)
            due.append(it.key());
    }
    for (const QString& id : due) {
        m_waiting.remove(id);
        if (std::optional<Note> note = m_currentNote(id))
            keepNow(*note);
    }
    restartPauseTimer();
}

void NoteHistory::restartPauseTimer() {
    if (m_waiting.isEmpty())
        return;
    const qint64 earliest = *std::min_element(m_waiting.cbegin(), m_waiting.cend());
    // With a pause of 1000 and the oldest waiting edit 400 ago, the timer runs for 600; an overdue
    // note gives 0 rather than a negative interval.
    m_pause.start(int(std::clamp<qint64>(earliest + m_pauseMs - nowMs(), 0, m_pauseMs)));
}

bool NoteHistory::isKeptAlready(const Note& note) const {
    const auto found = m_lastKept.constFind(note.id);
    return found != m_lastKept.constEnd() && *found == digestOf(note);
}

void NoteHistory::rememberKept(const Note& note) {
    m_lastKept.insert(note.id, digestOf(note));
}

void NoteHistory::append(QList<NoteRevision> revisions, bool sync) {
    if (revisions.isEmpty())
        return;
    // The job owns copies of everything it uses and never touches `this`, so it does not depend on
    // this object's lifetime.
    m_saves->submit([shared = m_shared, storage = m_storage, revisions = std::move(revisions),
                     sync]() mutable -> std::function<void()> {
        if (const std::shared_ptr<RevisionLog> log = shared->logFor(storage))
            log->append(revisions, sync);
        return {};
    });
}

QFuture<QList<NoteRevision>> NoteHistory::read(std::function<QList<NoteRevision>(RevisionLog&)> reader) {
    // Shared because QPromise can only be moved, while std::function needs a callable that can be
    // copied.
    auto promise = std::make_shared<QPromise<QList<NoteRevision>>>();
    promise->start();
    QFuture<QList<NoteRevision>> future = promise->future();
    m_saves->submit([shared = m_shared, storage = m_storage, reader = std::move(reader),
                     promise]() mutable -> std::function<void()> {
        const std::shared_ptr<RevisionLog> log = shared->logFor(storage);
        QList<NoteRevision> found = log ? reader(*log) : QList<NoteRevision>();
        // Answered on the store's thread, as every answer of the store is.
        return [promise, found = std::move(found)] {
            promise->addResult(found);
            promise->finish();
        };
    });
    return future;
}

QFuture<QList<NoteRevision>> NoteHistory::revisionsOf(const QString& noteId) {
    return read([noteId](RevisionLog& log) { return log.revisionsOf(noteId); });
}

QFuture<QList<NoteRevision>> NoteHistory::deletedSince(const Timestamp& since) {
    return read([since](RevisionLog& log) { return log.deletedSince(since); });
}

#pragma once

#include "providers/auto_save_status.h"
#include "threading/result_mailbox.h"

#include <QFuture>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class FileExecutor;

// The note store's writes: its loads, saves, exports and imports run on the file thread (FileExecutor), one
// after another in the order asked; the 500 ms debounce of edits (for a large database, the interval that
// bounds how often typing rewrites it); the retry of a failed write; the save status.
//
// A write is taken as a snapshot on this (the user-interface) thread and runs on the file thread. Its result
// is taken in back on this thread: the status changes, written() is emitted, and the write's future finishes.
//
// Threads: every member on this object's thread, except post(), which a task calls on the file thread.
class SaveQueue final : public QObject {
    Q_OBJECT

public:
    // A write of the whole database, made on this thread and run on the file thread; true when it succeeded.
    using Write = std::function<bool()>;
    // Work for the file thread; what it answers (may be empty) then runs on this thread.
    using Task = std::function<std::function<void()>()>;

    static constexpr int debounceMs = 500;
    static constexpr int retryMs = 2000;

    // `snapshot` makes the write of the database as it stands now; it is asked for whenever a write starts.
    SaveQueue(FileExecutor& files, std::function<Write()> snapshot, QObject* parent = nullptr);
    // Waits for the file thread; results not taken in yet are dropped.
    ~SaveQueue() override;

    AutoSaveStatus status() const { return m_status; }
    void setStatus(AutoSaveStatus status) { m_status = status; }
    bool lastWriteOk() const { return m_lastWriteOk; }
    // Work handed to the file thread whose results have not been taken in yet.
    bool hasPendingTasks() const { return m_pendingTasks > 0; }

    // Writes the database now (after the work asked before). `afterTakenIn` runs once its result has been
    // taken in and its future finished.
    QFuture<bool> saveNow(std::function<void()> afterTakenIn = {});
    // Status `saving`; one write when no further edit came for 500 ms. For a large database, one write
    // `intervalMs` after the first edit that waits, however many follow; a write started meanwhile carries
    // the waiting edits, so none is left to wait.
    void scheduleDebounced();
    void setLargeDatabase(bool large, int intervalMs);
    // The pause after the last edit and the wait before a failed write is tried again (the defaults above
    // unless the store's owner chose others, as tests do).
    void setIntervals(int debounceMs, int retryMs);
    bool isLargeDatabase() const { return m_large; }
    // Starts the write of the edits waiting for their timer at once; nothing when none waits.
    void writeWaitingNow();
    // Runs `task` on the file thread after everything asked before.
    void submit(Task task);
    // From a task on the file thread: runs `apply` on this thread (before the task's own answer).
    void post(std::function<void()> apply) { m_results.post(std::move(apply)); }
    // Finishes when every write asked so far has finished and been taken in.
    QFuture<bool> whenWritten() const;
    // Writes a pending debounced save (or a pending retry) now and blocks until every write asked so far is
    // on disk and taken in, including writes that taking results in asks for. True when the last write
    // succeeded.
    bool flush();
    // Blocks until the file thread has nothing left to run; results are not taken in.
    void waitForWriter();

signals:
    // A write's result has been taken in (status already updated; its future finishes right after).
    void written(bool ok);
    // Work was handed to the file thread while none was pending (true), or the last pending result was taken
    // in (false): records a pending write may read must stay alive in between.
    void writesPendingChanged(bool pending);

private:
    struct Request;
    void taskStarted();
    void taskFinished();
    void takeIn(bool ok, const std::shared_ptr<Request>& request);

    std::function<Write()> m_snapshot;
    AutoSaveStatus m_status = AutoSaveStatus::idle;
    QTimer m_debounce;
    QTimer m_retry;
    FileExecutor& m_files;
    // What the file thread hands back; what was not taken in when this goes is dropped.
    ResultMailbox m_results;
    std::shared_ptr<Request> m_lastRequest;
    int m_pendingTasks = 0;
    bool m_lastWriteOk = true;
    bool m_large = false;
    int m_debounceMs = debounceMs;
    int m_largeIntervalMs = debounceMs;
};

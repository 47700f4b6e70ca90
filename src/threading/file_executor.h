#pragma once

#include <QThreadPool>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

// The one thread on which the stores do their file work: loads, saves, exports and imports, the preference
// files, the word list and the storage switch. Tasks run one after another in the order they were handed
// over, from whichever thread and store, so a switch of the working directory is ordered against every write
// by construction: a write handed over before it lands in the old directory and is copied, one handed over
// after it lands in the new one.
//
// Threads: start() and run() from any thread; waitFor() and waitForIdle() from any thread but the file
// thread itself (a task that waited for itself would wait for ever); isCurrentThread() anywhere.
//
// The handovers are the ones ThreadSanitizer sees (threading/thread_handoff.h); what a task did is visible
// after waitFor() or waitForIdle() answers.
class FileExecutor final {
public:
    // Counts the tasks handed over; waitFor() takes the count start() answered.
    using Ticket = quint64;

    FileExecutor();
    // Runs what was handed over before it goes.
    ~FileExecutor();
    FileExecutor(const FileExecutor&) = delete;
    FileExecutor& operator=(const FileExecutor&) = delete;

    // Runs `work` on the file thread after everything handed over before.
    Ticket start(std::function<void()> work);

    // Runs `work` on the file thread and answers its result: at once when called there (from a task),
    // otherwise after everything handed over before, with the caller waiting for it.
    template <typename Work> std::invoke_result_t<Work> run(Work&& work) {
        if (isCurrentThread())
            return work();
        using Result = std::invoke_result_t<Work>;
        if constexpr (std::is_void_v<Result>) {
            waitFor(start(std::forward<Work>(work)));
        } else {
            std::optional<Result> result;
            waitFor(start([&result, &work] { result.emplace(work()); }));
            return std::move(*result);
        }
    }

    // Blocks until the task `ticket` names (and so every task before it) has run.
    void waitFor(Ticket ticket);
    // Blocks until every task handed over so far has run.
    void waitForIdle();
    // True on the file thread while it runs a task.
    bool isCurrentThread() const;
    // How many tasks were handed over and have not finished yet, the running one included. Lets a test see
    // that a caller is queued behind a task that is held, rather than guess how long it needs to get there.
    quint64 unfinishedTasks() const;
    // How many callers are blocked in waitFor() or waitForIdle() right now.
    int waitingCallers() const;

private:
    void finished(Ticket ticket);

    QThreadPool m_thread;
    // Standard locks rather than Qt's: ThreadSanitizer sees these (Qt as shipped is not built with it).
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    Ticket m_started = 0;
    Ticket m_finished = 0;
    int m_waiting = 0;
};

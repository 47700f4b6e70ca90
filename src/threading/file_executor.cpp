#include "threading/file_executor.h"

#include "threading/thread_handoff.h"

namespace {

// The executor whose task this thread runs now, if any.
thread_local const FileExecutor* t_running = nullptr;

} // namespace

FileExecutor::FileExecutor() {
    m_thread.setMaxThreadCount(1);
}

FileExecutor::~FileExecutor() {
    waitForIdle();
}

FileExecutor::Ticket FileExecutor::start(std::function<void()> work) {
    Ticket ticket = 0;
    // Numbered and handed to the pool under one lock: the pool's queue then holds the tasks in number order.
    const std::lock_guard lock(m_mutex);
    ticket = ++m_started;
    handoff::start(m_thread, [this, ticket, work = std::move(work)]() mutable {
        t_running = this;
        work();
        // What the task captured goes before it counts as finished.
        work = nullptr;
        t_running = nullptr;
        finished(ticket);
    });
    return ticket;
}

quint64 FileExecutor::unfinishedTasks() const {
    const std::lock_guard lock(m_mutex);
    return m_started - m_finished;
}

int FileExecutor::waitingCallers() const {
    const std::lock_guard lock(m_mutex);
    return m_waiting;
}

void FileExecutor::finished(Ticket ticket) {
    {
        const std::lock_guard lock(m_mutex);
        m_finished = ticket;
    }
    m_done.notify_all();
}

void FileExecutor::waitFor(Ticket ticket) {
    std::unique_lock lock(m_mutex);
    if (m_finished >= ticket)
        return;
    ++m_waiting;
    m_done.wait(lock, [this, ticket] { return m_finished >= ticket; });
    --m_waiting;
}

void FileExecutor::waitForIdle() {
    Ticket last = 0;
    {
        const std::lock_guard lock(m_mutex);
        last = m_started;
    }
    waitFor(last);
}

bool FileExecutor::isCurrentThread() const {
    return t_running == this;
}

#pragma once

#include <QRunnable>
#include <QThreadPool>

#include <functional>
#include <utility>

// Where this program hands work to a thread pool and takes it back. The pools' run queues, the waits for
// their threads and the threads' start and end synchronise inside Qt, through locks and atomics that
// ThreadSanitizer cannot see (Qt as shipped is not built with it). Here that order is stated explicitly:
// a release where the work is handed over, an acquire where it is taken, on the same address. Outside a
// ThreadSanitizer build the marks compile to nothing and these are plain calls of QThreadPool.
//
// Results travel back through ResultMailbox (threading/result_mailbox.h) or a std::promise, which
// synchronise through locks ThreadSanitizer does see; handoff::runThen (threading/handover.h) joins the two.
//
// Threads: start() and tryStart() from any thread; waitForDone() from any thread but one of `pool`'s own.

#if defined(__SANITIZE_THREAD__)
#define ZELTROVA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZELTROVA_THREAD_SANITIZER 1
#endif
#endif

#ifdef ZELTROVA_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace handoff {

// Everything this thread did before is visible to a thread that then acquires `token`.
inline void release([[maybe_unused]] const void* token) {
#ifdef ZELTROVA_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(token));
#endif
}

inline void acquire([[maybe_unused]] const void* token) {
#ifdef ZELTROVA_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(token));
#endif
}

namespace detail {

// The job as the pool runs it: made here, so that everything in it is written before the handover. Its own
// address is the token of the handover: the pool thread knows it without reading memory written here.
class PoolJob final : public QRunnable {
public:
    PoolJob(QThreadPool* pool, std::function<void()> work) : m_pool(pool), m_work(std::move(work)) {}

    void run() override {
        acquire(this);
        m_work();
        // What the work captured goes now, before the pool is told the job is done.
        m_work = nullptr;
        release(m_pool);
    }

private:
    QThreadPool* m_pool;
    std::function<void()> m_work;
};

} // namespace detail

// QThreadPool::start: `work` sees everything this thread did before.
inline void start(QThreadPool& pool, std::function<void()> work) {
    auto* job = new detail::PoolJob(&pool, std::move(work));
    release(job);
    pool.start(job);
}

// QThreadPool::tryStart: false, and `work` dropped, when no thread of the pool is free.
inline bool tryStart(QThreadPool& pool, std::function<void()> work) {
    auto* job = new detail::PoolJob(&pool, std::move(work));
    release(job);
    if (pool.tryStart(job))
        return true;
    delete job;
    return false;
}

// QThreadPool::waitForDone: afterwards this thread sees everything the finished jobs did.
inline bool waitForDone(QThreadPool& pool, int msecs = -1) {
    const bool done = pool.waitForDone(msecs);
    if (done)
        acquire(&pool);
    return done;
}

} // namespace handoff

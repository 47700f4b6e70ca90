#pragma once

#include "threading/file_executor.h"
#include "threading/result_mailbox.h"
#include "threading/thread_handoff.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// The one way this program runs work on another thread and takes its result back: work goes to the file
// thread (FileExecutor) or to a pool with handoff::start, and its result comes back through a ResultMailbox
// on the thread the mailbox lives on. Both handovers are ones ThreadSanitizer sees.
//
// Threads: runThen() and whenFinished() on the thread the mailbox (or the context object) lives on; `work`
// runs on the worker, `apply` and `then` back on the caller's thread.

namespace handoff {

// The file thread's start, under the name the pools' start has, so that runThen() takes either.
inline void start(FileExecutor& files, std::function<void()> work) {
    files.start(std::move(work));
}

// Runs `work` on `worker` (a FileExecutor, whose tasks keep their order, or a QThreadPool) and hands its
// result to `apply` on the mailbox's thread. When the mailbox has gone by then, `apply` is never called and
// the result is dropped on the worker.
//
// The answer finishes on the mailbox's thread right after `apply`, so a caller that sees it finished also
// sees what `apply` did; the promise never leaves that thread while the mailbox lives (when it has gone, the
// answer is cancelled). Waiting for it on that thread needs the event loop.
template <typename Worker, typename Work, typename Apply>
auto runThen(Worker& worker, ResultMailbox& mailbox, Work&& work, Apply&& apply) {
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> answer = promise->future();
    // What the work captured goes on the worker, before its answer is handed over.
    start(worker, [address = mailbox.address(), promise,
                   work = std::optional<std::decay_t<Work>>(std::forward<Work>(work)),
                   apply = std::forward<Apply>(apply)]() mutable {
        if constexpr (std::is_void_v<Result>) {
            (*work)();
            work.reset();
            address->post([promise = std::move(promise), apply = std::move(apply)]() mutable {
                apply();
                promise->finish();
            });
        } else {
            Result result = (*work)();
            work.reset();
            address->post([promise = std::move(promise), apply = std::move(apply),
                           result = std::move(result)]() mutable {
                apply(std::as_const(result));
                promise->addResult(std::move(result));
                promise->finish();
            });
        }
    });
    return answer;
}

// Calls `then` with the future's result on `context`'s thread once it has finished (not when it was
// cancelled), unless `context` has gone by then. For the answers of the stores, which finish on the
// user-interface thread after their results were taken in through a mailbox.
template <typename T, typename Then>
void whenFinished(QObject* context, const QFuture<T>& future, Then then) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, then = std::move(then)]() mutable {
                         watcher->deleteLater();
                         if (watcher->isCanceled())
                             return;
                         if constexpr (std::is_void_v<T>)
                             then();
                         else
                             then(watcher->result());
                     });
    watcher->setFuture(future);
}

} // namespace handoff

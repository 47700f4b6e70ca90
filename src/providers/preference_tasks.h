#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace preferences {

// Runs `work` on `pool` (the store's single thread, so file work keeps its order) and hands its result to
// `apply` on `context`'s thread. The watcher is a child of `context`: when the store goes first, `apply`
// is simply never called.
//
// The answer is a continuation of the task, not the task's own future: waitForFinished() on a
// QtConcurrent future runs the task on the waiting thread when it has not started yet, which would let a
// later write overtake earlier ones still queued.
template <typename Work, typename Apply>
auto runThen(QThreadPool* pool, QObject* context, Work&& work, Apply&& apply) {
    using Result = std::invoke_result_t<Work>;
    QFuture<Result> future = QtConcurrent::run(pool, std::forward<Work>(work));
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, apply = std::forward<Apply>(apply)]() mutable {
                         if constexpr (std::is_void_v<Result>)
                             apply();
                         else
                             apply(watcher->result());
                         watcher->deleteLater();
                     });
    watcher->setFuture(future);
    if constexpr (std::is_void_v<Result>)
        return future.then([] {});
    else
        return future.then([](Result result) { return result; });
}

} // namespace preferences

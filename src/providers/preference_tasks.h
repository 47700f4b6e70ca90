#pragma once

#include "config/thread_handoff.h"
#include "providers/result_mailbox.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace preferences {

// Runs `work` on `pool` (the store's single thread, so file work keeps its order) and hands its result to
// `apply` on the mailbox's thread. When the mailbox goes first, `apply` is simply never called.
//
// The answer finishes on the mailbox's thread right after `apply`, so a caller that sees it finished also
// sees what `apply` did; the promise never leaves that thread. Waiting for it there needs the event loop
// (waitForFuture in future_wait.h).
template <typename Work, typename Apply>
auto runThen(QThreadPool* pool, ResultMailbox* mailbox, Work&& work, Apply&& apply) {
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> answer = promise->future();
    handoff::start(*pool, [mailbox, promise, work = std::forward<Work>(work),
                           apply = std::forward<Apply>(apply)]() mutable {
        if constexpr (std::is_void_v<Result>) {
            work();
            mailbox->post([promise = std::move(promise), apply = std::move(apply)]() mutable {
                apply();
                promise->finish();
            });
        } else {
            Result result = work();
            mailbox->post([promise = std::move(promise), apply = std::move(apply),
                           result = std::move(result)]() mutable {
                apply(std::as_const(result));
                promise->addResult(std::move(result));
                promise->finish();
            });
        }
    });
    return answer;
}

} // namespace preferences

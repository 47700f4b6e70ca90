#pragma once

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

// Waits on the user-interface thread for a store's future, running the event loop meanwhile: the stores
// finish their futures on that same thread once they have taken a write's result in, so a blocking
// QFuture::waitForFinished() there would wait for ever while a write is pending. True when the future
// finished within `timeoutMs` (false also when it was cancelled: a store that went before answering).
template <typename T> bool waitForFuture(const QFuture<T>& future, int timeoutMs = 10000) {
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<T> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        timeout.start(timeoutMs);
        // The watcher reports a future that finished before it was attached through the event loop too.
        if (!future.isFinished())
            loop.exec();
    }
    return future.isFinished() && !future.isCanceled();
}

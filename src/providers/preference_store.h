#pragma once

#include "providers/load_gate.h"
#include "services/storage_service.h"
#include "threading/handover.h"
#include "threading/result_mailbox.h"

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// What the settings, theme and language stores share: their file work on the file thread (after every
// other store's earlier work), the initial load, and the rule that nothing is changed or written before the
// saved values are in force. An operation called before the load has been applied waits and runs right after
// it, in call order: a theme toggled during a slow start flips the saved theme, and its write never lands
// before the load read the file.
//
// Threads: every member on the store's own thread (the user-interface thread); the read and write
// functions handed to it run on the file thread.
class PreferenceStore : public QObject {
    Q_OBJECT

public:
    class Load;

    ~PreferenceStore() override;

    // True once the saved values have been read and applied (also when reading failed); loaded() is emitted
    // then, after the operations that waited for it have run.
    bool isLoaded() const { return m_gate.isOpen(); }
    // The most recently started write (a finished future answering true when nothing was written yet).
    // Writes run in order, so when it has finished every earlier one has too. An operation waiting for the
    // load counts as started: the future answers once its write, if any, has finished. The load is applied
    // through the event loop, so wait for it on the user-interface thread with the event loop running.
    QFuture<bool> lastWrite() const { return m_lastWrite; }
    // Reads the store's file again and takes its values when another program changed them (a file-sync
    // tool bringing another computer's preferences) and nothing was changed here since the last read: a
    // change made here wins, and is what the file holds next. Nothing happens before the load.
    // The answer finishes once the values read are in force (waiting for it needs the event loop).
    QFuture<bool> reloadFromDisk() {
        if (!m_gate.isOpen() || !m_reload)
            return QtFuture::makeReadyFuture(false);
        return m_reload();
    }

signals:
    void changed();
    void loaded();
    // After each write of the store's file, with the write's answer.
    void written(bool ok);

protected:
    PreferenceStore(StorageService storage, QObject* parent);

    // Runs `operation` now when the load has been applied, otherwise right after it, in call order.
    void whenLoaded(std::function<void()> operation);

    // Queues `work` behind every earlier file task and emits written() with its answer.
    QFuture<bool> write(std::function<bool(StorageService&)> work);

    // Runs `work` on the file thread after every earlier file task and hands its result to `then` here.
    template <typename Work, typename Then> auto runFileWork(Work&& work, Then&& then) {
        return handoff::runThen(m_storage.files(), m_results, std::forward<Work>(work),
                                std::forward<Then>(then));
    }

    StorageService m_storage;

private:
    // Reads the saved values with `read` on the file thread and applies them with `apply` on this object's
    // thread (through Load).
    template <typename Read, typename Apply> void startLoad(Read&& read, Apply&& apply) {
        using Result = std::invoke_result_t<Read, StorageService&>;
        auto result = std::make_shared<std::optional<Result>>();
        // Kept for reading the file again later (reloadFromDisk()).
        std::decay_t<Read> reloadRead = read;
        std::decay_t<Apply> reloadApply = apply;
        auto deliver = [this, result, apply = std::forward<Apply>(apply)]() mutable {
            if (m_gate.isOpen() || !result->has_value())
                return;
            apply(std::as_const(**result));
            finishLoad();
        };
        m_deliverLoad = deliver;
        m_reload = [this, last = result, read = reloadRead, apply = reloadApply]() mutable {
            const quint64 writes = m_writeCount;
            auto fresh = std::make_shared<std::optional<Result>>();
            return runFileWork(
                [storage = m_storage, fresh, read]() mutable {
                    *fresh = read(storage);
                    return true;
                },
                [this, last, fresh, writes, apply](bool) mutable {
                    // Changed here meanwhile: that change is written next and wins.
                    if (m_writeCount != writes || !fresh->has_value())
                        return;
                    // The file holds what this store wrote last: that is the value read from now on.
                    const bool wroteSinceRead =
                        std::exchange(m_writesAtLastRead, m_writeCount) != m_writeCount;
                    if (wroteSinceRead || (last->has_value() && **last == **fresh)) {
                        *last = std::move(*fresh);
                        return;
                    }
                    *last = std::move(*fresh);
                    apply(std::as_const(**last));
                });
        };
        runFileWork(
            [storage = m_storage, result, read = std::forward<Read>(read)]() mutable {
                *result = read(storage);
                return true;
            },
            [deliver](bool) mutable { deliver(); });
    }

    // Applies a load that has been read but not yet delivered, runs the operations that waited for it, and
    // waits for every write, so that a change made just before quitting reaches the disk. Signals are not
    // emitted from a closing store. Called by Load when it goes.
    void finishFileWork();

    void finishLoad();

    LoadGate m_gate;
    // Answers lastWrite() for the operations that wait for the load.
    std::shared_ptr<QPromise<bool>> m_waitingWrite;
    quint64 m_writeCount = 0;
    // m_writeCount when the file was last read.
    quint64 m_writesAtLastRead = 0;
    std::function<QFuture<bool>()> m_reload;
    QFuture<bool> m_lastWrite;
    std::function<void()> m_deliverLoad;
    // What the file thread hands back; dropped unrun once the store has gone.
    ResultMailbox m_results;
};

// A store's load, and its finishing. Each store declares one as its last member and gives it how to read its
// file (on the file thread) and how to apply what was read (here): the read starts when the member is made,
// after everything the store applies to; and as the member goes first, while the store's own members still
// live, it applies a load still in flight, runs the operations that waited for it and waits for their
// writes. A store has nothing to remember in its destructor.
class PreferenceStore::Load final {
public:
    template <typename Read, typename Apply>
    Load(PreferenceStore& store, Read&& read, Apply&& apply) : m_store(store) {
        store.startLoad(std::forward<Read>(read), std::forward<Apply>(apply));
    }
    ~Load() { m_store.finishFileWork(); }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;

private:
    PreferenceStore& m_store;
};

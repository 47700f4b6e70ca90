// The file thread and the handover built on it: tasks handed over from several threads run one at a time
// in the order handed over; a task that asks for file work gets it at once instead of waiting for itself;
// results come back to the mailbox's thread, after the work, and are dropped when the mailbox has gone.

#include "threading/file_executor.h"
#include "threading/handover.h"

#include "test_thread.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class TestFileExecutor final : public QObject {
    Q_OBJECT

private slots:
    void tasksFromSeveralThreads_runOneAtATimeInHandOverOrder() {
        FileExecutor files;
        std::mutex mutex;
        std::vector<int> order;
        std::atomic<int> running = 0;
        bool overlapped = false;
        const auto task = [&](int value) {
            return [&, value] {
                overlapped = overlapped || running.fetch_add(1) != 0;
                QThread::usleep(50);
                {
                    const std::lock_guard lock(mutex);
                    order.push_back(value);
                }
                running.fetch_sub(1);
            };
        };
        // Each thread hands over its tasks in its own order; run() from a thread that is not the file
        // thread waits for everything handed over before it.
        std::vector<int> seenByRun;
        TestThread a([&] {
            for (int i = 0; i < 50; ++i)
                files.start(task(i));
            files.run([&] { seenByRun = order; });
        });
        TestThread b([&] {
            for (int i = 100; i < 150; ++i)
                files.start(task(i));
        });
        QVERIFY(a.wait(20000));
        QVERIFY(b.wait(20000));
        files.waitForIdle();
        QVERIFY(!overlapped);
        QCOMPARE(order.size(), size_t(100));
        std::vector<int> fromA;
        std::vector<int> fromB;
        for (int value : order)
            (value < 100 ? fromA : fromB).push_back(value);
        for (size_t i = 0; i < fromA.size(); ++i) {
            QCOMPARE(fromA[i], int(i));
            QCOMPARE(fromB[i], int(100 + i));
        }
        int aBeforeRun = 0;
        for (int value : seenByRun)
            aBeforeRun += value < 100 ? 1 : 0;
        QCOMPARE(aBeforeRun, 50);
    }

    void runFromAFileTask_runsAtOnceOnTheFileThread() {
        FileExecutor files;
        QVERIFY(!files.isCurrentThread());
        bool innerOnFileThread = false;
        std::vector<int> order;
        files.start([&] {
            order.push_back(1);
            // Waiting for the queue here would wait for ever.
            const int answer = files.run([&] {
                innerOnFileThread = files.isCurrentThread();
                order.push_back(2);
                return 7;
            });
            order.push_back(answer);
        });
        const FileExecutor::Ticket last = files.start([&] { order.push_back(3); });
        files.waitFor(last);
        QVERIFY(innerOnFileThread);
        QCOMPARE(order, (std::vector<int>{1, 2, 7, 3}));
    }

    void runThen_appliesOnTheMailboxThreadBeforeTheAnswerFinishes_andNotOnceTheMailboxHasGone() {
        FileExecutor files;
        QThread* const here = QThread::currentThread();
        QThread* workedOn = nullptr;
        QThread* appliedOn = nullptr;
        int applied = 0;
        QFuture<int> answer;
        {
            ResultMailbox mailbox;
            answer = handoff::runThen(
                files, mailbox,
                [&] {
                    workedOn = QThread::currentThread();
                    return 42;
                },
                [&](int value) {
                    appliedOn = QThread::currentThread();
                    applied = value;
                });
            QTRY_VERIFY(answer.isFinished());
            QCOMPARE(applied, 42);
            QCOMPARE(answer.result(), 42);
            QCOMPARE(appliedOn, here);
            QVERIFY(workedOn != here);
        }
        // The mailbox goes while the work waits on the file thread: its answer is dropped there.
        std::atomic<bool> release = false;
        auto held = std::make_shared<int>(0);
        files.start([&] {
            while (!release.load())
                QThread::usleep(100);
        });
        {
            ResultMailbox mailbox;
            answer = handoff::runThen(
                files, mailbox, [] { return 1; }, [&applied, held](int) { applied = -1; });
        }
        release = true;
        files.waitForIdle();
        QCoreApplication::processEvents();
        QCOMPARE(applied, 42);
        QVERIFY(answer.isCanceled());
        QCOMPARE(held.use_count(), 1L);
    }
};

QTEST_GUILESS_MAIN(TestFileExecutor)
#include "tst_file_executor.moc"

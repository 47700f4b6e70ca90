// Results handed from worker threads to the interface thread: all of them arrive, on that thread, each
// worker's in the order it posted them; what is still waiting when the mailbox goes is dropped unrun.

#include "threading/result_mailbox.h"

#include <QTest>
#include <QThread>

#include <memory>
#include <thread>
#include <vector>

class TestResultMailbox final : public QObject {
    Q_OBJECT

private slots:
    void postsFromWorkers_arriveHereInOrder() {
        ResultMailbox mailbox;
        constexpr int workers = 3;
        constexpr int perWorker = 500;
        std::vector<std::vector<int>> arrived(workers);
        bool allOnThisThread = true;
        QThread* const here = QThread::currentThread();
        {
            std::vector<std::jthread> threads;
            for (int w = 0; w < workers; ++w) {
                threads.emplace_back([&, w] {
                    for (int i = 0; i < perWorker; ++i) {
                        // Data made on the worker travels with the result.
                        auto value = std::make_shared<int>(i);
                        mailbox.post([&, w, value] {
                            allOnThisThread = allOnThisThread && QThread::currentThread() == here;
                            arrived[w].push_back(*value);
                        });
                    }
                });
            }
        }
        QTRY_VERIFY(arrived[0].size() + arrived[1].size() + arrived[2].size() == workers * perWorker);
        QVERIFY(allOnThisThread);
        std::vector<int> expected(perWorker);
        for (int i = 0; i < perWorker; ++i)
            expected[size_t(i)] = i;
        for (const std::vector<int>& values : arrived)
            QVERIFY(values == expected);
        // Nothing is delivered twice.
        QVERIFY(!mailbox.deliver());
    }

    void deliver_runsWhatArrivedNow_andPostsMadeWhileDelivering() {
        ResultMailbox mailbox;
        std::vector<int> order;
        mailbox.post([&] {
            order.push_back(1);
            mailbox.post([&] { order.push_back(3); });
        });
        mailbox.post([&] { order.push_back(2); });
        QVERIFY(mailbox.deliver());
        QCOMPARE(order, (std::vector<int>{1, 2, 3}));
        // The queued delivery that was asked for finds nothing left.
        QCoreApplication::processEvents();
        QCOMPARE(order.size(), size_t(3));
    }

    void mailboxGone_dropsWhatWaited() {
        int ran = 0;
        auto held = std::make_shared<int>(0);
        {
            ResultMailbox mailbox;
            std::thread([&] { mailbox.post([&ran, held] { ++ran; }); }).join();
        }
        QCoreApplication::processEvents();
        QCOMPARE(ran, 0);
        // What the dropped result held was released with the mailbox.
        QCOMPARE(held.use_count(), 1L);
    }
};

QTEST_GUILESS_MAIN(TestResultMailbox)
#include "tst_result_mailbox.moc"

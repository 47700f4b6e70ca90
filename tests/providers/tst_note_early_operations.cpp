// Operations that arrive while the initial load still runs, and quitting during it: nothing is written
// before the load has been applied, what waited is replayed in order afterwards, and a store that goes
// during the load leaves the data file as it was.

#include "future_wait.h"
#include "note_sandbox.h"

#include <QPromise>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <semaphore>

namespace {

// Holds the load on the writer thread until released, until the store abandons the load, or for ten
// seconds at most (so that a store that wrongly waits for the load fails a test instead of hanging it).
struct HeldLoad final {
    std::counting_semaphore<> open{0};
    std::atomic<bool> reached = false;
    std::atomic<bool> passed = false;

    NoteProvider::Seams seams() {
        return {.duringLoad = [this](const std::atomic<bool>& abandoned) {
            reached = true;
            for (int waited = 0;
                 waited < 10000 && !abandoned.load() && !open.try_acquire_for(std::chrono::milliseconds(5));
                 waited += 5) {
            }
            passed = true;
        }};
    }
    void release() { open.release(); }
};

QStringList noteIds(const AppData& data) {
    return idsOf(data.notes);
}

} // namespace

class NoteEarlyOperationsTest final : public QObject {
    Q_OBJECT

private slots:
    void operationsDuringLoad_waitAndAreReplayedInOrder();
    void goingDuringLoad_leavesTheFileUntouched();
    void waitForFuture_runsTheEventLoopUntilFinishedOrTimedOut();
};

void NoteEarlyOperationsTest::operationsDuringLoad_waitAndAreReplayedInOrder() {
    struct Case {
        const char* name;
        bool firstStart; // no data file: the seeded database
        bool quitAtOnce; // flush() (what quitting does) before the event loop takes the load in
        // Acts on the store while its load is held; answers what to wait for (may be an empty future).
        std::function<QFuture<bool>(NoteProvider&, QString& createdId)> act;
        std::function<void(const NoteProvider&, const AppData& written, const QString& createdId)> check;
    };
    const QString typed = QStringLiteral("typed while loading");
    const QList<Case> cases = {
        {"new note", false, false,
         [](NoteProvider& store, QString& created) {
             created = store.createNote().id;
             return QFuture<bool>();
         },
         [](const NoteProvider& store, const AppData& written, const QString& created) {
             QCOMPARE(written.notes.size(), 8);
             QCOMPARE(written.notes.first().id, created);
             QCOMPARE(written.notes.first().folderId, QStringLiteral("f1"));
             QCOMPARE(store.selectedNoteId(), std::optional<QString>(created));
         }},
        {"new note, then typing, then quit", false, true,
         [&](NoteProvider& store, QString& created) {
             created = store.createNote().id;
             store.updateNoteContent(created, typed);
             return QFuture<bool>();
         },
         [&](const NoteProvider& store, const AppData& written, const QString& created) {
             QCOMPARE(written.notes.size(), 8);
             QCOMPARE(written.notes.first().id, created);
             QCOMPARE(written.notes.first().content, typed);
             QCOMPARE(store.autoSaveStatus(), AutoSaveStatus::saved);
         }},
        {"folder creation, then quit", false, true,
         [](NoteProvider& store, QString&) {
             return store.createFolder(QStringLiteral("Early"), QStringLiteral("folder"), 0xFF112233, false);
         },
         [](const NoteProvider& store, const AppData& written, const QString&) {
             QCOMPARE(written.notes.size(), 7);
             QCOMPARE(written.folders.size(), 4);
             QCOMPARE(written.folders.last().name, QStringLiteral("Early"));
             QCOMPARE(written.folders.last().orderIndex, 2);
             QCOMPARE(store.selectedFolderId(), written.folders.last().id);
         }},
        {"favourite of a note in the file", false, false,
         [](NoteProvider& store, QString&) { return store.toggleNoteFavorite(QStringLiteral("n6")); },
         [](const NoteProvider&, const AppData& written, const QString&) {
             QCOMPARE(written.notes.size(), 7);
             QVERIFY(findNote(written.notes, QStringLiteral("n6"))->isFavorite);
         }},
        {"first start: new note and a folder, then quit", true, true,
         [](NoteProvider& store, QString& created) {
             created = store.createNote().id;
             return store.createFolder(QStringLiteral("Early"), QStringLiteral("folder"), 0xFF112233, false);
         },
         [](const NoteProvider&, const AppData& written, const QString& created) {
             QCOMPARE(written.notes.size(), 4); // the three seeded notes and the new one
             QCOMPARE(written.notes.first().id, created);
             QCOMPARE(written.folders.size(), 4);
         }},
    };

    for (const Case& c : cases) {
        const QByteArray name(c.name);
        NoteSandbox sandbox;
        if (!c.firstStart)
            sandbox.writeData(sampleDatabase());
        const QByteArray before = NoteSandbox::readBytes(sandbox.dataPath());
        HeldLoad gate;
        NoteProvider store(sandbox.storage(), gate.seams());
        QVERIFY2(QTest::qWaitFor([&] { return gate.reached.load(); }, 10000), name);

        QString createdId;
        const QFuture<bool> answer = c.act(store, createdId);
        // What the operation queued runs; the load is held at the gate, so nothing may be written.
        QCoreApplication::processEvents();
        QVERIFY2(NoteSandbox::readBytes(sandbox.dataPath()) == before, name);
        QVERIFY2(!store.isLoaded(), name);
        if (answer.isValid())
            QVERIFY2(!answer.isFinished(), name);

        gate.release();
        if (c.quitAtOnce) {
            QVERIFY2(store.flush(), name);
        } else {
            QVERIFY2(QTest::qWaitFor([&] { return store.isLoaded(); }, 10000), name);
            QVERIFY2(waitForFuture(store.whenWritten()), name);
        }
        if (answer.isValid()) {
            QVERIFY2(waitForFuture(answer), name);
            QVERIFY2(answer.result(), name);
        }

        const std::optional<AppData> written = sandbox.readData();
        QVERIFY2(written, name);
        if (!c.firstStart) {
            for (const QString& id : noteIds(sampleDatabase()))
                QVERIFY2(noteIds(*written).contains(id), qPrintable(name + " lost " + id));
        }
        c.check(store, *written, createdId);
        if (QTest::currentTestFailed())
            QFAIL(name);
    }
}

void NoteEarlyOperationsTest::goingDuringLoad_leavesTheFileUntouched() {
    // Closing the window during the load: with nothing waiting, quitting answers at once without waiting
    // for the load; then the store goes, the load is abandoned where it stands, and nothing is written,
    // not even the daily backup. An edit that waited and was never flushed is not written either.
    for (const bool noteWaiting : {false, true}) {
        NoteSandbox sandbox;
        sandbox.writeData(sampleDatabase());
        const QByteArray before = NoteSandbox::readBytes(sandbox.dataPath());
        HeldLoad gate;
        auto store = std::make_unique<NoteProvider>(sandbox.storage(), gate.seams());
        QVERIFY(QTest::qWaitFor([&] { return gate.reached.load(); }, 10000));
        int loadedSignals = 0;
        connect(store.get(), &NoteProvider::loaded, this, [&] { ++loadedSignals; });
        if (noteWaiting) {
            store->createNote();
        } else {
            QVERIFY(store->flush());
            QVERIFY(!gate.passed); // it did not wait for the load
        }
        store.reset(); // returns although the gate was never opened: the load was abandoned
        QVERIFY(gate.passed);
        QCoreApplication::processEvents();
        QCOMPARE(loadedSignals, 0);
        QCOMPARE(NoteSandbox::readBytes(sandbox.dataPath()), before);
        QVERIFY(!QFileInfo::exists(sandbox.workDir() + QStringLiteral("/backups")));
    }
}

void NoteEarlyOperationsTest::waitForFuture_runsTheEventLoopUntilFinishedOrTimedOut() {
    // Finished on this thread by the event loop, as the store finishes its write futures.
    QPromise<bool> promise;
    promise.start();
    QTimer::singleShot(10, this, [&] {
        promise.addResult(true);
        promise.finish();
    });
    QVERIFY(waitForFuture(promise.future()));
    QVERIFY(promise.future().result());

    QPromise<bool> never;
    never.start();
    QVERIFY(!waitForFuture(never.future(), 30));
    never.finish();

    // A store's pending write, awaited from this thread.
    NoteSandbox sandbox;
    sandbox.writeData(sampleDatabase());
    auto store = sandbox.start();
    QVERIFY(store);
    const QFuture<bool> pin = store->toggleNotePin(QStringLiteral("n1"));
    QVERIFY(!pin.isFinished());
    QVERIFY(waitForFuture(store->whenWritten()));
    QVERIFY(pin.isFinished() && pin.result());
}

QTEST_GUILESS_MAIN(NoteEarlyOperationsTest)
#include "tst_note_early_operations.moc"

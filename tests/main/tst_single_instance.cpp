// One running copy per working directory: the guard itself, and the program started twice.

#include "main/single_instance.h"

#include "models/app_data.h"

#include "future_wait.h"
#include "providers/settings_provider.h"
#include "sandbox.h"
#include "services/storage_service.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtConcurrent>

#include <csignal>
#include <sys/types.h>

namespace {

// Whether the process is stopped by a signal now (a process that has ended is not).
bool isStopped(pid_t pid) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        QFile stat(QString("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        if (end < 0 || end + 2 >= line.size())
            return false;
        const char state = line.at(end + 2);
        if (state == 'T')
            return true;
        if (state == 'Z' || state == 'X')
            return false;
        QThread::msleep(10); // the stop is on its way
    }
    return false;
}

} // namespace

class SingleInstanceTest final : public QObject {
    Q_OBJECT

private slots:
    void claim_oneHolderPerDirectory();
    void claim_heldInTheDirectoryWhateverTheRuntimeDirectory();
    void claim_directoryWithoutALockFile_fallsBackToTheRuntimeDirectory();
    void activateRunning_reachesTheHolder();
    void activateRunning_holderWithoutWindowIsNotReached();
    void waitForClaim_claimsOnceTheHolderEnds();
    void waitForClaim_givesWayToAStartThatAnswers();
    void storageSwitch_neverOntoAHeldDirectory();
    void program_secondStartRaisesFirstAndExits();
    void program_startWhileTheFirstFinishes_waitsAndLoads();

private:
    QProcess* startProgram(const QString& root, const QString& runtimeDir = {});
    // A home for the program in its application-support mode, so that its files stay inside `root`;
    // the path of its data file.
    static QString prepareHome(const QString& root);
};

void SingleInstanceTest::claim_oneHolderPerDirectory() {
    QTemporaryDir tmp;
    const QString locks = tmp.filePath("run");
    const QString data = tmp.filePath("data");
    const QString other = tmp.filePath("other");
    QVERIFY(QDir().mkpath(data) && QDir().mkpath(other));
    QVERIFY(QFile::link(data, tmp.filePath("link")));

    auto first = std::make_unique<SingleInstance>(locks);
    SingleInstance second(locks);
    QVERIFY(first->claim(data));
    QVERIFY(first->claim(data)); // holding it already
    QVERIFY(!second.claim(data));
    QVERIFY(!second.claim(tmp.filePath("link"))); // the same directory by another path
    QVERIFY(!second.claim(data + "/."));
    QVERIFY(second.claim(other));
    QVERIFY(second.holds(other) && !second.holds(data));

    // Released when the holder ends.
    first.reset();
    QVERIFY(second.claim(data));
}

// Copies started with different runtime directories meet at the lock in the data directory, and a later
// one reaches the holder's socket through it.
void SingleInstanceTest::claim_heldInTheDirectoryWhateverTheRuntimeDirectory() {
    QTemporaryDir tmp;
    const QString data = tmp.filePath("data");
    auto first = std::make_unique<SingleInstance>(tmp.filePath("run-a"));
    SingleInstance second(tmp.filePath("run-b"));
    QSignalSpy activations(first.get(), &SingleInstance::activationRequested);
    QVERIFY(first->claim(data));
    QVERIFY(QFileInfo(data + "/" + StorageService::lockFileName).isFile());
    QVERIFY(!second.claim(data));
    QFuture<bool> answered = QtConcurrent::run([&] { return second.activateRunning(data); });
    QTRY_VERIFY(answered.isFinished());
    QVERIFY(answered.result());
    QCOMPARE(activations.size(), 1);

    first.reset();
    QVERIFY(second.claim(data));
}

void SingleInstanceTest::claim_directoryWithoutALockFile_fallsBackToTheRuntimeDirectory() {
    QTemporaryDir tmp;
    const QString data = tmp.filePath("data");
    QVERIFY(QDir().mkpath(data));
    // A link planted where the lock file goes is never followed: the guard moves to the runtime directory.
    const QString outside = tmp.filePath("outside");
    QFile target(outside);
    QVERIFY(target.open(QIODevice::WriteOnly) && target.write("untouched") == 9);
    target.close();
    QVERIFY(QFile::link(outside, data + "/" + StorageService::lockFileName));

    SingleInstance first(tmp.filePath("run"));
    SingleInstance second(tmp.filePath("run"));
    QVERIFY(first.claim(data));
    QVERIFY(!second.claim(data));
    QVERIFY(QFileInfo(data + "/" + StorageService::lockFileName).isSymLink());
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("untouched"));
}

void SingleInstanceTest::activateRunning_reachesTheHolder() {
    QTemporaryDir tmp;
    const QString locks = tmp.filePath("run");
    QVERIFY(QDir().mkpath(tmp.filePath("data")));
    SingleInstance running(locks);
    SingleInstance later(locks);
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    // Nobody holds it yet: nobody answers.
    QVERIFY(!later.activateRunning(tmp.filePath("data"), 300));

    QVERIFY(running.claim(tmp.filePath("data")));
    QFuture<bool> answered = QtConcurrent::run([&] { return later.activateRunning(tmp.filePath("data")); });
    QTRY_VERIFY(answered.isFinished());
    QVERIFY(answered.result());
    QCOMPARE(activations.size(), 1);
}

// A copy whose window has closed still finishes its writes, and holds the directory until it ends: it is
// not asked to show a window it no longer has.
void SingleInstanceTest::activateRunning_holderWithoutWindowIsNotReached() {
    QTemporaryDir tmp;
    const QString data = tmp.filePath("data");
    SingleInstance closing(tmp.filePath("run"));
    SingleInstance later(tmp.filePath("run"));
    QSignalSpy activations(&closing, &SingleInstance::activationRequested);
    QVERIFY(closing.claim(data));
    closing.stopAnswering();
    QFuture<bool> answered = QtConcurrent::run([&] { return later.activateRunning(data); });
    QTRY_VERIFY(answered.isFinished());
    QVERIFY(!answered.result());
    QCOMPARE(activations.size(), 0);
    QVERIFY(!later.claim(data));
    QVERIFY(closing.holds(data));
}

void SingleInstanceTest::waitForClaim_claimsOnceTheHolderEnds() {
    QTemporaryDir tmp;
    const QString data = tmp.filePath("data");
    auto closing = std::make_unique<SingleInstance>(tmp.filePath("run"));
    QVERIFY(closing->claim(data));
    closing->stopAnswering();

    SingleInstance waiting(tmp.filePath("run"));
    QSignalSpy claimed(&waiting, &SingleInstance::claimed);
    QSignalSpy elsewhere(&waiting, &SingleInstance::answeredElsewhere);
    waiting.waitForClaim(data);
    // Three of the waiting start's tries at the program's own retry interval: none may claim while the
    // holder lives (the tries tell nothing a test could wait for).
    QTest::qWait(3 * SingleInstance::retryMs);
    QCOMPARE(claimed.size(), 0);

    closing.reset();
    QTRY_COMPARE(claimed.size(), 1);
    QVERIFY(waiting.holds(data));
    QCOMPARE(elsewhere.size(), 0);
    // The new holder answers the next start.
    SingleInstance later(tmp.filePath("run"));
    QFuture<bool> answered = QtConcurrent::run([&] { return later.activateRunning(data); });
    QTRY_VERIFY(answered.isFinished());
    QVERIFY(answered.result());
}

// Two starts met the closing copy; the one that took the directory shows its window, the other steps back.
void SingleInstanceTest::waitForClaim_givesWayToAStartThatAnswers() {
    QTemporaryDir tmp;
    const QString data = tmp.filePath("data");
    auto closing = std::make_unique<SingleInstance>(tmp.filePath("run"));
    QVERIFY(closing->claim(data));
    closing->stopAnswering();
    SingleInstance waiting(tmp.filePath("run"));
    QSignalSpy claimed(&waiting, &SingleInstance::claimed);
    QSignalSpy elsewhere(&waiting, &SingleInstance::answeredElsewhere);
    waiting.waitForClaim(data);

    SingleInstance quicker(tmp.filePath("run-other"));
    closing.reset();
    QVERIFY(quicker.claim(data));
    QTRY_COMPARE(elsewhere.size(), 1);
    QCOMPARE(claimed.size(), 0);
    // Three more tries at the program's retry interval: the start that stepped back stays back.
    QTest::qWait(3 * SingleInstance::retryMs);
    QVERIFY(!waiting.holds(data));
}

void SingleInstanceTest::storageSwitch_neverOntoAHeldDirectory() {
    Sandbox box;
    const QString locks = box.tmp.filePath("run");
    SingleInstance self(locks);
    SettingsProvider settings(box.storage());
    QTRY_VERIFY(settings.isLoaded());
    QVERIFY(self.claim(settings.workingDirPath()));
    self.followStorage(settings);

    // Another copy runs in the application-support directory: the switch there is refused, nothing copied.
    QVERIFY(QDir().mkpath(box.supportDir()));
    auto other = std::make_unique<SingleInstance>(locks);
    QVERIFY(other->claim(box.supportDir()));
    QFuture<bool> refused = settings.setStorageMode(StorageMode::appData);
    QVERIFY(waitForFuture(refused));
    QCOMPARE(refused.result(), false);
    QCOMPARE(settings.storageMode(), StorageMode::portable);
    QCOMPARE(QDir(box.supportDir()).entryList(QDir::Files), QStringList());
    QVERIFY(!self.holds(box.supportDir()) && self.holds(box.portableDir()));

    // Once it has ended, the switch goes through; this copy then holds the new directory and has let the
    // old one go, so another copy can start there.
    other.reset();
    QFuture<bool> switched = settings.setStorageMode(StorageMode::appData);
    QVERIFY(waitForFuture(switched));
    QCOMPARE(switched.result(), true);
    QVERIFY(self.holds(box.supportDir()) && !self.holds(box.portableDir()));
    SingleInstance later(locks);
    QVERIFY(!later.claim(box.supportDir()));
    QVERIFY(later.claim(box.portableDir()));
}

QProcess* SingleInstanceTest::startProgram(const QString& root, const QString& runtimeDir) {
    auto* process = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", root + "/share");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("XDG_RUNTIME_DIR", runtimeDir.isEmpty() ? root + "/run" : runtimeDir);
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(ZELTROVA_PROGRAM), {});
    return process;
}

QString SingleInstanceTest::prepareHome(const QString& root) {
    for (const QString& run : {QStringLiteral("/run"), QStringLiteral("/run-other")}) {
        QDir().mkpath(root + run);
        QFile::setPermissions(root + run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString workDir = root + "/share/Zeltrova";
    QDir().mkpath(workDir);
    QFile config(workDir + "/zeltrova_config.json");
    if (!config.open(QIODevice::WriteOnly) || config.write(R"({"storageMode":"appData"})") <= 0)
        return {};
    return workDir + "/zeltrova_data.json";
}

void SingleInstanceTest::program_secondStartRaisesFirstAndExits() {
    QTemporaryDir tmp;
    const QString root = tmp.path();
    const QString dataPath = prepareHome(root);
    QVERIFY(!dataPath.isEmpty());

    QProcess* first = startProgram(root);
    QVERIFY(first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dataPath), 20000); // seeded and saved: it is the writer
    const QDateTime written = QFileInfo(dataPath).lastModified();

    // The same runtime directory, then another one: both find the first copy.
    for (const QString& runtimeDir : {root + "/run", root + "/run-other"}) {
        QProcess* second = startProgram(root, runtimeDir);
        QVERIFY(second->waitForStarted());
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY2(second->readAllStandardError().contains("brought to the front"),
                 qPrintable("the first copy did not answer a start with " + runtimeDir));
    }
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(QFileInfo(dataPath).lastModified(), written);

    // A copy that died leaves its lock file behind: the next start takes it over and runs.
    first->kill();
    QVERIFY(first->waitForFinished());
    QFile::remove(dataPath);
    QProcess* third = startProgram(root);
    QVERIFY(third->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dataPath), 20000);
    QCOMPARE(third->state(), QProcess::Running);
    third->terminate();
    QVERIFY(third->waitForFinished(20000));
    QCOMPARE(third->exitCode(), 0);
}

// The user closes the window while a large database still loads and starts the program again at once. The
// first copy is held in its last moments (stopped once its window is gone), as a slow disk would hold it:
// the new start keeps running with its window instead of leaving the user with none, and loads the notes
// once the first copy has ended, which left the data file as it was.
void SingleInstanceTest::program_startWhileTheFirstFinishes_waitsAndLoads() {
    QTemporaryDir tmp;
    const QString root = tmp.path();
    const QString dataPath = prepareHome(root);
    QVERIFY(!dataPath.isEmpty());
    AppData data;
    Folder folder;
    folder.id = "folder";
    folder.name = "Kept";
    data.folders.append(folder);
    for (int i = 0; i < 20000; ++i) {
        Note note;
        note.id = QString("note-%1").arg(i);
        note.folderId = folder.id;
        note.title = QString("Note %1").arg(i);
        note.content = QString("# Note %1\n\n").arg(i) + QString("Some words of the note. ").repeated(20);
        data.notes.append(note);
    }
    const QByteArray bytes = data.toJson();
    QFile file(dataPath);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    QProcess* first = startProgram(root);
    QVERIFY(first->waitForStarted());
    // It answers once its event loop runs (and its load has started); the socket is there while it has a
    // window.
    QVERIFY(SingleInstance(root + "/run").activateRunning(QFileInfo(dataPath).path(), 20000));
    const auto sockets = [&] { return QDir(root + "/run").entryList({"zeltrova-*.sock"}, QDir::System); };
    QVERIFY(!sockets().isEmpty());

    // Closed: the window goes at once, the process then still finishes its load. Held as soon as its socket
    // has gone (watched closely: the load may end soon after).
    first->terminate();
    QElapsedTimer watch;
    watch.start();
    while (!sockets().isEmpty() && watch.elapsed() < 20000)
        QThread::usleep(500);
    const pid_t pid = pid_t(first->processId());
    QVERIFY(::kill(pid, SIGSTOP) == 0);
    if (!isStopped(pid))
        QSKIP("the first copy ended before it could be held");

    QProcess* second = startProgram(root, root + "/run-other");
    QVERIFY(second->waitForStarted());
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += second->readAllStandardError()).contains("still finishing"), 20000);
    // Another process: it must still be waiting a while after it said so (nothing to wait for in here).
    QTest::qWait(500);
    QCOMPARE(second->state(), QProcess::Running);

    ::kill(pid_t(first->processId()), SIGCONT);
    QVERIFY(first->waitForFinished(20000));
    QCOMPARE(first->exitCode(), 0);
    // The second copy takes the directory at its next look, then answers; a start before that look would
    // find the directory free and take it itself.
    QTRY_VERIFY_WITH_TIMEOUT(SingleInstance(root + "/run").activateRunning(QFileInfo(dataPath).path(), 1000),
                             20000);
    // The second copy now holds the directory with its window: a third start is answered by it.
    QProcess* third = startProgram(root);
    QVERIFY(third->waitForStarted());
    QVERIFY(third->waitForFinished(20000));
    QVERIFY(third->readAllStandardError().contains("brought to the front"));
    QCOMPARE(second->state(), QProcess::Running);

    second->terminate();
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"

// One running copy per working directory: the guard itself, and the program started twice.

#include "main/single_instance.h"

#include "../providers/preference_sandbox.h"
#include "providers/future_wait.h"
#include "providers/settings_provider.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

class SingleInstanceTest final : public QObject {
    Q_OBJECT

private slots:
    void claim_oneHolderPerDirectory();
    void activateRunning_reachesTheHolder();
    void storageSwitch_neverOntoAHeldDirectory();
    void program_secondStartRaisesFirstAndExits();

private:
    QProcess* startProgram(const QString& root);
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

void SingleInstanceTest::storageSwitch_neverOntoAHeldDirectory() {
    PreferenceSandbox box;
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

QProcess* SingleInstanceTest::startProgram(const QString& root) {
    auto* process = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_DATA_HOME", root + "/share");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("XDG_RUNTIME_DIR", root + "/run");
    process->setProcessEnvironment(env);
    process->start(QStringLiteral(ZELTROVA_PROGRAM), {});
    return process;
}

void SingleInstanceTest::program_secondStartRaisesFirstAndExits() {
    // The program in its application-support mode, so that its files stay inside this test's directory.
    QTemporaryDir tmp;
    const QString root = tmp.path();
    QVERIFY(QDir().mkpath(root + "/run"));
    QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString workDir = root + "/share/Zeltrova";
    QVERIFY(QDir().mkpath(workDir));
    QFile config(workDir + "/zeltrova_config.json");
    QVERIFY(config.open(QIODevice::WriteOnly) && config.write(R"({"storageMode":"appData"})") > 0);
    config.close();
    const QString dataPath = workDir + "/zeltrova_data.json";

    QProcess* first = startProgram(root);
    QVERIFY(first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dataPath), 20000); // seeded and saved: it is the writer
    const QDateTime written = QFileInfo(dataPath).lastModified();

    QProcess* second = startProgram(root);
    QVERIFY(second->waitForStarted());
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY2(second->readAllStandardError().contains("brought to the front"),
             "the first copy did not answer");
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(QFileInfo(dataPath).lastModified(), written);

    // A copy that died leaves its lock behind: the next start takes it over and runs.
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

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"

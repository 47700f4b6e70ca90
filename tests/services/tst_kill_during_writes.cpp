// The program killed at any moment of a write (SIGKILL: no handler runs) leaves a data file that is a whole
// document, the last one saved or the one that was being saved, and the next start loads it. The writer is
// a helper process that saves a 10,000-note database, writes the daily backup or switches the storage mode
// in a loop; this test kills it at random moments and inspects what is on disk each time.

#include "temp_installation.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kNotes = 10'000;

struct Run {
    QList<QByteArray> lines;
    int exitCode = 0;
    bool killed = false;
};

// The last generation the output says was saved (or backed up), 0 when none.
int lastReported(const QList<QByteArray>& lines, const QByteArray& word) {
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines[i].startsWith(word + ' '))
            return lines[i].mid(word.size() + 1).toInt();
    }
    return 0;
}

} // namespace

class KillDuringWritesTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void kill_leavesAWholeDocument_data();
    void kill_leavesAWholeDocument();

private:
    // Starts the writer, lets it work for `delayMs` after its first report, kills it and collects its
    // output. A writer that ended by itself is reported with its exit code.
    Run runAndKill(const QString& mode, const QString& root, int delayMs);

    QRandomGenerator m_random;
};

void KillDuringWritesTest::initTestCase() {
    const quint32 seed = qEnvironmentVariableIsSet("ZELTROVA_KILL_SEED")
                             ? quint32(qEnvironmentVariableIntValue("ZELTROVA_KILL_SEED"))
                             : QRandomGenerator::system()->generate();
    qInfo("kill moments from seed %u (set ZELTROVA_KILL_SEED to repeat them)", seed);
    m_random.seed(seed);
}

// The writer is started with posix_spawn, not QProcess: QProcess starts a child with vfork semantics (the
// child runs in this process's memory until it starts the program), and ThreadSanitizer's handling of that
// child marks this process as forked while multi-threaded, so that it dies at its next thread start.
Run KillDuringWritesTest::runAndKill(const QString& mode, const QString& root, int delayMs) {
    Run run;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return run;
    QByteArray program = QByteArrayLiteral(ZELTROVA_STORAGE_WRITER);
    QByteArray modeArg = mode.toLocal8Bit();
    QByteArray rootArg = QFile::encodeName(root);
    QByteArray countArg = QByteArray::number(kNotes);
    char* argv[] = {program.data(), modeArg.data(), rootArg.data(), countArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return run;
    }
    QByteArray output;
    // Reads what the writer printed; false once it closed its output (it ended).
    const auto readSome = [&] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            output.append(buffer, n);
            return true;
        }
    };
    // The first report says the writer has loaded and is in its loop.
    bool open = true;
    while (open && !output.contains('\n'))
        open = readSome();
    if (open) {
        QTest::qSleep(delayMs);
        ::kill(pid, SIGKILL);
    }
    while (readSome()) {
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A writer that ended by itself before the kill counts as not killed.
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    run.lines = output.split('\n');
    return run;
}

void KillDuringWritesTest::kill_leavesAWholeDocument_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("kills");
    QTest::addColumn<int>("maxDelayMs");
    // Delays span several writes, so that kills land in every step of one.
    QTest::newRow("save") << "save" << 40 << 400;
    QTest::newRow("daily backup") << "backup" << 20 << 300;
    QTest::newRow("storage switch") << "switch" << 20 << 500;
}

void KillDuringWritesTest::kill_leavesAWholeDocument() {
    QFETCH(QString, mode);
    QFETCH(int, kills);
    QFETCH(int, maxDelayMs);

    QTemporaryDir root;
    int saved = 0;     // the last generation known to be saved
    int backedUp = -1; // what today's backup held after the previous kill (-1: none yet)
    for (int round = 0; round < kills; ++round) {
        const int delay = int(m_random.bounded(maxDelayMs + 1));
        const Run run = runAndKill(mode, root.path(), delay);
        QVERIFY2(run.killed,
                 qPrintable(QStringLiteral("round %1: writer ended by itself with %2 (2: the data "
                                           "file left by the previous kill did not load)")
                                .arg(round)
                                .arg(run.exitCode)));
        saved = qMax(saved, lastReported(run.lines, "saved"));
        // Today's backup as the run left it: the last one it reported or the one it was writing; before its
        // first report, still the one the previous run left or the run's first (one past its first save).
        const int runBackup = lastReported(run.lines, "backup");
        const QList<int> backupsExpected = runBackup > 0
                                               ? QList<int>{runBackup, runBackup + 1}
                                               : QList<int>{backedUp, lastReported(run.lines, "saved") + 1};

        // The next start: the storage mode resolved afresh, the data file loaded.
        TempInstallation next(root.path());
        const std::optional<QString> dir = next.service.getWorkingDir();
        QVERIFY(dir);
        const QString dataPath = next.dataPath(*dir);
        const int generation = generationOf(fileBytes(dataPath), kNotes);
        QVERIFY2(generation == saved || generation == saved + 1,
                 qPrintable(QStringLiteral("round %1 (killed %2 ms in): data file holds %3, last saved %4")
                                .arg(round)
                                .arg(delay)
                                .arg(generation)
                                .arg(saved)));
        const std::optional<AppData> loaded = next.service.loadData();
        QVERIFY(loaded);
        QCOMPARE(loaded->notes.size(), kNotes);
        saved = generation;
        // The copy of the previous version is whole too.
        if (QFile::exists(dataPath + QStringLiteral(".bak")))
            QVERIFY(generationOf(fileBytes(dataPath + QStringLiteral(".bak")), kNotes) > 0);

        if (mode == QStringLiteral("backup")) {
            const QDir backups(*dir + QStringLiteral("/backups"));
            for (const QString& name : backups.entryList({QStringLiteral("*.json")}, QDir::Files)) {
                const QByteArray bytes = fileBytes(backups.filePath(name));
                if (name.startsWith(QStringLiteral("zeltrova_backup_"))) {
                    const int backup = generationOf(bytes, kNotes);
                    QVERIFY2(backupsExpected.contains(backup),
                             qPrintable(QStringLiteral("round %1: today's backup holds %2, expected %3 or %4")
                                            .arg(round)
                                            .arg(backup)
                                            .arg(backupsExpected[0])
                                            .arg(backupsExpected[1])));
                    backedUp = backup;
                } else {
                    QVERIFY2(AppData::fromJson(bytes), qPrintable(name));
                }
            }
        }
    }
    // Nothing but the program's own files is left behind, however often it died: a file written by a fixed
    // name may leave its temporary file, and each switch keeps the data file it replaced.
    const QStringList expected = {
        QStringLiteral("zeltrova_data.json"),       QStringLiteral("zeltrova_data.json.bak"),
        QStringLiteral("zeltrova_data.json.tmp"),   QStringLiteral("zeltrova_config.json"),
        QStringLiteral("zeltrova_config.json.tmp"), QStringLiteral("backups")};
    TempInstallation last(root.path());
    const QString today = QStringLiteral("zeltrova_backup_%1.json.tmp")
                              .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    for (const QString& dir : {last.portableDir(), last.appSupportDir()}) {
        for (const QString& name :
             QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            QVERIFY2(expected.contains(name), qPrintable(dir + QLatin1Char('/') + name));
        const QDir backups(dir + QStringLiteral("/backups"));
        for (const QString& name : backups.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            QVERIFY2(name.endsWith(QStringLiteral(".json")) || name == today ||
                         (name == QStringLiteral("replaced") && QFileInfo(backups.filePath(name)).isDir()),
                     qPrintable(dir + QStringLiteral("/backups/") + name));
        for (const QString& name : QDir(backups.filePath(QStringLiteral("replaced")))
                                       .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            QVERIFY2(
                name.startsWith(QStringLiteral("zeltrova_data_")) && name.endsWith(QStringLiteral(".json")) &&
                    generationOf(fileBytes(backups.filePath(QStringLiteral("replaced/") + name)), kNotes) > 0,
                qPrintable(dir + QStringLiteral("/backups/replaced/") + name));
    }
}

QTEST_GUILESS_MAIN(KillDuringWritesTest)
#include "tst_kill_during_writes.moc"

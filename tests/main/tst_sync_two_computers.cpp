// Two computers, one notebook: two copies of the program, each on its own data directory, kept in sync by
// two real Syncthing daemons on this machine (loopback only: no discovery, no relays). Notes typed on one
// appear on the other; with the link cut, different notes edited on both sides both survive, the same note
// edited on both sides keeps both versions, and at the end both computers hold the same notes.

#include "models/app_data.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Upper bound for one wait, 120 seconds. The waits poll, so a quick sync ends them early.
constexpr int kSyncTimeoutMs = 120'000;

// Binding to port 0 lets the system pick an unused port. The probe closes on return, which frees
// the port for the daemon. A failed bind gives 0, which initTestCase rejects.
int freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// One computer: its Syncthing daemon and its copy of the program.
struct Computer {
    QString name;
    QString home;
    // Passed to the program as its one argument; its notes live in the data directory below it.
    QString install;
    QString deviceId;
    int port = 0;
    // QProcess cannot be copied, so neither can Computer. That is why the code passes references
    // and loops over pointers to the two members.
    QProcess daemon;
    QProcess program;

    // This one directory is both where the program keeps its notes and the folder that Syncthing
    // shares.
    QString dataDir() const { return install + QStringLiteral("/data"); }
};

// Starts from the system environment so that PATH and the like stay, then moves the home, runtime
// and configuration directories under the given root, away from the user's own files. Both
// computers get the same root; what separates them is the --home option and the install argument.
QProcessEnvironment environmentIn(const QString& root) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    // Lets the Qt program run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
    env.insert(QStringLiteral("STNODEFAULTFOLDER"), QStringLiteral("1"));
    return env;
}

// The part of a note that both computers must agree on. The defaulted equality makes whole lists,
// and optionals of lists, comparable with ==.
struct NoteText {
    QString id;
    QString title;
    QString content;
    friend bool operator==(const NoteText&, const NoteText&) = default;
};

} // namespace

class SyncTwoComputersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void notesTravelAndConflictsKeepBothVersions();
    void cleanupTestCase();

private:
    bool startDaemon(Computer& computer);
    void stopDaemon(Computer& computer);
    void writeConfig(const Computer& computer);
    QByteArray ask(Computer& computer, const QString& line);
    std::optional<QList<NoteText>> notesOf(Computer& computer);

    QString m_syncthing;
    // Declared before the computers, so it is destroyed after them: their processes have ended by
    // the time the directory is removed.
    QTemporaryDir m_root;
    Computer m_one;
    Computer m_two;
};

// Works in stages whose order matters: ports and device ids for both computers, the same starting
// data, the programs, and last the daemons. Each daemon's configuration names both devices, so
// neither can be written until both ids and ports are known.
void SyncTwoComputersTest::initTestCase() {
    m_syncthing = QStandardPaths::findExecutable(QStringLiteral("syncthing"));
    if (m_syncthing.isEmpty())
        QSKIP(
            "Syncthing is not installed (Debian package syncthing): the two-computer test cannot run here.");
    QVERIFY(m_root.isValid());
    int n = 0;
    for (Computer* computer : {&m_one, &m_two}) {
        ++n;
        computer->name = QStringLiteral("computer%1").arg(n);
        computer->home = m_root.filePath(computer->name + QStringLiteral("/syncthing"));
        computer->install = m_root.filePath(computer->name + QStringLiteral("/app"));
        // Syncthing expects the .stfolder marker in the root of a shared folder and refuses to
        // sync without it. Making this path also creates the data directory.
        QVERIFY(QDir().mkpath(computer->dataDir() + QStringLiteral("/.stfolder")));
        computer->port = freePort();
        QVERIFY(computer->port > 0);
        // Creates the home directory with the key and certificate from which the device id is
        // derived, so it must run before the id is asked for.
        QProcess generate;
        generate.setProcessEnvironment(environmentIn(m_root.path()));
        generate.start(m_syncthing,
                       {QStringLiteral("generate"), QStringLiteral("--home=") + computer->home,
                        QStringLiteral("--no-default-folder"), QStringLiteral("--skip-port-probing")});
        // A timeout or a non-zero exit skips the test instead of failing it, because it tells of
        // the machine and not of the sync code.
        if (!generate.waitForFinished(60'000) || generate.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("Syncthing cannot start here (generate failed): ") +
                             QString::fromUtf8(generate.readAllStandardError())));
        QProcess id;
        id.start(m_syncthing, {QStringLiteral("serve"), QStringLiteral("--home=") + computer->home,
                               QStringLiteral("--device-id")});
        QVERIFY(id.waitForFinished(30'000));
        // The id is printed with a line end, which must go because the id is placed inside XML
        // attributes.
        computer->deviceId = QString::fromUtf8(id.readAllStandardOutput()).trimmed();
        QVERIFY(!computer->deviceId.isEmpty());
    }

    // Both start from the same notebook, as after copying the data folder to the second computer.
    AppData start;
    Folder folder;
    folder.id = QStringLiteral("shared-folder");
    folder.name = QStringLiteral("Shared");
    start.folders = {folder};
    // For "alpha" this gives the title "Note alpha" and the content "The alpha text.", the texts
    // that the test later expects with the typed words added.
    for (const char* id : {"alpha", "beta", "gamma"}) {
        Note note;
        note.id = QString::fromLatin1(id);
        note.folderId = folder.id;
        note.title = QStringLiteral("Note %1").arg(note.id);
        note.content = QStringLiteral("The %1 text.").arg(note.id);
        start.notes.append(note);
    }
    for (Computer* computer : {&m_one, &m_two}) {
        // The file object ends with each pass of the loop, which flushes and closes the data
        // before the programs start.
        QFile data(computer->dataDir() + QStringLiteral("/zeltrova_data.json"));
        QVERIFY(data.open(QIODevice::WriteOnly));
        QVERIFY(data.write(start.toJson()) > 0);
    }

    // The programs first: they write the ignore file before the daemons look at the folders.
    for (Computer* computer : {&m_one, &m_two}) {
        computer->program.setProcessEnvironment(environmentIn(m_root.path()));
        // Error output goes straight to the test's log, while standard output stays a channel that
        // ask() can read.
        computer->program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        computer->program.start(QStringLiteral(ZELTROVA_SYNC_PEER), {computer->install});
        QVERIFY(computer->program.waitForStarted());
        // An empty line sends nothing and just waits for the program's first line. Once "ready"
        // has come, the ignore file must exist.
        QCOMPARE(ask(*computer, QString()), QByteArray("ready"));
        QVERIFY(QFile::exists(computer->dataDir() + QStringLiteral("/.stignore")));
    }
    // A loop of its own, so that both programs are ready before the first daemon runs.
    for (Computer* computer : {&m_one, &m_two}) {
        writeConfig(*computer);
        if (!startDaemon(*computer))
            QSKIP("Syncthing could not start on this machine: the two-computer test cannot run here.");
    }
}

// Replaces the configuration that "generate" wrote. The two results differ in the folder path and
// the listen port; both list the same two devices.
void SyncTwoComputersTest::writeConfig(const Computer& computer) {
    const auto device = [](const Computer& c) {
        return QStringLiteral(
                   "  <device id=\"%1\" name=\"%2\"><address>tcp://127.0.0.1:%3</address></device>\n")
            .arg(c.deviceId, c.name)
            .arg(c.port);
    };
    // A full rescan comes once an hour, far beyond the test's timeout, so changes have to be
    // noticed by the file watcher, which waits one second. The minimum free space is 0 so that a
    // nearly full disk does not stop the sync.
    const QString config =
        QStringLiteral("<configuration version=\"36\">\n"
                       "  <folder id=\"zeltrova\" label=\"zeltrova\" path=\"%1\" type=\"sendreceive\" "
                       "rescanIntervalS=\"3600\" fsWatcherEnabled=\"true\" fsWatcherDelayS=\"1\">\n"
                       "    <device id=\"%2\"></device>\n    <device id=\"%3\"></device>\n"
                       "    <minDiskFree unit=\"%\">0</minDiskFree>\n  </folder>\n")
            .arg(computer.dataDir(), m_one.deviceId, m_two.deviceId) +
        device(m_one) + device(m_two) +
        QStringLiteral(
            "  <gui enabled=\"false\"><address>127.0.0.1:0</address></gui>\n  <options>\n"
            "    <listenAddress>tcp://127.0.0.1:%1</listenAddress>\n"
            "    <globalAnnounceEnabled>false</globalAnnounceEnabled>\n"
            "    <localAnnounceEnabled>false</localAnnounceEnabled>\n"
            "    <relaysEnabled>false</relaysEnabled>\n    <natEnabled>false</natEnabled>\n"
            "    <urAccepted>-1</urAccepted>\n    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>\n"
            "    <crashReportingEnabled>false</crashReportingEnabled>\n"
            "    <startBrowser>false</startBrowser>\n"
            "    <minHomeDiskFree unit=\"%\">0</minHomeDiskFree>\n  </options>\n</configuration>\n")
            .arg(computer.port);
    QFile file(computer.home + QStringLiteral("/config.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(config.toUtf8()) > 0);
}

// Returns true when the process is still alive after two seconds. waitForFinished gives false on a
// timeout, hence the negation. It is called again for the second computer after stopDaemon, so it
// sets up everything it needs each time.
bool SyncTwoComputersTest::startDaemon(Computer& computer) {
    computer.daemon.setProcessEnvironment(environmentIn(m_root.path()));
    // Both streams append to one log, so a restart keeps what the earlier run wrote.
    computer.daemon.setStandardOutputFile(computer.home + QStringLiteral("/log.txt"), QIODevice::Append);
    computer.daemon.setStandardErrorFile(computer.home + QStringLiteral("/log.txt"), QIODevice::Append);
    computer.daemon.start(m_syncthing, {QStringLiteral("serve"), QStringLiteral("--home=") + computer.home,
                                        QStringLiteral("--no-browser"), QStringLiteral("--no-restart")});
    if (!computer.daemon.waitForStarted())
        return false;
    // Still running a moment later: it read its configuration and listens.
    return !computer.daemon.waitForFinished(2000);
}

// Does nothing for a daemon that is not running, so cleanup can call it whatever happened before.
// A running one is asked to end and is killed after 30 seconds.
void SyncTwoComputersTest::stopDaemon(Computer& computer) {
    if (computer.daemon.state() == QProcess::NotRunning)
        return;
    computer.daemon.terminate();
    if (!computer.daemon.waitForFinished(30'000))
        computer.daemon.kill();
    // Collects the process after a kill, so that the same QProcess can be started again. If it has
    // already ended, this returns at once.
    computer.daemon.waitForFinished();
}

// One request line brings one answer line, so an answer must be read before the next request is
// sent. After 60 seconds without output, or if the program ends, the result is "no answer", which
// matches none of the replies the callers expect.
QByteArray SyncTwoComputersTest::ask(Computer& computer, const QString& line) {
    if (!line.isEmpty())
        computer.program.write(line.toUtf8() + '\n');
    // Output can arrive in pieces; the loop goes on until a whole line is there.
    while (!computer.program.canReadLine()) {
        if (!computer.program.waitForReadyRead(60'000))
            return QByteArray("no answer");
    }
    return computer.program.readLine().trimmed();
}

// The reply is the word "notes", a space and a JSON array; mid(6) drops those six characters.
// Another reply gives nullopt, which is distinct from a computer that holds no notes.
std::optional<QList<NoteText>> SyncTwoComputersTest::notesOf(Computer& computer) {
    const QByteArray reply = ask(computer, QStringLiteral("dump"));
    if (!reply.startsWith("notes "))
        return std::nullopt;
    QList<NoteText> notes;
    for (const QJsonValue& value : QJsonDocument::fromJson(reply.mid(6)).array()) {
        const QJsonObject note = value.toObject();
        notes.append({note.value(QStringLiteral("id")).toString(),
                      note.value(QStringLiteral("title")).toString(),
                      note.value(QStringLiteral("content")).toString()});
    }
    // Sorting by id makes the comparison of two computers independent of the order in which each
    // keeps its notes.
    std::sort(notes.begin(), notes.end(), [](const NoteText& a, const NoteText& b) { return a.id < b.id; });
    return notes;
}

void SyncTwoComputersTest::notesTravelAndConflictsKeepBothVersions() {
    // Typed on one, it appears on the other.
    const QByteArray created =
        ask(m_one, QStringLiteral("new\tTyped on one\tWritten on the first computer."));
    QVERIFY2(created.startsWith("ok "), created.constData());
    // The reply is "ok " followed by the new note's id, so the id starts at index 3.
    const QString typedId = QString::fromUtf8(created.mid(3));
    // Compares title and text but not the id. A missing list counts as false, so a polling caller
    // simply tries again.
    const auto holds = [](const std::optional<QList<NoteText>>& notes, const QString& title,
                          const QString& text) {
        return notes && std::any_of(notes->begin(), notes->end(),
                                    [&](const NoteText& n) { return n.title == title && n.content == text; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(holds(notesOf(m_two), QStringLiteral("Typed on one"),
                                   QStringLiteral("Written on the first computer.")),
                             kSyncTimeoutMs);
    // Both must agree before the link is cut, so that later differences come from the edits below.
    QTRY_VERIFY_WITH_TIMEOUT(notesOf(m_one) == notesOf(m_two), kSyncTimeoutMs);

    // The link is cut (the second computer's daemon stops); both computers go on writing.
    stopDaemon(m_two);
    // The "type" command adds to the end of a note: alpha becomes "The alpha text. Edited on one."
    // Alpha, beta and the typed note change on one side each, gamma on both, which is the real
    // conflict.
    QCOMPARE(ask(m_one, QStringLiteral("type\talpha\t Edited on one.")), QByteArray("ok"));
    QCOMPARE(ask(m_two, QStringLiteral("type\tbeta\t Edited on two.")), QByteArray("ok"));
    QCOMPARE(ask(m_one, QStringLiteral("type\tgamma\t One's version.")), QByteArray("ok"));
    QCOMPARE(ask(m_two, QStringLiteral("type\tgamma\t Two's version.")), QByteArray("ok"));
    QCOMPARE(ask(m_two, QStringLiteral("type\t") + typedId + QStringLiteral("\t And two's addition.")),
             QByteArray("ok"));
    QVERIFY(notesOf(m_one) && notesOf(m_two));

    // Linked again: both computers end with the same notes, and nothing written on either is lost.
    QVERIFY(startDaemon(m_two));
    // Asks both computers afresh on every poll. The gamma texts are looked for by content alone,
    // since one of them may sit in a copy under another title.
    const auto settled = [&] {
        const std::optional<QList<NoteText>> one = notesOf(m_one);
        const std::optional<QList<NoteText>> two = notesOf(m_two);
        return one && two && *one == *two &&
               holds(one, QStringLiteral("Note alpha"), QStringLiteral("The alpha text. Edited on one.")) &&
               holds(one, QStringLiteral("Note beta"), QStringLiteral("The beta text. Edited on two.")) &&
               std::any_of(one->begin(), one->end(),
                           [](const NoteText& n) {
                               return n.content == QStringLiteral("The gamma text. One's version.");
                           }) &&
               std::any_of(one->begin(), one->end(),
                           [](const NoteText& n) {
                               return n.content == QStringLiteral("The gamma text. Two's version.");
                           }) &&
               holds(one, QStringLiteral("Typed on one"),
                     QStringLiteral("Written on the first computer. And two's addition."));
    };
    // Used in place of the QTRY macros so that both states can be logged before the test fails.
    if (!QTest::qWaitFor(settled, kSyncTimeoutMs)) {
        // What each computer holds, for the log.
        for (Computer* computer : {&m_one, &m_two}) {
            for (const NoteText& note : notesOf(*computer).value_or(QList<NoteText>()))
                qWarning("%s: %s | %s | %s", qPrintable(computer->name), qPrintable(note.id),
                         qPrintable(note.title), qPrintable(note.content));
        }
        // Keeps the data directories and the daemon logs on disk for study after a failure.
        m_root.setAutoRemove(false);
        QFAIL("the two computers did not end with the same notes, each edit kept");
    }
    const QList<NoteText> final = *notesOf(m_one);
    // The three notes, the typed one and the copy of the note both sides changed; no note vanished.
    QVERIFY2(final.size() >= 5, qPrintable(QString::number(final.size())));
    // The wait above compared texts; this checks that the original ids are still there too.
    for (const QString& id :
         {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma"), typedId})
        QVERIFY(std::any_of(final.begin(), final.end(), [&](const NoteText& n) { return n.id == id; }));
}

// Must cope with a setup that stopped halfway, so it checks each process before ending it. A
// program gets 30 seconds to quit by itself, and its daemon is stopped after it.
void SyncTwoComputersTest::cleanupTestCase() {
    for (Computer* computer : {&m_one, &m_two}) {
        if (computer->program.state() != QProcess::NotRunning) {
            computer->program.write("quit\n");
            if (!computer->program.waitForFinished(30'000))
                computer->program.kill();
        }
        stopDaemon(*computer);
    }
}

// The test itself shows no window, so it needs no GUI application object.
QTEST_GUILESS_MAIN(SyncTwoComputersTest)
#include "tst_sync_two_computers.moc"

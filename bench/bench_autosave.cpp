// What typing costs the disk and the writer in a large database: ten words typed into one note, a keystroke
// every 120 ms and a pause of a second after each word, then the close (a flush). Measured for the same
// words under both save rules, in the same process: the small database's rule (a write after each pause of
// half a second) and the large database's (at most one write per interval while typing goes on).
//
// Per rule: the writes, the bytes the process handed to write() (/proc/self/io wchar), the processor time
// of every thread but the user-interface thread (the writer's, as nothing else runs), and the user-interface
// thread's own.
//
//   bench_autosave [note count]   (default: 50000; the files go to a temporary directory in the current one)

#include "bench_support.h"
#include "providers/note_provider.h"
#include "synthetic_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <ctime>
#include <limits>

namespace {

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Bytes this process has passed to write() so far.
qint64 bytesWritten() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = io.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

void idle(int ms) {
    QElapsedTimer timer;
    timer.start();
    benchWaitUntil([&] { return timer.elapsed() >= ms; });
}

bool run(const QByteArray& json, const char* label, qint64 largeDatabaseBytes) {
    BenchInstallation installation(QDir::currentPath() + QStringLiteral("/bench_autosave_XXXXXX"));
    if (!installation.isValid() || !installation.writeDataFile(json))
        return false;
    NoteProvider::Seams seams;
    seams.largeDatabaseBytes = largeDatabaseBytes;
    NoteProvider store(installation.storage(), seams);
    if (!waitForLoad(store) || !benchWaitUntil([&] { return store.whenWritten().isFinished(); }))
        return false;
    const std::optional<Note> note = store.selectedNote();
    if (!note) {
        std::printf("no note selected\n");
        return false;
    }
    int writes = 0;
    QObject::connect(&store, &NoteProvider::saveFinished, &store, [&writes] { ++writes; });

    const QStringList words =
        QStringLiteral("the quick brown fox jumps over the lazy sleeping dog").split(' ');
    QString content = note->content + QStringLiteral("\n\n");
    const qint64 bytesBefore = bytesWritten();
    const double processBefore = processCpuMs();
    const double uiBefore = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    for (const QString& word : words) {
        for (const QChar c : word + QLatin1Char(' ')) {
            content += c;
            store.updateNoteContent(note->id, content);
            idle(120);
        }
        idle(1000);
    }
    store.flush();
    const double wallMs = double(wall.elapsed());
    const double uiMs = threadCpuMs() - uiBefore;
    const double writerMs = processCpuMs() - processBefore - uiMs;
    const qint64 written = bytesWritten() - bytesBefore;

    std::printf(
        "  %-34s %3d writes  %9.1f MB written  writer cpu %8.1f ms  ui cpu %7.1f ms  (%.1f s typing)\n",
        label, writes, double(written) / 1e6, writerMs, uiMs, wallMs / 1e3);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    const QByteArray json = makeSyntheticJson(count);
    std::printf("%d notes, data file %.1f MB; ten words, a key every 120 ms, a 1 s pause after each word, "
                "then a flush; large from %.0f MB, one write per %d ms at most\n",
                count, double(json.size()) / 1e6, double(NoteProvider::largeDatabaseBytes) / (1 << 20),
                NoteProvider::largeSaveIntervalMs);
    bool ok = run(json, "write after every pause", std::numeric_limits<qint64>::max());
    ok = run(json, "large-database rule", NoteProvider::largeDatabaseBytes) && ok;
    return ok ? 0 : 1;
}

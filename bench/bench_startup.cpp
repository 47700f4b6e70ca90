// A start of the whole window over a synthetic data file, as a user sees it, and what the process holds in
// memory afterwards. Each size runs in a fresh process of its own (so that memory figures do not mix).
//
// Per size:
//  - baselines measured in the same process: reading the data file's bytes and parsing them bare with
//    simdjson (the floor any reader has), the store's whole read (StorageService::loadData), and an empty
//    window of the same size shown and painted;
//  - start: from constructing the window to the window painted with the list filled (wall), the
//    user-interface thread's CPU time in that span, and the longest single pass of the event loop (how long
//    input would have waited); then the same to the load fully done (search texts and the daily backup);
//  - one save after an edit: the user-interface thread's CPU time and the wall time to written;
//  - resident memory (VmRSS) at each step and the peak (VmHWM), so the cost of the records, the search texts
//    and the save cache can be read off as differences.
//
//   bench_startup [note counts...]   (default: 10000 50000)

#include "bench_support.h"
#include "main/app_scope.h"
#include "main/main_3_column_screen.h"
#include "main/tamsel_notes_app.h"
#include "providers/note_provider.h"
#include "services/storage_mode_state.h"
#include "services/storage_service.h"
#include "synthetic_db.h"
#include "theme/app_fonts.h"
#include "widgets/note_list/note_list_model.h"
#include "widgets/note_list/note_list_panel.h"
#include "widgets/window/frameless_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QEventLoop>

#include <simdjson.h>

#include <cstdio>
#include <ctime>
#include <malloc.h>

namespace {

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A field of /proc/self/status in megabytes.
double statusMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

double rssMb() {
    malloc_trim(0);
    return statusMb("VmRSS:");
}

// Runs the event loop until `done`, asleep between events (so the user-interface thread's CPU time counts
// only real work), checking every millisecond. The longest gap between two checks is the longest time input
// would have waited.
template <typename Done>
bool spinUntil(Done done, double& longestPassMs, int timeoutMs = 60000) {
    QElapsedTimer total;
    total.start();
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    bool finished = false;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        longestPassMs = std::max(longestPassMs, double(sinceCheck.nsecsElapsed()) / 1e6 - 1.0);
        sinceCheck.restart();
        finished = done();
        if (finished || total.elapsed() > timeoutMs)
            loop.quit();
    });
    if (done())
        return true;
    check.start();
    loop.exec();
    return finished;
}

int runOne(int noteCount) {
    BenchInstallation installation;
    if (!installation.isValid())
        return 1;
    PlatformPaths& paths = *installation.paths();
    const QString dataPath = paths.executableDir() + QStringLiteral("/data/") + StorageService::dataFileName;
    {
        const QByteArray json = makeSyntheticJson(noteCount);
        if (!installation.writeDataFile(json))
            return 1;
        std::printf("%d notes, data file %.1f MB\n", noteCount, double(json.size()) / 1e6);
    }
    AppFonts::ensureLoaded();

    const double rssBefore = rssMb();

    // The start.
    StorageModeState state;
    QElapsedTimer wall;
    const double uiStart = threadCpuMs();
    const double cpuStart = processCpuMs();
    wall.start();
    TamselNotesApp root(&state, &paths, nullptr, nullptr);
    root.window()->show();
    NoteListPanel* panel = root.screen()->findChild<NoteListPanel*>();
    if (!panel)
        return 1;
    double longestPass = 0;
    if (!spinUntil([&] { return panel->model()->rowCount() > 0; }, longestPass))
        return 1;
    root.window()->repaint();
    const double listMs = double(wall.nsecsElapsed()) / 1e6;
    const double listUiMs = threadCpuMs() - uiStart;
    const double rssList = rssMb();
    NoteProvider& notes = root.scope().notes();
    if (!spinUntil([&] { return notes.isLoaded(); }, longestPass))
        return 1;
    const double loadedMs = double(wall.nsecsElapsed()) / 1e6;
    const double loadedUiMs = threadCpuMs() - uiStart;
    const double loadedCpuMs = processCpuMs() - cpuStart;
    const double rssLoaded = rssMb();

    // Idle for a while, as after a start.
    double ignored = 0;
    QElapsedTimer idle;
    idle.start();
    spinUntil([&] { return idle.elapsed() > 1500; }, ignored);
    const double rssIdle = rssMb();

    // One edit and its save (the debounce included in the wall time).
    const std::optional<QString> selected = notes.selectedNoteId();
    if (!selected)
        return 1;
    const double uiSave = threadCpuMs();
    QElapsedTimer saveWall;
    saveWall.start();
    const QDateTime before = QFileInfo(dataPath).lastModified();
    const qint64 sizeBefore = QFileInfo(dataPath).size();
    notes.updateNoteContent(*selected, QStringLiteral("edited by the benchmark"));
    double savePass = 0;
    if (!spinUntil(
            [&] {
                const QFileInfo now(dataPath);
                return now.lastModified() != before || now.size() != sizeBefore;
            },
            savePass))
        return 1;
    const double saveMs = double(saveWall.nsecsElapsed()) / 1e6;
    const double saveUiMs = threadCpuMs() - uiSave;
    const double rssSaved = rssMb();

    // Baselines.
    double bareMs = 0;
    {
        QElapsedTimer timer;
        timer.start();
        QFile file(dataPath);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = file.readAll();
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.parse(simdjson::padded_string(bytes.constData(), size_t(bytes.size()))).get(root) !=
            simdjson::SUCCESS)
            return 1;
        bareMs = double(timer.nsecsElapsed()) / 1e6;
    }
    double loadDataMs = 0;
    {
        StorageModeState state;
        StorageService storage(&state, &paths);
        QElapsedTimer timer;
        timer.start();
        if (!storage.loadData())
            return 1;
        loadDataMs = double(timer.nsecsElapsed()) / 1e6;
    }
    double emptyWindowMs = 0;
    {
        QElapsedTimer timer;
        timer.start();
        QWidget empty;
        empty.resize(1280, 800);
        empty.show();
        QCoreApplication::processEvents();
        empty.repaint();
        emptyWindowMs = double(timer.nsecsElapsed()) / 1e6;
    }
    std::printf("  baselines: read+bare parse %.0f ms, loadData %.0f ms, empty window painted %.0f ms\n", bareMs,
                loadDataMs, emptyWindowMs);
    std::printf("  start to painted list: %.0f ms wall, %.0f ms on the UI thread (target %s)\n", listMs,
                listUiMs, noteCount <= 10000 ? "500 ms at 10k" : "1500 ms at 50k");
    std::printf("  start to load done:    %.0f ms wall, %.0f ms on the UI thread, %.0f ms CPU in all threads\n",
                loadedMs, loadedUiMs, loadedCpuMs);
    std::printf("  longest event-loop pass during the start: %.1f ms\n", longestPass);
    std::printf("  save after an edit: %.0f ms wall to the file replaced (the store's pause included), %.1f ms on "
                "the UI thread, longest event-loop pass %.1f ms\n",
                saveMs, saveUiMs, savePass);
    std::printf("  memory (MB resident): before %.0f, list shown %.0f (+%.0f), load done %.0f (+%.0f), "
                "idle %.0f, after a save %.0f (+%.0f), peak %.0f (idle target %s)\n",
                rssBefore, rssList, rssList - rssBefore, rssLoaded, rssLoaded - rssList, rssIdle, rssSaved,
                rssSaved - rssIdle, statusMb("VmHWM:"), noteCount <= 10000 ? "120 at 10k" : "450 at 50k");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--one") == 0) {
        QApplication app(argc, argv);
        return runOne(QByteArray(argv[2]).toInt());
    }
    QCoreApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QByteArray(argv[i]).toInt());
    if (counts.isEmpty())
        counts = {10000, 50000};
    int failures = 0;
    for (int count : counts) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), QString::number(count)});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the run with %d notes failed\n", count);
            ++failures;
        }
    }
    return failures;
}

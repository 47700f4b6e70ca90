// Merging another computer's version of the data file: a file-sync tool replaces the data file with a
// version in which 100 notes changed, and the running store merges it and writes the result back.
//
// Printed per database size: the work off the user-interface thread (the whole process's processor time
// minus the user-interface thread's, so it counts the writer's read, parse, merge and save), the
// user-interface thread's processor time (applying the merge to memory and telling the views), and the
// pieces of the writer's work timed on their own. The first merge after the start is printed apart: it
// reads the other version whole, the later ones parse only the records they have not seen.
//
//   bench_sync_merge [notes...]     (default: 10000 50000)

#include "bench_support.h"
#include "models/database_merge.h"
#include "providers/note_sync.h"
#include "synthetic_db.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Waits in the event loop until `done` holds, looking only when the store tells of a merge or a finished
// write (connected after the counters `done` reads): a timer that looked every few milliseconds would put
// its own wake-ups on the interface thread's clock.
bool waitQuietly(NoteProvider& store, const std::function<bool()>& done, int timeoutMs = 600'000) {
    QEventLoop loop;
    const auto look = [&] {
        if (done())
            loop.quit();
    };
    QObject::connect(&store, &NoteProvider::mergedFromOtherComputer, &loop, look);
    QObject::connect(&store, &NoteProvider::saveFinished, &loop, look);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// Lets the event loop run for a while, with nothing of its own to do.
void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The other version is written beside the data file first (not timed) and then renamed over it, as sync
// tools do.
QString incomingPath(const QString& path) {
    return path + QStringLiteral(".incoming");
}

bool writeIncoming(const QString& path, const QByteArray& bytes) {
    QFile file(incomingPath(path));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool renameIncoming(const QString& path) {
    return std::rename(QFile::encodeName(incomingPath(path)).constData(),
                       QFile::encodeName(path).constData()) == 0;
}

AppData withChanges(AppData data, int changed, int run) {
    const qsizetype step = data.notes.size() / changed;
    for (int i = 0; i < changed; ++i) {
        Note& note = data.notes[qsizetype(i) * step];
        note.content += QStringLiteral("\nChanged on the other computer, run %1.").arg(run);
        note.updatedAt = Timestamp::fromLocalMicros(Timestamp::now().localMicros() + run * 1000 + i);
    }
    return data;
}

void measure(int noteCount) {
    constexpr int kChanged = 100;
    constexpr int kRuns = 6;
    BenchInstallation installation;
    const AppData original = makeSyntheticData(noteCount);
    const QByteArray json = original.toJson();
    if (!installation.writeDataFile(json))
        return;
    const QString dataPath =
        installation.root() + QStringLiteral("/bin/data/") + StorageService::dataFileName;

    NoteProvider store(installation.storage());
    if (!waitForLoad(store))
        return;
    int merges = 0;
    int writes = 0;
    QObject::connect(&store, &NoteProvider::mergedFromOtherComputer, [&] { ++merges; });
    QObject::connect(&store, &NoteProvider::saveFinished, [&] { ++writes; });

    std::vector<double> writer, ui;
    // The first merge after the start reads the other version whole (nothing is known of its records yet).
    double firstWriter = 0;
    AppData theirs = original;
    for (int run = 1; run <= kRuns; ++run) {
        // The other computer's version grows from what this one wrote last.
        const std::optional<AppData> onDisk = installation.storage().readDataFile();
        if (!onDisk) {
            std::printf("cannot read the data file\n");
            return;
        }
        if (!writeIncoming(dataPath, withChanges(*onDisk, kChanged, run).toJson()))
            return;
        // Let the watcher's report of the new file settle before timing.
        idle(2 * NoteProvider::syncCheckDelayMs);
        const int before = merges;
        const int writesBefore = writes;
        // The rename frees the replaced file's pages in the kernel: the sync tool's work, not the store's,
        // so the clocks start after it (the store notices the change only after its delay).
        if (!renameIncoming(dataPath))
            return;
        const double process0 = processCpuMs();
        const double ui0 = threadCpuMs();
        if (!waitQuietly(store, [&] { return merges > before && writes > writesBefore; })) {
            std::printf("the merge did not happen\n");
            return;
        }
        const double uiMs = threadCpuMs() - ui0;
        if (run == 1)
            firstWriter = processCpuMs() - process0 - uiMs;
        else
            writer.push_back(processCpuMs() - process0 - uiMs);
        ui.push_back(uiMs);
    }

    // The writer's pieces on their own, on the same data.
    const QByteArray incoming = withChanges(original, kChanged, kRuns + 1).toJson();
    std::vector<double> parse, digests, apply, base, recordWise;
    qsizetype parsedRecords = 0;
    for (int run = 0; run < kRuns; ++run) {
        // Read as the store reads it: the records of the version before are known.
        notesync::RecordCache cache;
        notesync::OtherVersion::read(json, cache);
        // Bytes as the store reads them: its own, with room for the parser after the end.
        QByteArray bytes;
        bytes.reserve(incoming.size() + 64);
        bytes.append(incoming);
        recordWise.push_back(timed([&] {
                                 const auto version = notesync::OtherVersion::read(std::move(bytes), cache);
                                 parsedRecords = version ? version->parsedCount() : -1;
                             }).cpuMs);
        std::optional<AppData> read;
        parse.push_back(timed([&] { read = AppData::fromJson(incoming); }).cpuMs);
        const merge::Base known = merge::baseOf(original.folders, original.notes);
        QList<merge::NoteChange> changes;
        digests.push_back(timed([&] { changes = merge::changedNotes(known, read->notes, false); }).cpuMs);
        QList<Folder> folders = original.folders;
        QList<Note> notes = original.notes;
        apply.push_back(timed([&] {
                            merge::applyToLists(known, folders, notes, read->folders, changes,
                                                QStringLiteral("%1 (%2)"), false);
                        }).cpuMs);
        base.push_back(timed([&] { merge::baseOf(folders, notes); }).cpuMs);
    }
    std::printf("%d notes (%.1f MB), %d changed there, medians of %d merges after the first (processor time)\n",
                noteCount, double(json.size()) / 1e6, kChanged, kRuns - 1);
    std::printf("  writer           %8.1f ms   (target <= 150: %s)\n", medianOf(writer),
                medianOf(writer) <= 150 ? "met" : "MISSED");
    std::printf("  interface thread %8.1f ms   (target <= 8: %s)\n", medianOf(ui),
                medianOf(ui) <= 8 ? "met" : "MISSED");
    std::printf("  the first merge after the start, writer %.1f ms (reads the other version whole)\n", firstWriter);
    std::printf("  read record by record %.1f ms (%lld records parsed); ", medianOf(recordWise),
                qlonglong(parsedRecords));
    std::printf("whole: parse %.1f ms, digests of the other version %.1f ms, merge %.1f ms, "
                "digests of all notes afresh %.1f ms (a save reuses each record's own)\n",
                medianOf(parse), medianOf(digests), medianOf(apply), medianOf(base));
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.empty())
        sizes = {10000, 50000};
    for (int size : sizes)
        measure(size);
    return 0;
}

// The note history: what one append costs the writer (against a bare write of the same bytes), what opening
// one note's history costs at 50,000 notes with a history near its 200 MB bound (first call of a run, which
// loads the index, and later calls), what the same costs when the index must be made again from the file,
// and whether the note store's start reads anything of the history.
//
//   bench_note_history [notes=50000] [history MB=195]

#include "bench_support.h"
#include "synthetic_db.h"

#include "providers/note_history.h"
#include "services/note_copies.h"
#include "services/revision_log.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Open descriptors of this process whose target's name contains `name`.
int openFilesNamed(const QString& name) {
    int count = 0;
    QDirIterator it(QStringLiteral("/proc/self/fd"), QDir::Files | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().symLinkTarget().contains(name))
            ++count;
    }
    return count;
}

NoteRevision revisionOf(const Note& note, int version) {
    NoteRevision revision;
    revision.note = note;
    revision.note.content += QStringLiteral("\nversion %1\n").arg(version);
    return revision;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int noteCount = argc > 1 ? std::atoi(argv[1]) : 50000;
    const qint64 historyBytes = qint64(argc > 2 ? std::atoi(argv[2]) : 195) << 20;
    const AppData data = makeSyntheticData(noteCount);

    // --- One append of a 2 KB note, against a bare write of the same bytes.
    {
        QTemporaryDir dir;
        RevisionLog log(dir.path());
        const int fd =
            ::open(QFile::encodeName(dir.filePath("raw")).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        Timings append;
        Timings synced;
        Timings raw;
        qint64 noteBytes = 0;
        for (int i = 0; i < 400; ++i) {
            const NoteRevision revision = revisionOf(data.notes[i % 200], i);
            noteBytes += revision.note.content.toUtf8().size();
            append.add(timed([&] { log.append({revision}); }));
            if (i % 4 == 0)
                synced.add(timed([&] { log.append({revision}, true); }));
            const QByteArray bytes = revision_entry::encode(revision);
            raw.add(timed([&] {
                [[maybe_unused]] const ssize_t n = ::write(fd, bytes.constData(), size_t(bytes.size()));
            }));
        }
        ::close(fd);
        std::printf("append of one version (%.1f KB of content on average), medians of %zu:\n",
                    double(noteBytes) / 400 / 1024, append.wall.size());
        std::printf(
            "  append %.3f ms (cpu %.3f)   bare write of the same entry %.3f ms   (target <= 2 ms: %s)\n",
            append.wallMedian(), append.cpuMedian(), raw.wallMedian(),
            append.wallMedian() <= 2.0 ? "met" : "MISSED");
        std::printf("  append synced to the device (permanent delete, empty trash) %.3f ms\n",
                    synced.wallMedian());
    }

    // --- What the store's user-interface thread adds to a keystroke: the check for a large replacement.
    {
        QString big;
        while (big.size() < (1 << 20))
            big += data.notes[big.size() % noteCount].content;
        Timings check;
        for (int i = 0; i < 50; ++i) {
            QString typed = big;
            typed.insert(big.size() / 2 + i, QLatin1Char('x'));
            check.add(
                timed([&] { [[maybe_unused]] const bool most = NoteHistory::replacesMostOf(big, typed); }));
        }
        std::printf("large-replacement check of a keystroke in the middle of a 1 MB note: %.3f ms (median)\n",
                    check.wallMedian());
    }

    // --- A history near its bound, at `noteCount` notes.
    QTemporaryDir dir;
    {
        RevisionLog log(dir.path());
        QElapsedTimer made;
        made.start();
        int version = 0;
        while (log.sizeBytes() < historyBytes) {
            QList<NoteRevision> batch;
            for (int i = 0; i < 1000; ++i, ++version)
                batch.append(revisionOf(data.notes[version % noteCount], version));
            log.append(batch);
        }
        std::printf("history of %d versions of %d notes, %.1f MB (made in %.1f s)\n", version, noteCount,
                    double(log.sizeBytes()) / 1e6, double(made.elapsed()) / 1e3);
    }
    const QString probe = data.notes[noteCount / 2].id;
    std::vector<double> first;
    Timings later;
    int versions = 0;
    for (int run = 0; run < 5; ++run) {
        RevisionLog log(dir.path());
        first.push_back(elapsedMs([&] { versions = int(log.revisionsOf(probe).size()); }));
        for (int i = 0; i < 20; ++i) {
            const QString id = data.notes[(i * 7919) % noteCount].id;
            later.add(timed([&] { log.revisionsOf(id); }));
        }
    }
    std::printf("opening one note's history (%d versions), medians:\n", versions);
    std::printf("  first of a run (index read) %.1f ms   (target <= 300 ms: %s)\n", medianOf(first),
                medianOf(first) <= 300 ? "met" : "MISSED");
    std::printf("  later ones %.2f ms\n", later.wallMedian());
    QFile::remove(dir.filePath(RevisionLog::indexFileName));
    {
        RevisionLog log(dir.path());
        std::printf("  first without its index (made again from the file) %.1f ms\n",
                    elapsedMs([&] { log.revisionsOf(probe); }));
    }

    // --- A rewrite to the bound: one append past it.
    {
        RevisionLog::Options options;
        options.maxBytes = QFileInfo(dir.filePath(RevisionLog::fileName)).size();
        RevisionLog log(dir.path(), options);
        log.revisionsOf(probe);
        const NoteRevision revision = revisionOf(data.notes[0], -1);
        const double rewriteMs = elapsedMs([&] { log.append({revision}); });
        std::printf("append that rewrites the history down to 3/4 of its bound: %.0f ms (to %.1f MB)\n",
                    rewriteMs, double(log.sizeBytes()) / 1e6);
    }

    // --- The store's start.
    BenchInstallation installation;
    if (!installation.writeDataFile(data.toJson()))
        return 1;
    const QString workDir = installation.root() + QStringLiteral("/bin/data");
    QFile::copy(dir.filePath(RevisionLog::fileName), workDir + QLatin1Char('/') + RevisionLog::fileName);
    NoteProvider store(installation.storage());
    if (!waitForLoad(store))
        return 1;
    std::printf("note store loaded %d notes: history files open %d (start-up reads nothing of it)\n",
                int(store.allNotes().size()), openFilesNamed(QStringLiteral("zeltrova_history")));

    // --- The copies of the data file the dialog also reads (off the user-interface thread).
    const QString dataPath = workDir + QLatin1Char('/') + StorageService::dataFileName;
    QDir().mkpath(workDir + QStringLiteral("/backups"));
    QFile::copy(dataPath, dataPath + QStringLiteral(".bak"));
    QFile::copy(dataPath, workDir + QStringLiteral("/backups/zeltrova_data_2026-01-01.json"));
    int copies = 0;
    const double copiesMs = elapsedMs([&] { copies = int(NoteCopy::find(workDir, probe).size()); });
    std::printf(
        "versions of one note in the previous save and the daily backups (%.0f MB each): %d in %.0f ms\n",
        double(QFileInfo(dataPath).size()) / 1e6, copies, copiesMs);
    return 0;
}

// Load and save of the data file against the floor the hardware and the parser set: loadData against a bare
// simdjson parse of the same bytes, saveData against writing the same bytes with fsync and a rename.
//
//   bench_storage [directory]   (the files go to a temporary directory there; default: the current one)
//
// Each size runs twice: with the allocator as the application has it, then with the allocator keeping freed
// memory, which shows how much of a load is first-touch page faults rather than parsing and conversion.

#include "bench_support.h"
#include "services/platform.h"
#include "services/storage_mode_state.h"
#include "services/storage_service.h"
#include "synthetic_db.h"

#include <simdjson.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template <typename Fn> double cpuMs(Fn&& fn) {
    const double before = processCpuMs();
    fn();
    return processCpuMs() - before;
}

template <typename Fn> double timeMs(Fn&& fn) {
    QElapsedTimer timer;
    timer.start();
    fn();
    return double(timer.nsecsElapsed()) / 1e6;
}

bool syncDirectory(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool rawWrite(const QString& dir, const QByteArray& bytes, bool syncDir) {
    const QString tmp = dir + "/raw.json.tmp";
    QFile file(tmp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        return false;
    file.close();
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(dir + "/raw.json").constData()) != 0)
        return false;
    return !syncDir || syncDirectory(dir);
}

bool runSize(const QString& root, int noteCount, int runs) {
    BenchInstallation installation(root + "/bench_storage_XXXXXX");
    if (!installation.isValid()) {
        std::fprintf(stderr, "cannot create a temporary directory in %s\n", qPrintable(root));
        return false;
    }
    StorageService service = installation.storage();

    const AppData data = makeSyntheticData(noteCount);
    const QByteArray bytes = data.toJson();
    const QString dir = *service.getWorkingDir();
    if (!service.saveData(data)) {
        std::fprintf(stderr, "saveData failed\n");
        return false;
    }

    simdjson::dom::parser parser;
    const simdjson::padded_string padded(bytes.constData(), size_t(bytes.size()));
    std::vector<double> load, parse, save, raw, rawDir;
    size_t checksum = 0;
    // One warm-up round first, then the runs; each round measures both sides back to back.
    for (int i = 0; i <= runs; ++i) {
        std::optional<AppData> loaded;
        const double tLoad = timeMs([&] { loaded = service.loadData(); });
        if (!loaded || loaded->notes.size() != data.notes.size()) {
            std::fprintf(stderr, "loadData failed\n");
            return false;
        }
        loaded.reset();
        const double tParse = timeMs([&] {
            simdjson::dom::element root;
            if (parser.parse(padded).get(root) == simdjson::SUCCESS)
                checksum += root["notes"].get_array().size();
        });
        const double tSave = timeMs([&] {
            if (!service.saveData(data))
                std::fprintf(stderr, "saveData failed\n");
        });
        const double tRaw = timeMs([&] {
            if (!rawWrite(dir, bytes, false))
                std::fprintf(stderr, "raw write failed\n");
        });
        const double tRawDir = timeMs([&] {
            if (!rawWrite(dir, bytes, true))
                std::fprintf(stderr, "raw write failed\n");
        });
        if (i == 0)
            continue;
        load.push_back(tLoad);
        parse.push_back(tParse);
        save.push_back(tSave);
        raw.push_back(tRaw);
        rawDir.push_back(tRawDir);
    }

    // A save while the user types: one note changed since the last save. Its processor time (every thread:
    // the writer does the work) beside encoding every note, which is what a save without the last file's
    // records costs.
    std::vector<double> editSave, encodeAll;
    AppData edited = data;
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (int i = 0; i <= runs; ++i) {
        Note& note = edited.notes[edited.notes.size() / 2];
        note.content += QStringLiteral(" word");
        note.updatedAt = Timestamp::now();
        const double tEdit = cpuMs([&] {
            if (!service.saveData(edited))
                std::fprintf(stderr, "saveData failed\n");
        });
        const double tEncode = cpuMs([&] { edited.writeJson(devNull); });
        if (i == 0)
            continue;
        editSave.push_back(tEdit);
        encodeAll.push_back(tEncode);
    }
    ::close(devNull);

    const double mLoad = medianOf(load), mParse = medianOf(parse), mSave = medianOf(save),
                 mRaw = medianOf(raw);
    std::printf("%d notes, %.1f MB, %d runs (medians)\n", noteCount, double(bytes.size()) / 1e6, runs);
    std::printf("  loadData %8.1f ms   bare simdjson parse %8.1f ms   ratio %.2f  (target <= 2.5: %s)\n",
                mLoad, mParse, mLoad / mParse, mLoad / mParse <= 2.5 ? "met" : "MISSED");
    std::printf("  saveData %8.1f ms   raw write+fsync+rename %5.1f ms   ratio %.2f  (target <= 1.5: %s)\n",
                mSave, mRaw, mSave / mRaw, mSave / mRaw <= 1.5 ? "met" : "MISSED");
    // The data file's save also syncs the directory after the rename; this shows what that step costs.
    std::printf("  (raw write+fsync+rename+directory fsync %.1f ms: saveData ratio %.2f against it)\n",
                medianOf(rawDir), mSave / medianOf(rawDir));
    std::printf("  saveData after one edit: cpu %6.1f ms   every note encoded (to /dev/null): cpu %6.1f ms\n",
                medianOf(editSave), medianOf(encodeAll));
    std::fflush(stdout);
    return checksum > 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const int runs = 7;
    bool ok = true;
    std::printf(
        "== default allocator: freed memory goes back to the system, so each load touches fresh pages\n");
    for (int notes : {10000, 50000})
        ok = runSize(root, notes, runs) && ok;

    // The same runs once the allocator keeps what it freed: separates the cost of first-touch page faults
    // (slow on this kind of virtual machine) from the work of reading itself.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    std::printf("== allocator keeping freed memory (mallopt M_MMAP_MAX 0, M_TRIM_THRESHOLD max)\n");
    for (int notes : {10000, 50000})
        ok = runSize(root, notes, runs) && ok;
    return ok ? 0 : 1;
}

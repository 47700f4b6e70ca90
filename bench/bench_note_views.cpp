// The note store's views and a keystroke on synthetic databases of 10,000 and 50,000 notes in 50 folders,
// loaded through the data file like a real start. Prints medians in milliseconds, with baselines taken in
// the same run: copying as many notes out of a plain list (the cost of handing a view out as values), and a
// plain case-sensitive QString::contains over every title and content for the same word (no lower case, no
// view rules).
//
//   bench_note_views [note counts...]   (default: 10000 50000)

#include "bench_support.h"
#include "providers/note_provider.h"
#include "synthetic_db.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median milliseconds of `runs` calls of `work`.
double measure(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs; ++i)
        times.push_back(elapsedMs(work));
    return medianOf(times);
}

int sink = 0;

void benchmark(int noteCount) {
    BenchInstallation installation;
    if (!installation.writeDataFile(makeSyntheticJson(noteCount)))
        return;

    QElapsedTimer loadTimer;
    loadTimer.start();
    NoteProvider store(installation.storage());
    // The list is filled when the view first lists notes; the start ends (loaded) after the daily backup.
    double listedMs = -1;
    QObject::connect(&store, &NoteProvider::viewChanged, [&] {
        if (listedMs < 0 && !store.filteredNoteIds().isEmpty())
            listedMs = double(loadTimer.nsecsElapsed()) / 1e6;
    });
    if (!waitForLoad(store))
        return;
    const double loadMs = double(loadTimer.nsecsElapsed()) / 1e6;

    const QList<Note> all = store.allNotes();
    const int runs = noteCount > 20000 ? 9 : 21;
    const QString word = QStringLiteral("qzxjv");

    // Baseline: one case-sensitive pass over every title and content, nothing else.
    const double floorMs = measure(runs, [&] {
        int hits = 0;
        for (const Note& note : all)
            hits += note.title.contains(word) || note.content.contains(word);
        sink += hits;
    });

    store.selectFolder(NoteProvider::allViewId);
    int listed = 0;
    const double allMs = measure(runs, [&] { listed = int(store.filteredNotes().size()); });
    // Baseline: copying as many notes out of a plain list, what handing the view out as values costs.
    const double copyFloorMs = measure(runs, [&] {
        QList<Note> copy;
        copy.reserve(listed);
        for (int i = 0; i < listed; ++i)
            copy.append(all[i]);
        sink += int(copy.size());
    });

    // Two words, neither containing the other, so every read searches every note afresh.
    const QString otherWord = QStringLiteral("qzxjw");
    int found = -1;
    int searches = 0;
    const double searchMs = measure(runs, [&] {
        store.setSearchQuery(searches++ % 2 ? otherWord : word);
        found = int(store.filteredNotes().size());
    });

    store.selectFolder(NoteProvider::favoritesViewId);
    int favorites = 0;
    const double favoritesMs = measure(runs, [&] { favorites = int(store.filteredNotes().size()); });

    // A keystroke in the note in the middle of the list: the store's part on the user-interface thread.
    const Note target = all[all.size() / 2];
    QString text = target.content;
    const double keyMs = measure(201, [&] {
        text += QLatin1Char('x');
        store.updateNoteContent(target.id, text);
    });

    // The first keystroke after a write was handed to the writer shares the note list with it.
    std::vector<double> afterWrite;
    for (int i = 0; i < 5; ++i) {
        store.toggleNotePin(all[i].id);
        QElapsedTimer timer;
        timer.start();
        text += QLatin1Char('y');
        store.updateNoteContent(target.id, text);
        afterWrite.push_back(double(timer.nsecsElapsed()) / 1e6);
        store.flush();
    }

    // What the note list does for one keystroke in the editor: the edit, then re-reading the view's ids
    // ("All Notes", "Sort by Updated": the edited note moves to the top), and the sidebar's counts.
    store.setSearchQuery(QString());
    store.selectFolder(NoteProvider::allViewId);
    store.setSortOrder(NoteSortOrder::updatedAtDesc);
    sink += int(store.filteredNoteIds().size());
    const QList<Note> listedNow = store.filteredNotes();
    int editedIndex = 0;
    const double editViewMs = measure(201, [&] {
        // A different note each time, from the lower half of the list, so every edit moves a row.
        const Note& edited = listedNow[listedNow.size() / 2 + (editedIndex++ % (listedNow.size() / 2))];
        store.updateNoteContent(edited.id, edited.content + QLatin1Char('x'));
        sink += int(store.filteredNoteIds().size());
    });
    const double countsMs = measure(runs, [&] { sink += store.noteCounts().all; });

    // Typing a search word letter by letter: each letter sets the query and re-reads the view's ids.
    const QString typedWord = QStringLiteral("meeting");
    std::vector<double> perLetter;
    for (int run = 0; run < 3; ++run) {
        store.setSearchQuery(QString());
        sink += int(store.filteredNoteIds().size());
        for (qsizetype letters = 1; letters <= typedWord.size(); ++letters) {
            QElapsedTimer timer;
            timer.start();
            store.setSearchQuery(typedWord.left(letters));
            sink += int(store.filteredNoteIds().size());
            perLetter.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    store.setSearchQuery(QString());

    std::printf("%d notes (%d listed, %d favourites, %d found), list filled %.0f ms, start done %.0f ms\n",
                noteCount, listed, favorites, found, listedMs, loadMs);
    std::printf("  filteredNotes all, no search     %8.2f ms   (copy floor %.2f ms, ratio %.2f)\n", allMs,
                copyFloorMs, allMs / copyFloorMs);
    std::printf("  filteredNotes all, 5-letter miss %8.2f ms   (plain scan floor %.2f ms, ratio %.2f)\n",
                searchMs, floorMs, searchMs / floorMs);
    std::printf("  filteredNotes favorites          %8.2f ms\n", favoritesMs);
    std::printf("  updateNoteContent                %8.4f ms\n", keyMs);
    std::printf("  updateNoteContent after a write  %8.4f ms\n", medianOf(afterWrite));
    std::printf("  edit + filteredNoteIds (updated) %8.4f ms\n", editViewMs);
    std::printf("  noteCounts                       %8.4f ms\n", countsMs);
    std::printf("  search letter + filteredNoteIds  %8.2f ms   (median of %zu letters of \"meeting\")\n",
                medianOf(perLetter), perLetter.size());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {10000, 50000};
    for (int count : counts)
        benchmark(count);
    return sink == -1;
}

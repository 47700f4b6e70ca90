// The folder sidebar's share of one note store change, on a synthetic database of 50,000 notes in 200
// folders loaded through the data file. For each kind of change it prints the median of the sidebar's
// synchronous update (timed between two handlers of the store's closing changed() signal, one connected
// before the sidebar and one after it) and of the repaint that follows, with the store's own time for the
// same operation as a baseline taken in the same run. Note contents are cut short so that the saves between
// runs stay quick; the sidebar never reads them.
//
//   bench_folder_sidebar [notes] [folders]   (default: 50000 200)

#include "bench_support.h"
#include "main/app_scope.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "synthetic_db.h"
#include "theme/tamsel_theme.h"
#include "widgets/sidebar/folder_sidebar.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

struct Figures final {
    std::vector<double> store, sidebar, paint;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int noteCount = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const int folderCount = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;

    BenchInstallation installation;
    {
        AppData data = makeSyntheticData(noteCount, folderCount);
        for (Note& note : data.notes)
            note.content = note.content.left(80);
        if (!installation.writeDataFile(data.toJson()))
            return 1;
    }
    AppScope scope(installation.modeState(), installation.paths(), nullptr, nullptr);
    NoteProvider& notes = scope.notes();
    scope.locale();
    if (!benchWaitUntil([&] { return notes.isLoaded() && scope.locale().isLoaded(); })) {
        std::printf("load did not finish\n");
        return 1;
    }
    TamselTheme::apply(TamselTheme::getDarkTheme(TamselTheme::defaultAccent));

    QElapsedTimer clock;
    clock.start();
    qint64 changeStart = 0;
    qint64 sidebarDone = 0;
    // Connected before the sidebar exists, so it runs before the sidebar's handler; the other runs after.
    QObject::connect(&notes, &NoteProvider::changed, [&] { changeStart = clock.nsecsElapsed(); });

    QElapsedTimer buildTimer;
    buildTimer.start();
    QWidget window;
    window.resize(220, 900);
    auto* sidebar = new FolderSidebar(&scope, &window);
    sidebar->resize(220, 900);
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
    const double buildMs = double(buildTimer.nsecsElapsed()) / 1e6;
    QObject::connect(&notes, &NoteProvider::changed, [&] { sidebarDone = clock.nsecsElapsed(); });

    const QList<Folder> folders = notes.folders();
    const QList<Note> live = notes.notes();
    if (folders.size() < 3 || live.size() < 20) {
        std::printf("database too small\n");
        return 1;
    }
    // Protect one folder so that locking has something to do.
    notes.updateFolderDetails(folders[1].id, folders[1].name, folders[1].iconName, folders[1].colorValue, true,
                              QStringLiteral("pw"));
    notes.flush();

    const int runs = 15;
    struct Change final {
        const char* name;
        std::function<void(int)> run;
    };
    const Change changes[] = {
        {"toggle a favourite (counts)", [&](int i) { notes.toggleNoteFavorite(live[i].id); }},
        {"move a note to another folder", [&](int i) {
             notes.updateNoteFolder(live[i].id, folders[i % 2 ? 0 : 2].id);
         }},
        {"select a folder", [&](int i) { notes.selectFolder(folders[size_t(i) % size_t(folders.size())].id); }},
        {"lock and unlock a folder", [&](int i) {
             if (i % 2)
                 notes.lockFolder(folders[1].id);
             else
                 notes.unlockFolder(folders[1].id, QStringLiteral("pw"));
         }},
        {"move the first folder to the end", [&](int) { notes.reorderFolders(0, int(folders.size())); }},
        {"type in a note (no sidebar work)", [&](int i) {
             notes.updateNoteContent(live[5].id, QStringLiteral("typed ") + QString::number(i));
         }},
    };

    std::printf("%d notes (%d live), %d folders (%d live); sidebar built and first shown in %.1f ms\n",
                int(notes.allNotes().size()), int(live.size()), int(notes.allFolders().size()), int(folders.size()),
                buildMs);
    std::printf("  %-34s %10s %10s %10s\n", "median per change (ms)", "store", "sidebar", "repaint");
    for (const Change& change : changes) {
        Figures figures;
        for (int i = 0; i < runs; ++i) {
            notes.flush(); // no write in flight while timing
            QCoreApplication::processEvents();
            const int updatesBefore = sidebar->updateCount();
            changeStart = sidebarDone = 0;
            const qint64 before = clock.nsecsElapsed();
            change.run(i);
            const qint64 after = clock.nsecsElapsed();
            const double sidebarMs = sidebarDone > changeStart ? double(sidebarDone - changeStart) / 1e6 : 0.0;
            figures.sidebar.push_back(sidebarMs);
            figures.store.push_back(double(after - before) / 1e6 - sidebarMs);
            // The repaint that follows, as the event loop does it: what changed, nothing else.
            const qint64 paintStart = clock.nsecsElapsed();
            if (sidebar->updateCount() != updatesBefore)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            figures.paint.push_back(double(clock.nsecsElapsed() - paintStart) / 1e6);
        }
        std::printf("  %-34s %10.3f %10.3f %10.3f\n", change.name, medianOf(figures.store),
                    medianOf(figures.sidebar), medianOf(figures.paint));
        std::fflush(stdout);
    }
    notes.flush();
    return 0;
}

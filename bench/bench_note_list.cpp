// The note list on real widgets (offscreen) over synthetic databases of 10,000 and 50,000 notes in 50
// folders, loaded through the data file like a real start. Each figure runs from the user's action to the
// list updated and repainted; beside it, the store's own share of the same step (the operation plus reading
// the view's ids) measured in the same run. Medians in milliseconds.
//
//   bench_note_list [note counts...]   (default: 10000 50000)

#include "bench_support.h"
#include "providers/note_provider.h"
#include "services/storage_mode_state.h"
#include "services/storage_service.h"
#include "synthetic_db.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/app_scope.h"
#include "widgets/note_list_model.h"
#include "widgets/note_list_panel.h"
#include "widgets/note_list_view.h"
#include "widgets/tamsel_ui_components.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

int sink = 0;

double elapsedMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void pressKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// What "the list updated" means here: the gathered changes applied and the visible cards painted.
void updateList(NoteListPanel& panel) {
    QCoreApplication::processEvents();
    panel.listView()->viewport()->repaint();
}

void benchmark(int noteCount) {
    QTemporaryDir tmp;
    BenchPaths paths(tmp.path());
    QDir().mkpath(tmp.path() + "/bin/data");
    {
        QFile file(tmp.path() + "/bin/data/" + StorageService::dataFileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(makeSyntheticJson(noteCount)) < 0) {
            std::printf("cannot write the data file\n");
            return;
        }
    }
    StorageModeState modeState;
    AppScope scope(&modeState, &paths, nullptr, nullptr);
    NoteProvider& store = scope.notes();
    QEventLoop loop;
    QObject::connect(&store, &NoteProvider::loaded, &loop, &QEventLoop::quit);
    QTimer::singleShot(600'000, &loop, &QEventLoop::quit);
    if (!store.isLoaded())
        loop.exec();
    if (!store.isLoaded()) {
        std::printf("load did not finish\n");
        return;
    }

    NoteListPanel panel(&scope);
    panel.resize(320, 900);
    panel.show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    store.selectFolder(NoteProvider::allViewId);
    store.setSortOrder(NoteSortOrder::updatedAtDesc);
    updateList(panel);
    const int rows = panel.model()->rowCount();
    const int runs = noteCount > 20000 ? 11 : 31;

    // Typing one letter into the empty search field, then taking it out again (not measured).
    QLineEdit* field = panel.searchField();
    field->setFocus();
    std::vector<double> typeFirst, typeThird, storeFirst, storeThird;
    for (int i = 0; i < runs; ++i) {
        typeFirst.push_back(elapsedMs([&] {
            pressKey(field, Qt::Key_E, QStringLiteral("e"));
            updateList(panel);
        }));
        pressKey(field, Qt::Key_Backspace, {});
        updateList(panel);
    }
    // The third letter of a word: the list shrinks from what two letters found.
    pressKey(field, Qt::Key_N, QStringLiteral("n"));
    pressKey(field, Qt::Key_O, QStringLiteral("o"));
    updateList(panel);
    int found = 0;
    for (int i = 0; i < runs; ++i) {
        typeThird.push_back(elapsedMs([&] {
            pressKey(field, Qt::Key_T, QStringLiteral("t"));
            updateList(panel);
        }));
        found = panel.model()->rowCount();
        pressKey(field, Qt::Key_Backspace, {});
        updateList(panel);
    }
    // The store's share: the same query set and the view's ids read.
    for (int i = 0; i < runs; ++i) {
        storeFirst.push_back(elapsedMs([&] {
            store.setSearchQuery(QStringLiteral("e"));
            sink += int(store.filteredNoteIds().size());
        }));
        store.setSearchQuery({});
        storeThird.push_back(elapsedMs([&] {
            store.setSearchQuery(QStringLiteral("not"));
            sink += int(store.filteredNoteIds().size());
        }));
        store.setSearchQuery(QStringLiteral("no"));
    }
    field->clear();
    store.setSearchQuery({});
    updateList(panel);

    // A keystroke in the editor on the selected note: first on a note in the middle of the list (its row
    // moves to the top), then on the note already on top (its row is repainted).
    std::vector<double> editMove, editTop, storeEdit, storeIds;
    int moves = 0, resets = 0;
    QObject::connect(panel.model(), &QAbstractItemModel::rowsMoved, [&] { ++moves; });
    QObject::connect(panel.model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    for (int i = 0; i < runs; ++i) {
        const QString id = panel.model()->noteIdAt(rows / 2);
        store.selectNote(id);
        updateList(panel);
        QString text = store.noteById(id)->content;
        editMove.push_back(elapsedMs([&] {
            text += QLatin1Char('x');
            store.updateNoteContent(id, text);
            updateList(panel);
        }));
        for (int k = 0; k < 3; ++k) {
            editTop.push_back(elapsedMs([&] {
                text += QLatin1Char('y');
                store.updateNoteContent(id, text);
                updateList(panel);
            }));
        }
        storeEdit.push_back(elapsedMs([&] {
            text += QLatin1Char('z');
            store.updateNoteContent(id, text);
        }));
        storeIds.push_back(elapsedMs([&] { sink += int(store.filteredNoteIds().size()); }));
        updateList(panel);
    }

    // Scrolling by one page.
    QScrollBar* bar = panel.listView()->verticalScrollBar();
    bar->setValue(0);
    updateList(panel);
    std::vector<double> scroll;
    for (int i = 0; i < runs * 2; ++i) {
        scroll.push_back(elapsedMs([&] {
            bar->setValue(bar->value() + bar->pageStep());
            panel.listView()->viewport()->repaint();
        }));
    }

    std::printf("%d notes (%d listed, %d found by \"not\")\n", noteCount, rows, found);
    std::printf("  type first letter \"e\"            %8.2f ms   (store %.2f ms)\n", medianOf(typeFirst),
                medianOf(storeFirst));
    std::printf("  type third letter \"no\"+\"t\"       %8.2f ms   (store %.2f ms)\n", medianOf(typeThird),
                medianOf(storeThird));
    std::printf("  edit selected note, row moves    %8.2f ms   (%d row moves, %d resets in %d edits)\n",
                medianOf(editMove), moves, resets, runs);
    std::printf("  edit selected note, on top       %8.2f ms   (store: updateNoteContent %.2f ms, "
                "filteredNoteIds %.2f ms)\n",
                medianOf(editTop), medianOf(storeEdit), medianOf(storeIds));
    std::printf("  scroll one page                  %8.2f ms\n", medianOf(scroll));
    std::fflush(stdout);
    store.flush();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    TamselTheme::apply(TamselTheme::getDarkTheme(TamselTheme::defaultAccent));
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {10000, 50000};
    for (int count : counts)
        benchmark(count);
    return sink == -1;
}

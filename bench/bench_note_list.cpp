// The note list on real widgets (offscreen) over synthetic databases of 10,000 and 50,000 notes in 50
// folders, loaded through the data file like a real start. Each figure runs from the user's action to the
// list updated: the event-loop pass that applies the gathered changes and repaints what they invalidated,
// as the application's own loop does. Medians in milliseconds, wall clock and the processor time of the
// user-interface thread (the wall clock also counts time other programs had the processor). Beside them,
// from the same run: the store's own share of the step, and a repaint of every visible card. The keystroke
// figures are the store's and the list's part of a keystroke in the editor (the editor's own part is in
// bench_editor), also with a search active.
//
//   bench_note_list [note counts...]   (default: 10000 50000)

#include "bench_support.h"
#include "main/app_scope.h"
#include "providers/note_provider.h"
#include "synthetic_db.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/note_list/note_list_model.h"
#include "widgets/note_list/note_list_panel.h"
#include "widgets/note_list/note_list_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>

#include <cstdio>
#include <vector>

namespace {

int sink = 0;

// The rest of the event-loop pass after an action: the model applies the store's changes, the list
// repaints what they touched.
void updateList() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void print(const char* what, const Timings& timings, const QString& beside = {}) {
    std::printf("  %-34s %8.2f %8.2f   %s\n", what, timings.wallMedian(), timings.cpuMedian(),
                qPrintable(beside));
}

QString storeShare(const Timings& timings) {
    return QStringLiteral("store %1 / %2").arg(timings.wallMedian(), 0, 'f', 2).arg(timings.cpuMedian(), 0, 'f', 2);
}

void benchmark(int noteCount) {
    BenchInstallation installation;
    if (!installation.writeDataFile(makeSyntheticJson(noteCount)))
        return;
    AppScope scope(installation.modeState(), installation.paths(), nullptr, nullptr);
    NoteProvider& store = scope.notes();
    if (!waitForLoad(store))
        return;

    NoteListPanel panel(&scope);
    panel.resize(320, 900);
    panel.show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    store.selectFolder(NoteProvider::allViewId);
    store.setSortOrder(NoteSortOrder::updatedAtDesc);
    updateList();
    NoteListView* list = panel.listView();
    const int rows = panel.model()->rowCount();
    const int runs = noteCount > 20000 ? 11 : 31;

    // Typing one letter into the empty search field, then taking it out again (not measured).
    QLineEdit* field = panel.searchField();
    field->setFocus();
    Timings typeFirst, typeThird, storeFirst, storeThird;
    for (int i = 0; i < runs; ++i) {
        typeFirst.add(timed([&] {
            sendKey(field, Qt::Key_E, QStringLiteral("e"));
            updateList();
        }));
        sendKey(field, Qt::Key_Backspace, {});
        updateList();
    }
    // The third letter of a word: the list shrinks from what two letters found.
    sendKey(field, Qt::Key_N, QStringLiteral("n"));
    sendKey(field, Qt::Key_O, QStringLiteral("o"));
    updateList();
    int found = 0;
    for (int i = 0; i < runs; ++i) {
        typeThird.add(timed([&] {
            sendKey(field, Qt::Key_T, QStringLiteral("t"));
            updateList();
        }));
        found = panel.model()->rowCount();
        sendKey(field, Qt::Key_Backspace, {});
        updateList();
    }
    field->clear();
    store.setSearchQuery({});
    updateList();
    // The store's share: the same steps (from the view of the text before) and the view's ids read.
    for (int i = 0; i < runs; ++i) {
        storeFirst.add(timed([&] {
            store.setSearchQuery(QStringLiteral("e"));
            sink += int(store.filteredNoteIds().size());
        }));
        store.setSearchQuery({});
        sink += int(store.filteredNoteIds().size());
    }
    store.setSearchQuery(QStringLiteral("no"));
    for (int i = 0; i < runs; ++i) {
        sink += int(store.filteredNoteIds().size());
        storeThird.add(timed([&] {
            store.setSearchQuery(QStringLiteral("not"));
            sink += int(store.filteredNoteIds().size());
        }));
        store.setSearchQuery(QStringLiteral("no"));
    }
    store.setSearchQuery({});
    updateList();

    // A keystroke in the editor on the selected note: first on a note in the middle of the list (its row
    // moves to the top, below the pinned notes; the cards in view stay), then, with the list scrolled to it,
    // on the note already in its place (its card is repainted).
    Timings editMove, editTop, storeEdit;
    int moves = 0, resets = 0;
    QObject::connect(panel.model(), &QAbstractItemModel::rowsMoved, [&] { ++moves; });
    QObject::connect(panel.model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    for (int i = 0; i < runs; ++i) {
        const QString id = panel.model()->noteIdAt(rows / 2);
        store.selectNote(id);
        updateList();
        QString text = store.noteById(id)->content;
        editMove.add(timed([&] {
            text += QLatin1Char('x');
            store.updateNoteContent(id, text);
            updateList();
        }));
        list->scrollTo(panel.model()->index(panel.model()->rowOf(id)));
        updateList();
        for (int k = 0; k < 3; ++k) {
            editTop.add(timed([&] {
                text += QLatin1Char('y');
                store.updateNoteContent(id, text);
                updateList();
            }));
        }
        storeEdit.add(timed([&] {
            text += QLatin1Char('z');
            store.updateNoteContent(id, text);
        }));
        updateList();
    }

    // The same keystroke while a search is active: the edited note is checked against the query again and
    // keeps its place among the found notes.
    sendKey(field, Qt::Key_N, QStringLiteral("n"));
    sendKey(field, Qt::Key_O, QStringLiteral("o"));
    sendKey(field, Qt::Key_T, QStringLiteral("t"));
    updateList();
    Timings editSearch;
    int stillFound = 0;
    for (int i = 0; i < runs; ++i) {
        const QString id = panel.model()->noteIdAt(panel.model()->rowCount() / 2);
        store.selectNote(id);
        updateList();
        QString text = store.noteById(id)->content;
        editSearch.add(timed([&] {
            text += QLatin1Char('x');
            store.updateNoteContent(id, text);
            updateList();
        }));
        stillFound += panel.model()->rowOf(id) >= 0 ? 1 : 0;
    }
    field->clear();
    store.setSearchQuery({});
    updateList();

    // Every visible card painted again (what a page of scrolling or a moved row above the view costs).
    Timings repaint;
    for (int i = 0; i < runs; ++i)
        repaint.add(timed([&] { list->viewport()->repaint(); }));

    // Scrolling by one page: every card in view is new.
    QScrollBar* bar = list->verticalScrollBar();
    bar->setValue(0);
    updateList();
    Timings scroll;
    for (int i = 0; i < runs * 2; ++i) {
        scroll.add(timed([&] {
            bar->setValue(bar->value() + bar->pageStep());
            updateList();
        }));
    }

    std::printf("%d notes (%d listed, %d found by \"not\"; %d cards in view)\n", noteCount, rows, found,
                list->viewport()->height() / qMax(1, list->rowRect(0).height()) + 1);
    std::printf("  %-34s %8s %8s\n", "median (ms)", "wall", "cpu");
    print("type first letter \"e\"", typeFirst, storeShare(storeFirst));
    print("type third letter \"no\"+\"t\"", typeThird, storeShare(storeThird));
    print("edit selected note, row moves", editMove,
          QStringLiteral("%1 row moves, %2 resets in %3 edits").arg(moves).arg(resets).arg(runs));
    print("edit selected note, on top", editTop, storeShare(storeEdit));
    print("edit selected note, search \"not\"", editSearch,
          QStringLiteral("still listed after %1 of %2 edits").arg(stillFound).arg(runs));
    print("scroll one page", scroll);
    print("repaint every card in view", repaint);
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

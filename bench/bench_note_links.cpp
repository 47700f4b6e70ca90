// Links between notes over synthetic databases of 10,000 and 50,000 notes (every tenth note links to another
// one by its title), on the real main window (offscreen, 1400 x 900). Prints medians (and the slowest run) in
// milliseconds, wall time and the interface thread's CPU time:
//   index made          reading every note's title and links after the load, on a worker (the copy of the
//                       notes it reads is made on the interface thread: that part is printed beside);
//   first answer        a question asked at once, which waits for the worker;
//   complete            the title index answering what was typed after `[[` (20 titles at most);
//   keystroke + list    one letter typed after `[[` in the content field of a 2 KB note, until the window has
//                       been painted again with the narrowed completion list (the figure to keep within 16
//                       ms);
//   keystroke, no link  the same letter typed outside a link, as the baseline from the same run;
//   mentions after edit another note's text changed, then the notes linking to the open one asked for.
//
//   bench_note_links [note counts...]   (default: 10000 50000)

#include "bench_support.h"
#include "main/app_scope.h"
#include "main/main_3_column_screen.h"
#include "providers/note_link_index.h"
#include "providers/settings_provider.h"
#include "synthetic_db.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_editor_body.h"
#include "widgets/editor/note_editor_panel.h"
#include "widgets/editor/note_link_completer.h"
#include "widgets/window/frameless_window.h"

#include <QApplication>

#include <cstdio>

namespace {

int sink = 0;

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void printRow(const char* label, const Timings& timings) {
    std::printf("  %-22s %8.3f ms  (cpu %8.3f ms, slowest %8.3f ms)\n", label, timings.wallMedian(),
                timings.cpuMedian(), *std::max_element(timings.wall.begin(), timings.wall.end()));
}

void benchmark(int noteCount) {
    BenchInstallation installation;
    AppData data = makeSyntheticData(noteCount);
    for (qsizetype i = 0; i + 7 < data.notes.size(); i += 10)
        data.notes[i].content +=
            QStringLiteral("\n\nSee also [[") + data.notes[i + 7].title + QStringLiteral("]].");
    Note typed;
    typed.id = QStringLiteral("bench-typed");
    typed.folderId = data.folders.first().id;
    typed.title = QStringLiteral("Typed note");
    while (typed.content.size() < 2048)
        typed.content += QStringLiteral("Lorem ipsum dolor sit amet, 日本語のテキスト. ");
    typed.content.truncate(2048);
    data.notes.append(typed);
    if (!installation.writeDataFile(data.toJson()))
        return;

    AppScope scope(installation.modeState(), installation.paths(), nullptr, nullptr);
    scope.theme();
    NoteProvider& notes = scope.notes();
    scope.locale();
    scope.settings();
    if (!benchWaitUntil([&] { return notes.isLoaded() && scope.settings().isLoaded(); }, 60000)) {
        std::printf("stores did not load\n");
        return;
    }
    const Timing copy = timed([&] { sink += int(notes.allNotes().size()); });
    NoteLinkIndex* made = nullptr;
    const Timing start = timed([&] { made = &NoteLinkIndex::of(notes); });
    NoteLinkIndex& index = *made;
    QElapsedTimer building;
    building.start();
    const Timing firstAnswer = timed([&] { sink += int(index.complete(u"").size()); });
    const double builtMs = double(building.nsecsElapsed()) / 1e6;

    Timings complete;
    const QStringList typings{"a", "e", "s", "st", "the", "no", "zq", "日本", "note 1"};
    for (int round = 0; round < 5; ++round) {
        for (const QString& text : typings)
            complete.add(timed([&] { sink += int(index.complete(text).size()); }));
    }

    FramelessWindow window;
    auto* screen = new Main3ColumnScreen(&scope);
    window.setContent(screen);
    window.resize(1400, 900);
    window.show();
    notes.selectFolder(NoteProvider::allViewId);
    notes.selectNote(typed.id);
    settle();
    NoteEditorBody* body = screen->editorPanel()->body();
    body->setViewMode(ViewMode::edit);
    MarkdownTextEdit* field = body->contentField();
    benchWaitUntil([field] { return field->isLaidOut(); }, 60000);
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    auto* completer = field->findChild<NoteLinkCompleter*>();
    settle();

    const QString letters = QStringLiteral("setano");
    Timings plain;
    Timings withList;
    int listed = 0;
    for (int round = 0; round < 10; ++round) {
        for (const QChar letter : letters) {
            plain.add(timed([&] {
                sendKey(field, Qt::Key_A, QString(letter));
                window.repaint();
            }));
        }
        sendKey(field, Qt::Key_BracketLeft, QStringLiteral("["));
        sendKey(field, Qt::Key_BracketLeft, QStringLiteral("["));
        settle();
        for (const QChar letter : letters.left(3)) {
            withList.add(timed([&] {
                sendKey(field, Qt::Key_A, QString(letter));
                window.repaint();
            }));
            listed += completer->isVisible() ? int(completer->offeredIds().size()) : 0;
        }
        sendKey(field, Qt::Key_Escape, QString());
        for (int i = 0; i < 5; ++i)
            sendKey(field, Qt::Key_Backspace, QString());
        settle();
    }

    Timings mentions;
    const QString other = data.notes.at(3).id;
    for (int round = 0; round < 20; ++round) {
        notes.updateNoteContent(other, data.notes.at(3).content + QString(round % 2 ? "[[Typed note]]" : ""));
        mentions.add(timed([&] { sink += int(index.linkingNotes(typed.id).size()); }));
    }

    std::printf("%d notes (on average %d titles listed while typing a link)\n", noteCount,
                listed / int(withList.wall.size()));
    std::printf("  %-22s %8.3f ms  (on the interface thread %.3f ms; one copy of every note alone %.3f ms)\n",
                "index made", start.wallMs + builtMs, start.wallMs, copy.wallMs);
    std::printf("  %-22s %8.3f ms  (waiting for the worker when asked at once)\n", "first answer",
                firstAnswer.wallMs);
    printRow("complete", complete);
    printRow("keystroke + list", withList);
    printRow("keystroke, no link", plain);
    printRow("mentions after edit", mentions);
    std::fflush(stdout);
    notes.flush();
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

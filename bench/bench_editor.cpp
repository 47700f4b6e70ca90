// The editor on the real main window (offscreen, all columns that exist, "All Notes" sorted by last update):
// a keystroke in the content field of a 2 KB note at 10,000 and 50,000 notes, a keystroke in a 1 MB note (at
// its end and on its third line, where the text view lays out everything below again),
// and opening a 1 MB and a 2 KB note. A keystroke counts from the key event to the end of the event-loop
// pass that repaints the window; opening counts from the selection to the same point, highlighting
// included; before it the application idles for a moment, as it does while the user reads a note, so work
// deferred to idle time is done. What the editor still does after that pass (the rest of a long note laid
// out in the background) is printed beside it: its CPU time and its longest event-loop pass. Prints medians
// in milliseconds, wall time and the interface thread's CPU time, with a baseline from the same run: the
// same key event in a bare QTextEdit holding the same text without line height or highlighting.
//
//   bench_editor [note counts...]   (default: 10000 50000)

#include "bench_support.h"
#include "main/app_scope.h"
#include "main/main_3_column_screen.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "providers/settings_provider.h"
#include "providers/theme_provider.h"
#include "services/storage_mode_state.h"
#include "synthetic_db.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_editor_panel.h"
#include "widgets/window/frameless_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // Without a running event loop objects handed to deleteLater() stay (a closed note's editor body would
    // go on following the store); the application's loop deletes them at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void typeKey(QWidget* target, char c) {
    const QString text(QChar::fromLatin1(c));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One measurement: wall time and the CPU time of the interface thread, in milliseconds.
struct Sample {
    double wall = 0;
    double cpu = 0;
};

struct Samples {
    std::vector<double> wall, cpu;
    void add(Sample s) {
        wall.push_back(s.wall);
        cpu.push_back(s.cpu);
    }
};

Sample timedMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    const double cpuStart = threadCpuMs();
    timer.start();
    work();
    return {double(timer.nsecsElapsed()) / 1e6, threadCpuMs() - cpuStart};
}

void printRow(const char* label, const Samples& samples, const char* note = "") {
    std::printf("  %-34s %8.3f ms  (cpu %8.3f ms)%s\n", label, medianOf(samples.wall), medianOf(samples.cpu),
                note);
}

// About 1 MB of Markdown: the synthetic notes' texts one after another, fences included.
QString bigContent(const AppData& data) {
    QString text;
    for (const Note& note : data.notes) {
        text += note.content + u'\n';
        if (text.size() * 2 >= 1'000'000)
            break;
    }
    return text;
}

Note makeNote(const QString& id, const QString& folderId, const QString& title, const QString& content) {
    Note note;
    note.id = id;
    note.folderId = folderId;
    note.title = title;
    note.content = content;
    return note;
}

// One event-loop pass that waits for something to do; a ticking timer bounds the wait.
void waitingPass() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The user reads a note before opening the next one.
void idle(int ms) {
    QTimer tick;
    tick.start(10);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        waitingPass();
}

// The work left after an opening: event-loop passes for `ms` milliseconds, their CPU time and the longest.
struct Tail {
    double cpu = 0;
    double longestPass = 0;
};

Tail tailOf(int ms) {
    Tail tail;
    QTimer tick;
    tick.start(10);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        const Sample pass = timedMs(waitingPass);
        tail.cpu += pass.cpu;
        tail.longestPass = std::max(tail.longestPass, pass.wall);
    }
    return tail;
}

// `runs` keystrokes typed at the end of the content field (or on its third line), once the note is laid out
// (as the user reads the opened note first).
Samples keystrokes(MarkdownTextEdit* field, int runs, bool nearTop = false) {
    benchWaitUntil([field] { return field->isLaidOut(); }, 60000);
    field->setFocus();
    if (nearTop) {
        field->moveCursor(QTextCursor::Start);
        field->moveCursor(QTextCursor::Down);
        field->moveCursor(QTextCursor::Down);
        field->moveCursor(QTextCursor::EndOfLine);
    } else {
        field->moveCursor(QTextCursor::End);
    }
    settle();
    Samples samples;
    for (int i = 0; i < runs; ++i) {
        samples.add(timedMs([&] {
            typeKey(field, char('a' + i % 26));
            settle();
        }));
    }
    return samples;
}

void benchmark(int noteCount) {
    BenchInstallation installation;
    AppData data = makeSyntheticData(noteCount);
    const QString folderId = data.folders.first().id;
    const QString big = bigContent(data);
    QString small = data.notes.first().content.left(2048);
    while (small.size() < 2048)
        small += QStringLiteral("Lorem ipsum dolor sit amet, 日本語のテキスト. ");
    small.truncate(2048);
    data.notes.append(makeNote("bench-small", folderId, "Small note", small));
    data.notes.append(makeNote("bench-big", folderId, "Big note", big));
    data.notes.append(makeNote("bench-other", folderId, "Other note", "other"));
    // Long lines: a pasted blob of minified data or an inline image.
    const auto longLine = [](qsizetype length) {
        QString line;
        while (line.size() < length)
            line += QStringLiteral("{\"key\":\"value\",\"list\":[1,2,3]},");
        line.truncate(length);
        return line;
    };
    data.notes.append(makeNote("bench-line400k", folderId, "Long line", longLine(400'000)));
    data.notes.append(makeNote("bench-line5m", folderId, "Very long line", longLine(5'000'000)));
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
    FramelessWindow window;
    auto* screen = new Main3ColumnScreen(&scope);
    window.setContent(screen);
    window.resize(1400, 900);
    window.show();
    notes.selectFolder(NoteProvider::allViewId);
    notes.setSortOrder(NoteSortOrder::updatedAtDesc);
    settle();
    NoteEditorPanel* panel = screen->editorPanel();

    std::vector<double> tailCpu, tailLongest;
    const auto open = [&](const QString& id) {
        notes.selectNote(QStringLiteral("bench-other"));
        settle();
        idle(600);
        const Sample sample = timedMs([&] {
            notes.selectNote(id);
            settle();
        });
        const Tail tail = tailOf(1500);
        tailCpu.push_back(tail.cpu);
        tailLongest.push_back(tail.longestPass);
        return sample;
    };

    std::printf("%d notes (+3), small note %lld chars, big note %lld chars (%.2f MB as UTF-16)\n", noteCount,
                qlonglong(small.size()), qlonglong(big.size()), big.size() * 2 / 1e6);

    Samples openSmall, openBig;
    for (int i = 0; i < 7; ++i)
        openSmall.add(open(QStringLiteral("bench-small")));
    const double smallTailCpu = medianOf(tailCpu);
    const double smallTailLongest = medianOf(tailLongest);
    tailCpu.clear();
    tailLongest.clear();
    for (int i = 0; i < 5; ++i)
        openBig.add(open(QStringLiteral("bench-big")));

    Samples openLine, openLine5m;
    for (int i = 0; i < 3; ++i)
        openLine.add(open(QStringLiteral("bench-line400k")));
    for (int i = 0; i < 3; ++i)
        openLine5m.add(open(QStringLiteral("bench-line5m")));
    const Samples lineKey = keystrokes(panel->body()->contentField(), 60);

    notes.selectNote(QStringLiteral("bench-small"));
    settle();
    const Samples smallKey = keystrokes(panel->body()->contentField(), 60);
    notes.selectNote(QStringLiteral("bench-big"));
    settle();
    const Samples bigKey = keystrokes(panel->body()->contentField(), 40);
    const Samples bigTopKey = keystrokes(panel->body()->contentField(), 40, true);

    // Baseline: a bare text field with the big text, same key events.
    QTextEdit bare;
    bare.setAcceptRichText(false);
    bare.resize(900, 800);
    bare.setPlainText(big);
    bare.show();
    settle();
    bare.setFocus();
    bare.moveCursor(QTextCursor::End);
    Samples bareTimes;
    for (int i = 0; i < 40; ++i)
        bareTimes.add(timedMs([&] {
            typeKey(&bare, 'x');
            settle();
        }));

    printRow("keystroke, 2 KB note", smallKey);
    printRow("keystroke, 1 MB note", bigKey);
    printRow("keystroke, 1 MB note, third line", bigTopKey);
    printRow("keystroke, bare QTextEdit 1 MB", bareTimes, " baseline");
    printRow("keystroke, one 5 MB line", lineKey, "  target 16 ms");
    printRow("open 2 KB note", openSmall);
    std::printf("    %-32s cpu %8.3f ms, longest pass %8.3f ms\n", "then, in 1.5 s:", smallTailCpu, smallTailLongest);
    printRow("open one 400,000-character line", openLine, "  target 300 ms");
    printRow("open one 5 MB line", openLine5m, "  target 300 ms");
    printRow("open 1 MB note", openBig);
    std::printf("    %-32s cpu %8.3f ms, longest pass %8.3f ms\n", "then, in 1.5 s:", medianOf(tailCpu),
                medianOf(tailLongest));
    notes.flush();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    TamselTheme::apply(TamselTheme::getDarkTheme(TamselTheme::defaultAccent));
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {10000, 50000};
    for (const int count : counts)
        benchmark(count);
    return 0;
}

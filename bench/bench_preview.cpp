// The Markdown preview on notes of 2 KB, 100 KB and 1 MB shaped like real notes (headings, long lists,
// tasks, tables, code, quotes, Japanese text and emoji), offscreen at 700 x 800. Prints medians in
// milliseconds:
//  - open (a new preview, as the editor makes for each note) and rebuild (the same preview, another text):
//    from setContent to the first painted screen, to the whole note painted (large notes are built off the
//    interface thread; a new preview shows the note's first part meanwhile) and to the layout reaching the
//    note's end. Beside the wall times: the CPU time of the whole process and of the interface thread alone
//    (on a busy shared machine wall times include waiting for a processor) up to the end of the layout, and
//    the longest gap between two ticks of a 1 ms timer on the interface thread in that time;
//  - hostile notes (nesting thousands deep, a 10 MB line, a table of 5,000 columns, a million task boxes),
//    each in a new preview: until the whole bounded document is painted and laid out, with the longest stall;
//  - task toggle: a click on a task box in the middle of a scrolled 100 KB note until repainted, with the
//    scroll position checked.
//
//   bench_preview [runs]   (default 15)

#include "bench_support.h"
#include "theme/tamsel_theme.h"
#include "widgets/markdown_preview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

QString section(int i) {
    QString s;
    s += QStringLiteral("## Section %1 — 週次レビュー 📝\n").arg(i);
    s += QStringLiteral("Notes from the meeting on item %1, with **bold** words, *emphasis* and `code`.\n"
                        "二行目の文章です。リンク: https://example.org/page/%1 と [docs](file:///tmp/doc%1.md).\n\n")
             .arg(i);
    for (int j = 0; j < 8; ++j)
        s += QStringLiteral("- Point %1.%2 about the plan and its follow-up\n").arg(i).arg(j);
    s += u'\n';
    for (int j = 0; j < 4; ++j)
        s += QStringLiteral("- [%1] Task %2.%3 to finish\n").arg(j % 2 ? u'x' : u' ').arg(i).arg(j);
    s += QStringLiteral("\n| Name | Qty | Note |\n|:--|--:|---|\n");
    for (int j = 0; j < 4; ++j)
        s += QStringLiteral("| item %1 | %2 | 備考 %1 |\n").arg(j).arg(j * 3);
    s += QStringLiteral("\n```cpp\n");
    for (int j = 0; j < 8; ++j)
        s += QStringLiteral("int value%1 = compute(%1, \"text\"); // step\n").arg(j);
    s += QStringLiteral("```\n\n> A quoted remark about section %1.\n\n").arg(i);
    return s;
}

QString noteOf(qsizetype bytes, int salt) {
    QString note = QStringLiteral("# Note %1\n\n").arg(salt);
    qsizetype size = note.toUtf8().size();
    for (int i = 0; size < bytes; ++i) {
        const QString more = section(i);
        size += more.toUtf8().size();
        note += more;
    }
    return note;
}

// Serves events until `done` holds, sleeping between them. (The overload of processEvents with a time limit
// drops WaitForMoreEvents and returns at once when nothing is pending: waiting with it spins the interface
// thread, which then competes with the builder for the processor and is counted as the preview's work.)
template <typename Done>
void waitUntil(Done done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The viewport painted once, as the window system would.
void paint(MarkdownPreview& preview) {
    QPixmap pixmap(preview.viewport()->size());
    preview.viewport()->render(&pixmap);
}

// CPU time of the whole process (all threads), in milliseconds: on a shared machine this shows the work
// done apart from the time spent waiting for a processor.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Gaps between two ticks of a 1 ms timer on the interface thread: in wall time (includes waiting for a
// processor on a busy machine) and in the interface thread's own CPU time (the work that held input back).
class StallMeter final {
public:
    StallMeter() {
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_lastCpu = threadCpuMs();
        m_ticker.start();
    }

    // The longest gaps up to now (the gap still open counts).
    double longestMs() const { return double(std::max(m_longest, m_clock.elapsed() - m_last)); }
    double longestCpuMs() const { return std::max(m_longestCpu, threadCpuMs() - m_lastCpu); }

private:
    void tick() {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        const double cpuNow = threadCpuMs();
        m_longestCpu = std::max(m_longestCpu, cpuNow - m_lastCpu);
        m_lastCpu = cpuNow;
    }

    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    double m_lastCpu = 0;
    double m_longestCpu = 0;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TamselTheme::apply(TamselTheme::getDarkTheme(TamselTheme::defaultAccent));
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;

    MarkdownPreview preview(nullptr, nullptr);
    preview.resize(700, 800);
    preview.show();

    for (qsizetype size : {qsizetype(2 * 1024), qsizetype(100 * 1024), qsizetype(1024 * 1024)}) {
        const QString a = noteOf(size, 1);
        const QString b = noteOf(size, 2);
        // Opening a note: the editor makes a new preview for it, as here. Rebuilding: the same preview gets
        // another text (an edit made in the other mode).
        for (const bool open : {true, false}) {
            std::vector<double> painted, whole, laidOut, cpu, uiCpu, stalls, cpuStalls;
            for (int run = 0; run < runs; ++run) {
                // As the editor does: the new preview gets the note's text, then is shown.
                std::unique_ptr<MarkdownPreview> fresh;
                if (open) {
                    fresh = std::make_unique<MarkdownPreview>(nullptr, nullptr);
                    fresh->resize(700, 800);
                }
                MarkdownPreview& view = open ? *fresh : preview;
                QElapsedTimer timer;
                timer.start();
                const double cpuStart = cpuMs();
                const double uiStart = threadCpuMs();
                const StallMeter stall;
                view.setContent(run % 2 ? b : a);
                view.show();
                waitUntil([&] { return !view.shown().content.isNull(); });
                paint(view);
                painted.push_back(double(timer.nsecsElapsed()) / 1e6);
                waitUntil([&] { return !view.isBuilding(); });
                paint(view);
                whole.push_back(double(timer.nsecsElapsed()) / 1e6);
                waitUntil([&] { return view.isLaidOut(); });
                laidOut.push_back(double(timer.nsecsElapsed()) / 1e6);
                cpu.push_back(cpuMs() - cpuStart);
                uiCpu.push_back(threadCpuMs() - uiStart);
                stalls.push_back(stall.longestMs());
                cpuStalls.push_back(stall.longestCpuMs());
            }
            std::printf("preview %7lld bytes, %s: first paint %7.1f ms, whole note painted %7.1f ms, laid out to its"
                        " end %7.1f ms (cpu %7.1f ms, of it on the interface thread %7.1f ms), longest interface"
                        " stall %6.1f ms (%5.1f ms of its CPU) (medians of %d)\n",
                        qlonglong(a.toUtf8().size()), open ? "open   " : "rebuild", medianOf(painted),
                        medianOf(whole), medianOf(laidOut), medianOf(cpu), medianOf(uiCpu), medianOf(stalls),
                        medianOf(cpuStalls), runs);
            std::fflush(stdout);
        }
    }

    // Notes written to hurt the preview, each opened in a new preview: time until the whole (bounded) document
    // is on screen and until it is laid out, and the longest stall of the interface thread meanwhile.
    {
        QString wide;
        for (int c = 0; c < 5000; ++c)
            wide += QStringLiteral("|c%1").arg(c);
        wide += QStringLiteral("|\n") + QStringLiteral("|-").repeated(5000) + QStringLiteral("|\n") +
                QStringLiteral("|v").repeated(5000) + QStringLiteral("|\n");
        const std::pair<const char*, QString> attacks[] = {
            {"lists 20,000 deep", QStringLiteral("- ").repeated(20000) + QStringLiteral("deep")},
            {"quotes 5,000 deep", QStringLiteral(">").repeated(5000) + QStringLiteral(" deep")},
            {"a line of 10 MB", QStringLiteral("word ").repeated(2 * 1024 * 1024)},
            {"a table of 5,000 columns", wide},
            {"a million task boxes", QStringLiteral("- [ ] t\n").repeated(1000000)},
        };
        const int attackRuns = std::min(runs, 3);
        for (const auto& [name, content] : attacks) {
            std::vector<double> whole, laidOut, stalls, cpuStalls;
            for (int run = 0; run < attackRuns; ++run) {
                MarkdownPreview view(nullptr, nullptr);
                view.resize(700, 800);
                view.show();
                QCoreApplication::processEvents();
                QElapsedTimer timer;
                timer.start();
                const StallMeter stall;
                view.setContent(content);
                waitUntil([&] { return !view.isBuilding(); });
                paint(view);
                whole.push_back(double(timer.nsecsElapsed()) / 1e6);
                waitUntil([&] { return view.isLaidOut(); });
                laidOut.push_back(double(timer.nsecsElapsed()) / 1e6);
                stalls.push_back(stall.longestMs());
                cpuStalls.push_back(stall.longestCpuMs());
            }
            std::printf("hostile note, %-26s: whole document painted %8.1f ms, laid out %8.1f ms, longest interface"
                        " stall %6.1f ms (%5.1f ms of its CPU) (medians of %d)\n",
                        name, medianOf(whole), medianOf(laidOut), medianOf(stalls), medianOf(cpuStalls), attackRuns);
            std::fflush(stdout);
        }
    }

    // Toggling a task in a 100 KB note scrolled to its middle.
    const QString note = noteOf(100 * 1024, 3);
    preview.setContent(note);
    waitUntil([&] { return !preview.isBuilding(); });
    paint(preview);
    QScrollBar* bar = preview.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    paint(preview);
    const int scroll = bar->value();
    int box = -1;
    for (int i = 0; i < preview.shown().tasks.size() && box < 0; ++i) {
        if (preview.viewport()->rect().contains(preview.taskBoxRect(i)))
            box = i;
    }
    QObject::connect(&preview, &MarkdownPreview::contentEdited, &preview,
                     [&preview](const QString& text) { preview.setContent(text); });
    std::vector<double> toggles;
    std::vector<double> toggleCpu;
    bool kept = true;
    for (int run = 0; run < runs * 2; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMs();
        preview.toggleTask(box);
        QCoreApplication::processEvents();
        paint(preview);
        toggles.push_back(double(timer.nsecsElapsed()) / 1e6);
        toggleCpu.push_back(cpuMs() - cpuStart);
        kept = kept && bar->value() == scroll;
    }
    std::printf("task toggle in a %lld-byte note: %.2f ms (cpu %.2f ms) (median of %d), scroll position %s\n",
                qlonglong(note.toUtf8().size()), medianOf(toggles), medianOf(toggleCpu), runs * 2,
                kept ? "kept" : "LOST");
    return 0;
}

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
//    scroll position checked;
//  - long text shapes (a line of 5 MB with spaces, one without, a million short lines), each in a new
//    preview: first paint, whole document painted and laid out, the longest stall, beside their targets;
//  - a note of 400 large photos (a 12-megapixel JPEG and a 6-megapixel PNG drawn here, linked under 400 names
//    in a temporary folder): first paint, the first screen's pictures painted, the longest stall, then a
//    scroll through the whole note a screen at a time (each painted until its pictures arrived), with the
//    process's peak memory and the bytes of decoded pictures held against their budget.
//
//   bench_preview [runs] [all|notes|hostile|shapes|images]   (defaults 15, all)

#include "bench_support.h"
#include "theme/tamsel_theme.h"
#include "widgets/preview/markdown_preview.h"
#include "widgets/preview/markdown_preview_images.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <unistd.h>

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

// The process's resident memory now and at its peak (since the last resetPeakMemory), in MiB.
double memoryMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}
double residentMiB() {
    return memoryMiB("VmRSS:");
}
double peakMiB() {
    return memoryMiB("VmHWM:");
}
void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

const char* verdict(double value, double target) {
    return value <= target ? "ok" : "OVER";
}

// A picture with detail everywhere, as a photo has (flat colours would decode unrealistically fast).
QImage photoLike(QSize size, quint32 seed) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(0x2E5E8C));
    sky.setColorAt(1, QColor(0xD9A441));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(seed);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3000; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(random.generate()));
        const int w = random.bounded(8, size.width() / 12);
        painter.drawEllipse(random.bounded(size.width()), random.bounded(size.height()), w, w * 2 / 3);
    }
    painter.end();
    // Noise over it, as a camera's sensor adds.
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int n = int(random.bounded(17)) - 8;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    return image;
}

// Opens `content` in a new preview as the editor does and reports first paint, whole document painted, laid
// out and the longest stall of the interface thread meanwhile.
struct OpenFigures {
    double firstPaint = 0, whole = 0, laidOut = 0, stall = 0, stallCpu = 0;
};
OpenFigures openInNewPreview(const QString& content) {
    OpenFigures figures;
    MarkdownPreview view(nullptr, nullptr);
    view.resize(700, 800);
    QElapsedTimer timer;
    timer.start();
    const StallMeter stall;
    view.setContent(content);
    view.show();
    waitUntil([&] { return !view.shown().content.isNull(); });
    paint(view);
    figures.firstPaint = double(timer.nsecsElapsed()) / 1e6;
    waitUntil([&] { return !view.isBuilding(); });
    paint(view);
    figures.whole = double(timer.nsecsElapsed()) / 1e6;
    waitUntil([&] { return view.isLaidOut(); });
    figures.laidOut = double(timer.nsecsElapsed()) / 1e6;
    figures.stall = stall.longestMs();
    figures.stallCpu = stall.longestCpuMs();
    return figures;
}

// The figures a note of any shape is held to: its first screen painted within 300 ms of opening, and the
// window answering input meanwhile (no stall of the interface thread longer than a few frames).
constexpr double kFirstPaintTargetMs = 300;
constexpr double kStallTargetMs = 50;

void longTextShapes(int runs) {
    QString words;
    for (int i = 0; words.size() < 5 * 1024 * 1024; ++i)
        words += QStringLiteral("word%1 and more text ").arg(i % 1000);
    QString solid;
    solid.reserve(5 * 1024 * 1024);
    for (int i = 0; solid.size() < 5 * 1024 * 1024; ++i)
        solid += QChar(u'a' + i % 26);
    QString lines;
    for (int i = 0; i < 1000000; ++i)
        lines += QString::number(i) + QStringLiteral(" ok\n");
    const std::pair<const char*, QString> shapes[] = {
        {"a line of 5 MB (words)", words},
        {"a line of 5 MB (no spaces)", solid},
        {"a million short lines", lines},
    };
    const int shapeRuns = std::min(runs, 3);
    for (const auto& [name, content] : shapes) {
        std::vector<double> first, whole, laidOut, stalls, cpuStalls;
        for (int run = 0; run < shapeRuns; ++run) {
            const OpenFigures figures = openInNewPreview(content);
            first.push_back(figures.firstPaint);
            whole.push_back(figures.whole);
            laidOut.push_back(figures.laidOut);
            stalls.push_back(figures.stall);
            cpuStalls.push_back(figures.stallCpu);
        }
        std::printf(
            "shape %-28s (%5.1f MB): first paint %7.1f ms (target <= %.0f: %s), whole document painted"
            " %7.1f ms, laid out %8.1f ms, longest interface stall %6.1f ms (%5.1f ms of its CPU; target"
            " <= %.0f: %s) (medians of %d)\n",
            name, double(content.toUtf8().size()) / 1e6, medianOf(first), kFirstPaintTargetMs,
            verdict(medianOf(first), kFirstPaintTargetMs), medianOf(whole), medianOf(laidOut),
            medianOf(stalls), medianOf(cpuStalls), kStallTargetMs, verdict(medianOf(stalls), kStallTargetMs),
            shapeRuns);
        std::fflush(stdout);
    }
}

void fourHundredPhotos() {
    QTemporaryDir dir;
    QElapsedTimer made;
    made.start();
    const QString jpeg = dir.filePath(QStringLiteral("source.jpg"));
    const QString png = dir.filePath(QStringLiteral("source.png"));
    if (!photoLike(QSize(4000, 3000), 1).save(jpeg, "JPEG", 90) ||
        !photoLike(QSize(3000, 2000), 2).save(png)) {
        std::printf("cannot write the photos\n");
        return;
    }
    QString note = QStringLiteral("# Holiday photos\n\n");
    for (int i = 0; i < 400; ++i) {
        const bool isPng = i % 8 == 7;
        const QString path = dir.filePath(
            QStringLiteral("photo%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(isPng ? "png" : "jpg"));
        if (::link(QFile::encodeName(isPng ? png : jpeg).constData(), QFile::encodeName(path).constData()) !=
            0) {
            std::printf("cannot link the photos\n");
            return;
        }
        note += QStringLiteral("![Photo %1](%2)\n\nDay %1: a short caption under the picture.\n\n")
                    .arg(i)
                    .arg(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    }
    std::printf(
        "400 photos (350 JPEG 4000 x 3000 of %.1f MB, 50 PNG 3000 x 2000 of %.1f MB) made in %.1f s; note of"
        " %lld bytes\n",
        double(QFileInfo(jpeg).size()) / 1e6, double(QFileInfo(png).size()) / 1e6,
        double(made.elapsed()) / 1e3, qlonglong(note.toUtf8().size()));
    std::fflush(stdout);

    const double baseline = residentMiB();
    resetPeakMemory();
    MarkdownPreview view(nullptr, nullptr);
    view.resize(700, 800);
    view.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<StallMeter> stall = std::make_unique<StallMeter>();
    view.setContent(note);
    waitUntil([&] { return !view.shown().content.isNull(); });
    paint(view);
    const double firstPaint = double(timer.nsecsElapsed()) / 1e6;
    waitUntil([&] { return !view.isBuilding(); });
    paint(view);
    const double whole = double(timer.nsecsElapsed()) / 1e6;
    waitUntil([&] { return view.isLaidOut(); });
    const double laidOut = double(timer.nsecsElapsed()) / 1e6;
    // The pictures of the first screen arrive from the decoding threads and are painted.
    waitUntil([&] { return view.pictures().pendingCount() == 0; });
    paint(view);
    const double pictures = double(timer.nsecsElapsed()) / 1e6;
    const double openStall = stall->longestMs();
    const double openPeak = peakMiB() - baseline;
    constexpr double budgetMiB = MarkdownPreviewImages::budgetBytes / 1048576.0;
    std::printf("photos: open: first paint %.1f ms (target <= %.0f: %s), whole note painted %.1f ms, laid "
                "out %.1f ms,"
                " first screen's pictures painted %.1f ms, longest interface stall %.1f ms (%.1f ms of its "
                "CPU; target"
                " <= %.0f: %s), peak"
                " memory +%.0f MiB, pictures held %.1f MiB (budget %.0f MiB: %s)\n",
                firstPaint, kFirstPaintTargetMs, verdict(firstPaint, kFirstPaintTargetMs), whole, laidOut,
                pictures, openStall, stall->longestCpuMs(), kStallTargetMs,
                verdict(openStall, kStallTargetMs), openPeak, double(view.pictures().heldBytes()) / 1048576.0,
                budgetMiB, verdict(double(view.pictures().heldBytes()) / 1048576.0, budgetMiB));
    std::fflush(stdout);

    // Through the whole note a screen at a time, each screen painted as it arrives.
    QScrollBar* bar = view.verticalScrollBar();
    stall = std::make_unique<StallMeter>();
    timer.restart();
    int screens = 0;
    qint64 mostHeld = 0;
    std::vector<double> arrivals; // from a screen's first paint to its pictures painted
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(value);
        QElapsedTimer screen;
        screen.start();
        paint(view);
        QCoreApplication::processEvents();
        waitUntil([&] { return view.pictures().pendingCount() == 0; });
        paint(view);
        arrivals.push_back(double(screen.nsecsElapsed()) / 1e6);
        mostHeld = std::max(mostHeld, view.pictures().heldBytes());
        ++screens;
        if (value >= bar->maximum())
            break;
    }
    const double scrolled = double(timer.nsecsElapsed()) / 1e6;
    std::printf(
        "photos: scroll through %d screens, each painted until its pictures arrived: %.1f ms (a screen's"
        " pictures: median %.1f ms, slowest %.1f ms), %d pictures decoded, longest interface stall %.1f ms"
        " (%.1f ms of its CPU; target <= %.0f: %s), peak memory +%.0f MiB, resident at the end +%.0f MiB, "
        "pictures held at most"
        " %.1f MiB (budget %.0f MiB: %s)\n",
        screens, scrolled, medianOf(arrivals), *std::max_element(arrivals.begin(), arrivals.end()),
        view.pictures().decodeCount(), stall->longestMs(), stall->longestCpuMs(), kStallTargetMs,
        verdict(stall->longestMs(), kStallTargetMs), peakMiB() - baseline, residentMiB() - baseline,
        double(mostHeld) / 1048576.0, budgetMiB, verdict(double(mostHeld) / 1048576.0, budgetMiB));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TamselTheme::apply(TamselTheme::getDarkTheme(TamselTheme::defaultAccent));
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 15;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("all");
    const auto wanted = [&only](const char* part) { return only == u"all" || only == QLatin1String(part); };

    MarkdownPreview preview(nullptr, nullptr);
    preview.resize(700, 800);
    preview.show();

    for (qsizetype size : {qsizetype(2 * 1024), qsizetype(100 * 1024), qsizetype(1024 * 1024)}) {
        if (!wanted("notes"))
            break;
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
    if (wanted("hostile")) {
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

    if (wanted("shapes"))
        longTextShapes(runs);
    if (wanted("images"))
        fourHundredPhotos();
    if (!wanted("notes"))
        return 0;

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

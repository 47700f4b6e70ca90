// The content field alone with texts of extreme shapes: one very long line, a million short lines, a large
// note of ordinary Markdown. For each: opening (loading the text until the first screen is painted), the
// event-loop passes after it (the longest one, and how long until the whole text is laid out), and a
// keystroke at the end, in the middle and at the start of the text (the interface thread's CPU time from the
// key event to the end of the pass that repaints). Prints medians in milliseconds beside the targets: a
// keystroke at most 16 ms of interface work, the first screen within 300 ms, no pass longer than 50 ms.
//
//   bench_editor_shapes [shape names...]
//
// Names: line400k line5m lines100k (the default), lines1m markdown10m. The last two still take minutes to
// open: the text layout redoes the position of every line after an edit and lays a new text out at once.

#include "bench_support.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/editor/markdown_text_edit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Words of ordinary prose with a space now and then; no line feed.
QString longLine(qsizetype chars) {
    static const QString words =
        QStringLiteral("lorem ipsum dolor sit amet consectetur adipiscing elit sed do ");
    QString text;
    text.reserve(chars);
    while (text.size() < chars)
        text += words;
    text.truncate(chars);
    return text;
}

QString shortLines(int lines) {
    QString text;
    text.reserve(qsizetype(lines) * 12);
    for (int i = 0; i < lines; ++i) {
        text += QStringLiteral("- ");
        text += QString::number(i);
        text += u'\n';
    }
    return text;
}

QString markdown(qsizetype chars) {
    static const QString part = QStringLiteral(
        "## A heading\n\nSome **bold** text, `code`, a [link](https://example.com) and #tag words.\n\n"
        "- [ ] a task\n- [x] done task\n\n```cpp\nint main() { return 0; }\n```\n\n> a quote line\n\n");
    QString text;
    text.reserve(chars);
    while (text.size() < chars)
        text += part;
    return text;
}

struct Shape {
    const char* name;
    const char* description;
    std::function<QString()> make;
};

void measure(const Shape& shape) {
    const QString text = shape.make();
    std::printf("%s: %s, %lld chars (%.1f MB as UTF-8)\n", shape.name, shape.description,
                qlonglong(text.size()), text.toUtf8().size() / 1e6);
    std::fflush(stdout);

    MarkdownTextEdit field;
    field.resize(900, 800);
    field.show();
    settle();

    // Opening: the text loaded and the first screen painted.
    const Timing load = timed([&] { field.loadText(text); });
    std::printf("  %-40s %9.1f ms  (cpu %9.1f ms)\n", "loadText alone", load.wallMs, load.cpuMs);
    const Timing open = timed([&] {
        field.viewport()->repaint();
        QCoreApplication::processEvents();
    });
    std::printf("  %-40s %9.1f ms  (cpu %9.1f ms)   target 300 ms\n", "open, first screen painted", open.wallMs,
                open.cpuMs);
    std::fflush(stdout);

    // The passes after it, until the whole text is laid out (or 120 s).
    QTimer tick;
    tick.start(10);
    QElapsedTimer timer;
    timer.start();
    double longest = 0, cpu = 0;
    while (!field.isLaidOut() && timer.elapsed() < 120'000) {
        const Timing pass = timed([] { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); });
        longest = std::max(longest, pass.wallMs);
        cpu += pass.cpuMs;
    }
    std::printf("  %-40s %9.1f ms  (cpu %9.1f ms)%s\n", "then laid out to the end in",
                double(timer.elapsed()), cpu, field.isLaidOut() ? "" : "  NOT finished");
    std::printf("  %-40s %9.1f ms                   target 50 ms\n", "longest event-loop pass meanwhile",
                longest);
    std::fflush(stdout);

    field.setFocus();
    const auto keys = [&](const char* where, int position) {
        QTextCursor cursor = field.textCursor();
        cursor.setPosition(position);
        field.setTextCursor(cursor);
        settle();
        Timings times;
        for (int i = 0; i < 9; ++i) {
            times.add(timed([&] {
                sendKey(&field, Qt::Key_A, QString(QChar(u'a' + i)));
                field.viewport()->repaint();
                settle();
            }));
        }
        std::printf("  keystroke %-30s %9.2f ms  (cpu %9.2f ms)   target 16 ms\n", where, times.wallMedian(),
                    times.cpuMedian());
        std::fflush(stdout);
    };
    keys("at the end", int(field.document()->characterCount() - 1));
    keys("in the middle", int(field.document()->characterCount() / 2));
    keys("at the start", 0);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    TamselTheme::apply(TamselTheme::getDarkTheme(TamselTheme::defaultAccent));
    const std::vector<Shape> shapes = {
        {"line400k", "one line of 400,000 characters", [] { return longLine(400'000); }},
        {"line5m", "one line of 5,000,000 characters", [] { return longLine(5'000'000); }},
        {"lines1m", "1,000,000 short lines", [] { return shortLines(1'000'000); }},
        {"lines100k", "100,000 short lines", [] { return shortLines(100'000); }},
        {"markdown10m", "ordinary Markdown, 10 MB", [] { return markdown(10'000'000); }},
    };
    QStringList wanted;
    for (int i = 1; i < argc; ++i)
        wanted << QString::fromLocal8Bit(argv[i]);
    if (wanted.isEmpty())
        wanted = {QStringLiteral("line400k"), QStringLiteral("line5m"), QStringLiteral("lines100k")};
    for (const Shape& shape : shapes) {
        if (wanted.contains(QLatin1String(shape.name)))
            measure(shape);
    }
    return 0;
}

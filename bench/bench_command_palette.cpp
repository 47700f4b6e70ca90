// The command palette over synthetic databases of 10,000 and 50,000 notes, loaded through the data file like
// a real start, in an off-screen window of 1280 x 800. Prints medians in milliseconds:
//   open       building and opening the palette until the window has been painted once;
//   type       one letter typed into the empty field until the window has been painted again;
//   type 2nd   a second letter after the first;
// with the store's search alone and a plain case-sensitive QString::contains over every title and content
// (no lower case, no lock or trash rules) as baselines from the same run.
//
//   bench_command_palette [note counts...]   (default: 10000 50000)

#include "bench_support.h"
#include "main/app_scope.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "providers/theme_provider.h"
#include "synthetic_db.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/palette/zeltrova_command_palette.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include <cstdio>
#include <vector>

namespace {

int sink = 0;

void benchmark(int noteCount) {
    BenchInstallation installation;
    if (!installation.writeDataFile(makeSyntheticJson(noteCount)))
        return;
    AppScope scope(installation.modeState(), installation.paths(), nullptr, nullptr);
    NoteProvider& notes = scope.notes();
    if (!waitForLoad(notes))
        return;
    ThemeProvider& theme = scope.theme();
    LocaleProvider& locale = scope.locale();

    QWidget window;
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();

    const auto openPalette = [&] {
        auto* palette = new ZeltrovaCommandPalette(&notes, &theme, &locale, &window);
        palette->open();
        window.repaint();
        return palette;
    };
    const auto closePalette = [&](ZeltrovaCommandPalette* palette) {
        palette->dismiss();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    // Warm-up: the first search makes the notes' lower-case search texts, once per run.
    closePalette(openPalette());
    notes.liveNoteIdsContaining(QStringLiteral("e"));

    std::vector<double> open;
    for (int i = 0; i < 15; ++i) {
        ZeltrovaCommandPalette* palette = nullptr;
        open.push_back(elapsedMs([&] { palette = openPalette(); }));
        closePalette(palette);
    }

    struct Letter {
        Qt::Key key;
        QString text;
    };
    const QList<Letter> letters{{Qt::Key_E, "e"}, {Qt::Key_Q, "q"}, {Qt::Key_Z, "z"}, {Qt::Key_A, "a"}};
    ZeltrovaCommandPalette* palette = openPalette();
    QLineEdit* field = palette->searchField();
    std::vector<double> first;
    std::vector<double> second;
    int firstCount = 0;
    for (int round = 0; round < 5; ++round) {
        for (const Letter& letter : letters) {
            first.push_back(elapsedMs([&] {
                sendKey(field, letter.key, letter.text);
                window.repaint();
            }));
            firstCount += int(palette->resultIds().size());
            second.push_back(elapsedMs([&] {
                sendKey(field, Qt::Key_N, QStringLiteral("n"));
                window.repaint();
            }));
            sendKey(field, Qt::Key_Backspace, QString());
            sendKey(field, Qt::Key_Backspace, QString());
            window.repaint();
        }
    }
    closePalette(palette);

    // Baselines: the store's search alone, and a plain scan of every title and content.
    std::vector<double> search;
    std::vector<double> scan;
    const QList<Note> all = notes.allNotes();
    for (int round = 0; round < 5; ++round) {
        for (const Letter& letter : letters) {
            search.push_back(elapsedMs([&] { sink += int(notes.liveNoteIdsContaining(letter.text).size()); }));
            scan.push_back(elapsedMs([&] {
                int hits = 0;
                for (const Note& note : all)
                    hits += note.title.contains(letter.text) || note.content.contains(letter.text);
                sink += hits;
            }));
        }
    }

    std::printf("%d notes (on average %d listed after the first letter)\n", noteCount,
                firstCount / int(first.size()));
    std::printf("  open palette, painted          %8.2f ms\n", medianOf(open));
    std::printf("  type first letter, painted     %8.2f ms\n", medianOf(first));
    std::printf("  type second letter, painted    %8.2f ms\n", medianOf(second));
    std::printf("  store search of one letter     %8.2f ms   (plain scan floor %.2f ms)\n", medianOf(search),
                medianOf(scan));
    std::fflush(stdout);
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

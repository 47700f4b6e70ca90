// Spell checking and finding in the editor on the real main window (offscreen, 2,000 notes): a keystroke at
// the end of a 2 KB and of a 1 MB note with spell checking on and off in the same run (the system's en_US
// dictionary); after opening the 1 MB note, how long until every line is checked and the longest event-loop
// pass meanwhile; then the find bar in the 1 MB note: each keystroke of a search text typed into it
// (searching the whole text, the count and the highlights on screen), going to the next match, and
// replacing every match. A keystroke counts from the key event to the end of the event-loop pass that
// repaints the window. Prints medians in milliseconds (wall time and the interface thread's CPU time) beside
// the targets: a keystroke at most 16 ms in the 1 MB note, finding at most 50 ms per keystroke.
//
//   bench_editor_find_spell

#include "bench_support.h"
#include "main/app_scope.h"
#include "main/main_3_column_screen.h"
#include "providers/note_provider.h"
#include "providers/settings_provider.h"
#include "providers/spell_check_provider.h"
#include "synthetic_db.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_editor_panel.h"
#include "widgets/editor/note_find_bar.h"
#include "widgets/editor/spell_check_marks.h"
#include "widgets/window/frameless_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void printRow(const char* label, const Timings& timings, const char* target = "") {
    std::printf("  %-46s %8.3f ms  (cpu %8.3f ms)%s\n", label, timings.wallMedian(), timings.cpuMedian(),
                target);
}

Note makeNote(const QString& id, const QString& folderId, const QString& title, const QString& content) {
    Note note;
    note.id = id;
    note.folderId = folderId;
    note.title = title;
    note.content = content;
    return note;
}

// Keystrokes typed at the end of the field, each followed by the pass that repaints.
Timings typeAtEnd(MarkdownTextEdit* field, int runs) {
    benchWaitUntil([field] { return field->isLaidOut(); }, 60000);
    field->setFocus(Qt::MouseFocusReason);
    field->moveCursor(QTextCursor::End);
    settle();
    Timings timings;
    for (int i = 0; i < runs; ++i) {
        // Words the dictionary does not know, so every keystroke's line carries a mark.
        const char c = "qzxjkv "[i % 7];
        timings.add(timed([&] {
            sendKey(field, Qt::Key_A, QString(QChar::fromLatin1(c)));
            settle();
        }));
    }
    return timings;
}

SpellCheckMarks* marksOf(MarkdownTextEdit* field) {
    return field->findChild<SpellCheckMarks*>();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::ensureLoaded();
    TamselTheme::apply(TamselTheme::getDarkTheme(TamselTheme::defaultAccent));

    BenchInstallation installation;
    AppData data = makeSyntheticData(2000);
    const QString folderId = data.folders.first().id;
    QString big;
    for (const Note& note : data.notes) {
        big += note.content + u'\n';
        if (big.size() * 2 >= 1'000'000)
            break;
    }
    const QString small = data.notes.first().content.left(2048);
    data.notes.append(makeNote("bench-small", folderId, "Small note", small));
    data.notes.append(makeNote("bench-big", folderId, "Big note", big));
    if (!installation.writeDataFile(data.toJson()))
        return 1;

    AppScope scope(installation.modeState(), installation.paths(), nullptr, nullptr);
    scope.theme();
    NoteProvider& notes = scope.notes();
    scope.locale();
    SettingsProvider& settings = scope.settings();
    SpellCheckProvider& spelling = scope.spelling();
    if (!benchWaitUntil([&] { return notes.isLoaded() && settings.isLoaded() && spelling.isActive(); },
                        60000)) {
        std::printf("stores did not load, or no en_US dictionary is installed\n");
        return 1;
    }
    FramelessWindow window;
    auto* screen = new Main3ColumnScreen(&scope);
    window.setContent(screen);
    window.resize(1400, 900);
    window.show();
    notes.selectFolder(NoteProvider::allViewId);
    settle();
    NoteEditorPanel* panel = screen->editorPanel();
    std::printf("2 KB note %lld chars, 1 MB note %lld chars (%.2f MB as UTF-16), dictionary %s\n",
                qlonglong(small.size()), qlonglong(big.size()), big.size() * 2 / 1e6,
                qPrintable(spelling.activeDictionary()));

    const auto open = [&](const char* id) {
        notes.selectNote(QString::fromLatin1(id));
        settle();
        MarkdownTextEdit* field = panel->body()->contentField();
        benchWaitUntil([&] { return marksOf(field)->isUpToDate() && field->isLaidOut(); });
        return field;
    };
    const auto spellingOn = [&](bool on) {
        settings.setSpellCheckDictionary(on ? SettingsProvider::followLanguage
                                            : SettingsProvider::spellCheckOff);
        benchWaitUntil([&] { return spelling.isActive() == on; });
        settle();
    };

    // Opening the 1 MB note: the first time (no word looked up yet) and twice more. The pass that opens it
    // is the editor's own figure (bench_editor); after it, the checking left for idle time and the longest
    // pass meanwhile.
    std::vector<double> untilChecked, longestPass;
    for (int run = 0; run < 3; ++run) {
        notes.selectNote(QStringLiteral("bench-small"));
        settle();
        QElapsedTimer sinceOpen;
        sinceOpen.start();
        notes.selectNote(QStringLiteral("bench-big"));
        QCoreApplication::processEvents();
        MarkdownTextEdit* field = panel->body()->contentField();
        double longest = 0;
        QTimer tick;
        tick.start(10);
        while (!marksOf(field)->isUpToDate()) {
            longest = std::max(longest, timed([] {
                                            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                                        }).wallMs);
        }
        untilChecked.push_back(double(sinceOpen.nsecsElapsed()) / 1e6);
        longestPass.push_back(longest);
    }

    // Keystrokes with and without checking, alternating rounds so both see the same machine.
    Timings smallOn, smallOff, bigOn, bigOff;
    for (int round = 0; round < 2; ++round) {
        for (const bool on : {true, false}) {
            spellingOn(on);
            const Timings s = typeAtEnd(open("bench-small"), 30);
            const Timings b = typeAtEnd(open("bench-big"), 20);
            for (size_t i = 0; i < s.wall.size(); ++i)
                (on ? smallOn : smallOff).add({s.wall[i], s.cpu[i]});
            for (size_t i = 0; i < b.wall.size(); ++i)
                (on ? bigOn : bigOff).add({b.wall[i], b.cpu[i]});
        }
    }
    spellingOn(true);

    // The find bar in the 1 MB note.
    MarkdownTextEdit* field = open("bench-big");
    NoteFindBar* bar = panel->body()->findBar();
    Timings findKeys, findNext;
    for (int run = 0; run < 3; ++run) {
        field->moveCursor(QTextCursor::Start);
        panel->body()->openFindBar();
        bar->searchField()->clear();
        settle();
        for (const QChar c : QStringLiteral("the note")) {
            findKeys.add(timed([&] {
                sendKey(bar->searchField(), Qt::Key_A, QString(c));
                settle();
            }));
        }
        for (int i = 0; i < 20; ++i)
            findNext.add(timed([&] {
                sendKey(bar->searchField(), Qt::Key_Return, QStringLiteral("\r"));
                settle();
            }));
        sendKey(bar->searchField(), Qt::Key_Escape, QString());
        settle();
    }
    panel->body()->openFindBar();
    bar->searchField()->setText(QStringLiteral("e"));
    bar->refresh();
    const qsizetype manyMatches = bar->matches().size();
    Timings oneLetter;
    for (int i = 0; i < 5; ++i) {
        bar->searchField()->clear();
        oneLetter.add(timed([&] {
            sendKey(bar->searchField(), Qt::Key_E, QStringLiteral("e"));
            settle();
        }));
    }
    bar->searchField()->setText(QStringLiteral("note"));
    bar->refresh();
    const qsizetype replaced = bar->matches().size();
    Timings replaceAll;
    replaceAll.add(timed([&] {
        bar->replaceField()->setText(QStringLiteral("memo"));
        bar->replaceAll();
        settle();
    }));

    std::printf("keystroke at the end of the note\n");
    printRow("2 KB note, spell checking on", smallOn);
    printRow("2 KB note, spell checking off", smallOff, "  baseline");
    printRow("1 MB note, spell checking on", bigOn, "  target 16 ms");
    printRow("1 MB note, spell checking off", bigOff, "  baseline");
    for (size_t run = 0; run < untilChecked.size(); ++run)
        std::printf(
            "opening the 1 MB note (%s): every line checked %.0f ms after the selection, longest pass "
            "after the opening one %.3f ms\n",
            run == 0 ? "first time" : "again", untilChecked[run], longestPass[run]);
    std::printf("find bar in the 1 MB note\n");
    printRow("keystroke in the search field (\"the note\")", findKeys, "  target 50 ms");
    printRow("next match (Enter)", findNext);
    std::printf("  search text \"e\": %lld matches\n", qlonglong(manyMatches));
    printRow("keystroke in the search field (\"e\")", oneLetter, "  target 50 ms");
    std::printf("  replace all: %lld matches of \"note\"\n", qlonglong(replaced));
    printRow("replace all, one undo step", replaceAll);
    notes.flush();
    return 0;
}

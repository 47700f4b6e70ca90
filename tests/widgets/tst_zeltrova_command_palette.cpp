/*
 * Tests the command palette against real stores loaded from a small data file, typing and clicking
 * in it and reading back its results, its highlight and the note selected in the store. init()
 * writes the notes, loads them and shows a window; a test then calls openPalette(), which sets the
 * pointer that type() and press() work on. Store changes can reach an open palette later through
 * the event loop, so tests that change notes or folders poll for the new result. Several tests
 * close the palette, after which the pointer may be null.
 */
#include "ui_sandbox.h"

#include "widgets/palette/palette_result_delegate.h"
#include "widgets/palette/palette_result_list.h"
#include "widgets/palette/zeltrova_command_palette.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

// Folders: f1 live, f2 protected with the password "secret". Every live note holds an "e" somewhere.
//   n1 "Plan review"  favourite, content "## Plan - draft"
//   n2 ""             content empty, tag "idea"
//   n3 "Groceries"    content "buy budget items"
//   n4 "Travel"       tag "Budget"
//   n5 "Meeting"      content "notes"
//   n6 "Recipes"      content "cake"
//   n7 "Letters"      content "> quote"
//   n8 "Secret"       in the locked folder, content "the budget"
//   n9 "Old budget"   in the trash
class CommandPaletteTest final : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row and leaves stores and window ready, but no palette: tests set the
    // language, style or reference values first and open it themselves.
    void init();
    void cleanup();

    void emptyQuery_listsFirstFiveUnderRecentLabel_data();
    void emptyQuery_listsFirstFiveUnderRecentLabel();
    void search_plainSubstringOfTitleContentTags_data();
    void search_plainSubstringOfTitleContentTags();
    void lockedFolder_notesAbsentUntilUnlocked();
    void arrows_wrapAndIgnoreAutoRepeat();
    void typing_putsHighlightBackOnFirst();
    void storeChange_clampsHighlightToLastResult();
    void enterAndClick_selectNoteAndClose();
    void escapeOrNoResult_closesWithoutChoosing();
    void windowKeys_doNothingInField();
    void entries_showTitleSnippetAndAccessibleNames();
    void highlight_isTheSelectedEntryForAssistiveTools();
    void snippet_dropsMarksAndTrims_data();
    void snippet_dropsMarksAndTrims();
    void panel_sitsAtTopCentre();
    void highlight_isAccentTintOverThePanel_data();
    void highlight_isAccentTintOverThePanel();

private:
    // Call it before type() or press(), and again after the palette has closed; m_palette then
    // refers to the newest one.
    ZeltrovaCommandPalette* openPalette();
    void type(const QString& text);
    // Sends press and release to the search field, since the palette is steered from there while
    // the list keeps no focus of its own.
    void press(Qt::Key key, bool autoRepeat = false);

    // Owned through a plain pointer, so cleanup() can decide that the stores go after the window.
    UiSandbox* m_sandbox = nullptr;
    QWidget* m_window = nullptr;
    // Turns null by itself when the palette is destroyed, so a test can ask whether it is gone
    // without touching freed memory.
    QPointer<ZeltrovaCommandPalette> m_palette;
};

void CommandPaletteTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
    AppData data;
    // The folder with the password starts out locked. It stores a check value made from "secret",
    // which is what unlockFolder() is later given to match.
    data.folders = {folderRecord("f1", "Work", 0), folderRecord("f2", "Vault", 1, false, true, NoteProvider::passwordCheckValue("secret"))};
    // Built apart from the list because their flags are set afterwards. The order of data.notes is
    // the order the results are expected in.
    Note n1 = noteRecord("n1", "f1", "Plan review", "## Plan - draft");
    n1.isFavorite = true;
    Note n9 = noteRecord("n9", "f1", "Old budget", "budget");
    n9.isDeleted = true;
    n9.deletedAt = Timestamp::now();
    data.notes = {n1,
                  noteRecord("n2", "f1", "", "", 0, {"idea"}),
                  noteRecord("n3", "f1", "Groceries", "buy budget items"),
                  noteRecord("n4", "f1", "Travel", "", 0, {"Budget"}),
                  noteRecord("n5", "f1", "Meeting", "notes"),
                  noteRecord("n6", "f1", "Recipes", "cake"),
                  noteRecord("n7", "f1", "Letters", "> quote"),
                  noteRecord("n8", "f2", "Secret", "the budget"),
                  n9};
    // The file has to be in place before loadStores(), which reads it.
    QVERIFY(Sandbox::writeBytes(m_sandbox->dataPath(), data.toJson()));
    QVERIFY(m_sandbox->loadStores());
    // The store holds all nine, locked and trashed ones included. When a test finds seven at most
    // without unlocking, it is therefore the palette's choice and not a note that failed to load.
    QCOMPARE(m_sandbox->scope->notes().allNotes().size(), 9);

    m_window = new QWidget;
    m_window->resize(1100, 720);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

// The window goes first: the palette over it was given addresses of the notes, theme and locale
// that live in the sandbox.
void CommandPaletteTest::cleanup() {
    delete m_window;
    delete m_sandbox;
}

ZeltrovaCommandPalette* CommandPaletteTest::openPalette() {
    AppScope& scope = *m_sandbox->scope;
    m_palette = new ZeltrovaCommandPalette(&scope.notes(), &scope.theme(), &scope.locale(), m_window);
    m_palette->open();
    return m_palette;
}

// Adds to what the field already holds: type("e") followed by type("t") searches for "et".
void CommandPaletteTest::type(const QString& text) {
    QTest::keyClicks(m_palette->searchField(), text);
}

// Simulates the events itself because QTest::keyClick() has no way to mark a key as auto-repeated,
// which is how a key held down arrives.
void CommandPaletteTest::press(Qt::Key key, bool autoRepeat) {
    QTest::simulateEvent(m_palette->searchField(), true, key, Qt::NoModifier, QString(), autoRepeat);
    QTest::simulateEvent(m_palette->searchField(), false, key, Qt::NoModifier, QString(), autoRepeat);
}

void CommandPaletteTest::emptyQuery_listsFirstFiveUnderRecentLabel_data() {
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("label");
    QTest::newRow("English") << false << "RECENT KNOWLEDGE NOTES";
    QTest::newRow("Japanese") << true << "最近のメモ";
}

// Seven notes could be listed, so stopping at n5 shows the limit of five. The untitled n2 counts
// like the others.
void CommandPaletteTest::emptyQuery_listsFirstFiveUnderRecentLabel() {
    QFETCH(bool, japanese);
    QFETCH(QString, label);
    // Set before the palette opens, so the label is in the right language from the start.
    m_sandbox->scope->locale().setLanguage(japanese ? AppLanguage::ja : AppLanguage::en);
    openPalette();
    QVERIFY(m_palette->searchField()->hasFocus());
    QCOMPARE(m_palette->resultIds(), QStringList({"n1", "n2", "n3", "n4", "n5"}));
    QCOMPARE(m_palette->sectionLabel(), label);
    QCOMPARE(m_palette->selectedIndex(), 0);

    // Only white space typed is still the empty query.
    type("   ");
    QCOMPARE(m_palette->resultIds().size(), 5);
    QCOMPARE(m_palette->sectionLabel(), label);
}

// Shows that the search is a plain substring match without regard to case, over title, content and
// tags. n8 and n9 contain "budget" too, yet "BUDGET" finds n3 and n4 only, as one lies in the
// locked folder and the other in the trash.
void CommandPaletteTest::search_plainSubstringOfTitleContentTags_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("label");
    QTest::newRow("letter in all seven") << "e" << QStringList{"n1", "n2", "n3", "n4", "n5", "n6", "n7"}
                                         << "NOTES (7)";
    QTest::newRow("capitals find content and tag") << "BUDGET" << QStringList{"n3", "n4"} << "NOTES (2)";
    QTest::newRow("surrounding spaces trimmed") << "  groceries " << QStringList{"n3"} << "NOTES (1)";
    // Matches the stored content "## Plan - draft", not the snippet shown in the list, which has
    // lost its marks.
    QTest::newRow("marks are plain text") << "## plan" << QStringList{"n1"} << "NOTES (1)";
    QTest::newRow("quote mark in content") << "> q" << QStringList{"n7"} << "NOTES (1)";
    // Read as a regular expression this would match every note; as plain text it occurs in none.
    QTest::newRow("pattern characters") << ".*" << QStringList{} << "NOTES (0)";
    QTest::newRow("no match") << "zzz" << QStringList{} << "NOTES (0)";
}

void CommandPaletteTest::search_plainSubstringOfTitleContentTags() {
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    QFETCH(QString, label);
    openPalette();
    type(typed);
    QCOMPARE(m_palette->resultIds(), expected);
    QCOMPARE(m_palette->sectionLabel(), label);
    auto* empty = m_palette->findChild<QLabel*>("paletteNoResults");
    // isVisibleTo() asks about the label relative to the palette, so the answer does not depend on
    // the window's own state. The text is set in either case; whether there are results decides
    // only if it shows.
    QCOMPARE(empty->isVisibleTo(m_palette), expected.isEmpty());
    QCOMPARE(empty->text(), QStringLiteral("No notes found"));
}

// The palette stays open with the same query throughout, so the list has to follow the store and
// not just the typing. After unlocking, n8 joins at the end, in store order.
void CommandPaletteTest::lockedFolder_notesAbsentUntilUnlocked() {
    openPalette();
    type("budget");
    QCOMPARE(m_palette->resultIds(), QStringList({"n3", "n4"}));
    QVERIFY(m_sandbox->scope->notes().unlockFolder("f2", "secret"));
    // Polls, since the refresh may come with a later turn of the event loop. The label is compared
    // after it, when the new count is known to be in.
    QTRY_COMPARE(m_palette->resultIds(), QStringList({"n3", "n4", "n8"}));
    QCOMPARE(m_palette->sectionLabel(), QStringLiteral("NOTES (3)"));
    m_sandbox->scope->notes().lockFolder("f2");
    QTRY_COMPARE(m_palette->resultIds(), QStringList({"n3", "n4"}));
}

// Five entries have the indexes 0 to 4, so Up from 0 must land on 4 and Down from there on 0.
void CommandPaletteTest::arrows_wrapAndIgnoreAutoRepeat() {
    const auto before = m_sandbox->scope->notes().selectedNoteId();
    openPalette();
    press(Qt::Key_Up);
    QCOMPARE(m_palette->selectedIndex(), 4); // first to last
    press(Qt::Key_Down);
    QCOMPARE(m_palette->selectedIndex(), 0); // last to first
    press(Qt::Key_Down);
    press(Qt::Key_Down, true);
    press(Qt::Key_Down, true);
    // One real Down and two repeated ones leave the highlight at 1; if repeats counted, it would
    // be at 3.
    QCOMPARE(m_palette->selectedIndex(), 1);
    // A held Enter or Escape does not act either.
    press(Qt::Key_Return, true);
    press(Qt::Key_Escape, true);
    QVERIFY(m_palette && m_palette->isOpen());
    // Together with the palette still being open, this shows that the held Enter did not pick the
    // highlighted note.
    QCOMPARE(m_sandbox->scope->notes().selectedNoteId(), before);
}

// A changed query gives a new list, where an old position means nothing, so the highlight returns
// to 0. A change in the store treats it differently, as the next test shows.
void CommandPaletteTest::typing_putsHighlightBackOnFirst() {
    openPalette();
    type("e");
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QCOMPARE(m_palette->selectedIndex(), 2);
    type("t");
    QCOMPARE(m_palette->selectedIndex(), 0);
    // "et" in budget (content and tag), meeting, letters
    QCOMPARE(m_palette->resultIds(), QStringList({"n3", "n4", "n5", "n7"}));
}

// When notes vanish under an unchanged query, the highlight keeps its place as far as it can:
// index 4 of seven entries becomes 1, the last of the two that remain, and not 0.
void CommandPaletteTest::storeChange_clampsHighlightToLastResult() {
    openPalette();
    type("e");
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    QCOMPARE(m_palette->selectedIndex(), 4);
    NoteProvider& notes = m_sandbox->scope->notes();
    for (const char* id : {"n1", "n2", "n3", "n4", "n5"})
        notes.softDeleteNote(id);
    QTRY_COMPARE(m_palette->resultIds(), QStringList({"n6", "n7"}));
    QCOMPARE(m_palette->selectedIndex(), 1);
    // Confirms that the clamped index is also what Enter acts on, giving n7.
    press(Qt::Key_Return);
    QCOMPARE(notes.selectedNoteId(), std::optional<QString>("n7"));
}

// Both ways of choosing must set the selected note in the store and close the palette. Two steps
// down from the first of the "e" results is n3.
void CommandPaletteTest::enterAndClick_selectNoteAndClose() {
    NoteProvider& notes = m_sandbox->scope->notes();
    openPalette();
    type("e");
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QCOMPARE(notes.selectedNoteId(), std::optional<QString>("n3"));
    // A closed palette may be destroyed already or merely hidden; either will do, and the null
    // check has to come first.
    QVERIFY(!m_palette || !m_palette->isOpen());

    openPalette();
    auto* list = m_palette->findChild<QListView*>("paletteResults");
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(notes.selectedNoteId(), std::optional<QString>("n2"));
    QVERIFY(!m_palette || !m_palette->isOpen());
}

// With no results, Down and Enter must leave the palette open and the index at 0, so a mistyped
// query can be corrected. Leaving by Escape or by a click beside the panel keeps the store's
// selection.
void CommandPaletteTest::escapeOrNoResult_closesWithoutChoosing() {
    NoteProvider& notes = m_sandbox->scope->notes();
    const auto before = notes.selectedNoteId();
    openPalette();
    type("zzz");
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QVERIFY(m_palette && m_palette->isOpen());
    QCOMPARE(m_palette->selectedIndex(), 0);
    press(Qt::Key_Escape);
    QVERIFY(!m_palette || !m_palette->isOpen());
    QCOMPARE(notes.selectedNoteId(), before);

    // A click outside the panel closes it as well.
    openPalette();
    // A point near the bottom left corner, well away from the panel at the top centre. The event
    // goes to the palette itself, which receives clicks beside its panel.
    QTest::mouseClick(m_palette, Qt::LeftButton, {}, QPoint(10, m_window->height() - 10));
    QVERIFY(!m_palette || !m_palette->isOpen());
    QCOMPARE(notes.selectedNoteId(), before);
}

// QLineEdit has its own use for Ctrl+K: it deletes to the end of the line. With the cursor at 2
// that would turn "budget" into "bu", so unchanged text shows that the key was held back.
void CommandPaletteTest::windowKeys_doNothingInField() {
    openPalette();
    type("budget");
    m_palette->searchField()->setCursorPosition(2);
    QTest::keyClick(m_palette->searchField(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(m_palette->searchField()->text(), QStringLiteral("budget"));
    QVERIFY(m_palette->isOpen());
}

void CommandPaletteTest::entries_showTitleSnippetAndAccessibleNames() {
    openPalette();
    auto* list = m_palette->findChild<QListView*>("paletteResults");
    const QAbstractItemModel* model = list->model();
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Plan review"));
    // Two spaces remain in the middle because only the hyphen between them is removed; the marks
    // and the space at the front are gone.
    QCOMPARE(model->index(0, 0).data(PaletteResultModel::SnippetRole).toString(), QStringLiteral("Plan  draft"));
    QCOMPARE(model->index(0, 0).data(PaletteResultModel::FavoriteRole).toBool(), true);
    QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("Untitled"));
    QCOMPARE(model->index(1, 0).data(PaletteResultModel::HasContentRole).toBool(), false);

    QAccessibleInterface* listAccess = QAccessible::queryAccessibleInterface(list);
    QVERIFY(listAccess);
    // Checked as a lower bound, and the names by containment, so further accessible children
    // besides the entries do no harm.
    QVERIFY(listAccess->childCount() >= 5);
    QStringList names;
    for (int i = 0; i < listAccess->childCount(); ++i)
        names << listAccess->child(i)->text(QAccessible::Name);
    QVERIFY2(names.contains("Plan review") && names.contains("Untitled"), qPrintable(names.join(", ")));
    QCOMPARE(QAccessible::queryAccessibleInterface(m_palette->findChild<QLabel*>("paletteSectionLabel"))
                 ->text(QAccessible::Name),
             QStringLiteral("RECENT KNOWLEDGE NOTES"));
    QCOMPARE(m_palette->searchField()->accessibleName(), QStringLiteral("Type a command or search notes..."));
}

void CommandPaletteTest::highlight_isTheSelectedEntryForAssistiveTools() {
    openPalette();
    auto* list = m_palette->findChild<QListView*>("paletteResults");
    // Read afresh each time, as a screen reader reads the list after it changed (offscreen, no bridge passes
    // the list's changes on to an interface read before).
    const auto listAccess = [list] {
        // Qt caches an interface per object. Deleting the cached one makes the next query build it
        // anew, so pointers taken from an earlier call of this lambda must not be used after a
        // later one.
        QAccessible::deleteAccessibleInterface(
            QAccessible::uniqueId(QAccessible::queryAccessibleInterface(list)));
        return QAccessible::queryAccessibleInterface(list);
    };
    // Returns every selected name and not just the first, so comparing with a list of one also
    // rules out a second selected entry.
    const auto selectedNames = [listAccess] {
        QAccessibleInterface* access = listAccess();
        QStringList names;
        for (int i = 0; i < access->childCount(); ++i) {
            if (access->child(i)->state().selected)
                names << access->child(i)->text(QAccessible::Name);
        }
        return names;
    };
    // Reads the model at the time of the call, so the expected name follows the list after typing.
    const auto nameOf = [list](int row) { return list->model()->index(row, 0).data().toString(); };
    QCOMPARE(selectedNames(), QStringList{nameOf(0)});
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    QCOMPARE(selectedNames(), QStringList{nameOf(2)});
    type(QStringLiteral("e"));
    QVERIFY(list->model()->rowCount() >= 3);
    QCOMPARE(selectedNames(), QStringList{nameOf(0)});

    // Selecting an entry through its accessible action moves the highlight there; Enter opens it.
    QAccessibleInterface* entry = listAccess()->child(2);
    QVERIFY(entry && entry->actionInterface());
    // Acts on the entry before selectedNames() is called again, since that call discards the
    // interfaces the entry came from.
    entry->actionInterface()->doAction(entry->actionInterface()->actionNames().first());
    QCOMPARE(m_palette->selectedIndex(), 2);
    QCOMPARE(selectedNames(), QStringList{nameOf(2)});
    // Read before Enter, because the palette closes then and may take the list and its model
    // along.
    const QString id = list->model()->index(2, 0).data(PaletteResultModel::NoteIdRole).toString();
    press(Qt::Key_Return);
    QCOMPARE(m_sandbox->scope->notes().selectedNoteId().value_or(QString()), id);
}

// A limit of -1 means no limit. The characters # * ` > - are removed wherever they stand, then
// white space at both ends goes, while a line break inside stays.
void CommandPaletteTest::snippet_dropsMarksAndTrims_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("snippet");
    QTest::newRow("heading with hyphen") << "## Plan - draft" << -1 << "Plan  draft";
    QTest::newRow("marks anywhere") << "a*b`c>d#e-f" << -1 << "abcdef";
    QTest::newRow("only marks and space") << " -- ** \n" << -1 << "";
    QTest::newRow("trailing space trimmed") << "> note  \n\n" << -1 << "note";
    QTest::newRow("line breaks kept inside") << "one\ntwo" << -1 << "one\ntwo";
    // Marks and leading space go before the cut. Cutting first would keep only "  #" and leave an
    // empty snippet instead of "abc".
    QTest::newRow("cut to the limit") << "  # abcdef" << 3 << "abc";
    QTest::newRow("limit not reached") << "ab  " << 3 << "ab";
}

void CommandPaletteTest::snippet_dropsMarksAndTrims() {
    QFETCH(QString, content);
    QFETCH(int, limit);
    QFETCH(QString, snippet);
    QCOMPARE(paletteSnippet(content, limit), snippet);
}

void CommandPaletteTest::panel_sitsAtTopCentre() {
    openPalette();
    const QRect panel = m_palette->panel()->geometry();
    QCOMPARE(panel.width(), ZeltrovaCommandPalette::panelWidth);
    QCOMPARE(panel.top(), ZeltrovaCommandPalette::panelTop);
    // QRect::center() halves left plus right, and right is left + width - 1. In a window 1100 wide
    // a centred panel has left + right = 1099, so its centre is 549, which is 1100 / 2 - 1.
    QCOMPARE(panel.center().x(), m_window->width() / 2 - 1);
    // Fewer results make a shorter panel; many are capped and scroll.
    const int fiveHigh = panel.height();
    type("groceries");
    // One match in place of five entries has to lower the panel.
    QVERIFY(m_palette->panel()->height() < fiveHigh);
    auto* list = m_palette->findChild<QListView*>("paletteResults");
    QVERIFY(list->height() <= ZeltrovaCommandPalette::maxResultsHeight);
}

void CommandPaletteTest::highlight_isAccentTintOverThePanel_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

// Looks at painted pixels, since the mix of accent and panel colour cannot be read from a
// property.
void CommandPaletteTest::highlight_isAccentTintOverThePanel() {
    QFETCH(bool, dark);
    // Called before the palette is made, so it is built and painted in the row's style; init() had
    // set the dark one.
    useAppStyle(dark);
    openPalette();
    auto* list = m_palette->findChild<QListView*>("paletteResults");
    // Past the highlight's fade-in, the animation the user sees; its end shows only in the pixels.
    QTest::qWait(PaletteResultDelegate::highlightFadeMs + 50);
    const QImage image = list->viewport()->grab().toImage();
    // Inside each entry's border, left of its icon.
    const auto fillOf = [&](int row) {
        // The sample lies 6 pixels in from the left at mid height. Taking list coordinates as
        // image coordinates works while one logical pixel is one image pixel.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        return image.pixelColor(rect.left() + 6, rect.center().y());
    };
    const QColor accent = QColor::fromRgba(m_sandbox->scope->theme().accentColor());
    const QColor panel = QColor::fromRgba(dark ? 0xFF15161A : 0xFFFFFFFF);
    // Lays 15 percent of the accent over the panel, channel by channel. For a panel value of 255
    // and an accent value of 0 that is 255 - 38.25, rounded to 217; for 21 and 255 it is 21 +
    // 35.1, rounded to 56.
    const auto over = [&](int a, int b) { return qRound(a + (b - a) * 0.15); };
    const QColor expected(over(panel.red(), accent.red()), over(panel.green(), accent.green()),
                          over(panel.blue(), accent.blue()));
    // Allows 2 steps a channel, because blending while painting may round differently from the
    // formula above.
    const auto near = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 &&
               qAbs(a.blue() - b.blue()) <= 2;
    };
    QVERIFY2(near(fillOf(0), expected), qPrintable(fillOf(0).name() + " instead of " + expected.name()));
    // An entry without the highlight has a fill of its own, slightly different from the panel. The
    // tint is nevertheless expected over the panel colour and not over this one.
    const QColor rest = QColor::fromRgba(dark ? 0xFF1B1C22 : 0xFFF7F8FA);
    QVERIFY2(near(fillOf(1), rest), qPrintable(fillOf(1).name() + " instead of " + rest.name()));
}

// Creates the QApplication that the widgets need and runs the slots of the class.
QTEST_MAIN(CommandPaletteTest)
#include "tst_zeltrova_command_palette.moc"

/*
 * Drives the title bar inside a real frameless window and checks its pixels, texts and signals and
 * what it does to that window. One sandbox with loaded stores serves the whole run, while each
 * test gets a new window and bar from init() and loses them in cleanup(). Because theme, accent
 * and language outlive a test, init() sets style and language again before it builds the bar. The
 * tests find the bar's parts by object name through child(), which ends the run when a part is
 * missing.
 */
#include "ui_sandbox.h"

#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/tamsel_icon_button.h"
#include "widgets/window/custom_title_bar.h"
#include "widgets/window/frameless_window.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

class CustomTitleBarTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_heightColorsAndButtonOrder_data();
    void layout_heightColorsAndButtonOrder();
    void buttons_glyphsTooltipsAndAccessibleNames();
    void screenButtons_reportToTheScreen();
    void focusMode_showsBadgeAndExitForm();
    void maximize_togglesAndFlipsButton();
    void doubleClick_dragArea_maximizesAndRestores();
    void minimize_minimizesWindow();
    void close_closesWindow();
    void drag_onDragAreaMovesWindow_notOnButtons();
    void japanese_changesScreenTooltipsOnly();
    void accent_recolorsMarkAndBadge();

private:
    // Created once in initTestCase() and shared by the tests; the window and the bar below are
    // made anew for each one.
    UiSandbox* m_sandbox = nullptr;
    FramelessWindow* m_window = nullptr;
    CustomTitleBar* m_bar = nullptr;
};

// Runs once before the first test. If the stores fail to load, the failed check keeps the tests
// from running at all.
void CustomTitleBarTest::initTestCase() {
    m_sandbox = new UiSandbox;
    QVERIFY(m_sandbox->loadStores());
}

void CustomTitleBarTest::init() {
    useAppStyle(true);
    // Needed because the Japanese test leaves its language set in the shared sandbox, and the
    // other tests compare English texts.
    m_sandbox->scope->locale().setLanguage(AppLanguage::en);
    m_window = new FramelessWindow;
    m_window->setMinimumSize(400, 200);
    m_window->setGeometry(100, 100, 800, 400);
    auto* content = new QWidget;
    m_bar = new CustomTitleBar(&m_sandbox->scope->locale(), content);
    // No layout manages the bar, so its size is given by hand. The width equals the window's 800,
    // and tests rely on it when they probe fixed points such as x = 400.
    m_bar->setGeometry(0, 0, 800, CustomTitleBar::barHeight);
    m_window->setContent(content);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void CustomTitleBarTest::cleanup() {
    delete m_window;
}

// Searches the whole subtree and matches both the name and the type. A missing part ends the
// process through qFatal, so callers use the result without a null check; the default type suits
// the buttons, and labels or plain widgets name their own.
template <typename T = TamselIconButton> static T* child(QWidget* parent, const char* name) {
    auto* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("missing %s", name);
    return found;
}

void CustomTitleBarTest::layout_heightColorsAndButtonOrder_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<uint>("background");
    QTest::addColumn<uint>("line");
    QTest::addColumn<uint>("name");
    // Colours are ARGB with the alpha byte first: 0xFF15161A is opaque with red 15, green 16 and
    // blue 1A. The suffix u makes them fit the uint columns.
    QTest::newRow("dark") << true << 0xFF15161Au << 0xFF262831u << 0xFF9CA3AFu;
    QTest::newRow("light") << false << 0xFFF0F1F5u << 0xFFE2E4EAu << 0xFF4B5563u;
}

void CustomTitleBarTest::layout_heightColorsAndButtonOrder() {
    QFETCH(bool, dark);
    QFETCH(uint, background);
    QFETCH(uint, line);
    QFETCH(uint, name);
    useAppStyle(dark);
    QCOMPARE(m_bar->height(), 32);
    // Taken after the style is set, and reused for the separator check at the end, so nothing in
    // between may change the look of the bar.
    const QImage image = m_bar->grab().toImage();
    // In a bar 32 pixels high the last row is y = 31, where the bottom line runs; y = 10 in the
    // same column is plain background.
    QCOMPARE(image.pixelColor(400, 31).rgba(), line);
    QCOMPARE(image.pixelColor(400, 10).rgba(), background);

    auto* appName = child<QLabel>(m_bar, "appName");
    QCOMPARE(appName->text(), QStringLiteral("Zeltrova"));
    QCOMPARE(appName->palette().color(QPalette::WindowText).rgba(), name);
    QCOMPARE(appName->font().weight(), QFont::DemiBold);
    QCOMPARE(child<QWidget>(m_bar, "appMark")->mapTo(m_bar, QPoint(0, 0)).x(), 12);

    // Left to right, and a 4-pixel space after the close button.
    const char* order[] = {"focusModeButton", "helpButton",     "settingsButton", "titleBarSeparator",
                           "minimizeButton",  "maximizeButton", "closeButton"};
    // Starts at the right edge of the drag area, so the first button must already lie to the right
    // of it.
    int x = child<QWidget>(m_bar, "titleBarDragArea")->geometry().right();
    for (const char* objectName : order) {
        QWidget* w = child<QWidget>(m_bar, objectName);
        // Strictly greater, so neighbours may not share even one pixel column. The object name is
        // printed on failure to show which part is out of place.
        QVERIFY2(w->geometry().left() > x, objectName);
        x = w->geometry().right();
    }
    // QRect::right() is the last column inside the rectangle, left + width - 1. In a bar 800 wide
    // whose close button ends at column 795, the free columns are 796 to 799: 800 - 1 - 795 = 4.
    QCOMPARE(m_bar->width() - 1 - x, 4);
    QWidget* separator = child<QWidget>(m_bar, "titleBarSeparator");
    QCOMPARE(separator->size(), QSize(1, 14));
    // The same inclusive edge explains the - 1 here: with one edge at 700 and the next part
    // starting at 709, columns 701 to 708 lie between them, which is 8.
    QCOMPARE(separator->geometry().left() - child<QWidget>(m_bar, "settingsButton")->geometry().right() - 1,
             8);
    QCOMPARE(child<QWidget>(m_bar, "minimizeButton")->geometry().left() - separator->geometry().right() - 1,
             8);
    // The separator is drawn in the colour of the bottom line, so both follow the theme together.
    QCOMPARE(image.pixelColor(separator->geometry().center()).rgba(), line);
}

void CustomTitleBarTest::buttons_glyphsTooltipsAndAccessibleNames() {
    struct Expected {
        const char* name;
        MaterialIcon icon;
        int size;
        const char* tooltip;
    };
    const Expected rows[] = {
        {"focusModeButton", MaterialIcon::visibilityOff, 14, "Zen Focus Mode (Ctrl+B)"},
        {"helpButton", MaterialIcon::helpOutline, 14, "Help & Guide"},
        {"settingsButton", MaterialIcon::settings, 14, "Settings (Ctrl+,)"},
        {"minimizeButton", MaterialIcon::minimize, 14, "Minimize"},
        {"maximizeButton", MaterialIcon::cropSquare, 13, "Maximize"},
        {"closeButton", MaterialIcon::close, 14, "Close"},
    };
    for (const Expected& row : rows) {
        TamselIconButton* button = child(m_bar, row.name);
        QCOMPARE(button->glyph(), row.icon);
        QCOMPARE(button->glyphSize(), row.size);
        QCOMPARE(button->toolTip(), QString::fromUtf8(row.tooltip));
        // The accessible name is held to the same text as the tooltip, so a change to one has to
        // be made to the other.
        QCOMPARE(button->accessibleName(), QString::fromUtf8(row.tooltip));
    }
    // The close button carries a fixed colour of its own. The focus button has none while focus
    // mode is off, and gets the accent only in focus mode.
    QCOMPARE(child(m_bar, "closeButton")->color()->rgba(), 0xFFFF5252u);
    QVERIFY(!child(m_bar, "focusModeButton")->color());
}

// The bar only asks: each of these buttons emits its own signal, and a count of exactly one also
// rules out a doubled connection.
void CustomTitleBarTest::screenButtons_reportToTheScreen() {
    QSignalSpy focus(m_bar, &CustomTitleBar::toggleFocusModeRequested);
    QSignalSpy help(m_bar, &CustomTitleBar::showHelpRequested);
    QSignalSpy settings(m_bar, &CustomTitleBar::showSettingsRequested);
    QTest::mouseClick(child(m_bar, "focusModeButton"), Qt::LeftButton);
    QTest::mouseClick(child(m_bar, "helpButton"), Qt::LeftButton);
    QTest::mouseClick(child(m_bar, "settingsButton"), Qt::LeftButton);
    QCOMPARE(focus.count(), 1);
    QCOMPARE(help.count(), 1);
    QCOMPARE(settings.count(), 1);
}

void CustomTitleBarTest::focusMode_showsBadgeAndExitForm() {
    auto* badge = child<QLabel>(m_bar, "zenBadge");
    QVERIFY(!badge->isVisible());
    // The mode is set from outside, as a click on the button merely emits a request. The badge and
    // the button must follow within this call, so nothing waits here.
    m_bar->setFocusMode(true);
    QVERIFY(badge->isVisible());
    QCOMPARE(badge->text(), QStringLiteral("Zen Focus Mode (Ctrl+B)"));
    // The style sheet writes the colour in lower case and without alpha; it is the same accent
    // that is compared as 0xFF5E6AD2 on the button below.
    QVERIFY(badge->styleSheet().contains(QStringLiteral("#5e6ad2")));
    QCOMPARE(badge->font().weight(), QFont::Bold);
    // Badge right of the name.
    QVERIFY(badge->geometry().left() > child<QLabel>(m_bar, "appName")->geometry().right());
    TamselIconButton* button = child(m_bar, "focusModeButton");
    QCOMPARE(button->glyph(), MaterialIcon::visibility);
    QCOMPARE(button->color()->rgba(), 0xFF5E6AD2u);
    QCOMPARE(button->toolTip(), QStringLiteral("Exit Zen Mode (Ctrl+B)"));

    // Leaving the mode must undo the badge, the glyph and the colour, so that the bar is back in
    // its starting form.
    m_bar->setFocusMode(false);
    QVERIFY(!badge->isVisible());
    QCOMPARE(button->glyph(), MaterialIcon::visibilityOff);
    QVERIFY(!button->color());
}

void CustomTitleBarTest::maximize_togglesAndFlipsButton() {
    TamselIconButton* button = child(m_bar, "maximizeButton");
    QTest::mouseClick(button, Qt::LeftButton);
    // The window system may report the new state later, so the check is repeated while events run.
    // The button is compared only once the window is maximized.
    QTRY_VERIFY(m_window->isMaximized());
    QVERIFY(m_bar->isMaximizedState());
    QCOMPARE(button->glyph(), MaterialIcon::filterNone);
    QCOMPARE(button->toolTip(), QStringLiteral("Restore"));

    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!m_window->isMaximized());
    QCOMPARE(button->glyph(), MaterialIcon::cropSquare);
    QCOMPARE(button->toolTip(), QStringLiteral("Maximize"));
}

void CustomTitleBarTest::doubleClick_dragArea_maximizesAndRestores() {
    QWidget* area = child<QWidget>(m_bar, "titleBarDragArea");
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(300, 16));
    QTRY_VERIFY(m_window->isMaximized());
    QCOMPARE(child(m_bar, "maximizeButton")->toolTip(), QStringLiteral("Restore"));
    // The same gesture at the same spot must now restore, so the drag area has to go by the
    // window's current state.
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(300, 16));
    QTRY_VERIFY(!m_window->isMaximized());
    QCOMPARE(child(m_bar, "maximizeButton")->toolTip(), QStringLiteral("Maximize"));
}

void CustomTitleBarTest::minimize_minimizesWindow() {
    QTest::mouseClick(child(m_bar, "minimizeButton"), Qt::LeftButton);
    QTRY_VERIFY(m_window->isMinimized());
}

void CustomTitleBarTest::close_closesWindow() {
    QSignalSpy closing(m_window, &FramelessWindow::closing);
    QTest::mouseClick(child(m_bar, "closeButton"), Qt::LeftButton);
    // Checked without waiting: the window must be hidden by the time the click returns, and
    // closing must have been emitted once.
    QVERIFY(!m_window->isVisible());
    QCOMPARE(closing.count(), 1);
}

void CustomTitleBarTest::drag_onDragAreaMovesWindow_notOnButtons() {
    // Without a window manager the system move is declined and the bar moves the window itself.
    QWidget* area = child<QWidget>(m_bar, "titleBarDragArea");
    const QPoint start = m_window->pos();
    // The pointer's path on the screen; the window moves under it between events.
    const QPoint pressed = area->mapToGlobal(QPoint(200, 16));
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(200, 16));
    // The drag area travels with the window, so the screen point is converted again for each
    // event. Once the window has moved by (60, 30), the screen point at offset (100, 40) is (240,
    // 26) in the area and no longer (300, 56).
    QTest::mouseMove(area, area->mapFromGlobal(pressed + QPoint(60, 30)));
    QTest::mouseMove(area, area->mapFromGlobal(pressed + QPoint(100, 40)));
    QTest::mouseRelease(area, Qt::LeftButton, {}, area->mapFromGlobal(pressed + QPoint(100, 40)));
    // The end position follows the last pointer offset alone. Adding up the offsets of both moves
    // would give (160, 70) instead of (100, 40).
    QTRY_COMPARE(m_window->pos(), start + QPoint(100, 40));

    TamselIconButton* help = child(m_bar, "helpButton");
    // Read again because the first drag has already moved the window; the drag that starts on a
    // button must leave it right there.
    const QPoint before = m_window->pos();
    QTest::mousePress(help, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(help, QPoint(60, 40));
    QTest::mouseRelease(help, Qt::LeftButton, {}, QPoint(60, 40));
    QCOMPARE(m_window->pos(), before);
}

void CustomTitleBarTest::japanese_changesScreenTooltipsOnly() {
    // The language changes while the bar exists, so the bar must put new texts on its present
    // buttons.
    m_sandbox->scope->locale().setLanguage(AppLanguage::ja);
    QCOMPARE(child(m_bar, "focusModeButton")->toolTip(), QStringLiteral("ゼンモード (Ctrl+B)"));
    QCOMPARE(child(m_bar, "helpButton")->toolTip(), QStringLiteral("使い方ガイド"));
    QCOMPARE(child(m_bar, "settingsButton")->toolTip(), QStringLiteral("設定 (Ctrl+,)"));
    // The three window buttons keep their English tooltips in Japanese, unlike the three buttons
    // that report to the screen.
    QCOMPARE(child(m_bar, "minimizeButton")->toolTip(), QStringLiteral("Minimize"));
    QCOMPARE(child(m_bar, "maximizeButton")->toolTip(), QStringLiteral("Maximize"));
    QCOMPARE(child(m_bar, "closeButton")->toolTip(), QStringLiteral("Close"));
    m_bar->setFocusMode(true);
    QCOMPARE(child<QLabel>(m_bar, "zenBadge")->text(), QStringLiteral("ゼンモード (Ctrl+B)"));
    QCOMPARE(child(m_bar, "focusModeButton")->toolTip(), QStringLiteral("ゼンモード解除 (Ctrl+B)"));
}

void CustomTitleBarTest::accent_recolorsMarkAndBadge() {
    m_bar->setFocusMode(true);
    // The accent changes while focus mode is already on, so the mark, the button and the badge
    // must all be recoloured in place and not only when the mode is next entered.
    useAppStyle(true, 0xFF10B981);
    QCOMPARE(child<TamselGlyph>(m_bar, "appMark")->color().rgba(), 0xFF10B981u);
    QCOMPARE(child(m_bar, "focusModeButton")->color()->rgba(), 0xFF10B981u);
    QVERIFY(child<QLabel>(m_bar, "zenBadge")->styleSheet().contains(QStringLiteral("#10b981")));
}

// Written out instead of using a test macro so that the style is set once the application exists
// and before any test builds a widget. The result becomes the exit code, which tells the caller
// whether a test failed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    useAppStyle();
    CustomTitleBarTest test;
    const int result = QTest::qExec(&test, argc, argv);
    return result;
}

#include "tst_custom_title_bar.moc"

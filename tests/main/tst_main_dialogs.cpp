/*
 * Drives a real main window, built on a fresh sandbox, with simulated keys and clicks, and judges
 * the result by which ModalDialog children of the window report being open. Each test opens one
 * dialog, sends the opening keys and another window shortcut again while it is up, and expects
 * that same dialog to be the only one open. Keys go to whatever has the focus at that moment, so
 * init() must activate the window and focus the screen first. The help and settings tests repeat
 * for each row of their _data() function.
 */
#include "ui_sandbox.h"

#include "main/main_3_column_screen.h"
#include "widgets/help/help_guide_dialog.h"
#include "widgets/palette/zeltrova_command_palette.h"
#include "widgets/settings/settings_dialog.h"
#include "widgets/shared/modal_dialog.h"
#include "widgets/window/custom_title_bar.h"
#include "widgets/window/frameless_window.h"

#include <QLineEdit>
#include <QTest>

// The window's dialogs as the keys open them: each once, with the window's other keys silent meanwhile.
class MainDialogsTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void paletteKey_opensOnceAndSilencesWindowKeys();
    void helpKeysAndButton_openTheGuideOnce_data();
    void settingsKeyAndButton_openTheDialogOnce_data();
    void settingsKeyAndButton_openTheDialogOnce();
    void helpKeysAndButton_openTheGuideOnce();

private:
    QList<ModalDialog*> openDialogs() const;
    // Asked again for every key, so a key sent after a dialog opens goes to the widget that took
    // the focus. The window stands in when nothing has it, because keyClick() needs a widget.
    QWidget* focused() const { return QApplication::focusWidget() ? QApplication::focusWidget() : m_window; }

    UiSandbox* m_sandbox = nullptr;
    FramelessWindow* m_window = nullptr;
    Main3ColumnScreen* m_screen = nullptr;
};

void MainDialogsTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
    QVERIFY(m_sandbox->loadStores());
    std::tie(m_window, m_screen) = showMainWindow(*m_sandbox);
    QVERIFY(m_screen);
    // QApplication::focusWidget() names a widget only while its window is active, so activation
    // comes before setFocus().
    m_window->activateWindow();
    m_screen->setFocus();
}

void MainDialogsTest::cleanup() {
    ModalDialog::setOpenHook(nullptr);
    // The window was built on the sandbox, so it has to go first.
    delete m_window;
    delete m_sandbox;
}

// Searches the window's whole object tree. The isOpen() test keeps out dialogs that are closed but
// still exist.
QList<ModalDialog*> MainDialogsTest::openDialogs() const {
    QList<ModalDialog*> open;
    for (ModalDialog* dialog : m_window->findChildren<ModalDialog*>()) {
        if (dialog->isOpen())
            open << dialog;
    }
    return open;
}

void MainDialogsTest::paletteKey_opensOnceAndSilencesWindowKeys() {
    QTest::keyClick(focused(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(openDialogs().size(), 1);
    auto* palette = qobject_cast<ZeltrovaCommandPalette*>(openDialogs().first());
    QVERIFY(palette);
    QVERIFY(palette->searchField()->hasFocus());

    QTest::keyClicks(focused(), "ab");
    QTest::keyClick(focused(), Qt::Key_K, Qt::ControlModifier);
    // Ctrl+B toggles a state the test can read, so a key that slipped past the palette would show
    // up as focus mode.
    QTest::keyClick(focused(), Qt::Key_B, Qt::ControlModifier);
    // Comparing the pointer, not just the count, also catches a second Ctrl+K that swaps the
    // palette for a new one.
    QCOMPARE(openDialogs(), QList<ModalDialog*>{palette});
    QCOMPARE(palette->searchField()->text(), QStringLiteral("ab"));
    QVERIFY(!m_screen->isFocusMode());

    QTest::keyClick(focused(), Qt::Key_Escape);
    QVERIFY(openDialogs().isEmpty());
    // The same key works once the palette is gone, which proves that the silence above came from
    // the open dialog.
    QTest::keyClick(focused(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(m_screen->isFocusMode());

    // Every opening starts afresh.
    QTest::keyClick(focused(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(openDialogs().size(), 1);
    palette = qobject_cast<ZeltrovaCommandPalette*>(openDialogs().first());
    QVERIFY(palette && palette->searchField()->text().isEmpty());
}

void MainDialogsTest::helpKeysAndButton_openTheGuideOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("F1") << int(Qt::Key_F1) << 0;
    QTest::newRow("Ctrl+/") << int(Qt::Key_Slash) << int(Qt::ControlModifier);
    // Key 0 marks the row that clicks the button; its modifiers are not used.
    QTest::newRow("title bar button") << 0 << 0;
}

void MainDialogsTest::helpKeysAndButton_openTheGuideOnce() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const auto open = [&] {
        if (key == 0)
            QTest::mouseClick(m_screen->titleBar()->findChild<QWidget*>("helpButton"), Qt::LeftButton);
        else
            QTest::keyClick(focused(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };
    open();
    QCOMPARE(openDialogs().size(), 1);
    auto* guide = qobject_cast<HelpGuideDialog*>(openDialogs().first());
    QVERIFY(guide);
    // In the button row QTest hands the click straight to the button, whatever lies over it, so
    // the guide merely covering the button would not be enough to pass.
    open();
    QTest::keyClick(focused(), Qt::Key_F1);
    QTest::keyClick(focused(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(openDialogs(), QList<ModalDialog*>{guide});
    guide->dismiss();
    QVERIFY(openDialogs().isEmpty());
}

void MainDialogsTest::settingsKeyAndButton_openTheDialogOnce_data() {
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Ctrl+,") << true;
    QTest::newRow("title bar button") << false;
}

void MainDialogsTest::settingsKeyAndButton_openTheDialogOnce() {
    QFETCH(bool, byKey);
    const auto open = [&] {
        if (byKey)
            QTest::keyClick(focused(), Qt::Key_Comma, Qt::ControlModifier);
        else
            QTest::mouseClick(m_screen->titleBar()->findChild<QWidget*>("settingsButton"), Qt::LeftButton);
    };
    open();
    QCOMPARE(openDialogs().size(), 1);
    auto* settings = qobject_cast<SettingsDialog*>(openDialogs().first());
    QVERIFY(settings);
    // Counted with the dialog already open, so that a note made by the Ctrl+N below would show as
    // one more.
    const auto notesBefore = m_sandbox->scope->notes().allNotes().size();
    open();
    QTest::keyClick(focused(), Qt::Key_Comma, Qt::ControlModifier);
    QTest::keyClick(focused(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(openDialogs(), QList<ModalDialog*>{settings});
    QCOMPARE(m_sandbox->scope->notes().allNotes().size(), notesBefore);
    settings->dismiss();
    QVERIFY(openDialogs().isEmpty());
}

// Creates the QApplication that widgets need. The moc output is included after it because the
// Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(MainDialogsTest)
#include "tst_main_dialogs.moc"

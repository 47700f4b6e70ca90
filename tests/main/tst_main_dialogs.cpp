#include "../widgets/ui_sandbox.h"

#include "main/main_3_column_screen.h"
#include "widgets/frameless_window.h"
#include "widgets/modal_dialog.h"
#include "widgets/zeltrova_command_palette.h"

#include <QLineEdit>
#include <QTest>

// The window's dialogs as the keys open them: each once, with the window's other keys silent meanwhile.
class MainDialogsTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void paletteKey_opensOnceAndSilencesWindowKeys();

private:
    QList<ModalDialog*> openDialogs() const;
    QWidget* focused() const { return QApplication::focusWidget() ? QApplication::focusWidget() : m_window; }

    UiSandbox* m_sandbox = nullptr;
    FramelessWindow* m_window = nullptr;
    Main3ColumnScreen* m_screen = nullptr;
};

void MainDialogsTest::init() {
    useAppStyle(true);
    m_sandbox = new UiSandbox;
    QVERIFY(m_sandbox->loadStores());
    m_window = new FramelessWindow;
    m_screen = new Main3ColumnScreen(m_sandbox->scope.get());
    m_window->setContent(m_screen);
    m_window->resize(1280, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    m_screen->setFocus();
}

void MainDialogsTest::cleanup() {
    ModalDialog::setOpenHook(nullptr);
    delete m_window;
    delete m_sandbox;
}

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
    QTest::keyClick(focused(), Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(openDialogs(), QList<ModalDialog*>{palette});
    QCOMPARE(palette->searchField()->text(), QStringLiteral("ab"));
    QVERIFY(!m_screen->isFocusMode());

    QTest::keyClick(focused(), Qt::Key_Escape);
    QVERIFY(openDialogs().isEmpty());
    QTest::keyClick(focused(), Qt::Key_B, Qt::ControlModifier);
    QVERIFY(m_screen->isFocusMode());

    // Every opening starts afresh.
    QTest::keyClick(focused(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(openDialogs().size(), 1);
    palette = qobject_cast<ZeltrovaCommandPalette*>(openDialogs().first());
    QVERIFY(palette && palette->searchField()->text().isEmpty());
}

QTEST_MAIN(MainDialogsTest)
#include "tst_main_dialogs.moc"

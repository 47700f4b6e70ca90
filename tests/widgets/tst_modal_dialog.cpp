/*
 * Runs ModalDialog over a real 1000 by 650 window and checks where it lies, how it closes, where
 * focus goes and which colours it paints. init() builds the window with one line edit in it,
 * openDialog() opens a dialog holding a field and a button, and the tests then send keys and
 * clicks to single widgets and read the state back. cleanup() deletes the window, so each test
 * starts with a fresh one.
 */
#include "ui_sandbox.h"

#include "widgets/shared/modal_dialog.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class ModalDialogTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void open_coversWindowAndCentresPanel();
    void escape_closes();
    void clickOutside_closesInside_doesNot();
    void notDismissible_staysOpen();
    void focus_staysInsideAndReturnsAfter();
    void openHook_seesEveryDialog();
    void panel_followsTheme_data();
    void panel_followsTheme();

private:
    ModalDialog* openDialog();

    QWidget* m_window = nullptr;
    QLineEdit* m_below = nullptr;
};

void ModalDialogTest::init() {
    useAppStyle(true);
    m_window = new QWidget;
    m_window->resize(1000, 650);
    m_below = new QLineEdit(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Focus is only reported for the active window, so activation comes before setFocus(); the
    // focus test expects to get back to this field.
    m_window->activateWindow();
    m_below->setFocus();
}

void ModalDialogTest::cleanup() {
    // The hook is static and would outlive the test: one test installs a lambda that refers to its
    // local list, which a dialog opened later would write to.
    ModalDialog::setOpenHook(nullptr);
    delete m_window;
}

ModalDialog* ModalDialogTest::openDialog() {
    auto* dialog = new ModalDialog(m_below);
    auto* layout = new QVBoxLayout(dialog->panel());
    layout->setContentsMargins(16, 16, 16, 16);
    auto* field = new QLineEdit(dialog->panel());
    field->setObjectName("first");
    auto* button = new QPushButton(QStringLiteral("OK"), dialog->panel());
    button->setObjectName("second");
    field->setMinimumWidth(300);
    layout->addWidget(field);
    layout->addWidget(button);
    dialog->open();
    return dialog;
}

void ModalDialogTest::open_coversWindowAndCentresPanel() {
    useAppStyle(false);
    const QColor before = m_window->grab().toImage().pixelColor(5, 5);
    ModalDialog* dialog = openDialog();
    QVERIFY(ModalDialog::isOpenIn(m_below));
    QCOMPARE(ModalDialog::openIn(m_below), dialog);
    QCOMPARE(dialog->geometry(), m_window->rect());
    const QRect panel = dialog->panel()->geometry();
    QVERIFY(panel.width() >= 300);
    // QRect::center() rounds down, hence the tolerance: a panel 400 wide at x 300 ends at 699 and
    // has its centre at 499, while half the window is 500.
    QVERIFY(qAbs(panel.center().x() - m_window->width() / 2) <= 1);
    QVERIFY(qAbs(panel.center().y() - m_window->height() / 2) <= 1);
    // The barrier darkens what is below it.
    const QColor after = m_window->grab().toImage().pixelColor(5, 5);
    QVERIFY2(after.lightness() < before.lightness() / 2, qPrintable(after.name()));
}

void ModalDialogTest::escape_closes() {
    ModalDialog* dialog = openDialog();
    QSignalSpy closed(dialog, &ModalDialog::closed);
    QTest::keyClick(dialog->findChild<QLineEdit*>("first"), Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!ModalDialog::isOpenIn(m_below));
}

void ModalDialogTest::clickOutside_closesInside_doesNot() {
    ModalDialog* dialog = openDialog();
    QSignalSpy closed(dialog, &ModalDialog::closed);
    const QPoint inside = dialog->panel()->geometry().center();
    // The event goes straight to the dialog although the point lies on the panel, so the dialog
    // itself has to tell inside from outside by position.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, inside);
    QCOMPARE(closed.count(), 0);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(closed.count(), 1);
    QVERIFY(!ModalDialog::isOpenIn(m_below));
}

void ModalDialogTest::notDismissible_staysOpen() {
    ModalDialog* dialog = openDialog();
    // Only the user's ways out are blocked; dismiss() from code still closes the dialog below.
    dialog->setDismissible(false);
    QTest::keyClick(dialog->findChild<QLineEdit*>("first"), Qt::Key_Escape);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(dialog->isOpen());
    dialog->dismiss();
    QVERIFY(!dialog->isOpen());
}

void ModalDialogTest::focus_staysInsideAndReturnsAfter() {
    ModalDialog* dialog = openDialog();
    auto* first = dialog->findChild<QLineEdit*>("first");
    auto* second = dialog->findChild<QPushButton*>("second");
    // The style picks a push button's default focus policy and may leave it out of the Tab order.
    second->setFocusPolicy(Qt::StrongFocus);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), first); // never the field below the barrier
    QTest::keyClick(first, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), m_below);
}

void ModalDialogTest::openHook_seesEveryDialog() {
    QList<ModalDialog*> seen;
    // The hook runs inside open(), so the dialog is already dismissed when openDialog() returns;
    // the pointer is only compared afterwards.
    ModalDialog::setOpenHook([&](ModalDialog* dialog) {
        seen << dialog;
        dialog->dismiss();
    });
    ModalDialog* dialog = openDialog();
    QCOMPARE(seen, QList<ModalDialog*>{dialog});
    QVERIFY(!ModalDialog::isOpenIn(m_below));
}

void ModalDialogTest::panel_followsTheme_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<uint>("background");
    QTest::addColumn<uint>("border");
    QTest::newRow("dark") << true << 0xFF15161Au << 0xFF262831u;
    QTest::newRow("light") << false << 0xFFFFFFFFu << 0xFFE2E4EAu;
}

void ModalDialogTest::panel_followsTheme() {
    QFETCH(bool, dark);
    QFETCH(uint, background);
    QFETCH(uint, border);
    useAppStyle(dark);
    ModalDialog* dialog = openDialog();
    QWidget* panel = dialog->panel();
    const QImage image = panel->grab().toImage();
    // The middle column avoids the panel's corners: row 0 is the border, and row 5 lies under it
    // but above the field, which starts below the 16 pixel margin.
    QCOMPARE(image.pixelColor(panel->width() / 2, 0).rgba(), border);
    QCOMPARE(image.pixelColor(panel->width() / 2, 5).rgba(), background);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    useAppStyle();
    ModalDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_modal_dialog.moc"

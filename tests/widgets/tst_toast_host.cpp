/*
 * Tests the small messages that a ToastHost floats over a window, covering their place, their time
 * on screen, their queue and their action button. A test gets the host through ToastHost::of(),
 * which leads from any widget to the host of its window, and hands it toasts made of a text, a
 * duration, an action label and a callback. One toast is on screen at a time and later ones wait
 * until it is hidden. init() opens a new window for each test, and the host belongs to that
 * window, so no queue survives from one test to the next.
 */
#include "ui_sandbox.h"

#include "widgets/shared/toast_host.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class ToastHostTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void show_floatsAtBottomCentreOfWindow();
    void duration_hidesAfterItsTime_data();
    void duration_hidesAfterItsTime();
    void second_waitsUnlessCurrentHidden();
    void action_runsOnceAndHides();
    void noAction_noButton();
    void host_isOnePerWindow();

private:
    // Created in init() without a parent and deleted in cleanup().
    QWidget* m_window = nullptr;
};

void ToastHostTest::init() {
    useAppStyle(true);
    m_window = new QWidget;
    m_window->resize(1000, 650);
    // Gives the tests a widget below the window, to show that of() climbs to the top-level window.
    auto* child = new QWidget(m_window);
    child->setObjectName("deepChild");
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void ToastHostTest::cleanup() {
    // The host is a child of the window and is deleted with it, along with any toast still on
    // screen.
    delete m_window;
}

void ToastHostTest::show_floatsAtBottomCentreOfWindow() {
    ToastHost* host = ToastHost::of(m_window->findChild<QWidget*>("deepChild"));
    QCOMPARE(host->parentWidget(), m_window);
    host->showToast({QStringLiteral("Note duplicated (メモを複製しました)"), Toast::shortMs, {}, {}});
    QVERIFY(host->isShowing());
    QCOMPARE(host->currentText(), QStringLiteral("Note duplicated (メモを複製しました)"));
    const QRect g = host->geometry();
    // In a window 650 high, the toast's bottom edge must lie between 591 and 649.
    QVERIFY(g.bottom() < m_window->height() && g.bottom() > m_window->height() - 60);
    QVERIFY(qAbs(g.center().x() - m_window->width() / 2) <= 1);
    // It follows the window's size.
    m_window->resize(1200, 700);
    // The host moves in response to the window's resize, so the new centre, half of 1200, is
    // awaited rather than read at once.
    QTRY_VERIFY(qAbs(host->geometry().center().x() - 600) <= 1);
    QVERIFY(host->geometry().bottom() > 700 - 60);
}

void ToastHostTest::duration_hidesAfterItsTime_data() {
    QTest::addColumn<int>("duration");
    QTest::newRow("2 s") << Toast::shortMs;
    QTest::newRow("4 s") << Toast::defaultMs;
}

void ToastHostTest::duration_hidesAfterItsTime() {
    QFETCH(int, duration);
    ToastHost* host = ToastHost::of(m_window);
    host->showToast({QStringLiteral("Saved"), duration, {}, {}});
    // Still there well before its time is up (the time the user is given to read it), gone shortly after.
    QTest::qWait(duration - 700);
    QVERIFY(host->isShowing());
    QTRY_VERIFY_WITH_TIMEOUT(!host->isShowing(), 2000);
}

void ToastHostTest::second_waitsUnlessCurrentHidden() {
    ToastHost* host = ToastHost::of(m_window);
    QSignalSpy shown(host, &ToastHost::toastShown);
    host->showToast({QStringLiteral("first"), Toast::defaultMs, {}, {}});
    host->showToast({QStringLiteral("second"), Toast::defaultMs, {}, {}});
    QCOMPARE(host->currentText(), QStringLiteral("first"));
    QCOMPARE(host->queuedCount(), 1);

    // Hiding the one on screen brings the waiting one at once.
    host->hideCurrentToast();
    QCOMPARE(host->currentText(), QStringLiteral("second"));
    QCOMPARE(host->queuedCount(), 0);

    // Hide, then show: the new toast replaces the old one immediately.
    host->hideCurrentToast();
    host->showToast({QStringLiteral("third"), Toast::shortMs, {}, {}});
    QCOMPARE(host->currentText(), QStringLiteral("third"));
    // Counts toasts that reached the screen: "first", "second" from the queue and "third".
    // Queueing alone does not emit the signal.
    QCOMPARE(shown.count(), 3);
    host->hideCurrentToast();
    QVERIFY(!host->isShowing());
    host->hideCurrentToast(); // nothing on screen: nothing happens
    QVERIFY(!host->isShowing());
}

void ToastHostTest::action_runsOnceAndHides() {
    ToastHost* host = ToastHost::of(m_window);
    int undone = 0;
    // The callback captures a local by reference, which holds because the click happens before
    // this function returns.
    host->showToast({QStringLiteral("\"Ideas\" moved to Trash"), Toast::defaultMs, QStringLiteral("Undo"),
                     [&] { ++undone; }});
    QPushButton* action = host->actionButton();
    QVERIFY(action->isVisible());
    QCOMPARE(action->text(), QStringLiteral("Undo"));
    QCOMPARE(action->accessibleName(), QStringLiteral("Undo"));
    QTest::mouseClick(action, Qt::LeftButton);
    QCOMPARE(undone, 1);
    QVERIFY(!host->isShowing());
}

void ToastHostTest::noAction_noButton() {
    ToastHost* host = ToastHost::of(m_window);
    // A toast with an action comes first so that its button has been on screen; the next one,
    // without an action, has to hide it again.
    host->showToast({QStringLiteral("with"), Toast::defaultMs, QStringLiteral("Undo"), [] {}});
    host->hideCurrentToast();
    host->showToast({QStringLiteral("without"), Toast::defaultMs, {}, {}});
    QVERIFY(!host->actionButton()->isVisible());
}

void ToastHostTest::host_isOnePerWindow() {
    QCOMPARE(ToastHost::of(m_window), ToastHost::of(m_window->findChild<QWidget*>("deepChild")));
    QWidget other;
    // A second window gets a host of its own, even though it has not been shown.
    QVERIFY(ToastHost::of(&other) != ToastHost::of(m_window));
}

// The application object and the style come before the test object, whose init() creates widgets.
// The exit code is the number of failed tests.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    useAppStyle();
    ToastHostTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_toast_host.moc"

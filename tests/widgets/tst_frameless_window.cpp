/*
 * Sends synthetic mouse events to a frameless window and checks its resize margin: the edges a
 * point belongs to, the cursor shown there, the geometry after a drag, and the presses that reach
 * the content. init() shows a new 800 by 600 window at (100, 100) and cleanup() deletes it, so
 * each test and each data row starts from the same geometry. Positions are in window coordinates,
 * with x from 0 to 799 and y from 0 to 599, while the expected rectangles are in screen
 * coordinates.
 */
#include "ui_sandbox.h"

#include "widgets/window/frameless_window.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

class FramelessWindowTest final : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test runs the slot without the suffix once for each row its _data slot adds, with init()
    // and cleanup() around every row.
    void edges_marginOfFivePixels_data();
    void edges_marginOfFivePixels();
    void hover_showsMatchingResizeCursor_data();
    void hover_showsMatchingResizeCursor();
    void drag_resizesByHandWithinMinimum_data();
    void drag_resizesByHandWithinMinimum();
    void press_inside_reachesContent();
    void maximized_hasNoResizeEdges();

private:
    FramelessWindow* m_window = nullptr;
    QWidget* m_content = nullptr;
};

void FramelessWindowTest::init() {
    useAppStyle(true);
    m_window = new FramelessWindow;
    m_content = new QWidget;
    m_content->setObjectName("content");
    m_window->setContent(m_content);
    // The rows dragged "past minimum" stop at this size; their expected rectangles depend on it.
    m_window->setMinimumSize(400, 300);
    m_window->setGeometry(100, 100, 800, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint);
}

void FramelessWindowTest::cleanup() {
    delete m_window;
    // Override cursors form a stack shared by the application. A hover test that fails halfway
    // leaves its cursor there, which would upset the next test, so the stack is emptied.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void FramelessWindowTest::edges_marginOfFivePixels_data() {
    QTest::addColumn<QPoint>("pos");
    // Edge sets are compared as int; 0 means no edge.
    QTest::addColumn<int>("edges");
    QTest::newRow("left") << QPoint(0, 300) << int(Qt::LeftEdge);
    QTest::newRow("left inner limit") << QPoint(4, 300) << int(Qt::LeftEdge);
    QTest::newRow("just inside") << QPoint(5, 300) << 0;
    QTest::newRow("right") << QPoint(799, 300) << int(Qt::RightEdge);
    QTest::newRow("top") << QPoint(400, 0) << int(Qt::TopEdge);
    // The first row of the bottom margin: 600 - 5 = 595, so y from 595 to 599 belongs to the edge.
    QTest::newRow("bottom") << QPoint(400, 595) << int(Qt::BottomEdge);
    QTest::newRow("top left") << QPoint(2, 2) << int(Qt::TopEdge | Qt::LeftEdge);
    QTest::newRow("bottom right") << QPoint(798, 598) << int(Qt::BottomEdge | Qt::RightEdge);
    QTest::newRow("middle") << QPoint(400, 300) << 0;
}

void FramelessWindowTest::edges_marginOfFivePixels() {
    QFETCH(QPoint, pos);
    QFETCH(int, edges);
    QCOMPARE(int(m_window->edgesAt(pos)), edges);
}

void FramelessWindowTest::hover_showsMatchingResizeCursor_data() {
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("shape");
    QTest::newRow("left") << QPoint(1, 300) << int(Qt::SizeHorCursor);
    QTest::newRow("bottom") << QPoint(400, 598) << int(Qt::SizeVerCursor);
    // Opposite corners share a cursor: SizeFDiag for top left and bottom right, SizeBDiag for the
    // other two.
    QTest::newRow("top left") << QPoint(1, 1) << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom right") << QPoint(798, 598) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top right") << QPoint(798, 1) << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom left") << QPoint(1, 598) << int(Qt::SizeBDiagCursor);
}

void FramelessWindowTest::hover_showsMatchingResizeCursor() {
    QFETCH(QPoint, pos);
    QFETCH(int, shape);
    QWindow* handle = m_window->windowHandle();
    QTest::mouseMove(handle, pos);
    // The pointer is null when no override is set, and a failed QVERIFY returns before the next
    // line dereferences it.
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(int(QGuiApplication::overrideCursor()->shape()), shape);
    // Back over the content the normal cursor returns.
    QTest::mouseMove(handle, QPoint(400, 300));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void FramelessWindowTest::drag_resizesByHandWithinMinimum_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("right wider") << QPoint(799, 300) << QPoint(120, 0) << QRect(100, 100, 920, 600);
    QTest::newRow("bottom taller") << QPoint(400, 599) << QPoint(0, 50) << QRect(100, 100, 800, 650);
    // Moving the left edge keeps the right one at 900: x becomes 100 + 100 = 200 and the width 800
    // - 100 = 700.
    QTest::newRow("left narrower") << QPoint(0, 300) << QPoint(100, 0) << QRect(200, 100, 700, 600);
    QTest::newRow("top left grows") << QPoint(1, 1) << QPoint(-50, -30) << QRect(50, 70, 850, 630);
    // Never below the minimum size, whatever the pointer does.
    QTest::newRow("left past minimum") << QPoint(0, 300) << QPoint(700, 0) << QRect(500, 100, 400, 600);
    // The full drag would leave a height of 600 - 500 = 100; it stops at 300. In the row above,
    // the width stops at 400, so x is 900 - 400 = 500.
    QTest::newRow("bottom past minimum") << QPoint(400, 599) << QPoint(0, -500) << QRect(100, 100, 800, 300);
}

void FramelessWindowTest::drag_resizesByHandWithinMinimum() {
    QFETCH(QPoint, press);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);
    QWindow* handle = m_window->windowHandle();
    // No window manager offscreen: the system resize is declined and the window resizes itself.
    // The pointer's path on the screen; the window's origin moves under it when a left or top edge moves.
    const QPoint start = handle->mapToGlobal(press);
    QTest::mousePress(handle, Qt::LeftButton, {}, press);
    // Each position is mapped again just before its event, because the previous move may have
    // shifted the window. In "left narrower" the target is 100 pixels right of the press on the
    // screen, but only 50 further in window coordinates once the first half has been applied.
    QTest::mouseMove(handle, handle->mapFromGlobal(start + delta / 2));
    QTest::mouseMove(handle, handle->mapFromGlobal(start + delta));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(start + delta));
    QTRY_COMPARE(m_window->geometry(), expected);
}

void FramelessWindowTest::press_inside_reachesContent() {
    // A press away from the margin is the content's, and does not resize.
    class PressCounter final : public QObject {
    public:
        int presses = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            // The comparison adds 1 or 0, and returning false lets the event go on to the content.
            presses += event->type() == QEvent::MouseButtonPress;
            return false;
        }
    } counter;
    m_content->installEventFilter(&counter);
    const QRect before = m_window->geometry();
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(400, 300));
    QCOMPARE(counter.presses, 1);
    // x = 799 lies in the right margin, so the content's count stays at 1; without a move the
    // geometry stays too.
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(799, 300));
    QCOMPARE(counter.presses, 1);
    QCOMPARE(m_window->geometry(), before);
}

void FramelessWindowTest::maximized_hasNoResizeEdges() {
    m_window->showMaximized();
    // The window state may change only after events are processed, so it is polled before the
    // edges are read.
    QTRY_VERIFY(m_window->isMaximized());
    QCOMPARE(int(m_window->edgesAt(QPoint(0, 0))), 0);
    // The width is read after maximizing, since the last column is no longer 799.
    QCOMPARE(int(m_window->edgesAt(QPoint(m_window->width() - 1, 300))), 0);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Needs the application object, and runs before any test starts.
    useAppStyle();
    FramelessWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_frameless_window.moc"

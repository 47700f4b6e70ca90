/*
 * Provides a frameless top-level window whose outer margin resizes it. An event filter on the
 * native window sees pointer events before the child widgets do, finds the edges under the
 * pointer, and sets the cursor or starts a resize. The window system is asked first; if it
 * declines, the filter remembers the press and computes the geometry itself until the release. The
 * filter can be installed only once the native window exists, which is why this happens on show.
 */
#include "widgets/window/frameless_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Expects at least one edge. Top-left and bottom-right share the falling diagonal, the other two
// corners the rising one: left with bottom finds no top edge and gives SizeBDiagCursor.
Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool mainDiagonal =
            (edges & Qt::LeftEdge) ? bool(edges & Qt::TopEdge) : bool(edges & Qt::BottomEdge);
        return mainDiagonal ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

FramelessWindow::FramelessWindow(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("mainWindow"));
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    // No margins, so the content reaches the window's edge and covers the resize margin.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// Takes a widget other than the current one, which is scheduled for deletion here. Adding the new
// one to the layout makes it a child of the window.
void FramelessWindow::setContent(QWidget* content) {
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    layout()->addWidget(content);
}

// For a width of 800 and a margin of 5, x from 0 to 4 is the left edge and 795 to 799 the right. A
// point near a corner yields two edges.
Qt::Edges FramelessWindow::edgesAt(const QPoint& pos) const {
    Qt::Edges edges;
    if (isMaximized() || isFullScreen() || !rect().contains(pos))
        return edges;
    if (pos.x() < resizeMargin)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - resizeMargin)
        edges |= Qt::RightEdge;
    if (pos.y() < resizeMargin)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - resizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

// Works from the geometry at the press, not the current one, so a pointer that overshoots a limit
// and returns finds the edge under it again. QRect::right() is left + width - 1, hence the ones.
// With left 100, width 400 and minimum width 300, the left edge may go up to 499 + 1 - 300 = 200;
// a movement of 150 stops there and not at 250.
QRect FramelessWindow::resizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& delta) const {
    QRect g = start;
    const QSize minimum = minimumSize();
    const QSize maximum = maximumSize();
    if (edges & Qt::LeftEdge)
        g.setLeft(qBound(start.right() + 1 - maximum.width(), start.left() + delta.x(),
                         start.right() + 1 - minimum.width()));
    if (edges & Qt::RightEdge)
        g.setRight(qBound(start.left() - 1 + minimum.width(), start.right() + delta.x(),
                          start.left() - 1 + maximum.width()));
    if (edges & Qt::TopEdge)
        g.setTop(qBound(start.bottom() + 1 - maximum.height(), start.top() + delta.y(),
                        start.bottom() + 1 - minimum.height()));
    if (edges & Qt::BottomEdge)
        g.setBottom(qBound(start.top() - 1 + minimum.height(), start.bottom() + delta.y(),
                           start.top() - 1 + maximum.height()));
    return g;
}

void FramelessWindow::showEvent(QShowEvent* event) {
    // The window's own events see every pointer event before the widget under the pointer does, so the
    // resize margin works over any content.
    if (!m_filterInstalled && windowHandle()) {
        windowHandle()->installEventFilter(this);
        m_filterInstalled = true;
    }
    QWidget::showEvent(event);
}

void FramelessWindow::closeEvent(QCloseEvent* event) {
    emit closing();
    QWidget::closeEvent(event);
}

// Keeps at most one entry on the application's stack of override cursors: a second edge changes
// that entry and does not push another, so a single restore is enough.
void FramelessWindow::setEdgeCursor(Qt::Edges edges) {
    if (edges) {
        if (m_cursorOverridden)
            QGuiApplication::changeOverrideCursor(cursorFor(edges));
        else
            QGuiApplication::setOverrideCursor(cursorFor(edges));
        m_cursorOverridden = true;
    } else if (m_cursorOverridden) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
    }
}

bool FramelessWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != windowHandle())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_manualEdges) {
            // Global coordinates are needed because window coordinates shift while the left or top
            // edge moves.
            const QPoint delta = mouse->globalPosition().toPoint() - m_pressGlobal;
            setGeometry(resizedGeometry(m_startGeometry, m_manualEdges, delta));
            return true;
        }
        // With a button held, as when selecting text in the content, crossing the margin leaves
        // the cursor alone.
        if (mouse->buttons() == Qt::NoButton)
            setEdgeCursor(edgesAt(mouse->position().toPoint()));
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges = edgesAt(mouse->position().toPoint());
        if (mouse->button() != Qt::LeftButton || !edges)
            break;
        if (!windowHandle()->startSystemResize(edges)) {
            m_manualEdges = edges;
            m_pressGlobal = mouse->globalPosition().toPoint();
            m_startGeometry = geometry();
        }
        // Consumed whoever does the resizing, so the widget beneath the margin does not see a
        // click.
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (m_manualEdges) {
            m_manualEdges = {};
            // The pointer may be off the edge by now, for instance when the minimum size stopped
            // the resize.
            setEdgeCursor(edgesAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
            return true;
        }
        break;
    case QEvent::Leave:
        // The override applies to the whole application, so it must not outlast the pointer's
        // stay; during a manual resize the pointer may run outside and the cursor is kept.
        if (!m_manualEdges)
            setEdgeCursor({});
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

#include "widgets/shared/fitting_scroll_area.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

FittingScrollArea::FittingScrollArea(int columnWidth, QWidget* parent)
    : QScrollArea(parent), m_columnWidth(columnWidth) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
}

bool FittingScrollArea::viewportEvent(QEvent* event) {
    // The content's new size reaches the viewport only, which has no layout to pass it on: the area's own
    // size hint follows the content, so the dialog around it is asked to fit again.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        fitScrollBar();
    }
    return QScrollArea::viewportEvent(event);
}

void FittingScrollArea::resizeEvent(QResizeEvent* event) {
    fitScrollBar();
    QScrollArea::resizeEvent(event);
}

void FittingScrollArea::fitScrollBar() {
    // A scroll bar shown while the area was short narrows the content, which then wraps taller and keeps
    // the bar even after the area grew to the content's full height. The bar is offered only while the
    // whole column does not fit.
    const bool fits = !widget() || height() >= contentHeight();
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

int FittingScrollArea::contentHeight() const {
    const QWidget* content = widget();
    return content->layout() && content->layout()->hasHeightForWidth()
               ? content->layout()->heightForWidth(m_columnWidth)
               : content->sizeHint().height();
}

QSize FittingScrollArea::sizeHint() const {
    if (!widget())
        return QScrollArea::sizeHint();
    // The dialog frame's border takes its width from the room the layout hands out.
    const auto* frame = qobject_cast<const QFrame*>(parentWidget());
    const int border = frame ? 2 * frame->frameWidth() : 0;
    return {m_columnWidth + border, contentHeight() + border};
}

/*
 * A one-line label that gives way to its neighbours in a layout and ends in an ellipsis when its
 * text doesn't fit. The full text is kept in m_text and shortened anew at each paint, so widening
 * the label brings the rest back.
 */
#include "widgets/note_list/view_title_label.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

ViewTitleLabel::ViewTitleLabel(QWidget* parent) : QLabel(parent) {
    // Ignored makes the layout disregard the text's width, so a long title can't widen the panel.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ViewTitleLabel::setFullText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    setText(text);
    setAccessibleName(text);
    update();
}

// A zero width lets the label shrink below its text; the height still comes from QLabel, which is
// why setFullText also passes the text to setText.
QSize ViewTitleLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

// QLabel's own painting is bypassed, so its alignment, indent and rich text settings have no
// effect; font and text colour still follow the widget.
void ViewTitleLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

/*
 * Gives the content a width set separately from the column's own, so resizing the column passes
 * only its new height on to the content.
 */
#include "main/clipped_column.h"

#include <QResizeEvent>

ClippedColumn::ClippedColumn(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content) {
    content->setParent(this);
    content->move(0, 0);
}

void ClippedColumn::setContentWidth(int width) {
    if (m_contentWidth == width)
        return;
    m_contentWidth = width;
    m_content->setGeometry(0, 0, width, height());
}

void ClippedColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_content->setGeometry(0, 0, m_contentWidth, height());
}

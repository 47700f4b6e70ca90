/*
 * Places items from left to right and starts a new line when the next one would cross the right
 * edge. Measuring and placing run through the same arrange() pass, so the height reported for a
 * width matches the lines later drawn at it.
 */
#include "widgets/settings/settings_flow_layout.h"

SettingsFlowLayout::SettingsFlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

SettingsFlowLayout::~SettingsFlowLayout() {
    // Deletes the layout items; the widgets they wrap belong to their parent widget.
    qDeleteAll(m_items);
}

void SettingsFlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
}

QLayoutItem* SettingsFlowLayout::takeAt(int index) {
    // The caller becomes the owner of the item taken; null marks the end for loops that empty the
    // layout.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize SettingsFlowLayout::sizeHint() const {
    return minimumSize();
}

QSize SettingsFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

int SettingsFlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

void SettingsFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int SettingsFlowLayout::arrange(const QRect& rect, bool apply) const {
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        const QSize size = item->sizeHint();
        // The first item of a line stays there even if it is too wide, which avoids an empty line.
        // With width 200, gap 8 and three 90x30 items, the second ends at 188 and fits; the third
        // would end at 286, so it moves to y = 38 and the height is 68.
        if (x > rect.x() && x + size.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + m_gap;
        lineHeight = qMax(lineHeight, size.height());
    }
    return y + lineHeight - rect.y();
}

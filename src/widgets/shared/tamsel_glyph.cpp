/*
 * Paints one icon in a fixed square and lets mouse events through to whatever lies beneath; the
 * setters store a value and schedule the repaint that reads it.
 */
#include "widgets/shared/tamsel_glyph.h"

#include <QPainter>

TamselGlyph::TamselGlyph(MaterialIcon icon, int size, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_size(size) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(size, size);
}

void TamselGlyph::setGlyph(MaterialIcon icon) {
    m_icon = icon;
    update();
}

void TamselGlyph::setColor(const QColor& color) {
    m_color = color;
    update();
}

void TamselGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    MaterialIcons::paint(painter, QRectF(rect()), m_icon, m_size, m_color);
}

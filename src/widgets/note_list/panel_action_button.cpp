/*
 * Draws a push button by hand on top of QAbstractButton, which supplies the click, pressed state
 * and text storage. The look picked at construction sets the icon size, font and colours for good.
 * Measuring and painting share labelFont() and the same horizontal offsets, so a change to one of
 * them has to be made in both. Hover is tracked in a flag by the enter and leave events, each of
 * which asks for a repaint.
 */
#include "widgets/note_list/panel_action_button.h"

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

PanelActionButton::PanelActionButton(Look look, MaterialIcon icon, QWidget* parent)
    : QAbstractButton(parent), m_look(look), m_icon(icon), m_iconSize(look == Look::filledAccent ? 16 : 14) {
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab and not by a click, so a mouse press doesn't bring up the focus ring that
    // paintEvent draws.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PanelActionButton::setLabel(const QString& label) {
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

QFont PanelActionButton::labelFont() const {
    return m_look == Look::filledAccent ? AppFonts::inter(12, 600) : AppFonts::inter(11, 500);
}

// Left margin, icon, gap, label and right margin: an outlined button with a label 60 pixels wide
// asks for 10 + 14 + 4 + 60 + 12 = 100 by 28. The size policy is fixed, so a layout gives exactly
// this size.
QSize PanelActionButton::sizeHint() const {
    const int label = QFontMetrics(labelFont()).horizontalAdvance(text());
    return {10 + m_iconSize + 4 + label + 12, 28};
}

void PanelActionButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PanelActionButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PanelActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.38);
    // The half-pixel inset centres the 1-pixel outline on whole pixels, which keeps it sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor content;
    if (m_look == Look::filledAccent) {
        QColor fill = TamselTheme::of(this).accent();
        // A factor below 100 makes lighter() darken, so a pressed button turns darker and a
        // hovered one brighter; pressed wins when both hold.
        if (m_hovered || isDown())
            fill = fill.lighter(isDown() ? 95 : 110);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        content = Qt::white;
    } else {
        const QColor red = QColor::fromRgba(TamselPalette::destructiveRed);
        painter.setPen(QPen(red, 1));
        painter.setBrush(m_hovered && isEnabled() ? TamselPalette::withOpacity(red.rgba(), 10) : Qt::transparent);
        content = red;
    }
    painter.drawRoundedRect(box, 6, 6);
    MaterialIcons::paint(painter, QRectF(10, (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize), m_icon,
                         m_iconSize, content);
    painter.setFont(labelFont());
    painter.setPen(content);
    painter.drawText(QRect(10 + m_iconSize + 4, 0, width() - 10 - m_iconSize - 4, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
    // Drawn last so that the ring lies over the fill and the outline.
    if (hasFocus()) {
        painter.setPen(QPen(TamselTheme::of(this).accent().lighter(130), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

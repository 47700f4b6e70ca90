/*
 * Paints a rounded panel in place of a QFrame's own drawing, and offers a shadow and a thin scroll
 * bar style for dialogs. An event filter catches the panel's paint events, asks the callback for
 * the current look, draws it and ends the event there. The panel owns the filter as its QObject
 * parent.
 */
#include "widgets/shared/dialog_panel_look.h"
#include "theme/tamsel_palette.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

DialogPanelLook::DialogPanelLook(QFrame* panel, std::function<Look()> look)
    : QObject(panel), m_panel(panel), m_look(std::move(look)) {
    panel->installEventFilter(this);
    panel->update();
}

bool DialogPanelLook::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_panel || event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    const Look look = m_look();
    QPainter painter(m_panel);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so half its width is taken off to keep the border inside the
    // panel. A border of 1.5 gives 0.75, and a radius of 12 is drawn as 11.25, which leaves the
    // outer edge at 12.
    const qreal inset = look.borderWidth / 2;
    const QRectF box = QRectF(m_panel->rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(look.borderWidth > 0 ? QPen(look.border, look.borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(box, look.radius - inset, look.radius - inset);
    return true; // the frame's own style is not drawn
}

void DialogPanelLook::paintShadow(QPainter& painter, const QRectF& panel, qreal radius, const QColor& color,
                                  qreal offsetY, int blur) {
    // Rings of falling opacity approximate a blur well enough at this size, without an off-screen pass.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF base = panel.translated(0, offsetY);
    // At least one ring, so a blur of 0 or 1 does not divide by zero. A blur of 24 gives 12 rings,
    // spreading from 12 pixels down to 1.
    const int steps = qMax(1, blur / 2);
    for (int i = steps; i >= 1; --i) {
        const qreal spread = qreal(blur) * i / steps / 2;
        QColor ring = color;
        // The rings overlap, so each adds a share and the centre reaches the full colour.
        ring.setAlphaF(color.alphaF() / steps);
        painter.setBrush(ring);
        painter.drawRoundedRect(base.adjusted(-spread, -spread, spread, spread), radius + spread,
                                radius + spread);
    }
    painter.restore();
}

// The colour is written into the style sheet, so a change of brightness needs another call. Each
// call replaces the vertical bar's whole style sheet.
void applyThinScrollBar(QAbstractScrollArea* area, bool dark) {
    const QString handle = QColor::fromRgba(TamselPalette::forBrightness(dark).keyBadgeBorder).name();
    area->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 1px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(handle));
}

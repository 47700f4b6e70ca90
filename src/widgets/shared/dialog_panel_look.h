#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>

#include <functional>

class QAbstractScrollArea;
class QFrame;
class QPainter;

// Draws a dialog's panel by hand, in place of the frame's own look: a rounded fill with a border of any
// width (the frame's style sheet cannot draw 1.5 pixels). The look is asked for at every paint, so it
// follows the theme and the accent as they change.
class DialogPanelLook final : public QObject {
public:
    struct Look {
        QColor fill;
        QColor border;
        qreal borderWidth = 1.0;
        qreal radius = 12.0;
    };

    DialogPanelLook(QFrame* panel, std::function<Look()> look);

    // A soft drop shadow under `panel` (in the painter's coordinates), `blur` pixels wide.
    static void paintShadow(QPainter& painter, const QRectF& panel, qreal radius, const QColor& color,
                            qreal offsetY, int blur);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* m_panel;
    std::function<Look()> m_look;
};

// A thin rounded vertical scroll bar without arrows, in the theme's border grey, for the dialogs' lists.
void applyThinScrollBar(QAbstractScrollArea* area, bool dark);

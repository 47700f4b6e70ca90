/*
 * Paints a checkable QAbstractButton as an on/off switch. The base class keeps the checked state
 * and emits toggled(); this code adds the track, the thumb and the focus ring, and paints both
 * states directly without an animation between them.
 */
#include "widgets/dialogs/folder_dialog_switch.h"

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

FolderDialogSwitch::FolderDialogSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Used until setTrackColor() is called; the colour is stored and does not follow the theme.
    m_trackColor = QColor::fromRgba(TamselTheme::defaultAccent);
}

void FolderDialogSwitch::setTrackColor(const QColor& color) {
    m_trackColor = color;
    update();
}

void FolderDialogSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TamselPalette& palette = TamselTheme::of(this).palette();
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_trackColor);
    } else {
        painter.setPen(QPen(QColor::fromRgba(palette.idleIcon), 1.5));
        painter.setBrush(QColor::fromRgba(palette.border));
    }
    painter.drawRoundedRect(track, radius, radius);
    // The thumb is larger while on. At 40 by 24 the track is 38 by 22: on gives a 16 px thumb at x
    // = 39 - 3 - 16 = 20, off a 12 px thumb at x = 6. The gap to the track's edge is thus 3 or 5
    // px on three sides.
    const qreal thumb = isChecked() ? track.height() - 6 : track.height() - 10;
    const qreal x = isChecked() ? track.right() - 3 - thumb : track.left() + 5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? QColor(Qt::white) : QColor::fromRgba(palette.idleIcon));
    painter.drawEllipse(QRectF(x, track.center().y() - thumb / 2, thumb, thumb));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_trackColor, 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 1, radius + 1);
    }
}

/*
 * A small handle that turns a left press followed by movement into one dragStarted signal. The
 * press stores its position, the first move to another pixel emits the signal, and a release
 * before that cancels it. The mouse handlers accept their events so that the parent widget doesn't
 * also react to them. It starts hidden and stays so until some code shows it.
 */
#include "widgets/sidebar/folder_grip.h"

#include "theme/tamsel_theme.h"
#include "widgets/sidebar/sidebar_entry_paint.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

using namespace sidebar_paint;

FolderGrip::FolderGrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("folderGrip"));
    setCursor(Qt::OpenHandCursor);
    setAccessibleName(QStringLiteral("Reorder"));
    hide();
}

void FolderGrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = TamselTheme::of(this).dark;
    paintGlyph(painter, QRectF(rect()), MaterialIcon::dragIndicator, 16,
                         QColor::fromRgba(TamselPalette::forBrightness(dark).textMuted));
}

void FolderGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->position().toPoint();
    }
    event->accept();
}

void FolderGrip::mouseMoveEvent(QMouseEvent* event) {
    // No long-press and no travel threshold: the first movement with the button held starts the drag.
    if (m_pressed && (event->buttons() & Qt::LeftButton) && event->position().toPoint() != m_pressPos) {
        // Cleared before the signal, because a handler may run a whole drag loop that swallows the
        // release. Later moves then can't start a second drag from the same press.
        m_pressed = false;
        emit dragStarted();
    }
    event->accept();
}

void FolderGrip::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    event->accept();
}

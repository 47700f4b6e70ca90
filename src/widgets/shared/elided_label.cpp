/*
 * Shows one line of text, shortened to the widget's width. The full text stays in m_text and is
 * cut afresh at each paint, so a resize leaves nothing stale.
 */
#include "widgets/shared/elided_label.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/dialogs/folder_dialog_colors.h"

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

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

// Measures the full text against the present width, so the answer can change with a resize.
bool ElidedLabel::isElided() const {
    return QFontMetrics(font()).horizontalAdvance(m_text) > width();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

// The zero width lets a layout squeeze the label below its text's width.
QSize ElidedLabel::minimumSizeHint() const {
    return {0, QFontMetrics(font()).height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // A colour that was never set is invalid and falls back to the dialog text colour, looked up
    // at each paint.
    painter.setPen(m_color.isValid() ? m_color : FolderDialogColors::text(this));
    const QString shown = QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

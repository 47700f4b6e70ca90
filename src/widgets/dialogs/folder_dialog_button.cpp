/*
 * Implements a self-painted push button with a plain and a filled look. The setters store the fill
 * and the icon and ask for a repaint; paintEvent() derives everything else from that state
 * together with hover, pressed and focus. sizeHint() and paintEvent() measure the content the same
 * way, so their widths have to be changed together.
 */
#include "widgets/dialogs/folder_dialog_button.h"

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

FolderDialogButton::FolderDialogButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(AppFonts::inter(13, 600));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FolderDialogButton::setFillColor(std::optional<QColor> color) {
    m_fill = color;
    update();
}

void FolderDialogButton::setLeadingIcon(std::optional<MaterialIcon> icon) {
    m_icon = icon;
    // The icon changes the width in sizeHint(), so the layout has to be told as well; a repaint
    // alone would leave the old size.
    updateGeometry();
    update();
}

QSize FolderDialogButton::sizeHint() const {
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    // The text has 16 px on either side, and an icon adds 22 px: 16 for itself and 6 for the gap.
    // A 50 px text with an icon gives 50 + 32 + 22 = 104 px.
    return {textWidth + 32 + (m_icon ? 22 : 0), 36};
}

void FolderDialogButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FolderDialogButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FolderDialogButton::changeEvent(QEvent* event) {
    // The colours are looked up while painting, so a repaint is enough to take on a new palette.
    if (event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

void FolderDialogButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TamselPalette& palette = TamselTheme::of(this).palette();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor textColor;
    if (m_fill) {
        QColor fill = *m_fill;
        // Pressed is tested before hovered, because during a mouse press the pointer is normally
        // over the button and both are true.
        if (isDown())
            fill = fill.darker(115);
        else if (m_hovered)
            fill = fill.lighter(110);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 8, 8);
        textColor = Qt::white;
    } else {
        if (m_hovered || isDown()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(palette.hoverBackground));
            painter.drawRoundedRect(box, 8, 8);
        }
        textColor = QColor::fromRgba(palette.textSecondary);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        // The ring lies inside the box and is white on a fill, where an accent ring could vanish
        // if the fill has the same colour.
        painter.setPen(QPen(m_fill ? QColor(Qt::white) : TamselTheme::of(this).accent(), 1.5));
        painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
    }
    const QFontMetrics metrics(font());
    const int contentWidth = metrics.horizontalAdvance(text()) + (m_icon ? 22 : 0);
    // Centres icon and text as one block. In the 104 px example the content is 72 px wide, so the
    // icon starts at 16 and the text at 38.
    qreal x = (width() - contentWidth) / 2.0;
    if (m_icon) {
        MaterialIcons::paint(painter, QRectF(x, (height() - 16) / 2.0, 16, 16), *m_icon, 16, textColor);
        x += 22;
    }
    painter.setFont(font());
    painter.setPen(textColor);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

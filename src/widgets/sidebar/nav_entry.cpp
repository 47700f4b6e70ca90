/*
 * Draws one fixed-height sidebar row and reports clicks on it, by mouse or keyboard, through
 * clicked(). The setters drop a value equal to the stored one; otherwise they store it, refresh
 * what depends on it and ask for a repaint. The background takes two steps: restyle() hands target
 * colours to m_fade when the state or palette changes, and paintEvent() lets m_fade paint before
 * it draws mark, icon, badge and label on top. A new state that affects the background therefore
 * needs restyle() as well as update().
 */
#include "widgets/sidebar/nav_entry.h"

#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/painted_part_accessible.h"
#include "widgets/sidebar/background_fade.h"
#include "widgets/sidebar/folder_sidebar_accessible.h"
#include "widgets/sidebar/sidebar_entry_paint.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace sidebar_paint;

NavEntry::NavEntry(const QString& viewId, MaterialIcon icon, QRgb highlight, QWidget* parent)
    : QWidget(parent), m_viewId(viewId), m_icon(icon), m_highlight(highlight), m_fade(new BackgroundFade(this)) {
    registerAccessibleMaker("NavEntry", &makeNavEntryAccessible);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the entry, but a mouse click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAcceptDrops(true);
    setFixedHeight(entryHeight);
    restyle();
}

QColor NavEntry::highlightColor() const {
    return m_highlight ? QColor::fromRgba(m_highlight) : TamselTheme::of(this).accent();
}

void NavEntry::setLabel(const QString& label) {
    if (m_label == label)
        return;
    m_label = label;
    updateAccessibleName();
    update();
}

void NavEntry::setCount(int count) {
    if (m_count == count)
        return;
    m_count = count;
    updateAccessibleName();
    update();
}

void NavEntry::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    restyle();
    update();
}

void NavEntry::setDropHighlighted(bool on) {
    if (m_dropHighlighted == on)
        return;
    m_dropHighlighted = on;
    restyle();
    update();
}

void NavEntry::updateAccessibleName() {
    setAccessibleName(m_label + QStringLiteral(", ") + QString::number(m_count));
}

// A drop highlight wins over the selection. m_selected stays untouched meanwhile, so the selected
// fill comes back when the highlight ends.
void NavEntry::restyle() {
    const bool dark = TamselTheme::of(this).dark;
    if (m_dropHighlighted) {
        QColor fill = highlightColor();
        fill.setAlphaF(0.20f);
        m_fade->setTarget(fill, highlightColor());
    } else if (m_selected) {
        m_fade->setTarget(QColor::fromRgba(TamselPalette::forBrightness(dark).border), Qt::transparent);
    } else {
        m_fade->setTarget(Qt::transparent, Qt::transparent);
    }
}

void NavEntry::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = TamselTheme::of(this).dark;
    const QColor accent = TamselTheme::of(this).accent();
    m_fade->paint(painter, QRectF(rect()), kRadius, 1.5);
    if (hasFocus())
        paintFocusRing(painter, this);

    qreal x = 8;
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawRoundedRect(QRectF(x, (height() - kMarkHeight) / 2.0, kMarkWidth, kMarkHeight), 1.5, 1.5);
    }
    x += kMarkWidth + 8;
    const QColor iconColor = m_selected || m_dropHighlighted ? highlightColor() : mutedText(dark);
    paintGlyph(painter, QRectF(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize), m_icon, kIconSize,
                         iconColor);
    x += kIconSize + 10;

    // The badge is measured before the label because the label gets what is left. With a width of
    // 200 and a badge 18 wide, the badge starts at 174; the label starts at x = 45 and gets 174 -
    // 8 - 45 = 121.
    const qreal badge = badgeWidth(m_count, m_selected);
    const QRectF badgeArea(width() - 8 - badge, 0, badge, height());
    paintBadge(painter, badgeArea, m_count, m_selected, accent, dark);

    const bool bold = m_selected || m_dropHighlighted;
    painter.setFont(labelFont(bold));
    painter.setPen(m_selected ? strongText(dark) : mutedText(dark));
    const qreal labelWidth = badgeArea.left() - 8 - x;
    paintLine(painter, QRectF(x, 0, labelWidth, height()),
              labelMetrics(bold).elidedText(m_label, Qt::ElideRight, labelWidth),
              bold ? LineFont::labelBold : LineFont::label);
}

void NavEntry::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void NavEntry::mouseReleaseEvent(QMouseEvent* event) {
    // The release arrives here even when the pointer has left the entry, so the rect test lets a
    // press be called off by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

void NavEntry::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NavEntry::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void NavEntry::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void NavEntry::changeEvent(QEvent* event) {
    // The fade was given colours of the old palette, so they are worked out again here; the
    // colours paintEvent() uses itself are read afresh at each paint.
    if (event->type() == QEvent::PaletteChange) {
        restyle();
        m_fade->settle();
        update();
    }
    QWidget::changeEvent(event);
}

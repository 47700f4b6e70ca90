/*
 * Shows one folder as a sidebar row and turns mouse, keyboard and hover into signals; opening,
 * editing, locking and deleting are left to whoever receives them. The setters store a value and
 * then refresh what hangs on it, such as background target, child positions and picture.
 * layoutChildren() places the grip and buttons while paintEvent() draws glyphs, badge and name
 * around them, so both have to use the same offsets. A single click waits on a timer, because a
 * second one turns it into an edit request.
 */
#include "widgets/sidebar/folder_tile.h"

#include "models/folder.h"
#include "theme/color_blend.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/folder_glyphs.h"
#include "widgets/shared/painted_part_accessible.h"
#include "widgets/shared/tamsel_icon_button.h"
#include "widgets/sidebar/background_fade.h"
#include "widgets/sidebar/folder_grip.h"
#include "widgets/sidebar/folder_sidebar_accessible.h"
#include "widgets/sidebar/sidebar_entry_paint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

using namespace sidebar_paint;

FolderTile::FolderTile(const QString& folderId, QWidget* parent)
    : QWidget(parent), m_folderId(folderId), m_clickTimer(new QTimer(this)), m_fade(new BackgroundFade(this)),
      m_grip(new FolderGrip(this)) {
    registerAccessibleMaker("FolderTile", &makeFolderTileAccessible);
    setObjectName(QStringLiteral("folderTile"));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(tileHeight);
    m_clickTimer->setSingleShot(true);
    // The timer's end is the tap itself, with no slot in between; stopping the timer is therefore
    // enough to cancel a pending click.
    connect(m_clickTimer, &QTimer::timeout, this, &FolderTile::tapped);
    connect(m_grip, &FolderGrip::dragStarted, this, &FolderTile::reorderDragStarted);
}

// Compares each shown value first and returns when all are equal, so it may be called for every
// tile on any refresh. Accessible name and background are renewed only if their own inputs
// changed.
void FolderTile::setState(const Folder& folder, int noteCount, bool selected, bool locked) {
    const MaterialIcon glyph = folderGlyph(folder);
    const QRgb color = folderRgba(folder.colorValue);
    const bool sameText = m_name == folder.name && m_count == noteCount;
    if (sameText && m_glyph == glyph && m_color == color && m_selected == selected && m_locked == locked &&
        m_protected == folder.isProtected)
        return;
    // Needs the old m_selected, so it stands before the assignments.
    const bool selectionChanged = m_selected != selected;
    m_name = folder.name;
    m_count = noteCount;
    m_glyph = glyph;
    m_color = color;
    m_selected = selected;
    m_locked = locked;
    m_protected = folder.isProtected;
    if (!sameText)
        updateAccessibleName();
    if (selectionChanged)
        restyle();
    // A tile that was never hovered has no lock button yet; ensureButtons() will pick glyph and
    // tooltip from m_locked when it makes one.
    if (m_lockButton) {
        m_lockButton->setGlyph(m_locked ? MaterialIcon::lock : MaterialIcon::lockOutline);
        m_lockButton->setTooltipText(m_locked ? QStringLiteral("Unlock Folder (ロック解除)")
                                              : QStringLiteral("Lock Folder (再ロック)"));
    }
    layoutChildren();
    update();
}

void FolderTile::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    restyle();
    // The selection mark pushes the grip 7 pixels to the right, so selecting means a new layout as
    // well as a new background.
    layoutChildren();
    update();
}

void FolderTile::updateAccessibleName() {
    setAccessibleName(m_name + QStringLiteral(", ") + QString::number(m_count));
}

bool FolderTile::isNameElided() const {
    const int available = width() - 8 - rightAreaWidth() - nameLeft();
    return labelMetrics(m_selected || m_dropHighlighted).horizontalAdvance(m_name) > available;
}

void FolderTile::setDropHighlighted(bool on) {
    if (m_dropHighlighted == on)
        return;
    m_dropHighlighted = on;
    restyle();
    layoutChildren();
    update();
}

void FolderTile::setHovered(bool hovered) {
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    // Comes before layoutChildren(), which skips the buttons as long as they don't exist.
    if (hovered)
        ensureButtons();
    layoutChildren();
    update();
}

// Runs its body once per tile, on the first hover. The lock button is made even for an unprotected
// folder, since protection can be switched on later; layoutChildren() keeps it hidden until then.
void FolderTile::ensureButtons() {
    if (m_renameButton)
        return;
    m_lockButton = new TamselIconButton(m_locked ? MaterialIcon::lock : MaterialIcon::lockOutline, kButtonSize, this);
    m_lockButton->setObjectName(QStringLiteral("folderLockButton"));
    m_lockButton->setColor(QColor::fromRgba(kLockAmber));
    m_lockButton->setTooltipText(m_locked ? QStringLiteral("Unlock Folder (ロック解除)")
                                          : QStringLiteral("Lock Folder (再ロック)"));
    m_renameButton = new TamselIconButton(MaterialIcon::edit, kButtonSize, this);
    m_renameButton->setObjectName(QStringLiteral("folderRenameButton"));
    m_renameButton->setTooltipText(QStringLiteral("Rename"));
    m_deleteButton = new TamselIconButton(MaterialIcon::deleteOutline, kButtonSize, this);
    m_deleteButton->setObjectName(QStringLiteral("folderDeleteButton"));
    m_deleteButton->setTooltipText(QStringLiteral("Delete"));
    m_deleteButton->setColor(QColor::fromRgba(TamselPalette::destructiveRed));
    // Emits a request and leaves m_locked alone; the new state comes back through setState().
    connect(m_lockButton, &QAbstractButton::clicked, this, [this] {
        // The tile decides this one itself: a locked folder asks for its password, an open one locks.
        if (m_locked)
            emit unlockRequested();
        else
            emit lockRequested();
    });
    connect(m_renameButton, &QAbstractButton::clicked, this, &FolderTile::editRequested);
    connect(m_deleteButton, &QAbstractButton::clicked, this, &FolderTile::deleteRequested);
}

// Left edge of the name, by the same additions as in paintEvent(). A selected tile that is neither
// hovered nor protected gives 6 + 7 + 16 + 8 = 37; protection adds 4 + 13 = 17 for the padlock.
int FolderTile::nameLeft() const {
    int x = 6;
    if (m_selected)
        x += kMarkWidth + 4;
    if (m_hovered)
        x += m_grip->sizeHint().width() + 2;
    else if (!m_selected)
        x += 4;
    x += kIconSize;
    if (m_protected)
        x += 4 + kLockSize;
    return x + 8;
}

// Depends on what occupies the right end. Two buttons, or three for a protected folder, are
// counted by the width of one; otherwise it is the badge, rounded up so that a fraction of a pixel
// isn't cut off.
int FolderTile::rightAreaWidth() const {
    if (showsButtons() && m_renameButton) {
        const int side = m_renameButton->sizeHint().width();
        return side * (m_protected ? 3 : 2);
    }
    return int(std::ceil(badgeWidth(m_count, m_selected)));
}

void FolderTile::layoutChildren() {
    int gripX = 6 + (m_selected ? kMarkWidth + 4 : 0);
    const QSize gripSize = m_grip->sizeHint();
    m_grip->setGeometry(gripX, (height() - gripSize.height()) / 2, gripSize.width(), gripSize.height());
    m_grip->setVisible(m_hovered);
    // Before the first hover the grip is the only child to place.
    if (!m_renameButton)
        return;
    const bool buttons = showsButtons();
    int x = width() - 4;
    // Goes from right to left: Delete, Rename, then the lock for protected folders. Since x moves
    // only for buttons that are shown, hiding the lock leaves no gap.
    for (TamselIconButton* button : {m_deleteButton, m_renameButton, m_lockButton}) {
        const bool shown = buttons && (button != m_lockButton || m_protected);
        button->setVisible(shown);
        if (!shown)
            continue;
        const QSize size = button->sizeHint();
        x -= size.width();
        button->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
    }
}

// Chooses the background by rank: drop target, then selection, then none. The drop fill is the
// folder's colour at 25 % inside a border of the full colour.
void FolderTile::restyle() {
    const bool dark = TamselTheme::of(this).dark;
    const QColor folderColor = QColor::fromRgba(m_color);
    if (m_dropHighlighted) {
        QColor fill = folderColor;
        fill.setAlphaF(0.25f);
        m_fade->setTarget(fill, folderColor);
    } else if (m_selected) {
        m_fade->setTarget(QColor::fromRgba(TamselPalette::forBrightness(dark).border), Qt::transparent);
    } else {
        m_fade->setTarget(Qt::transparent, Qt::transparent);
    }
}

// x walks from left to right past mark, grip, icon and padlock; the same steps stand in
// nameLeft(), and a change to one needs the other. The name comes last, in the room between x and
// the right end.
void FolderTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = TamselTheme::of(this).dark;
    const QColor folderColor = QColor::fromRgba(m_color);
    m_fade->paint(painter, QRectF(rect()), kRadius, 1.5);
    if (hasFocus())
        paintFocusRing(painter, this);

    qreal x = 6;
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(folderColor);
        painter.drawRoundedRect(QRectF(x, (height() - kMarkHeight) / 2.0, kMarkWidth, kMarkHeight), 1.5, 1.5);
        x += kMarkWidth + 4;
    }
    // The grip's room takes the place of the small padding, so the icon moves while the tile is
    // hovered.
    if (m_hovered)
        x += m_grip->sizeHint().width() + 2;
    else if (!m_selected)
        x += 4;
    paintGlyph(painter, QRectF(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize), m_glyph, kIconSize,
                         folderColor);
    x += kIconSize;
    if (m_protected) {
        x += 4;
        const QColor lockColor = m_locked ? QColor::fromRgba(kLockAmber)
                                          : QColor::fromRgba(dark ? 0x8AFFFFFF : 0x73000000);
        paintGlyph(painter, QRectF(x, (height() - kLockSize) / 2.0, kLockSize, kLockSize),
                             m_locked ? MaterialIcon::lock : MaterialIcon::lockOpen, kLockSize, lockColor);
        x += kLockSize;
    }
    x += 8;

    const int right = rightAreaWidth();
    // Drawn whenever the buttons aren't, as both use the same end of the row.
    if (!showsButtons() || !m_renameButton) {
        paintBadge(painter, QRectF(width() - 8 - right, 0, right, height()), m_count, m_selected, folderColor,
                   dark);
    }
    const bool bold = m_selected || m_dropHighlighted;
    const qreal nameWidth = qMax<qreal>(0, width() - 8 - right - 8 - x);
    // Remembers the elided name with the three inputs it was made from; repaints for a fade or a
    // focus change then skip the measuring.
    if (m_elidedWidth != nameWidth || m_elidedBold != bold || m_elidedSource != m_name) {
        m_elidedWidth = nameWidth;
        m_elidedBold = bold;
        m_elidedSource = m_name;
        m_elidedName = labelMetrics(bold).elidedText(m_name, Qt::ElideRight, nameWidth);
    }
    painter.setFont(labelFont(bold));
    painter.setPen(m_selected ? strongText(dark) : mutedText(dark));
    paintLine(painter, QRectF(x, 0, nameWidth, height()), m_elidedName, bold ? LineFont::labelBold : LineFont::label);
}

// Button positions count from width(), so each new size needs a layout.
void FolderTile::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

void FolderTile::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

void FolderTile::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

// Any other button clears the flag, so its release can't complete a click.
void FolderTile::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

// Starts the wait for a possible second click instead of opening at once. Press, release and a
// quiet double-click interval give one tapped().
void FolderTile::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (m_swallowRelease) {
        // The release that ends a double-click.
        m_swallowRelease = false;
        return;
    }
    if (click)
        m_clickTimer->start(QApplication::doubleClickInterval());
}

// Takes back the tap that the first release has scheduled and asks for editing instead.
// m_swallowRelease covers the release that still follows, which must not schedule another tap.
void FolderTile::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_clickTimer->stop();
    m_pressed = false;
    m_swallowRelease = true;
    emit editRequested();
}

// Return, Enter and Space count as a finished click and skip the timer. Keys without a meaning
// here are left to the base class.
void FolderTile::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit tapped();
        return;
    case Qt::Key_F2:
        emit editRequested();
        return;
    case Qt::Key_Delete:
        emit deleteRequested();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// paintEvent() asks hasFocus() for the ring, so both focus handlers only have to request a
// repaint.
void FolderTile::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void FolderTile::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void FolderTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        // Fetches the theme's colours for the new palette first, so that settle() works on the new
        // target and not on the old one.
        restyle();
        m_fade->settle();
        update();
    }
    QWidget::changeEvent(event);
}

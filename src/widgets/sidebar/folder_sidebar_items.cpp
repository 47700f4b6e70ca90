/*
 * Paints and drives the sidebar's rows: view entries, folder tiles and the grip that starts a
 * tile's reorder drag. State setters store the new value, refresh what depends on it and request a
 * repaint; where the background changes, restyle() gives BackgroundFade a target, and the fade
 * repaints its owner as it moves there. The paint helpers share process-wide caches of fonts,
 * shaped text and glyph pictures, so they belong on the user-interface thread. Input leaves the
 * widgets as signals and changes neither selection nor lock state here. A tile's child layout and
 * its painting must agree on the left offsets.
 */
#include "widgets/sidebar/folder_sidebar_items.h"

#include "models/folder.h"
#include "theme/app_fonts.h"
#include "theme/color_blend.h"
#include "theme/tamsel_colors.h"
#include "widgets/shared/fade.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/folder_glyphs.h"
#include "widgets/shared/painted_part_accessible.h"
#include "widgets/shared/tamsel_ui_components.h"
#include "widgets/sidebar/folder_sidebar_accessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStaticText>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kRadius = 6;
// Also part of the tile's layout sums: a selected tile moves its grip right by the mark and a gap,
// 3 + 4 = 7 pixels, in layoutChildren() and paintEvent() alike.
constexpr int kMarkWidth = 3;
constexpr int kMarkHeight = 14;
constexpr int kIconSize = 16;
constexpr int kLockSize = 13;
constexpr int kButtonSize = 14;
constexpr QRgb kLockAmber = TamselColors::starAmber;
constexpr int kBadgeHeight = 18;

// The sidebar paints dozens of entries at once (all of them when the folders are reordered): fonts,
// metrics and glyphs are made once, not on every paint.
// Made on first use and kept for the whole process (never destroyed, so nothing font-related outlives the
// application object at exit).
struct SidebarFonts final {
    // Index 0 is the regular weight and 1 the bold one, so the accessors below can index with a
    // bool. Members are initialised in the order they are declared, so each font array must stay
    // above the metrics made from it.
    QFont label[2] = {AppFonts::inter(13, 400), AppFonts::inter(13, 600)};
    QFontMetricsF labelMetrics[2] = {QFontMetricsF(label[0]), QFontMetricsF(label[1])};
    QFont badge[2] = {AppFonts::inter(11, 400), AppFonts::inter(11, 600)};
    QFontMetricsF badgeMetrics[2] = {QFontMetricsF(badge[0]), QFontMetricsF(badge[1])};
};

const SidebarFonts& fonts() {
    static const SidebarFonts* made = new SidebarFonts;
    return *made;
}

const QFont& labelFont(bool bold) {
    return fonts().label[bold];
}

const QFontMetricsF& labelMetrics(bool bold) {
    return fonts().labelMetrics[bold];
}

const QFont& badgeFont(bool bold) {
    return fonts().badge[bold];
}

const QFontMetricsF& badgeMetrics(bool bold) {
    return fonts().badgeMetrics[bold];
}

// The sidebar's texts in their fonts, shaped once: names and counts come back on every repaint (all of
// them when the folders are reordered), and shaping is most of what drawing them costs.
enum class LineFont { label, labelBold, badge, badgeBold };

// The advance width is kept beside the shaped text, so centring a line and sizing a badge need no
// second measurement.
struct LineText final {
    QStaticText text;
    qreal width = 0;
};

// Both badge cases leave the switch for the return below it. Without a default case the compiler
// can warn when a new LineFont isn't handled here.
const QFont& fontOf(LineFont font) {
    switch (font) {
    case LineFont::label:
    case LineFont::labelBold:
        return labelFont(font == LineFont::labelBold);
    case LineFont::badge:
    case LineFont::badgeBold:
        break;
    }
    return badgeFont(font == LineFont::badgeBold);
}

const QFontMetricsF& metricsOf(LineFont font) {
    return font == LineFont::label || font == LineFont::labelBold ? labelMetrics(font == LineFont::labelBold)
                                                                  : badgeMetrics(font == LineFont::badgeBold);
}

// Looks the text up in the map of its font and shapes it on a miss. The reference points into that
// map, so it has to be used before the next call: an insertion or a clearing can invalidate it.
// Colour isn't part of the key, because the painter's pen supplies it when the text is drawn.
const LineText& lineText(const QString& text, LineFont font) {
    // Kept for the whole process like the fonts (user-interface thread only); emptied when it grows large.
    static auto* cache = new QHash<QString, LineText>[4];
    // The enumerators' values, 0 to 3, pick one of the four maps; a further LineFont needs a
    // larger array.
    QHash<QString, LineText>& texts = cache[int(font)];
    auto it = texts.find(text);
    if (it == texts.end()) {
        // Clearing comes before the insertion: with 2000 texts held, the next new one empties the
        // map and becomes its first entry.
        if (texts.size() >= 2000)
            texts.clear();
        LineText line;
        line.text.setText(text);
        // Left to itself Qt guesses the format, and a folder whose name looks like markup could be
        // drawn as rich text.
        line.text.setTextFormat(Qt::PlainText);
        // Does the layout ahead of time for an unscaled painter in this font. Drawing with another
        // font makes Qt lay the text out again, which is why paintLine() needs the painter's font
        // to match.
        line.text.prepare(QTransform(), fontOf(font));
        line.width = metricsOf(font).horizontalAdvance(text);
        it = texts.insert(text, line);
    }
    return *it;
}

// One line of text vertically centred in `rect`, in the painter's font (which must be `font`).
void paintLine(QPainter& painter, const QRectF& rect, const QString& text, LineFont font, bool centred = false) {
    const QFontMetricsF& metrics = metricsOf(font);
    const LineText& line = lineText(text, font);
    // drawStaticText() takes the top left corner, not the baseline. In a height of 36, an ascent
    // of 12 and a descent of 4 put the line (36 - 16) / 2 = 10 pixels below the top.
    const qreal top = rect.top() + (rect.height() - metrics.ascent() - metrics.descent()) / 2;
    const qreal x = centred ? rect.left() + (rect.width() - line.width) / 2 : rect.left();
    painter.drawStaticText(QPointF(x, top), line.text);
}

// A glyph drawn from a cached picture of it.
void paintGlyph(QPainter& painter, const QRectF& rect, MaterialIcon icon, int size, const QColor& color) {
    // The ratio goes into the key below, so a window moved to a screen with another pixel density
    // gets a picture made for it.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Whatever changes the pixels has to be in the key, or one tile would be given the glyph in
    // another tile's colour.
    const QString key = QStringLiteral("sidebarGlyph:%1:%2:%3:%4")
                            .arg(int(icon))
                            .arg(size)
                            .arg(color.rgba())
                            .arg(ratio);
    QPixmap pixmap;
    // The pixmap cache is bounded and may have dropped the picture since the last paint; it is
    // then made again.
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = MaterialIcons::pixmap(icon, size, color, ratio);
        QPixmapCache::insert(key, pixmap);
    }
    const QPointF topLeft(rect.center().x() - size / 2.0, rect.center().y() - size / 2.0);
    painter.drawPixmap(topLeft, pixmap);
}

QColor strongText(bool dark) {
    return TamselColors::strongText.color(dark);
}

QColor mutedText(bool dark) {
    return QColor::fromRgba(TamselPalette::forBrightness(dark).textSecondary);
}

// The count badge: decimal count on a rounded pill.
void paintBadge(QPainter& painter, const QRectF& area, int count, bool emphasised, const QColor& emphasis,
                bool dark) {
    const QString text = QString::number(count);
    const LineFont lineFont = emphasised ? LineFont::badgeBold : LineFont::badge;
    const QFont& font = badgeFont(emphasised);
    // Leaves 6 pixels on either side of the digits, but the pill is never narrower than it is
    // high: 5 pixels of text give 17, widened to 18 and so a circle, while 20 pixels give 32.
    const qreal width = qMax<qreal>(kBadgeHeight, lineText(text, lineFont).width + 12);
    const QRectF pill(area.right() - width, area.center().y() - kBadgeHeight / 2.0, width, kBadgeHeight);
    QColor fill;
    QColor ink;
    if (emphasised) {
        // The emphasised pill uses one colour twice, at 15 % for the fill and in full for the
        // digits.
        fill = emphasis;
        fill.setAlphaF(0.15f);
        ink = emphasis;
    } else {
        fill = dark ? QColor(255, 255, 255, 13) : QColor(0, 0, 0, 10); // white at 5 %, black at 4 %
        ink = QColor::fromRgba(TamselPalette::forBrightness(dark).textMuted);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, kBadgeHeight / 2.0, kBadgeHeight / 2.0);
    painter.setFont(font);
    painter.setPen(ink);
    paintLine(painter, pill, text, lineFont, true);
}

// Must keep the formula of paintBadge(): callers reserve this width before the pill is drawn, and
// a smaller one would let the pill run into the label.
qreal badgeWidth(int count, bool emphasised) {
    return qMax<qreal>(kBadgeHeight,
                       lineText(QString::number(count), emphasised ? LineFont::badgeBold : LineFont::badge).width + 12);
}

// The brush is cleared because painting the background leaves one set, which would fill the ring.
// The inset of 1.5 keeps the dotted stroke inside the widget.
void paintFocusRing(QPainter& painter, const QWidget* widget) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(TamselTheme::of(widget).accent(), 1.0, Qt::DotLine));
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(1.5, 1.5, -1.5, -1.5), kRadius, kRadius);
}

} // namespace

// --- BackgroundFade -----------------------------------------------------------------------------------

BackgroundFade::BackgroundFade(QWidget* owner)
    : QObject(owner), m_owner(owner), m_fromFill(Qt::transparent), m_fromBorder(Qt::transparent),
      m_toFill(Qt::transparent), m_toBorder(Qt::transparent), m_fade(new Fade(durationMs, this)) {
    // Level 1 stands for the finished fade, so a new object rests on its target colours.
    m_fade->moveTo(1.0, false);
    // Each change of level repaints the owner, whose paintEvent() then calls paint() with the
    // blend of that moment.
    connect(m_fade, &Fade::changed, m_owner, qOverload<>(&QWidget::update));
}

// Starts a blend from the colours shown now to the given ones. Asking for the present target again
// returns early, so a running fade isn't thrown back to its start by repeated restyle() calls.
void BackgroundFade::setTarget(const QColor& fill, const QColor& border) {
    if (fill == m_toFill && border == m_toBorder)
        return;
    // Both blends have to be read before the targets are overwritten, since fill() and border()
    // mix towards them. A target changed halfway thus sets out from the half-blended colour
    // without a jump. The parameters hide the methods of the same name, hence `this->`.
    m_fromFill = this->fill();
    m_fromBorder = this->border();
    m_toFill = fill;
    m_toBorder = border;
    // Hidden widgets take the new look at once: nobody would see the change.
    m_fade->restart(m_owner->isVisible() ? 0.0 : 1.0, 1.0);
}

QColor BackgroundFade::fill() const {
    return color_blend::mix(m_fromFill, m_toFill, m_fade->level());
}

QColor BackgroundFade::border() const {
    return color_blend::mix(m_fromBorder, m_toBorder, m_fade->level());
}

// Draws nothing while fill and outline are both fully transparent, the resting state of an entry
// that is neither selected nor a drop target.
void BackgroundFade::paint(QPainter& painter, const QRectF& rect, qreal radius, qreal borderWidth) const {
    const QColor background = fill();
    const QColor outline = border();
    if (background.alpha() == 0 && outline.alpha() == 0)
        return;
    // A pen is drawn centred on the path, so half its width is taken off each side to keep the
    // stroke inside `rect`: 1.5 pixels of border mean an inset of 0.75.
    const qreal inset = borderWidth / 2;
    painter.setBrush(background);
    painter.setPen(outline.alpha() ? QPen(outline, borderWidth) : Qt::NoPen);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
}

// --- NavEntry -----------------------------------------------------------------------------------------

NavEntry::NavEntry(const QString& viewId, MaterialIcon icon, QRgb highlight, QWidget* parent)
    : QWidget(parent), m_viewId(viewId), m_icon(icon), m_highlight(highlight), m_fade(new BackgroundFade(this)) {
    registerAccessibleMaker("NavEntry", &makeNavEntryAccessible);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by the Tab key and not by a click, so choosing an entry with the mouse leaves
    // the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setAcceptDrops(true);
    setFixedHeight(entryHeight);
    restyle();
}

// A highlight of 0 means that the entry has no colour of its own and follows the theme's accent.
// Opaque black isn't caught by this, as its alpha bits make the value non-zero.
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

// The count is spoken as part of the accessible name, so that is renewed along with the badge. The
// background doesn't depend on it, hence no restyle().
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
    // Only the background fades. The mark, the weight of the label and the badge switch at once,
    // which is what the update() below is for.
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

// Joins both into one phrase, such as "Notes, 12", because label and badge are painted and have no
// child widgets to speak for them.
void NavEntry::updateAccessibleName() {
    setAccessibleName(m_label + QStringLiteral(", ") + QString::number(m_count));
}

// Picks the background for the present state; a drop target outranks the selection, so a selected
// entry shows the drop colours while something is held over it. The theme is read anew on each
// call.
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

// Works from the bottom layer up and from left to right, except that the badge is measured before
// the label, which gets the room left over.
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
    // The mark's room is kept even when no mark is drawn, so selecting an entry doesn't move its
    // icon: 8 + 3 + 8 puts the icon at 19, and 19 + 16 + 10 puts the label at 45.
    x += kMarkWidth + 8;
    const QColor iconColor = m_selected || m_dropHighlighted ? highlightColor() : mutedText(dark);
    paintGlyph(painter, QRectF(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize), m_icon, kIconSize,
                         iconColor);
    x += kIconSize + 10;

    // In an entry 240 wide, a badge of 26 starts at 240 - 8 - 26 = 206, which leaves 206 - 8 - 45
    // = 153 pixels for the label.
    const qreal badge = badgeWidth(m_count, m_selected);
    const QRectF badgeArea(width() - 8 - badge, 0, badge, height());
    paintBadge(painter, badgeArea, m_count, m_selected, accent, dark);

    // One flag has to choose the painter's font, the metrics used for eliding and the LineFont; if
    // they differed, the label would be cut for a width it doesn't have.
    const bool bold = m_selected || m_dropHighlighted;
    painter.setFont(labelFont(bold));
    painter.setPen(m_selected ? strongText(dark) : mutedText(dark));
    const qreal labelWidth = badgeArea.left() - 8 - x;
    paintLine(painter, QRectF(x, 0, labelWidth, height()),
              labelMetrics(bold).elidedText(m_label, Qt::ElideRight, labelWidth),
              bold ? LineFont::labelBold : LineFont::label);
}

// Accepting the press keeps it from the parent; the click itself is decided on release.
void NavEntry::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

// Letting go outside the entry, or with a button other than the left, emits nothing, so a press
// can be called off by dragging away.
void NavEntry::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

// Keys not handled here go to the base class, which lets them travel on to the parent.
void NavEntry::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The focus ring exists only in paintEvent(), so gaining the focus needs a repaint, as does losing
// it.
void NavEntry::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void NavEntry::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

// The fade holds copies of theme colours. After a palette change a repaint alone would show the
// old ones, so restyle() has to fetch them first.
void NavEntry::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        restyle();
        update();
    }
    QWidget::changeEvent(event);
}

// --- FolderGrip ---------------------------------------------------------------------------------------

FolderGrip::FolderGrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("folderGrip"));
    setCursor(Qt::OpenHandCursor);
    setAccessibleName(QStringLiteral("Reorder"));
    // The tile shows the grip while it is hovered, from layoutChildren().
    hide();
}

void FolderGrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = TamselTheme::of(this).dark;
    paintGlyph(painter, QRectF(rect()), MaterialIcon::dragIndicator, 16,
                         QColor::fromRgba(TamselPalette::forBrightness(dark).textMuted));
}

// Presses of every button are accepted, which keeps them from the tile underneath, where they
// would begin a click. Only the left one arms the drag.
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
        // Disarmed before the signal, so one press starts at most one drag however many movements
        // follow.
        m_pressed = false;
        emit dragStarted();
    }
    event->accept();
}

void FolderGrip::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = false;
    event->accept();
}

// --- FolderTile ---------------------------------------------------------------------------------------

FolderTile::FolderTile(const QString& folderId, QWidget* parent)
    : QWidget(parent), m_folderId(folderId), m_clickTimer(new QTimer(this)), m_fade(new BackgroundFade(this)),
      m_grip(new FolderGrip(this)) {
    registerAccessibleMaker("FolderTile", &makeFolderTileAccessible);
    setObjectName(QStringLiteral("folderTile"));
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(tileHeight);
    m_clickTimer->setSingleShot(true);
    // A mouse tap is held back by this timer until no second click can follow; the keyboard emits
    // tapped() directly.
    connect(m_clickTimer, &QTimer::timeout, this, &FolderTile::tapped);
    connect(m_grip, &FolderGrip::dragStarted, this, &FolderTile::reorderDragStarted);
}

// Takes over the folder's whole visible state in one go. When nothing differs it returns before
// any work, so refreshing a long list costs unchanged tiles no layout and no repaint.
void FolderTile::setState(const Folder& folder, int noteCount, bool selected, bool locked) {
    const MaterialIcon glyph = folderGlyph(folder);
    const QRgb color = folderRgba(folder.colorValue);
    const bool sameText = m_name == folder.name && m_count == noteCount;
    if (sameText && m_glyph == glyph && m_color == color && m_selected == selected && m_locked == locked &&
        m_protected == folder.isProtected)
        return;
    // Has to be compared before m_selected is overwritten below.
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
    // The buttons don't exist before the first hover; ensureButtons() reads m_locked itself when
    // it makes them, so nothing is lost by skipping this.
    if (m_lockButton) {
        m_lockButton->setGlyph(m_locked ? MaterialIcon::lock : MaterialIcon::lockOutline);
        m_lockButton->setTooltipText(m_locked ? QStringLiteral("Unlock Folder (ロック解除)")
                                              : QStringLiteral("Lock Folder (再ロック)"));
    }
    // Selection moves the grip and protection adds or removes the lock button, so the children are
    // placed again.
    layoutChildren();
    update();
}

void FolderTile::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    restyle();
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

// On the first hover the buttons have to exist before layoutChildren() runs, or they would get no
// position until a later layout.
void FolderTile::setHovered(bool hovered) {
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    if (hovered)
        ensureButtons();
    layoutChildren();
    update();
}

// Builds the three buttons once, for a tile that is actually hovered, so a long folder list
// doesn't carry three unused widgets per row. m_renameButton stands for the whole set: the three
// are made together and the tile owns them.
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

// Adds up the same steps as paintEvent() and has to change with it. Neither selected, hovered nor
// protected: 6 + 4 + 16 + 8 = 34. Selected and protected: 6 + 7 + 16 + 17 + 8 = 54.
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

// Room taken at the right by whichever is shown, buttons or badge. The buttons share one icon
// size, so one hint serves for all: with a side of 24 that is 48, or 72 with the lock button. The
// badge is rounded up, so 25.3 reserves 26.
int FolderTile::rightAreaWidth() const {
    if (showsButtons() && m_renameButton) {
        const int side = m_renameButton->sizeHint().width();
        return side * (m_protected ? 3 : 2);
    }
    return int(std::ceil(badgeWidth(m_count, m_selected)));
}

void FolderTile::layoutChildren() {
    // The grip stands right after the selection mark, at 6 or at 6 + 7 = 13, where paintEvent()
    // leaves a gap for it.
    int gripX = 6 + (m_selected ? kMarkWidth + 4 : 0);
    const QSize gripSize = m_grip->sizeHint();
    m_grip->setGeometry(gripX, (height() - gripSize.height()) / 2, gripSize.width(), gripSize.height());
    m_grip->setVisible(m_hovered);
    if (!m_renameButton)
        return;
    const bool buttons = showsButtons();
    int x = width() - 4;
    // Placed from the right edge inwards, so Delete is outermost. In a tile 240 wide with buttons
    // of 24, Delete starts at 212, Rename at 188 and the lock at 164. A hidden button takes no
    // room.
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

// The drop highlight uses the folder's own colour and wins over the selection; an ordinary tile
// has no background at all.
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
    // While hovered, the grip's room replaces the 4 pixels of padding that a tile without a mark
    // has before its icon. The grip paints itself.
    if (m_hovered)
        x += m_grip->sizeHint().width() + 2;
    else if (!m_selected)
        x += 4;
    paintGlyph(painter, QRectF(x, (height() - kIconSize) / 2.0, kIconSize, kIconSize), m_glyph, kIconSize,
                         folderColor);
    x += kIconSize;
    if (m_protected) {
        x += 4;
        // Amber marks a folder that is locked now. An open but protected one gets a faint padlock
        // instead, white at about 54 % on dark and black at about 45 % on light.
        const QColor lockColor = m_locked ? QColor::fromRgba(kLockAmber)
                                          : QColor::fromRgba(dark ? 0x8AFFFFFF : 0x73000000);
        paintGlyph(painter, QRectF(x, (height() - kLockSize) / 2.0, kLockSize, kLockSize),
                             m_locked ? MaterialIcon::lock : MaterialIcon::lockOpen, kLockSize, lockColor);
        x += kLockSize;
    }
    x += 8;

    const int right = rightAreaWidth();
    // Badge and buttons share the right end, so the count is left out while the buttons stand
    // there.
    if (!showsButtons() || !m_renameButton) {
        paintBadge(painter, QRectF(width() - 8 - right, 0, right, height()), m_count, m_selected, folderColor,
                   dark);
    }
    const bool bold = m_selected || m_dropHighlighted;
    // Held at zero, since a narrow tile would otherwise give a negative width.
    const qreal nameWidth = qMax<qreal>(0, width() - 8 - right - 8 - x);
    // Eliding measures the text, and a fade repaints the tile many times with the same name. The
    // shortened text is therefore kept until width, weight or name changes.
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

// The buttons hang on the right edge, so a new width moves them.
void FolderTile::resizeEvent(QResizeEvent*) {
    layoutChildren();
}

void FolderTile::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QWidget::enterEvent(event);
}

// Qt sends no leave event when the pointer moves onto a child, so the buttons stay while the
// pointer is over one of them.
void FolderTile::leaveEvent(QEvent* event) {
    setHovered(false);
    QWidget::leaveEvent(event);
}

void FolderTile::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

// A click needs a left press on the tile itself and a left release inside it. It only starts the
// timer, and tapped() follows if no double-click stops that in time.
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

// Qt sends press, release, double-click, release. The first release has started the timer, so it
// is stopped here and the folder isn't opened as well as edited; the flag marks the release still
// to come.
void FolderTile::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_clickTimer->stop();
    m_pressed = false;
    m_swallowRelease = true;
    emit editRequested();
}

// The keys act at once, with no wait for a second stroke, and reach the same signals as the mouse
// and the buttons.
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

void FolderTile::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void FolderTile::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

// The selected background is a theme colour stored in the fade, so it has to be fetched again when
// the palette changes.
void FolderTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        restyle();
        update();
    }
    QWidget::changeEvent(event);
}

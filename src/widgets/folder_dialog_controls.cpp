/*
 * Paints and sizes the dialog widgets by hand, working out colours and positions from stored state
 * and the theme palette at each repaint. A change that alters the wanted size also calls
 * updateGeometry(), so that the surrounding layout asks sizeHint() again. The text field leaves
 * typing to a child line edit and draws the box, label and icon around it, repainting when that
 * edit's text or focus changes. Colours given to its children are copies, so a palette change sets
 * them again. The scroll area passes its content's height on to the layout and decides by the same
 * height whether a bar may appear.
 */
#include "widgets/folder_dialog_controls.h"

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

namespace {

constexpr int kLabelRoom = 8;  // space above the box for the floating label
constexpr int kBoxHeight = 44;
constexpr int kErrorHeight = 20;
constexpr int kPadding = 12;
constexpr int kIconSize = 18;

// The values are AARRGGBB with full alpha: a pale red for dark backgrounds and a deep one for
// light backgrounds.
QColor errorColorFor(bool dark) {
    return QColor::fromRgba(dark ? 0xFFCF6679 : 0xFFB00020);
}

} // namespace

namespace FolderDialogColors {

// Like the two functions below, this looks the theme up at each call and returns a copy, so a
// caller that stores the colour has to ask again after a theme change.
QColor text(const QWidget* widget) {
    return QColor::fromRgba(TamselTheme::paletteOf(widget).textPrimary);
}

QColor muted(const QWidget* widget) {
    return QColor::fromRgba(TamselTheme::paletteOf(widget).textSecondary);
}

QColor error(const QWidget* widget) {
    return errorColorFor(TamselTheme::isDark(widget));
}

} // namespace FolderDialogColors

// --- FolderDialogField --------------------------------------------------------------------------------

FolderDialogField::FolderDialogField(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_errorLine(new QLabel(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_errorLine->setObjectName(QStringLiteral("fieldErrorLine"));
    m_errorLine->setFont(AppFonts::inter(12));
    m_errorLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_errorLine->setTextFormat(Qt::PlainText);
    // Presses on the error text fall through to the field, whose mousePressEvent() then focuses
    // the edit.
    m_errorLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_errorLine->hide();
    // Focus given to the field lands on the edit. The field therefore gets no focus events of its
    // own and learns of changes through the event filter installed below.
    setFocusProxy(m_edit);
    m_edit->setFrame(false);
    m_edit->setFont(AppFonts::inter(14));
    m_edit->installEventFilter(this);
    // The label's place depends on whether the edit holds text, and a program can change that text
    // without any focus event.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { update(); });
    restyle();
}

QString FolderDialogField::text() const {
    return m_edit->text();
}

void FolderDialogField::setLabel(const QString& label) {
    m_label = label;
    m_edit->setAccessibleName(label);
    update();
}

void FolderDialogField::setHint(const QString& hint) {
    m_hint = hint;
    updateHint();
}

void FolderDialogField::setLeadingIcon(std::optional<MaterialIcon> icon) {
    m_icon = icon;
    // An icon moves the edit's left edge from 12 to 40 (12 + 18 + 10) while the field keeps its
    // size, so Qt sends no resize event. The handler ignores its argument, which is why null can
    // be passed.
    resizeEvent(nullptr);
    update();
}

void FolderDialogField::setPasswordMode(bool hidden) {
    m_edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
}

void FolderDialogField::setErrorText(const QString& error) {
    // Repeating the current text ends here, so it is not announced twice and causes no new layout
    // pass.
    if (m_error == error)
        return;
    m_error = error;
    m_edit->setAccessibleDescription(error);
    m_errorLine->setText(error);
    m_errorLine->setAccessibleName(error);
    m_errorLine->setVisible(!error.isEmpty());
    // sizeHint() goes from 52 to 72 when an error appears and back to 52 when it is cleared.
    updateGeometry();
    update();
    if (!error.isEmpty()) {
        // Sent once the label has its text, name and visibility, since an assistive tool may query
        // the label as soon as the alert arrives. Clearing an error announces nothing.
        QAccessibleEvent shown(m_errorLine, QAccessible::Alert);
        QAccessible::updateAccessibility(&shown);
    }
}

void FolderDialogField::setFocusColor(std::optional<QColor> color) {
    m_focusColor = color;
    update();
}

QSize FolderDialogField::sizeHint() const {
    return {200, kLabelRoom + kBoxHeight + (m_error.isEmpty() ? 0 : kErrorHeight)};
}

// Focus alone is enough, so the label makes room for the cursor and the hint before the first
// character is typed. paintEvent() takes the label's font size, position and border notch from
// this answer.
bool FolderDialogField::labelFloats() const {
    return m_edit->hasFocus() || !m_edit->text().isEmpty();
}

void FolderDialogField::updateHint() {
    // The hint takes the label's place only while the label has floated up and the field is empty.
    m_edit->setPlaceholderText(m_edit->hasFocus() ? m_hint : QString());
}

// The inset keeps the antialiased outline inside the widget. At a width of 200 the box runs from
// 0.75 to 199.25 across and from 8.75 to 51.25 down.
QRectF FolderDialogField::boxRect() const {
    return QRectF(0.75, kLabelRoom + 0.75, width() - 1.5, kBoxHeight - 1.5);
}

// Places both children by hand. At a width of 200 with an icon, the edit is at x 40, y 17 and
// measures 148 by 26. The error line starts at y 54 and is 18 high, so it ends at 72, the height
// sizeHint() gives with an error. qMax keeps the widths from going negative in a very narrow
// field.
void FolderDialogField::resizeEvent(QResizeEvent*) {
    const int left = kPadding + (m_icon ? kIconSize + 10 : 0);
    m_edit->setGeometry(left, kLabelRoom + (kBoxHeight - 26) / 2, qMax(0, width() - left - kPadding), 26);
    m_errorLine->setGeometry(kPadding, kLabelRoom + kBoxHeight + 2, qMax(0, width() - 2 * kPadding),
                             kErrorHeight - 2);
}

// Copies theme colours into the two children, which paint themselves. Setting a child's palette
// sends the change event to that child and not to this widget, so the call from changeEvent() does
// not repeat itself.
void FolderDialogField::restyle() {
    const TamselPalette& palette = TamselTheme::paletteOf(this);
    // name() writes #RRGGBB, so any alpha in the text colour is dropped here.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; }")
                              .arg(QColor::fromRgba(palette.textPrimary).name()));
    QPalette editPalette = m_edit->palette();
    editPalette.setColor(QPalette::PlaceholderText, QColor::fromRgba(palette.hintGrey));
    m_edit->setPalette(editPalette);
    QPalette errorPalette = m_errorLine->palette();
    errorPalette.setColor(QPalette::WindowText, FolderDialogColors::error(this));
    m_errorLine->setPalette(errorPalette);
    update();
}

bool FolderDialogField::eventFilter(QObject* watched, QEvent* event) {
    // Qt has already moved the focus when it sends these events, so hasFocus() gives the new state
    // to updateHint() and to the repaint. The edit still receives the event afterwards.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        updateHint();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void FolderDialogField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

// Reached by presses on parts the edit does not cover, such as the icon and the padding.
void FolderDialogField::mousePressEvent(QMouseEvent* event) {
    m_edit->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void FolderDialogField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TamselPalette& palette = TamselTheme::paletteOf(this);
    const bool focused = m_edit->hasFocus();
    const bool hasError = !m_error.isEmpty();
    QColor outline = QColor::fromRgba(palette.border);
    qreal outlineWidth = 1.0;
    // An error colour wins over the focus colour; focus then shows only in the thicker outline.
    if (hasError) {
        outline = FolderDialogColors::error(this);
        outlineWidth = focused ? 2.0 : 1.0;
    } else if (focused) {
        outline = m_focusColor.value_or(TamselTheme::accentOf(this));
        outlineWidth = 2.0;
    }

    const QRectF box = boxRect();
    QFont labelFont = AppFonts::inter(labelFloats() ? 12 : 14);
    const QFontMetricsF labelMetrics(labelFont);
    // Inside the box the label starts after the icon, at 40; once floating it starts at 12, above
    // the icon.
    const qreal labelX = kPadding + (m_icon && !labelFloats() ? kIconSize + 10 : 0);
    const qreal labelWidth = qMin(labelMetrics.horizontalAdvance(m_label), box.width() - 2 * kPadding);

    QPainterPath border;
    // The path moves inwards as the pen gets thicker, so the outer edge stays put. With a width of
    // 1 the path runs at 0.75 and its stroke begins at 0.25; with a width of 2 it runs at 1.25 and
    // the stroke again begins at 0.25. Without this the box would seem to grow on focus.
    border.addRoundedRect(box.adjusted(outlineWidth / 2 - 0.5, outlineWidth / 2 - 0.5, 0.5 - outlineWidth / 2,
                                       0.5 - outlineWidth / 2),
                          6, 6);
    // The clip set below must be gone before the label is drawn, because the label sits in the
    // very area that is cut out.
    painter.save();
    if (labelFloats() && !m_label.isEmpty()) {
        // A notch in the top border for the floating label.
        QPainterPath notch;
        // Spans y 0 to 12, which takes in the top edge at 8.75, and leaves 4 pixels free on each
        // side of the text.
        notch.addRect(QRectF(labelX - 4, 0, labelWidth + 8, kLabelRoom + 4));
        QPainterPath clip;
        clip.addRect(QRectF(rect()));
        painter.setClipPath(clip.subtracted(notch));
    }
    painter.setPen(QPen(outline, outlineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(border);
    painter.restore();

    if (m_icon) {
        const QColor iconColor = focused && !hasError ? outline : QColor::fromRgba(palette.idleIcon);
        MaterialIcons::paint(painter, QRectF(kPadding, box.top() + (box.height() - kIconSize) / 2, kIconSize,
                                             kIconSize),
                             *m_icon, kIconSize, iconColor);
    }

    if (!m_label.isEmpty()) {
        painter.setFont(labelFont);
        QColor labelColor = QColor::fromRgba(palette.textSecondary);
        if (hasError)
            labelColor = FolderDialogColors::error(this);
        else if (focused)
            labelColor = outline;
        painter.setPen(labelColor);
        const QString shown = labelMetrics.elidedText(m_label, Qt::ElideRight, labelWidth);
        if (labelFloats()) {
            // The rectangle is 17 high, so the text is centred at 8.5, close to the border line at
            // 8.75.
            painter.drawText(QRectF(labelX, 0, labelWidth + 1, 2 * kLabelRoom + 1), Qt::AlignLeft | Qt::AlignVCenter,
                             shown);
        } else {
            painter.drawText(QRectF(labelX, box.top(), labelWidth + 1, box.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
    }
}

// --- FolderDialogSwitch -------------------------------------------------------------------------------

FolderDialogSwitch::FolderDialogSwitch(QWidget* parent) : QAbstractButton(parent) {
    // Without this a click would not flip isChecked(), the state that paintEvent() draws.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_trackColor = QColor::fromRgba(TamselTheme::defaultAccent);
}

void FolderDialogSwitch::setTrackColor(const QColor& color) {
    m_trackColor = color;
    update();
}

void FolderDialogSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TamselPalette& palette = TamselTheme::paletteOf(this);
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
    // At 40 by 24 the track is 38 by 22 and starts at x 1. When on, the thumb is 16 wide and
    // starts at 20 (39 - 3 - 16); when off, it is 12 wide and starts at 6. Its gap to the track's
    // end, top and bottom is therefore 3 or 5.
    const qreal thumb = isChecked() ? track.height() - 6 : track.height() - 10;
    const qreal x = isChecked() ? track.right() - 3 - thumb : track.left() + 5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? QColor(Qt::white) : QColor::fromRgba(palette.idleIcon));
    painter.drawEllipse(QRectF(x, track.center().y() - thumb / 2, thumb, thumb));
    if (hasFocus()) {
        // The brush still holds the thumb's colour and would fill the ring, covering the whole
        // switch.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_trackColor, 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius + 1, radius + 1);
    }
}

// --- FolderDialogButton -------------------------------------------------------------------------------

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
    updateGeometry();
    update();
}

QSize FolderDialogButton::sizeHint() const {
    // Allows 16 of padding on each side, plus 22 for an icon of 16 and its gap of 6. A text 60
    // wide gives 92, or 114 with an icon. paintEvent() uses the same 22, so both places have to
    // change together.
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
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
    // paintEvent() reads the palette itself, so a repaint is enough.
    if (event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

void FolderDialogButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TamselPalette& palette = TamselTheme::paletteOf(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor textColor;
    if (m_fill) {
        QColor fill = *m_fill;
        // Pressed is tested before hovered, because the pointer is normally over the button while
        // it is held down.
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
        painter.setPen(QPen(m_fill ? QColor(Qt::white) : TamselTheme::accentOf(this), 1.5));
        painter.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
    }
    const QFontMetrics metrics(font());
    const int contentWidth = metrics.horizontalAdvance(text()) + (m_icon ? 22 : 0);
    // Icon and text are centred as one group: at a width of 114 with a group of 82, the icon
    // starts at 16 and the text at 38.
    qreal x = (width() - contentWidth) / 2.0;
    if (m_icon) {
        MaterialIcons::paint(painter, QRectF(x, (height() - 16) / 2.0, 16, 16), *m_icon, 16, textColor);
        x += 22;
    }
    painter.setFont(font());
    painter.setPen(textColor);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

// --- ElidedLabel -------------------------------------------------------------------------------------

ElidedLabel::ElidedLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    m_text = text;
    // Assistive tools get the full text even when the drawn one is cut.
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

// Compares with the current width, so the answer can change at each resize.
bool ElidedLabel::isElided() const {
    return QFontMetrics(font()).horizontalAdvance(m_text) > width();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

// A minimum width of 0 lets a layout squeeze the label below its text width, which is what makes
// the ellipsis possible.
QSize ElidedLabel::minimumSizeHint() const {
    return {0, QFontMetrics(font()).height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // An invalid colour, the initial state, means the theme's text colour, looked up at each
    // repaint.
    painter.setPen(m_color.isValid() ? m_color : FolderDialogColors::text(this));
    const QString shown = QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// --- FittingScrollArea -------------------------------------------------------------------------------

FittingScrollArea::FittingScrollArea(int columnWidth, QWidget* parent)
    : QScrollArea(parent), m_columnWidth(columnWidth) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
}

bool FittingScrollArea::viewportEvent(QEvent* event) {
    // The content's new size reaches the viewport only, which has no layout to pass it on: the area's own
    // size hint follows the content, so the dialog around it is asked to fit again.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        fitScrollBar();
    }
    return QScrollArea::viewportEvent(event);
}

void FittingScrollArea::resizeEvent(QResizeEvent* event) {
    // The policy is set first, so the base class updates its scroll bars under the right one.
    fitScrollBar();
    QScrollArea::resizeEvent(event);
}

// With a column 480 high, an area of 480 switches the bar off and one of 479 allows it. An area
// without content counts as fitting, and the test stops before contentHeight() would use the null
// widget.
void FittingScrollArea::fitScrollBar() {
    // A scroll bar shown while the area was short narrows the content, which then wraps taller and keeps
    // the bar even after the area grew to the content's full height. The bar is offered only while the
    // whole column does not fit.
    const bool fits = !widget() || height() >= contentHeight();
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// Needs a content widget; both callers check for one first. It measures at the full column width
// instead of the current one, so a visible bar that narrows the content cannot change the result.
// Content whose layout has no height-for-width falls back to its size hint.
int FittingScrollArea::contentHeight() const {
    const QWidget* content = widget();
    return content->layout() && content->layout()->hasHeightForWidth()
               ? content->layout()->heightForWidth(m_columnWidth)
               : content->sizeHint().height();
}

QSize FittingScrollArea::sizeHint() const {
    if (!widget())
        return QScrollArea::sizeHint();
    // The dialog frame's border takes its width from the room the layout hands out.
    const auto* frame = qobject_cast<const QFrame*>(parentWidget());
    // With a frame 1 wide, a column of 400 and content 300 high ask for 402 by 302. A parent that
    // is not a QFrame adds nothing.
    const int border = frame ? 2 * frame->frameWidth() : 0;
    return {m_columnWidth + border, contentHeight() + border};
}

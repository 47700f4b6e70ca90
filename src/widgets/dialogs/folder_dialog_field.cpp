/*
 * Wraps a frameless QLineEdit in a widget that paints the outline, the floating label and the
 * leading icon itself, with a separate QLabel for the error line. Text and focus live in the line
 * edit; label position, outline and hint are derived from them, so the field listens to
 * textChanged and filters the edit's focus events in order to repaint. The setters store their
 * value and refresh what depends on it. resizeEvent() places the two child widgets, and restyle()
 * recolours them when the palette changes.
 */
#include "widgets/dialogs/folder_dialog_field.h"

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

namespace {

constexpr int kLabelRoom = 8;  // space above the box for the floating label
constexpr int kBoxHeight = 44;
constexpr int kErrorHeight = 20;
constexpr int kPadding = 12;
constexpr int kIconSize = 18;

} // namespace

FolderDialogField::FolderDialogField(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_errorLine(new QLabel(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_errorLine->setObjectName(QStringLiteral("fieldErrorLine"));
    m_errorLine->setFont(AppFonts::inter(12));
    m_errorLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_errorLine->setTextFormat(Qt::PlainText);
    m_errorLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_errorLine->hide();
    // Focus given to the field goes on to the line edit, so callers can treat the field as the
    // input itself.
    setFocusProxy(m_edit);
    m_edit->setFrame(false);
    m_edit->setFont(AppFonts::inter(14));
    // Focus changes reach the line edit and not this widget, so eventFilter() is the place where
    // they are noticed.
    m_edit->installEventFilter(this);
    // The label floats or rests depending on whether there is text, and that part is painted by
    // this widget, not by the edit.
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
    // The icon moves the left edge of the edit although the size is unchanged, so the placement is
    // run by hand. Passing null works because resizeEvent() ignores its argument; it must stay
    // that way.
    resizeEvent(nullptr);
    update();
}

void FolderDialogField::setPasswordMode(bool hidden) {
    m_edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
}

void FolderDialogField::setErrorText(const QString& error) {
    // Setting the same text again stops here, so assistive tools do not hear the same alert
    // repeatedly.
    if (m_error == error)
        return;
    m_error = error;
    m_edit->setAccessibleDescription(error);
    m_errorLine->setText(error);
    m_errorLine->setAccessibleName(error);
    m_errorLine->setVisible(!error.isEmpty());
    // The error line is part of the height: sizeHint() goes from 8 + 44 = 52 px to 72 px with an
    // error and back when it is cleared.
    updateGeometry();
    update();
    if (!error.isEmpty()) {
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

bool FolderDialogField::labelFloats() const {
    return m_edit->hasFocus() || !m_edit->text().isEmpty();
}

void FolderDialogField::updateHint() {
    // The hint takes the label's place only while the label has floated up and the field is empty.
    m_edit->setPlaceholderText(m_edit->hasFocus() ? m_hint : QString());
}

QRectF FolderDialogField::boxRect() const {
    return QRectF(0.75, kLabelRoom + 0.75, width() - 1.5, kBoxHeight - 1.5);
}

void FolderDialogField::resizeEvent(QResizeEvent*) {
    // Without an icon the edit starts at 12, with one at 12 + 18 + 10 = 40. Its 26 px height is
    // centred in the box, so its top is 8 + 9 = 17. The qMax() calls keep a very narrow field from
    // getting a negative width.
    const int left = kPadding + (m_icon ? kIconSize + 10 : 0);
    m_edit->setGeometry(left, kLabelRoom + (kBoxHeight - 26) / 2, qMax(0, width() - left - kPadding), 26);
    m_errorLine->setGeometry(kPadding, kLabelRoom + kBoxHeight + 2, qMax(0, width() - 2 * kPadding),
                             kErrorHeight - 2);
}

void FolderDialogField::restyle() {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    // The text colour comes from the style sheet and the placeholder colour from the palette. Both
    // are set on the children, not on this widget, so changeEvent() is not triggered again by
    // them.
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
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        updateHint();
        update();
    }
    // Focus events are observed and not consumed; the line edit still has to handle them.
    return QWidget::eventFilter(watched, event);
}

void FolderDialogField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void FolderDialogField::mousePressEvent(QMouseEvent* event) {
    // Clicks on the padding, the icon or the label area land on this widget, so they are turned
    // into focus for the edit.
    m_edit->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void FolderDialogField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TamselPalette& palette = TamselTheme::of(this).palette();
    const bool focused = m_edit->hasFocus();
    const bool hasError = !m_error.isEmpty();
    QColor outline = QColor::fromRgba(palette.border);
    qreal outlineWidth = 1.0;
    // An error takes precedence over focus for the colour; focus then shows only in the thicker
    // line.
    if (hasError) {
        outline = FolderDialogColors::error(this);
        outlineWidth = focused ? 2.0 : 1.0;
    } else if (focused) {
        outline = m_focusColor.value_or(TamselTheme::of(this).accent());
        outlineWidth = 2.0;
    }

    const QRectF box = boxRect();
    QFont labelFont = AppFonts::inter(labelFloats() ? 12 : 14);
    const QFontMetricsF labelMetrics(labelFont);
    // The resting label starts where the typed text would, at 40 with an icon. Once it floats it
    // moves to 12, above the icon.
    const qreal labelX = kPadding + (m_icon && !labelFloats() ? kIconSize + 10 : 0);
    const qreal labelWidth = qMin(labelMetrics.horizontalAdvance(m_label), box.width() - 2 * kPadding);

    QPainterPath border;
    // Keeps the outer edge in place as the line grows. At width 1 the path stays on the box at
    // 0.75, at width 2 it moves in by 0.5 to 1.25; both strokes begin at 0.25.
    border.addRoundedRect(box.adjusted(outlineWidth / 2 - 0.5, outlineWidth / 2 - 0.5, 0.5 - outlineWidth / 2,
                                       0.5 - outlineWidth / 2),
                          6, 6);
    painter.save();
    if (labelFloats() && !m_label.isEmpty()) {
        // A notch in the top border for the floating label.
        QPainterPath notch;
        notch.addRect(QRectF(labelX - 4, 0, labelWidth + 8, kLabelRoom + 4));
        QPainterPath clip;
        clip.addRect(QRectF(rect()));
        // Clipping leaves a real gap in the line, so whatever background lies behind the field
        // shows through and no fill colour has to match it. The surrounding save() and restore()
        // lift the clip again before the label is drawn into the gap.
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
            // The text is centred vertically in a height of 17, so its middle is at 8.5, almost
            // exactly on the box's top edge at 8.75.
            painter.drawText(QRectF(labelX, 0, labelWidth + 1, 2 * kLabelRoom + 1), Qt::AlignLeft | Qt::AlignVCenter,
                             shown);
        } else {
            painter.drawText(QRectF(labelX, box.top(), labelWidth + 1, box.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
    }
}

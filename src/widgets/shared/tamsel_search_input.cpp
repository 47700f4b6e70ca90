/*
 * Builds a search field as a frame that paints its own box and hint beneath a transparent line
 * edit. A text change in the edit runs updateForText(), which toggles the clear button and
 * repaints the hint, while typing is also passed on to listeners as textChangedByUser. Theme
 * colours arrive by two routes: paintEvent() reads them afresh, and restyle() pushes them into the
 * child widgets when the palette changes.
 */
#include "widgets/shared/tamsel_search_input.h"

#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/tamsel_icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

TamselSearchInput::TamselSearchInput(QWidget* parent)
    : QFrame(parent), m_edit(new QLineEdit(this)),
      m_clear(new TamselIconButton(MaterialIcon::close, 14, this)),
      m_searchIcon(new TamselGlyph(MaterialIcon::search, 16, this)) {
    setFixedHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_StyledBackground, false);

    m_edit->setObjectName(QStringLiteral("searchField"));
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setTextMargins(0, 0, 0, 0);
    m_edit->setFont(AppFonts::inter(13));
    m_edit->setClearButtonEnabled(false);
    setFocusProxy(m_edit);

    m_clear->setObjectName(QStringLiteral("searchClearButton"));
    m_clear->setAccessibleName(tr("Clear"));
    // Clicking the button must not take the focus, so the user can go on typing after clearing.
    m_clear->setFocusPolicy(Qt::NoFocus);
    m_clear->setCursor(Qt::PointingHandCursor);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 4, 0);
    layout->setSpacing(8);
    layout->addWidget(m_searchIcon, 0, Qt::AlignVCenter);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_clear, 0, Qt::AlignVCenter);

    // textEdited fires only for the user's edits, so text set by code updates the button and hint
    // through textChanged but is not announced.
    connect(m_edit, &QLineEdit::textEdited, this, &TamselSearchInput::textChangedByUser);
    connect(m_edit, &QLineEdit::textChanged, this, &TamselSearchInput::updateForText);
    connect(m_clear, &QAbstractButton::clicked, this, &TamselSearchInput::clear);
    m_edit->installEventFilter(this);

    restyle();
    updateForText();
}

QString TamselSearchInput::text() const {
    return m_edit->text();
}

void TamselSearchInput::setHintText(const QString& hint) {
    m_hintText = hint;
    m_edit->setAccessibleName(hint);
    updateForText();
}

QString TamselSearchInput::hintText() const {
    return m_hintText;
}

void TamselSearchInput::clear() {
    m_edit->clear();
    // QLineEdit::clear() raises textChanged but not textEdited, so the signal is emitted by hand;
    // by then the field is empty and the button hidden.
    emit textChangedByUser(QString());
    emit cleared();
}

void TamselSearchInput::updateForText() {
    const bool empty = m_edit->text().isEmpty();
    m_clear->setVisible(!empty);
    update(); // the hint
}

void TamselSearchInput::restyle() {
    const TamselPalette& p = TamselTheme::of(this).palette();
    m_searchIcon->setColor(hintColor());
    QPalette editPalette = m_edit->palette();
    // An opaque base would cover the hint, which the frame paints beneath the edit.
    editPalette.setColor(QPalette::Base, Qt::transparent);
    editPalette.setColor(QPalette::Text, QColor::fromRgba(p.textPrimary));
    m_edit->setPalette(editPalette);
    update();
}

void TamselSearchInput::paintEvent(QPaintEvent*) {
    const TamselPalette& p = TamselTheme::of(this).palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(p.border), 1));
    painter.setBrush(QColor::fromRgba(p.inputField));
    // The half-pixel inset keeps the 1-pixel pen inside the widget, so the border is not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    if (isHintShown()) {
        // Drawn here, under the transparent field: the hint is smaller than the typed text, which the
        // field's own placeholder cannot do.
        painter.setFont(hintFont());
        painter.setPen(hintColor());
        // Moving only the left edge by 2 also narrows the rectangle, so the hint is elided to the
        // space that is left.
        const QRect field = m_edit->geometry().adjusted(2, 0, 0, 0);
        painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(hintFont()).elidedText(m_hintText, Qt::ElideRight, field.width()));
    }
}

bool TamselSearchInput::isHintShown() const {
    return m_edit->text().isEmpty() && !m_hintText.isEmpty();
}

QColor TamselSearchInput::hintColor() const {
    return QColor::fromRgba(TamselTheme::of(this).palette().hintGrey);
}

QFont TamselSearchInput::hintFont() {
    return AppFonts::inter(12);
}

void TamselSearchInput::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QFrame::changeEvent(event);
}

bool TamselSearchInput::eventFilter(QObject* watched, QEvent* event) {
    // The hint is placed by the edit's geometry, so the frame must repaint when the layout resizes
    // the edit, for instance after the clear button appears.
    if (watched == m_edit && event->type() == QEvent::Resize)
        updateForText();
    return QFrame::eventFilter(watched, event);
}

/*
 * Draws and wires a set of small list controls: an eliding title, a filter chip, an action button,
 * a sort menu and a confirmation dialog. They change no notes themselves: a user's choice leaves
 * as a signal and the owner acts on it. Hand-painted widgets look up their colours at each paint,
 * while style sheets and the chip's close button hold a copy that has to be renewed. The dialog
 * and the chip do so on a palette change, the sort menu in refresh(), which must also run before
 * the menu has entries.
 */
#include "widgets/note_list_controls.h"

#include "providers/locale_provider.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/tamsel_ui_components.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr int kChipHeight = 24;
constexpr int kChipIcon = 12;

// One entry of the sort menu.
class SortMenuEntry final : public QWidget {
public:
    SortMenuEntry(const QString& label, bool current, QWidget* parent)
        : QWidget(parent), m_label(label), m_current(current) {
        setFixedHeight(36);
        setMinimumWidth(200);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        // The label is painted by hand, so this name is what an assistive tool can read from the
        // widget.
        setAccessibleName(label);
    }
    // Set by the menu after construction. mouseReleaseEvent() tests it first, because calling an
    // empty std::function throws.
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TamselPalette& palette = TamselTheme::paletteOf(this);
        if (underMouse())
            painter.fillRect(rect(), QColor::fromRgba(palette.hoverBackground));
        const QColor accent = TamselTheme::accentOf(this);
        const QRectF icon(12, (height() - 14) / 2.0, 14, 14);
        if (m_current)
            MaterialIcons::paint(painter, icon, MaterialIcon::check, 14, accent);
        else
            MaterialIcons::paint(painter, icon, MaterialIcon::sort, 14, Qt::transparent);
        painter.setFont(AppFonts::inter(12, m_current ? 700 : 400));
        painter.setPen(m_current ? accent : QColor::fromRgba(palette.textPrimary));
        // The text starts at 12 + 14 + 8 = 34 whether or not the check is shown, so the labels
        // line up. With 12 pixels free on the right, the minimum width of 200 leaves 154 for the
        // label.
        painter.drawText(QRect(12 + 14 + 8, 0, width() - 12 - 14 - 8 - 12, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it. The rect() test lets the user drag off the entry to cancel.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    // Measures in weight 700, the one the current entry is painted with, so the width does not
    // depend on which entry is current. A label 100 pixels wide asks for 34 + 100 + 24 = 158.
    QSize sizeHint() const override {
        return {12 + 14 + 8 + QFontMetrics(AppFonts::inter(12, 700)).horizontalAdvance(m_label) + 24, 36};
    }

private:
    QString m_label;
    bool m_current;
};

} // namespace

// --- ViewTitleLabel ------------------------------------------------------------------------------------

ViewTitleLabel::ViewTitleLabel(QWidget* parent) : QLabel(parent) {
    // Ignored lets a layout give the label any width, however long the text is; the paint then
    // cuts the text to fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// Callers must use this and not setText(): the paint reads m_text, so a bare setText() would leave
// the old line on screen. The base text is still set, which keeps QLabel's own height hint in use.
void ViewTitleLabel::setFullText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    setText(text);
    setAccessibleName(text);
    update();
}

// A minimum width of 0 lets the label shrink below its text; the height stays that of QLabel.
QSize ViewTitleLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

// Does not call QLabel::paintEvent(), which would draw the uncut text as well. The line is cut
// anew at each paint, so a resize needs no extra step.
void ViewTitleLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

// --- SearchFilterChip -------------------------------------------------------------------------------

SearchFilterChip::SearchFilterChip(QWidget* parent)
    : QWidget(parent), m_close(new TamselIconButton(MaterialIcon::close, kChipIcon, this)) {
    setObjectName(QStringLiteral("searchFilterChip"));
    m_close->setObjectName(QStringLiteral("clearFilterButton"));
    m_close->setAccessibleName(QStringLiteral("Clear filter"));
    m_close->setCursor(Qt::PointingHandCursor);
    setFixedHeight(kChipHeight);
    // Maximum makes sizeHint() the upper limit: the chip never stretches to fill a row but may be
    // squeezed, and the paint then elides the query.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Signal to signal: a click does not touch m_query. The chip keeps showing the query until the
    // owner calls setQuery() or hides it.
    connect(m_close, &TamselIconButton::clicked, this, &SearchFilterChip::closeClicked);
}

void SearchFilterChip::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    setAccessibleName(query);
    // The hint depends on the query's width, so the layout has to ask for it again; update()
    // covers the case where the size stays the same.
    updateGeometry();
    update();
}

// Adds up the pieces from left to right as paintEvent() and resizeEvent() place them, so a change
// to a gap there belongs here too. With a 60-pixel query and a 20-pixel button: 8 + 12 + 6 + 60 +
// 4 + 20 + 2 = 112.
QSize SearchFilterChip::sizeHint() const {
    const int text = QFontMetrics(AppFonts::inter(11, 600)).horizontalAdvance(m_query);
    return {8 + kChipIcon + 6 + text + 4 + m_close->sizeHint().width() + 2, kChipHeight};
}

// The button is in no layout, so it is placed by hand, 2 pixels from the right edge. paintEvent()
// takes its x() as the limit for the text.
void SearchFilterChip::resizeEvent(QResizeEvent*) {
    const QSize button = m_close->sizeHint();
    m_close->setGeometry(width() - button.width() - 2, (height() - button.height()) / 2, button.width(),
                         button.height());
}

void SearchFilterChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = TamselTheme::accentOf(this);
    painter.setPen(QPen(TamselPalette::withOpacity(accent.rgba(), 40), 1));
    painter.setBrush(TamselPalette::withOpacity(accent.rgba(), 15));
    // The half-pixel inset puts the 1-pixel pen on whole pixels, not across two. The radius of 12
    // is half of kChipHeight, which rounds the ends fully.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    MaterialIcons::paint(painter, QRectF(8, (height() - kChipIcon) / 2.0, kChipIcon, kChipIcon),
                         MaterialIcon::filterList, kChipIcon, accent);
    const QFont font = AppFonts::inter(11, 600);
    painter.setFont(font);
    painter.setPen(accent);
    const int left = 8 + kChipIcon + 6;
    // In a 112-pixel chip with a 20-pixel button, x() is 90 and the room is 90 - 2 - 26 = 62,
    // enough for the 60-pixel query that sizeHint() measured. In a narrower chip the query is cut.
    const int room = m_close->x() - 2 - left;
    painter.drawText(QRect(left, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(m_query, Qt::ElideRight, room));
}

void SearchFilterChip::changeEvent(QEvent* event) {
    // The button stores its colour, unlike the chip, which reads the accent at each paint, so a
    // new theme has to be passed on.
    if (event->type() == QEvent::PaletteChange)
        m_close->setColor(TamselTheme::accentOf(this));
    QWidget::changeEvent(event);
}

// --- PanelActionButton ------------------------------------------------------------------------------

PanelActionButton::PanelActionButton(Look look, MaterialIcon icon, QWidget* parent)
    : QAbstractButton(parent), m_look(look), m_icon(icon), m_iconSize(look == Look::filledAccent ? 16 : 14) {
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button but a click does not focus it, so the focus ring in paintEvent() is
    // not left behind by the mouse.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PanelActionButton::setLabel(const QString& label) {
    setText(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

// Shared by sizeHint() and paintEvent(): the text must be measured in the font it is drawn in, or
// it would be clipped.
QFont PanelActionButton::labelFont() const {
    return m_look == Look::filledAccent ? AppFonts::inter(12, 600) : AppFonts::inter(11, 500);
}

// For the filled look a 70-pixel label gives 10 + 16 + 4 + 70 + 12 = 112: the text starts at 30
// and has 12 pixels free after it. The outlined look has a 14-pixel icon, so its text starts at
// 28.
QSize PanelActionButton::sizeHint() const {
    const int label = QFontMetrics(labelFont()).horizontalAdvance(text());
    return {10 + m_iconSize + 4 + label + 12, 28};
}

void PanelActionButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PanelActionButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PanelActionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The opacity applies to all that is painted after it, so box, icon and text fade together and
    // need no disabled colours of their own.
    if (!isEnabled())
        painter.setOpacity(0.38);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor content;
    if (m_look == Look::filledAccent) {
        QColor fill = TamselTheme::accentOf(this);
        // A press wins over hovering. lighter() with a factor below 100 darkens, so 95 dims the
        // fill slightly while 110 brightens it.
        if (m_hovered || isDown())
            fill = fill.lighter(isDown() ? 95 : 110);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        content = Qt::white;
    } else {
        const QColor red = QColor::fromRgba(TamselPalette::destructiveRed);
        painter.setPen(QPen(red, 1));
        painter.setBrush(m_hovered && isEnabled() ? TamselPalette::withOpacity(red.rgba(), 10) : Qt::transparent);
        content = red;
    }
    painter.drawRoundedRect(box, 6, 6);
    MaterialIcons::paint(painter, QRectF(10, (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize), m_icon,
                         m_iconSize, content);
    painter.setFont(labelFont());
    painter.setPen(content);
    painter.drawText(QRect(10 + m_iconSize + 4, 0, width() - 10 - m_iconSize - 4, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
    // Drawn last, so it lies on top of the box. Inset by 1 with a 1.5-pixel pen, its outer edge
    // stays 0.25 pixels inside the widget; the lighter accent sets it apart from an accent fill.
    if (hasFocus()) {
        painter.setPen(QPen(TamselTheme::accentOf(this).lighter(130), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

// --- SortMenu ---------------------------------------------------------------------------------------

SortMenu::SortMenu(LocaleProvider* locale, QWidget* parent) : QMenu(parent), m_locale(locale) {
    setObjectName(QStringLiteral("sortMenu"));
}

// The sequence here is the sequence in the menu. The list is built on the first call and shared
// afterwards; an order added to it also needs a case in labelOf().
const QList<NoteSortOrder>& SortMenu::orders() {
    static const QList<NoteSortOrder> all{NoteSortOrder::manual,   NoteSortOrder::updatedAtDesc,
                                          NoteSortOrder::updatedAtAsc, NoteSortOrder::titleAsc,
                                          NoteSortOrder::titleDesc, NoteSortOrder::createdAtDesc};
    return all;
}

QString SortMenu::labelOf(NoteSortOrder order) const {
    switch (order) {
    case NoteSortOrder::manual:
        return m_locale->sortByManual();
    case NoteSortOrder::updatedAtDesc:
        return m_locale->sortByUpdated();
    case NoteSortOrder::updatedAtAsc:
        return QStringLiteral("Updated (Oldest)");
    case NoteSortOrder::titleAsc:
        return m_locale->sortByTitle();
    case NoteSortOrder::titleDesc:
        return QStringLiteral("Title (Z \u2192 A)");
    case NoteSortOrder::createdAtDesc:
        return m_locale->sortByCreated();
    }
    // Reached by a value that has no case above. Without a default label the compiler can warn
    // about a missing one.
    return {};
}

void SortMenu::refresh(NoteSortOrder current) {
    // Deletes the old actions, which have this menu as parent, and each takes its entry widget
    // with it. Pointers obtained from entryOf() before this call must not be used after it.
    clear();
    const bool dark = TamselTheme::isDark(parentWidget());
    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 8px; padding: 4px 0; }")
                      .arg(QColor::fromRgba(palette.panel).name(), QColor::fromRgba(palette.border).name()));
    for (NoteSortOrder order : orders()) {
        auto* action = new QWidgetAction(this);
        auto* entry = new SortMenuEntry(labelOf(order), order == current, this);
        entry->setObjectName(QStringLiteral("sortEntry%1").arg(int(order)));
        // A click goes through the action, so mouse and keyboard end in the same triggered
        // handler. The captured pointer stays valid because the action owns the entry.
        entry->onClick = [action] { action->trigger(); };
        action->setDefaultWidget(entry);
        action->setText(labelOf(order));
        action->setCheckable(true);
        action->setChecked(order == current);
        // However the entry is chosen (a click, the keyboard, an assistive tool's press), the menu closes.
        connect(action, &QAction::triggered, this, [this, order] {
            // Closing first means the menu is already on its way out when the receivers of
            // orderChosen() run.
            close();
            emit orderChosen(order);
        });
        addAction(action);
    }
}

// Finds the entry by the object name refresh() gave it, such as sortEntry2 for an order whose
// integer value is 2. Returns null before the first refresh() or for an order that is not in
// orders().
QWidget* SortMenu::entryOf(NoteSortOrder order) const {
    return findChild<QWidget*>(QStringLiteral("sortEntry%1").arg(int(order)));
}

// --- EmptyTrashDialog -------------------------------------------------------------------------------

EmptyTrashDialog::EmptyTrashDialog(QWidget* anyWidgetInWindow)
    : ModalDialog(anyWidgetInWindow), m_title(new QLabel(QStringLiteral("Empty Trash?"), panel())),
      m_message(new QLabel(
          QStringLiteral("All items in the trash will be permanently deleted. This action cannot be undone."),
          panel())),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), panel())),
      m_confirm(new QPushButton(QStringLiteral("Empty Trash"), panel())) {
    setObjectName(QStringLiteral("emptyTrashDialog"));
    m_title->setObjectName(QStringLiteral("emptyTrashTitle"));
    m_title->setFont(AppFonts::inter(17, 600));
    m_message->setObjectName(QStringLiteral("emptyTrashMessage"));
    m_message->setWordWrap(true);
    m_message->setFont(AppFonts::inter(13));
    m_cancel->setObjectName(QStringLiteral("emptyTrashCancel"));
    m_confirm->setObjectName(QStringLiteral("emptyTrashConfirm"));
    for (QPushButton* button : {m_cancel, m_confirm}) {
        button->setFont(AppFonts::inter(13, 600));
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(button->text());
    }
    // With margins of 24 on both sides, the message wraps within 380 - 48 = 332 pixels.
    panel()->setFixedWidth(380);

    auto* layout = new QVBoxLayout(panel());
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(12);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &ModalDialog::dismiss);
    // The signal goes out before dismiss(), so it does not depend on what closing does to the
    // dialog. Cancel just dismisses and emits nothing.
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        emit confirmed();
        dismiss();
    });
    restyle();
}

// Style sheets hold colours as text and do not follow the theme, so they are rebuilt as a whole.
// It needs all four child widgets, which is why the constructor calls it last.
void EmptyTrashDialog::restyle() {
    const TamselPalette& palette = TamselTheme::paletteOf(parentWidget());
    const QColor accent = TamselTheme::accentOf(parentWidget());
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(palette.textPrimary).name()));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(palette.textSecondary).name()));
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 8px 14px; color: %1; "
                                           "background: transparent; border-radius: 6px; }"
                                           "QPushButton:hover { background: %2; }")
                                .arg(accent.name(), QColor::fromRgba(palette.hoverBackground).name()));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 8px 14px; color: white; "
                                            "background: %1; border-radius: 6px; }")
                                 .arg(QColor::fromRgba(TamselPalette::destructiveRed).name()));
}

void EmptyTrashDialog::changeEvent(QEvent* event) {
    // restyle() sets sheets on the children and not on the dialog itself, so it does not bring
    // this event back here.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    ModalDialog::changeEvent(event);
}

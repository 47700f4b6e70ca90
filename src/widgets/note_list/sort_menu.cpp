/*
 * Builds a menu whose entries are custom-painted widgets, each wrapped in a QWidgetAction. A click
 * on an entry triggers its action, and the action's triggered signal closes the menu and emits
 * orderChosen, so the choice is handled in one place. Entries take their label and current mark
 * when they are created and never update them, so refresh() has to run before the menu can show a
 * new order, language or menu colours. The constructor adds no entries.
 */
#include "widgets/note_list/sort_menu.h"

#include "providers/locale_texts.h"
#include "theme/app_fonts.h"
#include "theme/material_icons.h"
#include "theme/tamsel_theme.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// One entry of the sort menu.
class SortMenuEntry final : public QWidget {
public:
    SortMenuEntry(const QString& label, bool current, QWidget* parent)
        : QWidget(parent), m_label(label), m_current(current) {
        setFixedHeight(36);
        setMinimumWidth(200);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        setAccessibleName(label);
    }
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TamselPalette& palette = TamselTheme::of(this).palette();
        // The hover state isn't stored but asked for here, which is why entering and leaving do
        // nothing but repaint.
        if (underMouse())
            painter.fillRect(rect(), QColor::fromRgba(palette.hoverBackground));
        const QColor accent = TamselTheme::of(this).accent();
        const QRectF icon(12, (height() - 14) / 2.0, 14, 14);
        if (m_current)
            MaterialIcons::paint(painter, icon, MaterialIcon::check, 14, accent);
        else
            MaterialIcons::paint(painter, icon, MaterialIcon::sort, 14, Qt::transparent);
        painter.setFont(AppFonts::inter(12, m_current ? 700 : 400));
        painter.setPen(m_current ? accent : QColor::fromRgba(palette.textPrimary));
        painter.drawText(QRect(12 + 14 + 8, 0, width() - 12 - 14 - 8 - 12, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }
    // The release counts only inside the entry, so dragging off before letting go cancels the
    // click. The base handler isn't called and the event stays accepted, so it doesn't travel on
    // to the menu.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    // Measured in the bold weight for all entries, so the width doesn't depend on which one is
    // current.
    QSize sizeHint() const override {
        return {12 + 14 + 8 + QFontMetrics(AppFonts::inter(12, 700)).horizontalAdvance(m_label) + 24, 36};
    }

private:
    QString m_label;
    bool m_current;
};

} // namespace

SortMenu::SortMenu(const LocaleTexts* locale, QWidget* parent) : QMenu(parent), m_locale(locale) {
    setObjectName(QStringLiteral("sortMenu"));
}

// The sequence here is the sequence in the menu, and an order left out gets no entry. The list is
// built on the first call and lives until the program ends, so the reference stays valid.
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
    // Reached only by a value that matches no case. Without a default branch, a compiler can warn
    // about an enumerator that was added but not handled.
    return {};
}

void SortMenu::refresh(NoteSortOrder current) {
    // Deletes the previous actions, which belong to this menu, and with them their entry widgets.
    // A pointer got from entryOf() before this call is then dangling.
    clear();
    const bool dark = TamselTheme::of(parentWidget()).dark;
    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 8px; padding: 4px 0; }")
                      .arg(QColor::fromRgba(palette.panel).name(), QColor::fromRgba(palette.border).name()));
    for (NoteSortOrder order : orders()) {
        auto* action = new QWidgetAction(this);
        auto* entry = new SortMenuEntry(labelOf(order), order == current, this);
        entry->setObjectName(QStringLiteral("sortEntry%1").arg(int(order)));
        // The action owns its default widget, so the captured pointer is valid for as long as the
        // entry exists.
        entry->onClick = [action] { action->trigger(); };
        action->setDefaultWidget(entry);
        // The entry paints its own label and mark; the action carries the same text and checked
        // state for code that reads the action instead.
        action->setText(labelOf(order));
        action->setCheckable(true);
        action->setChecked(order == current);
        // However the entry is chosen (a click, the keyboard, an assistive tool's press), the menu closes.
        connect(action, &QAction::triggered, this, [this, order] {
            // Closing comes first, so receivers of orderChosen run with the menu already closed.
            // The signal is also sent when the current order is chosen again.
            close();
            emit orderChosen(order);
        });
        addAction(action);
    }
}

// Finds the entry by the object name refresh() gave it, so both must build the name alike. The
// result is null before the first refresh().
QWidget* SortMenu::entryOf(NoteSortOrder order) const {
    return findChild<QWidget*>(QStringLiteral("sortEntry%1").arg(int(order)));
}

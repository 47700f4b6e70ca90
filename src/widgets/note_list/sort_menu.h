#pragma once

// The note list's sort order menu.

#include "providers/note_sort_order.h"

#include <QList>
#include <QMenu>

class LocaleTexts;

// The sort menu: one 36-pixel entry per order; the current one checked and bold in the accent colour.
class SortMenu final : public QMenu {
    Q_OBJECT

public:
    SortMenu(const LocaleTexts* locale, QWidget* parent = nullptr);
    // Rebuilds the entries for the current order and language.
    void refresh(NoteSortOrder current);
    static const QList<NoteSortOrder>& orders();
    QString labelOf(NoteSortOrder order) const;
    // The entry widget of an order (for the keyboard-free paths and tests).
    QWidget* entryOf(NoteSortOrder order) const;

signals:
    void orderChosen(NoteSortOrder order);

private:
    const LocaleTexts* m_locale;
};

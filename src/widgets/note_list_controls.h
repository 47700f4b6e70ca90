#pragma once

// The small controls of the note list's header and footer.

#include "providers/note_sort_order.h"
#include "theme/material_icons.h"
#include "widgets/modal_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QWidget>

class LocaleProvider;
class QPushButton;
class TamselIconButton;

// One line of text cut with an ellipsis when it does not fit.
class ViewTitleLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ViewTitleLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    QString fullText() const { return m_text; }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// The chip that shows an active search query, with a filter icon and a close button.
class SearchFilterChip final : public QWidget {
    Q_OBJECT

public:
    explicit SearchFilterChip(QWidget* parent = nullptr);
    void setQuery(const QString& query);
    QString query() const { return m_query; }
    TamselIconButton* closeButton() const { return m_close; }
    QSize sizeHint() const override;

signals:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_query;
    TamselIconButton* m_close;
};

// The header's action button: filled with the accent colour (New Note) or outlined in red (empty trash).
class PanelActionButton final : public QAbstractButton {
    Q_OBJECT

public:
    enum class Look { filledAccent, outlinedRed };
    PanelActionButton(Look look, MaterialIcon icon, QWidget* parent = nullptr);
    void setLabel(const QString& label);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    Look m_look;
    MaterialIcon m_icon;
    int m_iconSize;
    bool m_hovered = false;
};

// The sort menu: one 36-pixel entry per order; the current one checked and bold in the accent colour.
class SortMenu final : public QMenu {
    Q_OBJECT

public:
    SortMenu(LocaleProvider* locale, QWidget* parent = nullptr);
    // Rebuilds the entries for the current order and language.
    void refresh(NoteSortOrder current);
    static const QList<NoteSortOrder>& orders();
    QString labelOf(NoteSortOrder order) const;
    // The entry widget of an order (for the keyboard-free paths and tests).
    QWidget* entryOf(NoteSortOrder order) const;

signals:
    void orderChosen(NoteSortOrder order);

private:
    LocaleProvider* m_locale;
};

// The confirmation before the trash is emptied.
class EmptyTrashDialog final : public ModalDialog {
    Q_OBJECT

public:
    explicit EmptyTrashDialog(QWidget* anyWidgetInWindow);
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

signals:
    void confirmed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};

#pragma once

#include "widgets/note_list/note_card_layout.h"

#include <QWidget>

class AppScope;
class ViewTitleLabel;
class NoteListModel;
class NoteListView;
class NoteProvider;
class PanelActionButton;
class QLabel;
class QLineEdit;
class QStackedWidget;
class SearchFilterChip;
class SortMenu;
class TamselIconButton;
class TamselKbdBadge;
class TamselSearchInput;

// The middle column: the search field, the active-filter chip, the view's title with the sort menu and
// New Note (or, in the trash, the button that empties it), the note cards or an empty state, and the footer
// with the count and the sort order. Everything it shows is read from the note store, and every action is
// a store operation; the search field's text is the panel's own and survives changes of view.
class NoteListPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int preferredWidth = 320;

    explicit NoteListPanel(AppScope* scope, QWidget* parent = nullptr);

    // Moves the keyboard focus into the search field (its text and the view stay as they are).
    void focusSearch();

    TamselSearchInput* searchInput() const { return m_search; }
    QLineEdit* searchField() const;
    NoteListView* listView() const { return m_list; }
    NoteListModel* model() const { return m_model; }
    SortMenu* sortMenu() const { return m_sortMenu; }
    // Opens the sort menu under its button (not blocking).
    void openSortMenu();

    QSize sizeHint() const override { return {preferredWidth, 600}; }

signals:
    // New Note made this note; the editor takes the keyboard to its title.
    void noteCreated(const QString& noteId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void retranslate();
    void restyle();
    void runCardAction(const QString& noteId, NoteCardAction action);
    void confirmEmptyTrash();
    void clearSearch();

    AppScope* m_scope;
    NoteProvider* m_notes;
    NoteListModel* m_model;

    QWidget* m_header;
    TamselSearchInput* m_search;
    SearchFilterChip* m_chip;
    ViewTitleLabel* m_title;
    TamselIconButton* m_sortButton;
    SortMenu* m_sortMenu;
    PanelActionButton* m_newNote;
    PanelActionButton* m_emptyTrash;
    TamselIconButton* m_deletedNotes;
    QStackedWidget* m_stack;
    NoteListView* m_list;
    QWidget* m_empty;
    QLabel* m_emptyIcon;
    QLabel* m_emptyText;
    QWidget* m_footer;
    QLabel* m_footerText;
    TamselKbdBadge* m_badge;
    bool m_refreshScheduled = false;
};

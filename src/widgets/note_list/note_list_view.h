#pragma once

#include "widgets/note_list/note_card_delegate.h"
#include "widgets/note_list/note_card_fader.h"
#include "widgets/note_list/note_card_layout.h"

#include <QListView>
#include <QPoint>

#include <functional>
#include <optional>

class NoteListModel;
class NoteProvider;
class QDrag;

// The scrolling list of note cards. It keeps per-card state by note id (hover, the fades, the dragged
// card), turns pointer input on a card into the card's actions, and runs the two drags: the reorder drag
// from the handle a hovered card shows, and the drag of the note itself from the card's body.
class NoteListView final : public QListView {
    Q_OBJECT

public:
    NoteListView(NoteProvider* notes, NoteListModel* model, QWidget* parent = nullptr);

    NoteListModel* noteModel() const { return m_model; }
    NoteCardDelegate* cardDelegate() const { return m_delegate; }
    const NoteCardContext& context() const { return m_context; }

    void setCompact(bool compact);
    bool isCompact() const { return m_context.compact; }
    // Re-reads the selection, the search text and the trash flag from the store and repaints.
    void syncFromStore();

    QString hoveredNoteId() const { return m_context.hoveredId; }
    // The rectangle of a row in viewport coordinates (empty when the row is not laid out).
    QRect rowRect(int row) const { return visualRect(model()->index(row, 0)); }
    // The card's layout as painted in its row.
    NoteCardLayout cardLayout(int row) const;
    // The reorder drag in progress: the drop position between rows (0..rowCount), or -1.
    int reorderTarget() const { return m_reorderTarget; }

    // What a click on a card, one of its buttons or one of its tag badges does (for assistive tools).
    void activateNote(const QString& noteId) { emit noteTapped(noteId); }
    void activateAction(const QString& noteId, NoteCardAction action) {
        emit actionTriggered(noteId, action);
    }
    void activateTag(const QString& tag) { emit tagClicked(tag); }

    // Starting the note drag; tests replace it to see the drag without running a platform drag loop.
    using DragRunner = std::function<void(QDrag*)>;
    static void setDragRunner(DragRunner runner);

signals:
    void noteTapped(const QString& noteId);
    void actionTriggered(const QString& noteId, NoteCardAction action);
    void tagClicked(const QString& tag);
    // Indexes as NoteProvider::reorderNotes takes them.
    void reorderRequested(int oldIndex, int newIndex);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    enum class Press { none, body, grip };

    void setHovered(const QString& noteId);
    void updateRowOf(const QString& noteId);
    void updatePointer(const QPoint& pos);
    void startNoteDrag(const QString& noteId, const QPoint& pressPos);
    int dropPositionAt(const QPoint& pos) const;
    // After a reset that kept the order (another card style): the card on top stays there.
    void restoreAfterReset();
    void showAfterNewRows();
    void rememberPosition();
    // A row's top in the list's whole height (the end of the list for rowCount()).
    int contentTop(int row) const;
    // The height the last layout gave a row (its card and the space below it).
    int laidOutHeight(int row) const;
    // After rows moved, came or went: the card that was on top stays there, as far scrolled.
    void keepPosition();

    NoteProvider* m_notes;
    NoteListModel* m_model;
    NoteCardContext m_context;
    NoteCardFader m_fader;
    NoteCardDelegate* m_delegate;

    Press m_press = Press::none;
    QString m_pressId;
    int m_pressRow = -1;
    QPoint m_pressPos;
    int m_reorderTarget = -1;
    bool m_syncingCurrent = false;
    bool m_keyMove = false; // a key press is being handled: a move of the current row is the user's
    QPoint m_lastPointer{-1, -1};

    // What a reset restores: the first visible row's id and how far it was scrolled out of view.
    QString m_anchorId;
    int m_anchorRow = 0;
    int m_anchorOffset = 0;
    // What the rows show: the view, the search and the order they were made for.
    struct ShownView {
        QString folderId;
        QString query;
        int sortOrder = 0;
        friend bool operator==(const ShownView&, const ShownView&) = default;
    };
    ShownView currentView() const;
    ShownView m_shownView;
    // The selected card's top in the viewport, when it was in view.
    std::optional<int> m_selectedTop;
};

#pragma once

#include <QFrame>

#include <optional>

class MarkdownTextEdit;
class NoteLinkIndex;
class NoteProvider;
class PaletteResultDelegate;
class PaletteResultModel;
class QListView;

// The list of note titles offered while a link between notes is typed in the content field: it opens when
// `[[` is typed, narrows with every character of the title, and closes once the link is closed, the cursor
// leaves it or Escape is pressed. Up and Down move the highlight, Enter or Tab (or a click) writes the chosen
// title and the closing brackets. The field keeps the keyboard focus throughout. It looks like the command
// palette's result list.
class NoteLinkCompleter final : public QFrame {
    Q_OBJECT

public:
    static constexpr int maxEntries = 20;
    static constexpr int visibleRows = 5;
    static constexpr int listWidth = 380;

    NoteLinkCompleter(MarkdownTextEdit* field, NoteProvider* notes);

    // The note ids offered, in order, and the highlighted row.
    QStringList offeredIds() const;
    int highlightedRow() const { return m_row; }
    QListView* list() const { return m_list; }

    // Writes the title of the entry at `row` into the link being typed.
    void choose(int row);
    // Looks at the text around the cursor again (it follows the field by itself).
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    void place();
    void highlight(int row);
    void close();

    MarkdownTextEdit* m_field;
    NoteProvider* m_notes;
    NoteLinkIndex& m_index;
    QListView* m_list;
    PaletteResultModel* m_model;
    PaletteResultDelegate* m_delegate;
    int m_row = 0;
    // The title start of a link whose list was closed with Escape: it stays closed while that link is typed.
    std::optional<int> m_dismissedAt;
    // What the list was last filled for: a keystroke reports both a cursor move and an edit.
    std::optional<std::pair<int, QString>> m_shownFor;
};

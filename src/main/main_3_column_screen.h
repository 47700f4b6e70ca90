#pragma once

#include <QWidget>

class AppScope;
class ClippedColumn;
class CustomTitleBar;
class NoteEditorPanel;
class QVariantAnimation;
class ResizeDivider;
class ShortcutDispatcher;

// The window's only screen: the title bar above three columns (folder sidebar, note list, editor). It owns
// the widths of the first two columns and their dividers, focus ("Zen") mode, which collapses both so only
// the editor is left, and the window-wide key bindings. Widths and focus mode are never saved.
class Main3ColumnScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal initialSidebarWidth = 220;
    static constexpr qreal minSidebarWidth = 160;
    static constexpr qreal maxSidebarWidth = 380;
    static constexpr qreal initialNoteListWidth = 300;
    static constexpr qreal minNoteListWidth = 200;
    static constexpr qreal maxNoteListWidth = 520;
    static constexpr int columnAnimationMs = 220;

    explicit Main3ColumnScreen(AppScope* scope, QWidget* parent = nullptr);
    ~Main3ColumnScreen() override;

    qreal sidebarWidth() const { return m_sidebarWidth; }
    qreal noteListWidth() const { return m_noteListWidth; }
    bool isFocusMode() const { return m_isFocusMode; }
    // The widths the columns show right now (they trail the set widths while animating).
    qreal visibleSidebarWidth() const { return m_visibleSidebar; }
    qreal visibleNoteListWidth() const { return m_visibleNoteList; }

    void toggleFocusMode();
    // Each opens its dialog unless a dialog is open already.
    void showCommandPalette();
    void showSettingsDialog();
    void showHelpGuide();

    CustomTitleBar* titleBar() const { return m_titleBar; }
    NoteEditorPanel* editorPanel() const;
    ShortcutDispatcher* shortcuts() const { return m_shortcuts; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindShortcuts();
    void dragSidebar(qreal dx);
    void dragNoteList(qreal dx);
    void animateColumns();
    void layoutRow();

    AppScope* m_scope;
    qreal m_sidebarWidth = initialSidebarWidth;
    qreal m_noteListWidth = initialNoteListWidth;
    bool m_isFocusMode = false;
    qreal m_visibleSidebar = initialSidebarWidth;
    qreal m_visibleNoteList = initialNoteListWidth;

    CustomTitleBar* m_titleBar;
    QWidget* m_row;
    ClippedColumn* m_sidebarColumn;
    ClippedColumn* m_noteListColumn;
    QWidget* m_editorColumn;
    ResizeDivider* m_sidebarDivider;
    ResizeDivider* m_noteListDivider;
    QVariantAnimation* m_sidebarAnimation;
    QVariantAnimation* m_noteListAnimation;
    ShortcutDispatcher* m_shortcuts;
};

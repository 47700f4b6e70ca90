#pragma once

#include "models/note.h"
#include "widgets/editor/note_editor_top_bar.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppScope;
class MarkdownTextEdit;
class NoteEditorBody;
class NoteEditorFooter;
class NoteEditorToolbar;
class NoteFindBar;
class QLineEdit;
class QStackedWidget;
class TrashBanner;

// What the editor borrows from screens built elsewhere. Each is optional; without it the matching control
// stays disabled.
struct NoteEditorHooks final {
    // Builds the rendered preview of the body's note (parented by the caller). The preview follows
    // NoteEditorBody::noteUpdated and writes content changes (a toggled task) through
    // NoteEditorBody::replaceContent.
    std::function<QWidget*(NoteEditorBody& body)> makePreview;
    // Asks for a Markdown link, starting from the selected text; none when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& initialText)> askLink;
    // Shows the export dialog for the note.
    std::function<void(QWidget* parent, const Note& note)> showExport;
};

// The editor of one note. It serves one note, from the moment that note is selected while it stays
// selected: the title and content fields are filled once, from the note as it was then, and are never
// refilled from the store afterwards (undo, input-method composition, cursor and scroll survive every store
// notification). Everything else (marks, folder, trash mode, counts, save status, time) follows the store.
//
// Its widgets are built without the note, which open() then gives it once: a body can be built ahead of
// time (made, styled and laid out while the application is idle) and filled when its note is selected.
class NoteEditorBody final : public QWidget {
    Q_OBJECT

public:
    // A body without a note yet: it does not follow the store until open() gives it one.
    NoteEditorBody(AppScope* scope, const NoteEditorHooks& hooks, QWidget* parent = nullptr);
    ~NoteEditorBody() override;

    // Gives the body its note; called once.
    void open(const Note& note);

    QString noteId() const { return m_note.id; }
    // The store's current version of the note.
    const Note& note() const { return m_note; }
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    bool isTrashMode() const { return m_trashMode; }

    void setHooks(const NoteEditorHooks& hooks);

    // The formatting commands of the toolbar.
    void insertMarkdownFormatting(const QString& prefix, const QString& suffix);
    void insertLink();
    void insertImage();
    // Replaces the content field's text (a toggled task) and stores it; the field is left without cursor.
    void replaceContent(const QString& text);
    // Shows the find bar over the text of the current mode, the focus in its search field.
    void openFindBar();

    QLineEdit* titleField() const { return m_title; }
    MarkdownTextEdit* contentField() const { return m_content; }
    NoteEditorTopBar* topBar() const { return m_topBar; }
    NoteEditorToolbar* toolbar() const { return m_toolbar; }
    NoteEditorFooter* footer() const { return m_footer; }
    NoteFindBar* findBar() const { return m_findBar; }
    QWidget* trashBanner() const;
    // The preview widget, once preview mode was shown.
    QWidget* preview() const { return m_preview; }

signals:
    // The store replaced the note by a newer version (note() holds it).
    void noteUpdated();
    // An image chosen for insertion was copied (true) or could not be (false).
    void imageInsertFinished(bool inserted);

protected:
    void changeEvent(QEvent* event) override;

private:
    void onNoteChanged(const QString& noteId);
    void refreshFromStore();
    void showStoredText();
    void updateTrashMode();
    void copyContent();
    void duplicate();
    void softDelete();
    void restyle();
    void retext();
    void showLinkedMentions();
    // The title field was left or committed: offers to point the links at the old title to the new one.
    void offerLinkUpdate();

    AppScope* m_scope;
    Note m_note;
    NoteEditorHooks m_hooks;
    ViewMode m_viewMode = ViewMode::edit;
    bool m_trashMode = false;
    // The field is being given the store's text: its change report is not an edit to store.
    bool m_showingStoredText = false;

    TrashBanner* m_banner;
    NoteEditorTopBar* m_topBar;
    NoteEditorToolbar* m_toolbar;
    QLineEdit* m_title;
    QStackedWidget* m_contentArea;
    MarkdownTextEdit* m_content;
    NoteFindBar* m_findBar;
    QPointer<QWidget> m_preview;
    NoteEditorFooter* m_footer;
    // The title when the user began editing it.
    QString m_titleBeforeEdit;
};

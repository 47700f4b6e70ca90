#pragma once

#include "widgets/editor/note_editor_body.h"

#include <QPointer>
#include <QWidget>

class AppScope;
class QLabel;
class QTimer;
class TamselGlyph;

// The editor column: a prompt while no note is selected (or the selected one lies in a locked folder),
// otherwise the editor body of the selected note. A body is kept while its note stays selected and
// replaced when another note is selected.
//
// Building a body's widgets costs more than filling them: once the application is idle after a note was
// opened, the next body is built ahead, hidden, and the next note selected goes into it.
//
// The preview, the link dialog and the export dialog come from their own screens through the hooks; until
// one is set, its control stays disabled.
class NoteEditorPanel final : public QWidget {
    Q_OBJECT

public:
    explicit NoteEditorPanel(AppScope* scope, QWidget* parent = nullptr);

    void setPreviewFactory(std::function<QWidget*(NoteEditorBody& body)> makePreview);
    void setLinkDialog(std::function<std::optional<QString>(QWidget* parent, const QString& initialText)> askLink);
    void setExportDialog(std::function<void(QWidget* parent, const Note& note)> showExport);

    // Puts the keyboard focus in the title of note `noteId` with all of it selected, so typing names the
    // note: at once when its body shows, otherwise as soon as it opens (a note made before the data loaded).
    void focusNewNoteTitle(const QString& noteId);

    // The body of the selected note, or null while the prompt shows.
    NoteEditorBody* body() const { return m_body; }
    QWidget* prompt() const { return m_prompt; }

signals:
    // A new body was created for another selected note (or the prompt replaced it: null).
    void bodyChanged(NoteEditorBody* body);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateForSelection();
    void restyle();
    void setHooks(const NoteEditorHooks& hooks);
    void buildSpareBody();
    void takeTitleFocus();
    // Opens the history of the note in the body that asked (its top bar's History action).
    void wireHistory(NoteEditorBody* body);

    AppScope* m_scope;
    NoteEditorHooks m_hooks;
    QPointer<NoteEditorBody> m_body;
    // The body built ahead for the next note (hidden, outside the layout), or null.
    QPointer<NoteEditorBody> m_spare;
    QWidget* m_prompt;
    TamselGlyph* m_promptIcon;
    QLabel* m_promptText;
    QTimer* m_spareTimer;
    // The new note whose title takes the focus once its body shows.
    QString m_titleFocusId;
};

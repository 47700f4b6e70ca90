#include "widgets/editor_preview_hooks.h"

#include "widgets/app_scope.h"
#include "widgets/export_note_dialog.h"
#include "widgets/link_insert_dialog.h"
#include "widgets/markdown_preview.h"
#include "widgets/markdown_text_edit.h"
#include "widgets/note_editor_body.h"
#include "widgets/note_editor_panel.h"

void installEditorPreviewHooks(NoteEditorPanel& panel, AppScope& scope) {
    panel.setPreviewFactory([&scope](NoteEditorBody& body) -> QWidget* {
        auto* preview = new MarkdownPreview(&scope.locale(), scope.systemOpener(), &body);
        // The rendered text lines up with the content field's text, so switching modes does not shift it.
        preview->setSideMargins(MarkdownTextEdit::sideMargin);
        preview->setContent(body.note().content);
        // The preview shows the store's version of the note; a toggled task goes back through the editor,
        // which puts it in the content field and the store.
        QObject::connect(&body, &NoteEditorBody::noteUpdated, preview,
                         [preview, &body] { preview->setContent(body.note().content); });
        QObject::connect(preview, &MarkdownPreview::contentEdited, &body, &NoteEditorBody::replaceContent);
        return preview;
    });
    panel.setLinkDialog([&scope](QWidget* parent, const QString& initialText) {
        return LinkInsertDialog::ask(parent, initialText, scope.fileDialogs());
    });
    panel.setExportDialog([&scope](QWidget* parent, const Note& note) {
        (new ExportNoteDialog(note.content, note.title, &scope.locale(), scope.fileDialogs(), parent))->open();
    });
}

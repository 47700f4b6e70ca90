#include "widgets/editor/editor_preview_hooks.h"

#include "main/app_scope.h"
#include "models/note_links.h"
#include "providers/locale_provider.h"
#include "providers/note_link_index.h"
#include "widgets/dialogs/export_note_dialog.h"
#include "widgets/dialogs/link_insert_dialog.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_editor_body.h"
#include "widgets/editor/note_editor_panel.h"
#include "widgets/editor/note_link_opener.h"
#include "widgets/preview/markdown_preview.h"

void installEditorPreviewHooks(NoteEditorPanel& panel, AppScope& scope) {
    panel.setPreviewFactory([&scope](NoteEditorBody& body) -> QWidget* {
        auto* preview = new MarkdownPreview(&scope.locale(), scope.systemOpener(), &body);
        // The rendered text lines up with the content field's text, so switching modes does not shift it.
        preview->setSideMargins(MarkdownTextEdit::sideMargin);
        NoteLinkIndex& links = NoteLinkIndex::of(scope.notes());
        preview->setNoteLinkCheck(
            [&links](const QString& title) { return links.resolve(title).has_value(); });
        preview->setContent(body.note().content);
        QObject::connect(&links, &NoteLinkIndex::changed, preview, &MarkdownPreview::refreshNoteLinks);
        QObject::connect(preview, &MarkdownPreview::noteLinkActivated, &body,
                         [&scope, &body](const QString& title) { openLinkedNote(&body, &scope, title); });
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
        // The HTML page names each linked note by its title as it is now.
        QHash<QString, QString> linkedTitles;
        const NoteLinkIndex& links = NoteLinkIndex::of(scope.notes());
        for (const NoteLink& link : noteLinksIn(note.content)) {
            if (const std::optional<Note> linked = links.resolve(link.title))
                linkedTitles.insert(noteLinkKey(link.title), linked->title);
        }
        (new ExportNoteDialog(note.content, note.title, &scope.locale(), scope.fileDialogs(), parent,
                              std::move(linkedTitles)))
            ->open();
    });
}

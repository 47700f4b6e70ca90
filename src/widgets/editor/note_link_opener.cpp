/*
 * Opens the note behind a link, given by title or by id. A title is resolved to an id first; then
 * the note is shown directly or, in a locked folder, after the password dialog reports success.
 * The selected view changes only when it does not list the note.
 */
#include "widgets/editor/note_link_opener.h"

#include "main/app_scope.h"
#include "providers/locale_provider.h"
#include "providers/note_link_index.h"
#include "providers/note_provider.h"
#include "widgets/dialogs/password_unlock_dialog.h"
#include "widgets/shared/modal_dialog.h"
#include "widgets/shared/toast_host.h"

namespace {

// The view is switched before the note is selected, so that it can list the note by then. A folder
// id not found among the folders falls back to the view of all notes.
void showNote(NoteProvider& notes, const Note& note) {
    if (notes.filteredRowOf(note.id) < 0) {
        bool liveFolder = false;
        for (const Folder& folder : notes.folders())
            liveFolder = liveFolder || folder.id == note.folderId;
        notes.selectFolder(liveFolder ? note.folderId : NoteProvider::allViewId);
    }
    notes.selectNote(note.id);
}

} // namespace

bool openLinkedNote(QWidget* from, AppScope* scope, const QString& title) {
    NoteProvider& notes = scope->notes();
    const std::optional<Note> note = NoteLinkIndex::of(notes).resolve(title);
    if (!note) {
        if (ToastHost* toasts = ToastHost::of(from)) {
            toasts->hideCurrentToast();
            Toast toast;
            toast.text = scope->locale().noteLinkMissing(title);
            toast.durationMs = Toast::shortMs;
            toasts->showToast(toast);
        }
        return false;
    }
    return openNoteFromLink(from, scope, note->id);
}

bool openNoteFromLink(QWidget* from, AppScope* scope, const QString& noteId) {
    NoteProvider& notes = scope->notes();
    const std::optional<Note> note = notes.noteById(noteId);
    if (!note)
        return false;
    if (!notes.isFolderLocked(note->folderId)) {
        showNote(notes, *note);
        return true;
    }
    // A password dialog is not stacked on another modal one.
    if (ModalDialog::isOpenIn(from))
        return false;
    for (const Folder& folder : notes.folders()) {
        if (folder.id != note->folderId)
            continue;
        // The password unlocks and selects the folder; the note opens once it has.
        auto* dialog = PasswordUnlockDialog::openFor(from, scope, folder);
        // The id is captured and looked up again, as the note may change or go while the dialog is
        // open.
        QObject::connect(
            dialog, &PasswordUnlockDialog::finished, &notes, [&notes, id = note->id](bool unlocked) {
                if (const std::optional<Note> unlockedNote = unlocked ? notes.noteById(id) : std::nullopt)
                    showNote(notes, *unlockedNote);
            });
        // True here means that the dialog was opened; the note stays closed if the folder is not
        // unlocked.
        return true;
    }
    return false;
}

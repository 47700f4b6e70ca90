// The note store's operations on notes.

#include "models/record_id.h"
#include "providers/note_history.h"
#include "providers/note_provider.h"
#include "providers/note_table.h"
#include "providers/note_view.h"
#include "providers/save_queue.h"
#include "providers/stored_note.h"
#include "threading/handover.h"

#include <QPromise>

// Creates, edits, deletes, restores, copies and reorders notes in the shared in-memory table, and
// reads their earlier versions back. An operation that arrives before the load is kept and run
// again whole afterwards, except reordering, which works on the view as it stands. Once running,
// an operation changes the table first, then corrects the selection, then notifies, so that
// listeners read the finished state. Text edits wait for the save timer, while the other changes
// ask for a write at once. Permanent deletions hand their notes to the history before the table
// drops them.
Note NoteProvider::createNote() {
    Note note;
    note.id = newRecordId();
    note.title = QStringLiteral("Untitled Note");
    // Before the load the note is made when the load has been applied, in the folder chosen then; the
    // answer already carries its id.
    if (deferUntilLoaded([this, note] { addCreatedNote(note); }))
        return note;
    return addCreatedNote(std::move(note));
}

Note NoteProvider::addCreatedNote(Note note) {
    if (!isReservedViewId(m_selectedFolderId)) {
        note.folderId = m_selectedFolderId;
    } else {
        const QList<int> live = liveFolderIndexes();
        note.folderId = live.isEmpty() ? defaultFolderId : m_folders[live.first()].id;
    }
    insertNote(0, note);
    m_selectedNoteId = note.id;
    notify(touchedNote | touchedView | touchedFolders | touchedSelection, note.id);
    saveCurrentState();
    return note;
}

void NoteProvider::updateNoteTitle(const QString& noteId, const QString& title) {
    updateNoteText(noteId, title, &NoteChanges::title);
}

void NoteProvider::updateNoteContent(const QString& noteId, const QString& content) {
    updateNoteText(noteId, content, &NoteChanges::content);
}

// The member pointer names the one field to set in NoteChanges; the others stay unset, so a title
// edit cannot disturb the content. An unknown id changes nothing and schedules no save.
void NoteProvider::updateNoteText(const QString& noteId, const QString& text,
                                  std::optional<QString> NoteChanges::*field) {
    if (deferUntilLoaded([=, this] { updateNoteText(noteId, text, field); })) {
        // No save is scheduled yet, so the indicator is set by hand; the replayed edit starts the
        // real timer.
        setAutoSaveStatus(AutoSaveStatus::saving);
        notify(touchedSaveStatus);
        return;
    }
    const int index = noteIndex(noteId);
    if (index < 0)
        return;
    // A copy, not a reference: the history compares the old record with the new one after the
    // table has replaced it.
    const Note before = m_table->note(index);
    NoteChanges changes;
    changes.*field = text;
    replaceNote(index, before.copyWith(changes));
    m_history->noteEdited(before, m_table->note(index));
    scheduleDebouncedSave();
    notify(touchedNote | touchedView, noteId);
}

QFuture<bool> NoteProvider::toggleNoteFavorite(const QString& noteId) {
    // The replay may run long after the caller's string is gone, so it captures the id by value.
    // The change below can capture by reference, because onNote runs it before returning or not at
    // all.
    const auto again = [=, this] { return toggleNoteFavorite(noteId); };
    return onNote(noteId, again, [&](int index) {
        const Note& note = m_table->note(index);
        // The flag is read when the change runs, not when it was asked for. Two toggles waiting
        // for the load therefore go false, true, false.
        replaceNote(index, note.copyWith({.isFavorite = !note.isFavorite}));
        // Touching the folders drops the cached counts, which include favourites. Pins are not
        // counted, so toggleNotePin leaves that flag out.
        notify(touchedNote | touchedView | touchedFolders, noteId);
        return saveCurrentState();
    });
}

QFuture<bool> NoteProvider::toggleNotePin(const QString& noteId) {
    const auto again = [=, this] { return toggleNotePin(noteId); };
    return onNote(noteId, again, [&](int index) {
        const Note& note = m_table->note(index);
        replaceNote(index, note.copyWith({.isPinned = !note.isPinned}));
        notify(touchedNote | touchedView, noteId);
        return saveCurrentState();
    });
}

QFuture<bool> NoteProvider::softDeleteNote(const QString& noteId) {
    const auto again = [=, this] { return softDeleteNote(noteId); };
    return onNote(noteId, again, [&](int index) {
        replaceNote(index, m_table->note(index).copyWith({.isDeleted = true, .deletedAt = Timestamp::now()}));
        // This comes after the replacement, which has already updated the cached view, so the next
        // selection is taken from the view as it now stands.
        if (m_selectedNoteId == noteId)
            m_selectedNoteId = firstFilteredNoteId();
        notify(touchedNote | touchedView | touchedFolders | touchedSelection, noteId);
        return saveCurrentState();
    });
}

QFuture<bool> NoteProvider::restoreNote(const QString& noteId) {
    const auto again = [=, this] { return restoreNote(noteId); };
    return onNote(noteId, again, [&](int index) {
        const Note& note = m_table->note(index);

        // The note keeps this id if its folder still exists, or if no live folder is left to take
        // it.
        QString folderId = note.folderId;
        const int folder = folderIndex(folderId);
        if (folder >= 0) {
            // Only this note comes back with its folder; the folder's other notes stay in the trash.
            m_folders[folder].isDeleted = false;
        } else {
            const QList<int> live = liveFolderIndexes();
            if (!live.isEmpty())
                folderId = m_folders[live.first()].id;
        }

        Note restored = note.copyWith({.folderId = folderId, .isDeleted = false});
        // The time of deletion is cleared on the copy itself, before the table takes it.
        restored.deletedAt.reset();
        replaceNote(index, std::move(restored));
        // Its folder may have come back from the trash with it.
        invalidateView();
        m_selectedNoteId = noteId;
        notify(touchedNote | touchedView | touchedFolders | touchedSelection, noteId);
        return saveCurrentState();
    });
}

QFuture<bool> NoteProvider::permanentlyDeleteNote(const QString& noteId) {
    if (!m_loadGate.isOpen())
        return deferredFuture([=, this] { return permanentlyDeleteNote(noteId); });
    QList<Note> lost;
    // Walks the whole table because several records can share an id, whereas noteIndex finds just
    // the first.
    for (qsizetype index = 0; index < m_table->size(); ++index) {
        if (m_table->note(index).id == noteId)
            lost.append(m_table->note(index));
    }
    m_history->notesDeletedPermanently(lost, protectedFolderIds());
    m_table->removeIf([&](qsizetype index) { return m_table->note(index).id == noteId; });
    invalidateView();
    if (m_selectedNoteId == noteId)
        m_selectedNoteId = firstFilteredNoteId();
    notify(touchedView | touchedFolders | touchedSelection);
    return saveCurrentState();
}

QFuture<bool> NoteProvider::emptyTrash() {
    if (!m_loadGate.isOpen())
        return deferredFuture([=, this] { return emptyTrash(); });
    // Worked out once, while the trashed folders are still listed. The same states then pick the
    // notes for the history and the rows to remove, so the two sets agree.
    const noteview::FolderStates states = noteview::folderStates(*m_table, m_folders, m_unlockedFolderIds);
    QList<Note> lost;
    for (qsizetype index = 0; index < m_table->size(); ++index) {
        if (states.inTrash(m_table->row(index)))
            lost.append(m_table->note(index));
    }
    // Must run before the folders are removed below: protectedFolderIds reads m_folders, and a
    // protected folder in the trash would otherwise be missing from the set.
    m_history->notesDeletedPermanently(lost, protectedFolderIds());
    m_table->removeIf([&](qsizetype index) { return states.inTrash(m_table->row(index)); });
    m_folders.removeIf([](const Folder& folder) { return folder.isDeleted; });
    invalidateView();
    if (m_selectedFolderId == trashViewId)
        m_selectedNoteId.reset();
    notify(touchedView | touchedFolders | touchedSelection);
    return saveCurrentState();
}

std::optional<Note> NoteProvider::duplicateNote(const QString& noteId) {
    // Before the load no note is known yet: the copy is made, if its source exists, once the load is applied.
    if (deferUntilLoaded([=, this] { duplicateNote(noteId); }))
        return std::nullopt;
    const int index = noteIndex(noteId);
    if (index < 0)
        return std::nullopt;
    const Note& source = m_table->note(index);

    // Starts from a new Note rather than a copy of the source, so the pin, order index and trash
    // marks are not carried over.
    Note copy;
    copy.id = newRecordId();
    copy.folderId = source.folderId;
    copy.title = source.title + QStringLiteral(" (Copy)");
    copy.content = source.content;
    copy.isFavorite = source.isFavorite;
    copy.tags = source.tags;
    copy.tags.detach();

    // A source at index 4 puts its copy at 5 and moves later notes up by one. Everything needed
    // from the source reference has been read by now.
    insertNote(index + 1, copy);
    m_selectedNoteId = copy.id;
    notify(touchedNote | touchedView | touchedFolders | touchedSelection, copy.id);
    saveCurrentState();
    return copy;
}

QFuture<bool> NoteProvider::reorderNotes(int oldIndex, int newIndex) {
    // A working copy, since the move must not alter the cached view.
    QList<int> listed(viewIndexes().begin(), viewIndexes().end());
    if (!moveForDrop(listed, oldIndex, newIndex))
        return nothingToSave();
    const int length = int(listed.size());
    for (int position = 0; position < length; ++position) {
        const int index = listed[position];
        // orderIndex is the one field changed in place: the record keeps its update time.
        Note note = m_table->note(index);
        // If the view lists table rows 7, 2, 5 and the first is dropped at the end, the list
        // becomes 2, 5, 7 and those rows get 0, 1, 2. The rows stay where they are in the table,
        // and notes outside the view keep their numbers.
        note.orderIndex = position;
        // Goes past replaceNote, which would adjust the cached view for every row; one
        // invalidation after the loop covers them all.
        m_table->replace(index, std::move(note));
    }
    // The new numbers follow the order shown on screen, whichever sort produced it; manual order
    // then keeps the dropped note in place.
    m_sortOrder = NoteSortOrder::manual;
    invalidateView();
    notify(touchedView);
    return saveCurrentState();
}

QFuture<bool> NoteProvider::updateNoteFolder(const QString& noteId, const QString& folderId) {
    const auto again = [=, this] { return updateNoteFolder(noteId, folderId); };
    return onNote(noteId, again, [&](int index) {
        replaceNote(index, m_table->note(index).copyWith({.folderId = folderId}));
        // The folders are touched because the counts per folder change with the move.
        notify(touchedNote | touchedView | touchedFolders, noteId);
        return saveCurrentState();
    });
}

// --- Note history ------------------------------------------------------------------------------------------

QFuture<QList<NoteRevision>> NoteProvider::noteRevisions(const QString& noteId) {
    return m_history->revisionsOf(noteId);
}

QFuture<QList<NoteRevision>> NoteProvider::permanentlyDeletedNotes() {
    // Held in 64 bits so that the product below is too: a single day is 86,400,000,000
    // microseconds, beyond a 32-bit int.
    const qint64 days = deletedNotesDays;
    const Timestamp since =
        Timestamp::fromLocalMicros(Timestamp::now().localMicros() - days * 86400 * 1000000);
    auto promise = std::make_shared<QPromise<QList<NoteRevision>>>();
    promise->start();
    handoff::whenFinished(this, m_history->deletedSince(since), [this, promise](QList<NoteRevision> deleted) {
        // A note of a protected folder only where that folder is unlocked: its password went with the folder.
        deleted.removeIf([this](const NoteRevision& revision) {
            // Checked when the answer arrives, so a note restored or a folder locked since the
            // request is taken into account.
            return noteIndex(revision.note.id) >= 0 ||
                   (revision.fromProtectedFolder &&
                    (folderIndex(revision.note.folderId) < 0 || isFolderLocked(revision.note.folderId)));
        });
        promise->addResult(deleted);
        promise->finish();
    });
    return promise->future();
}

// Counts folders in the trash and unlocked ones too: what matters is the protection, not whether
// the folder is open now.
QSet<QString> NoteProvider::protectedFolderIds() const {
    QSet<QString> ids;
    for (const Folder& folder : m_folders) {
        if (folder.isProtected)
            ids.insert(folder.id);
    }
    return ids;
}

QFuture<QList<NoteCopy>> NoteProvider::noteCopies(const QString& noteId) {
    // Shared because a QPromise can only be moved, while the std::function returned by the job
    // needs a callable it can copy.
    auto promise = std::make_shared<QPromise<QList<NoteCopy>>>();
    promise->start();
    // The copies lie in the working directory: read on the file thread, after the writes asked before.
    m_saves->submit([storage = m_storage, noteId, promise]() mutable -> std::function<void()> {
        const std::optional<QString> dir = storage.getWorkingDir();
        // Without a working directory the answer is an empty list, so the future still finishes.
        QList<NoteCopy> copies = dir ? NoteCopy::find(*dir, noteId) : QList<NoteCopy>();
        return [promise, copies = std::move(copies)] {
            promise->addResult(copies);
            promise->finish();
        };
    });
    return promise->future();
}

void NoteProvider::keepNoteVersion(const QString& noteId) {
    // An unknown id, or a call before the load, finds no note and keeps nothing.
    if (const std::optional<Note> note = noteById(noteId))
        m_history->keepNow(*note);
}

QFuture<bool> NoteProvider::restoreDeletedNote(const Note& deleted) {
    if (!m_loadGate.isOpen())
        return deferredFuture([=, this] { return restoreDeletedNote(deleted); });
    // The check is made again on replay, so of two requests waiting for the load with the same id,
    // the second finds the note present and answers false.
    if (deleted.id.isEmpty() || noteIndex(deleted.id) >= 0)
        return nothingToSave();
    Note note = deleted;
    note.isDeleted = false;
    note.deletedAt.reset();
    const int folder = folderIndex(note.folderId);
    if (folder >= 0) {
        // A folder in the trash comes back with it, as with a restore from the trash.
        m_folders[folder].isDeleted = false;
    } else {
        const QList<int> live = liveFolderIndexes();
        note.folderId = live.isEmpty() ? defaultFolderId : m_folders[live.first()].id;
    }
    insertNote(0, std::move(note));
    // Uses the id of the parameter, because the local note has been moved into the table.
    m_selectedNoteId = deleted.id;
    notify(touchedNote | touchedView | touchedFolders | touchedSelection, deleted.id);
    return saveCurrentState();
}

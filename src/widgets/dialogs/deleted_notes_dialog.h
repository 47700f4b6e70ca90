#pragma once

#include "services/note_revision.h"
#include "widgets/shared/modal_dialog.h"

#include <QList>

class AppScope;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The Trash Bin's notes deleted permanently in the last 90 days, newest first, from the note history: the
// selected one's text beside the list, and "Restore", which brings it back with its folder (or into the
// first folder when that one is gone) and shows it among all notes.
class DeletedNotesDialog final : public ModalDialog {
    Q_OBJECT

public:
    DeletedNotesDialog(AppScope* scope, QWidget* anyWidgetInWindow);

    QListWidget* noteList() const { return m_list; }
    QPlainTextEdit* contentView() const { return m_content; }
    QPushButton* restoreButton() const { return m_restore; }
    QLabel* statusLabel() const { return m_status; }
    bool isLoaded() const { return m_loaded; }

signals:
    void notesLoaded();

private:
    void showNotes(const QList<NoteRevision>& deleted);
    void showSelected();
    void restoreSelected();

    AppScope* m_scope;
    QList<NoteRevision> m_deleted;
    bool m_loaded = false;
    QLabel* m_status;
    QListWidget* m_list;
    QPlainTextEdit* m_content;
    QPushButton* m_close;
    QPushButton* m_restore;
};

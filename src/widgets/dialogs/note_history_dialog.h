#pragma once

#include "models/note.h"
#include "widgets/shared/modal_dialog.h"

#include <QList>
#include <QPointer>

class AppScope;
class NoteEditorBody;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct NoteCopy;
struct NoteRevision;

// The earlier versions of the note open in an editor body, newest first: from the note history, the
// previous save, the daily backups and the conflict copies, each with its time and where it was found,
// equal versions (and versions equal to the current text) once. The selected version is shown beside the
// current text with the lines that differ marked. "Restore this version" keeps the current text in the
// history, then makes the version the note's text as one edit that the content field's undo takes back;
// "Copy" copies it.
class NoteHistoryDialog final : public ModalDialog {
    Q_OBJECT

public:
    enum class Source { history, deletedPermanently, previousSave, dailyBackup, conflictCopy };
    struct Version final {
        Source source = Source::history;
        Note note;
    };

    NoteHistoryDialog(AppScope* scope, NoteEditorBody* body);

    QListWidget* versionList() const { return m_list; }
    QPlainTextEdit* versionView() const { return m_versionView; }
    QPlainTextEdit* currentView() const { return m_currentView; }
    QPushButton* restoreButton() const { return m_restore; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* closeButton() const { return m_close; }
    QLabel* statusLabel() const { return m_status; }
    const QList<Version>& versions() const { return m_versions; }
    // Both sources have been read.
    bool isLoaded() const { return m_pendingReads == 0; }

    // Merges `found` into `shown`: newest first (by the version's last edit), a version equal to another
    // or to `current` (title and content) left out.
    static QList<Version> merged(QList<Version> shown, const QList<Version>& found, const Note& current);

signals:
    void versionsLoaded();
    void restored();

private:
    void addVersions(const QList<Version>& found);
    void readFinished();
    void showSelected();
    void restoreSelected();
    void copySelected();
    QString sourceLabel(Source source) const;
    const Version* selected() const;

    AppScope* m_scope;
    QPointer<NoteEditorBody> m_body;
    QString m_noteId;
    Note m_current;
    QList<Version> m_versions;
    int m_pendingReads = 2;
    QLabel* m_status;
    QListWidget* m_list;
    QPlainTextEdit* m_versionView;
    QPlainTextEdit* m_currentView;
    QPushButton* m_copy;
    QPushButton* m_close;
    QPushButton* m_restore;
};

#pragma once

#include "models/folder.h"

#include <QList>
#include <QWidget>

class LocaleTexts;
class Note;
class QComboBox;
class QLabel;
class TamselGlyph;
class TamselIconButton;

enum class ViewMode { edit, preview };

// The editor's top bar: the note's folder (a drop-down of the folders, or a "Trash Bin" chip in trash
// mode), the edit/preview switch and the note's action buttons. It shows what it is given and reports
// clicks; the editor body acts on them.
class NoteEditorTopBar final : public QWidget {
    Q_OBJECT

public:
    explicit NoteEditorTopBar(const LocaleTexts* locale, QWidget* parent = nullptr);

    // The folders in list order; rebuilt only when they differ from those shown.
    void setFolders(const QList<Folder>& folders);
    // The note's folder, favourite and pin marks, and whether the note is shown in trash mode.
    void showNote(const Note& note, bool trashMode);
    void setViewMode(ViewMode mode);
    void setPreviewAvailable(bool available);
    void setExportAvailable(bool available);

    QComboBox* folderSelector() const { return m_folders; }
    // The folder id the drop-down shows (empty with no folders).
    QString shownFolderId() const;

signals:
    void folderChosen(const QString& folderId);
    void viewModeRequested(ViewMode mode);
    void copyContentRequested();
    void duplicateRequested();
    void exportRequested();
    void historyRequested();
    void favoriteRequested();
    void pinRequested();
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    void rebuildFolderItems();
    void updateFolderIndex();

    const LocaleTexts* m_locale;
    QList<Folder> m_folderList;
    QString m_noteFolderId;
    bool m_trashMode = false;
    bool m_isFavorite = false;
    bool m_isPinned = false;
    ViewMode m_viewMode = ViewMode::edit;

    TamselGlyph* m_folderGlyph;
    QComboBox* m_folders;
    QWidget* m_trashChip;
    QLabel* m_trashChipText;
    TamselGlyph* m_trashChipIcon;
    QWidget* m_switch;
    TamselIconButton* m_editButton;
    TamselIconButton* m_previewButton;
    QWidget* m_actions;
    TamselIconButton* m_copy;
    TamselIconButton* m_duplicate;
    TamselIconButton* m_export;
    TamselIconButton* m_history;
    TamselIconButton* m_favorite;
    TamselIconButton* m_pin;
    TamselIconButton* m_delete;
};

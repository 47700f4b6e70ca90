#pragma once

#include "models/folder.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppScope;
class FolderList;
class FolderTile;
class NavEntry;
class QDrag;
class QDropEvent;
class QLabel;
class QScrollArea;
class TamselIconButton;

// The left column: the views All Notes, Favorites and Trash Bin, the FOLDERS header with its button that
// creates a folder, and the user's folders in a list that scrolls and is reordered by dragging a folder's
// grip. Notes dragged from anywhere (see NoteDragPayload) can be dropped on Favorites, Trash Bin and the
// folders. The sidebar keeps no copy of the store's data: it reads the store when the store says that
// folders, counts, locks or the selection changed (never on a keystroke in a note), when the language
// changes and when the theme changes, and updates only the entries whose look changed.
class FolderSidebar final : public QWidget {
    Q_OBJECT

public:
    // What a folder reorder drag carries: the dragged folder's id as UTF-8.
    static inline const QString folderMimeType = QStringLiteral("application/x-zeltrova-folder-id");

    explicit FolderSidebar(AppScope* scope, QWidget* parent = nullptr);
    ~FolderSidebar() override;

    // The folder edit dialog in its create form (the header's + button).
    void showCreateFolderDialog();

    // The folder ids in the order the list shows them.
    QStringList tileOrder() const;
    QWidget* tileFor(const QString& folderId) const;
    QWidget* folderList() const;
    // How many store changes the sidebar has taken in (those that touched what it shows).
    int updateCount() const { return m_updateCount; }

    // Runs a drag started by the sidebar in place of the system's drag loop, which ends at once on
    // platforms without one (offscreen). None: QDrag::exec.
    using DragRunner = std::function<Qt::DropAction(QDrag*)>;
    static void setDragRunner(DragRunner runner);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FolderList;

    void takeInStoreChange();
    void refreshFolders();
    void refreshSelection();
    void retext();
    void restyle();
    FolderTile* makeTile(const QString& folderId);

    // Folder actions; each asks the store whether the folder is locked at the moment of the action.
    void tapFolder(const QString& folderId);
    void editFolder(const QString& folderId);
    void deleteFolder(const QString& folderId);
    void openUnlockDialog(const QString& folderId);
    std::optional<Folder> liveFolder(const QString& folderId) const;

    // Dragged notes.
    bool viewAcceptsNote(const QString& viewId, const QString& noteId) const;
    bool folderAcceptsNote(const QString& folderId, const QString& noteId) const;
    void dropNoteOnView(const QString& viewId, const QString& noteId);
    void dropNoteOnFolder(const QString& folderId, const QString& noteId);
    QString noteTitleForToast(const QString& noteId) const;
    void showDropToast(const QString& text);

    void startReorderDrag(FolderTile* tile);
    // The list reports the old index and the new index counted before the folder is taken out.
    void reorder(int oldIndex, int newIndex);
    int liveFolderCount() const { return m_liveFolderCount; }

    AppScope* m_scope;
    NavEntry* m_all;
    NavEntry* m_favorites;
    NavEntry* m_trash;
    QWidget* m_divider;
    QLabel* m_header;
    TamselIconButton* m_addButton;
    QScrollArea* m_scroll;
    FolderList* m_list;
    QHash<QString, FolderTile*> m_tiles;
    bool m_foldersDirty = false;
    bool m_selectionDirty = false;
    int m_updateCount = 0;
    int m_liveFolderCount = 0;
};

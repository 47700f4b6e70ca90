/*
 * Shows the store's views and folders as entries and turns clicks and drops into store calls.
 * Store signals only set dirty flags; the closing changed() signal makes takeInStoreChange()
 * refresh the folders or just the selection. refreshFolders() matches tiles to folders by id and
 * hands their order to FolderList, which places them and handles drags over them. Drops on
 * Favorites and Trash come through eventFilter() instead. Actions don't edit the entries
 * themselves: they call the store, and the display follows from its signals.
 */
#include "widgets/sidebar/folder_sidebar.h"

#include "main/app_scope.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/dialogs/folder_delete_dialog.h"
#include "widgets/dialogs/folder_edit_dialog.h"
#include "widgets/dialogs/password_unlock_dialog.h"
#include "widgets/note_list/note_drag_payload.h"
#include "widgets/shared/tamsel_icon_button.h"
#include "widgets/shared/toast_host.h"
#include "widgets/sidebar/folder_grip.h"
#include "widgets/sidebar/folder_tile.h"
#include "widgets/sidebar/nav_entry.h"

#include <QAccessible>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kListTop = 2;
// The distance from one tile's top to the next: the tile and a 2-pixel gap, in which the insert
// line is drawn.
constexpr int kTileStride = FolderTile::tileHeight + 2;
constexpr int kAutoScrollEdge = 24;
constexpr int kAutoScrollStep = 10;

// One runner serves every sidebar in the process. While it is empty, startReorderDrag() uses the
// system drag loop.
FolderSidebar::DragRunner& dragRunner() {
    static FolderSidebar::DragRunner runner;
    return runner;
}

// An empty result means there is no folder data at all. A present id may still be unknown to the
// list, which knownFolder() checks.
std::optional<QString> folderPayload(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(FolderSidebar::folderMimeType))
        return std::nullopt;
    return QString::fromUtf8(mime->data(FolderSidebar::folderMimeType));
}

} // namespace

// The folder tiles, placed one under the other, and every drag over them: a note dropped on a tile moves
// into that folder; a folder's own grip drag shows where it would land and reorders on the drop.
class FolderList final : public QWidget {
public:
    FolderList(FolderSidebar* sidebar, QWidget* parent) : QWidget(parent), m_sidebar(sidebar) {
        setObjectName(QStringLiteral("folderList"));
        setAcceptDrops(true);
    }

    void setTiles(QList<FolderTile*> tiles) {
        m_tiles = std::move(tiles);
        // The scroll area resizes the list but respects this minimum, so it is what makes a long
        // list scroll. It ends 2 pixels below the last tile, leaving room for the insert line
        // there.
        setMinimumHeight(kListTop + int(m_tiles.size()) * kTileStride);
        placeTiles();
        // Assistive tools list a widget's children in the order of its child list: raising each tile in
        // turn puts them in the order shown.
        for (FolderTile* tile : std::as_const(m_tiles))
            tile->raise();
        QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reordered);
    }
    const QList<FolderTile*>& tiles() const { return m_tiles; }

    // The slot a folder dropped at `y` goes to: 0 above the first tile, n below the last.
    int slotAt(int y) const {
        // Adding half a stride moves the switch between slots to about the middle of a tile. With
        // a stride of 40, y = 21 gives 39 / 40 = slot 0 and y = 22 gives 40 / 40 = slot 1. The
        // bound catches positions above or below the tiles.
        const int slot = (y - kListTop + kTileStride / 2) / kTileStride;
        return qBound(0, slot, int(m_tiles.size()));
    }
    // Gives null over the margins and the gaps between tiles, where a note has no folder to go to.
    FolderTile* tileAt(const QPoint& pos) const {
        for (FolderTile* tile : m_tiles) {
            if (tile->geometry().contains(pos))
                return tile;
        }
        return nullptr;
    }

protected:
    // Tiles are positioned by hand, without a layout, so a new width has to be passed on to them
    // here.
    void resizeEvent(QResizeEvent*) override { placeTiles(); }

    void paintEvent(QPaintEvent*) override {
        if (m_insertSlot < 0)
            return;
        QPainter painter(this);
        // Puts the line in the gap just above the slot's tile. Slot 0 gives y = 0, in the top
        // margin; with a stride of 40, slot 1 gives y = 40, between a tile ending at 40 and one
        // starting at 42.
        const int y = kListTop + m_insertSlot * kTileStride - 2;
        painter.fillRect(QRect(8, qMax(0, y), width() - 16, 2), TamselTheme::of(this).accent());
    }

    void dragEnterEvent(QDragEnterEvent* event) override {
        if (NoteDragPayload::read(event->mimeData()) || knownFolder(event->mimeData())) {
            // Runs first for its scrolling, highlight and insert line. The accept that follows
            // overrides an ignore made in there.
            dragMoveEvent(event);
            // A hand's drag usually enters over the margin or a gap between tiles. A refused enter would
            // keep every later move away from the list, so the enter is taken wherever it lands and each
            // move decides for its own position.
            event->acceptProposedAction();
            return;
        }
        event->ignore();
    }

    void dragMoveEvent(QDragMoveEvent* event) override {
        const QPoint pos = event->position().toPoint();
        autoScroll(pos);
        // Note data is looked for before folder data, here and in the drop, so a drag is treated
        // the same way from start to end.
        if (const auto noteId = NoteDragPayload::read(event->mimeData())) {
            FolderTile* target = tileAt(pos);
            // A note already in this folder would not move, so the tile is neither highlighted nor
            // offered as a target.
            if (target && !m_sidebar->folderAcceptsNote(target->folderId(), *noteId))
                target = nullptr;
            highlight(target);
            if (target)
                event->acceptProposedAction();
            else
                event->ignore();
            return;
        }
        if (knownFolder(event->mimeData())) {
            setInsertSlot(slotAt(pos.y()));
            event->acceptProposedAction();
            return;
        }
        event->ignore();
    }

    void dragLeaveEvent(QDragLeaveEvent*) override { clearDragLook(); }

    void dropEvent(QDropEvent* event) override {
        const QPoint pos = event->position().toPoint();
        // A drop arrives in place of a leave event, so the highlight and the insert line have to
        // be removed here too.
        clearDragLook();
        if (const auto noteId = NoteDragPayload::read(event->mimeData())) {
            // The target is worked out again from the drop position, as the store or the scroll
            // position may have changed since the last move.
            FolderTile* target = tileAt(pos);
            if (!target || !m_sidebar->folderAcceptsNote(target->folderId(), *noteId)) {
                event->ignore();
                return;
            }
            event->acceptProposedAction();
            m_sidebar->dropNoteOnFolder(target->folderId(), *noteId);
            return;
        }
        if (const auto folderId = knownFolder(event->mimeData())) {
            const int slot = slotAt(pos.y());
            // Stays -1 if no tile has the id, which reorder() takes as nothing to do.
            int oldIndex = -1;
            for (FolderTile* tile : m_tiles) {
                if (tile->folderId() == *folderId)
                    oldIndex = tile->index();
            }
            // Slots count tiles, but the store counts folders, and the two differ when an id is
            // duplicated. For folders A, A, B the tiles have indexes 0 and 2: slot 1 becomes index
            // 2, and slot 2, below the last tile, becomes the folder count, 3.
            const int newIndex = slot < m_tiles.size() ? m_tiles[slot]->index() : m_sidebar->liveFolderCount();
            event->acceptProposedAction();
            m_sidebar->reorder(oldIndex, newIndex);
            return;
        }
        event->ignore();
    }

private:
    // Lets through only an id that has a tile here, so a folder removed during the drag, or one
    // from elsewhere, is refused.
    std::optional<QString> knownFolder(const QMimeData* mime) const {
        const auto id = folderPayload(mime);
        if (!id)
            return std::nullopt;
        for (FolderTile* tile : m_tiles) {
            if (tile->folderId() == *id)
                return id;
        }
        return std::nullopt;
    }

    void placeTiles() {
        for (int i = 0; i < m_tiles.size(); ++i) {
            // The width is kept from going negative when the list is narrower than its two 8-pixel
            // margins.
            m_tiles[i]->setGeometry(8, kListTop + i * kTileStride, qMax(0, width() - 16), FolderTile::tileHeight);
            // A child added to a parent already on screen stays hidden until it is shown, which is
            // the case for a tile made after startup.
            m_tiles[i]->show();
        }
    }

    // Keeps at most one tile highlighted by switching the old one off before the new one on. Null
    // just clears it.
    void highlight(FolderTile* target) {
        if (m_highlighted == target)
            return;
        if (m_highlighted)
            m_highlighted->setDropHighlighted(false);
        m_highlighted = target;
        if (m_highlighted)
            m_highlighted->setDropHighlighted(true);
    }

    void setInsertSlot(int slot) {
        if (m_insertSlot == slot)
            return;
        m_insertSlot = slot;
        update();
    }

    void clearDragLook() {
        highlight(nullptr);
        setInsertSlot(-1);
    }

    // Near the top or bottom edge of the visible part, a drag scrolls the list.
    void autoScroll(const QPoint& pos) {
        QScrollArea* scroll = m_sidebar->m_scroll;
        // The position is measured in the visible part, not the whole list. In a viewport 300
        // high, y = 23 scrolls up and y = 277 scrolls down, 10 pixels for each move event. The
        // scroll bar itself stops at its ends.
        const int y = mapTo(scroll->viewport(), pos).y();
        QScrollBar* bar = scroll->verticalScrollBar();
        if (y < kAutoScrollEdge)
            bar->setValue(bar->value() - kAutoScrollStep);
        else if (y > scroll->viewport()->height() - kAutoScrollEdge)
            bar->setValue(bar->value() + kAutoScrollStep);
    }

    FolderSidebar* m_sidebar;
    QList<FolderTile*> m_tiles;
    // A guarded pointer, because a refresh during a drag can delete the highlighted tile; it then
    // reads as null.
    QPointer<FolderTile> m_highlighted;
    // The gap that shows the insert line, from 0 to the number of tiles, or -1 for no line.
    int m_insertSlot = -1;
};

FolderSidebar::FolderSidebar(AppScope* scope, QWidget* parent)
    : QWidget(parent), m_scope(scope),
      m_all(new NavEntry(NoteProvider::allViewId, MaterialIcon::article, 0, this)),
      m_favorites(new NavEntry(NoteProvider::favoritesViewId, MaterialIcon::starOutline, 0, this)),
      m_trash(new NavEntry(NoteProvider::trashViewId, MaterialIcon::deleteOutline, TamselPalette::destructiveRed, this)),
      m_divider(new QWidget(this)), m_header(new QLabel(this)),
      m_addButton(new TamselIconButton(MaterialIcon::add, 16, this)), m_scroll(new QScrollArea(this)),
      m_list(new FolderList(this, nullptr)) {
    setObjectName(QStringLiteral("folderSidebar"));
    m_all->setObjectName(QStringLiteral("navAllNotes"));
    m_favorites->setObjectName(QStringLiteral("navFavorites"));
    m_trash->setObjectName(QStringLiteral("navTrash"));
    m_divider->setObjectName(QStringLiteral("sidebarRule"));
    m_divider->setFixedHeight(1);
    // The rule is a bare widget one pixel high: filling its background with the Window colour, set
    // in restyle(), is what draws it.
    m_divider->setAutoFillBackground(true);
    m_header->setObjectName(QStringLiteral("foldersHeader"));
    QFont headerFont = AppFonts::inter(11, 700);
    headerFont.setCapitalization(QFont::AllUppercase);
    headerFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    m_header->setFont(headerFont);
    m_addButton->setObjectName(QStringLiteral("newFolderButton"));

    m_scroll->setObjectName(QStringLiteral("folderScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // The scroll area becomes the list's owner here, which is why the list was made without a
    // parent.
    m_scroll->setWidget(m_list);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which switches the list's background filling on. Left on, it
    // would cover the panel colour painted by paintEvent().
    m_list->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(0);
    for (NavEntry* entry : {m_all, m_favorites, m_trash}) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(8, 1, 8, 1);
        row->addWidget(entry);
        layout->addLayout(row);
        connect(entry, &NavEntry::clicked, this, [this, entry] { m_scope->notes().selectFolder(entry->viewId()); });
    }
    // Drags over these two entries are handled in eventFilter(). All Notes gets no filter, as
    // viewAcceptsNote() refuses it in any case.
    m_favorites->installEventFilter(this);
    m_trash->installEventFilter(this);
    auto* rule = new QHBoxLayout;
    rule->setContentsMargins(12, 10, 12, 10);
    rule->addWidget(m_divider);
    layout->addLayout(rule);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 10, 4);
    header->addWidget(m_header, 1);
    header->addWidget(m_addButton);
    layout->addLayout(header);
    layout->addWidget(m_scroll, 1);

    connect(m_addButton, &QAbstractButton::clicked, this, &FolderSidebar::showCreateFolderDialog);

    NoteProvider& notes = m_scope->notes();
    // These two only note what changed. Refreshing here would repeat the work when one store
    // change sends several signals.
    connect(&notes, &NoteProvider::foldersChanged, this, [this] { m_foldersDirty = true; });
    connect(&notes, &NoteProvider::selectionChanged, this, [this] { m_selectionDirty = true; });
    // changed() closes every store change, after the finer signals: one update per change.
    connect(&notes, &NoteProvider::changed, this, &FolderSidebar::takeInStoreChange);
    connect(m_scope->locale().change(), &LocaleChange::changed, this, &FolderSidebar::retext);

    // The first filling is done directly, without waiting for a signal, and doesn't add to the
    // update count.
    retext();
    restyle();
    refreshFolders();
}

FolderSidebar::~FolderSidebar() = default;

// The runner is kept for later drags of all sidebars; an empty function brings back the system
// drag loop.
void FolderSidebar::setDragRunner(DragRunner runner) {
    dragRunner() = std::move(runner);
}

QStringList FolderSidebar::tileOrder() const {
    QStringList ids;
    for (FolderTile* tile : m_list->tiles())
        ids.append(tile->folderId());
    return ids;
}

// Null for an id that has no tile.
QWidget* FolderSidebar::tileFor(const QString& folderId) const {
    return m_tiles.value(folderId);
}

QWidget* FolderSidebar::folderList() const {
    return m_list;
}

void FolderSidebar::takeInStoreChange() {
    // With both flags set, one folder refresh covers both. With neither, the change touched
    // nothing shown here, so it is not counted.
    if (m_foldersDirty)
        refreshFolders(); // takes the selection in as well
    else if (m_selectionDirty)
        refreshSelection();
    else
        return;
    m_foldersDirty = false;
    m_selectionDirty = false;
    ++m_updateCount;
}

// Brings the tiles in line with the store while reusing the tile of a folder that is still there,
// so that its widget state outlasts the refresh. New folders get a tile, vanished ones lose
// theirs, and the list is laid out again only if the order changed.
void FolderSidebar::refreshFolders() {
    const NoteProvider& notes = m_scope->notes();
    const NoteProvider::NoteCounts counts = notes.noteCounts();
    m_all->setCount(counts.all);
    m_favorites->setCount(counts.favorites);
    m_trash->setCount(counts.trash);

    const QString selected = notes.selectedFolderId();
    const QList<Folder> folders = notes.folders();
    QList<FolderTile*> order;
    order.reserve(folders.size());
    QHash<QString, FolderTile*> kept;
    kept.reserve(folders.size());
    for (int i = 0; i < folders.size(); ++i) {
        const Folder& folder = folders[i];
        if (kept.contains(folder.id))
            continue; // a duplicated id: the first folder stands for it
        FolderTile* tile = m_tiles.value(folder.id);
        if (!tile)
            tile = makeTile(folder.id);
        tile->setState(folder, counts.byFolder.value(folder.id), folder.id == selected,
                       notes.isFolderLocked(folder.id));
        // The index is the place in the store's list, duplicates included. For ids A, B, A, the
        // tiles get 0 and 1, while the folder count below is 3.
        tile->setIndex(i);
        kept.insert(folder.id, tile);
        order.append(tile);
    }
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        if (!kept.contains(it.key())) {
            // The tile leaves the screen now but is deleted only back in the event loop, as one of
            // its own signals may have led here.
            it.value()->hide();
            it.value()->deleteLater();
        }
    }
    m_tiles = std::move(kept);
    m_liveFolderCount = int(folders.size());
    // The comparison is by tile pointer, so added, removed or moved folders differ, while a new
    // name or count doesn't. This spares the layout and the reorder notice to assistive tools.
    if (order != m_list->tiles())
        m_list->setTiles(std::move(order));
    refreshSelection();
}

void FolderSidebar::refreshSelection() {
    // The store holds one selected id, which names either a view or a folder, so comparing it with
    // every entry leaves the others unselected.
    const QString selected = m_scope->notes().selectedFolderId();
    m_all->setSelected(selected == NoteProvider::allViewId);
    m_favorites->setSelected(selected == NoteProvider::favoritesViewId);
    m_trash->setSelected(selected == NoteProvider::trashViewId);
    for (FolderTile* tile : m_list->tiles())
        tile->setSelected(tile->folderId() == selected);
}

// Connects the tile to actions that take the folder's id and look up the folder again when they
// run, since its data may have changed by then. The tile is not shown until the list places it.
FolderTile* FolderSidebar::makeTile(const QString& folderId) {
    auto* tile = new FolderTile(folderId, m_list);
    tile->setObjectName(QStringLiteral("folderTile_") + folderId);
    connect(tile, &FolderTile::tapped, this, [this, folderId] { tapFolder(folderId); });
    connect(tile, &FolderTile::editRequested, this, [this, folderId] { editFolder(folderId); });
    connect(tile, &FolderTile::deleteRequested, this, [this, folderId] { deleteFolder(folderId); });
    connect(tile, &FolderTile::unlockRequested, this, [this, folderId] { openUnlockDialog(folderId); });
    connect(tile, &FolderTile::lockRequested, this, [this, folderId] { m_scope->notes().lockFolder(folderId); });
    connect(tile, &FolderTile::reorderDragStarted, this, [this, tile] { startReorderDrag(tile); });
    return tile;
}

void FolderSidebar::retext() {
    const LocaleTexts& locale = m_scope->locale();
    m_all->setLabel(locale.allNotes());
    m_favorites->setLabel(locale.favorites());
    m_trash->setLabel(locale.trashBin());
    m_header->setText(locale.foldersHeader());
    m_addButton->setTooltipText(locale.newFolder());
    setAccessibleName(locale.foldersHeader());
}

// Sets colours on the two children only. Their palette changes are sent to them and not to this
// widget, so the call from changeEvent() doesn't loop.
void FolderSidebar::restyle() {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    QPalette headerPalette = m_header->palette();
    headerPalette.setColor(QPalette::WindowText, QColor::fromRgba(palette.hintGrey));
    m_header->setPalette(headerPalette);
    QPalette rulePalette = m_divider->palette();
    rulePalette.setColor(QPalette::Window, QColor::fromRgba(palette.border));
    m_divider->setPalette(rulePalette);
    update();
}

void FolderSidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(TamselTheme::of(this).palette().sidePanel));
}

void FolderSidebar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

// --- Folder actions -----------------------------------------------------------------------------------

std::optional<Folder> FolderSidebar::liveFolder(const QString& folderId) const {
    // Returns a copy of the first folder with the id, the same one refreshFolders() keeps for
    // duplicates. It is empty when the folder has gone since its tile was made, and callers then
    // open no dialog.
    for (const Folder& folder : m_scope->notes().folders()) {
        if (folder.id == folderId)
            return folder;
    }
    return std::nullopt;
}

void FolderSidebar::showCreateFolderDialog() {
    FolderEditDialog::openCreateForm(this, m_scope);
}

// A locked folder is not selected: the tap asks for its password instead.
void FolderSidebar::tapFolder(const QString& folderId) {
    if (m_scope->notes().isFolderLocked(folderId))
        openUnlockDialog(folderId);
    else
        m_scope->notes().selectFolder(folderId);
}

void FolderSidebar::editFolder(const QString& folderId) {
    // The unlock dialog opens in place of the edit form and is not told that an edit was wanted.
    if (m_scope->notes().isFolderLocked(folderId))
        return openUnlockDialog(folderId);
    if (const auto folder = liveFolder(folderId))
        FolderEditDialog::openEditForm(this, m_scope, *folder);
}

void FolderSidebar::deleteFolder(const QString& folderId) {
    if (m_scope->notes().isFolderLocked(folderId))
        return openUnlockDialog(folderId);
    if (const auto folder = liveFolder(folderId))
        FolderDeleteDialog::openFor(this, m_scope, *folder);
}

void FolderSidebar::openUnlockDialog(const QString& folderId) {
    // Repeated requests don't stack a second dialog on one already open.
    if (ModalDialog::isOpenIn(this))
        return;
    if (const auto folder = liveFolder(folderId))
        PasswordUnlockDialog::openFor(this, m_scope, *folder);
}

// --- Dragged notes ------------------------------------------------------------------------------------

bool FolderSidebar::viewAcceptsNote(const QString& viewId, const QString& noteId) const {
    if (viewId == NoteProvider::trashViewId)
        return true;
    if (viewId == NoteProvider::favoritesViewId) {
        const auto note = m_scope->notes().noteById(noteId);
        // A note that is already a favorite is refused, because dropping it again would change
        // nothing. A note the store can't find is let through.
        return !note || !note->isFavorite;
    }
    return false;
}

// Refuses only a note known to be in this folder already; an id the store can't find is accepted.
bool FolderSidebar::folderAcceptsNote(const QString& folderId, const QString& noteId) const {
    const auto note = m_scope->notes().noteById(noteId);
    return !note || note->folderId != folderId;
}

// Falls back to a plain word when the note is unknown or untitled, so the toast never shows empty
// quotes for it.
QString FolderSidebar::noteTitleForToast(const QString& noteId) const {
    const auto note = m_scope->notes().noteById(noteId);
    if (!note || note->title.isEmpty())
        return QStringLiteral("Note");
    return note->title;
}

void FolderSidebar::showDropToast(const QString& text) {
    // A new drop replaces the toast on screen at once instead of waiting behind it.
    ToastHost* host = ToastHost::of(this);
    host->hideCurrentToast();
    host->showToast(Toast{text, Toast::shortMs, {}, {}});
}

void FolderSidebar::dropNoteOnView(const QString& viewId, const QString& noteId) {
    NoteProvider& notes = m_scope->notes();
    // Taken before the store changes, so the toast has the title the note had when it was dropped.
    const QString title = noteTitleForToast(noteId);
    if (viewId == NoteProvider::trashViewId) {
        notes.softDeleteNote(noteId);
        showDropToast(QStringLiteral("\"") + title + QStringLiteral("\" moved to Trash"));
    } else if (viewId == NoteProvider::favoritesViewId) {
        const auto note = notes.noteById(noteId);
        // The store call below is a toggle: on a note that is already a favorite it would take the
        // mark away.
        if (note && note->isFavorite)
            return;
        notes.toggleNoteFavorite(noteId);
        showDropToast(QStringLiteral("Added \"") + title + QStringLiteral("\" to Favorites"));
    }
}

void FolderSidebar::dropNoteOnFolder(const QString& folderId, const QString& noteId) {
    // The folder's name and the note's title are read before the move. If the folder has gone, its
    // name in the toast is empty.
    const auto folder = liveFolder(folderId);
    const QString folderName = folder ? folder->name : QString();
    const QString title = noteTitleForToast(noteId);
    m_scope->notes().updateNoteFolder(noteId, folderId);
    showDropToast(QStringLiteral("Moved \"") + title + QStringLiteral("\" to \"") + folderName +
                  QStringLiteral("\""));
}

// Handles drags on behalf of the watched entries. Returning true keeps the drag events from the
// entry's own handlers; other events pass on as usual.
bool FolderSidebar::eventFilter(QObject* watched, QEvent* event) {
    auto* entry = qobject_cast<NavEntry*>(watched);
    if (!entry)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // One cast serves both cases, as Qt's drag enter event derives from its drag move event.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const auto noteId = NoteDragPayload::read(drag->mimeData());
        const bool accepts = noteId && viewAcceptsNote(entry->viewId(), *noteId);
        entry->setDropHighlighted(accepts);
        // Any note is let in on entering, so that the moves keep coming; each move then says whether the
        // view takes this note.
        if (accepts || (noteId && event->type() == QEvent::DragEnter))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::DragLeave:
        entry->setDropHighlighted(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        entry->setDropHighlighted(false);
        const auto noteId = NoteDragPayload::read(drop->mimeData());
        // Checked again at the drop, since the note may have become a favorite after the last
        // move.
        if (!noteId || !viewAcceptsNote(entry->viewId(), *noteId)) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        dropNoteOnView(entry->viewId(), *noteId);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// --- Reordering ---------------------------------------------------------------------------------------

void FolderSidebar::startReorderDrag(FolderTile* tile) {
    // Starts a drag that carries only the folder's id. The drop comes back through
    // FolderList::dropEvent(), which finds the tile by that id.
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(folderMimeType, tile->folderId().toUtf8());
    drag->setMimeData(mime);
    drag->setPixmap(tile->grab());
    // Holds the tile's picture by the centre of its grip, where the user took it.
    drag->setHotSpot(tile->grip()->geometry().center());
    if (const DragRunner& runner = dragRunner()) {
        runner(drag);
        // A runner doesn't go through exec(), after which Qt disposes of the drag, so it is
        // deleted here.
        drag->deleteLater();
        return;
    }
    // Blocks until the drag ends, and the drop may already have refreshed the tiles by then, so
    // the tile is not used after this.
    drag->exec(Qt::MoveAction);
}

// The new index counts the dragged folder as still in place: moving the first of three folders
// below the last passes 0 and 3, not 0 and 2.
void FolderSidebar::reorder(int oldIndex, int newIndex) {
    if (oldIndex < 0)
        return;
    m_scope->notes().reorderFolders(oldIndex, newIndex);
}

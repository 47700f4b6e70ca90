/*
 * Describes the sidebar's entries and folder tiles to assistive technology as selectable list
 * items. A maker casts the QObject it gets to the widget class it serves and wraps it in an
 * adapter, or returns null when the cast fails. The adapters keep no state of their own:
 * selection, protection and lock are read from the widget on each query. Actions travel the other
 * way, as the widget's own signals, so a screen reader and a mouse reach the same handlers.
 */
#include "widgets/sidebar/folder_sidebar_accessible.h"

#include "widgets/sidebar/folder_tile.h"
#include "widgets/sidebar/nav_entry.h"

#include <QAccessibleWidget>

namespace {

// The tile's hover buttons, as actions named like their tooltips.
const QString kRenameAction = QStringLiteral("Rename");
const QString kDeleteAction = QStringLiteral("Delete");
const QString kUnlockAction = QStringLiteral("Unlock Folder (ロック解除)");
const QString kLockAction = QStringLiteral("Lock Folder (再ロック)");

class NavEntryAccessible final : public QAccessibleWidget {
public:
    explicit NavEntryAccessible(NavEntry* entry) : QAccessibleWidget(entry, QAccessible::ListItem) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = entry()->isSelected();
        return state;
    }
    QStringList actionNames() const override {
        // The press comes first; the names after it belong to the base class, and doAction() hands
        // those back to it.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            emit entry()->clicked();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    NavEntry* entry() const { return static_cast<NavEntry*>(widget()); }
};

class FolderTileAccessible final : public QAccessibleWidget {
public:
    explicit FolderTileAccessible(FolderTile* tile) : QAccessibleWidget(tile, QAccessible::ListItem) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = tile()->isSelected();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names{pressAction(), kRenameAction, kDeleteAction};
        // At most one of the two lock actions is offered, by the present state: a protected,
        // locked tile adds Unlock after Delete, an unprotected one adds neither.
        if (tile()->isProtected())
            names.append(tile()->isLocked() ? kUnlockAction : kLockAction);
        return names + QAccessibleWidget::actionNames();
    }
    // The tile's own action names are already readable text, so each serves as its own
    // description.
    QString localizedActionDescription(const QString& action) const override {
        return action == kRenameAction || action == kDeleteAction || action == kUnlockAction ||
                       action == kLockAction
                   ? action
                   : QAccessibleWidget::localizedActionDescription(action);
    }
    // Protection and lock are checked again here, since a client may act on a list fetched before
    // the state changed: Unlock on a folder that is open by now emits nothing and goes to the base
    // class.
    void doAction(const QString& action) override {
        FolderTile* folder = tile();
        // A press is the click: a locked folder asks for its password, the others open.
        if (action == pressAction())
            emit folder->tapped();
        else if (action == kRenameAction)
            emit folder->editRequested();
        else if (action == kDeleteAction)
            emit folder->deleteRequested();
        else if (action == kUnlockAction && folder->isProtected() && folder->isLocked())
            emit folder->unlockRequested();
        else if (action == kLockAction && folder->isProtected() && !folder->isLocked())
            emit folder->lockRequested();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    FolderTile* tile() const { return static_cast<FolderTile*>(widget()); }
};

} // namespace

QAccessibleInterface* makeNavEntryAccessible(QObject* entry) {
    auto* widget = qobject_cast<NavEntry*>(entry);
    return widget ? new NavEntryAccessible(widget) : nullptr;
}

QAccessibleInterface* makeFolderTileAccessible(QObject* tile) {
    auto* widget = qobject_cast<FolderTile*>(tile);
    return widget ? new FolderTileAccessible(widget) : nullptr;
}

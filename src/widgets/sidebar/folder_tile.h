#pragma once

#include "theme/material_icons.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

class BackgroundFade;
class Folder;
class FolderGrip;
class QTimer;
class TamselIconButton;

// One folder of the sidebar's list: selection mark, grip while hovered, the folder's glyph in its colour,
// a lock mark for a protected folder, the name cut with an ellipsis, and at the right end the count badge
// or, while hovered, the lock, rename and delete buttons. A single click takes effect once the double-click
// interval has passed without a second click; a double-click asks to edit. The hover state belongs to the
// folder: the sidebar keeps one tile per folder id across reordering and updates.
class FolderTile final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString folderId READ folderId)
    Q_PROPERTY(bool hovered READ isHovered)
    Q_PROPERTY(bool selected READ isSelected)
    Q_PROPERTY(bool dropHighlighted READ isDropHighlighted)
    Q_PROPERTY(bool locked READ isLocked)
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(bool showsButtons READ showsButtons)
    Q_PROPERTY(bool nameElided READ isNameElided)

public:
    static constexpr int tileHeight = 34;

    FolderTile(const QString& folderId, QWidget* parent);

    // Takes what the tile shows; repaints only when something it shows changed.
    void setState(const Folder& folder, int noteCount, bool selected, bool locked);
    void setSelected(bool selected);
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }

    QString folderId() const { return m_folderId; }
    QString name() const { return m_name; }
    QRgb folderColor() const { return m_color; }
    bool isHovered() const { return m_hovered; }
    bool isSelected() const { return m_selected; }
    bool isLocked() const { return m_locked; }
    bool isProtected() const { return m_protected; }
    int count() const { return m_count; }
    MaterialIcon glyph() const { return m_glyph; }
    void setDropHighlighted(bool on);
    bool isDropHighlighted() const { return m_dropHighlighted; }
    bool showsButtons() const { return m_hovered && !m_dropHighlighted; }
    bool isNameElided() const;

    // Present once the tile has been hovered; the lock button only for a protected folder.
    TamselIconButton* lockButton() const { return m_lockButton; }
    TamselIconButton* renameButton() const { return m_renameButton; }
    TamselIconButton* deleteButton() const { return m_deleteButton; }
    FolderGrip* grip() const { return m_grip; }

    QSize sizeHint() const override { return {200, tileHeight}; }

signals:
    void tapped();
    void editRequested();
    void deleteRequested();
    // The lock button of a locked folder.
    void unlockRequested();
    // The lock button of an unlocked protected folder.
    void lockRequested();
    void reorderDragStarted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setHovered(bool hovered);
    void ensureButtons();
    void layoutChildren();
    void restyle();
    void updateAccessibleName();
    // Where the name starts and ends.
    int nameLeft() const;
    int rightAreaWidth() const;

    QString m_folderId;
    QString m_name;
    MaterialIcon m_glyph = MaterialIcon::folderOpen;
    QRgb m_color = 0;
    bool m_protected = false;
    bool m_locked = false;
    int m_count = 0;
    bool m_selected = false;
    int m_index = 0;
    bool m_hovered = false;
    bool m_dropHighlighted = false;
    bool m_pressed = false;
    bool m_swallowRelease = false;

    // The name as last elided, and for what width and weight.
    QString m_elidedName;
    QString m_elidedSource;
    qreal m_elidedWidth = -1;
    bool m_elidedBold = false;

    QTimer* m_clickTimer;
    BackgroundFade* m_fade;
    FolderGrip* m_grip;
    TamselIconButton* m_lockButton = nullptr;
    TamselIconButton* m_renameButton = nullptr;
    TamselIconButton* m_deleteButton = nullptr;
};

#pragma once

#include "models/folder.h"
#include "theme/material_icons.h"

#include <QRgb>
#include <QString>

// The glyph of each folder icon, wherever a folder is drawn.
inline MaterialIcon folderGlyph(FolderIcon icon) {
    switch (icon) {
    case FolderIcon::work:
        return MaterialIcon::workOutline;
    case FolderIcon::idea:
        return MaterialIcon::lightbulbOutline;
    case FolderIcon::code:
        return MaterialIcon::code;
    case FolderIcon::rocket:
        return MaterialIcon::rocketLaunch;
    case FolderIcon::book:
        return MaterialIcon::menuBook; // an open book
    case FolderIcon::star:
        return MaterialIcon::starOutline;
    case FolderIcon::personal:
        return MaterialIcon::personOutline;
    case FolderIcon::folder:
        break;
    }
    return MaterialIcon::folderOpen;
}

inline MaterialIcon folderGlyph(const Folder& folder) {
    return folderGlyph(folder.iconData());
}

// A stored colour value read as 32-bit ARGB (the bits above 32 are ignored).
inline QRgb folderRgba(qint64 colorValue) {
    return static_cast<QRgb>(static_cast<quint64>(colorValue) & 0xFFFFFFFFu);
}

#pragma once

class QAccessibleInterface;
class QObject;

// The sidebar's views and folder tiles as a screen reader sees them: selectable entries that a press
// opens as a click does; a tile offers the actions of the buttons it shows while hovered (rename, delete,
// lock or unlock) by their tooltips.
QAccessibleInterface* makeNavEntryAccessible(QObject* entry);
QAccessibleInterface* makeFolderTileAccessible(QObject* tile);

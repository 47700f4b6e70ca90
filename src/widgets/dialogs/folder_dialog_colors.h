#pragma once

#include <QColor>

class QWidget;

// The theme-dependent greys of the folder dialogs.
namespace FolderDialogColors {
QColor text(const QWidget* widget);
QColor muted(const QWidget* widget);
QColor error(const QWidget* widget);
} // namespace FolderDialogColors

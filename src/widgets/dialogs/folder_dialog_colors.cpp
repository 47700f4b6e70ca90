/*
 * Looks up the text, muted and error colours for the theme that applies to the given widget.
 * Nothing is cached, so callers must ask again when the theme changes.
 */
#include "widgets/dialogs/folder_dialog_colors.h"

#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"

#include <QWidget>

namespace {

QColor errorColorFor(bool dark) {
    return TamselColors::errorText.color(dark);
}

} // namespace

namespace FolderDialogColors {

QColor text(const QWidget* widget) {
    return QColor::fromRgba(TamselTheme::of(widget).palette().textPrimary);
}

QColor muted(const QWidget* widget) {
    return QColor::fromRgba(TamselTheme::of(widget).palette().textSecondary);
}

QColor error(const QWidget* widget) {
    return errorColorFor(TamselTheme::of(widget).dark);
}

} // namespace FolderDialogColors

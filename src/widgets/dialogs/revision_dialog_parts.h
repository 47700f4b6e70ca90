#pragma once

#include <QColor>
#include <QRgb>
#include <QString>

class QHBoxLayout;
class QListWidget;
class QPlainTextEdit;
class QWidget;
struct TamselPalette;

// The pieces the two dialogs of a note's earlier texts share (its history, and the notes deleted for good):
// the title row, the list of versions and the read-only text views, drawn for the theme in force.
// User-interface thread only.
namespace revision_dialog {

// A label's style sheet: `color` on no background and no border.
QString labelSheet(QRgb color);
// The history glyph in the accent, 8 pixels of room and `title` at size 16, bold. The caller adds what
// follows it on the row.
QHBoxLayout* titleRow(QWidget* frame, const QString& title, const QColor& accent, const TamselPalette& palette);
// The list of versions: `width` pixels wide, rows with rounded hover and selection fills.
QListWidget* versionList(QWidget* frame, const char* name, const QString& accessibleName, int width,
                         const TamselPalette& palette, const QColor& accent, bool dark);
// A read-only view of a note's text in the editor's font, wrapped at its width.
QPlainTextEdit* textView(QWidget* frame, const char* name, const TamselPalette& palette);

} // namespace revision_dialog

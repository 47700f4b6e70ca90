/*
 * Builds the widgets that revision dialogs are put together from, each created under the caller's
 * frame, which owns it, and returned for the caller to fill and place. Nothing is kept between
 * calls. Palette colours are written into the style sheets as fixed values, so a later theme
 * change does not reach them until the caller sets new sheets.
 */
#include "widgets/dialogs/revision_dialog_parts.h"

#include "theme/app_fonts.h"
#include "theme/material_icons.h"
#include "theme/tamsel_palette.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/shared/dialog_panel_look.h"
#include "widgets/shared/tamsel_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace revision_dialog {

QString labelSheet(QRgb color) {
    // name() gives #rrggbb and drops the alpha: 0x80FF0000 becomes #ff0000, so a translucent
    // colour would be drawn opaque.
    return QStringLiteral("color: %1; background: transparent; border: none;")
        .arg(QColor::fromRgba(color).name());
}

QHBoxLayout* titleRow(QWidget* frame, const QString& title, const QColor& accent, const TamselPalette& palette) {
    // The row has no parent yet: the caller must add it to a layout, while the glyph and heading
    // belong to `frame`.
    auto* row = new QHBoxLayout;
    auto* icon = new TamselGlyph(MaterialIcon::history, 20, frame);
    icon->setColor(accent);
    row->addWidget(icon);
    row->addSpacing(8);
    auto* heading = new QLabel(title, frame);
    heading->setFont(AppFonts::inter(16, QFont::Bold));
    heading->setStyleSheet(labelSheet(palette.textPrimary));
    row->addWidget(heading);
    return row;
}

QListWidget* versionList(QWidget* frame, const char* name, const QString& accessibleName, int width,
                         const TamselPalette& palette, const QColor& accent, bool dark) {
    auto* list = new QListWidget(frame);
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(accessibleName);
    list->setFixedWidth(width);
    list->setFont(AppFonts::inter(13));
    list->setSpacing(2);
    // The selected row repeats %1 so the style's own highlighted-text colour does not replace it.
    // Its fill needs HexArgb to keep the accent's opacity; plain name() would paint it solid.
    list->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; border: none; outline: none; color: %1; }"
                       "QListWidget::item { border-radius: 8px; padding: 8px 10px; }"
                       "QListWidget::item:hover { background: %2; }"
                       "QListWidget::item:selected { background: %3; color: %1; }")
            .arg(QColor::fromRgba(palette.textPrimary).name(), QColor::fromRgba(palette.hoverBackground).name(),
                 TamselPalette::withOpacity(accent.rgba(), 18).name(QColor::HexArgb)));
    applyThinScrollBar(list, dark);
    return list;
}

QPlainTextEdit* textView(QWidget* frame, const char* name, const TamselPalette& palette) {
    auto* view = new QPlainTextEdit(frame);
    view->setObjectName(QLatin1String(name));
    // This stops only the user's edits: code can still set the text, and it stays selectable for
    // copying.
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setFont(MarkdownTextEdit::contentFont());
    view->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                                       " border-radius: 8px; padding: 4px; }")
                            .arg(QColor::fromRgba(palette.inputField).name(),
                                 QColor::fromRgba(palette.textPrimary).name(),
                                 QColor::fromRgba(palette.border).name()));
    return view;
}

} // namespace revision_dialog

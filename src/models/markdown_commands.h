#pragma once

#include <QString>
#include <QStringView>

// The text rules of the editor's formatting commands, kept apart from any widget so that they can be checked
// on plain strings. Positions and lengths count UTF-16 code units.

// One replacement of a range of a text, and where the collapsed cursor stands afterwards.
struct TextEdit final {
    int start = 0;
    int removed = 0;
    QString inserted;
    int cursor = 0;

    QString applyTo(const QString& text) const;
};

// Wraps the selection in `prefix` and `suffix` (a line mark has an empty suffix) and puts the cursor after the
// selected text, before the suffix. A field without selection (start or end below zero) gets the marks
// appended at the end of the text, with the cursor between them. Out-of-range positions are clamped and a
// reversed selection is taken in order.
TextEdit markdownFormattingEdit(QStringView text, int selectionStart, int selectionEnd, const QString& prefix,
                                const QString& suffix);

// Replaces [start, end) by `replacement` and puts the cursor after it (a link chosen for a selected text).
TextEdit replaceRangeEdit(QStringView text, int start, int end, const QString& replacement);

// The image reference inserted for a copied image, on a line of its own: a file URI of the absolute path with
// reserved characters (parentheses included, so the link destination never ends early) percent-encoded.
QString imageReferenceMarkdown(const QString& absolutePath);

/*
 * Computes editor changes as plain TextEdit values: the functions look at the text and selection
 * and return a replacement, and applyTo() carries it out on a copy of the text.
 */
#include "models/markdown_commands.h"

#include <QUrl>

#include <utility>

QString TextEdit::applyTo(const QString& text) const {
    QString result = text;
    result.replace(start, removed, inserted);
    return result;
}

TextEdit markdownFormattingEdit(QStringView text, int selectionStart, int selectionEnd, const QString& prefix,
                                const QString& suffix) {
    const int length = int(text.size());
    // One negative end is enough to count as no selection, so this test must precede the clamping,
    // which would turn it into 0.
    if (selectionStart < 0 || selectionEnd < 0)
        return {length, 0, prefix + suffix, length + int(prefix.size())};
    int start = qBound(0, selectionStart, length);
    int end = qBound(0, selectionEnd, length);
    if (start > end)
        std::swap(start, end);
    const QStringView selected = text.mid(start, end - start);
    // Wrapping b in "abc" with ** on both sides replaces one unit at 1 by **b** and puts the
    // cursor at 1 + 2 + 1 = 4.
    return {start, end - start, prefix + selected.toString() + suffix, start + int(prefix.size() + selected.size())};
}

TextEdit replaceRangeEdit(QStringView text, int start, int end, const QString& replacement) {
    const int length = int(text.size());
    start = qBound(0, start, length);
    end = qBound(0, end, length);
    if (start > end)
        std::swap(start, end);
    return {start, end - start, replacement, start + int(replacement.size())};
}

QString imageReferenceMarkdown(const QString& absolutePath) {
    QString uri = QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded);
    // Full encoding leaves parentheses as they are, so they are replaced separately.
    uri.replace(u'(', QLatin1String("%28")).replace(u')', QLatin1String("%29"));
    return QStringLiteral("\n![Screenshot](") + uri + QStringLiteral(")\n");
}

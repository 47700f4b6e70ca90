#include "providers/note_list_text.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

// `text` in lower case together with, for every code unit of the lower-cased form, the index in `text`
// of the code unit it came from. Needed only when lower-casing changes the length.
struct LoweredText {
    QString lower;
    QList<int> origin;
};

LoweredText lowerWithOrigins(const QString& text) {
    LoweredText result;
    result.lower.reserve(text.size());
    result.origin.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const int width = (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                              ? 2
                              : 1;
        const QString lowered = text.mid(i, width).toLower();
        result.lower += lowered;
        for (int k = 0; k < lowered.size(); ++k)
            result.origin.append(i);
        i += width;
    }
    return result;
}

} // namespace

QList<TextRange> highlightRanges(const QString& query, const QString& text) {
    QString needle = query.trimmed();
    needle.remove(QLatin1Char('#'));
    if (needle.isEmpty() || text.isEmpty())
        return {};
    needle = needle.toLower();

    QList<TextRange> ranges;
    const QString lower = text.toLower();
    if (lower.size() == text.size()) {
        for (qsizetype at = lower.indexOf(needle); at >= 0; at = lower.indexOf(needle, at + needle.size()))
            ranges.append({int(at), int(needle.size())});
        return ranges;
    }

    // Lower-casing changed the length: search the lowered form and map each match back to whole
    // characters of the given text.
    const LoweredText mapped = lowerWithOrigins(text);
    int lastEnd = 0;
    for (qsizetype at = mapped.lower.indexOf(needle); at >= 0;
         at = mapped.lower.indexOf(needle, at + needle.size())) {
        const int start = mapped.origin[at];
        const qsizetype lastLowered = at + needle.size() - 1;
        int end = mapped.origin[lastLowered] + 1;
        if (end < text.size() && text[end - 1].isHighSurrogate())
            ++end;
        if (start < lastEnd)
            continue; // two matches inside one original character
        ranges.append({start, end - start});
        lastEnd = end;
    }
    return ranges;
}

bool isSearchActive(const QString& query) {
    return !query.trimmed().isEmpty();
}

QString noteSnippet(const QString& content) {
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]+)\\]\\([^)]+\\)"));
    static const QRegularExpression marks(QStringLiteral("[#*`>-]"));
    QString snippet = content;
    if (snippet.contains(QLatin1Char('[')))
        snippet.replace(link, QStringLiteral("\\1"));
    snippet.remove(marks);
    return snippet.trimmed();
}

QString noteSnippetStart(const QString& content, qsizetype enough) {
    for (qsizetype head = qMax<qsizetype>(4 * enough, 1024); head < content.size(); head *= 4) {
        qsizetype cut = content.indexOf(u'\n', head);
        if (cut < 0) {
            // One long line to the end (a pasted blob, an inline image): cut it after a space or a closing
            // parenthesis near the head; with none near, at the head itself unless a link's target is open
            // there (an inline image's data runs on), which only a longer head can close.
            const qsizetype near = qMin(content.size(), 4 * head);
            cut = -1;
            for (qsizetype i = head; i < near && cut < 0; ++i) {
                if (content[i] == u' ' || content[i] == u')')
                    cut = i + 1;
            }
            if (cut < 0) {
                const QStringView prefix = QStringView(content).first(head);
                if (prefix.lastIndexOf(u"](") > prefix.lastIndexOf(u')'))
                    continue;
                cut = head;
            }
        }
        QString start = noteSnippet(content.left(cut));
        if (start.size() > enough)
            return start;
    }
    return noteSnippet(content);
}

bool noteHasSnippet(const QString& content) {
    for (const QChar c : content) {
        if (c.isSpace() || c == u'#' || c == u'*' || c == u'`' || c == u'>' || c == u'-')
            continue;
        // A character before any link survives; from a bracket on, the links decide.
        if (c != u'[')
            return true;
        return !noteSnippetStart(content, 0).isEmpty();
    }
    return false;
}

QString noteDisplayTitle(const QString& title) {
    return title.isEmpty() ? QStringLiteral("Untitled Note") : title;
}

QString noteCardDate(const Timestamp& updatedAt) {
    static const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
    return usEnglish.toString(updatedAt.toLocalDateTime(), QStringLiteral("MMM d"));
}

QString sortOrderFooterLabel(NoteSortOrder order) {
    switch (order) {
    case NoteSortOrder::manual:
        return QStringLiteral("Custom Order (Drag)");
    case NoteSortOrder::updatedAtDesc:
        return QStringLiteral("Updated (Newest)");
    case NoteSortOrder::updatedAtAsc:
        return QStringLiteral("Updated (Oldest)");
    case NoteSortOrder::titleAsc:
        return QStringLiteral("Title (A \u2192 Z)");
    case NoteSortOrder::titleDesc:
        return QStringLiteral("Title (Z \u2192 A)");
    case NoteSortOrder::createdAtDesc:
        return QStringLiteral("Created (Newest)");
    }
    return {};
}

QString noteListFooterText(int count, NoteSortOrder order) {
    return QString::number(count) + QStringLiteral(" notes  \u2022  ") + sortOrderFooterLabel(order);
}

QString movedToTrashToastText(const QString& title) {
    return QLatin1Char('"') + (title.isEmpty() ? QStringLiteral("Note") : title) +
           QStringLiteral("\" moved to Trash");
}

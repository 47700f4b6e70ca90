/*
 * Supplies a result list with note titles, short plain snippets and favourite flags. The model
 * holds just the ids given to setIds() and looks each note up when a view asks, so it does not
 * signal later edits itself.
 */
#include "widgets/palette/palette_result_list.h"

#include "providers/note_provider.h"

namespace {

bool isSnippetMark(QChar c) {
    const char16_t u = c.unicode();
    return u == u'#' || u == u'*' || u == u'`' || u == u'>' || u == u'-';
}

} // namespace

// Drops the marks wherever they stand, not just at line starts: "# a-b" becomes "ab". A negative
// maxChars means no limit.
QString paletteSnippet(const QString& content, int maxChars) {
    QString kept;
    kept.reserve(maxChars >= 0 ? qMin<qsizetype>(maxChars, content.size()) : content.size());
    for (const QChar c : content) {
        if (isSnippetMark(c))
            continue;
        if (kept.isEmpty() && c.isSpace())
            continue; // leading white space is trimmed anyway
        // Tested after the skips, so marks and leading space do not use up the limit. The final
        // trim can still make the result shorter.
        if (maxChars >= 0 && kept.size() >= maxChars)
            break;
        kept.append(c);
    }
    return kept.trimmed();
}

// --- PaletteResultModel ------------------------------------------------------------------------------

PaletteResultModel::PaletteResultModel(const NoteProvider* notes, QObject* parent)
    : QAbstractListModel(parent), m_notes(notes) {}

void PaletteResultModel::setIds(QStringList ids) {
    beginResetModel();
    m_ids = std::move(ids);
    endResetModel();
}

int PaletteResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant PaletteResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_ids.size())
        return {};
    const QString& id = m_ids[index.row()];
    // Answered before the lookup, so the id is available even when the note is gone.
    if (role == NoteIdRole)
        return id;
    const std::optional<Note> note = m_notes->noteById(id);
    if (!note)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return note->title.isEmpty() ? QStringLiteral("Untitled") : note->title;
    case SnippetRole:
        // Enough characters for the widest line the palette shows.
        return paletteSnippet(note->content, 400);
    case HasContentRole:
        return !note->content.isEmpty();
    case FavoriteRole:
        return note->isFavorite;
    default:
        return {};
    }
}


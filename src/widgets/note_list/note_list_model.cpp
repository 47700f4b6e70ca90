#include "widgets/note_list/note_list_model.h"

#include "providers/note_list_text.h"
#include "providers/note_provider.h"

#include <QTimer>

namespace {

// Ids read from the store share their text with the store's records, so equal ids are usually the same
// buffer: compare the pointers before the characters.
bool sameId(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool sameRange(const QStringList& a, qsizetype aFrom, const QStringList& b, qsizetype bFrom, qsizetype count) {
    for (qsizetype k = 0; k < count; ++k) {
        if (!sameId(a[aFrom + k], b[bFrom + k]))
            return false;
    }
    return true;
}

} // namespace

NoteListModel::NoteListModel(NoteProvider* notes, QObject* parent) : QAbstractListModel(parent), m_notes(notes) {
    m_ids = m_notes->filteredNoteIds();
    m_revision = m_notes->viewRevision();
    connect(m_notes, &NoteProvider::viewChanged, this, [this] {
        m_viewDirty = true;
        schedule();
    });
    connect(m_notes, &NoteProvider::noteChanged, this, [this](const QString& id) {
        m_dirtyIds.insert(id);
        schedule();
    });
}

int NoteListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_ids.size());
}

QVariant NoteListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_ids.size())
        return {};
    const QString& id = m_ids[index.row()];
    switch (role) {
    case NoteIdRole:
        return id;
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        if (const auto note = m_notes->noteById(id))
            return noteDisplayTitle(note->title);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags NoteListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QString NoteListModel::noteIdAt(int row) const {
    return row >= 0 && row < m_ids.size() ? m_ids[row] : QString();
}

int NoteListModel::rowOf(const QString& noteId) const {
    if (noteId.isEmpty())
        return -1;
    // Rows in step with the store: it finds the note without comparing texts.
    if (m_revision == m_notes->viewRevision())
        return m_notes->filteredRowOf(noteId);
    // Ids handed out by the store share their buffers: compare the pointers before the characters.
    for (qsizetype row = 0; row < m_ids.size(); ++row) {
        if (m_ids[row].constData() == noteId.constData() && m_ids[row].size() == noteId.size())
            return int(row);
    }
    return int(m_ids.indexOf(noteId));
}

void NoteListModel::schedule() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        if (m_scheduled)
            flushPending();
    });
}

void NoteListModel::flushPending() {
    m_scheduled = false;
    if (m_viewDirty) {
        m_viewDirty = false;
        applyViewChange();
    }
    if (!m_dirtyIds.isEmpty()) {
        const QSet<QString> dirty = std::exchange(m_dirtyIds, {});
        if (dirty.size() > 8) {
            if (!m_ids.isEmpty())
                emit dataChanged(index(0), index(int(m_ids.size()) - 1));
        } else {
            for (const QString& id : dirty) {
                const int row = rowOf(id);
                if (row >= 0)
                    emit dataChanged(index(row), index(row));
            }
        }
    }
    emit refreshed();
}

void NoteListModel::applyViewChange() {
    if (const auto edits = m_notes->viewEditsSince(m_revision)) {
        bool applied = true;
        for (const NoteProvider::ViewEdit& edit : *edits) {
            if (!applyEdit(edit.removedRow, edit.insertedRow, edit.noteId)) {
                applied = false;
                break;
            }
        }
        if (applied) {
            m_revision = m_notes->viewRevision();
            return;
        }
    }
    takeWholeView(m_notes->filteredNoteIds());
}

bool NoteListModel::applyEdit(int removedRow, int insertedRow, const QString& noteId) {
    const qsizetype size = m_ids.size();
    if (removedRow >= 0 && (removedRow >= size || !sameId(std::as_const(m_ids)[removedRow], noteId)))
        return false;
    if (insertedRow > size - (removedRow >= 0 ? 1 : 0))
        return false;
    if (removedRow >= 0 && insertedRow >= 0) {
        if (removedRow == insertedRow)
            return true;
        // Row moves name the destination before the row is taken out.
        beginMoveRows({}, removedRow, removedRow, {}, insertedRow > removedRow ? insertedRow + 1 : insertedRow);
        m_ids.move(removedRow, insertedRow);
        endMoveRows();
    } else if (removedRow >= 0) {
        beginRemoveRows({}, removedRow, removedRow);
        m_ids.removeAt(removedRow);
        endRemoveRows();
    } else if (insertedRow >= 0) {
        beginInsertRows({}, insertedRow, insertedRow);
        m_ids.insert(insertedRow, noteId);
        endInsertRows();
    }
    return true;
}

void NoteListModel::takeWholeView(QStringList fresh) {
    m_revision = m_notes->viewRevision();
    // Read only: both lists may be shared with the store's, and writing to one would copy every id.
    const QStringList& old = std::as_const(m_ids);
    const QStringList& next = std::as_const(fresh);
    const qsizetype oldSize = old.size();
    const qsizetype newSize = next.size();
    // The store hands out its own list while the view stands still (an edit that left its note in place).
    if (next.constData() == old.constData() && newSize == oldSize)
        return;

    // Common head and tail.
    qsizetype head = 0;
    const qsizetype shorter = qMin(oldSize, newSize);
    while (head < shorter && sameId(old[head], next[head]))
        ++head;
    if (head == oldSize && head == newSize) {
        m_ids = next; // the same rows: share the store's list from now on
        return;
    }
    qsizetype tail = 0;
    while (tail < shorter - head && sameId(old[oldSize - 1 - tail], next[newSize - 1 - tail]))
        ++tail;
    const qsizetype oldMiddle = oldSize - head - tail;
    const qsizetype newMiddle = newSize - head - tail;
    const int first = int(head);

    if (oldMiddle == 0 && newMiddle == 1) {
        beginInsertRows({}, first, first);
        m_ids = std::move(fresh);
        endInsertRows();
        return;
    }
    if (oldMiddle == 1 && newMiddle == 0) {
        beginRemoveRows({}, first, first);
        m_ids = std::move(fresh);
        endRemoveRows();
        return;
    }
    if (oldMiddle == newMiddle && oldMiddle >= 2) {
        const qsizetype last = head + oldMiddle - 1;
        // Moved up: the old last of the window is now first, the rest shifted down by one.
        if (sameId(next[head], old[last]) && sameRange(old, head, next, head + 1, oldMiddle - 1)) {
            beginMoveRows({}, int(last), int(last), {}, first);
            m_ids = std::move(fresh);
            endMoveRows();
            return;
        }
        // Moved down: the old first of the window is now last.
        if (sameId(next[last], old[head]) && sameRange(old, head + 1, next, head, oldMiddle - 1)) {
            beginMoveRows({}, first, first, {}, int(last) + 1);
            m_ids = std::move(fresh);
            endMoveRows();
            return;
        }
    }
    beginResetModel();
    m_ids = std::move(fresh);
    endResetModel();
    emit resetByDiff();
}

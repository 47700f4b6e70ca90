/*
 * Keeps a list of note ids in step with a note store and tells the views as little as possible
 * about each change. Store signals just mark what is dirty and schedule one flush on the event
 * loop, so a burst of changes costs one update. The flush first brings the rows up to date as an
 * insert, removal, move or reset, then reports changed notes. Titles are not stored but read from
 * the store in data().
 */
#include "widgets/note_list_model.h"

#include "providers/note_list_text.h"
#include "providers/note_provider.h"

#include <QTimer>

namespace {

// Ids read from the store share their text with the store's records, so equal ids are usually the same
// buffer: compare the pointers before the characters.
bool sameId(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// Both ranges must lie inside their lists; a count of 0 gives true.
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
        // The note can be gone from the store while its row still waits for the flush.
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
    for (qsizetype row = 0; row < m_ids.size(); ++row) {
        if (sameId(m_ids[row], noteId))
            return int(row);
    }
    return -1;
}

void NoteListModel::schedule() {
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // A direct call to flushPending() in the meantime clears the flag, and the timer then does
        // nothing.
        if (m_scheduled)
            flushPending();
    });
}

void NoteListModel::flushPending() {
    m_scheduled = false;
    // Rows come first, so that rowOf() below searches the new list.
    if (m_viewDirty) {
        m_viewDirty = false;
        applyViewChange();
    }
    if (!m_dirtyIds.isEmpty()) {
        // Emptied before any signal, so a change made by a receiver lands in a fresh set and
        // schedules its own flush.
        const QSet<QString> dirty = std::exchange(m_dirtyIds, {});
        // rowOf() scans the list for each id; from 9 ids on, one signal over all rows replaces the
        // scans.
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
    QStringList next = m_notes->filteredNoteIds();
    const qsizetype oldSize = m_ids.size();
    const qsizetype newSize = next.size();

    // Common head and tail.
    qsizetype head = 0;
    const qsizetype shorter = qMin(oldSize, newSize);
    while (head < shorter && sameId(m_ids[head], next[head]))
        ++head;
    if (head == oldSize && head == newSize)
        return;
    qsizetype tail = 0;
    // The limit keeps the tail from overlapping the head. From A B C to A X B C the head is 1 and
    // the tail 2, which leaves one new row at 1.
    while (tail < shorter - head && sameId(m_ids[oldSize - 1 - tail], next[newSize - 1 - tail]))
        ++tail;
    const qsizetype oldMiddle = oldSize - head - tail;
    const qsizetype newMiddle = newSize - head - tail;
    const int first = int(head);

    if (oldMiddle == 0 && newMiddle == 1) {
        beginInsertRows({}, first, first);
        m_ids = std::move(next);
        endInsertRows();
        return;
    }
    if (oldMiddle == 1 && newMiddle == 0) {
        beginRemoveRows({}, first, first);
        m_ids = std::move(next);
        endRemoveRows();
        return;
    }
    if (oldMiddle == newMiddle && oldMiddle >= 2) {
        const qsizetype last = head + oldMiddle - 1;
        // Moved up: the old last of the window is now first, the rest shifted down by one.
        if (sameId(next[head], m_ids[last]) && sameRange(m_ids, head, next, head + 1, oldMiddle - 1)) {
            // From A B C D to A D B C: first is 1, last is 3, and row 3 moves before row 1.
            beginMoveRows({}, int(last), int(last), {}, first);
            m_ids = std::move(next);
            endMoveRows();
            return;
        }
        // Moved down: the old first of the window is now last.
        if (sameId(next[last], m_ids[head]) && sameRange(m_ids, head + 1, next, head, oldMiddle - 1)) {
            // Qt counts the target in the rows before the move, hence last + 1. From A B C D to A
            // C D B, row 1 moves before row 4.
            beginMoveRows({}, first, first, {}, int(last) + 1);
            m_ids = std::move(next);
            endMoveRows();
            return;
        }
    }
    // Anything else, such as two rows inserted at once, resets the model, and views drop their
    // selection and current index.
    beginResetModel();
    m_ids = std::move(next);
    endResetModel();
    emit resetByDiff();
}

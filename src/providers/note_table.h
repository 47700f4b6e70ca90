#pragma once

// Private to the note store's sources.

#include "models/note.h"
#include "providers/stored_note.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// The note store's notes: the records in store order, beside them the compact rows the views walk, an index
// from id to position, and the folder ids notes name as small numbers. Records are immutable and shared;
// a change replaces a record. Records taken out while a write may still read them (the writer holds plain
// pointers) are kept until the store says no write is pending.
class NoteTable final {
public:
    using NotePtr = std::shared_ptr<const StoredNote>;

    qsizetype size() const { return m_notes.size(); }
    bool isEmpty() const { return m_notes.isEmpty(); }
    const StoredNote& record(qsizetype index) const { return *m_notes[index]; }
    const Note& note(qsizetype index) const { return m_notes[index]->note; }
    const NoteRow& row(qsizetype index) const { return m_rows[size_t(index)]; }
    const std::vector<NoteRow>& rows() const { return m_rows; }
    const QList<NotePtr>& records() const { return m_notes; }

    // The first position of every id.
    const QHash<QString, int>& idIndex() const { return m_index; }
    // Whether no two records have the same id.
    bool idsAreDistinct() const { return m_index.size() == m_notes.size(); }
    // Position of the first note in store order with this id, or -1.
    int indexOf(const QString& id) const { return m_index.value(id, -1); }
    // The number a folder id has among the ids notes have named, or -1 when no note ever named it.
    int slotOf(const QString& folderId) const { return m_folderSlots.value(folderId, -1); }
    // Every folder id notes have named, with its number; never shrinks.
    const QHash<QString, int>& folderSlots() const { return m_folderSlots; }
    // Grows whenever records are added or removed (not when one is replaced).
    quint64 membershipRevision() const { return m_membershipRevision; }

    // Replaces every record.
    void reset(QList<NotePtr> notes);
    void insert(qsizetype index, Note note);
    // The record at `index` becomes `note`; its search text is kept when title, content and tags are the
    // same texts.
    void replace(qsizetype index, Note note);
    // Removes the records for whose position `shouldRemove(index)` answers true.
    template <typename Predicate> void removeIf(Predicate shouldRemove);

    // Plain pointers to the records in store order, for the writer (see holdRetired).
    std::vector<const StoredNote*> recordPointers() const;
    // While true, records taken out are kept alive: a write handed to the writer may still read them.
    // Turning it off releases them.
    void holdRetired(bool hold);

private:
    void rebuildIndex();
    int slotFor(const QString& folderId);
    NoteRow rowFor(const StoredNote& entry);
    void retire(NotePtr entry);

    QList<NotePtr> m_notes;
    std::vector<NoteRow> m_rows;
    QHash<QString, int> m_index;
    QHash<QString, int> m_folderSlots;
    std::vector<NotePtr> m_retired;
    bool m_holdRetired = false;
    quint64 m_membershipRevision = 0;
};

template <typename Predicate> void NoteTable::removeIf(Predicate shouldRemove) {
    QList<NotePtr> kept;
    kept.reserve(m_notes.size());
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        if (shouldRemove(i))
            retire(m_notes[i]);
        else
            kept.append(m_notes[i]);
    }
    m_notes = std::move(kept);
    rebuildIndex();
}

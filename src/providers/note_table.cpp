/*
 * Keeps three things in step: the shared records, one compact row per record, and an index from id
 * to position. reset and insert rebuild rows and index from scratch, while replace recomputes a
 * single row. Records that leave go through retire, which parks them while a hold is on and
 * otherwise drops the table's reference.
 */
#include "providers/note_table.h"

void NoteTable::reset(QList<NotePtr> notes) {
    for (NotePtr& entry : m_notes)
        retire(std::move(entry));
    m_notes = std::move(notes);
    rebuildIndex();
}

void NoteTable::insert(qsizetype index, Note note) {
    m_notes.insert(index, std::make_shared<const StoredNote>(std::move(note)));
    rebuildIndex();
}

void NoteTable::replace(qsizetype index, Note note) {
    // Keeps the old record alive while the new one is built from a pointer to it; the assignment
    // drops the table's own reference.
    NotePtr previous = m_notes[index];
    m_notes[index] = std::make_shared<const StoredNote>(std::move(note), previous.get());
    m_rows[size_t(index)] = rowFor(*m_notes[index]);
    // Only the id could move the index, and a replacement keeps it.
    retire(std::move(previous));
}

std::vector<const StoredNote*> NoteTable::recordPointers() const {
    std::vector<const StoredNote*> pointers;
    pointers.reserve(size_t(m_notes.size()));
    for (const NotePtr& entry : m_notes)
        pointers.push_back(entry.get());
    return pointers;
}

void NoteTable::holdRetired(bool hold) {
    m_holdRetired = hold;
    if (!hold)
        m_retired.clear();
}

void NoteTable::retire(NotePtr entry) {
    if (m_holdRetired)
        m_retired.push_back(std::move(entry));
}

void NoteTable::rebuildIndex() {
    ++m_membershipRevision;
    // With ids a, b, a the walk stores a=2, b=1, then overwrites a with 0. Two entries for three
    // records is what idsAreDistinct detects.
    m_index.clear();
    m_index.reserve(m_notes.size());
    // Walking backwards leaves the first note in store order for a duplicated id.
    for (qsizetype i = m_notes.size() - 1; i >= 0; --i)
        m_index.insert(m_notes[i]->note.id, int(i));
    m_rows.clear();
    m_rows.reserve(size_t(m_notes.size()));
    for (const NotePtr& entry : std::as_const(m_notes))
        m_rows.push_back(rowFor(*entry));
}

int NoteTable::slotFor(const QString& folderId) {
    const auto it = m_folderSlots.constFind(folderId);
    if (it != m_folderSlots.cend())
        return *it;
    // Numbers run from 0 without gaps, so the third distinct id gets 2 and a vector of
    // folderSlots().size() entries covers them all.
    const int slot = int(m_folderSlots.size());
    m_folderSlots.insert(folderId, slot);
    return slot;
}

NoteRow NoteTable::rowFor(const StoredNote& entry) {
    NoteRow row;
    row.updatedKey = entry.updatedKey;
    row.createdKey = entry.createdKey;
    row.orderIndex = entry.note.orderIndex;
    row.folderSlot = slotFor(entry.note.folderId);
    row.isPinned = entry.note.isPinned;
    row.isFavorite = entry.note.isFavorite;
    row.isDeleted = entry.note.isDeleted;
    return row;
}

/*
 * Merges another version of folders and notes into ours by comparing digests instead of whole
 * records. changedNotes() reduces theirs to the records that differ from the base, and
 * applyNoteChanges() puts each one to decide() against ours as it stands at that moment. Folders
 * merge first, because notes left without a live folder are placed by the merged folder list.
 * Access to ours goes through a NoteTarget; the list form here collects additions and removals and
 * rebuilds the list once in finish(), which has to follow the last change.
 */
#include "models/database_merge.h"

#include <QDateTime>
#include <QSet>

#include <utility>

namespace merge {

namespace {

// The UTC flag is hashed along with the microseconds, so two stamps with equal numbers but
// different flags count as different.
size_t hashStamp(const Timestamp& stamp, size_t seed) {
    return qHashMulti(seed, stamp.micros(), stamp.isUtc());
}

// The order, the trash state and the update time stay out of this hash. decide() relies on that to
// recognize a note that was only trashed, or one that got the same edit on both sides at different
// times.
size_t hashNoteBody(const Note& note) {
    size_t h = qHashMulti(0x5a17, note.folderId, note.title, note.content, note.isFavorite, note.isPinned);
    // Each tag's hash seeds the next, so the order of the tags counts: the same tags rearranged
    // are an edit.
    for (const QString& tag : note.tags)
        h = qHash(tag, h);
    return hashStamp(note.createdAt, qHashMulti(h, note.tags.size()));
}

size_t hashFolderBody(const Folder& folder) {
    size_t h = qHashMulti(0x0f1d, folder.name, folder.iconName, folder.colorValue, folder.isProtected,
                          folder.password.has_value());
    // The password's presence is already mixed in above, which keeps a folder without a password
    // apart from one whose password is empty.
    if (folder.password)
        h = qHash(*folder.password, h);
    return hashStamp(folder.createdAt, h);
}

// The live folder with the lowest orderIndex; the strict comparison gives a tie to the one earlier
// in the list. Live folders with orders 2, 1, 1 give the second. Empty when no folder is live.
QString firstLiveFolderId(const QList<Folder>& folders) {
    const Folder* first = nullptr;
    for (const Folder& folder : folders) {
        if (!folder.isDeleted && (!first || folder.orderIndex < first->orderIndex))
            first = &folder;
    }
    return first ? first->id : QString();
}

// The writer's form of ours: a list, changed once at the end so that a hundred changes cost one pass.
class ListTarget final : public NoteTarget {
public:
    // `index` (if given) already holds the first position of every id in `notes`.
    ListTarget(QList<Note>& notes, const QHash<QString, int>* index) : m_notes(notes) {
        if (index) {
            m_index = *index;
            return;
        }
        m_index.reserve(notes.size());
        // Walking backwards lets an earlier note overwrite a later one with the same id, so the
        // index ends up with first positions, as a given index must hold.
        for (qsizetype i = notes.size() - 1; i >= 0; --i)
            m_index.insert(notes[i].id, int(i));
    }

    // Looks among the notes added in this merge first, then in the list, skipping removed
    // positions. The pointer leads into this object's storage or the list, so callers copy the
    // note before they change the target.
    const Note* find(const QString& id, Digest* digest) override {
        const Note* note = nullptr;
        if (auto added = m_added.find(id); added != m_added.end())
            note = &added->note;
        else if (const qsizetype index = m_index.value(id, -1); index >= 0 && !m_removed.contains(index))
            note = &m_notes[index];
        if (note && digest)
            *digest = digestOf(*note);
        return note;
    }
    // Replaces in place without moving anything, so the positions in m_index stay right. An
    // unknown id is ignored.
    void replace(const QString& id, Note note) override {
        if (auto added = m_added.find(id); added != m_added.end())
            added->note = std::move(note);
        else if (const qsizetype index = m_index.value(id, -1); index >= 0)
            m_notes[index] = std::move(note);
    }
    // The note only waits here until finish(); find() already sees it, so a later change in the
    // same merge can meet it. m_order remembers the sequence of additions, which the hash does not
    // keep.
    void add(Note note, const QString& afterId) override {
        const QString id = note.id;
        m_order.append(id);
        m_added.insert(id, {std::move(note), afterId});
    }
    // A note added in this merge just leaves m_added, and finish() skips its id left in m_order. A
    // note of the list is only marked, since erasing it now would shift the positions in m_index.
    void remove(const QString& id) override {
        if (m_added.remove(id))
            return;
        if (const qsizetype index = m_index.value(id, -1); index >= 0)
            m_removed.insert(index);
    }

    // Builds the new list in one pass: front additions, then each kept note followed by the
    // additions anchored to it. With only replacements there is nothing to do, as those are
    // already in the list. Call it once, at the end: m_index still describes the old positions
    // afterwards.
    void finish() {
        if (m_added.isEmpty() && m_removed.isEmpty())
            return;
        QHash<QString, QList<Note>> after;
        QList<Note> front;
        for (const QString& id : std::as_const(m_order)) {
            auto added = m_added.find(id);
            if (added == m_added.end())
                continue;
            // m_index holds only the list's original notes, so an anchor that was itself added in
            // this merge counts as unknown and sends the note to the front.
            if (added->afterId.isEmpty() || !m_index.contains(added->afterId))
                front.append(std::move(added->note));
            else
                after[added->afterId].append(std::move(added->note));
        }
        QList<Note> result;
        result.reserve(m_notes.size() + front.size() + after.size());
        result.append(std::move(front));
        for (qsizetype i = 0; i < m_notes.size(); ++i) {
            // The id is copied because the note may be moved away before the lookup below needs
            // it.
            const QString id = m_notes[i].id;
            if (!m_removed.contains(i))
                result.append(std::move(m_notes[i]));
            // This runs for removed notes too, so an addition keeps its place even when its anchor
            // is gone.
            if (auto following = after.find(id); following != after.end())
                result.append(std::move(*following));
        }
        m_notes = std::move(result);
    }

private:
    struct Added {
        Note note;
        QString afterId;
    };
    QList<Note>& m_notes;
    QHash<QString, int> m_index;
    QSet<qsizetype> m_removed;
    QHash<QString, Added> m_added;
    QStringList m_order;
};

} // namespace

// The hash is written in hexadecimal: id "n1" with hash 255 gives "n1-ff".
QString conflictCopyId(const QString& id, quint64 hash) {
    return id + QLatin1Char('-') + QString::number(hash, 16);
}

// Builds the full hash on top of the body hash by adding the trash state, deletion time and update
// time. orderIndex is in neither hash, so whoever needs to notice a reorder must compare it
// separately.
Digest digestOf(const Note& note) {
    Digest digest;
    const size_t body = hashNoteBody(note);
    size_t h = qHashMulti(body, note.isDeleted, note.deletedAt.has_value());
    if (note.deletedAt)
        h = hashStamp(*note.deletedAt, h);
    digest.hash = quint64(hashStamp(note.updatedAt, h));
    digest.body = quint64(body);
    digest.deleted = note.isDeleted;
    digest.orderIndex = note.orderIndex;
    digest.updatedMicros = note.updatedAt.localMicros();
    return digest;
}

Digest digestOf(const Folder& folder) {
    Digest digest;
    digest.body = quint64(hashFolderBody(folder));
    digest.hash = quint64(qHashMulti(size_t(digest.body), folder.isDeleted));
    digest.deleted = folder.isDeleted;
    digest.orderIndex = folder.orderIndex;
    // Folders carry no update time: a conflict file never changes one that exists, it only adds.
    digest.updatedMicros = 0;
    return digest;
}

Base baseOf(const QList<Folder>& folders, const QList<Note>& notes) {
    Base base;
    base.folders.reserve(folders.size());
    for (const Folder& folder : folders)
        base.folders.insert(folder.id, digestOf(folder));
    base.notes.reserve(notes.size());
    for (const Note& note : notes)
        base.notes.insert(note.id, digestOf(note));
    return base;
}

// First filters out what a conflict file cannot prove, then handles records without a base, then
// those changed on one side, and last those changed on both. takeTheirs and keepBoth are returned
// only when theirs exists, and dropOurs and keepBoth only when ours does; callers dereference on
// the strength of that.
Outcome decide(const Digest* base, const Digest* ours, const Digest* theirs, bool fromConflictFile) {
    if (fromConflictFile) {
        if (!theirs)
            return Outcome::keepOurs;
        // The base is preferred to ours as the measure. With a base updated at 100, a conflict
        // record from 100 or earlier is ignored, while one from 120 goes on to the rules below,
        // even if ours was updated at 150.
        const Digest* reference = base ? base : ours;
        if (reference && theirs->updatedMicros <= reference->updatedMicros)
            return Outcome::keepOurs;
    }
    if (!ours && !theirs)
        return Outcome::keepOurs;
    // Without a base nobody can tell an addition from an edit, so two differing records with one
    // id are both kept.
    if (!base) {
        if (!ours)
            return Outcome::takeTheirs;
        if (!theirs || ours->hash == theirs->hash)
            return Outcome::keepOurs;
        return Outcome::keepBoth;
    }
    // A missing record counts as changed, which makes a deletion compete with the other side like
    // an edit.
    const bool oursChanged = !ours || ours->hash != base->hash;
    const bool theirsChanged = !theirs || theirs->hash != base->hash;
    if (!theirsChanged)
        return Outcome::keepOurs;
    if (!oursChanged)
        return theirs ? Outcome::takeTheirs : Outcome::dropOurs;
    // Changed on both sides. A deletion loses against an edit.
    if (!ours)
        return Outcome::takeTheirs;
    if (!theirs || ours->hash == theirs->hash)
        return Outcome::keepOurs;
    // Trashing can alter the time stamps and so the full hash; the equal body shows that nothing
    // else was touched. A note trashed here and edited there therefore comes back live with
    // theirs' text, without a conflicting copy.
    const bool oursOnlyTrashed = ours->deleted && !base->deleted && ours->body == base->body;
    const bool theirsOnlyTrashed = theirs->deleted && !base->deleted && theirs->body == base->body;
    if (oursOnlyTrashed && !theirs->deleted)
        return Outcome::takeTheirs;
    if (theirsOnlyTrashed && !ours->deleted)
        return Outcome::keepOurs;
    // The same content on both sides, apart from the times the changes were made at.
    if (ours->body == theirs->body && ours->deleted == theirs->deleted)
        return Outcome::keepOurs;
    return Outcome::keepBoth;
}

// Digests are asked for every note of theirs, but note() only for those that differ, which spares
// a source that parses on demand the rest.
QList<NoteChange> changedNotes(const Base& base, const NoteSource& theirs, bool fromConflictFile,
                               QHash<QString, Digest>* theirsDigests) {
    QList<NoteChange> changes;
    const qsizetype count = theirs.size();
    // Theirs' ids are gathered to find the deletions; an empty table of digests to fill holds them already.
    const bool digestsArePresence = theirsDigests && theirsDigests->isEmpty();
    if (theirsDigests)
        theirsDigests->reserve(count);
    // A table that arrives with entries may hold ids theirs no longer has and would hide
    // deletions, so a separate set is gathered then. A conflict file reports no deletions and
    // needs neither.
    QSet<QString> present;
    if (!fromConflictFile && !digestsArePresence)
        present.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QString id = theirs.id(i);
        if (!fromConflictFile && !digestsArePresence)
            present.insert(id);
        const Digest digest = theirs.digest(i);
        if (theirsDigests)
            theirsDigests->insert(id, digest);
        const auto known = base.notes.constFind(id);
        // The order is compared beside the hash so that a mere reorder becomes a change too.
        // decide() sees equal hashes and keeps ours, and applyNoteChanges() then carries over the
        // order alone.
        if (known != base.notes.cend() && known->hash == digest.hash &&
            known->orderIndex == digest.orderIndex)
            continue;
        NoteChange change;
        change.id = id;
        if (known != base.notes.cend())
            change.base = *known;
        change.theirs = theirs.note(i);
        change.theirsDigest = digest;
        changes.append(std::move(change));
    }
    if (fromConflictFile)
        return changes;
    // Base ids that theirs lacks become changes without a note, which decide() reads as deletions.
    // They come in the hash's order, which is arbitrary.
    for (auto it = base.notes.cbegin(); it != base.notes.cend(); ++it) {
        if (digestsArePresence ? theirsDigests->contains(it.key()) : present.contains(it.key()))
            continue;
        NoteChange change;
        change.id = it.key();
        change.base = it.value();
        changes.append(std::move(change));
    }
    return changes;
}

namespace {

// A list of notes in memory.
class ListSource final : public NoteSource {
public:
    // Keeps a reference, so the list must outlive the source.
    explicit ListSource(const QList<Note>& notes) : m_notes(notes) {}
    qsizetype size() const override { return m_notes.size(); }
    QString id(qsizetype index) const override { return m_notes[index].id; }
    Digest digest(qsizetype index) const override { return digestOf(m_notes[index]); }
    Note note(qsizetype index) const override { return m_notes[index]; }

private:
    const QList<Note>& m_notes;
};

} // namespace

QList<NoteChange> changedNotes(const Base& base, const QList<Note>& theirs, bool fromConflictFile,
                               QHash<QString, Digest>* theirsDigests) {
    return changedNotes(base, ListSource(theirs), fromConflictFile, theirsDigests);
}

QString conflictCopyTitle(const QString& format, const Note& theirs) {
    // Both values go in with one arg() call: chained calls would replace a "%2" occurring in the
    // note's own title.
    return format.arg(theirs.title,
                      theirs.updatedAt.toLocalDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}

Counts applyNoteChanges(const QList<NoteChange>& changes, NoteTarget& ours, const QList<Folder>& folders,
                        const QString& conflictTitleFormat, bool fromConflictFile) {
    Counts counts;
    // Ids of notes kept, taken or copied, checked for a live folder once all changes are in.
    QStringList touched;
    for (const NoteChange& change : changes) {
        Digest oursDigest;
        const Note* current = ours.find(change.id, &oursDigest);
        const Digest* baseDigest = change.base ? &*change.base : nullptr;
        const Digest* theirsDigest = change.theirs ? &change.theirsDigest : nullptr;
        switch (decide(baseDigest, current ? &oursDigest : nullptr, theirsDigest, fromConflictFile)) {
        case Outcome::keepOurs:
            // Only the manual order may still come from theirs: when it moved there and not here.
            if (current && change.theirs && baseDigest && oursDigest.orderIndex == baseDigest->orderIndex &&
                change.theirsDigest.orderIndex != oursDigest.orderIndex) {
                // With base order 3, ours 3 and theirs 5 the note moves to 5; had ours been moved
                // to 4, it would stay at 4.
                Note moved = *current;
                moved.orderIndex = change.theirsDigest.orderIndex;
                ours.replace(change.id, std::move(moved));
                counts.changed = true;
            }
            if (current)
                touched.append(change.id);
            break;
        case Outcome::takeTheirs: {
            Note taken = *change.theirs;
            if (current) {
                // A reorder made here survives taking theirs' content: base 3, ours 7, theirs 5
                // gives theirs' note at 7.
                if (baseDigest && oursDigest.orderIndex != baseDigest->orderIndex)
                    taken.orderIndex = oursDigest.orderIndex;
                ours.replace(change.id, std::move(taken));
            } else {
                ours.add(std::move(taken), QString());
            }
            ++counts.fromOther;
            counts.changed = true;
            touched.append(change.id);
            break;
        }
        case Outcome::dropOurs:
            ours.remove(change.id);
            counts.changed = true;
            break;
        case Outcome::keepBoth: {
            Note copy = *change.theirs;
            copy.id = conflictCopyId(change.id, change.theirsDigest.hash);
            // The id depends on theirs' hash, so finding it means this version already left its
            // copy. That copy blocks a second one even from the trash.
            if (ours.find(copy.id, nullptr))
                break;
            copy.title = conflictCopyTitle(conflictTitleFormat, *change.theirs);
            copy.isPinned = false;
            if (current)
                copy.orderIndex = oursDigest.orderIndex;
            // The id is recorded before the copy is moved into the target.
            touched.append(copy.id);
            ours.add(std::move(copy), change.id);
            ++counts.conflictCopies;
            counts.changed = true;
            break;
        }
        }
    }

    // A note kept alive against its folder's deletion on the other side goes where orphaned notes go.
    const QString firstFolder = firstLiveFolderId(folders);
    // With no live folder there is nowhere to move notes to, so they keep their folderId.
    if (firstFolder.isEmpty())
        return counts;
    QSet<QString> liveFolders;
    for (const Folder& folder : folders) {
        if (!folder.isDeleted)
            liveFolders.insert(folder.id);
    }
    // Ids are looked up afresh, since the changes above may have replaced the notes. An id listed
    // twice is counted once: by its second turn the note is in a live folder.
    for (const QString& id : std::as_const(touched)) {
        const Note* note = ours.find(id, nullptr);
        if (!note || note->isDeleted || liveFolders.contains(note->folderId))
            continue;
        Note moved = *note;
        moved.folderId = firstFolder;
        ours.replace(id, std::move(moved));
        ++counts.relocated;
        counts.changed = true;
    }
    return counts;
}

// Goes through ours first, deciding each folder, then appends those that only theirs has. keepBoth
// has no copy here and falls through to keeping ours.
QList<Folder> mergeFolders(const Base& base, const QList<Folder>& ours, const QList<Folder>& theirs,
                           bool fromConflictFile) {
    QHash<QString, qsizetype> theirsIndex;
    for (qsizetype i = theirs.size() - 1; i >= 0; --i)
        theirsIndex.insert(theirs[i].id, i);
    QSet<QString> oursIds;
    QList<Folder> merged;
    merged.reserve(ours.size());
    for (const Folder& folder : ours) {
        oursIds.insert(folder.id);
        const Digest oursDigest = digestOf(folder);
        const auto known = base.folders.constFind(folder.id);
        const Digest* baseDigest = known != base.folders.cend() ? &*known : nullptr;
        const qsizetype index = theirsIndex.value(folder.id, -1);
        std::optional<Digest> theirsDigest;
        if (index >= 0)
            theirsDigest = digestOf(theirs[index]);
        const Outcome outcome =
            decide(baseDigest, &oursDigest, theirsDigest ? &*theirsDigest : nullptr, fromConflictFile);
        if (outcome == Outcome::dropOurs)
            continue;
        Folder result = outcome == Outcome::takeTheirs ? theirs[index] : folder;
        const bool orderMovedHere = baseDigest && oursDigest.orderIndex != baseDigest->orderIndex;
        // The order is settled apart from the outcome: base 1, ours 1, theirs 4 gives 4, but ours
        // 2 stays 2. Without a base theirs' order wins, and a conflict file never changes the
        // order.
        result.orderIndex = theirsDigest && !orderMovedHere && !fromConflictFile ? theirsDigest->orderIndex
                                                                                 : oursDigest.orderIndex;
        merged.append(std::move(result));
    }
    for (const Folder& folder : theirs) {
        if (oursIds.contains(folder.id))
            continue;
        const Digest theirsDigest = digestOf(folder);
        const auto known = base.folders.constFind(folder.id);
        const Digest* baseDigest = known != base.folders.cend() ? &*known : nullptr;
        // A folder deleted here and unchanged in theirs stays deleted; one that is new or was
        // changed there is added.
        if (decide(baseDigest, nullptr, &theirsDigest, fromConflictFile) == Outcome::takeTheirs) {
            merged.append(folder);
            // Recording the id keeps a second folder with the same id in theirs from being added
            // again.
            oursIds.insert(folder.id);
        }
    }
    return merged;
}

Result mergeInto(const Base& base, QList<Folder>& folders, QList<Note>& notes, const AppData& theirs,
                 const QString& conflictTitleFormat, bool fromConflictFile) {
    Result result;
    result.changes = changedNotes(base, theirs.notes, fromConflictFile);
    result.counts = applyToLists(base, folders, notes, theirs.folders, result.changes, conflictTitleFormat,
                                 fromConflictFile);
    result.folders = folders;
    return result;
}

// `notesIndex` must match `notes` as passed in, since positions are looked up in it without a
// check. `folders` is overwritten last because the comparison that detects a folder change, order
// included, needs the old list.
Counts applyToLists(const Base& base, QList<Folder>& folders, QList<Note>& notes,
                    const QList<Folder>& theirsFolders, const QList<NoteChange>& changes,
                    const QString& conflictTitleFormat, bool fromConflictFile,
                    const QHash<QString, int>* notesIndex) {
    QList<Folder> merged = mergeFolders(base, folders, theirsFolders, fromConflictFile);
    ListTarget target(notes, notesIndex);
    Counts counts = applyNoteChanges(changes, target, merged, conflictTitleFormat, fromConflictFile);
    target.finish();
    if (merged != folders)
        counts.changed = true;
    folders = std::move(merged);
    return counts;
}

} // namespace merge

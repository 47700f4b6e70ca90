#pragma once

#include "models/app_data.h"
#include "models/folder.h"
#include "models/note.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Three-way merge of two versions of the database, record by record: "ours" (what this process holds),
// "theirs" (a version another computer wrote, brought by a file-sync tool) and the base (the version this
// process last loaded or saved). The base keeps only a digest of each record, not the records.
//
// Rules for notes, by id:
// - changed on one side only: that side's record; changed on both sides to the same record: one record;
// - changed on both sides differently: ours stays, and theirs is added beside it as a new note whose title
//   marks it as a conflicting copy (its id is derived from theirs, so merging the same version twice keeps
//   one copy);
// - added on one side: added; deleted (or moved to the trash) on one side and unchanged on the other:
//   deleted; deleted on one side and edited on the other: the edit wins;
// - the manual order (orderIndex) merges on its own: a reorder on either side never counts as an edit.
// Folders follow the same rules, except that a folder changed on both sides keeps ours (a copy would be an
// empty folder). A live note whose folder the merge took away moves into the first live folder.
//
// A sync tool's conflict file is an older version that may predate the base: merged from one, a missing
// record is not a deletion, and a record counts as changed there only when it was updated later than the
// base's (or, with no base record, than ours).
//
// Pure functions on values; callable on any thread.
namespace merge {

// What the merge needs of one record: a digest of everything but the manual order, a digest of the
// content alone (without the trash state and the time stamps that moving to the trash changes), the trash
// state, the order and the update time.
struct Digest final {
    quint64 hash = 0;
    quint64 body = 0;
    bool deleted = false;
    qint64 orderIndex = 0;
    qint64 updatedMicros = 0;

    friend bool operator==(const Digest&, const Digest&) = default;
};

Digest digestOf(const Note& note);
Digest digestOf(const Folder& folder);

// The base: the digests of the version last loaded or saved, by id.
struct Base final {
    QHash<QString, Digest> notes;
    QHash<QString, Digest> folders;
};
Base baseOf(const QList<Folder>& folders, const QList<Note>& notes);

enum class Outcome { keepOurs, takeTheirs, dropOurs, keepBoth };

// The decision for one record; a null pointer is a side (or base) without the record.
Outcome decide(const Digest* base, const Digest* ours, const Digest* theirs, bool fromConflictFile);

// A note theirs changed against the base (or deleted), with what deciding it again needs.
struct NoteChange final {
    QString id;
    std::optional<Digest> base;
    // None when theirs no longer holds the note.
    std::optional<Note> theirs;
    Digest theirsDigest;
};

// One version's notes as the merge reads them: every note's id and digest, the note itself only for the
// notes that changed (a data file read record by record parses no others).
class NoteSource {
public:
    virtual ~NoteSource() = default;
    virtual qsizetype size() const = 0;
    virtual QString id(qsizetype index) const = 0;
    virtual Digest digest(qsizetype index) const = 0;
    virtual Note note(qsizetype index) const = 0;
};

// The notes theirs changed against the base, in theirs' order (deletions last). `theirsDigests` (if given)
// receives the digest of every note of theirs.
QList<NoteChange> changedNotes(const Base& base, const NoteSource& theirs, bool fromConflictFile,
                               QHash<QString, Digest>* theirsDigests = nullptr);
QList<NoteChange> changedNotes(const Base& base, const QList<Note>& theirs, bool fromConflictFile,
                               QHash<QString, Digest>* theirsDigests = nullptr);

// Ours as the merge reads and changes it: the UI thread's note table and the writer's list both answer it.
class NoteTarget {
public:
    virtual ~NoteTarget() = default;
    // Ours with this id, or null; `digest` receives its digest.
    virtual const Note* find(const QString& id, Digest* digest) = 0;
    virtual void replace(const QString& id, Note note) = 0;
    // Adds a note right after the note `afterId` (at the front when empty or unknown).
    virtual void add(Note note, const QString& afterId) = 0;
    virtual void remove(const QString& id) = 0;
};

struct Counts final {
    // Notes taken from theirs (changed or added there).
    int fromOther = 0;
    // Conflicting copies added.
    int conflictCopies = 0;
    // Notes whose folder the merge took away, moved into the first live folder.
    int relocated = 0;
    // Whether ours changed at all (notes or folders).
    bool changed = false;
};

// A conflicting copy's id: derived from the note and the version kept (theirs' digest hash), so that the
// same version merged again (from a second conflict file, after a restart) finds its copy already there.
QString conflictCopyId(const QString& id, quint64 hash);

// The title of a conflicting copy: `format` holds %1 for the title and %2 for the other side's update time.
QString conflictCopyTitle(const QString& format, const Note& theirs);

// Applies the note changes to ours, then moves live notes the merge left without a live folder into the
// first live folder of `folders` (the merged folders).
Counts applyNoteChanges(const QList<NoteChange>& changes, NoteTarget& ours, const QList<Folder>& folders,
                        const QString& conflictTitleFormat, bool fromConflictFile);

// The merged folder list (ours' order of records, theirs' additions at the end).
QList<Folder> mergeFolders(const Base& base, const QList<Folder>& ours, const QList<Folder>& theirs,
                           bool fromConflictFile);

// Merges a whole `theirs` into the list `ours` (the writer's form).
struct Result final {
    QList<Folder> folders;
    QList<NoteChange> changes;
    Counts counts;
};
Result mergeInto(const Base& base, QList<Folder>& folders, QList<Note>& notes, const AppData& theirs,
                 const QString& conflictTitleFormat, bool fromConflictFile);
// The same with the changes already found (changedNotes()). `notesIndex`, when given, holds the first
// position of every id in `notes` (a caller that has one spares the merge making it).
Counts applyToLists(const Base& base, QList<Folder>& folders, QList<Note>& notes,
                    const QList<Folder>& theirsFolders, const QList<NoteChange>& changes,
                    const QString& conflictTitleFormat, bool fromConflictFile,
                    const QHash<QString, int>* notesIndex = nullptr);

} // namespace merge

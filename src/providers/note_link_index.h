#pragma once

#include "models/note.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <utility>
#include <vector>

class NoteProvider;

// What the links between notes need from the whole store: note titles by their compared form (for resolving
// a link and for completing one as it is typed) and, for every note, the titles its text links to (for the
// notes that link to a note).
//
// The index follows the store's signals: a changed note is looked at again on the next question (its text is
// read for links only when it is another text), and the whole store only when notes were added or removed.
// Nothing is rebuilt while the user types a link.
//
// Live notes count (not those in the trash). A link resolves into a locked folder, which asks for the password
// before the note opens, but titles and texts of locked folders are never offered: completions and linked
// mentions leave them out.
class NoteLinkIndex final : public QObject {
    Q_OBJECT

public:
    // The index kept beside the store (made on first use, owned by it).
    static NoteLinkIndex& of(NoteProvider& notes);

    explicit NoteLinkIndex(NoteProvider& notes);
    ~NoteLinkIndex() override;

    // The note a link to `title` opens: among the live notes with that title (compared as keys), the first in
    // the note list's order (pinned first, then the current sort order).
    std::optional<Note> resolve(QStringView title) const;

    struct Completion final {
        QString noteId;
        QString title;
    };
    // Titles for what was typed after `[[`: those that start with it first, then those that contain it,
    // alphabetically, each title once, at most `limit`. Blank typed text offers titles from the start.
    QList<Completion> complete(QStringView typed, int limit = 20) const;

    // The live notes outside locked folders whose text links to the note, in the note list's order, the note
    // itself left out.
    QList<Note> linkingNotes(const QString& noteId) const;
    // The live notes other than `except`, whatever their folder, whose text links to `title`.
    QStringList notesLinkingTo(QStringView title, const QString& except = QString()) const;

    // What renaming the note `noteId` from `oldTitle` to `newTitle` asks of the links that pointed at it: the
    // live notes (the renamed one and locked ones included) whose text links to the old title, each with its
    // text as it is and as it would be with those links naming the new title. None when a live note still has
    // the old title (the links open that one now) or the new title cannot be linked to.
    struct Retarget final {
        QString noteId;
        QString before;
        QString after;
        int links = 0;
    };
    QList<Retarget> retargetsForRename(const QString& noteId, QStringView oldTitle, const QString& newTitle) const;

signals:
    // Titles or links may have changed (told once things settle, not per keystroke).
    void changed();

private:
    struct Entry {
        QString title;
        QString key;
        QString content; // shared with the note: compared by identity to see a new text
        QStringList targets; // the keys the text links to, each once
    };

    void onNoteChanged(const QString& noteId);
    void refresh() const;
    void resyncAll() const;
    void update(const Note& note) const;
    void remove(const QString& noteId) const;
    void addTitle(const QString& key, const QString& noteId) const;
    void removeTitle(const QString& key, const QString& noteId) const;
    std::optional<Note> resolveKey(const QString& key, const QSet<QString>& trashedFolders) const;
    bool isOffered(const Note& note, const QSet<QString>& trashedFolders) const;
    bool isLive(const Note& note, const QSet<QString>& trashedFolders) const;
    QSet<QString> trashedFolderIds() const;
    bool listedBefore(const Note& a, const Note& b) const;

    NoteProvider& m_notes;
    mutable QHash<QString, Entry> m_entries;
    mutable QHash<QString, QStringList> m_idsByKey;
    // Every (key, id), sorted: titles starting with a typed text lie together.
    mutable std::vector<std::pair<QString, QString>> m_sortedKeys;
    mutable QHash<QString, QSet<QString>> m_linkers; // target key -> ids of the notes linking to it
    mutable QSet<QString> m_dirtyIds;
    mutable quint64 m_seenNoteSet = ~quint64(0);
    mutable bool m_bulk = false;
    QTimer m_settle;
};

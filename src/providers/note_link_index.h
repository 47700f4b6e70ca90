#pragma once

#include "threading/result_mailbox.h"

#include "models/note.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <future>
#include <memory>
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
// Live notes count (not those in the trash). A link resolves into a locked folder, which asks for the
// password before the note opens, but titles and texts of locked folders are never offered: completions and
// linked mentions leave them out.
class NoteLinkIndex final : public QObject {
    Q_OBJECT

public:
    // The index kept beside the store (made on first use, owned by it).
    static NoteLinkIndex& of(NoteProvider& notes);

    explicit NoteLinkIndex(NoteProvider& notes);
    ~NoteLinkIndex() override;

    // Whether the first reading of every note has finished: until then a question waits for it (a screen that
    // must not wait asks later, on changed()).
    bool isReady() const;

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
    QList<Retarget> retargetsForRename(const QString& noteId, QStringView oldTitle,
                                       const QString& newTitle) const;

signals:
    // Titles or links may have changed (told once things settle, not per keystroke).
    void changed();

private:
    struct Entry {
        QString title;
        QString key;
        QString content;     // shared with the note: compared by identity to see a new text
        QStringList targets; // the keys the text links to, each once
    };
    // What the index knows, apart from the store: made whole on a worker, then kept up to date here.
    struct Tables {
        QHash<QString, Entry> entries;
        QHash<QString, QStringList> idsByKey;
        // Every (key, id), sorted: titles starting with a typed text lie together.
        std::vector<std::pair<QString, QString>> sortedKeys;
        // The sorted keys one after another, each ended by a line feed, and where each starts: a typed text
        // is found inside titles by one search through it. Made again on first use after a title changed.
        QString keyText;
        std::vector<qsizetype> keyStarts;
        bool keyTextValid = false;
        QHash<QString, QSet<QString>> linkers; // target key -> ids of the notes linking to it
        // Titles are gathered unsorted and sorted once: inserting each in order would move the whole list per
        // note.
        bool bulk = false;

        static std::shared_ptr<Tables> build(const QList<Note>& notes);
        void update(const Note& note);
        void remove(const QString& noteId);
        void addTitle(const QString& key, const QString& noteId);
        void removeTitle(const QString& key, const QString& noteId);
    };

    void onNoteChanged(const QString& noteId);
    void startBuild();
    void takeBuild() const;
    void refresh() const;
    void resyncAll() const;
    std::optional<Note> resolveKey(const QString& key, const QSet<QString>& trashedFolders) const;
    bool isOffered(const Note& note, const QSet<QString>& trashedFolders) const;
    bool isLive(const Note& note, const QSet<QString>& trashedFolders) const;
    QSet<QString> trashedFolderIds() const;
    bool listedBefore(const Note& a, const Note& b) const;

    NoteProvider& m_notes;
    mutable Tables m_t;
    mutable bool m_built = false;
    // The first reading of every note, made on a pool thread; valid once a build has started.
    std::shared_future<std::shared_ptr<Tables>> m_build;
    quint64 m_buildCount = 0;
    ResultMailbox m_results;
    mutable quint64 m_buildRevision = 0;
    mutable QSet<QString> m_dirtyIds;
    mutable quint64 m_seenNoteSet = ~quint64(0);
    QTimer m_settle;
};

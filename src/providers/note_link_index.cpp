/*
 * Answers which note a link opens, which titles complete a typed one and which notes link to a
 * note, from tables derived from the store's notes. Store signals only mark ids as dirty and start
 * the settle timer. Each question first runs refresh(), which takes in the worker's first build,
 * re-reads the dirty notes and resyncs fully when the set of notes no longer matches. The const
 * questions therefore change shared state without a lock and belong on the index's own thread;
 * only Tables::build runs on a pool thread, over its own copy.
 */
#include "providers/note_link_index.h"

#include "threading/handover.h"

#include "models/note_links.h"
#include "providers/note_provider.h"

#include <QThreadPool>

#include <algorithm>

namespace {

// Each new change restarts the single-shot timer, so changed() comes this long after the last
// change of a burst.
constexpr int kSettleMs = 250;

// Strings that still share their buffer match by pointer without their characters being read; the
// full comparison runs only for separate buffers of equal length.
bool sameText(const QString& a, const QString& b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// The keys come in order of first appearance, so two texts with the same links in another order
// give lists that compare unequal; update() then files them again with the same outcome.
QStringList targetsOf(const QString& content) {
    QStringList keys;
    for (const NoteLink& link : noteLinksIn(content)) {
        QString key = noteLinkKey(link.title);
        if (!keys.contains(key))
            keys.append(std::move(key));
    }
    return keys;
}

} // namespace

NoteLinkIndex& NoteLinkIndex::of(NoteProvider& notes) {
    // The constructor makes the index a child of the store, so the next call finds it here and it
    // is destroyed along with the store.
    if (auto* index = notes.findChild<NoteLinkIndex*>(QString(), Qt::FindDirectChildrenOnly))
        return *index;
    return *new NoteLinkIndex(notes);
}

NoteLinkIndex::NoteLinkIndex(NoteProvider& notes) : QObject(&notes), m_notes(notes) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &NoteLinkIndex::changed);
    connect(&notes, &NoteProvider::noteChanged, this, &NoteLinkIndex::onNoteChanged);
    // Added and removed notes, moved folders and locks all come with a change of the folders' side.
    connect(&notes, &NoteProvider::foldersChanged, this, [this] {
        if (m_notes.noteSetRevision() != m_seenNoteSet)
            m_settle.start();
    });
    // A store that has finished loading before this point will not announce it again for us, hence
    // the direct check after connecting.
    connect(&notes, &NoteProvider::loaded, this, &NoteLinkIndex::startBuild);
    if (notes.isLoaded())
        startBuild();
}

NoteLinkIndex::~NoteLinkIndex() = default;

void NoteLinkIndex::onNoteChanged(const QString& noteId) {
    m_dirtyIds.insert(noteId);
    m_settle.start();
}

void NoteLinkIndex::startBuild() {
    // The first reading of every note runs on a worker over a copy of the notes; questions asked before it
    // has finished wait for it. Changes meanwhile are marked and looked at once it is taken in.
    m_buildRevision = m_notes.noteSetRevision();
    // The copy taken below already contains these changes. Ids marked from now on are newer than
    // the copy and are applied by refresh() after the build is taken in.
    m_dirtyIds.clear();
    // The worker fulfils the promise itself, so a question blocked in takeBuild() wakes as soon as
    // the tables exist and does not depend on the second step having run.
    auto built = std::make_shared<std::promise<std::shared_ptr<Tables>>>();
    m_build = built->get_future().share();
    // If the store reports loaded twice, the first build carries 1 while the counter stands at 2,
    // so its second step returns without touching the newer build.
    const quint64 build = ++m_buildCount;
    handoff::runThen(
        *QThreadPool::globalInstance(), m_results,
        [notes = m_notes.allNotes(), built] { built->set_value(Tables::build(notes)); },
        [this, build] {
            // A later build replaced this one.
            if (build != m_buildCount)
                return;
            takeBuild();
            // Started even when a question has already taken the tables: a screen that found
            // isReady() false relies on changed() to ask again.
            m_settle.start();
        });
}

bool NoteLinkIndex::isReady() const {
    // A wait of zero seconds only polls the future and does not block.
    return m_built ||
           (m_build.valid() && m_build.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

// The tables are moved out of the shared result, so it can be taken only once; the m_built check
// keeps a second call from moving an emptied one over the live tables.
void NoteLinkIndex::takeBuild() const {
    if (m_built || !m_build.valid())
        return;
    // Waits for the pool thread when the build is still running.
    m_t = std::move(*m_build.get());
    // This is the revision from when the copy was made, not the current one. If the copy was made
    // at 5 and a removal raised it to 6, refresh() still sees a difference and catches up.
    m_seenNoteSet = m_buildRevision;
    m_built = true;
}

// The order matters: the tables must be in place before dirty notes are applied, and those must be
// applied before the entry count says anything about removals.
void NoteLinkIndex::refresh() const {
    if (!m_built && m_build.valid()) {
        takeBuild();
    } else if (!m_built) {
        // No build was started yet, so the first question reads every note right here.
        m_buildRevision = m_notes.noteSetRevision();
        m_dirtyIds.clear();
        m_t = std::move(*Tables::build(m_notes.allNotes()));
        m_seenNoteSet = m_buildRevision;
        m_built = true;
    }
    const QSet<QString> dirty = std::exchange(m_dirtyIds, {});
    for (const QString& id : dirty) {
        if (const std::optional<Note> note = m_notes.noteById(id))
            m_t.update(*note);
        else
            m_t.remove(id);
    }
    // A note added was told as changed and is in by now; only removed notes need every note looked at.
    if (m_notes.noteSetRevision() != m_seenNoteSet) {
        // With 10 entries, an added note has made 11 above and the store also counts 11, so
        // nothing more is needed. If another was removed as well, the store counts 10 against 11
        // entries and everything is compared.
        if (m_t.entries.size() == m_notes.noteCount())
            m_seenNoteSet = m_notes.noteSetRevision();
        else
            resyncAll();
    }
}

// Touches nothing but its argument and the new tables, which is what lets it run on another thread
// than the index.
std::shared_ptr<NoteLinkIndex::Tables> NoteLinkIndex::Tables::build(const QList<Note>& notes) {
    auto tables = std::make_shared<Tables>();
    tables->bulk = true;
    tables->entries.reserve(notes.size());
    for (const Note& note : notes) {
        if (!tables->entries.contains(note.id)) // the first note with an id is the one the store answers for
            tables->update(note);
    }
    tables->bulk = false;
    std::sort(tables->sortedKeys.begin(), tables->sortedKeys.end());
    return tables;
}

void NoteLinkIndex::resyncAll() const {
    m_seenNoteSet = m_notes.noteSetRevision();
    // Titles are gathered unsorted and sorted once: inserting each in order would move the whole list per
    // note.
    m_t.bulk = true;
    m_dirtyIds.clear();
    const QList<Note> notes = m_notes.allNotes();
    QSet<QString> present;
    present.reserve(notes.size());
    for (const Note& note : notes) {
        if (present.contains(note.id))
            continue; // the first note with an id is the one the store answers for
        present.insert(note.id);
        m_t.update(note);
    }
    // Every present note has an entry by now, so the entries can only be equal in number or more.
    // Equal sizes prove that none is left over.
    if (present.size() != m_t.entries.size()) {
        // The ids are gathered first because remove() erases from the very hash being walked.
        QStringList gone;
        for (auto it = m_t.entries.cbegin(); it != m_t.entries.cend(); ++it) {
            if (!present.contains(it.key()))
                gone.append(it.key());
        }
        for (const QString& id : gone)
            m_t.remove(id);
    }
    m_t.bulk = false;
    // Has to happen before the next lookup, since complete() and the non-bulk title changes search
    // this list by bisection.
    std::sort(m_t.sortedKeys.begin(), m_t.sortedKeys.end());
}

// Brings one note's entry, title key and outgoing links in line with the note. For a known note,
// only the part that differs is touched.
void NoteLinkIndex::Tables::update(const Note& note) {
    auto it = entries.find(note.id);
    if (it == entries.end()) {
        Entry entry;
        entry.title = note.title;
        entry.key = noteLinkKey(note.title);
        entry.content = note.content;
        entry.targets = targetsOf(note.content);
        addTitle(entry.key, note.id);
        for (const QString& target : entry.targets)
            linkers[target].insert(note.id);
        entries.insert(note.id, std::move(entry));
        return;
    }
    Entry& entry = *it;
    if (entry.title != note.title) {
        // The old key is needed to find the title's places, so this comes before the entry is
        // overwritten.
        removeTitle(entry.key, note.id);
        entry.title = note.title;
        entry.key = noteLinkKey(note.title);
        addTitle(entry.key, note.id);
    }
    if (!sameText(entry.content, note.content)) {
        entry.content = note.content;
        QStringList targets = targetsOf(note.content);
        // When targets go from a, b to b, c, the note leaves a and b and then joins b and c.
        // Typing that leaves the links alone stops at this comparison.
        if (targets != entry.targets) {
            for (const QString& target : std::as_const(entry.targets)) {
                auto found = linkers.find(target);
                // The comma runs the removal first and then tests the set, so a target nobody
                // links to any more leaves no empty set behind.
                if (found != linkers.end() && (found->remove(note.id), found->isEmpty()))
                    linkers.erase(found);
            }
            for (const QString& target : std::as_const(targets))
                linkers[target].insert(note.id);
            entry.targets = std::move(targets);
        }
    }
}

void NoteLinkIndex::Tables::remove(const QString& noteId) {
    const auto it = entries.constFind(noteId);
    if (it == entries.cend())
        return;
    removeTitle(it->key, noteId);
    for (const QString& target : it->targets) {
        auto found = linkers.find(target);
        if (found != linkers.end() && (found->remove(noteId), found->isEmpty()))
            linkers.erase(found);
    }
    // Erased last, because the key and targets used above live in this entry.
    entries.erase(it);
}

// Several notes may share a key; each adds its id to the key's list and its own pair to the sorted
// list.
void NoteLinkIndex::Tables::addTitle(const QString& key, const QString& noteId) {
    keyTextValid = false;
    idsByKey[key].append(noteId);
    const std::pair<QString, QString> item(key, noteId);
    if (bulk)
        sortedKeys.push_back(item);
    else
        sortedKeys.insert(std::lower_bound(sortedKeys.begin(), sortedKeys.end(), item), item);
}

void NoteLinkIndex::Tables::removeTitle(const QString& key, const QString& noteId) {
    keyTextValid = false;
    auto ids = idsByKey.find(key);
    if (ids != idsByKey.end() && (ids->removeOne(noteId), ids->isEmpty()))
        idsByKey.erase(ids);
    const std::pair<QString, QString> item(key, noteId);
    // In bulk mode the list may be out of order, where bisection could miss the pair, so it is
    // searched from the start.
    const auto at = bulk ? std::find(sortedKeys.begin(), sortedKeys.end(), item)
                         : std::lower_bound(sortedKeys.begin(), sortedKeys.end(), item);
    // Bisection yields the first pair not less than the wanted one, which may belong to another
    // note.
    if (at != sortedKeys.end() && *at == item)
        sortedKeys.erase(at);
}

// Callers gather this set once and pass it on, so testing many notes does not walk the folders for
// each.
QSet<QString> NoteLinkIndex::trashedFolderIds() const {
    QSet<QString> trashed;
    for (const Folder& folder : m_notes.allFolders()) {
        if (folder.isDeleted)
            trashed.insert(folder.id);
    }
    return trashed;
}

bool NoteLinkIndex::isLive(const Note& note, const QSet<QString>& trashedFolders) const {
    return !note.isDeleted && !trashedFolders.contains(note.folderId);
}

bool NoteLinkIndex::isOffered(const Note& note, const QSet<QString>& trashedFolders) const {
    return isLive(note, trashedFolders) && !m_notes.isFolderLocked(note.folderId);
}

// Serves as the ordering for std::sort, so notes that tie must give false both ways round. The
// descending cases swap the operands instead of negating the result for that reason.
bool NoteLinkIndex::listedBefore(const Note& a, const Note& b) const {
    if (a.isPinned != b.isPinned)
        return a.isPinned;
    switch (m_notes.sortOrder()) {
    case NoteSortOrder::manual:
        return a.orderIndex < b.orderIndex;
    case NoteSortOrder::updatedAtDesc:
        return b.updatedAt < a.updatedAt;
    case NoteSortOrder::updatedAtAsc:
        return a.updatedAt < b.updatedAt;
    case NoteSortOrder::createdAtDesc:
        return b.createdAt < a.createdAt;
    case NoteSortOrder::titleAsc:
        return a.title.toLower() < b.title.toLower();
    case NoteSortOrder::titleDesc:
        return b.title.toLower() < a.title.toLower();
    }
    return false;
}

std::optional<Note> NoteLinkIndex::resolve(QStringView title) const {
    refresh();
    return resolveKey(noteLinkKey(title), trashedFolderIds());
}

// Expects refresh() to have run. An empty key resolves to nothing, so untitled notes are not link
// targets, and on a tie the id filed first stays.
std::optional<Note> NoteLinkIndex::resolveKey(const QString& key, const QSet<QString>& trashed) const {
    const auto ids = m_t.idsByKey.constFind(key);
    if (key.isEmpty() || ids == m_t.idsByKey.cend())
        return std::nullopt;
    std::optional<Note> best;
    for (const QString& id : *ids) {
        std::optional<Note> note = m_notes.noteById(id);
        if (note && isLive(*note, trashed) && (!best || listedBefore(*note, *best)))
            best = std::move(note);
    }
    return best;
}

QList<NoteLinkIndex::Completion> NoteLinkIndex::complete(QStringView typed, int limit) const {
    refresh();
    QList<Completion> result;
    if (limit <= 0)
        return result;
    const QString key = noteLinkKey(typed);
    const QSet<QString> trashed = trashedFolderIds();
    QSet<QString> offeredKeys;
    const auto offer = [&](const std::pair<QString, QString>& item) {
        if (item.first.isEmpty() || offeredKeys.contains(item.first))
            return;
        // The title is offered through the note a link to it opens, when that one may be shown.
        const std::optional<Note> note = resolveKey(item.first, trashed);
        // When the note that wins the title sits in a locked folder, the title is left out
        // altogether, even if an unlocked note shares it.
        if (!note || !isOffered(*note, trashed))
            return;
        offeredKeys.insert(item.first);
        result.append({note->id, note->title});
    };
    // An empty id sorts before any other, so this lands on the first pair with the key or a longer
    // one starting with it. For "pl" among "apple", "plan" and "plum" it starts at "plan".
    auto it = std::lower_bound(m_t.sortedKeys.begin(), m_t.sortedKeys.end(),
                               std::pair<QString, QString>(key, QString()));
    for (; it != m_t.sortedKeys.end() && result.size() < limit && it->first.startsWith(key); ++it)
        offer(*it);
    // An empty key starts every title, so the first pass has already walked them all.
    if (key.isEmpty() || result.size() >= limit)
        return result;
    // The keys "apple", "plan" and "plum" become one text with starts 0, 6 and 11. The line feeds
    // keep typed text without one from matching across two titles.
    if (!m_t.keyTextValid) {
        m_t.keyText.clear();
        m_t.keyStarts.clear();
        m_t.keyStarts.reserve(m_t.sortedKeys.size());
        for (const auto& item : m_t.sortedKeys) {
            m_t.keyStarts.push_back(m_t.keyText.size());
            m_t.keyText += item.first;
            m_t.keyText += u'\n';
        }
        m_t.keyTextValid = true;
    }
    const QStringView keyText(m_t.keyText);
    for (qsizetype from = 0; result.size() < limit;) {
        const qsizetype hit = keyText.indexOf(key, from);
        if (hit < 0)
            break;
        // The last start not beyond the hit names the title. "pl" hits at 2, the first start above
        // that is 6 at index 1, so the title is index 0, "apple".
        const size_t at = size_t(std::upper_bound(m_t.keyStarts.begin(), m_t.keyStarts.end(), hit) -
                                 m_t.keyStarts.begin()) -
                          1;
        if (m_t.keyStarts[at] != hit) // titles starting with it were offered first
            offer(m_t.sortedKeys[at]);
        // Goes on at the next title, so one that contains the text several times is looked at
        // once.
        from = at + 1 < m_t.keyStarts.size() ? m_t.keyStarts[at + 1] : keyText.size();
    }
    return result;
}

QList<Note> NoteLinkIndex::linkingNotes(const QString& noteId) const {
    refresh();
    QList<Note> result;
    const auto entry = m_t.entries.constFind(noteId);
    if (entry == m_t.entries.cend() || entry->key.isEmpty())
        return result;
    // Only links that open this note count: another note may have the same title and come first.
    const QSet<QString> trashed = trashedFolderIds();
    const std::optional<Note> target = resolveKey(entry->key, trashed);
    if (!target || target->id != noteId)
        return result;
    for (const QString& id : m_t.linkers.value(entry->key)) {
        std::optional<Note> note = id == noteId ? std::nullopt : m_notes.noteById(id);
        if (note && isOffered(*note, trashed))
            result.append(std::move(*note));
    }
    // The ids come out of a hash set in no particular order.
    std::sort(result.begin(), result.end(),
              [this](const Note& a, const Note& b) { return listedBefore(a, b); });
    return result;
}

// Locked notes are included and the order is unspecified; a caller that shows or stores the result
// has to filter or sort it.
QStringList NoteLinkIndex::notesLinkingTo(QStringView title, const QString& except) const {
    refresh();
    QStringList result;
    const QSet<QString> trashed = trashedFolderIds();
    for (const QString& id : m_t.linkers.value(noteLinkKey(title))) {
        const std::optional<Note> note = id == except ? std::nullopt : m_notes.noteById(id);
        if (note && isLive(*note, trashed))
            result.append(id);
    }
    return result;
}

QList<NoteLinkIndex::Retarget> NoteLinkIndex::retargetsForRename(const QString& noteId, QStringView oldTitle,
                                                                 const QString& newTitle) const {
    QList<Retarget> result;
    // Meant to be asked once the store holds the new title: while the renamed note is live under
    // the old one, resolve() finds it and the result is empty.
    if (!isLinkableTitle(newTitle) || noteLinkKey(oldTitle) == noteLinkKey(newTitle) || resolve(oldTitle))
        return result;
    QStringList ids = notesLinkingTo(oldTitle);
    // The renamed note first, then the others in a stable order.
    std::sort(ids.begin(), ids.end(), [&](const QString& a, const QString& b) {
        // With b renamed, the ids c, a, b come out as b, a, c. Comparing the renamed id with
        // itself gives false, as std::sort requires.
        return a == noteId ? b != noteId : (b == noteId ? false : a < b);
    });
    for (const QString& id : ids) {
        const std::optional<Note> note = m_notes.noteById(id);
        if (!note)
            continue;
        Retarget retarget;
        retarget.noteId = id;
        retarget.before = note->content;
        retarget.after = retargetNoteLinks(note->content, oldTitle, newTitle, &retarget.links);
        if (retarget.links > 0)
            result.append(std::move(retarget));
    }
    return result;
}

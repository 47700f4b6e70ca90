// The note store's operations on folders, locks and password check values.

#include "models/record_id.h"
#include "providers/note_provider.h"
#include "providers/note_table.h"
#include "providers/stored_note.h"

#include <QCryptographicHash>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Gives 32 raw bytes for a text of any length. An empty text has a digest too, so an empty
// password is stored like any other.
QByteArray sha256(const QString& text) {
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

// Touches every byte whatever the contents, so the time taken does not tell how much of a guess was right.
bool constantTimeEquals(const QByteArray& a, const QByteArray& b) {
    // The early exit tells a caller nothing about a guess: passwordMatches compares either two
    // 64-character check values or two 32-byte digests.
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all positions. 0x61 against 0x63 leaves 0x02, and later equal
    // bytes add 0 and cannot clear it.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

// Turns the 32 digest bytes into 64 lower-case hex digits, exactly the form isPasswordCheckValue
// recognises; the two must change together.
QString NoteProvider::passwordCheckValue(const QString& password) {
    return QString::fromLatin1(sha256(password).toHex());
}

// Upper-case digits or 63 characters fail the test, and passwordMatches then treats the stored
// text as a plain password.
bool NoteProvider::isPasswordCheckValue(QStringView stored) {
    return stored.size() == 64 && std::all_of(stored.begin(), stored.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

// Handles three stored forms: no password, which only empty input matches, a check value, and
// plain text.
bool NoteProvider::passwordMatches(const std::optional<QString>& stored, const QString& typed) {
    if (!stored)
        return typed.isEmpty();
    if (isPasswordCheckValue(*stored))
        return constantTimeEquals(passwordCheckValue(typed).toLatin1(), stored->toLatin1());
    // A password kept in plain text (older or hand-made files): comparing digests keeps the time
    // independent of where the texts differ and of their lengths.
    return constantTimeEquals(sha256(typed), sha256(*stored));
}

QFuture<bool> NoteProvider::createFolder(const QString& name, const QString& iconName, qint64 colorValue,
                                         bool isProtected, const std::optional<QString>& password) {
    // The waiting operation copies its arguments, because the references passed in may be gone by
    // the time the load is applied.
    if (!m_loadGate.isOpen())
        return deferredFuture(
            [=, this] { return createFolder(name, iconName, colorValue, isProtected, password); });
    // Stays empty when there is no live folder, which differs from a highest position of 0. Live
    // positions 0, 1 and 2 give 3; a deleted folder at 7 is ignored; no live folder gives 0.
    std::optional<qint64> highest;
    for (const Folder& folder : std::as_const(m_folders)) {
        if (!folder.isDeleted)
            highest = std::max(highest.value_or(folder.orderIndex), folder.orderIndex);
    }

    Folder folder;
    folder.id = newRecordId();
    folder.name = name.isEmpty() ? QStringLiteral("New Folder") : name;
    // After the highest live folder; at the top of the range it shares that position and, added last, is
    // still listed after it (folders of equal position keep their store order).
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    folder.orderIndex = !highest ? 0 : *highest == top ? top : *highest + 1;
    folder.iconName = iconName;
    folder.colorValue = colorValue;
    folder.isProtected = isProtected;
    // A protected folder always gets a check value; with no password given it is that of the empty
    // text, so empty input unlocks it.
    if (isProtected)
        folder.password = passwordCheckValue(password.value_or(QString()));

    m_folders.append(folder);
    // Whoever just chose the password is not asked for it again in this run.
    if (isProtected)
        m_unlockedFolderIds.insert(folder.id);
    m_selectedFolderId = folder.id;
    // The view is invalidated before listeners are told, so one that reads it during the
    // notification does not meet the old state.
    invalidateView();
    notify(touchedView | touchedFolders | touchedSelection);
    return saveCurrentState();
}

QFuture<bool> NoteProvider::updateFolderDetails(const QString& folderId, const QString& name,
                                                const QString& iconName, qint64 colorValue, bool isProtected,
                                                const std::optional<QString>& password) {
    // Copies the arguments so the call can be repeated later, while the lambda below refers to
    // them and is valid only during this call.
    const auto again = [=, this] {
        return updateFolderDetails(folderId, name, iconName, colorValue, isProtected, password);
    };
    return onRecord(&NoteProvider::folderIndex, folderId, again, [&](int index) {
        // Decided before anything changes: protection can only be changed from an unlocked folder.
        const bool locked = isFolderLocked(folderId);
        Folder& folder = m_folders[index];
        // A name of only spaces becomes "Folder". createFolder does not trim and falls back to
        // "New Folder".
        const QString trimmed = name.trimmed();
        folder.name = trimmed.isEmpty() ? QStringLiteral("Folder") : trimmed;
        folder.iconName = iconName;
        folder.colorValue = colorValue;

        // On a locked folder the name, icon and color still change, but the protection arguments
        // are ignored.
        if (!locked) {
            folder.isProtected = isProtected;
            if (isProtected) {
                // A non-empty password replaces the old one. An empty or absent one keeps what is
                // stored, or sets the empty password's check value if nothing is stored.
                if (password && !password->isEmpty())
                    folder.password = passwordCheckValue(*password);
                else if (!folder.password)
                    folder.password = passwordCheckValue(QString());
                m_unlockedFolderIds.insert(folderId);
            } else {
                // Forgets the old password, so turning protection on again later does not bring it
                // back.
                folder.password.reset();
            }
        }
        invalidateView();
        notify(touchedView | touchedFolders | touchedSelection);
        return saveCurrentState();
    });
}

// Both indexes count live folders only; they are not positions in m_folders.
QFuture<bool> NoteProvider::reorderFolders(int oldIndex, int newIndex) {
    QList<int> live = liveFolderIndexes();
    if (!moveForDrop(live, oldIndex, newIndex))
        return nothingToSave();
    const int length = int(live.size());
    // Renumbers the live folders from 0 without gaps. If the moved list reads 2, 3, 0, then
    // m_folders[2] gets 0, m_folders[3] gets 1 and m_folders[0] gets 2. Deleted folders keep their
    // numbers.
    for (int position = 0; position < length; ++position)
        m_folders[live[position]].orderIndex = position;
    invalidateView();
    notify(touchedView | touchedFolders | touchedSelection);
    return saveCurrentState();
}

// Marks the folder and its notes as deleted; nothing is removed from the store here.
QFuture<bool> NoteProvider::softDeleteFolder(const QString& folderId) {
    const auto again = [=, this] { return softDeleteFolder(folderId); };
    return onRecord(&NoteProvider::folderIndex, folderId, again, [&](int index) {
        m_folders[index].isDeleted = true;

        // Taken once, so all notes of the folder carry the same deletion time.
        const Timestamp now = Timestamp::now();
        for (qsizetype i = 0; i < m_table->size(); ++i) {
            const Note& note = m_table->note(i);
            if (note.folderId == folderId)
                m_table->replace(i, note.copyWith({.isDeleted = true, .deletedAt = now, .updatedAt = now}));
        }
        if (m_selectedFolderId == folderId)
            m_selectedFolderId = allViewId;
        invalidateView();
        notify(touchedView | touchedFolders | touchedSelection);
        return saveCurrentState();
    });
}

// Nothing is saved, since the set of unlocked folders belongs to the running program only.
void NoteProvider::lockFolder(const QString& folderId) {
    m_unlockedFolderIds.remove(folderId);
    // The folder stays selected, but its open note is let go.
    if (m_selectedFolderId == folderId)
        m_selectedNoteId.reset();
    invalidateView();
    notify(touchedView | touchedFolders | touchedSelection);
}

// An unknown id or a wrong password answers false and changes nothing. An unprotected folder
// accepts any input.
bool NoteProvider::unlockFolder(const QString& folderId, const QString& typedPassword) {
    const int index = folderIndex(folderId);
    if (index < 0)
        return false;
    const Folder& folder = m_folders[index];
    if (folder.isProtected && !passwordMatches(folder.password, typedPassword))
        return false;
    m_unlockedFolderIds.insert(folderId);
    invalidateView();
    notify(touchedView | touchedFolders | touchedSelection);
    return true;
}

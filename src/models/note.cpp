#include "models/note.h"

// Unicode white space: QChar::isSpace covers the separators (Zs, Zl, Zp), tab to carriage return, U+0085 and
// U+00A0; the byte-order mark U+FEFF is white space too for a word count.
bool isWordSeparator(QChar c) {
    return c.isSpace() || c.unicode() == 0xFEFF;
}

int countWords(QStringView text, bool afterWordCharacter) {
    int words = 0;
    bool inWord = afterWordCharacter;
    for (const QChar c : text) {
        if (isWordSeparator(c)) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words;
}

int Note::wordCount() const {
    return countWords(content);
}

Note Note::copyWith(const NoteChanges& changes) const {
    Note copy = *this;
    copy.tags.detach();
    if (changes.title)
        copy.title = *changes.title;
    if (changes.content)
        copy.content = *changes.content;
    if (changes.folderId)
        copy.folderId = *changes.folderId;
    if (changes.isFavorite)
        copy.isFavorite = *changes.isFavorite;
    if (changes.isPinned)
        copy.isPinned = *changes.isPinned;
    if (changes.isDeleted)
        copy.isDeleted = *changes.isDeleted;
    if (changes.deletedAt)
        copy.deletedAt = changes.deletedAt;
    copy.updatedAt = changes.updatedAt ? *changes.updatedAt : Timestamp::now();
    return copy;
}

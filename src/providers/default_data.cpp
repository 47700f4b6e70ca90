// The database a first start begins with.

#include "models/record_id.h"
#include "providers/note_provider.h"
#include "providers/note_table.h"
#include "providers/stored_note.h"

#include <QStringList>

namespace {

// Builds a folder that is not yet in any store; the caller has to put it into m_folders. Fields
// not set here keep the values a new Folder starts with.
Folder makeFolder(const QString& name, const QString& iconName, qint64 colorValue, qint64 orderIndex) {
    Folder folder;
    // The id is new on each call, so a note can be tied to its folder only through the returned
    // object's id, not through the folder's name.
    folder.id = newRecordId();
    folder.name = name;
    folder.orderIndex = orderIndex;
    folder.iconName = iconName;
    // Held in 64 bits because the values passed in do not fit a signed 32-bit integer: 0xFF5E6AD2
    // is 4284377810, above the limit of 2147483647.
    folder.colorValue = colorValue;
    return folder;
}

// Builds a note inside the folder with the given id. One flag sets both favorite and pinned, so a
// starter note has both marks or neither.
Note makeNote(const QString& folderId, const QString& title, const QStringList& lines,
              const QStringList& tags, bool favoriteAndPinned) {
    Note note;
    note.id = newRecordId();
    note.folderId = folderId;
    note.title = title;
    // The line break goes between entries only, so the text does not end with one. An empty entry
    // becomes a blank line: "# A", "", "B" gives "# A\n\nB".
    note.content = lines.join(QLatin1Char('\n'));
    note.tags = tags;
    note.isFavorite = favoriteAndPinned;
    note.isPinned = favoriteAndPinned;
    return note;
}

} // namespace

// Replaces the folder list and the notes with the starter set. The folders come first because each
// note stores the id of its folder, which exists only once makeFolder has run.
void NoteProvider::createDefaultInitialData() {
    const Folder work = makeFolder(QStringLiteral("Work"), QStringLiteral("work"), 0xFF5E6AD2LL, 0);
    const Folder ideas = makeFolder(QStringLiteral("Ideas"), QStringLiteral("idea"), 0xFF10B981LL, 1);
    const Folder code = makeFolder(QStringLiteral("Code Snippets"), QStringLiteral("code"), 0xFFF59E0BLL, 2);
    // The positions 0, 1 and 2 follow the list order, so the first folder a user adds through
    // createFolder gets position 3.
    m_folders = {work, ideas, code};

    // Each list entry is one line of the note. Neighbouring literals without a comma between them,
    // as in the command palette entry, are joined by the compiler into a single line.
    const Note welcome = makeNote(
        work.id, QStringLiteral("🧠 Welcome to Zeltrova Knowledge Hub"),
        {
            QStringLiteral("# Welcome to Zeltrova!"),
            QString(),
            QStringLiteral(
                "Zeltrova is your personal, local-first knowledge hub and smart memo environment."),
            QString(),
            QStringLiteral("### 🌟 Zeltrova Key Features"),
            QStringLiteral("- **Smart Knowledge Command Palette**: Press `Ctrl+K` to search across all notes "
                           "and tags instantly."),
            QStringLiteral("- **3-Column Desktop Layout**: Folders sidebar with **drag & drop reordering**, "
                           "note search cards, and Markdown editor."),
            QStringLiteral(
                "- **Image & Screenshot Processing**: Insert screenshots via toolbar `📷` and click "
                "to view, zoom, or open in system image editors."),
            QStringLiteral("- **Keyboard Power Shortcuts**: Press `Ctrl+/` for full shortcut cheat sheet."),
            QStringLiteral("- **Data Export & Import**: Backup & restore full JSON database anytime."),
            QString(),
            QStringLiteral("---"),
            QStringLiteral("*Crafted with Zeltrova: your notes, kept on your own machine.*"),
        },
        {QStringLiteral("Zeltrova"), QStringLiteral("Guide"), QStringLiteral("AI")}, true);

    const Note ideasNote = makeNote(ideas.id, QStringLiteral("💡 App Architecture & Ideas"),
                                    {
                                        QStringLiteral("# Future Feature Ideas"),
                                        QString(),
                                        QStringLiteral("- [x] Drag & Drop Folder Reordering"),
                                        QStringLiteral("- [x] Dark & Light Theme Switcher"),
                                        QStringLiteral("- [x] JSON Data Import/Export"),
                                        QStringLiteral("- [ ] Tag filtering"),
                                        QStringLiteral("- [ ] Cloud sync extension"),
                                        QString(),
                                        QStringLiteral("> *\"Simplicity is prerequisite for reliability.\"*"),
                                    },
                                    {QStringLiteral("Planning"), QStringLiteral("Feature")}, false);

    const Note snippets = makeNote(
        code.id, QStringLiteral("⚡ Zeltrova Shortcuts & Snippets"),
        {
            QStringLiteral("```cpp"),
            QStringLiteral("// The root object creates each store once and hands it to every screen."),
            QStringLiteral("auto* themeProvider = new ThemeProvider(storage, &app);"),
            QStringLiteral("auto* noteProvider = new NoteProvider(storage, &app);"),
            QStringLiteral("MainScreen window(*themeProvider, *noteProvider);"),
            QStringLiteral("```"),
        },
        {QStringLiteral("C++"), QStringLiteral("Qt")}, false);

    // The notes are handed over as shared pointers to const, so whoever holds one can read it but
    // not edit it; a change means making a new note and replacing the old one, as softDeleteFolder
    // does.
    setNotes({std::make_shared<const StoredNote>(welcome), std::make_shared<const StoredNote>(ideasNote),
              std::make_shared<const StoredNote>(snippets)});
}

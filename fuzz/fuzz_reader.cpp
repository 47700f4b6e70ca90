// Feeds any bytes to the data file reader and to the note store's import.
//
// The reader: whatever it accepts must be written and read back to the very same text (the reader and the
// writer agree on every value either of them takes: a lost character, a changed date or a dropped note
// stops the run).
//
// The import: one note store lives for the whole run in a temporary installation; every input is imported
// through its file dialog. A refused import must leave the store as it was; an accepted one must hold
// exactly the records read, answer every view and search consistently (searches are checked against a
// plain scan of the records), and write a data file that reads back to the same records; so must the store
// after a few operations on the imported records.

#include "models/app_data.h"
#include "future_wait.h"
#include "providers/note_provider.h"
#include "services/storage_mode_state.h"
#include "services/storage_service.h"

#include "fake_platform.h"
#include "test_platform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A store in a temporary installation (in memory where /dev/shm is available: saves sync every file).
class ImportBench {
public:
    ImportBench() : m_dir(tempRoot() + QStringLiteral("/zeltrova-fuzz-XXXXXX")) {
        if (!m_dir.isValid())
            fail("no temporary directory");
        m_paths.support = m_dir.filePath(QStringLiteral("support"));
        m_paths.executable = m_dir.filePath(QStringLiteral("app"));
        QDir().mkpath(m_paths.executable);
        m_importPath = m_dir.filePath(QStringLiteral("import.json"));
        m_dialogs.openAnswer = m_importPath;
        m_store = std::make_unique<NoteProvider>(StorageService(&m_state, &m_paths, &m_dialogs, nullptr));
        QEventLoop loop;
        QObject::connect(m_store.get(), &NoteProvider::loaded, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        if (!m_store->isLoaded())
            loop.exec();
        if (!m_store->isLoaded() || !waitForFuture(m_store->whenWritten(), 60000))
            fail("the store did not load");
        m_lastNotes = m_store->allNotes();
        m_lastFolders = m_store->allFolders();
    }

    void import(const QByteArray& bytes, const std::optional<AppData>& expected) {
        QFile file(m_importPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            fail("cannot write the import file");
        file.close();

        const QFuture<bool> imported = m_store->importData();
        if (!waitForFuture(imported, 60000))
            fail("the import did not finish");
        if (imported.result() != expected.has_value())
            fail("the import and the reader disagree on a file");
        if (m_store->allNotes() != (expected ? expected->notes : m_lastNotes) ||
            m_store->allFolders() != (expected ? expected->folders : m_lastFolders))
            fail(expected ? "the store does not hold what was imported" : "a refused import changed the store");
        if (!expected)
            return;
        m_lastNotes = expected->notes;
        m_lastFolders = expected->folders;

        checkViews();
        if (!waitForFuture(m_store->whenWritten(), 60000))
            fail("the save after the import did not finish");
        checkDataFile();

        changeImported();
        checkViews();
        if (!waitForFuture(m_store->whenWritten(), 60000))
            fail("the saves after the changes did not finish");
        m_lastNotes = m_store->allNotes();
        m_lastFolders = m_store->allFolders();
        checkDataFile();
    }

private:
    static QString tempRoot() {
        const QString shm = QStringLiteral("/dev/shm");
        return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    }

    QByteArray readData() const {
        QFile file(m_paths.executable + QStringLiteral("/data/") + StorageService::dataFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void checkDataFile() const {
        const std::optional<AppData> onDisk = AppData::fromJson(readData());
        if (!onDisk || onDisk->notes != m_lastNotes || onDisk->folders != m_lastFolders)
            fail("the data file differs from the store");
    }

    // A few operations on whatever was imported: a new folder, a copy of the first note, and a note and a
    // folder moved to the end of their lists.
    void changeImported() {
        NoteProvider& store = *m_store;
        store.createFolder(QStringLiteral("New"), QStringLiteral("folder"), 0, false);
        const QList<Folder> live = store.folders();
        if (live.isEmpty() || live.last().id != store.selectedFolderId())
            fail("a new folder is not listed last");
        store.reorderFolders(0, int(live.size()));

        const QList<Note> all = store.allNotes();
        if (!all.isEmpty() && !store.duplicateNote(all.first().id))
            fail("a note could not be duplicated");
        store.selectFolder(NoteProvider::allViewId);
        store.setSortOrder(NoteSortOrder::manual);
        store.reorderNotes(0, int(store.filteredNoteIds().size()));
        checkFilteredView();
        store.setSortOrder(NoteSortOrder::updatedAtDesc);
    }

    // Every view and count agrees with the records.
    void checkViews() {
        NoteProvider& store = *m_store;
        const QList<Note> all = store.allNotes();
        const QList<Note> live = store.notes();
        const QList<Note> trash = store.trashNotes();
        if (live.size() + trash.size() != all.size())
            fail("live and trashed notes do not add up to all notes");
        const NoteProvider::NoteCounts counts = store.noteCounts();
        if (counts.all != live.size() || counts.trash != trash.size())
            fail("the counts differ from the lists");

        QStringList views = {NoteProvider::allViewId, NoteProvider::favoritesViewId, NoteProvider::trashViewId};
        for (const Folder& folder : store.allFolders())
            views << folder.id;
        for (const Note& note : all)
            views << note.folderId;
        views.removeDuplicates();
        // Every order lists the same notes, pinned ones first.
        const NoteSortOrder orders[] = {NoteSortOrder::manual,    NoteSortOrder::updatedAtDesc,
                                        NoteSortOrder::updatedAtAsc, NoteSortOrder::titleAsc,
                                        NoteSortOrder::titleDesc, NoteSortOrder::createdAtDesc};
        for (const QString& view : std::as_const(views)) {
            store.selectFolder(view);
            std::optional<QStringList> members;
            for (const NoteSortOrder order : orders) {
                store.setSortOrder(order);
                QStringList ids = checkFilteredView();
                ids.sort();
                if (members && ids != *members)
                    fail("two sort orders list different notes");
                members = ids;
            }
        }
        store.setSortOrder(NoteSortOrder::updatedAtDesc);
        store.selectFolder(NoteProvider::allViewId);

        // Searches for pieces of the records' own texts, checked against a plain scan.
        QStringList queries = {QString()};
        for (qsizetype i = 0; i < all.size() && i < 4; ++i) {
            queries << all[i].title.mid(1, 3) << all[i].content.mid(all[i].content.size() / 2, 2);
            if (!all[i].tags.isEmpty())
                queries << all[i].tags.first().toUpper();
        }
        for (const QString& query : std::as_const(queries)) {
            if (store.liveNoteIdsContaining(query) != plainSearch(live, query))
                fail("the search differs from a plain scan of the records");
            store.setSearchQuery(query);
            checkFilteredView();
        }
        store.setSearchQuery(QString());
    }

    // The listed ids name the listed notes, pinned ones first; answers the ids.
    QStringList checkFilteredView() const {
        const QStringList ids = m_store->filteredNoteIds();
        const QList<Note> notes = m_store->filteredNotes();
        if (ids.size() != notes.size())
            fail("the filtered ids and notes differ in length");
        for (qsizetype i = 0; i < ids.size(); ++i) {
            if (ids[i] != notes[i].id || !m_store->noteById(ids[i]))
                fail("a filtered id names no note");
            if (i > 0 && notes[i].isPinned && !notes[i - 1].isPinned)
                fail("a pinned note is listed after an unpinned one");
        }
        return ids;
    }

    QStringList plainSearch(const QList<Note>& live, const QString& query) const {
        const QString lower = query.toLower();
        QStringList ids;
        for (const Note& note : live) {
            if (m_store->isFolderLocked(note.folderId))
                continue;
            bool hit = note.title.toLower().contains(lower) || note.content.toLower().contains(lower);
            for (const QString& tag : note.tags)
                hit = hit || tag.toLower().contains(lower);
            if (hit)
                ids << note.id;
        }
        return ids;
    }

    QTemporaryDir m_dir;
    TestPaths m_paths;
    StorageModeState m_state;
    FakeFileDialogs m_dialogs;
    QString m_importPath;
    std::unique_ptr<NoteProvider> m_store;
    QList<Note> m_lastNotes;
    QList<Folder> m_lastFolders;
};

ImportBench* bench = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static int appArgc = 1;
    static char* appArgv[] = {(*argv)[0], nullptr};
    Q_UNUSED(argc);
    new QCoreApplication(appArgc, appArgv);
    bench = new ImportBench();
    // libFuzzer ends a run with exit(): the store goes first, then its temporary installation.
    std::atexit([] { delete std::exchange(bench, nullptr); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<AppData> first = AppData::fromJson(bytes);
    if (!first) {
        bench->import(bytes, std::nullopt);
        return 0;
    }
    const QByteArray written = first->toJson();
    const std::optional<AppData> second = AppData::fromJson(written);
    if (!second)
        fail("the reader refused what the writer wrote");
    if (second->toJson() != written)
        fail("a document changed between two reads");
    // The written form has every time stamp spelled out, so the store's own read of it must equal ours.
    bench->import(written, second);
    return 0;
}

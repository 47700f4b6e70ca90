#pragma once

// The note store's sandbox: an isolated installation (see sandbox.h) with the store's data file, the store
// started on it, and a small database whose every note sits in a different corner of the view rules.

#include "records.h"
#include "sandbox.h"

#include "models/app_data.h"
#include "providers/note_provider.h"

#include <QFuture>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>

class NoteSandbox : public Sandbox {
public:
    void writeData(const AppData& data) const { writeBytes(dataPath(), data.toJson()); }
    std::optional<AppData> readData() const { return AppData::fromJson(readBytes(dataPath())); }

    // A regular file where the working directory belongs: every save fails, also for root.
    bool breakWorkDir() const {
        QDir(workDir()).removeRecursively();
        return writeBytes(workDir(), "not a directory");
    }
    // With the application-support directory broken too, a start has nowhere to write either.
    bool breakEveryDir() const { return breakWorkDir() && writeBytes(paths.support, "not a directory"); }
    bool repairWorkDir() const { return QFile::remove(workDir()) && QDir().mkpath(workDir()); }

    // Starts the store and waits for its initial load.
    std::unique_ptr<NoteProvider> start(NoteProvider::Seams seams = {}) {
        auto store = std::make_unique<NoteProvider>(storage(), std::move(seams));
        if (!QTest::qWaitFor([&] { return store->isLoaded(); }, 10000))
            return nullptr;
        return store;
    }
};

template <typename T> bool waitFor(const QFuture<T>& future) {
    return QTest::qWaitFor([&] { return future.isFinished(); }, 10000);
}

// Waits for an operation that finishes through the event loop and answers its result.
template <typename T> T resultOf(const QFuture<T>& future) {
    if (!waitFor(future))
        qFatal("operation did not finish");
    return future.result();
}

// Folders: f1 live, f2 protected with the password "secret", f3 in the trash.
// Notes (store order):
//   n1 f1 "apple pie"     favourite, tag Food, content "Sweet dessert"
//   n2 f1 "Pinned plan"   pinned, content "yellow fruit #plan ahead"
//   n3 f2 "Cherry"        favourite, in the locked folder
//   n4 f3 "Date"          live itself, but its folder is in the trash
//   n5 f1 "Elder"         in the trash
//   n6 "nowhere" "Banana split"  names no folder, tag Planning
//   n7 f2 "Grape"         in the trash, in the locked folder
inline AppData sampleDatabase() {
    AppData data;
    data.folders = {folderRecord("f1", "Alpha", 0),
                    folderRecord("f2", "Beta", 1, false, true, NoteProvider::passwordCheckValue("secret")),
                    folderRecord("f3", "Gamma", 2, true)};

    Note n1 = noteRecord("n1", "f1", "apple pie", 1, 5);
    n1.isFavorite = true;
    n1.tags = {"Food"};
    n1.content = "Sweet dessert";
    Note n2 = noteRecord("n2", "f1", "Pinned plan", 2, 4);
    n2.isPinned = true;
    n2.orderIndex = 5;
    n2.content = "yellow fruit #plan ahead";
    Note n3 = noteRecord("n3", "f2", "Cherry", 3, 3);
    n3.isFavorite = true;
    n3.content = "secret stuff";
    Note n4 = noteRecord("n4", "f3", "Date", 4, 2);
    Note n5 = noteRecord("n5", "f1", "Elder", 5, 1);
    n5.isDeleted = true;
    n5.deletedAt = at(50);
    Note n6 = noteRecord("n6", "nowhere", "Banana split", 6, 9);
    n6.tags = {"Planning"};
    n6.orderIndex = 1;
    Note n7 = noteRecord("n7", "f2", "Grape", 7, 7);
    n7.isDeleted = true;
    n7.deletedAt = at(51);
    data.notes = {n1, n2, n3, n4, n5, n6, n7};
    return data;
}

inline QStringList idsOf(const QList<Note>& notes) {
    QStringList ids;
    for (const Note& note : notes)
        ids << note.id;
    return ids;
}

inline QStringList idsOf(const QList<Folder>& folders) {
    QStringList ids;
    for (const Folder& folder : folders)
        ids << folder.id;
    return ids;
}

inline const Note* findNote(const QList<Note>& notes, const QString& id) {
    for (const Note& note : notes) {
        if (note.id == id)
            return &note;
    }
    return nullptr;
}

#pragma once

// Shared by the note store's tests: an isolated installation in a temporary directory, a fresh
// process-wide storage mode, scripted file dialogs, and a small database whose every note sits in a
// different corner of the view rules.

#include "models/app_data.h"
#include "providers/note_provider.h"
#include "services/platform.h"
#include "services/storage_mode_state.h"
#include "services/storage_service.h"
#include "test_platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

class ScriptedDialogs final : public FileDialogs {
public:
    std::optional<QString> answer;
    int asked = 0;
    std::optional<QString> saveFile(const QString&, const QString&, const QStringList&) override {
        ++asked;
        return answer;
    }
    std::optional<QString> openFile(const QStringList&) override {
        ++asked;
        return answer;
    }
    std::optional<QString> pickFolder() override { return answer; }
};

class NoteSandbox {
public:
    NoteSandbox() {
        paths.support = tmp.filePath(QStringLiteral("support"));
        paths.executable = tmp.filePath(QStringLiteral("app"));
        QDir().mkpath(paths.executable);
    }

    StorageService storage() { return StorageService(&state, &paths, &dialogs, nullptr); }

    // The portable working directory, where the data file lives in these tests.
    QString workDir() const { return paths.executable + QStringLiteral("/data"); }
    QString dataPath() const { return workDir() + QStringLiteral("/zeltrova_data.json"); }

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
    std::unique_ptr<NoteProvider> start() {
        auto store = std::make_unique<NoteProvider>(storage());
        if (!QTest::qWaitFor([&] { return store->isLoaded(); }, 10000))
            return nullptr;
        return store;
    }

    static bool writeBytes(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    static QByteArray readBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir tmp;
    TestPaths paths;
    StorageModeState state;
    ScriptedDialogs dialogs;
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

inline Timestamp at(int second) {
    // 2026-03-01T09:00:00 local, plus the given seconds.
    return Timestamp::fromLocalMicros(1'772'355'600'000'000LL + qint64(second) * 1'000'000LL);
}

inline Folder folderRecord(const QString& id, const QString& name, qint64 orderIndex, bool isDeleted = false,
                           bool isProtected = false, std::optional<QString> password = std::nullopt) {
    Folder folder;
    folder.id = id;
    folder.name = name;
    folder.orderIndex = orderIndex;
    folder.isDeleted = isDeleted;
    folder.isProtected = isProtected;
    folder.password = std::move(password);
    folder.createdAt = at(0);
    return folder;
}

inline Note noteRecord(const QString& id, const QString& folderId, const QString& title, int updated,
                       int created = 0) {
    Note note;
    note.id = id;
    note.folderId = folderId;
    note.title = title;
    note.createdAt = at(created);
    note.updatedAt = at(updated);
    return note;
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

/*
 * Scripts what file pickers answer and records what is asked to be opened, so a dialog test runs
 * without a real picker or another program. DialogSandbox builds a new scope around both fakes; a
 * test then sets the answer before the action and reads the counters and the opened list after it.
 * Test data goes to disk through writeFile() before the stores load.
 */
#pragma once

// Shared by the dialog tests: scripted platform seams, a database written before the stores load, and a
// window to open dialogs in.

#include "ui_sandbox.h"

#include "models/app_data.h"
#include "services/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

class FakeFileDialogs final : public FileDialogs {
public:
    // One answer shared by the save, open and folder pickers. Left unset, they return nullopt, as
    // when no path is chosen.
    std::optional<QString> answer;
    int saveAsked = 0;
    int openAsked = 0;
    std::optional<QString> saveFile(const QString&, const QString&, const QStringList&) override {
        ++saveAsked;
        return answer;
    }
    std::optional<QString> openFile(const QStringList&) override {
        ++openAsked;
        return answer;
    }
    std::optional<QString> pickFolder() override { return answer; }
};

class FakeOpener final : public SystemOpener {
public:
    QStringList opened;
    bool open(const QString& pathOrUrl) override {
        opened << pathOrUrl;
        return true;
    }
};

// A sandbox whose stores ask the fakes above for files and for opening folders.
class DialogSandbox : public UiSandbox {
public:
    // Assigned in the body because dialogs and opener are constructed by then; the base's own
    // scope, if it made one, is replaced.
    DialogSandbox() { scope = std::make_unique<AppScope>(state.get(), &paths, &dialogs, &opener); }

    QString dataPath() const { return workDir() + QStringLiteral("/zeltrova_data.json"); }

    static bool writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A short write counts as failure too, so true means that the whole content was handed to
        // the file.
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        // A file that can't be opened and an empty file both give an empty array; a test that must
        // tell them apart has to check existence itself.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FakeFileDialogs dialogs;
    FakeOpener opener;
};

inline Note testNote(const QString& id, const QString& folderId, const QString& title,
                     const QString& content = {}, const QStringList& tags = {}) {
    Note note;
    note.id = id;
    note.folderId = folderId;
    note.title = title;
    note.content = content;
    note.tags = tags;
    return note;
}

inline Folder testFolder(const QString& id, const QString& name, qint64 orderIndex,
                         std::optional<QString> password = std::nullopt) {
    Folder folder;
    folder.id = id;
    folder.name = name;
    folder.orderIndex = orderIndex;
    // Protection follows from the password being present, not from its text: an empty string still
    // gives a protected folder, and only nullopt leaves it open.
    folder.isProtected = password.has_value();
    folder.password = std::move(password);
    return folder;
}

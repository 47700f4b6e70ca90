#pragma once

// The platform seams a test scripts: file dialogs that answer what the test chose and an opener that
// records what it was asked to open.

#include "services/platform.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>

// File dialogs that answer what a test scripted and record what they were asked. `answer` answers every
// kind of dialog (none: cancelled) unless the kind's own answer is set.
class FakeFileDialogs final : public FileDialogs {
public:
    struct SaveRequest {
        QString title;
        QString suggestedName;
        QStringList extensions;
    };

    std::optional<QString> answer;
    std::optional<QString> saveAnswer;
    std::optional<QString> openAnswer;
    std::optional<QString> folderAnswer;

    QList<SaveRequest> saveRequests;
    int saveAsked = 0;
    int openAsked = 0;
    int folderAsked = 0;
    // The extensions of the last file dialog, saving or opening.
    QStringList lastExtensions;

    int asked() const { return saveAsked + openAsked + folderAsked; }

    std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                    const QStringList& extensions) override {
        ++saveAsked;
        saveRequests.append({title, suggestedName, extensions});
        lastExtensions = extensions;
        return saveAnswer ? saveAnswer : answer;
    }
    std::optional<QString> openFile(const QStringList& extensions) override {
        ++openAsked;
        lastExtensions = extensions;
        return openAnswer ? openAnswer : answer;
    }
    std::optional<QString> pickFolder() override {
        ++folderAsked;
        return folderAnswer ? folderAnswer : answer;
    }
};

// Records every target it was given, and on which thread; answers `succeeds`, and false for the targets
// listed in `failing`.
class RecordingOpener final : public SystemOpener {
public:
    QStringList opened;
    QList<QThread*> threads;
    QStringList failing;
    bool succeeds = true;

    bool open(const QString& pathOrUrl) override {
        opened << pathOrUrl;
        threads << QThread::currentThread();
        return succeeds && !failing.contains(pathOrUrl);
    }
};

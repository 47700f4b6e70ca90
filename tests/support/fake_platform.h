#pragma once

#include "services/platform.h"

#include <QStringList>

#include <optional>

// File dialogs that answer what a test scripted and record what they were asked.
class FakeFileDialogs final : public FileDialogs {
public:
    struct SaveRequest {
        QString title;
        QString suggestedName;
        QStringList extensions;
    };

    std::optional<QString> saveAnswer;
    std::optional<QString> openAnswer;
    std::optional<QString> folderAnswer;
    QList<SaveRequest> saveRequests;
    int openRequests = 0;
    int folderRequests = 0;

    std::optional<QString> saveFile(const QString& title, const QString& suggestedName,
                                    const QStringList& extensions) override {
        saveRequests.append({title, suggestedName, extensions});
        return saveAnswer;
    }
    std::optional<QString> openFile(const QStringList&) override {
        ++openRequests;
        return openAnswer;
    }
    std::optional<QString> pickFolder() override {
        ++folderRequests;
        return folderAnswer;
    }
};

// A system opener that records every target it was given, and fails for targets listed in `failing`.
class FakeSystemOpener final : public SystemOpener {
public:
    QStringList opened;
    QStringList failing;
    bool open(const QString& pathOrUrl) override {
        opened.append(pathOrUrl);
        return !failing.contains(pathOrUrl);
    }
};

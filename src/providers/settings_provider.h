#pragma once

#include "providers/preference_types.h"
#include "services/storage_service.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QThreadPool>

// Note card style, default editor view, the storage mode with the working directory's path, and the busy
// flag of a storage-mode switch.
//
// The saved settings are read off the user-interface thread after construction; until they arrive the
// fields hold their defaults. File work (load, writes, the switch) runs in order on the store's own thread.
class SettingsProvider final : public QObject {
    Q_OBJECT

public:
    explicit SettingsProvider(StorageService storage, QObject* parent = nullptr);
    // Waits for file work still queued, so a change just before quitting is not lost.
    ~SettingsProvider() override;

    NoteCardStyle noteCardStyle() const { return m_noteCardStyle; }
    DefaultViewMode defaultViewMode() const { return m_defaultViewMode; }
    // The storage mode in force (portable until the load has resolved it).
    StorageMode storageMode() const { return m_storageMode; }
    // Empty until the load has resolved the working directory.
    QString workingDirPath() const { return m_workingDirPath; }
    bool isSwitchingStorage() const { return m_isSwitchingStorage; }

    // Setting the current value does nothing; otherwise notifies and writes the settings file.
    void setNoteCardStyle(NoteCardStyle style);
    void setDefaultViewMode(DefaultViewMode mode);

    // Copies the working directory to the other mode's directory and makes that mode active. Answers
    // whether `mode` is in force afterwards. The requested mode already in force answers true at once;
    // a request while another switch runs answers false. While switching, isSwitchingStorage() is true
    // (notified on entry and exit); on success the fields follow the new directory and the settings file
    // is written there before the answer arrives. On failure every other field is unchanged.
    // The answer is delivered through the event loop: wait for it with a watcher, never by blocking the
    // user-interface thread.
    QFuture<bool> setStorageMode(StorageMode mode);
    // Shows the working directory in the system's file manager.
    QFuture<void> openWorkingFolder();

    // True once the load has run (also when it failed); loaded() is emitted then.
    bool isLoaded() const { return m_loaded; }
    // The most recently started settings write (a finished future answering true when nothing was written
    // yet). Writes run in order, so when it has finished every earlier one has too.
    QFuture<bool> lastWrite() const { return m_lastWrite; }

signals:
    void changed();
    void loaded();
    // After each write of the settings file, with the write's answer.
    void written(bool ok);

private:
    void loadSavedSettings();
    QFuture<bool> saveAllSettings();

    StorageService m_storage;
    NoteCardStyle m_noteCardStyle = NoteCardStyle::detailed;
    DefaultViewMode m_defaultViewMode = DefaultViewMode::edit;
    StorageMode m_storageMode = StorageMode::portable;
    QString m_workingDirPath;
    bool m_isSwitchingStorage = false;
    bool m_loaded = false;
    // Whether m_storageMode is known to match the process-wide mode (the load resolved it).
    bool m_modeKnown = false;
    QFuture<bool> m_lastWrite;
    QThreadPool m_worker;
};

#pragma once

#include "providers/preference_store.h"
#include "providers/preference_types.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>

template <typename T> class QPromise;

// Note card style, default editor view, the storage mode with the working directory's path, and the busy
// flag of a storage-mode switch.
//
// The saved settings are read off the user-interface thread after construction; until they arrive the
// fields hold their defaults, and the setters and the switch wait for them (PreferenceStore). File work
// (load, writes, the switch) runs in order on the file thread.
class SettingsProvider final : public PreferenceStore {
    Q_OBJECT

public:
    // Going, waits for file work still queued, so a change just before quitting is not lost.
    explicit SettingsProvider(StorageService storage, QObject* parent = nullptr);

    NoteCardStyle noteCardStyle() const { return m_noteCardStyle; }
    DefaultViewMode defaultViewMode() const { return m_defaultViewMode; }
    // The storage mode in force (portable until the load has resolved it).
    StorageMode storageMode() const { return m_storageMode; }
    // Empty until the load has resolved the working directory.
    QString workingDirPath() const { return m_workingDirPath; }
    bool isSwitchingStorage() const { return m_isSwitchingStorage; }
    // The spell checker's dictionary: followLanguage (the display language's where one is installed),
    // spellCheckOff, or a dictionary's name ("en_GB").
    QString spellCheckDictionary() const { return m_spellCheckDictionary; }
    static inline const QString followLanguage = QString();
    static inline const QString spellCheckOff = QStringLiteral("off");

    // Setting the current value does nothing; otherwise notifies and writes the settings file.
    void setNoteCardStyle(NoteCardStyle style);
    void setDefaultViewMode(DefaultViewMode mode);
    void setSpellCheckDictionary(const QString& choice);

    // Copies the working directory to the other mode's directory and makes that mode active. Answers
    // whether `mode` is in force afterwards. The requested mode already in force answers true at once;
    // a request while another switch runs answers false. While switching, isSwitchingStorage() is true
    // (notified on entry and exit); on success the fields follow the new directory and the settings file
    // is written there before the answer arrives. On failure every other field is unchanged.
    // The answer is delivered through the event loop: wait for it with a watcher, never by blocking the
    // user-interface thread.
    //
    // With `askOverwrite`, the switch first counts the notes of the current data file and of the one in the
    // new directory; when the new directory holds more, it asks (on this thread, still busy) and goes on only
    // if the reply is true; a false reply answers false with nothing copied. Later replies are ignored.
    using OverwriteQuestion = std::function<void(const StorageService::NoteCounts& counts,
                                                 std::function<void(bool proceed)> reply)>;
    QFuture<bool> setStorageMode(StorageMode mode, OverwriteQuestion askOverwrite = {});
    // After a switch that answered true: where the data file found in the new directory was kept before
    // being replaced (empty when there was none to keep). See StorageService::switchStorageMode.
    QString lastSwitchKeptCopy() const { return m_lastSwitchKeptCopy; }
    // Asked on the user-interface thread before a switch starts, with the directory the new mode would use;
    // answering false refuses the switch (the answer is false, nothing is copied). The program refuses a
    // directory that another running copy holds, so that one database never gets two writers.
    void setSwitchGuard(std::function<bool(const QString& targetDir)> guard) {
        m_switchGuard = std::move(guard);
    }
    // Shows the working directory in the system's file manager: the directory is resolved on the store's
    // thread, the file manager asked on the user-interface thread. Finishes once it was asked.
    QFuture<void> openWorkingFolder();

private:
    using Finish = std::function<void(bool inForce)>;
    void startSwitch(StorageMode mode, OverwriteQuestion askOverwrite,
                     const std::shared_ptr<QPromise<bool>>& answer);
    void runSwitch(StorageMode mode, Finish finish);
    void saveAllSettings();

    NoteCardStyle m_noteCardStyle = NoteCardStyle::detailed;
    DefaultViewMode m_defaultViewMode = DefaultViewMode::edit;
    QString m_spellCheckDictionary = followLanguage;
    StorageMode m_storageMode = StorageMode::portable;
    QString m_workingDirPath;
    QString m_lastSwitchKeptCopy;
    bool m_isSwitchingStorage = false;
    std::function<bool(const QString&)> m_switchGuard;
    // Whether m_storageMode is known to match the process-wide mode (the load resolved it).
    bool m_modeKnown = false;
    Load m_load;
};

#pragma once

#include "models/app_data.h"
#include "models/json_writer.h"
#include "services/storage_mode_state.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class PlatformPaths;
class FileDialogs;
class SystemOpener;

// The application's only gateway to its files: the working directory of the storage mode, the data file
// with its safe save, the daily backup, the three settings files, full export and import and the switch
// between storage modes.
//
// Every method is synchronous and may be called on any thread; the stores call the file operations on the
// file thread (files()). The dialog methods (exportData, importData, askExportPath, askImportPath) and the
// file manager (openWorkingFolderInExplorer, openFolderInExplorer) must be called on the user-interface
// thread. A service holds nothing but its seams: copies of it are interchangeable.
//
// Every write into the working directory (data file, settings files, word list, backups, the copy of a
// damaged data file) and the storage switch run on the file thread, one after another: called there, at
// once; called on another thread, after the work handed over before, with the caller waiting. So no write
// lands in the old directory after the switch has copied it. Files are read only when they are regular files
// of at most maxReadBytes.
// Every file of the working directory and the configuration file is written whole through a temporary
// file created anew beside it (durable_file::Replacement): a link planted at a temporary name is never
// written through, while a data or settings file the user keeps as a link is saved where the link points.
class StorageService final {
public:
    // All pointers must outlive the service. `dialogs` and `opener` may be null where unused.
    StorageService(StorageModeState* modeState, const PlatformPaths* paths, FileDialogs* dialogs = nullptr,
                   SystemOpener* opener = nullptr);

    // The one thread of the process's file work, shared by every service of the same storage state: the
    // stores hand their loads, saves and the switch to it.
    FileExecutor& files() const { return m_modeState->files(); }

    static inline const QString dataFileName = QStringLiteral("zeltrova_data.json");
    static inline const QString configFileName = QStringLiteral("zeltrova_config.json");
    static inline const QString settingsFileName = QStringLiteral("zeltrova_settings.json");
    static inline const QString themeFileName = QStringLiteral("zeltrova_theme.json");
    static inline const QString languageFileName = QStringLiteral("zeltrova_lang.json");
    // The words the user added to the spell checker's dictionary, one a line (UTF-8).
    static inline const QString wordListFileName = QStringLiteral("zeltrova_words.txt");
    // Locked by the copy of the program that works in the directory; a storage switch leaves it where it is.
    static inline const QString lockFileName = QStringLiteral(".zeltrova.lock");
    // The largest file read (data file, import, settings files); larger ones are refused as unreadable.
    static constexpr qint64 maxReadBytes = qint64(1) << 30;

    // Resolves the storage mode once per process (waiting if another caller is resolving it). When the
    // configuration asks for no application-support storage but the portable directory cannot be created or
    // written (a read-only installation) and holds no data file, this run uses the application-support
    // directory and the active mode is appData; the configuration file is not touched. A portable directory
    // that holds a data file stays in use even when it cannot be written: the user's notes are shown and
    // their saves fail visibly, instead of a second, empty database starting elsewhere.
    void resolveStorageMode();
    StorageMode activeStorageMode();

    // The working directory of the active mode, created with its parents if missing; none if it cannot be
    // created. A directory that cannot be written is still answered: its files can be read, writes fail.
    std::optional<QString> getWorkingDir();

    // The data file, or none when it is missing or unreadable (an unreadable one is first copied aside to
    // "<data file>.corrupted_<milliseconds>").
    std::optional<AppData> loadData();
    // Writes through "<data file>.tmp" (synced, created anew: never written through a link found there),
    // keeps the previous file as ".bak", renames into place and syncs the directory. A data file that is a
    // symbolic link is saved through it: the three files lie beside the link's target, and the link stays.
    // Saves from any thread or instance run one at a time, on the file thread.
    // When another program changed the data file since this process last loaded or saved it, its version
    // is first kept as "<data file>.conflict_<milliseconds>" and `keptOtherVersion` (if given) receives
    // that path; otherwise it is cleared. If that version cannot be kept, nothing is overwritten and the
    // save fails. A failed save leaves in `error` (if given) the errno of the step that failed (EROFS or
    // EACCES for a directory that cannot be written), a successful one 0.
    bool saveData(const AppData& data, QString* keptOtherVersion = nullptr, int* error = nullptr);
    // --- Versions another computer wrote (a file-sync tool works in the directory) ---------------------
    // The data file as it stands now, when another program changed it since this process last loaded or
    // saved it; none otherwise, and none when there is no regular data file.
    std::optional<DataFileStamp> changedDataFile();
    // Reads the data file with no side effect: a file that does not parse (half-written, say) gives none
    // and stays as it is. `stamp` (if given) receives the identity of the file read.
    std::optional<AppData> readDataFile(DataFileStamp* stamp = nullptr);
    // The data file's bytes, unparsed (none when there is no regular data file or it cannot be read).
    std::optional<QByteArray> readDataFileBytes(DataFileStamp* stamp = nullptr);
    // The data file named by `stamp` counts as read: unless it changes again, the next save replaces it
    // without keeping it aside.
    void acceptDataFile(const DataFileStamp& stamp);
    // The conflict files sync tools leave beside the data file (Syncthing's
    // "zeltrova_data.sync-conflict-<date>-<time>-<device>.json", other tools' "zeltrova_data (... conflicted
    // copy ...).json"), oldest first.
    QStringList syncConflictFiles();
    // Moves a conflict file that has been merged into "backups/merged", so that it is merged once; false
    // when it could not be moved.
    bool setAsideMergedFile(const QString& path);
    // The directories to watch for another program's versions of the data file: the working directory, and
    // the directory of the file a linked data file points to.
    QStringList watchedDirectories();
    // Writes the ignore file of Syncthing (".stignore") into the working directory unless one is there: the
    // files that belong to this computer alone (temporary files, the previous save, the backups, the
    // history, the lock) are then not carried to the others.
    void writeSyncIgnore();
    static inline const QString syncIgnoreFileName = QStringLiteral(".stignore");

    // Writes today's backup once and keeps the seven newest ".json" files in "backups".
    void performDailyBackup(const AppData& data);

    std::optional<QJsonObject> loadSettings();
    bool saveSettings(const OrderedJsonObject& settings);
    std::optional<QString> loadThemeMode();
    bool saveThemeMode(const QString& mode);
    std::optional<QString> loadLanguage();
    bool saveLanguage(const QString& language);
    // The user's word list (empty when there is none); saved whole, one word a line.
    QStringList loadWordList();
    bool saveWordList(const QStringList& words);

    // Full export through the save dialog: the written path, or none when cancelled or failed.
    std::optional<QString> exportData(const AppData& data);
    // Full import through the open dialog: the database read, or none when cancelled or failed.
    std::optional<AppData> importData();
    // The two halves of each, so that a store can ask on the user-interface thread and read or write a
    // large database on the file thread: the dialogs (UI thread only) and the file work (any thread).
    std::optional<QString> askExportPath();
    bool writeExport(const QString& path, const AppData& data);
    std::optional<QString> askImportPath();
    std::optional<AppData> readImport(const QString& path);

    // Copies the working directory to the other mode's directory and records the mode. True when `mode` is
    // in force afterwards; on failure false, with the active mode unchanged. Saves wait while it copies, so
    // none is written to the old directory after its copy was taken.
    // A data file already in the new directory that differs from the one copied there is first kept as
    // "backups/replaced/zeltrova_data_<local date and time>.json" (beyond the pruning of the daily backups),
    // and `keptTargetData` (if given) receives its path; when it cannot be kept, the switch fails before
    // anything is copied. A data file that is a link is written through it.
    bool switchStorageMode(StorageMode mode, QString* keptTargetData = nullptr);
    // How many notes the data file of the working directory and the one in `mode`'s directory hold, to ask
    // before a switch would replace more notes than it brings; -1 where there is no readable data file.
    struct NoteCounts {
        qsizetype current = -1;
        qsizetype target = -1;
    };
    NoteCounts countNotesForSwitch(StorageMode mode);
    // The working directory a mode uses (not created).
    QString directoryFor(StorageMode mode) const;

    // Resolves the working directory and shows it in the file manager. User-interface thread only.
    void openWorkingFolderInExplorer();
    // Shows `dir` in the file manager through the system opener. User-interface thread only.
    void openFolderInExplorer(const QString& dir);

    // Called after every successful fsync of a file or directory with its path; lets tests check that data
    // reaches the device before it is renamed into place. Not for production use.
    using SyncObserver = void (*)(const QString& path);
    static void setSyncObserver(SyncObserver observer);
    // Called before each fsync of a file or directory; a non-zero answer is taken as the errno that sync
    // failed with, and the sync is skipped. Lets tests meet file systems that refuse to sync. Not for
    // production use.
    using SyncFault = int (*)(const QString& path);
    static void setSyncFault(SyncFault fault);

private:
    bool onFileThread() const { return m_modeState->files().isCurrentThread(); }
    bool keepOtherWritersVersion(const QString& path, const QString& target, QString* keptPath);
    bool switchDataFile(const QString& oldDir, const QString& newDir, QString* keptPath);

    StorageModeState* m_modeState;
    const PlatformPaths* m_paths;
    FileDialogs* m_dialogs;
    SystemOpener* m_opener;
};

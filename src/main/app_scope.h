#pragma once

#include "services/storage_service.h"

#include <QFuture>

#include <memory>

class FileDialogs;
class LocaleProvider;
class NoteProvider;
class PlatformPaths;
class SettingsProvider;
class SpellCheckProvider;
class StorageModeState;
class SystemOpener;
class ThemeProvider;

// The four stores every screen element looks up, each created on its first lookup with its own storage
// service and kept until the scope ends. They are registered in the order theme, notes, language,
// settings, and released in the reverse order.
class AppScope final {
public:
    // All pointers must outlive the scope; `dialogs` and `opener` may be null where unused.
    AppScope(StorageModeState* modeState, const PlatformPaths* paths, FileDialogs* dialogs,
             SystemOpener* opener);
    ~AppScope();
    // The note store, once created, starts its load only when `ready` has finished (while another copy
    // of the program still finishes its writes). Set before the note store is first looked up.
    void holdNotesLoadUntil(QFuture<void> ready) { m_notesLoadAfter = std::move(ready); }
    AppScope(const AppScope&) = delete;
    AppScope& operator=(const AppScope&) = delete;

    ThemeProvider& theme();
    NoteProvider& notes();
    LocaleProvider& locale();
    SettingsProvider& settings();
    // The spell checker, following the settings' dictionary choice and the display language once both
    // have loaded.
    SpellCheckProvider& spelling();

    bool hasTheme() const { return bool(m_theme); }
    bool hasNotes() const { return bool(m_notes); }
    bool hasLocale() const { return bool(m_locale); }
    bool hasSettings() const { return bool(m_settings); }

    StorageService makeStorage() const { return StorageService(m_modeState, m_paths, m_dialogs, m_opener); }
    // The platform seams the scope was given (null where unused).
    FileDialogs* fileDialogs() const { return m_dialogs; }
    SystemOpener* systemOpener() const { return m_opener; }

private:
    StorageModeState* m_modeState;
    const PlatformPaths* m_paths;
    FileDialogs* m_dialogs;
    SystemOpener* m_opener;
    QFuture<void> m_notesLoadAfter;

    // Declaration order is the registration order; members are destroyed in reverse.
    std::unique_ptr<ThemeProvider> m_theme;
    std::unique_ptr<NoteProvider> m_notes;
    std::unique_ptr<LocaleProvider> m_locale;
    std::unique_ptr<SettingsProvider> m_settings;
    std::unique_ptr<SpellCheckProvider> m_spelling;
};

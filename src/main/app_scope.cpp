/*
 * Builds the stores on demand and wires together those that depend on one another. Looking up the
 * notes also creates the language store, and looking up the spell checker also creates the
 * settings and language stores, so one lookup can bring up several. Connections between stores use
 * the dependent store as their context object and therefore end with it.
 */
#include "main/app_scope.h"

#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "providers/settings_provider.h"
#include "providers/spell_check_provider.h"
#include "providers/theme_provider.h"

AppScope::AppScope(StorageModeState* modeState, const PlatformPaths* paths, FileDialogs* dialogs,
                   SystemOpener* opener)
    : m_modeState(modeState), m_paths(paths), m_dialogs(dialogs), m_opener(opener) {}

// Defaulted here rather than in the header, where the stores are only forward declared: unique_ptr
// needs the complete types to delete them.
AppScope::~AppScope() = default;

ThemeProvider& AppScope::theme() {
    if (!m_theme)
        m_theme = std::make_unique<ThemeProvider>(makeStorage());
    return *m_theme;
}

NoteProvider& AppScope::notes() {
    if (!m_notes) {
        NoteProvider::Seams start;
        // Read once, at creation: a future handed over after the first lookup no longer delays the
        // load.
        start.loadAfter = m_notesLoadAfter;
        m_notes = std::make_unique<NoteProvider>(makeStorage(), std::move(start));
        // Conflicting copies are titled in the language shown when they are made.
        LocaleProvider& texts = locale();
        m_notes->setConflictCopyTitleFormat(texts.conflictCopyTitleFormat());
        QObject::connect(&texts, &LocaleProvider::changed, m_notes.get(), [this] {
            m_notes->setConflictCopyTitleFormat(m_locale->conflictCopyTitleFormat());
        });
        // Another computer's theme, language and settings arrive in the same directory.
        QObject::connect(m_notes.get(), &NoteProvider::dataDirectoryChanged, m_notes.get(), [this] {
            // The members are tested instead of calling the accessors, so that a change on disk
            // does not create a store nobody has looked up.
            if (m_theme)
                m_theme->reloadFromDisk();
            if (m_locale)
                m_locale->reloadFromDisk();
            if (m_settings)
                m_settings->reloadFromDisk();
        });
    }
    return *m_notes;
}

LocaleProvider& AppScope::locale() {
    if (!m_locale)
        m_locale = std::make_unique<LocaleProvider>(makeStorage());
    return *m_locale;
}

SettingsProvider& AppScope::settings() {
    if (!m_settings)
        m_settings = std::make_unique<SettingsProvider>(makeStorage());
    return *m_settings;
}

SpellCheckProvider& AppScope::spelling() {
    if (!m_spelling) {
        m_spelling = std::make_unique<SpellCheckProvider>(makeStorage());
        SettingsProvider& chosen = settings();
        LocaleProvider& shown = locale();
        // Before both have loaded, the choice and the language are not known yet.
        const auto follow = [this, &chosen, &shown] {
            if (chosen.isLoaded() && shown.isLoaded())
                m_spelling->choose(chosen.spellCheckDictionary(), shown.language());
        };
        QObject::connect(&chosen, &SettingsProvider::changed, m_spelling.get(), follow);
        QObject::connect(&chosen, &SettingsProvider::loaded, m_spelling.get(), follow);
        QObject::connect(&shown, &LocaleProvider::changed, m_spelling.get(), follow);
        QObject::connect(&shown, &LocaleProvider::loaded, m_spelling.get(), follow);
        // Both stores may have loaded before these connections were made, so the current choice is
        // applied once directly.
        follow();
    }
    return *m_spelling;
}

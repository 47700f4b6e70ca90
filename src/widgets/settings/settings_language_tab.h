#pragma once

#include "widgets/settings/settings_page.h"

class QComboBox;
class LocaleProvider;
class QLabel;
class SettingsChoiceTile;
class SettingsProvider;
class SpellCheckProvider;

// The interface language: an English and a Japanese tile over the language store; below them the spell
// checker's dictionary (following the language, one of those installed, or off) when a checker is given.
class SettingsLanguageTab final : public SettingsPage {
    Q_OBJECT

public:
    // `settings` and `spelling` may be null: then no spell-checking choice is shown.
    SettingsLanguageTab(ThemeProvider* theme, LocaleProvider* locale, SettingsProvider* settings = nullptr,
                        SpellCheckProvider* spelling = nullptr, QWidget* parent = nullptr);
    QComboBox* spellCheckChoice() const { return m_spellChoice; }

protected:
    void retext() override;
    void restyle() override;

private:
    // The store the tiles set; the texts come from the page's table.
    LocaleProvider* m_languageStore;
    QLabel* m_header;
    SettingsChoiceTile* m_english;
    SettingsChoiceTile* m_japanese;
    SettingsProvider* m_settings;
    SpellCheckProvider* m_spelling;
    QLabel* m_spellHeader = nullptr;
    QComboBox* m_spellChoice = nullptr;
};

#pragma once

#include "widgets/settings_page.h"

class QLabel;
class SettingsChoiceTile;

// The interface language: an English and a Japanese tile over the language store.
class SettingsLanguageTab final : public SettingsPage {
    Q_OBJECT

public:
    SettingsLanguageTab(ThemeProvider* theme, LocaleProvider* locale, QWidget* parent = nullptr);

protected:
    void retext() override;
    void restyle() override;

private:
    QLabel* m_header;
    SettingsChoiceTile* m_english;
    SettingsChoiceTile* m_japanese;
};

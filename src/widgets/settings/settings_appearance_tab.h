#pragma once

#include "widgets/settings/settings_page.h"

class QLabel;
class SettingsOptionCard;
class SettingsProvider;

// How note cards look and how a note opens: two pairs of option cards over the settings store.
class SettingsAppearanceTab final : public SettingsPage {
    Q_OBJECT

public:
    SettingsAppearanceTab(SettingsProvider* settings, ThemeProvider* theme, const LocaleTexts* locale,
                          QWidget* parent = nullptr);

protected:
    void retext() override;
    void restyle() override;

private:
    void refresh();

    SettingsProvider* m_settings;
    QLabel* m_styleHeader;
    SettingsOptionCard* m_detailed;
    SettingsOptionCard* m_compact;
    QWidget* m_divider;
    QLabel* m_viewHeader;
    SettingsOptionCard* m_edit;
    SettingsOptionCard* m_preview;
};

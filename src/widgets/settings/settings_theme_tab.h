#pragma once

#include "widgets/settings/settings_page.h"

#include <QList>

class QLabel;
class SettingsAccentChip;
class SettingsChoiceTile;

// Light or dark, and the accent colour: two tiles and the twelve accent chips over the theme store.
class SettingsThemeTab final : public SettingsPage {
    Q_OBJECT

public:
    SettingsThemeTab(ThemeProvider* theme, const LocaleTexts* locale, QWidget* parent = nullptr);

protected:
    void retext() override;
    void restyle() override;

private:
    void chooseDark(bool dark);

    QLabel* m_modeHeader;
    SettingsChoiceTile* m_dark;
    SettingsChoiceTile* m_light;
    QWidget* m_divider;
    QLabel* m_accentHeader;
    QList<SettingsAccentChip*> m_chips;
};

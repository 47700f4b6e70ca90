#pragma once

#include "providers/preference_store.h"
#include "providers/preference_types.h"

#include <QRgb>

// The theme mode (saved in the theme file) and the accent colour (kept for the run only).
//
// The saved mode is read off the user-interface thread after construction; until it arrives the theme is
// dark, and a toggle waits for it (PreferenceStore). Writes run one after another on the file thread.
class ThemeProvider final : public PreferenceStore {
    Q_OBJECT

public:
    static constexpr QRgb defaultAccentColor = 0xFF5E6AD2;

    // Going, waits for writes still queued, so a toggle just before quitting is not lost.
    explicit ThemeProvider(StorageService storage, QObject* parent = nullptr);

    ThemeMode themeMode() const { return m_themeMode; }
    bool isDark() const { return m_themeMode == ThemeMode::dark; }
    // 0xAARRGGBB
    QRgb accentColor() const { return m_accentColor; }

    // Flips light and dark, notifies, and saves the new mode in the background.
    void toggleTheme();
    // Notifies; the colour is never saved, each start begins with defaultAccentColor.
    void setAccentColor(QRgb color);

private:
    ThemeMode m_themeMode = ThemeMode::dark;
    QRgb m_accentColor = defaultAccentColor;
    Load m_load;
};

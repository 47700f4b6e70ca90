/*
 * Keeps the light or dark mode and the accent colour, and tells listeners of changes.
 */
#include "providers/theme_provider.h"

ThemeProvider::ThemeProvider(StorageService storage, QObject* parent)
    : PreferenceStore(storage, parent),
      m_load(
          *this, [](StorageService& files) { return files.loadThemeMode(); },
          [this](const std::optional<QString>& saved) {
              // No saved mode, or an unknown one, leaves the default and notifies nobody.
              if (saved == QLatin1String("light")) {
                  m_themeMode = ThemeMode::light;
                  emit changed();
              } else if (saved == QLatin1String("dark")) {
                  m_themeMode = ThemeMode::dark;
                  emit changed();
              }
          }) {}

void ThemeProvider::toggleTheme() {
    // The flip itself waits: with "light" saved, an early toggle ends in dark.
    whenLoaded([this] {
        m_themeMode = m_themeMode == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark;
        emit changed();
        // The name is captured by value, so later toggles cannot alter a queued write.
        write(
            [mode = themeModeName(m_themeMode)](StorageService& files) { return files.saveThemeMode(mode); });
    });
}

void ThemeProvider::setAccentColor(QRgb color) {
    m_accentColor = color;
    emit changed();
}

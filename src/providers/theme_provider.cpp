#include "providers/theme_provider.h"

#include "providers/preference_tasks.h"

ThemeProvider::ThemeProvider(StorageService storage, QObject* parent)
    : QObject(parent), m_storage(storage), m_lastWrite(QtFuture::makeReadyFuture(true)) {
    m_writer.setMaxThreadCount(1);
    loadSavedTheme();
}

ThemeProvider::~ThemeProvider() {
    m_writer.waitForDone();
}

void ThemeProvider::loadSavedTheme() {
    // The load runs on the writer thread ahead of any write, so it always reads what an earlier run saved.
    preferences::runThen(
        &m_writer, this, [storage = m_storage]() mutable { return storage.loadThemeMode(); },
        [this](const std::optional<QString>& saved) {
            m_loaded = true;
            if (saved == QLatin1String("light")) {
                m_themeMode = ThemeMode::light;
                emit changed();
            } else if (saved == QLatin1String("dark")) {
                m_themeMode = ThemeMode::dark;
                emit changed();
            }
            emit loaded();
        });
}

void ThemeProvider::toggleTheme() {
    m_themeMode = m_themeMode == ThemeMode::dark ? ThemeMode::light : ThemeMode::dark;
    emit changed();
    m_lastWrite = preferences::runThen(
        &m_writer, this,
        [storage = m_storage, mode = themeModeName(m_themeMode)]() mutable {
            return storage.saveThemeMode(mode);
        },
        [this](bool ok) { emit written(ok); });
}

void ThemeProvider::setAccentColor(QRgb color) {
    m_accentColor = color;
    emit changed();
}

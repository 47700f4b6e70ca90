#pragma once

#include "providers/preference_types.h"
#include "services/storage_service.h"

#include <QFuture>
#include <QObject>
#include <QRgb>
#include <QThreadPool>

// The theme mode (saved in the theme file) and the accent colour (kept for the run only).
//
// The saved mode is read off the user-interface thread after construction; until it arrives the theme is
// dark. Writes run one after another on the store's own writer thread.
class ThemeProvider final : public QObject {
    Q_OBJECT

public:
    static constexpr QRgb defaultAccentColor = 0xFF5E6AD2;

    explicit ThemeProvider(StorageService storage, QObject* parent = nullptr);
    // Waits for writes still queued, so a toggle just before quitting is not lost.
    ~ThemeProvider() override;

    ThemeMode themeMode() const { return m_themeMode; }
    bool isDark() const { return m_themeMode == ThemeMode::dark; }
    // 0xAARRGGBB
    QRgb accentColor() const { return m_accentColor; }

    // Flips light and dark, notifies, and saves the new mode in the background.
    void toggleTheme();
    // Notifies; the colour is never saved, each start begins with defaultAccentColor.
    void setAccentColor(QRgb color);

    // True once the saved mode has been read (whatever it held); loaded() is emitted then.
    bool isLoaded() const { return m_loaded; }
    // The most recently started write (a finished future answering true when nothing was written yet).
    // Writes run in order, so when it has finished every earlier one has too.
    QFuture<bool> lastWrite() const { return m_lastWrite; }

signals:
    void changed();
    void loaded();
    // After each write of the theme file, with the write's answer.
    void written(bool ok);

private:
    void loadSavedTheme();

    StorageService m_storage;
    ThemeMode m_themeMode = ThemeMode::dark;
    QRgb m_accentColor = defaultAccentColor;
    bool m_loaded = false;
    QFuture<bool> m_lastWrite;
    QThreadPool m_writer;
};

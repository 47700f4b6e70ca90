#pragma once

#include <QColor>
#include <QWidget>

class LocaleTexts;
class ThemeProvider;

// One tab of the settings dialog. A tab reads the stores it shows, calls their operations, and redraws
// itself when they notify; this base relabels it when the language changes and recolours it when the theme
// or the accent changes.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    SettingsPage(ThemeProvider* theme, const LocaleTexts* locale, QWidget* parent = nullptr);

protected:
    // Called once the subclass is built, so that the first texts and colours are in place.
    void start();
    virtual void retext() = 0;
    virtual void restyle() = 0;

    bool isDarkTheme() const;
    QColor accent() const;
    void changeEvent(QEvent* event) override;

    ThemeProvider* m_theme;
    const LocaleTexts* m_locale;

private:
    bool m_started = false;
};

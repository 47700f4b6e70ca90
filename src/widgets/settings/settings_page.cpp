/*
 * Ties a settings tab's retext() and restyle() to language, theme and palette changes. A subclass
 * calls start() once its widgets exist, which runs both hooks at once.
 */
#include "widgets/settings/settings_page.h"

#include "providers/locale_texts.h"
#include "providers/theme_provider.h"
#include "theme/tamsel_theme.h"

#include <QEvent>

SettingsPage::SettingsPage(ThemeProvider* theme, const LocaleTexts* locale, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_locale(locale) {}

// Call it once: a second call would double both connections.
void SettingsPage::start() {
    m_started = true;
    connect(m_locale->change(), &LocaleChange::changed, this, &SettingsPage::retext);
    connect(m_theme, &ThemeProvider::changed, this, &SettingsPage::restyle);
    retext();
    restyle();
}

bool SettingsPage::isDarkTheme() const {
    return TamselTheme::of(this).dark;
}

QColor SettingsPage::accent() const {
    return QColor::fromRgba(m_theme->accentColor());
}

void SettingsPage::changeEvent(QEvent* event) {
    // A palette event may come before start(), when the widgets that restyle() touches may not
    // exist yet.
    if (m_started && event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

/*
 * Builds the controls for light or dark and for the accent colour, and mirrors the theme store in
 * them. A click only calls the store; the marks on tiles and chips are set in restyle(), which
 * SettingsPage runs when the store notifies. The marks therefore also follow a change made
 * elsewhere.
 */
#include "widgets/settings/settings_theme_tab.h"

#include "providers/locale_texts.h"
#include "providers/theme_provider.h"
#include "theme/tamsel_theme.h"
#include "widgets/settings/settings_accent_chip.h"
#include "widgets/settings/settings_choice_tile.h"
#include "widgets/settings/settings_controls.h"
#include "widgets/settings/settings_flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsThemeTab::SettingsThemeTab(ThemeProvider* theme, const LocaleTexts* locale, QWidget* parent)
    : SettingsPage(theme, locale, parent), m_modeHeader(settings_ui::makeHeader(this)),
      m_dark(new SettingsChoiceTile(MaterialIcon::darkMode, 16, 12, this)),
      m_light(new SettingsChoiceTile(MaterialIcon::lightMode, 16, 12, this)),
      m_divider(settings_ui::makeDivider(this)), m_accentHeader(settings_ui::makeHeader(this)) {
    setObjectName(QStringLiteral("settingsThemeTab"));
    m_dark->setObjectName(QStringLiteral("themeDarkTile"));
    m_light->setObjectName(QStringLiteral("themeLightTile"));

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // Equal stretch factors share the row's width between the two tiles.
    tiles->addWidget(m_dark, 1);
    tiles->addWidget(m_light, 1);
    auto* chipArea = new QWidget(this);
    auto* chips = new SettingsFlowLayout(chipArea, 10);
    for (const ThemeOptionColor& option : TamselTheme::accentColors()) {
        auto* chip = new SettingsAccentChip(option.name, option.color, chipArea);
        chip->setObjectName(QStringLiteral("accentChip"));
        chips->addWidget(chip);
        // The colour is captured by value, because the lambda outlives the loop variable it comes
        // from.
        connect(chip, &QAbstractButton::clicked, this, [this, color = option.color] { m_theme->setAccentColor(color); });
        m_chips.append(chip);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_modeHeader);
    layout->addSpacing(12);
    layout->addLayout(tiles);
    layout->addSpacing(24);
    layout->addWidget(m_divider);
    layout->addSpacing(16);
    layout->addWidget(m_accentHeader);
    layout->addSpacing(12);
    layout->addWidget(chipArea);
    // Takes up the spare height, so the rows above stay together at the top.
    layout->addStretch(1);

    connect(m_dark, &QAbstractButton::clicked, this, [this] { chooseDark(true); });
    connect(m_light, &QAbstractButton::clicked, this, [this] { chooseDark(false); });
    // Must stay last: it runs retext() and restyle() at once, and these use the widgets built
    // above.
    start();
}

// Compares before toggling, since a click on the dark tile in dark mode would otherwise turn the
// theme light.
void SettingsThemeTab::chooseDark(bool dark) {
    // The store only toggles: choosing the mode already in force does nothing.
    if (m_theme->isDark() != dark)
        m_theme->toggleTheme();
}

void SettingsThemeTab::retext() {
    m_modeHeader->setText(m_locale->themeModeLabel());
    m_dark->setLabel(m_locale->themeDark());
    m_light->setLabel(m_locale->themeLight());
    m_accentHeader->setText(m_locale->accentColorLabel());
}

// Runs after each theme, accent or palette change, so it sets every mark afresh from the store
// instead of tracking what changed. Exactly one tile ends up selected.
void SettingsThemeTab::restyle() {
    const bool dark = isDarkTheme();
    settings_ui::restyleHeader(m_modeHeader, dark);
    settings_ui::restyleHeader(m_accentHeader, dark);
    settings_ui::restyleDivider(m_divider, dark);
    m_dark->setSelected(m_theme->isDark());
    m_light->setSelected(!m_theme->isDark());
    for (SettingsChoiceTile* tile : {m_dark, m_light})
        tile->setAccent(accent());
    // std::as_const keeps the loop from detaching the list, which would copy it if it were shared.
    for (SettingsAccentChip* chip : std::as_const(m_chips)) {
        // Chips are matched by colour value, so an accent that is not in the list leaves no chip
        // marked.
        chip->setCurrent(chip->color() == m_theme->accentColor());
        chip->update();
    }
}

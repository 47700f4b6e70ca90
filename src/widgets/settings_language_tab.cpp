/*
 * Builds one tile for each of the two interface languages and shows which one is in force. A click
 * only passes the language to the store; the marks are set in retext(), not in the click handlers,
 * so they show what the store holds.
 */
#include "widgets/settings_language_tab.h"

#include "providers/locale_provider.h"
#include "widgets/settings_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsLanguageTab::SettingsLanguageTab(ThemeProvider* theme, LocaleProvider* locale, QWidget* parent)
    : SettingsPage(theme, locale, parent), m_header(settings_ui::makeHeader(this)),
      m_english(new SettingsChoiceTile(QStringLiteral("🇺🇸"), 18, 13, this)),
      m_japanese(new SettingsChoiceTile(QStringLiteral("🇯🇵"), 18, 13, this)) {
    setObjectName(QStringLiteral("settingsLanguageTab"));
    m_english->setObjectName(QStringLiteral("languageEnglishTile"));
    m_japanese->setObjectName(QStringLiteral("languageJapaneseTile"));
    // The language names read the same in both interface languages.
    m_english->setLabel(QStringLiteral("English"));
    m_japanese->setLabel(QStringLiteral("日本語"));

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // Equal stretch factors share the row's width between the tiles.
    tiles->addWidget(m_english, 1);
    tiles->addWidget(m_japanese, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addSpacing(12);
    layout->addLayout(tiles);
    layout->addStretch(1);

    // Also when the language is already current: the store notifies and writes its file again.
    connect(m_english, &QAbstractButton::clicked, this, [this] { m_locale->setLanguage(AppLanguage::en); });
    connect(m_japanese, &QAbstractButton::clicked, this, [this] { m_locale->setLanguage(AppLanguage::ja); });
    // Comes after all widgets exist, since retext() and restyle() use the header and both tiles
    // without a null check.
    start();
}

// Both marks derive from isJapanese(), so exactly one tile is selected, and a language other than
// Japanese would mark the English one.
void SettingsLanguageTab::retext() {
    m_header->setText(m_locale->languageLabel());
    m_english->setSelected(!m_locale->isJapanese());
    m_japanese->setSelected(m_locale->isJapanese());
}

void SettingsLanguageTab::restyle() {
    settings_ui::restyleHeader(m_header, isDarkTheme());
    m_english->setAccent(accent());
    m_japanese->setAccent(accent());
}

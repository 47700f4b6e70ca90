/*
 * Shows the language tiles and, when both the settings and the spell checker are given, a
 * dictionary list, and writes the user's choices straight to the stores. The controls are not the
 * source of truth: retext() derives the selected tile and rebuilds the whole list from the stores,
 * and it runs again whenever the settings change.
 */
#include "widgets/settings/settings_language_tab.h"

#include "providers/locale_provider.h"
#include "providers/settings_provider.h"
#include "providers/spell_check_provider.h"
#include "services/spell_dictionary.h"
#include "widgets/settings/settings_choice_tile.h"
#include "widgets/settings/settings_controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsLanguageTab::SettingsLanguageTab(ThemeProvider* theme, LocaleProvider* locale,
                                         SettingsProvider* settings, SpellCheckProvider* spelling,
                                         QWidget* parent)
    : SettingsPage(theme, locale, parent), m_languageStore(locale), m_header(settings_ui::makeHeader(this)),
      m_english(new SettingsChoiceTile(QStringLiteral("🇺🇸"), 18, 13, this)),
      m_japanese(new SettingsChoiceTile(QStringLiteral("🇯🇵"), 18, 13, this)), m_settings(settings),
      m_spelling(spelling) {
    setObjectName(QStringLiteral("settingsLanguageTab"));
    m_english->setObjectName(QStringLiteral("languageEnglishTile"));
    m_japanese->setObjectName(QStringLiteral("languageJapaneseTile"));
    // The language names read the same in both interface languages.
    m_english->setLabel(QStringLiteral("English"));
    m_japanese->setLabel(QStringLiteral("日本語"));

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    tiles->addWidget(m_english, 1);
    tiles->addWidget(m_japanese, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addSpacing(12);
    layout->addLayout(tiles);
    // Both are needed, one to store the choice and the other to list the dictionaries. Otherwise
    // m_spellHeader and m_spellChoice stay null, which retext() and restyle() test for.
    if (m_settings && m_spelling) {
        m_spellHeader = settings_ui::makeHeader(this);
        m_spellChoice = new QComboBox(this);
        m_spellChoice->setObjectName(QStringLiteral("spellCheckChoice"));
        m_spellChoice->setFixedHeight(32);
        layout->addSpacing(24);
        layout->addWidget(m_spellHeader);
        layout->addSpacing(12);
        layout->addWidget(m_spellChoice);
        // `activated` is emitted for a choice by the user and not when code sets the index, so
        // refilling the list never writes a setting. The stored value is the row's data,
        // independent of the translated text.
        connect(m_spellChoice, &QComboBox::activated, this, [this](int index) {
            m_settings->setSpellCheckDictionary(m_spellChoice->itemData(index).toString());
        });
        connect(m_settings, &SettingsProvider::changed, this, &SettingsLanguageTab::retext);
    }
    layout->addStretch(1);

    // Also when the language is already current: the store notifies and writes its file again.
    connect(m_english, &QAbstractButton::clicked, this, [this] { m_languageStore->setLanguage(AppLanguage::en); });
    connect(m_japanese, &QAbstractButton::clicked, this, [this] { m_languageStore->setLanguage(AppLanguage::ja); });
    // Comes last, when the widgets used by retext() and restyle() exist.
    start();
}

void SettingsLanguageTab::retext() {
    m_header->setText(m_locale->languageLabel());
    m_english->setSelected(!m_locale->isJapanese());
    m_japanese->setSelected(m_locale->isJapanese());
    // The list, its header and both providers are present together, so this one test covers all
    // that follows.
    if (!m_spellChoice)
        return;
    m_spellHeader->setText(m_locale->spellCheckLabel());
    // Follow the language (naming the dictionary that means now), each installed dictionary, off.
    const QStringList installed = m_spelling->installedDictionaries();
    const QString followed = m_spelling->resolve(SettingsProvider::followLanguage, m_locale->language());
    // Clearing and refilling moves the current index several times; listeners should not see those
    // steps.
    const QSignalBlocker blocker(m_spellChoice);
    m_spellChoice->clear();
    m_spellChoice->addItem(m_locale->spellCheckFollowLanguage(followed.isEmpty()
                                                                  ? m_locale->spellCheckNoDictionary()
                                                                  : SpellDictionary::displayName(followed)),
                           SettingsProvider::followLanguage);
    // The raw name in brackets tells apart dictionaries that share a display name. Two installed
    // dictionaries give four rows: follow at 0, the dictionaries at 1 and 2, off at 3.
    for (const QString& name : installed)
        m_spellChoice->addItem(QStringLiteral("%1 (%2)").arg(SpellDictionary::displayName(name), name), name);
    m_spellChoice->addItem(m_locale->spellCheckOff(), SettingsProvider::spellCheckOff);
    const int current = m_spellChoice->findData(m_settings->spellCheckDictionary());
    // findData() returns -1 when the stored dictionary is not in the list, for instance because it
    // is no longer installed. The first row, following the language, is then shown, while the
    // stored setting stays as it was.
    m_spellChoice->setCurrentIndex(qMax(0, current));
}

void SettingsLanguageTab::restyle() {
    settings_ui::restyleHeader(m_header, isDarkTheme());
    m_english->setAccent(accent());
    m_japanese->setAccent(accent());
    if (m_spellHeader)
        settings_ui::restyleHeader(m_spellHeader, isDarkTheme());
}

/*
 * Lets the user choose the note card style and the default view from two pairs of cards. A click
 * only writes the choice to the settings; their changed signal then runs refresh, which reads the
 * values back and marks the cards. The constructor builds and connects everything before the first
 * refresh and start, while retext and restyle supply the texts and colours.
 */
#include "widgets/settings/settings_appearance_tab.h"

#include "providers/locale_texts.h"
#include "providers/settings_provider.h"
#include "widgets/settings/settings_controls.h"
#include "widgets/settings/settings_option_card.h"

#include <QLabel>
#include <QVBoxLayout>

// Each widget has this tab as its parent and is deleted with it. `settings` is used below without
// a null check, so it has to be valid.
SettingsAppearanceTab::SettingsAppearanceTab(SettingsProvider* settings, ThemeProvider* theme,
                                             const LocaleTexts* locale, QWidget* parent)
    : SettingsPage(theme, locale, parent), m_settings(settings), m_styleHeader(settings_ui::makeHeader(this)),
      m_detailed(new SettingsOptionCard(MaterialIcon::viewAgenda, this)),
      m_compact(new SettingsOptionCard(MaterialIcon::viewHeadline, this)), m_divider(settings_ui::makeDivider(this)),
      m_viewHeader(settings_ui::makeHeader(this)), m_edit(new SettingsOptionCard(MaterialIcon::editNote, this)),
      m_preview(new SettingsOptionCard(MaterialIcon::autoAwesomeMosaic, this)) {
    setObjectName(QStringLiteral("settingsAppearanceTab"));
    m_detailed->setObjectName(QStringLiteral("styleDetailedCard"));
    m_compact->setObjectName(QStringLiteral("styleCompactCard"));
    m_edit->setObjectName(QStringLiteral("viewEditCard"));
    m_preview->setObjectName(QStringLiteral("viewPreviewCard"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_styleHeader);
    layout->addSpacing(12);
    layout->addWidget(m_detailed);
    layout->addSpacing(10);
    layout->addWidget(m_compact);
    layout->addSpacing(24);
    layout->addWidget(m_divider);
    layout->addSpacing(16);
    layout->addWidget(m_viewHeader);
    layout->addSpacing(12);
    layout->addWidget(m_edit);
    layout->addSpacing(10);
    layout->addWidget(m_preview);
    // The stretch takes the spare height, which keeps the cards together at the top.
    layout->addStretch(1);

    // The handlers leave the cards' look alone, so a card is marked once the settings report the
    // change, not at the click itself.
    connect(m_detailed, &QAbstractButton::clicked, this,
            [this] { m_settings->setNoteCardStyle(NoteCardStyle::detailed); });
    connect(m_compact, &QAbstractButton::clicked, this,
            [this] { m_settings->setNoteCardStyle(NoteCardStyle::compactTitleOnly); });
    connect(m_edit, &QAbstractButton::clicked, this,
            [this] { m_settings->setDefaultViewMode(DefaultViewMode::edit); });
    connect(m_preview, &QAbstractButton::clicked, this,
            [this] { m_settings->setDefaultViewMode(DefaultViewMode::preview); });
    // Changes made elsewhere reach the cards by this same path.
    connect(m_settings, &SettingsProvider::changed, this, &SettingsAppearanceTab::refresh);
    // The cards have not been marked yet, and no changed signal needs to come before the tab is
    // shown.
    refresh();
    // Kept last, when all widgets exist. Virtual calls made while the base constructor runs would
    // not reach this class's retext and restyle.
    start();
}

void SettingsAppearanceTab::refresh() {
    const bool detailed = m_settings->noteCardStyle() == NoteCardStyle::detailed;
    m_detailed->setSelected(detailed);
    // One comparison drives both cards, so exactly one is selected; a style other than detailed
    // shows as compact. The view pair below works the same way, with preview as the fallback.
    m_compact->setSelected(!detailed);
    const bool edit = m_settings->defaultViewMode() == DefaultViewMode::edit;
    m_edit->setSelected(edit);
    m_preview->setSelected(!edit);
}

// The constructor gives the headers and cards no text, so a new card or header needs its line here
// too.
void SettingsAppearanceTab::retext() {
    m_styleHeader->setText(m_locale->noteCardStyleLabel());
    m_detailed->setTexts(m_locale->styleDetailed(), m_locale->styleDetailedDesc());
    m_compact->setTexts(m_locale->styleCompactTitleOnly(), m_locale->styleCompactTitleOnlyDesc());
    m_viewHeader->setText(m_locale->defaultViewModeLabel());
    m_edit->setTexts(m_locale->defaultViewEdit(), m_locale->defaultViewEditDesc());
    m_preview->setTexts(m_locale->defaultViewPreview(), m_locale->defaultViewPreviewDesc());
}

void SettingsAppearanceTab::restyle() {
    const bool dark = isDarkTheme();
    settings_ui::restyleHeader(m_styleHeader, dark);
    settings_ui::restyleHeader(m_viewHeader, dark);
    settings_ui::restyleDivider(m_divider, dark);
    // Cards take the accent, while the headers and the divider depend on brightness alone.
    for (SettingsOptionCard* card : {m_detailed, m_compact, m_edit, m_preview})
        card->setAccent(accent());
}

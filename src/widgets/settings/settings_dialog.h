#pragma once

#include "widgets/shared/modal_dialog.h"

#include <QList>

class LocaleProvider;
class NoteProvider;
class QLabel;
class QStackedWidget;
class SettingsProvider;
class SpellCheckProvider;
class SettingsTabButton;
class TamselGlyph;
class TamselIconButton;
class ThemeProvider;
class QScrollArea;

// The one place for preferences: a rail of four tabs (appearance, theme and colours, language, data) beside
// the selected tab's content. The dialog holds no preference of its own: every control calls a store
// operation and redraws when the store notifies, so a change applies to the whole window at once. It
// opens on the first tab every time.
class SettingsDialog final : public ModalDialog {
    Q_OBJECT

public:
    static constexpr int panelWidth = 660;
    static constexpr int panelHeight = 520;
    static constexpr int railWidth = 170;

    // Without `spelling` the language tab offers no spell-checking choice.
    SettingsDialog(SettingsProvider* settings, ThemeProvider* theme, LocaleProvider* locale,
                   NoteProvider* notes, QWidget* anyWidgetInWindow, SpellCheckProvider* spelling = nullptr);

    int selectedTab() const { return m_selectedTab; }
    void selectTab(int index);
    // The content widget of a tab (every tab stays built; only the selected one is shown).
    QWidget* tabPage(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retext();
    void restyle();

    ThemeProvider* m_theme;
    LocaleProvider* m_locale;
    int m_selectedTab = 0;
    QWidget* m_header;
    TamselGlyph* m_icon;
    QLabel* m_title;
    TamselIconButton* m_close;
    QWidget* m_rail;
    QList<SettingsTabButton*> m_tabButtons;
    QStackedWidget* m_pages;
    QList<QScrollArea*> m_scrolls;
};

#pragma once

#include "widgets/shared/modal_dialog.h"

#include <QList>

class LocaleTexts;
class QLabel;
class QPushButton;
class QStackedWidget;
class TamselGlyph;
class TamselIconButton;
class ThemeProvider;
class HelpGuideCardView;
class HelpGuideTabBar;

// The short manual: four tabs of guide cards in English or Japanese, following the interface language. It
// opens on the first tab every time; its one action is closing.
class HelpGuideDialog final : public ModalDialog {
    Q_OBJECT

public:
    static constexpr int panelWidth = 580;
    static constexpr int panelHeight = 520;

    HelpGuideDialog(ThemeProvider* theme, const LocaleTexts* locale, QWidget* anyWidgetInWindow);

    int currentTab() const;
    void setCurrentTab(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retext();
    void restyle();

    ThemeProvider* m_theme;
    const LocaleTexts* m_locale;
    TamselGlyph* m_book;
    QLabel* m_title;
    TamselIconButton* m_closeIcon;
    HelpGuideTabBar* m_tabs;
    QStackedWidget* m_pages;
    QList<HelpGuideCardView*> m_cards;
    QPushButton* m_closeButton;
};

#pragma once

#include "widgets/shared/modal_dialog.h"

#include <QStringList>

class LocaleTexts;
class NoteProvider;
class PaletteResultDelegate;
class PaletteResultModel;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class TamselGlyph;
class TamselKbdBadge;
class ThemeProvider;

// The quick switcher for notes, over the top of the window: a search field and the matching notes (the
// first five when the field is empty). The arrow keys move the highlight round the list, Enter or a click
// selects the note in the store and closes the palette; Escape or a click outside closes it. Every opening
// starts afresh.
class ZeltrovaCommandPalette final : public ModalDialog {
    Q_OBJECT

public:
    static constexpr int panelWidth = 640;
    static constexpr int panelTop = 80;
    static constexpr int maxResultsHeight = 280;
    static constexpr int emptyQueryCount = 5;

    ZeltrovaCommandPalette(NoteProvider* notes, ThemeProvider* theme, const LocaleTexts* locale,
                           QWidget* anyWidgetInWindow);

    QLineEdit* searchField() const { return m_field; }
    // The ids listed, in order.
    QStringList resultIds() const;
    int selectedIndex() const { return m_selectedIndex; }
    QString sectionLabel() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void scheduleRebuild();
    void retext();
    void restyle();
    void moveHighlight(int step);
    void choose(int row);
    void showHighlight(bool animate);

    NoteProvider* m_notes;
    ThemeProvider* m_theme;
    const LocaleTexts* m_locale;
    int m_selectedIndex = 0;
    bool m_rebuildPending = false;

    QWidget* m_markBox;
    TamselGlyph* m_mark;
    QLineEdit* m_field;
    TamselKbdBadge* m_escBadge;
    QWidget* m_divider;
    QLabel* m_section;
    QStackedWidget* m_resultArea;
    QListView* m_list;
    QLabel* m_empty;
    PaletteResultModel* m_model;
    PaletteResultDelegate* m_delegate;
};

#pragma once

#include "models/text_find.h"

#include <QFrame>
#include <QPointer>
#include <QTextCursor>

class LocaleTexts;
class MarkdownTextEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QTimer;
class QToolButton;
class TamselIconButton;

// The slim bar above the note's text that finds in it: the search text, "3 of 12", previous and next,
// match case and whole word, and in edit mode replace and replace all. Every match on screen is
// highlighted, the current one more strongly and selected in the text.
//
// In edit mode it searches the content field's own text and replaces through the field's edit path (replace
// all is one undo step); in preview mode it searches the rendered text and offers no replacing. Enter and F3
// go to the next match, Shift+Enter and Shift+F3 to the previous one (F3 also from the text itself), Escape
// closes the bar and gives the focus back to the text with the current match selected.
class NoteFindBar final : public QFrame {
    Q_OBJECT

public:
    // `locale` may be null (English texts).
    NoteFindBar(const LocaleTexts* locale, MarkdownTextEdit* editor, QWidget* parent = nullptr);

    // The rendered view searched in preview mode (none until the preview was first shown).
    void setPreview(QTextEdit* preview);
    // Which of the two is searched.
    void setPreviewMode(bool preview);
    bool isPreviewMode() const { return m_previewMode; }

    // Shows the bar with the focus in the search field; a selection within one line becomes the search text.
    void openBar();
    // Hides the bar, drops the highlights and gives the focus back to the text.
    void closeBar();

    void findNext();
    void findPrevious();
    // Replaces the current match and goes to the next one.
    void replaceCurrent();
    // Replaces every match as one undoable edit.
    void replaceAll();
    // Searches again (the text or the rendered document changed).
    void refresh();

    QLineEdit* searchField() const { return m_search; }
    QLineEdit* replaceField() const { return m_replace; }
    QToolButton* matchCaseButton() const { return m_matchCase; }
    QToolButton* wholeWordButton() const { return m_wholeWord; }
    // The matches found, in text positions of the content field (edit mode) or document positions of the
    // rendered view (preview mode).
    const QList<TextMatch>& matches() const { return m_matches; }
    // The index of the current match, or -1.
    qsizetype currentIndex() const { return m_current; }
    QString countText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTextEdit* target() const;
    FindOptions options() const;
    // Searches with the current text and options; the current match becomes the first one at or after
    // `from` (a position of the searched text), or none when `from` is negative.
    void search(int from);
    QTextCursor cursorFor(const TextMatch& match) const;
    void selectCurrent();
    // The highlights of the matches near the visible part of the text (a note may hold hundreds of
    // thousands: the text field would go through every one at each repaint).
    void updateHighlights();
    void clearHighlights();
    void updateCount();
    // The position in the searched text of the start (or end) of the target's selection.
    int cursorPosition(bool selectionEnd = false) const;
    void retext();
    void restyle();

    const LocaleTexts* m_locale;
    QPointer<MarkdownTextEdit> m_editor;
    QPointer<QTextEdit> m_preview;
    bool m_previewMode = false;

    QLineEdit* m_search;
    QLabel* m_count;
    TamselIconButton* m_previous;
    TamselIconButton* m_next;
    QToolButton* m_matchCase;
    QToolButton* m_wholeWord;
    TamselIconButton* m_close;
    QWidget* m_replaceRow;
    QLineEdit* m_replace;
    QPushButton* m_replaceOne;
    QPushButton* m_replaceAll;
    // Searching again after the text changed waits for a pause in typing.
    QTimer* m_refreshTimer;

    QList<TextMatch> m_matches;
    qsizetype m_current = -1;
    // The searched text's position where finding started (the cursor when the bar opened).
    int m_origin = 0;
};

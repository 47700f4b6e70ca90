#pragma once

#include "models/spell_words.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTextCursor>

class LocaleProvider;
class MarkdownTextEdit;
class QMenu;
class QPainter;
class QTextBlock;
class QTimer;
class SpellCheckProvider;

// Wavy underlines under the misspelled words of a content field, and the suggestions, "Add to Dictionary"
// and "Ignore" at the top of its context menu.
//
// The words of a line are checked while the field's highlighter styles it, so a keystroke checks the lines
// it changed only. A burst of highlighting (a note opened, the theme changed, a large replacement) checks
// for a few milliseconds only; the lines after that are checked in slices while the application is idle,
// so a long note never delays typing. The marks are kept with each line and painted over the text: they
// never change the text's formats, which would make the text layout place every later line again.
class SpellCheckMarks final : public QObject {
    Q_OBJECT

public:
    // `locale` may be null (English texts).
    SpellCheckMarks(MarkdownTextEdit* field, SpellCheckProvider* checker, LocaleProvider* locale);
    ~SpellCheckMarks() override;

    // The misspelled words of a line as last checked (none before it was checked).
    static QList<WordSpan> misspelledIn(const QTextBlock& block);
    // Adds the entries for the misspelled word at `position` (viewport coordinates), if there is one.
    void extendMenu(QMenu* menu, const QPoint& position);
    // Whether every line has been checked with the dictionary in use.
    bool isUpToDate() const { return m_pending.isNull(); }

private:
    // Unhooks the marks from the field (its highlighter, painter and menu).
    void detach();
    void onLineHighlighted(const QTextBlock& block, QStringView line, const QList<MarkdownSpan>* spans);
    QList<WordSpan> misspelledWords(QStringView line, const QList<MarkdownSpan>& spans) const;
    // Checks a line outside the highlighter (its code state comes from the highlighter's states).
    void checkLine(const QTextBlock& block);
    // Lines from `from` on are checked again in idle slices.
    void recheckFrom(const QTextBlock& from);
    void recheckWord(const QString& word);
    void checkSomeMore();
    void paint(QPainter& painter, const QRect& area) const;

    QPointer<MarkdownTextEdit> m_field;
    QPointer<SpellCheckProvider> m_checker;
    QPointer<LocaleProvider> m_locale;
    // Where the lines left to check begin, or null when all are checked.
    QTextCursor m_pending;
    QTimer* m_sliceTimer;
    // The time spent checking in the current burst of highlighting.
    qint64 m_burstNs = 0;
    bool m_burstResetPosted = false;
};

#pragma once

#include "models/spell_words.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTextCursor>

class LocaleProvider;
class MarkdownTextEdit;
class QMenu;
class QTimer;
class SpellCheckProvider;

// Wavy underlines under the misspelled words of a content field, and the suggestions, "Add to Dictionary"
// and "Ignore" at the top of its context menu.
//
// The words are checked while the field's highlighter styles a line, so a keystroke checks the words of
// the lines it changed only. A burst of highlighting (a note opened, the theme changed, a large replacement)
// checks words for a few milliseconds only; the lines after that are checked in slices while the
// application is idle, so a long note never delays typing.
class SpellCheckMarks final : public QObject {
    Q_OBJECT

public:
    // `locale` may be null (English texts).
    SpellCheckMarks(MarkdownTextEdit* field, SpellCheckProvider* checker, LocaleProvider* locale);
    ~SpellCheckMarks() override;

    // Adds the entries for the misspelled word at `position` (viewport coordinates), if there is one.
    void extendMenu(QMenu* menu, const QPoint& position);
    // Whether every line has been checked with the dictionary in use.
    bool isUpToDate() const { return m_pending.isNull(); }

private:
    QList<WordSpan> misspelledWords(QStringView line, const QList<MarkdownSpan>& spans);
    // Lines from `from` on are checked again in idle slices.
    void recheckFrom(const QTextBlock& from);
    void recheckWord(const QString& word);
    void checkSomeMore();

    QPointer<MarkdownTextEdit> m_field;
    QPointer<SpellCheckProvider> m_checker;
    QPointer<LocaleProvider> m_locale;
    // Where the lines left to check begin, or null when all are checked.
    QTextCursor m_pending;
    QTimer* m_sliceTimer;
    // The time spent checking in the current burst of highlighting, and whether a slice is running.
    QElapsedTimer m_burst;
    qint64 m_burstNs = 0;
    bool m_burstResetPosted = false;
    bool m_slicing = false;
};

/*
 * Marks misspelled words in a text field in limited portions of time and adds corrections to its
 * context menu. The highlighter calls misspelledWords() for a line; within the burst's budget its
 * words are checked at once, past it recheckFrom() puts the line off. m_sliceTimer then runs
 * checkSomeMore(), which highlights lines again from m_pending to the document's end, a slice at a
 * time, with m_slicing set so that misspelledWords() skips the budget. extendMenu() finds the word
 * by the underlines in the line's layout instead of checking it again.
 */
#include "widgets/spell_check_marks.h"

#include "providers/locale_provider.h"
#include "providers/spell_check_provider.h"
#include "widgets/markdown_highlighter.h"
#include "widgets/markdown_text_edit.h"

#include <QAction>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace {

// How long one burst of highlighting may spend on checking words before the rest waits for idle time.
constexpr qint64 kBurstBudgetNs = 3'000'000;
// How long one idle slice checks lines.
constexpr qint64 kSliceNs = 5'000'000;

} // namespace

SpellCheckMarks::SpellCheckMarks(MarkdownTextEdit* field, SpellCheckProvider* checker, LocaleProvider* locale)
    : QObject(field), m_field(field), m_checker(checker), m_locale(locale), m_sliceTimer(new QTimer(this)) {
    // An interval of 0 fires each time the event loop has handled what was waiting, until the
    // timer is stopped.
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, &SpellCheckMarks::checkSomeMore);
    field->highlighter()->setWordMarker(
        [this](QStringView line, const QList<MarkdownSpan>& spans) { return misspelledWords(line, spans); });
    connect(checker, &SpellCheckProvider::dictionaryChanged, this,
            [this] { recheckFrom(m_field->document()->firstBlock()); });
    connect(checker, &SpellCheckProvider::wordAccepted, this, &SpellCheckMarks::recheckWord);
    field->setContextMenuExtension(
        [this](QMenu* menu, const QPoint& position) { extendMenu(menu, position); });
    // The checker may have become active before this object connected to it, so the text already
    // there is queued now.
    if (checker->isActive())
        recheckFrom(field->document()->firstBlock());
}

// Both callbacks hold this, so they are taken out of the field before the object is gone.
SpellCheckMarks::~SpellCheckMarks() {
    if (m_field) {
        m_field->highlighter()->setWordMarker({});
        m_field->setContextMenuExtension({});
    }
}

QList<WordSpan> SpellCheckMarks::misspelledWords(QStringView line, const QList<MarkdownSpan>& spans) {
    QList<WordSpan> misspelled;
    if (!m_checker || !m_checker->isActive())
        return misspelled;
    // Slices have their own time limit in checkSomeMore(). If the burst budget counted for them
    // too, a line reached by a slice could be put off once more instead of being marked.
    if (!m_slicing) {
        // A burst is what one pass of the event loop highlights.
        if (!m_burstResetPosted) {
            m_burstResetPosted = true;
            m_burstNs = 0;
            QTimer::singleShot(0, this, [this] { m_burstResetPosted = false; });
        }
        // Tested before the line, so a burst can run over by one line: at 2.9 ms spent, a line of
        // 0.4 ms is still checked, and the next, at 3.3 ms, is left without marks until a slice
        // reaches it.
        if (m_burstNs > kBurstBudgetNs) {
            recheckFrom(m_field->highlighter()->blockBeingHighlighted());
            return misspelled;
        }
    }
    QElapsedTimer timer;
    timer.start();
    for (const WordSpan& word : spellCheckedWords(line, spans)) {
        if (m_checker->isMisspelled(line.sliced(word.start, word.length)))
            misspelled.append(word);
    }
    if (!m_slicing)
        m_burstNs += timer.nsecsElapsed();
    return misspelled;
}

void SpellCheckMarks::recheckFrom(const QTextBlock& from) {
    if (!from.isValid())
        return;
    // The slices go on to the document's end, so the earliest start covers later ones. A cursor is
    // kept rather than a number because it moves along with edits made before it.
    if (m_pending.isNull() || from.position() < m_pending.position())
        m_pending = QTextCursor(from);
    m_sliceTimer->start();
}

void SpellCheckMarks::checkSomeMore() {
    if (!m_field || m_pending.isNull()) {
        m_sliceTimer->stop();
        return;
    }
    MarkdownHighlighter* highlighter = m_field->highlighter();
    QTextBlock block = m_pending.block();
    QElapsedTimer slice;
    slice.start();
    m_slicing = true;
    // Highlighting a line again changes the document only where its marks changed.
    while (block.isValid() && slice.nsecsElapsed() < kSliceNs) {
        highlighter->rehighlightBlock(block);
        block = block.next();
    }
    m_slicing = false;
    if (block.isValid()) {
        m_pending = QTextCursor(block);
    } else {
        m_pending = QTextCursor();
        m_sliceTimer->stop();
    }
}

// Covers the whole document in one go, highlighting only lines that contain the word. The test
// also hits the word inside a longer one, which costs no more than a needless highlight.
void SpellCheckMarks::recheckWord(const QString& word) {
    if (!m_field)
        return;
    MarkdownHighlighter* highlighter = m_field->highlighter();
    m_slicing = true;
    for (QTextBlock block = m_field->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block.text().contains(word))
            highlighter->rehighlightBlock(block);
    }
    m_slicing = false;
}

void SpellCheckMarks::extendMenu(QMenu* menu, const QPoint& position) {
    if (!m_field || !m_checker || !m_checker->isActive())
        return;
    const QTextCursor cursor = m_field->cursorForPosition(position);
    const QTextBlock block = cursor.block();
    const int offset = cursor.position() - block.position();
    // The underlined stretches of the line, joined where a word spans several formats.
    QList<std::pair<int, int>> marked;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.format.underlineStyle() != QTextCharFormat::SpellCheckUnderline)
            continue;
        marked.append({range.start, range.start + range.length});
    }
    std::sort(marked.begin(), marked.end());
    int start = -1, end = -1;
    // With stretches 5-8, 8-11 and 15-19 and offset 9, the first two join to 5-11 and the third
    // ends the loop. If no stretch holds the offset, the last one remains and the check below
    // turns it down. The end counts as inside, so a cursor just behind the last letter still finds
    // the word.
    for (const auto& [from, to] : marked) {
        if (from == end) {
            end = to;
        } else if (start >= 0 && offset >= start && offset <= end) {
            break;
        } else {
            start = from;
            end = to;
        }
    }
    if (start < 0 || offset < start || offset > end)
        return;
    const QString word = block.text().mid(start, end - start);
    const int textStart = m_field->textPosition(block.position() + start);
    const int textEnd = m_field->textPosition(block.position() + end);

    const auto text = [this](QString (LocaleProvider::*get)() const, const char* english) {
        return m_locale ? (m_locale.data()->*get)() : QString::fromUtf8(english);
    };
    QList<QAction*> added;
    const QStringList suggestions = m_checker->suggestions(word);
    for (const QString& suggestion : suggestions) {
        auto* action = new QAction(suggestion, menu);
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
        connect(action, &QAction::triggered, this, [this, textStart, textEnd, suggestion] {
            if (m_field)
                m_field->replaceRanges({TextMatch{textStart, textEnd - textStart}}, suggestion);
        });
        added.append(action);
    }
    if (suggestions.isEmpty()) {
        auto* none = new QAction(text(&LocaleProvider::spellNoSuggestions, "No suggestions"), menu);
        none->setEnabled(false);
        added.append(none);
    }
    added.append(new QAction(menu));
    added.last()->setSeparator(true);
    auto* add = new QAction(text(&LocaleProvider::spellAddToDictionary, "Add to Dictionary"), menu);
    add->setObjectName(QStringLiteral("spellAddToDictionary"));
    connect(add, &QAction::triggered, this, [this, word] {
        if (m_checker)
            m_checker->addToDictionary(word);
    });
    auto* ignore = new QAction(text(&LocaleProvider::spellIgnore, "Ignore"), menu);
    ignore->setObjectName(QStringLiteral("spellIgnore"));
    connect(ignore, &QAction::triggered, this, [this, word] {
        if (m_checker)
            m_checker->ignore(word);
    });
    added.append(add);
    added.append(ignore);
    added.append(new QAction(menu));
    added.last()->setSeparator(true);
    // An empty menu gives null here, and insertActions() then appends.
    QAction* first = menu->actions().value(0);
    menu->insertActions(first, added);
}

/*
 * Finds misspelled words line by line, underlines them and adds corrections to the field's context
 * menu. The highlighter reports each line it handles, and the words found are stored with the text
 * block, where painting and the menu read them. When a burst of highlighting uses up its time, or
 * the dictionary changes, a single pending position marks where checking must resume, and a timer
 * works from there to the end in short slices. The hooks set on the field capture this object, so
 * they must be removed before either of the two is gone.
 */
#include "widgets/editor/spell_check_marks.h"

#include "providers/locale_provider.h"
#include "providers/spell_check_provider.h"
#include "theme/tamsel_colors.h"
#include "theme/tamsel_theme.h"
#include "widgets/editor/markdown_highlighter.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/visible_blocks.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <functional>

namespace {

// How long one burst of highlighting may spend on checking words before the rest waits for idle time.
constexpr qint64 kBurstBudgetNs = 3'000'000;
// How long one idle slice checks lines.
constexpr qint64 kSliceNs = 5'000'000;

// The marks of one line, kept with its block (and gone with it).
class LineMarks final : public QTextBlockUserData {
public:
    explicit LineMarks(QList<WordSpan> words) : misspelled(std::move(words)) {}
    QList<WordSpan> misspelled;
};

// The cast relies on these blocks carrying no other kind of user data. An existing entry is
// overwritten even with an empty list, which clears old marks, while a line that never had a
// mistake gets no allocation. The block owns the entry once it is set.
void store(QTextBlock block, QList<WordSpan> words) {
    if (auto* marks = static_cast<LineMarks*>(block.userData())) {
        marks->misspelled = std::move(words);
        return;
    }
    if (!words.isEmpty())
        block.setUserData(new LineMarks(std::move(words)));
}

} // namespace

SpellCheckMarks::SpellCheckMarks(MarkdownTextEdit* field, SpellCheckProvider* checker, LocaleProvider* locale)
    : QObject(field), m_field(field), m_checker(checker), m_locale(locale), m_sliceTimer(new QTimer(this)) {
    // With an interval of 0 the timer fires whenever the event loop has no other events waiting,
    // so typing and painting come between the slices.
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, &SpellCheckMarks::checkSomeMore);
    // The marks are the field's child: they go only after the field's own members (its highlighter among
    // them), so they let go of the field while it is still whole.
    connect(field, &MarkdownTextEdit::aboutToBeDestroyed, this, [this] {
        // The order matters: detach() does nothing once m_field is null.
        detach();
        m_field = nullptr;
    });
    field->highlighter()->setLineObserver(
        [this](const QTextBlock& block, QStringView line, const QList<MarkdownSpan>* spans) {
            onLineHighlighted(block, line, spans);
        });
    field->setOverlayPainter([this](QPainter& painter, const QRect& area) { paint(painter, area); });
    field->setContextMenuExtension(
        [this](QMenu* menu, const QPoint& position) { extendMenu(menu, position); });
    connect(checker, &SpellCheckProvider::dictionaryChanged, this,
            [this] { recheckFrom(m_field->document()->firstBlock()); });
    connect(checker, &SpellCheckProvider::wordAccepted, this, &SpellCheckMarks::recheckWord);
    // Lines highlighted before the observer was set have no marks yet, so the whole text is
    // queued.
    if (checker->isActive())
        recheckFrom(field->document()->firstBlock());
}

// If the field went first, m_field is already null and there is nothing left to undo.
SpellCheckMarks::~SpellCheckMarks() {
    detach();
}

void SpellCheckMarks::detach() {
    if (!m_field)
        return;
    m_field->highlighter()->setLineObserver({});
    m_field->setOverlayPainter({});
    m_field->setContextMenuExtension({});
}

QList<WordSpan> SpellCheckMarks::misspelledIn(const QTextBlock& block) {
    const auto* marks = static_cast<const LineMarks*>(block.userData());
    return marks ? marks->misspelled : QList<WordSpan>();
}

// The spans returned are offsets within `line`, so they are valid only as long as its text is
// unchanged.
QList<WordSpan> SpellCheckMarks::misspelledWords(QStringView line, const QList<MarkdownSpan>& spans) const {
    QList<WordSpan> misspelled;
    if (!m_checker || !m_checker->isActive())
        return misspelled;
    for (const WordSpan& word : spellCheckedWords(line, spans)) {
        if (m_checker->isMisspelled(line.sliced(word.start, word.length)))
            misspelled.append(word);
    }
    return misspelled;
}

void SpellCheckMarks::onLineHighlighted(const QTextBlock& block, QStringView line,
                                        const QList<MarkdownSpan>* spans) {
    // Without spans or an active checker the line is still stored, as empty, so that earlier marks
    // disappear.
    if (!spans || !m_checker || !m_checker->isActive()) {
        store(block, {});
        return;
    }
    // A burst is what one pass of the event loop highlights.
    if (!m_burstResetPosted) {
        // The timer only clears the flag; the first line highlighted after that starts a new burst
        // at zero.
        m_burstResetPosted = true;
        m_burstNs = 0;
        QTimer::singleShot(0, this, [this] { m_burstResetPosted = false; });
    }
    // The budget is tested before a line is checked, so the line that exceeds it is still
    // finished. If the lines so far took 3.2 ms, the next one is queued. Its old marks are dropped
    // at once, because their offsets may no longer fit the new text.
    if (m_burstNs > kBurstBudgetNs) {
        store(block, {});
        recheckFrom(block);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    store(block, misspelledWords(line, *spans));
    m_burstNs += timer.nsecsElapsed();
}

// Checks a line outside a highlighting pass, so the Markdown spans are worked out here. A block
// that continues a line is not tested for an opening fence, because its text does not begin the
// line.
void SpellCheckMarks::checkLine(const QTextBlock& block) {
    // The highlighter's states tell code lines: inside a fence (or its closing line), or a fence line.
    const bool code = MarkdownHighlighter::continuesLine(block)
                          ? MarkdownHighlighter::endsInsideFence(block.previous())
                          : MarkdownHighlighter::endsInsideFence(block.previous()) ||
                                openingFence(block.text()).has_value();
    // Kept in a variable because the check works on a view of this string.
    const QString text = block.text();
    store(block, code ? QList<WordSpan>() : misspelledWords(text, markdownLineSpans(text)));
}

// One position is enough because checking runs on to the end of the text: with 800 pending, a
// request from 300 moves it back to 300, and one from 1200 changes nothing. As a QTextCursor it
// also shifts along when text before it is edited.
void SpellCheckMarks::recheckFrom(const QTextBlock& from) {
    if (!from.isValid())
        return;
    if (m_pending.isNull() || from.position() < m_pending.position())
        m_pending = QTextCursor(from);
    m_sliceTimer->start();
}

void SpellCheckMarks::checkSomeMore() {
    if (!m_field || m_pending.isNull()) {
        m_sliceTimer->stop();
        return;
    }
    QTextBlock block = m_pending.block();
    QElapsedTimer slice;
    slice.start();
    // The clock is read between lines, so a long line may overrun the slice but is never left half
    // checked.
    while (block.isValid() && slice.nsecsElapsed() < kSliceNs) {
        checkLine(block);
        block = block.next();
    }
    if (block.isValid()) {
        m_pending = QTextCursor(block);
    } else {
        // A timer with interval 0 left running would keep the event loop busy for nothing.
        m_pending = QTextCursor();
        m_sliceTimer->stop();
    }
    m_field->viewport()->update();
}

void SpellCheckMarks::recheckWord(const QString& word) {
    if (!m_field)
        return;
    for (QTextBlock block = m_field->document()->firstBlock(); block.isValid(); block = block.next()) {
        // A plain substring test: accepting `art` also rechecks a line with `party`, which costs a
        // little time but changes nothing there.
        if (block.text().contains(word))
            checkLine(block);
    }
    m_field->viewport()->update();
}

void SpellCheckMarks::paint(QPainter& painter, const QRect& area) const {
    if (!m_field)
        return;
    const QTextDocument* doc = m_field->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // Block boxes are in document coordinates; subtracting the scroll positions brings them into
    // the viewport.
    const QPointF offset(-m_field->horizontalScrollBar()->value(), -m_field->verticalScrollBar()->value());
    const bool dark = TamselTheme::of(m_field).dark;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(TamselColors::spellingMark.color(dark), 1.0));
    painter.setBrush(Qt::NoBrush);
    for (QTextBlock block = blockAtHeight(m_field, area.top()); block.isValid();
         block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block).translated(offset);
        if (box.top() > area.bottom())
            break;
        const QTextLayout* text = block.layout();
        for (const WordSpan& word : misspelledIn(block)) {
            // A word wrapped over two lines is marked on both.
            for (int i = 0; i < text->lineCount(); ++i) {
                const QTextLine line = text->lineAt(i);
                // The word is cut to the part on this line. A word at 8 to 14, wrapped at 11,
                // gives 8 to 11 on the first line and 11 to 14 on the second; lines without a
                // share of it are skipped.
                const int from = qMax(word.start, line.textStart());
                const int to = qMin(word.end(), line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const qreal left = box.left() + line.cursorToX(from);
                const qreal right = box.left() + line.cursorToX(to);
                // The line's top plus its ascent is the baseline; the wave runs 2.5 pixels below
                // it.
                const qreal y = box.top() + line.y() + line.ascent() + 2.5;
                QPainterPath wave(QPointF(left, y));
                bool up = true;
                // Steps of 2 pixels alternate between two heights, and the last is cut to end
                // exactly at `right`: from 10 to 15 the points lie at 12, 14 and 15.
                for (qreal x = left + 2; x < right + 2; x += 2, up = !up)
                    wave.lineTo(qMin(x, right), up ? y - 1.5 : y);
                painter.drawPath(wave);
            }
        }
    }
}

void SpellCheckMarks::extendMenu(QMenu* menu, const QPoint& position) {
    if (!m_field || !m_checker || !m_checker->isActive())
        return;
    const QTextCursor cursor = m_field->cursorForPosition(position);
    const QTextBlock block = cursor.block();
    const int offset = cursor.position() - block.position();
    WordSpan found{-1, 0};
    for (const WordSpan& word : misspelledIn(block)) {
        // Both ends count, since a click on the right half of the last letter puts the cursor
        // after the word.
        if (offset >= word.start && offset <= word.end())
            found = word;
    }
    if (found.start < 0)
        return;
    const QString word = block.text().mid(found.start, found.length);
    // Document positions are converted here because the replacement below works in the field's own
    // text positions.
    const int textStart = m_field->textPosition(block.position() + found.start);
    const int textEnd = m_field->textPosition(block.position() + found.end());

    const LocaleProvider* locale = m_locale.data();
    // Without a locale the English text is used.
    const auto text = [locale](QString (LocaleProvider::*get)() const, const char* english) {
        return locale ? std::invoke(get, *locale) : QString::fromUtf8(english);
    };
    QList<QAction*> added;
    const QStringList suggestions = m_checker->suggestions(word);
    // The new actions belong to the menu and go with it. Each keeps the range computed when the
    // menu was built: 40 to 45 becomes a match at 40 of length 5.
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
    // The entries go before the menu's first action. For an empty menu value(0) gives null, and
    // they are appended.
    menu->insertActions(menu->actions().value(0), added);
}

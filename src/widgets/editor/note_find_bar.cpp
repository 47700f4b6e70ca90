/*
 * Finds and replaces text in the note, working on the Markdown editor or, in preview mode, on the
 * rendered document. search() is the centre: it fills m_matches, picks m_current, selects that
 * match in the target and refreshes highlights and count. Typing, the toggles, edits to the note,
 * replacements and mode changes all end there, while findNext() and findPrevious() only move
 * m_current within the existing list. Match positions belong to the text that was searched, so
 * they hold only until that text changes or the mode switches. Highlights cover just the
 * surroundings of the visible part and are worked out again on scrolling and resizing.
 */
#include "widgets/editor/note_find_bar.h"

#include "providers/locale_texts.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/visible_blocks.h"
#include "widgets/shared/tamsel_icon_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

constexpr MaterialIcon kExpandLess = MaterialIcon(0xE5CE);
// How many characters before and after the visible part get their matches highlighted too, so a short
// scroll shows them at once.
constexpr int kHighlightMargin = 8000;
// At most this many highlights at once (a screen never shows more).
constexpr qsizetype kMaxHighlights = 2000;
// Each edit restarts the timer, so a run of quick keystrokes leads to one search, 150 ms after the
// last of them.
constexpr int kRefreshDelayMs = 150;

QToolButton* makeToggle(const QString& label, const char* objectName, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setText(label);
    button->setCheckable(true);
    // Reachable by Tab but not focused by a click, so switching an option with the mouse leaves
    // the keyboard in the search field.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(28, 24);
    return button;
}

// Shift is let through, since Shift+F3 searches backwards; with Ctrl or Alt the key is not the
// bar's.
bool isFindNextKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_F3 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// The editor is required, as its signals are connected here, whereas the locale may be null and
// then English texts are used. The replace controls are children of m_replaceRow, so preview mode
// can hide them all with one call.
NoteFindBar::NoteFindBar(const LocaleTexts* locale, MarkdownTextEdit* editor, QWidget* parent)
    : QFrame(parent), m_locale(locale), m_editor(editor), m_search(new QLineEdit(this)),
      m_count(new QLabel(this)), m_previous(new TamselIconButton(kExpandLess, 18, this)),
      m_next(new TamselIconButton(MaterialIcon::expandMore, 18, this)),
      m_matchCase(makeToggle(QStringLiteral("Aa"), "findMatchCase", this)),
      m_wholeWord(makeToggle(QStringLiteral("ab"), "findWholeWord", this)),
      m_close(new TamselIconButton(MaterialIcon::close, 16, this)), m_replaceRow(new QWidget(this)),
      m_replace(new QLineEdit(m_replaceRow)), m_replaceOne(new QPushButton(m_replaceRow)),
      m_replaceAll(new QPushButton(m_replaceRow)), m_refreshTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("noteFindBar"));
    m_search->setObjectName(QStringLiteral("findSearchField"));
    m_replace->setObjectName(QStringLiteral("findReplaceField"));
    m_count->setObjectName(QStringLiteral("findMatchCount"));
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_next->setObjectName(QStringLiteral("findNext"));
    m_close->setObjectName(QStringLiteral("findClose"));
    m_replaceOne->setObjectName(QStringLiteral("replaceOne"));
    m_replaceAll->setObjectName(QStringLiteral("replaceAll"));
    QFont underlined = m_wholeWord->font();
    underlined.setUnderline(true);
    m_wholeWord->setFont(underlined);
    for (QLineEdit* field : {m_search, m_replace}) {
        field->setClearButtonEnabled(false);
        field->setMinimumWidth(120);
        field->setFixedHeight(26);
        // The filter gives both fields their Enter, Shift+Enter, Escape and F3 keys; see
        // eventFilter().
        field->installEventFilter(this);
    }
    for (QPushButton* button : {m_replaceOne, m_replaceAll}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedHeight(26);
        button->setAutoDefault(false);
    }
    const QFont font = AppFonts::inter(13, 400);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_search, m_replace, m_count, m_replaceOne, m_replaceAll})
        widget->setFont(font);
    // A minimum width keeps the buttons beside the count from shifting with each new number.
    m_count->setMinimumWidth(88);
    m_count->setAlignment(Qt::AlignCenter);

    auto* findRow = new QHBoxLayout;
    findRow->setContentsMargins(0, 0, 0, 0);
    findRow->setSpacing(4);
    findRow->addWidget(m_search, 1);
    findRow->addWidget(m_count);
    findRow->addWidget(m_previous);
    findRow->addWidget(m_next);
    findRow->addWidget(m_matchCase);
    findRow->addWidget(m_wholeWord);
    findRow->addWidget(m_close);

    auto* replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->setSpacing(4);
    replaceRow->addWidget(m_replace, 1);
    replaceRow->addWidget(m_replaceOne);
    replaceRow->addWidget(m_replaceAll);
    // The replace field lines up with the search field above it.
    replaceRow->addSpacing(28);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 6, 16, 6);
    layout->setSpacing(4);
    layout->addLayout(findRow);
    layout->addWidget(m_replaceRow);

    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(kRefreshDelayMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &NoteFindBar::refresh);
    // These three searches start at m_origin, not at the cursor, which the previous search has
    // moved. With the origin at 100, typing "a" may select a match at 105; adding "b" looks from
    // 100 again, so a longer term does not creep forward through the note. textEdited ignores
    // setText(), so filling the field in openBar() does not search twice.
    connect(m_search, &QLineEdit::textEdited, this, [this] { search(m_origin); });
    connect(m_matchCase, &QToolButton::toggled, this, [this] { search(m_origin); });
    connect(m_wholeWord, &QToolButton::toggled, this, [this] { search(m_origin); });
    connect(m_previous, &QAbstractButton::clicked, this, &NoteFindBar::findPrevious);
    connect(m_next, &QAbstractButton::clicked, this, &NoteFindBar::findNext);
    connect(m_close, &QAbstractButton::clicked, this, &NoteFindBar::closeBar);
    connect(m_replaceOne, &QAbstractButton::clicked, this, &NoteFindBar::replaceCurrent);
    connect(m_replaceAll, &QAbstractButton::clicked, this, &NoteFindBar::replaceAll);
    // A hidden bar needs no refresh, because openBar() and F3 search anew; in preview mode the
    // matches do not come from the editor's text.
    connect(editor, &MarkdownTextEdit::textEdited, this, [this] {
        if (isVisible() && !m_previewMode)
            m_refreshTimer->start();
    });
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this, &NoteFindBar::updateHighlights);
    // Both are watched because they receive different events: key presses go to the edit, and the
    // size of the visible text area is that of its viewport.
    editor->installEventFilter(this);
    editor->viewport()->installEventFilter(this);
    if (m_locale)
        connect(m_locale->change(), &LocaleChange::changed, this, &NoteFindBar::retext);
    retext();
    restyle();
    // Hidden explicitly, otherwise the bar would appear together with its parent.
    hide();
}

// Null is accepted and leaves preview mode without a target, which search() and the others handle.
// Passing the current preview again returns early, so its scroll bar is not connected a second
// time.
void NoteFindBar::setPreview(QTextEdit* preview) {
    if (m_preview == preview)
        return;
    m_preview = preview;
    if (!preview)
        return;
    connect(preview->verticalScrollBar(), &QScrollBar::valueChanged, this, &NoteFindBar::updateHighlights);
    preview->installEventFilter(this);
    preview->viewport()->installEventFilter(this);
}

void NoteFindBar::setPreviewMode(bool preview) {
    if (preview == m_previewMode)
        return;
    // Has to come before the search below, which sets fresh highlights in the new target.
    clearHighlights();
    m_previewMode = preview;
    m_replaceRow->setVisible(!preview);
    // The old matches are positions in the other text, so they are found anew. m_previewMode is
    // already switched by now, which makes cursorPosition() and search() use the new target.
    if (isVisible())
        search(cursorPosition());
}

// The text being searched, or null when there is none; callers have to check.
QTextEdit* NoteFindBar::target() const {
    if (m_previewMode)
        return m_preview.data();
    return m_editor.data();
}

FindOptions NoteFindBar::options() const {
    return FindOptions{m_matchCase->isChecked(), m_wholeWord->isChecked()};
}

// Gives the start or end of the target's selection in the same coordinates as the matches, or 0
// without a target. In the preview these are document positions; in the editor textPosition()
// converts the document position into one in m_editor->text(). cursorFor() goes the opposite way.
int NoteFindBar::cursorPosition(bool selectionEnd) const {
    QTextEdit* edit = target();
    if (!edit)
        return 0;
    const QTextCursor cursor = edit->textCursor();
    const int position = selectionEnd ? cursor.selectionEnd() : cursor.selectionStart();
    return m_previewMode ? position : m_editor->textPosition(position);
}

void NoteFindBar::openBar() {
    // Taken before anything moves the cursor. With a word selected at 40 to 44 the origin is 40,
    // the start of the selection, so the search below can land on that very word instead of the
    // one after it.
    m_origin = cursorPosition();
    // A selection within one line is what the user wants to find.
    if (QTextEdit* edit = target()) {
        const QTextCursor cursor = edit->textCursor();
        // Compares the blocks of the selection's two ends. A selection across lines leaves the
        // previous search term in the field.
        if (cursor.hasSelection() && cursor.block() == edit->document()->findBlock(cursor.anchor()))
            m_search->setText(cursor.selectedText());
    }
    // Shown before searching, because updateHighlights() does nothing while the bar is hidden.
    show();
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
    search(m_origin);
}

// The search term stays in the field, so F3 in the text can take it up again later. The timer is
// stopped so that no pending refresh outlives the bar.
void NoteFindBar::closeBar() {
    m_refreshTimer->stop();
    clearHighlights();
    hide();
    if (QTextEdit* edit = target())
        edit->setFocus(Qt::ShortcutFocusReason);
}

// Runs once edits have settled. With a current match the search starts at the present selection,
// otherwise at the place where the bar was opened.
void NoteFindBar::refresh() {
    if (isVisible())
        search(m_current >= 0 ? cursorPosition() : m_origin);
}

// Rebuilds the match list and makes the match found from position `from` the current one. A
// negative `from` finds the matches without choosing one: m_current stays -1 and the cursor does
// not move. Without a target the list is emptied, so no stale positions are left behind.
void NoteFindBar::search(int from) {
    QTextEdit* edit = target();
    if (!edit) {
        m_matches.clear();
        m_current = -1;
        updateCount();
        return;
    }
    // The rendered document's raw text has one character for each position (block and frame separators,
    // pictures), so its matches are document positions.
    const QString raw = m_previewMode ? edit->document()->toRawText() : QString();
    // The view only points into raw, which is why raw is a named local that lives until the search
    // is done.
    const QStringView text = m_previewMode ? QStringView(raw) : QStringView(m_editor->text());
    m_matches = findAllMatches(text, m_search->text(), options());
    m_current = from >= 0 ? matchAtOrAfter(m_matches, from) : -1;
    // m_matches and m_current must agree before this call: making the match visible can scroll the
    // target, and scrolling runs updateHighlights(), which indexes one with the other.
    selectCurrent();
    updateHighlights();
    updateCount();
}

// Selects from start to end, with the end exclusive. It uses the target without checking it, so
// callers check target() first.
QTextCursor NoteFindBar::cursorFor(const TextMatch& match) const {
    if (!m_previewMode)
        return m_editor->cursorForTextRange(match.start, match.end());
    QTextCursor cursor(m_preview->document());
    cursor.setPosition(match.start);
    cursor.setPosition(match.end(), QTextCursor::KeepAnchor);
    return cursor;
}

// Moves the user's real cursor, not just a highlight. From then on cursorPosition() reports this
// match, and closing the bar leaves it selected.
void NoteFindBar::selectCurrent() {
    QTextEdit* edit = target();
    if (!edit || m_current < 0)
        return;
    edit->setTextCursor(cursorFor(m_matches[m_current]));
    edit->ensureCursorVisible();
}

void NoteFindBar::findNext() {
    if (m_matches.isEmpty())
        return;
    // Starting one past the current match's start keeps it from being found again: from a match at
    // 10 the search goes on at 11. Without a current match it starts behind the selection.
    m_current =
        matchAtOrAfter(m_matches, m_current >= 0 ? m_matches[m_current].start + 1 : cursorPosition(true));
    selectCurrent();
    updateHighlights();
    updateCount();
}

void NoteFindBar::findPrevious() {
    if (m_matches.isEmpty())
        return;
    // The limit is one below the end of the current match, so for a match from 10 to 14 it is 13.
    // Without a current match it is the start of the selection.
    m_current = matchBefore(m_matches, m_current >= 0 ? m_matches[m_current].end() - 1 : cursorPosition());
    selectCurrent();
    updateHighlights();
    updateCount();
}

void NoteFindBar::replaceCurrent() {
    if (m_previewMode || m_current < 0 || !m_editor)
        return;
    const TextMatch match = m_matches[m_current];
    const QString replacement = m_replace->text();
    m_editor->replaceRanges({match}, replacement);
    // The edit may have started the refresh timer; the search on the next line already does that
    // work.
    m_refreshTimer->stop();
    // Goes on behind the inserted text, so a replacement containing the search term is not hit
    // again. Replacing "cat" at 10 with "cats" continues at 14.
    search(match.start + int(replacement.size()));
}

void NoteFindBar::replaceAll() {
    if (m_previewMode || m_matches.isEmpty() || !m_editor)
        return;
    // All ranges go over in one call, since their positions refer to the text before any of them
    // is replaced.
    m_editor->replaceRanges(m_matches, m_replace->text());
    m_refreshTimer->stop();
    // Recounts without choosing a match or moving the cursor. If the replacement itself contains
    // the term, those matches are listed as new ones.
    search(-1);
}

// Highlights the matches near the visible part: it finds the range of text on screen, cuts the
// match list to it and hands the result over as extra selections. These replace the previous set
// and leave the document unchanged.
void NoteFindBar::updateHighlights() {
    QTextEdit* edit = target();
    if (!edit || !isVisible())
        return;
    const QWidget* viewport = edit->viewport();
    int first = 0;
    int last = 0;
    if (m_previewMode) {
        // The preview's blocks lie in frames (code, quotes, tables): its own hit test places them.
        first = edit->cursorForPosition(QPoint(0, 0)).position();
        last = edit->cursorForPosition(QPoint(viewport->width(), viewport->height())).position();
    } else {
        // The block below the one found too: its first line may show a pixel above its slot.
        QTextBlock bottom = blockAtHeight(edit, viewport->height());
        if (bottom.next().isValid())
            bottom = bottom.next();
        first = m_editor->textPosition(blockAtHeight(edit, 0).position());
        // A block's length includes its separator, so one less gives the end of its text.
        last = m_editor->textPosition(bottom.position() + bottom.length() - 1);
    }
    // Both binary searches rely on m_matches being in ascending order. With 20000 to 23000
    // visible, the range runs from the first match ending at 12000 or later to the last one
    // starting at 31000 or earlier. Near the top the lower limit turns negative, which simply
    // begins at the first match.
    const auto begin = std::lower_bound(m_matches.begin(), m_matches.end(), first - kHighlightMargin,
                                        [](const TextMatch& match, int p) { return match.end() < p; });
    const auto end = std::upper_bound(begin, m_matches.end(), last + kHighlightMargin,
                                      [](int p, const TextMatch& match) { return p < match.start; });

    const bool dark = TamselTheme::of(this).dark;
    QTextCharFormat other;
    other.setBackground(TamselPalette::withOpacity(TamselPalette::amber, dark ? 30 : 35));
    QTextCharFormat current;
    current.setBackground(TamselPalette::withOpacity(TamselPalette::amber, dark ? 75 : 85));
    // A fixed dark text colour in both themes, because the amber behind it does not change with
    // the theme's text colour.
    current.setForeground(QColor::fromRgb(0x1A1B20));
    QList<QTextEdit::ExtraSelection> selections;
    for (auto it = begin; it != end && selections.size() < kMaxHighlights; ++it) {
        // m_current is tested first, as -1 must not be used as an index.
        const bool isCurrent = m_current >= 0 && *it == m_matches[m_current];
        selections.append({cursorFor(*it), isCurrent ? current : other});
    }
    edit->setExtraSelections(selections);
}

// Clears editor and preview alike, whichever is the target. The cast gives both list entries the
// same type.
void NoteFindBar::clearHighlights() {
    for (QTextEdit* edit : {static_cast<QTextEdit*>(m_editor.data()), m_preview.data()}) {
        if (edit)
            edit->setExtraSelections({});
    }
}

QString NoteFindBar::countText() const {
    if (m_search->text().isEmpty())
        return QString();
    if (m_matches.isEmpty())
        return m_locale ? m_locale->findNoResults() : QStringLiteral("No results");
    // m_current counts from 0: index 2 of 12 matches reads "3 of 12". After a search without a
    // current match, -1 becomes "0 of 12".
    const int current = int(m_current + 1);
    const int total = int(m_matches.size());
    return m_locale ? m_locale->findMatchCount(current, total)
                    : QStringLiteral("%1 of %2").arg(current).arg(total);
}

void NoteFindBar::updateCount() {
    m_count->setText(countText());
    const bool any = !m_matches.isEmpty();
    m_previous->setEnabled(any);
    m_next->setEnabled(any);
    m_replaceOne->setEnabled(any);
    m_replaceAll->setEnabled(any);
    // The border colour of the search field depends on whether there are matches, so the style
    // follows each change of the list.
    restyle();
}

// Watches the two fields, the editor, the preview and their viewports. Returning true swallows the
// event, so that happens only for keys the bar has acted on; a resize is passed on, as the widget
// still has to handle it.
bool NoteFindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && isVisible()) {
        updateHighlights();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    if (isFindNextKey(key)) {
        // F3 from the text finds again with the bar's search text, showing the bar without taking the focus.
        if (m_search->text().isEmpty())
            return false;
        // The text may have changed while the bar was hidden, so the matches are found again.
        // Searching from -1 leaves no current match, which makes the call below start at the
        // cursor.
        if (!isVisible()) {
            show();
            search(-1);
        }
        shift ? findPrevious() : findNext();
        return true;
    }
    // F3 is the only key taken from the editor and the preview; the keys below belong to the bar's
    // own fields.
    if (watched != m_search && watched != m_replace)
        return false;
    if (key->key() == Qt::Key_Escape) {
        closeBar();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Only plain Enter in the replace field replaces. Enter in the search field goes to the
        // next match, and Shift+Enter goes to the previous one from either field.
        if (watched == m_replace && !shift)
            replaceCurrent();
        else
            shift ? findPrevious() : findNext();
        return true;
    }
    return false;
}

void NoteFindBar::paintEvent(QPaintEvent*) {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(palette.panel));
    painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(palette.border));
}

void NoteFindBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QFrame::changeEvent(event);
}

// Sets every text again, at the start and on each language change. The accessible names are copied
// from the placeholders and tooltips, so each copy has to follow the text it is taken from.
void NoteFindBar::retext() {
    const LocaleTexts* locale = m_locale;
    // Takes the getter as a member pointer, so that one place decides between the translation and
    // the English text used without a locale.
    const auto text = [locale](QString (LocaleTexts::*get)() const, const char* english) {
        return locale ? std::invoke(get, *locale) : QString::fromUtf8(english);
    };
    m_search->setPlaceholderText(text(&LocaleTexts::findPlaceholder, "Find in note"));
    m_search->setAccessibleName(m_search->placeholderText());
    m_replace->setPlaceholderText(text(&LocaleTexts::replacePlaceholder, "Replace with"));
    m_replace->setAccessibleName(m_replace->placeholderText());
    m_previous->setTooltipText(text(&LocaleTexts::findPreviousTooltip, "Previous match (Shift+Enter)"));
    m_next->setTooltipText(text(&LocaleTexts::findNextTooltip, "Next match (Enter)"));
    m_close->setTooltipText(text(&LocaleTexts::findCloseTooltip, "Close (Esc)"));
    m_matchCase->setToolTip(text(&LocaleTexts::findMatchCaseTooltip, "Match case"));
    m_matchCase->setAccessibleName(m_matchCase->toolTip());
    m_wholeWord->setToolTip(text(&LocaleTexts::findWholeWordTooltip, "Whole word"));
    m_wholeWord->setAccessibleName(m_wholeWord->toolTip());
    m_replaceOne->setText(text(&LocaleTexts::replaceBtn, "Replace"));
    m_replaceAll->setText(text(&LocaleTexts::replaceAllBtn, "Replace All"));
    m_count->setText(countText());
}

void NoteFindBar::restyle() {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    const QColor accent = TamselTheme::of(this).accent();
    const QString text = QColor::fromRgba(palette.textPrimary).name();
    const QString muted = QColor::fromRgba(palette.textMuted).name();
    const QString border = QColor::fromRgba(palette.border).name();
    const QString field = QColor::fromRgba(palette.inputField).name();
    const QString hover = QColor::fromRgba(palette.hoverBackground).name();
    // Red only when something was typed and not found; an empty field keeps the accent. It reads
    // m_matches, so the list has to be current when restyle() runs.
    const QString noMatch = !m_search->text().isEmpty() && m_matches.isEmpty()
                                ? QColor::fromRgba(TamselPalette::destructiveRed).name()
                                : accent.name();
    // The numbers in the sheet follow the order of the arguments to arg(), with %1 the border and
    // %8 the last, so a new colour belongs at the end. The last one is written with its alpha,
    // which the plain name() of the others drops.
    const QString sheet =
        QStringLiteral("QLineEdit { background: %2; color: %3; border: 1px solid %1; border-radius: 6px; "
                       "padding: 0 8px; }"
                       "QLineEdit#findSearchField:focus { border-color: %6; }"
                       "QLineEdit#findReplaceField:focus { border-color: %5; }"
                       "QLabel#findMatchCount { color: %4; background: transparent; }"
                       "QToolButton { color: %4; background: transparent; border: 1px solid transparent; "
                       "border-radius: 5px; font-weight: 600; }"
                       "QToolButton:hover { background: %7; }"
                       "QToolButton:checked { color: %5; border-color: %5; background: %8; }"
                       "QPushButton { color: %3; background: %2; border: 1px solid %1; border-radius: 6px; "
                       "padding: 0 12px; }"
                       "QPushButton:hover { background: %7; }"
                       "QPushButton:disabled { color: %4; }")
            .arg(border, field, text, muted, accent.name(), noMatch, hover,
                 TamselPalette::withOpacity(accent.rgba(), 15).name(QColor::HexArgb));
    // The sheet goes on the children only: a sheet on the bar would fix its palette, and the bar would no
    // longer hear of theme changes.
    const std::initializer_list<QWidget*> children{m_search,    m_replace,    m_count,     m_matchCase,
                                                   m_wholeWord, m_replaceOne, m_replaceAll};
    // All children share one sheet, whose selectors pick out what applies to each. Setting a sheet
    // restyles the widget even when the text is equal, hence the comparison; this method runs
    // after every search.
    for (QWidget* child : children) {
        if (child->styleSheet() != sheet)
            child->setStyleSheet(sheet);
    }
    update();
    // The highlight colours depend on the theme as well and are not part of the sheet.
    updateHighlights();
}

#include "widgets/editor/markdown_text_edit.h"

#include "models/markdown_commands.h"
#include "models/note.h"
#include "theme/tamsel_theme.h"
#include "widgets/editor/markdown_highlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace {

// The content face, bundled with the application; Japanese and emoji fall back to the Noto faces.
const QString kContentFamily = QStringLiteral("DejaVu Sans Mono");

// The background layout: how long one slice may take, and how much text it asks for at a time.
constexpr qint64 kLayoutSliceNs = 6'000'000;
constexpr int kLayoutStepChars = 1000;

// How far back from a piece's full length a space is looked for to cut after.
constexpr int kPieceSlack = 256;

} // namespace

MarkdownTextEdit::MarkdownTextEdit(QWidget* parent)
    : QTextEdit(parent), m_highlighter(new MarkdownHighlighter(document())), m_layoutTimer(new QTimer(this)) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(false);
    document()->setDefaultFont(contentFont());
    document()->setDocumentMargin(0);
    setViewportMargins(sideMargin, 12, sideMargin, 12);
    document()->setUndoRedoEnabled(true);
    connect(document(), &QTextDocument::contentsChange, this, &MarkdownTextEdit::onContentsChange);
    document()->documentLayout()->installEventFilter(this);
    connect(m_layoutTimer, &QTimer::timeout, this, &MarkdownTextEdit::layOutSomeMore);
    restyle();
}

MarkdownTextEdit::~MarkdownTextEdit() {
    emit aboutToBeDestroyed();
}

QFont MarkdownTextEdit::contentFont() {
    QFont font(kContentFamily);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(fontPixelSize);
    return font;
}

void MarkdownTextEdit::applyLineHeight(QTextCursor& cursor) {
    QTextBlockFormat format = cursor.blockFormat();
    format.setLineHeight(fontPixelSize * lineHeightFactor, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(format);
}

QTextBlockFormat MarkdownTextEdit::lineFormat(bool continuation) const {
    QTextBlockFormat format;
    format.setLineHeight(fontPixelSize * lineHeightFactor, QTextBlockFormat::FixedHeight);
    if (continuation)
        format.setProperty(MarkdownHighlighter::continuationProperty, true);
    return format;
}

std::vector<int> MarkdownTextEdit::pieceBreaks(QStringView text) {
    std::vector<int> breaks;
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        qsizetype start = lineStart;
        while (lineEnd - start > displayPieceLength) {
            qsizetype cut = start + displayPieceLength;
            qsizetype space = cut;
            while (space > cut - kPieceSlack && text[space - 1] != u' ')
                --space;
            if (space > cut - kPieceSlack)
                cut = space;
            else if (text[cut].isLowSurrogate() && text[cut - 1].isHighSurrogate())
                --cut;
            breaks.push_back(int(cut));
            start = cut;
        }
        lineStart = lineEnd + 1;
    }
    return breaks;
}

void MarkdownTextEdit::insertPlain(QTextCursor& cursor, QStringView text) {
    insertPlain(cursor, text, pieceBreaks(text));
}

void MarkdownTextEdit::insertPlain(QTextCursor& cursor, QStringView text, const std::vector<int>& breaks) {
    // A new block takes the format of the block it is split from: a line feed typed into a piece that
    // continues a line would continue it too. The first line feed after such a piece gets a block of its own
    // format; the blocks after it take that one.
    bool continuation = MarkdownHighlighter::continuesLine(cursor.block());
    const auto insertRun = [&](QStringView run) {
        if (continuation) {
            const qsizetype newline = run.indexOf(u'\n');
            if (newline >= 0) {
                cursor.insertText(run.first(newline).toString());
                cursor.insertBlock(lineFormat(false));
                continuation = false;
                run = run.sliced(newline + 1);
            }
        }
        if (!run.isEmpty())
            cursor.insertText(run.toString());
    };
    qsizetype from = 0;
    for (const int pieceStart : breaks) {
        insertRun(text.sliced(from, pieceStart - from));
        cursor.insertBlock(lineFormat(true));
        continuation = true;
        from = pieceStart;
    }
    insertRun(text.sliced(from));
}

size_t MarkdownTextEdit::separatorsBefore(int documentPosition) const {
    // The i-th separator sits at m_softBreaks[i] + i, an ascending sequence.
    size_t low = 0, high = m_softBreaks.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (m_softBreaks[mid] + int(mid) < documentPosition)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

int MarkdownTextEdit::toText(int documentPosition) const {
    return documentPosition - int(separatorsBefore(documentPosition));
}

int MarkdownTextEdit::toDocument(int textPosition, bool beforeBreak) const {
    const auto end = beforeBreak ? std::lower_bound(m_softBreaks.begin(), m_softBreaks.end(), textPosition)
                                 : std::upper_bound(m_softBreaks.begin(), m_softBreaks.end(), textPosition);
    return textPosition + int(end - m_softBreaks.begin());
}

bool MarkdownTextEdit::hasRightToLeft(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // Hebrew is the first right-to-left script.
        if (c < 0x0590)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        const QChar::Direction direction = QChar::direction(c);
        if (direction == QChar::DirR || direction == QChar::DirAL)
            return true;
    }
    return false;
}

bool MarkdownTextEdit::rightToLeftPossible() const {
    return document()->defaultTextOption().textDirection() == Qt::LayoutDirectionAuto;
}

void MarkdownTextEdit::setRightToLeftPossible(bool possible) {
    QTextOption option = document()->defaultTextOption();
    const Qt::LayoutDirection direction = possible ? Qt::LayoutDirectionAuto : Qt::LeftToRight;
    if (option.textDirection() == direction)
        return;
    option.setTextDirection(direction);
    document()->setDefaultTextOption(option);
}

void MarkdownTextEdit::loadText(const QString& text) {
    m_loading = true;
    QTextDocument* doc = document();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    // The line height goes on the empty document's only block before the text arrives: every block the
    // insertion creates inherits it, and the document is still laid out lazily as one fresh insertion.
    // Setting it on the blocks afterwards would lay out the whole text at once.
    QTextCursor cursor(doc);
    applyLineHeight(cursor);
    setRightToLeftPossible(hasRightToLeft(text));
    m_softBreaks = pieceBreaks(text);
    // One edit block: the highlighter and the layout hear of one insertion, not of one per piece.
    cursor.beginEditBlock();
    insertPlain(cursor, text, m_softBreaks);
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    m_text = text;
    m_wordCount = countWords(text);
    m_loading = false;
    m_hasUserCursor = false;
    QTextCursor start(doc);
    setTextCursor(start);
    verticalScrollBar()->setValue(0);
    m_layoutPosition = 0;
    m_layoutTimer->start(0);
}

bool MarkdownTextEdit::eventFilter(QObject* watched, QEvent* event) {
    // The layout's own timers (its growing background steps and its size reports) wait while the slices run;
    // each slice reports the size itself.
    if (event->type() == QEvent::Timer && m_layoutPosition >= 0 && watched == document()->documentLayout())
        return true;
    return QTextEdit::eventFilter(watched, event);
}

void MarkdownTextEdit::layOutSomeMore() {
    QTextDocument* doc = document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const int end = doc->characterCount() - 1;
    QElapsedTimer slice;
    slice.start();
    // Asking for a block's rectangle lays the text out down to that block (edits meanwhile only move the
    // position the slices go on from).
    qreal bottom = 0;
    while (m_layoutPosition < end && slice.nsecsElapsed() < kLayoutSliceNs) {
        const QTextBlock block = doc->findBlock(qMin(m_layoutPosition + kLayoutStepChars, end));
        bottom = layout->blockBoundingRect(block).bottom();
        if (block.layout()->lineCount() == 0) {
            // An edit during the text layout's own background run ends that run with the rest of the text
            // not laid out: the range is asked for again.
            const int from = doc->findBlock(m_layoutPosition).position();
            doc->markContentsDirty(from, block.position() + block.length() - from);
            bottom = layout->blockBoundingRect(block).bottom();
        }
        m_layoutPosition = block.position() + block.length();
    }
    if (m_layoutPosition >= end) {
        m_layoutPosition = -1;
        m_layoutTimer->stop();
    }
    // The scroll range follows the text laid out so far (the document's full size would lay out the rest).
    emit layout->documentSizeChanged(QSizeF(doc->pageSize().width(), bottom));
}

void MarkdownTextEdit::onContentsChange(int position, int removed, int added) {
    if (m_loading)
        return;
    QTextDocument* doc = document();
    // The last block's separator is not text; a change reported up to the document's end is clamped.
    const int docLength = doc->characterCount() - 1;
    added = qBound(0, added, qMax(0, docLength - position));
    // The piece separators the change took away, by their document positions before it.
    const size_t firstGone = separatorsBefore(position);
    size_t endGone = firstGone;
    while (endGone < m_softBreaks.size() && m_softBreaks[endGone] + int(endGone) < position + removed)
        ++endGone;
    const int textPosition = position - int(firstGone);
    const int textRemoved = removed - int(endGone - firstGone);

    // The inserted text: a separator before a block that continues a line is no text, any other one is a
    // line feed.
    QString inserted;
    std::vector<int> newBreaks;
    if (added > 0) {
        QTextCursor cursor(doc);
        cursor.setPosition(position);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        const QString selected = cursor.selectedText();
        inserted.reserve(selected.size());
        for (qsizetype i = 0; i < selected.size(); ++i) {
            const QChar c = selected[i];
            if (c == QChar::ParagraphSeparator &&
                MarkdownHighlighter::continuesLine(doc->findBlock(position + int(i) + 1))) {
                newBreaks.push_back(textPosition + int(inserted.size()));
                continue;
            }
            inserted += (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) ? QChar(u'\n') : c;
        }
    }
    if (textRemoved == inserted.size() && endGone - firstGone == newBreaks.size() &&
        QStringView(m_text).mid(textPosition, textRemoved) == inserted)
        return; // a change of formats only
    if (!rightToLeftPossible() && hasRightToLeft(inserted))
        setRightToLeftPossible(true);

    const int shift = int(inserted.size()) - textRemoved;
    m_softBreaks.erase(m_softBreaks.begin() + qsizetype(firstGone),
                       m_softBreaks.begin() + qsizetype(endGone));
    for (size_t i = firstGone; i < m_softBreaks.size(); ++i)
        m_softBreaks[i] += shift;
    m_softBreaks.insert(m_softBreaks.begin() + qsizetype(firstGone), newBreaks.begin(), newBreaks.end());

    // Only the words starting inside the change, or right after it, can have come or gone: they are counted
    // before and after, each time with the character before the change (which stays) as context.
    const bool afterWord = textPosition > 0 && !isWordSeparator(m_text.at(textPosition - 1));
    const auto startsFrom = [&](qsizetype length) {
        return countWords(
            QStringView(m_text).sliced(textPosition, qMin(length + 1, m_text.size() - textPosition)),
            afterWord);
    };
    const int wordsBefore = startsFrom(textRemoved);
    m_text.replace(textPosition, textRemoved, inserted);
    m_wordCount += startsFrom(inserted.size()) - wordsBefore;
    emit textEdited(m_text);
}

void MarkdownTextEdit::replaceText(const QString& text) {
    // Only the differing middle is replaced, so the undo step, the highlighting and the layout stay small.
    const qsizetype common = std::min(m_text.size(), text.size());
    qsizetype head = 0;
    while (head < common && m_text[head] == text[head])
        ++head;
    qsizetype tail = 0;
    while (tail < common - head && m_text[m_text.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    if (head == m_text.size() && head == text.size())
        return;
    const int from = toDocument(int(head));
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(from);
    cursor.setPosition(std::max(from, toDocument(int(m_text.size() - tail), true)), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    insertPlain(cursor, QStringView(text).sliced(head, text.size() - tail - head));
    cursor.endEditBlock();
    m_hasUserCursor = false;
}

void MarkdownTextEdit::applyEdit(const TextEdit& edit) {
    const int from = toDocument(edit.start);
    // Undo puts the cursor back where the edit block began: where the user's cursor was.
    QTextCursor cursor(document());
    cursor.setPosition(textCursor().position());
    cursor.beginEditBlock();
    cursor.setPosition(from);
    cursor.setPosition(std::max(from, toDocument(edit.start + edit.removed, true)), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    insertPlain(cursor, edit.inserted);
    cursor.endEditBlock();
    cursor.setPosition(toDocument(qMin(edit.cursor, int(m_text.size()))));
    setTextCursor(cursor);
    m_hasUserCursor = true;
}

void MarkdownTextEdit::replaceRanges(const QList<TextMatch>& ranges, const QString& replacement) {
    if (ranges.isEmpty())
        return;
    // Every range is taken as a cursor before the first change: cursors follow the edits before them, the
    // text positions would not until the document reports the change.
    QList<QTextCursor> cursors;
    cursors.reserve(ranges.size());
    for (const TextMatch& range : ranges)
        cursors.append(cursorForTextRange(range.start, range.end()));
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (QTextCursor& cursor : cursors) {
        cursor.removeSelectedText();
        insertPlain(cursor, replacement);
    }
    edit.endEditBlock();
}

QTextCursor MarkdownTextEdit::cursorForTextRange(int start, int end) const {
    QTextCursor cursor(document());
    const int from = toDocument(start);
    cursor.setPosition(from);
    cursor.setPosition(std::max(from, toDocument(end, true)), QTextCursor::KeepAnchor);
    return cursor;
}

int MarkdownTextEdit::selectionStartOrNone() const {
    return m_hasUserCursor ? toText(textCursor().selectionStart()) : -1;
}

int MarkdownTextEdit::selectionEndOrNone() const {
    return m_hasUserCursor ? toText(textCursor().selectionEnd()) : -1;
}

QMimeData* MarkdownTextEdit::createMimeDataFromSelection() const {
    // The text between the selection's ends, without the separators between the pieces of a long line.
    const QTextCursor cursor = textCursor();
    const int from = toText(cursor.selectionStart());
    auto* data = new QMimeData;
    data->setText(m_text.mid(from, toText(cursor.selectionEnd()) - from));
    return data;
}

void MarkdownTextEdit::insertFromMimeData(const QMimeData* source) {
    if (!source || !source->hasText()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // Pasted or dropped text goes in as lines (a long one in pieces), as one undo step.
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertPlain(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

void MarkdownTextEdit::focusInEvent(QFocusEvent* event) {
    // Focus the user moved here (a click, Tab) shows the cursor where it is; focus handed back by the
    // window (a page of the editor shown again, a dialog closed) keeps what the field knew before.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        m_hasUserCursor = true;
        break;
    default:
        break;
    }
    QTextEdit::focusInEvent(event);
}

void MarkdownTextEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        const int position = toText(cursorForPosition(event->position().toPoint()).position());
        if (const std::optional<NoteLink> link = noteLinkAt(position)) {
            event->accept();
            emit noteLinkActivated(link->title);
            return;
        }
    }
    m_hasUserCursor = true;
    QTextEdit::mousePressEvent(event);
}

int MarkdownTextEdit::cursorTextPosition() const {
    return toText(textCursor().position());
}

std::pair<int, int> MarkdownTextEdit::lineAround(int textPosition) const {
    const int start = textPosition > 0 ? int(m_text.lastIndexOf(u'\n', textPosition - 1)) + 1 : 0;
    int end = int(m_text.indexOf(u'\n', textPosition));
    return {start, end < 0 ? int(m_text.size()) : end};
}

bool MarkdownTextEdit::isCodeLine(int textPosition) const {
    const auto [start, end] = lineAround(textPosition);
    if (openingFence(QStringView(m_text).mid(start, end - start)))
        return true;
    // The highlighter keeps the fenced-code state of each line in its first display block.
    QTextBlock block = document()->findBlock(toDocument(start));
    return MarkdownHighlighter::endsInsideFence(block.previous());
}

std::optional<NoteLink> MarkdownTextEdit::noteLinkAt(int textPosition) const {
    if (textPosition < 0 || textPosition > m_text.size() || isCodeLine(textPosition))
        return std::nullopt;
    const auto [start, end] = lineAround(textPosition);
    for (const NoteLink& link : noteLinksInLine(QStringView(m_text).mid(start, end - start))) {
        if (textPosition >= start + link.start && textPosition < start + link.start + link.length)
            return link;
    }
    return std::nullopt;
}

std::optional<int> MarkdownTextEdit::typedNoteLinkStart() const {
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return std::nullopt;
    const int position = toText(cursor.position());
    const auto [start, end] = lineAround(position);
    const std::optional<int> title =
        openNoteLinkBefore(QStringView(m_text).mid(start, end - start), position - start);
    if (!title || isCodeLine(position))
        return std::nullopt;
    return start + *title;
}

void MarkdownTextEdit::keyPressEvent(QKeyEvent* event) {
    // Tab writes a tab into the text; Shift+Tab leaves the field backwards, to the note's title.
    if (event->key() == Qt::Key_Backtab && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget::focusNextPrevChild(false);
        return;
    }
    m_hasUserCursor = true;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    QTextCursor cursor = textCursor();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A line feed starts a line: its block never inherits the mark of a piece continuing one (and
        // Shift+Enter, a line separator inside a paragraph elsewhere, is a line feed too).
        if (!(modifiers & ~Qt::ShiftModifier)) {
            cursor.beginEditBlock();
            cursor.removeSelectedText();
            cursor.insertBlock(lineFormat(false));
            cursor.endEditBlock();
            setTextCursor(cursor);
            ensureCursorVisible();
            return;
        }
    }
    // Backspace at the start of a piece, or Delete at the end of one, removes the character beyond the
    // separator, which is no text of its own.
    if (!cursor.hasSelection() && modifiers == Qt::NoModifier) {
        if (event->key() == Qt::Key_Backspace && cursor.atBlockStart() &&
            MarkdownHighlighter::continuesLine(cursor.block())) {
            cursor.movePosition(QTextCursor::PreviousCharacter);
            setTextCursor(cursor);
        } else if (event->key() == Qt::Key_Delete && cursor.atBlockEnd() &&
                   MarkdownHighlighter::continuesLine(cursor.block().next())) {
            cursor.movePosition(QTextCursor::NextCharacter);
            setTextCursor(cursor);
        }
    }
    QTextEdit::keyPressEvent(event);
}

void MarkdownTextEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QTextEdit::changeEvent(event);
}

void MarkdownTextEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (m_extendContextMenu)
        m_extendContextMenu(menu, event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void MarkdownTextEdit::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (m_paintOverlay) {
        QPainter painter(viewport());
        m_paintOverlay(painter, event->rect());
    }
}

void MarkdownTextEdit::restyle() {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    QPalette p = this->palette();
    p.setColor(QPalette::Base, QColor::fromRgba(palette.editorArea));
    p.setColor(QPalette::Text, QColor::fromRgba(palette.textPrimary));
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(palette.hintGrey));
    // setPalette inside a palette change would recurse; only the changed roles are set, once.
    if (p != this->palette()) {
        const QSignalBlocker blocker(this);
        setPalette(p);
    }
    m_highlighter->setTheme(TamselTheme::of(this).dark, TamselTheme::of(this).accent());
}

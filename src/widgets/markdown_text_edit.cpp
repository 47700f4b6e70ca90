#include "widgets/markdown_text_edit.h"

#include "models/markdown_commands.h"
#include "models/note.h"
#include "theme/tamsel_theme.h"
#include "widgets/markdown_highlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace {

// The content face, bundled with the application; Japanese and emoji fall back to the Noto faces.
const QString kContentFamily = QStringLiteral("DejaVu Sans Mono");

// The background layout: how long one slice may take, and how much text it asks for at a time.
constexpr qint64 kLayoutSliceNs = 6'000'000;
constexpr int kLayoutStepChars = 1000;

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
    cursor.insertText(text);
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
    // The last block's separator is not text; a change reported up to the document's end is clamped.
    const int docLength = document()->characterCount() - 1;
    added = qBound(0, added, qMax(0, docLength - position));
    QString inserted;
    if (added > 0) {
        QTextCursor cursor(document());
        cursor.setPosition(position);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        inserted = cursor.selectedText();
        for (QChar& c : inserted) {
            if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
                c = u'\n';
        }
    }
    if (removed == added && QStringView(m_text).mid(position, removed) == inserted)
        return; // a change of formats only
    // Only the words starting inside the change, or right after it, can have come or gone: they are counted
    // before and after, each time with the character before the change (which stays) as context.
    const bool afterWord = position > 0 && !isWordSeparator(m_text.at(position - 1));
    const auto startsFrom = [&](qsizetype length) {
        return countWords(QStringView(m_text).sliced(position, qMin(length + 1, m_text.size() - position)),
                          afterWord);
    };
    const int wordsBefore = startsFrom(removed);
    m_text.replace(position, removed, inserted);
    m_wordCount += startsFrom(added) - wordsBefore;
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
    QTextCursor cursor(document());
    cursor.setPosition(int(head));
    cursor.setPosition(int(m_text.size() - tail), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(head, text.size() - tail - head));
    m_hasUserCursor = false;
}

void MarkdownTextEdit::applyEdit(const TextEdit& edit) {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(edit.start);
    cursor.setPosition(edit.start + edit.removed, QTextCursor::KeepAnchor);
    cursor.insertText(edit.inserted);
    cursor.endEditBlock();
    cursor.setPosition(qMin(edit.cursor, int(m_text.size())));
    setTextCursor(cursor);
    m_hasUserCursor = true;
}

int MarkdownTextEdit::selectionStartOrNone() const {
    return m_hasUserCursor ? textCursor().selectionStart() : -1;
}

int MarkdownTextEdit::selectionEndOrNone() const {
    return m_hasUserCursor ? textCursor().selectionEnd() : -1;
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
    m_hasUserCursor = true;
    QTextEdit::mousePressEvent(event);
}

void MarkdownTextEdit::keyPressEvent(QKeyEvent* event) {
    // Tab writes a tab into the text; Shift+Tab leaves the field backwards, to the note's title.
    if (event->key() == Qt::Key_Backtab && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QWidget::focusNextPrevChild(false);
        return;
    }
    m_hasUserCursor = true;
    // Shift+Enter would insert a line separator inside a paragraph; Markdown text knows only line feeds.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier)) {
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier, event->text(),
                        event->isAutoRepeat(), ushort(event->count()));
        QTextEdit::keyPressEvent(&plain);
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void MarkdownTextEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QTextEdit::changeEvent(event);
}

void MarkdownTextEdit::restyle() {
    const TamselPalette& palette = TamselTheme::paletteOf(this);
    QPalette p = this->palette();
    p.setColor(QPalette::Base, QColor::fromRgba(palette.editorArea));
    p.setColor(QPalette::Text, QColor::fromRgba(palette.textPrimary));
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(palette.hintGrey));
    // setPalette inside a palette change would recurse; only the changed roles are set, once.
    if (p != this->palette()) {
        const QSignalBlocker blocker(this);
        setPalette(p);
    }
    m_highlighter->setTheme(TamselTheme::isDark(this), TamselTheme::accentOf(this));
}

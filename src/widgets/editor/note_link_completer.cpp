/*
 * Offers note titles beside the cursor while a link is typed in the field that owns this frame.
 * The field's cursor and edit signals lead to refresh(), which asks the link index for matching
 * ids, fills the model, then places and shows the list. Keys arrive through an event filter on the
 * field and either move the highlighted row or make choose() write the title. Two remembered
 * values steer refresh(): the start of a link dismissed with Escape, and the start and typed text
 * the list was last filled for.
 */
#include "widgets/editor/note_link_completer.h"

#include "models/markdown_commands.h"
#include "providers/note_link_index.h"
#include "providers/note_provider.h"
#include "theme/tamsel_theme.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/palette/palette_result_delegate.h"
#include "widgets/palette/palette_result_list.h"
#include "widgets/shared/dialog_panel_look.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListView>
#include <QVBoxLayout>

// `notes` is dereferenced and `field` is connected to here, so neither may be null. As a child of
// the field, the list is placed in the field's coordinates and deleted with it.
NoteLinkCompleter::NoteLinkCompleter(MarkdownTextEdit* field, NoteProvider* notes)
    : QFrame(field), m_field(field), m_notes(notes), m_index(NoteLinkIndex::of(*notes)),
      m_list(new QListView(this)), m_model(new PaletteResultModel(notes, this)),
      m_delegate(new PaletteResultDelegate(m_list->viewport())) {
    setObjectName(QStringLiteral("noteLinkCompleter"));
    setFocusPolicy(Qt::NoFocus);
    m_list->setObjectName(QStringLiteral("noteLinkCompletions"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    // The view pads an item on both sides, so half the spacing on each of two neighbours makes the
    // gap that place() counts as one rowSpacing per row.
    m_list->setSpacing(PaletteResultDelegate::rowSpacing / 2);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setAutoFillBackground(false);
    m_list->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_list);
    new DialogPanelLook(this, [this] {
        const TamselPalette& colors = TamselTheme::of(this).palette();
        return DialogPanelLook::Look{QColor::fromRgba(colors.panel), QColor::fromRgba(colors.border), 1.0,
                                     10.0};
    });

    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    connect(m_field, &QTextEdit::cursorPositionChanged, this, &NoteLinkCompleter::refresh);
    connect(m_field, &MarkdownTextEdit::textEdited, this, &NoteLinkCompleter::refresh);
    m_field->installEventFilter(this);
    // A child that was not hidden explicitly would appear together with its parent.
    hide();
    restyle();
}

// The model keeps its ids after close(), so visibility decides whether they still count as
// offered.
QStringList NoteLinkCompleter::offeredIds() const {
    return isVisible() ? m_model->ids() : QStringList();
}

void NoteLinkCompleter::refresh() {
    // A text loaded or replaced from outside offers nothing until the user puts the cursor somewhere.
    const std::optional<int> titleStart =
        m_field->hasUserCursor() ? m_field->typedNoteLinkStart() : std::nullopt;
    // The dismissal is cleared only when the cursor is in no link. After Escape in a link whose
    // title starts at 12, a refresh that finds 12 again keeps the list closed, while one that
    // finds 40 may open it.
    if (!titleStart || titleStart == m_dismissedAt) {
        if (!titleStart)
            m_dismissedAt.reset();
        close();
        return;
    }
    const int cursor = m_field->cursorTextPosition();
    // Only the title's part left of the cursor is completed: with the start at 2 and the cursor at
    // 5, characters 2 to 4 are looked up.
    const QString typed = m_field->text().mid(*titleStart, cursor - *titleStart);
    if (isVisible() && m_shownFor && m_shownFor->first == *titleStart && m_shownFor->second == typed)
        return;
    QStringList ids;
    for (const NoteLinkIndex::Completion& completion : m_index.complete(typed, maxEntries))
        ids << completion.noteId;
    if (ids.isEmpty()) {
        close();
        return;
    }
    // An unchanged result leaves the highlighted row alone, so another letter does not undo a move
    // with the arrows. A list that was hidden starts at the first row again.
    const bool same = isVisible() && ids == m_model->ids();
    if (!same) {
        m_model->setIds(ids);
        highlight(0);
    }
    m_shownFor.emplace(*titleStart, typed);
    place();
    show();
    raise();
}

void NoteLinkCompleter::place() {
    const int step = PaletteResultDelegate::rowHeight + PaletteResultDelegate::rowSpacing;
    const int rows = qMin<int>(visibleRows, int(m_model->ids().size()));
    // The 12 is the layout's margin of 6 above and below the rows.
    const int height = rows * step + 12;
    const int width = qMin(listWidth, m_field->width() - 16);
    // Below the line being typed, or above it when the field has no room below.
    const QRect caret = m_field->cursorRect().translated(m_field->viewport()->pos());
    // The list keeps 8 pixels from either side. In a field 1000 wide, a caret at 900 asks for 888
    // but gets 1000 - 380 - 8 = 612.
    int x = qBound(8, caret.left() - 12, qMax(8, m_field->width() - width - 8));
    int y = caret.bottom() + 4;
    // If there is too little room above as well, the list stays below.
    if (y + height > m_field->height() && caret.top() - 4 - height >= 0)
        y = caret.top() - 4 - height;
    setGeometry(x, y, width, height);
}

void NoteLinkCompleter::highlight(int row) {
    const int count = int(m_model->ids().size());
    if (count == 0)
        return;
    // Adding the count first lets the row wrap both ways: of 5 rows, -1 becomes 4 and 5 becomes 0.
    m_row = (row + count) % count;
    m_delegate->setHighlightedRow(m_row, false);
    m_list->scrollTo(m_model->index(m_row), QAbstractItemView::EnsureVisible);
    m_list->viewport()->update();
}

// The link and the note are looked up afresh, since either may have gone since the list was
// filled; then nothing is written.
void NoteLinkCompleter::choose(int row) {
    const std::optional<int> titleStart = m_field->typedNoteLinkStart();
    if (!titleStart || row < 0 || row >= m_model->ids().size())
        return;
    const std::optional<Note> note = m_notes->noteById(m_model->ids().at(row));
    if (!note)
        return;
    const QString& text = m_field->text();
    const int cursor = m_field->cursorTextPosition();
    // The closing brackets already typed after the cursor are kept, not doubled.
    int end = cursor;
    while (end < text.size() && text[end] != u']' && text[end] != u'|' && text[end] != u'\n' &&
           text[end] != u'[')
        ++end;
    // In `[[Gro]]` with the cursor after `Gro`, `end` stays at the first closing bracket, so only
    // `Gro` is replaced. Before a `|` the alias is kept in the same way.
    const bool closed = QStringView(text).mid(end).startsWith(u"]]");
    const bool aliased = QStringView(text).mid(end).startsWith(u'|');
    TextEdit edit =
        replaceRangeEdit(text, *titleStart, end, note->title + (closed || aliased ? QString() : "]]"));
    // The kept brackets are not part of the inserted text, so the cursor is moved past them
    // separately.
    if (closed)
        edit.cursor += 2;
    m_field->applyEdit(edit);
    // Closing last means that a refresh set off by the edit cannot leave the list open.
    close();
}

void NoteLinkCompleter::close() {
    m_shownFor.reset();
    if (isVisible())
        hide();
}

// A handled key returns true, or the field would also move its cursor or break the line. Other
// keys go on to the field, and refresh() follows what they change.
bool NoteLinkCompleter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && isVisible()) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Keypad keys carry a modifier of their own; without masking it, the keypad's Enter
            // would not count as a plain key.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (modifiers == Qt::NoModifier) {
                switch (key->key()) {
                case Qt::Key_Up:
                    highlight(m_row - 1);
                    return true;
                case Qt::Key_Down:
                    highlight(m_row + 1);
                    return true;
                case Qt::Key_Return:
                case Qt::Key_Enter:
                case Qt::Key_Tab:
                    choose(m_row);
                    return true;
                case Qt::Key_Escape:
                    m_dismissedAt = m_field->typedNoteLinkStart();
                    close();
                    return true;
                default:
                    break;
                }
            }
        } else if (event->type() == QEvent::FocusOut) {
            close();
        } else if (event->type() == QEvent::Resize) {
            place();
        }
    }
    return QFrame::eventFilter(watched, event);
}

void NoteLinkCompleter::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QFrame::changeEvent(event);
}

// The scroll bar and the delegate are handed their colours here, so a palette change has to run
// this again.
void NoteLinkCompleter::restyle() {
    const bool dark = TamselTheme::of(this).dark;
    applyThinScrollBar(m_list, dark);
    m_delegate->setDark(dark);
    m_delegate->setAccent(TamselTheme::of(this).accent());
    m_list->viewport()->update();
}

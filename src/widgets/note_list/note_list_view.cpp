#include "widgets/note_list/note_list_view.h"

#include "providers/note_list_text.h"
#include "providers/note_provider.h"
#include "theme/tamsel_theme.h"
#include "widgets/note_list/note_drag_payload.h"
#include "widgets/note_list/note_list_accessible.h"
#include "widgets/note_list/note_list_model.h"
#include "widgets/shared/painted_part_accessible.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace {

NoteListView::DragRunner& dragRunner() {
    static NoteListView::DragRunner runner;
    return runner;
}

// How close to the top or bottom edge a reorder drag scrolls the list.
constexpr int kAutoScrollMargin = 24;

} // namespace

NoteListView::NoteListView(NoteProvider* notes, NoteListModel* model, QWidget* parent)
    : QListView(parent), m_notes(notes), m_model(model),
      m_delegate(new NoteCardDelegate(notes, &m_context, this)) {
    registerAccessibleMaker("NoteListView", &makeNoteListAccessible);
    m_context.fader = &m_fader;
    setModel(model);
    m_delegate->trackRows(model);
    setItemDelegate(m_delegate);
    // Detailed cards are as tall as what they show; the list asks each row's height from the card painter.
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setAutoScroll(false);
    viewport()->setAutoFillBackground(false);
    setViewportMargins(0, NoteCardLayout::listPaddingTop, 0, 0);
    setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(NoteCardLayout::rowHeight(false) / 3);

    connect(&m_fader, &NoteCardFader::frameNeeded, this, [this](const QStringList& noteIds) {
        for (const QString& id : noteIds)
            updateRowOf(id);
    });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &NoteListView::rememberPosition);
    connect(model, &NoteListModel::resetByDiff, this, &NoteListView::showAfterNewRows);
    // Rows that come, go or move elsewhere in the list leave the cards in view where they are.
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, &NoteListView::rememberPosition);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &NoteListView::rememberPosition);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &NoteListView::rememberPosition);
    connect(model, &QAbstractItemModel::rowsMoved, this, &NoteListView::keepPosition);
    connect(model, &QAbstractItemModel::rowsInserted, this, &NoteListView::keepPosition);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &NoteListView::keepPosition);
    connect(model, &NoteListModel::refreshed, this, [this] {
        m_shownView = currentView();
        if (m_lastPointer.x() >= 0)
            updatePointer(m_lastPointer);
    });
    m_shownView = currentView();
    syncFromStore();
}

void NoteListView::setDragRunner(DragRunner runner) {
    dragRunner() = std::move(runner);
}

void NoteListView::setCompact(bool compact) {
    if (m_context.compact == compact)
        return;
    rememberPosition();
    m_context.compact = compact;
    verticalScrollBar()->setSingleStep(NoteCardLayout::rowHeight(compact) / (compact ? 1 : 3));
    // Every row changes height: the view's cached row size goes with a reset; the same card stays on top.
    reset();
    restoreAfterReset();
    syncFromStore();
}

void NoteListView::syncFromStore() {
    const QString selected = m_notes->selectedNoteId().value_or(QString());
    const bool trash = m_notes->selectedFolderId() == NoteProvider::trashViewId;
    bool repaint = false;
    if (selected != m_context.selectedId) {
        const QString before = m_context.selectedId;
        m_fader.start(before, before == m_context.hoveredId, true, before == m_context.hoveredId, false);
        m_fader.start(selected, selected == m_context.hoveredId, false, selected == m_context.hoveredId, true);
        m_context.selectedId = selected;
        // A card's look depends on its own state only: the two cards repaint, not the whole list.
        updateRowOf(before);
        updateRowOf(selected);
        const int row = m_model->rowOf(selected);
        if (row >= 0)
            scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
    }
    const QString query = m_notes->searchQuery();
    if (query != m_context.query || trash != m_context.trashView) {
        if (trash != m_context.trashView)
            scheduleDelayedItemsLayout(); // cards in the trash always show their buttons
        m_context.query = query;
        m_context.trashView = trash;
        repaint = true;
    }

    // The current row follows the selected note, so the keyboard moves from there.
    const int row = m_model->rowOf(selected);
    const QModelIndex wanted = row >= 0 ? m_model->index(row, 0) : QModelIndex();
    if (currentIndex() != wanted) {
        m_syncingCurrent = true;
        selectionModel()->setCurrentIndex(wanted, QItemSelectionModel::NoUpdate);
        m_syncingCurrent = false;
    }
    if (repaint)
        viewport()->update();
}

void NoteListView::updateRowOf(const QString& noteId) {
    if (noteId.isEmpty())
        return;
    const int row = m_model->rowOf(noteId);
    if (row < 0)
        return;
    if (!m_context.compact && laidOutHeight(row) != NoteCardLayout::rowHeight(m_delegate->stateOf(noteId))) {
        // The card's buttons came or went with its bottom line: the rows below it move.
        doItemsLayout();
        return;
    }
    viewport()->update(rowRect(row));
}

int NoteListView::laidOutHeight(int row) const {
    // A row's rectangle takes its height from the card as it is now, its top from the last layout.
    if (row + 1 < m_model->rowCount())
        return rowRect(row + 1).top() - rowRect(row).top();
    return contentsSize().height() - (rowRect(row).top() + verticalOffset());
}

NoteListView::ShownView NoteListView::currentView() const {
    return {m_notes->selectedFolderId(), m_notes->searchQuery(), int(m_notes->sortOrder())};
}

int NoteListView::contentTop(int row) const {
    const int count = m_model->rowCount();
    if (count == 0)
        return 0;
    if (row >= count)
        return rowRect(count - 1).bottom() + 1 + verticalOffset();
    return rowRect(row).top() + verticalOffset();
}

NoteCardLayout NoteListView::cardLayout(int row) const {
    return NoteCardLayout::compute(rowRect(row), m_delegate->stateOf(m_model->noteIdAt(row)));
}

void NoteListView::setHovered(const QString& noteId) {
    if (noteId == m_context.hoveredId)
        return;
    const QString before = m_context.hoveredId;
    const QString& selected = m_context.selectedId;
    m_fader.start(before, true, before == selected, false, before == selected);
    m_fader.start(noteId, false, noteId == selected, true, noteId == selected);
    m_context.hoveredId = noteId;
    updateRowOf(before);
    updateRowOf(noteId);
}

void NoteListView::updatePointer(const QPoint& pos) {
    const QModelIndex index = indexAt(pos);
    const QString id = index.isValid() ? m_model->noteIdAt(index.row()) : QString();
    if (m_press != Press::grip)
        setHovered(id);

    std::optional<NoteCardAction> button;
    int tag = -1;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    if (index.isValid()) {
        const NoteCardLayout layout = cardLayout(index.row());
        if (const auto* hit = layout.buttonAt(pos))
            button = hit->action;
        else if ((tag = layout.tagAt(pos)) >= 0)
            cursor = Qt::PointingHandCursor;
        else if (layout.grip.contains(pos))
            cursor = Qt::OpenHandCursor;
    }
    if (m_press == Press::grip)
        cursor = Qt::ClosedHandCursor;
    if (button != m_context.hoveredButton || tag != m_context.hoveredTag) {
        m_context.hoveredButton = button;
        m_context.hoveredTag = tag;
        updateRowOf(m_context.hoveredId);
    }
    if (viewport()->cursor().shape() != cursor)
        viewport()->setCursor(cursor);
}

void NoteListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    m_lastPointer = pos;
    updatePointer(pos);
    const QModelIndex index = indexAt(pos);
    m_press = Press::none;
    if (!index.isValid())
        return;
    m_pressRow = index.row();
    m_pressId = m_model->noteIdAt(m_pressRow);
    m_pressPos = pos;
    const NoteCardLayout layout = cardLayout(m_pressRow);
    if (layout.grip.contains(pos)) {
        // The reorder drag starts as soon as the handle is pressed.
        m_press = Press::grip;
        m_reorderTarget = m_pressRow;
        m_context.draggedId = m_pressId;
        viewport()->setCursor(Qt::ClosedHandCursor);
        viewport()->update();
    } else {
        m_press = Press::body;
    }
    event->accept();
}

void NoteListView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    m_lastPointer = pos;
    if (m_press == Press::grip) {
        if (pos.y() < kAutoScrollMargin)
            verticalScrollBar()->setValue(verticalScrollBar()->value() - 8);
        else if (pos.y() > viewport()->height() - kAutoScrollMargin)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + 8);
        const int target = dropPositionAt(pos);
        if (target != m_reorderTarget) {
            m_reorderTarget = target;
            viewport()->update();
        }
        event->accept();
        return;
    }
    updatePointer(pos);
    if (m_press == Press::body && (event->buttons() & Qt::LeftButton) &&
        (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        const bool onControl = m_context.hoveredButton || m_context.hoveredTag >= 0;
        const QString id = m_pressId;
        const QPoint pressPos = m_pressPos;
        m_press = Press::none;
        if (!m_context.trashView && !onControl)
            startNoteDrag(id, pressPos);
    }
    event->accept();
}

void NoteListView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const Press press = std::exchange(m_press, Press::none);
    if (event->button() != Qt::LeftButton)
        return;
    if (press == Press::grip) {
        const int from = m_pressRow;
        const int to = std::exchange(m_reorderTarget, -1);
        m_context.draggedId.clear();
        viewport()->update();
        updatePointer(pos);
        // Dropped where it was: nothing moves, and the order stays as chosen.
        if (to >= 0 && to != from && to != from + 1)
            emit reorderRequested(from, to);
        return;
    }
    if (press != Press::body)
        return;
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || index.row() != m_pressRow)
        return;
    const QString id = m_pressId;
    const NoteCardLayout layout = cardLayout(index.row());
    if (const auto* button = layout.buttonAt(pos)) {
        if (button->rect.contains(m_pressPos))
            emit actionTriggered(id, button->action);
        return;
    }
    const int tag = layout.tagAt(pos);
    if (tag >= 0) {
        if (layout.tags[tag].contains(m_pressPos)) {
            const auto note = m_notes->noteById(id);
            if (note && tag < note->tags.size())
                emit tagClicked(note->tags[tag]);
        }
        return;
    }
    emit noteTapped(id);
}

void NoteListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is two clicks on the card; the second press starts like the first.
    mousePressEvent(event);
}

void NoteListView::contextMenuEvent(QContextMenuEvent* event) {
    // The card's buttons as a menu, for the keyboard (menu key on the current card) and assistive tools.
    const bool byKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    const QModelIndex index = byKeyboard ? currentIndex() : indexAt(viewport()->mapFrom(this, event->pos()));
    if (!index.isValid())
        return;
    const QString id = m_model->noteIdAt(index.row());
    NoteCardState state = m_delegate->stateOf(id);
    state.hovered = true; // every button the card can show
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("noteCardMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (NoteCardAction action : NoteCardLayout::visibleActions(state)) {
        QAction* item = menu->addAction(NoteCardLayout::tooltip(action, m_context.compact));
        connect(item, &QAction::triggered, this, [this, id, action] { emit actionTriggered(id, action); });
    }
    const QPoint at = byKeyboard ? viewport()->mapToGlobal(rowRect(index.row()).center()) : event->globalPos();
    menu->popup(at);
}

bool NoteListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::Leave:
        m_lastPointer = {-1, -1};
        if (m_press != Press::grip) {
            setHovered({});
            m_context.hoveredButton.reset();
            m_context.hoveredTag = -1;
        }
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const NoteCardLayout layout = cardLayout(index.row());
            if (const auto* button = layout.buttonAt(help->pos())) {
                QToolTip::showText(help->globalPos(), NoteCardLayout::tooltip(button->action, m_context.compact),
                                   viewport(), button->rect);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void NoteListView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (m_press != Press::grip || m_reorderTarget < 0)
        return;
    // Where the dragged card will land: an accent line in the gap between two cards.
    const int gap = m_context.compact ? NoteCardLayout::compactGap : NoteCardLayout::detailedGap;
    const int y = contentTop(m_reorderTarget) - verticalOffset() - gap / 2 - 1;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TamselTheme::of(this).accent());
    painter.drawRoundedRect(QRectF(NoteCardLayout::listPaddingX, qMax(0, y), viewport()->width() -
                                   2 * NoteCardLayout::listPaddingX, 2), 1, 1);
}

void NoteListView::keyPressEvent(QKeyEvent* event) {
    const bool wasKeyMove = std::exchange(m_keyMove, true);
    QListView::keyPressEvent(event);
    m_keyMove = wasKeyMove;
}

void NoteListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    // A key moved through the list: the note under the cursor becomes the selected note. The current row
    // also moves when the model drops or moves rows (a search hiding the selected note, a note leaving the
    // trash); that is no choice of the user's and leaves the open note as it is.
    if (m_keyMove && !m_syncingCurrent && current.isValid())
        emit noteTapped(m_model->noteIdAt(current.row()));
}

void NoteListView::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    if (m_lastPointer.x() >= 0)
        updatePointer(m_lastPointer);
}

void NoteListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    // A changed note repaints its row; the list lays out its rows again (which the list view base does for
    // any change of data) only when a card's height changed: it gained or lost its preview or its tags.
    if (!m_context.compact && topLeft.isValid() && bottomRight.isValid()) {
        bool moved = bottomRight.row() - topLeft.row() >= 8;
        for (int row = topLeft.row(); !moved && row <= bottomRight.row(); ++row)
            moved =
                laidOutHeight(row) != NoteCardLayout::rowHeight(m_delegate->stateOf(m_model->noteIdAt(row)));
        if (moved)
            scheduleDelayedItemsLayout();
    }
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

int NoteListView::dropPositionAt(const QPoint& pos) const {
    const int count = m_model->rowCount();
    if (count == 0 || pos.y() < rowRect(0).top())
        return 0;
    const QModelIndex index = indexAt(QPoint(viewport()->width() / 2, pos.y()));
    if (!index.isValid())
        return count;
    const QRect rect = visualRect(index);
    return pos.y() < rect.center().y() ? index.row() : index.row() + 1;
}

void NoteListView::startNoteDrag(const QString& noteId, const QPoint& pressPos) {
    const auto note = m_notes->noteById(noteId);
    if (!note)
        return;
    const int row = m_model->rowOf(noteId);
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    NoteDragPayload::write(*mime, noteId);
    mime->setText(noteDisplayTitle(note->title));
    drag->setMimeData(mime);
    const QPixmap image = NoteCardDelegate::dragImage(noteDisplayTitle(note->title), TamselTheme::of(this).accent(),
                                                      TamselTheme::of(this).dark, devicePixelRatioF());
    drag->setPixmap(image);
    // Anchored where the card was grabbed, within the image.
    const QPointF frameTop = row >= 0 ? cardLayout(row).frame.topLeft() : QPointF();
    const QSize logical = (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
    const int margin = NoteCardDelegate::dragImageShadowMargin;
    const QPoint grab = (QPointF(pressPos) - frameTop).toPoint() + QPoint(margin, margin);
    drag->setHotSpot(QPoint(qBound(0, grab.x(), logical.width() - 1), qBound(0, grab.y(), logical.height() - 1)));

    m_context.draggedId = noteId;
    viewport()->update();
    if (dragRunner())
        dragRunner()(drag);
    else
        drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_context.draggedId.clear();
    viewport()->update();
    drag->deleteLater();
}

void NoteListView::rememberPosition() {
    m_anchorId.clear();
    m_anchorRow = 0;
    m_anchorOffset = 0;
    m_selectedTop.reset();
    const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0));
    if (!top.isValid())
        return;
    m_anchorRow = top.row();
    m_anchorId = m_model->noteIdAt(m_anchorRow);
    m_anchorOffset = -visualRect(top).top();
    // Where the selected card is, if it is in view (read from the rows shown: the store may already list
    // the new ones).
    for (int row = m_anchorRow; row < m_model->rowCount(); ++row) {
        const QRect rect = rowRect(row);
        if (rect.top() >= viewport()->height())
            break;
        if (m_model->noteIdAt(row) == m_context.selectedId) {
            m_selectedTop = rect.top();
            break;
        }
    }
}

void NoteListView::keepPosition() {
    // At the top the list stays at the top, so that a note arriving there is seen.
    if (m_anchorId.isEmpty() || (m_anchorRow == 0 && m_anchorOffset == 0))
        return;
    const int row = m_model->rowOf(m_anchorId);
    if (row < 0 || row == m_anchorRow)
        return;
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(contentTop(row) + m_anchorOffset);
}

void NoteListView::restoreAfterReset() {
    executeDelayedItemsLayout();
    const int row = m_anchorId.isEmpty() ? -1 : m_model->rowOf(m_anchorId);
    verticalScrollBar()->setValue(row >= 0 ? contentTop(row) + m_anchorOffset : 0);
}

void NoteListView::showAfterNewRows() {
    // The rows were made afresh. In the same view (notes came or went) the card on top stays there. After
    // another search, sort order or view that card means nothing in the new order: the selected card stays
    // where it was if it was in view, and otherwise the list shows its top.
    if (currentView() == m_shownView) {
        // Many notes changed at once (an import, a folder deleted): their cards may have changed too.
        m_delegate->forgetShapes();
        restoreAfterReset();
    } else {
        executeDelayedItemsLayout();
        const int selectedRow = m_model->rowOf(m_context.selectedId);
        verticalScrollBar()->setValue(
            m_selectedTop && selectedRow >= 0 ? contentTop(selectedRow) - *m_selectedTop : 0);
    }
    syncFromStore();
}

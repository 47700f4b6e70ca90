/*
 * Builds the main window's content, a title bar above a row of sidebar, note list and editor, and
 * routes shortcuts and title bar requests to the stores and dialogs. Each side column has two
 * widths: the chosen one, changed by dragging, and the visible one, which an animation moves
 * towards the chosen width or towards zero in focus mode. Changes to the chosen widths or the mode
 * go through animateColumns, and layoutRow turns the current state into geometry. The row has no
 * layout object, so layoutRow must run whenever a width, the mode or the row's size changes.
 */
#include "main/main_3_column_screen.h"

#include "main/app_scope.h"
#include "main/clipped_column.h"
#include "main/resize_divider.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "providers/theme_provider.h"
#include "shortcuts/shortcut_dispatcher.h"
#include "widgets/dialogs/folder_edit_dialog.h"
#include "widgets/editor/editor_preview_hooks.h"
#include "widgets/editor/note_editor_panel.h"
#include "widgets/help/help_guide_dialog.h"
#include "widgets/note_list/note_list_panel.h"
#include "widgets/palette/zeltrova_command_palette.h"
#include "widgets/settings/settings_dialog.h"
#include "widgets/shared/modal_dialog.h"
#include "widgets/sidebar/folder_sidebar.h"
#include "widgets/window/custom_title_bar.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The parent owns the animation. No start or end value is set here, since animateColumns supplies
// both before each start.
QVariantAnimation* makeColumnAnimation(QObject* parent, int durationMs) {
    auto* animation = new QVariantAnimation(parent);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    return animation;
}

} // namespace

// The columns and dividers are created as children of m_row, so m_row has to be initialised before
// them.
Main3ColumnScreen::Main3ColumnScreen(AppScope* scope, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_titleBar(new CustomTitleBar(&scope->locale(), this)),
      m_row(new QWidget(this)),
      m_sidebarColumn(new ClippedColumn(new FolderSidebar(scope), m_row)),
      m_noteListColumn(new ClippedColumn(new NoteListPanel(scope), m_row)),
      m_editorColumn(new NoteEditorPanel(scope, m_row)),
      m_sidebarDivider(new ResizeDivider(m_row)), m_noteListDivider(new ResizeDivider(m_row)),
      m_sidebarAnimation(makeColumnAnimation(this, columnAnimationMs)),
      m_noteListAnimation(makeColumnAnimation(this, columnAnimationMs)),
      m_shortcuts(new ShortcutDispatcher(this)) {
    setObjectName(QStringLiteral("main3ColumnScreen"));
    setAutoFillBackground(true);
    // The note store is looked up while the screen is built, so its load starts with the first frame.
    scope->notes();

    m_sidebarColumn->setObjectName(QStringLiteral("sidebarColumn"));
    m_noteListColumn->setObjectName(QStringLiteral("noteListColumn"));
    m_editorColumn->setParent(m_row);
    installEditorPreviewHooks(*editorPanel(), *scope);
    // The panel can be found by type because ClippedColumn makes its content its own child.
    connect(m_noteListColumn->findChild<NoteListPanel*>(), &NoteListPanel::noteCreated, editorPanel(),
            &NoteEditorPanel::focusNewNoteTitle);
    m_sidebarDivider->setObjectName(QStringLiteral("sidebarDivider"));
    m_sidebarDivider->setAccessibleName(QStringLiteral("Sidebar width"));
    m_noteListDivider->setObjectName(QStringLiteral("noteListDivider"));
    m_noteListDivider->setAccessibleName(QStringLiteral("Note list width"));
    m_row->setObjectName(QStringLiteral("columnRow"));
    // The row is sized by the vertical layout below, so its resizes are watched from here to place
    // the columns again.
    m_row->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addWidget(m_row, 1);

    connect(m_titleBar, &CustomTitleBar::toggleFocusModeRequested, this, &Main3ColumnScreen::toggleFocusMode);
    connect(m_titleBar, &CustomTitleBar::showHelpRequested, this, &Main3ColumnScreen::showHelpGuide);
    connect(m_titleBar, &CustomTitleBar::showSettingsRequested, this, &Main3ColumnScreen::showSettingsDialog);
    connect(m_sidebarDivider, &ResizeDivider::dragged, this, &Main3ColumnScreen::dragSidebar);
    connect(m_noteListDivider, &ResizeDivider::dragged, this, &Main3ColumnScreen::dragNoteList);
    // The visible width is stored at each step, so that an animation cut short can be continued
    // from where the column stands.
    connect(m_sidebarAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_visibleSidebar = value.toReal();
        layoutRow();
    });
    connect(m_noteListAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_visibleNoteList = value.toReal();
        layoutRow();
    });

    bindShortcuts();
    layoutRow();
}

Main3ColumnScreen::~Main3ColumnScreen() = default;

NoteEditorPanel* Main3ColumnScreen::editorPanel() const {
    // The cast is unchecked and relies on the constructor having put a NoteEditorPanel into
    // m_editorColumn.
    return static_cast<NoteEditorPanel*>(m_editorColumn);
}

void Main3ColumnScreen::bindShortcuts() {
    // The block covers the whole set of shortcuts: a key pressed while a modal dialog is open must
    // not change or delete the note behind it.
    m_shortcuts->setBlockedWhen([this] { return ModalDialog::isOpenIn(this); });
    m_shortcuts->setAction<OpenCommandPaletteIntent>(
        [this](const OpenCommandPaletteIntent&) { showCommandPalette(); });
    m_shortcuts->setAction<OpenSettingsIntent>([this](const OpenSettingsIntent&) { showSettingsDialog(); });
    m_shortcuts->setAction<ShowShortcutsHelpIntent>([this](const ShowShortcutsHelpIntent&) { showHelpGuide(); });
    m_shortcuts->setAction<CreateNoteIntent>([this](const CreateNoteIntent&) {
        editorPanel()->focusNewNoteTitle(m_scope->notes().createNote().id);
    });
    m_shortcuts->setAction<CreateFolderIntent>(
        [this](const CreateFolderIntent&) { FolderEditDialog::openCreateForm(this, m_scope); });
    m_shortcuts->setAction<FocusSearchIntent>([this](const FocusSearchIntent&) {
        if (auto* noteList = m_noteListColumn->findChild<NoteListPanel*>())
            noteList->focusSearch();
    });
    m_shortcuts->setAction<ToggleFocusModeIntent>(
        [this](const ToggleFocusModeIntent&) { toggleFocusMode(); });
    m_shortcuts->setAction<ToggleThemeIntent>(
        [this](const ToggleThemeIntent&) { m_scope->theme().toggleTheme(); });
    m_shortcuts->setAction<ToggleFavoriteIntent>([this](const ToggleFavoriteIntent&) {
        NoteProvider& notes = m_scope->notes();
        // With no note selected the result is empty and the shortcut does nothing; the pin and
        // delete actions follow the same rule.
        if (const auto note = notes.selectedNote())
            notes.toggleNoteFavorite(note->id);
    });
    m_shortcuts->setAction<TogglePinIntent>([this](const TogglePinIntent&) {
        NoteProvider& notes = m_scope->notes();
        if (const auto note = notes.selectedNote())
            notes.toggleNotePin(note->id);
    });
    m_shortcuts->setAction<FindInNoteIntent>([this](const FindInNoteIntent&) {
        // The panel can be without a body, in which case there is nothing to search and the key
        // has no effect.
        if (NoteEditorBody* body = editorPanel()->body())
            body->openFindBar();
    });
    m_shortcuts->setAction<DeleteNoteIntent>([this](const DeleteNoteIntent&) {
        NoteProvider& notes = m_scope->notes();
        if (const auto note = notes.selectedNote())
            notes.deleteNote(note->id);
    });
}

void Main3ColumnScreen::toggleFocusMode() {
    // The flag is flipped first because both animateColumns and layoutRow read it to choose their
    // targets. The chosen widths stay untouched, so leaving focus mode brings the columns back as
    // they were.
    m_isFocusMode = !m_isFocusMode;
    m_titleBar->setFocusMode(m_isFocusMode);
    animateColumns();
    layoutRow(); // the dividers appear or disappear at once
}

void Main3ColumnScreen::showCommandPalette() {
    if (ModalDialog::isOpenIn(this))
        return;
    (new ZeltrovaCommandPalette(&m_scope->notes(), &m_scope->theme(), &m_scope->locale(), this))->open();
}

void Main3ColumnScreen::showSettingsDialog() {
    // The title bar calls this directly, past the block on the shortcuts, so the test for an open
    // dialog is needed here as well.
    if (ModalDialog::isOpenIn(this))
        return;
    (new SettingsDialog(&m_scope->settings(), &m_scope->theme(), &m_scope->locale(), &m_scope->notes(), this,
                        &m_scope->spelling()))
        ->open();
}

void Main3ColumnScreen::showHelpGuide() {
    if (ModalDialog::isOpenIn(this))
        return;
    (new HelpGuideDialog(&m_scope->theme(), &m_scope->locale(), this))->open();
}

// A drag changes only the chosen width; the visible one catches up through the animation. Within
// the bounds, a drag of 10 from 250 sets 260 and animates 250 to 260. If another 5 arrives when
// 253 is visible, the target becomes 265 and the animation starts again from 253.
void Main3ColumnScreen::dragSidebar(qreal dx) {
    // Clamped at every update, so movement past a bound is not remembered.
    m_sidebarWidth = qBound(minSidebarWidth, m_sidebarWidth + dx, maxSidebarWidth);
    animateColumns();
}

void Main3ColumnScreen::dragNoteList(qreal dx) {
    m_noteListWidth = qBound(minNoteListWidth, m_noteListWidth + dx, maxNoteListWidth);
    animateColumns();
}

void Main3ColumnScreen::animateColumns() {
    const auto animateTo = [](QVariantAnimation* animation, qreal current, qreal target) {
        // Dragging one divider passes through here for both columns. A column already on its way
        // to the same target is left alone, as a restart would begin its full duration again.
        if (animation->state() == QAbstractAnimation::Running && animation->endValue().toReal() == target)
            return;
        // Stopped before the comparison: a column that happens to stand at the new target may
        // still be moving towards an old one, and would otherwise run past it.
        animation->stop();
        if (current == target)
            return;
        animation->setStartValue(current);
        animation->setEndValue(target);
        animation->start();
    };
    // Focus mode replaces only the target, so m_sidebarWidth still holds the width to return to.
    animateTo(m_sidebarAnimation, m_visibleSidebar, m_isFocusMode ? 0.0 : m_sidebarWidth);
    animateTo(m_noteListAnimation, m_visibleNoteList, m_isFocusMode ? 0.0 : m_noteListWidth);
    layoutRow(); // the content takes its new full width at once
}

// Places the parts from left to right, with x as the left edge of the next one. With 240 and 300
// visible in a row 1200 wide, and s for the strip width, the editor starts at 540 + 2s and gets
// 660 - 2s. In focus mode the strips take no room, so once both columns have closed the editor
// starts at 0 and fills the row.
void Main3ColumnScreen::layoutRow() {
    const int height = m_row->height();
    // Each visible width is rounded once and the result used for both the column and the next
    // edge, so neighbours meet without a gap or an overlap during the animation.
    const int sidebar = qRound(m_visibleSidebar);
    const int noteList = qRound(m_visibleNoteList);
    int x = 0;

    m_sidebarColumn->setGeometry(0, 0, sidebar, height);
    // The content gets the chosen width, not the visible one, so its text is not wrapped anew at
    // each animation step.
    m_sidebarColumn->setContentWidth(qRound(m_sidebarWidth));
    // A column rounded down to zero is hidden, which also keeps the keyboard focus out of controls
    // that cannot be seen.
    m_sidebarColumn->setVisible(sidebar > 0);
    x += sidebar;
    // This follows the mode rather than the column's width: on entering focus mode the strip goes
    // at once, while the column is still closing.
    m_sidebarDivider->setVisible(!m_isFocusMode);
    if (!m_isFocusMode) {
        m_sidebarDivider->setGeometry(x, 0, ResizeDivider::stripWidth, height);
        x += ResizeDivider::stripWidth;
    }

    m_noteListColumn->setGeometry(x, 0, noteList, height);
    m_noteListColumn->setContentWidth(qRound(m_noteListWidth));
    m_noteListColumn->setVisible(noteList > 0);
    x += noteList;
    m_noteListDivider->setVisible(!m_isFocusMode);
    if (!m_isFocusMode) {
        m_noteListDivider->setGeometry(x, 0, ResizeDivider::stripWidth, height);
        x += ResizeDivider::stripWidth;
    }

    // Narrower than the columns need: the editor shrinks to nothing and the row clips the rest.
    m_editorColumn->setGeometry(x, 0, qMax(0, m_row->width() - x), height);
}

bool Main3ColumnScreen::eventFilter(QObject* watched, QEvent* event) {
    // The resize is only observed: the event is passed on below, so the row still handles it
    // itself.
    if (watched == m_row && event->type() == QEvent::Resize)
        layoutRow();
    return QWidget::eventFilter(watched, event);
}

void Main3ColumnScreen::changeEvent(QEvent* event) {
    // The background is filled from the palette, so a palette change calls for a repaint.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

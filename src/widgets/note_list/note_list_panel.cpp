/*
 * Builds the note column and keeps it in step with the note store. User actions go to the store as
 * operations, and what they change comes back through its changed signal, which queues a refresh.
 * A refresh first brings the rows and the list up to date, then works out the title, filter chip,
 * buttons, empty state and footer from the store and the row count. Language and palette changes
 * set their own texts and colours and end in the same refresh, so the derived parts are worked out
 * in one place.
 */
#include "widgets/note_list/note_list_panel.h"

#include "main/app_scope.h"
#include "providers/locale_provider.h"
#include "providers/note_list_text.h"
#include "providers/note_provider.h"
#include "providers/settings_provider.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/dialogs/deleted_notes_dialog.h"
#include "widgets/dialogs/empty_trash_dialog.h"
#include "widgets/note_list/note_list_model.h"
#include "widgets/note_list/note_list_view.h"
#include "widgets/note_list/panel_action_button.h"
#include "widgets/note_list/search_filter_chip.h"
#include "widgets/note_list/sort_menu.h"
#include "widgets/note_list/view_title_label.h"
#include "widgets/shared/tamsel_icon_button.h"
#include "widgets/shared/tamsel_kbd_badge.h"
#include "widgets/shared/tamsel_search_input.h"
#include "widgets/shared/toast_host.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shared by the header and the footer so that their contents line up at both sides.
constexpr int kPaddingX = 12;

} // namespace

// Members are initialised in the order the class declares them, and later ones use earlier ones:
// the header before its controls, the model and the stack before the list. Reordering the
// declarations would pass uninitialised pointers here.
NoteListPanel::NoteListPanel(AppScope* scope, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_notes(&scope->notes()), m_model(new NoteListModel(m_notes, this)),
      m_header(new QWidget(this)), m_search(new TamselSearchInput(m_header)),
      m_chip(new SearchFilterChip(m_header)), m_title(new ViewTitleLabel(m_header)),
      m_sortButton(new TamselIconButton(MaterialIcon::sort, 16, m_header)),
      m_sortMenu(new SortMenu(&scope->locale(), this)),
      m_newNote(new PanelActionButton(PanelActionButton::Look::filledAccent, MaterialIcon::add, m_header)),
      m_emptyTrash(
          new PanelActionButton(PanelActionButton::Look::outlinedRed, MaterialIcon::deleteForever, m_header)),
      m_deletedNotes(new TamselIconButton(MaterialIcon::history, 16, m_header)),
      m_stack(new QStackedWidget(this)), m_list(new NoteListView(m_notes, m_model, m_stack)),
      m_empty(new QWidget(m_stack)), m_emptyIcon(new QLabel(m_empty)), m_emptyText(new QLabel(m_empty)),
      m_footer(new QWidget(this)), m_footerText(new QLabel(m_footer)),
      m_badge(new TamselKbdBadge(QStringLiteral("Ctrl+N"), m_footer)) {
    setObjectName(QStringLiteral("noteListPanel"));
    m_header->setObjectName(QStringLiteral("noteListHeader"));
    m_search->setObjectName(QStringLiteral("noteSearchInput"));
    m_search->lineEdit()->setObjectName(QStringLiteral("noteSearchField"));
    m_title->setObjectName(QStringLiteral("noteListTitle"));
    m_title->setFont(AppFonts::inter(14, 700));
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    m_newNote->setObjectName(QStringLiteral("newNoteButton"));
    m_emptyTrash->setObjectName(QStringLiteral("emptyTrashButton"));
    m_deletedNotes->setObjectName(QStringLiteral("deletedNotesButton"));
    m_list->setObjectName(QStringLiteral("noteList"));
    m_empty->setObjectName(QStringLiteral("noteListEmptyState"));
    m_emptyText->setObjectName(QStringLiteral("emptyStateText"));
    m_emptyText->setFont(AppFonts::inter(13));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    m_footer->setObjectName(QStringLiteral("noteListFooter"));
    m_footerText->setObjectName(QStringLiteral("noteListStatus"));
    m_footerText->setFont(AppFonts::inter(11));
    m_footerText->setTextFormat(Qt::PlainText);
    m_badge->setObjectName(QStringLiteral("newNoteKbdBadge"));
    m_badge->setAccessibleName(QStringLiteral("Ctrl+N"));

    // Header.
    auto* header = new QVBoxLayout(m_header);
    header->setContentsMargins(kPaddingX, 12, kPaddingX, 10);
    header->setSpacing(0);
    header->addWidget(m_search);
    auto* chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(0, 8, 0, 0);
    chipRow->addWidget(m_chip);
    chipRow->addStretch(1);
    // The chip gets a holder of its own so that the row's 8 px top margin disappears with it.
    // refresh() shows and hides this holder through m_chip->parentWidget(), so the chip must stay
    // its direct child.
    auto* chipHolder = new QWidget(m_header);
    chipHolder->setObjectName(QStringLiteral("searchFilterRow"));
    chipHolder->setLayout(chipRow);
    m_chip->setParent(chipHolder);
    header->addWidget(chipHolder);
    // This gap stays when the chip row is hidden: the title then sits 10 px below the search
    // field.
    header->addSpacing(10);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_sortButton);
    titleRow->addSpacing(4);
    titleRow->addWidget(m_newNote);
    titleRow->addWidget(m_deletedNotes);
    titleRow->addSpacing(4);
    titleRow->addWidget(m_emptyTrash);
    header->addLayout(titleRow);

    // Empty state.
    auto* empty = new QVBoxLayout(m_empty);
    empty->addStretch(1);
    empty->addWidget(m_emptyIcon);
    empty->addSpacing(12);
    empty->addWidget(m_emptyText);
    empty->addStretch(1);
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_empty);

    // Footer.
    auto* footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(kPaddingX, 8, kPaddingX, 8);
    footer->addWidget(m_footerText);
    footer->addStretch(1);
    footer->addWidget(m_badge);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    // Only the stack has a stretch factor, so it takes the spare height while the header and
    // footer keep theirs.
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_footer);

    // The store's search query follows every edit of the field; the field is never filled from the store.
    connect(m_search, &TamselSearchInput::textChangedByUser, m_notes, &NoteProvider::setSearchQuery);
    connect(m_search, &TamselSearchInput::cleared, this, [this] { m_notes->setSearchQuery(QString()); });
    connect(m_chip, &SearchFilterChip::closeClicked, this, &NoteListPanel::clearSearch);
    connect(m_sortButton, &TamselIconButton::clicked, this, &NoteListPanel::openSortMenu);
    connect(m_sortMenu, &SortMenu::orderChosen, m_notes, &NoteProvider::setSortOrder);
    // The note exists in the store before noteCreated is emitted, but the panel's own refresh is
    // only queued by the store's signal, so listeners can't count on the new row being shown yet.
    connect(m_newNote, &QAbstractButton::clicked, this,
            [this] { emit noteCreated(m_notes->createNote().id); });
    connect(m_emptyTrash, &QAbstractButton::clicked, this, &NoteListPanel::confirmEmptyTrash);
    // The check keeps a second dialog from opening over one that is already open here.
    connect(m_deletedNotes, &QAbstractButton::clicked, this, [this] {
        if (!ModalDialog::isOpenIn(this))
            (new DeletedNotesDialog(m_scope, this))->open();
    });

    connect(m_list, &NoteListView::noteTapped, m_notes, &NoteProvider::selectNote);
    connect(m_list, &NoteListView::actionTriggered, this, &NoteListPanel::runCardAction);
    // The query goes straight to the store, so clicking the tag "work" searches for "#work" and
    // shows it in the chip while the search field keeps its own text.
    connect(m_list, &NoteListView::tagClicked, this,
            [this](const QString& tag) { m_notes->setSearchQuery(QLatin1Char('#') + tag); });
    // The target is a gap between rows, counted with the dragged row still in place, from 0 to the
    // row count. Row 0 dropped on the lower half of row 2 arrives as from 0, to 3.
    connect(m_list, &NoteListView::reorderRequested, this,
            [this](int from, int to) { m_notes->reorderNotes(from, to); });

    connect(m_notes, &NoteProvider::changed, this, &NoteListPanel::scheduleRefresh);
    connect(scope->locale().change(), &LocaleChange::changed, this, &NoteListPanel::retranslate);
    SettingsProvider* settings = &scope->settings();
    const auto applyStyle = [this, settings] {
        m_list->setCompact(settings->noteCardStyle() == NoteCardStyle::compactTitleOnly);
    };
    connect(settings, &SettingsProvider::changed, this, applyStyle);
    // The signal reports only later changes, so the current style is applied once by hand.
    // setCompact() returns early when the style is the same, which keeps unrelated settings
    // changes cheap.
    applyStyle();

    // These run at once, not through the queue, so the panel has its texts, colours and rows
    // before the constructor returns.
    retranslate();
    restyle();
    refresh();
}

QLineEdit* NoteListPanel::searchField() const {
    return m_search->lineEdit();
}

// With the shortcut reason a QLineEdit selects its text if nothing is selected yet, so typing
// replaces the old search.
void NoteListPanel::focusSearch() {
    m_search->lineEdit()->setFocus(Qt::ShortcutFocusReason);
}

void NoteListPanel::openSortMenu() {
    // The menu is brought up to date just before it opens, because changes of the sort order don't
    // update it while it is closed.
    m_sortMenu->refresh(m_notes->sortOrder());
    m_sortMenu->popup(m_sortButton->mapToGlobal(QPoint(0, m_sortButton->height())));
}

// Both steps are needed. After a tag click the field may be empty while the store has a query;
// clearing the field then changes nothing, so the store must be told directly.
void NoteListPanel::clearSearch() {
    m_search->lineEdit()->clear();
    m_notes->setSearchQuery(QString());
}

void NoteListPanel::scheduleRefresh() {
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // The panel is the timer's context, so the call is dropped if the panel is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // A direct refresh() may have run since this was queued and cleared the flag; its work is
        // then done and this call does nothing.
        if (m_refreshScheduled)
            refresh();
    });
}

void NoteListPanel::refresh() {
    // Cleared before the work starts, so that a store change signalled during the refresh queues
    // another one instead of being lost.
    m_refreshScheduled = false;
    // The rows must be current before the list looks up the selected note's row and before the
    // count is read below.
    m_model->flushPending();
    m_list->syncFromStore();

    const QString folderId = m_notes->selectedFolderId();
    const bool trash = folderId == NoteProvider::trashViewId;
    const LocaleTexts& locale = m_scope->locale();
    // The fixed views are tested before folders. An id that is neither a fixed view nor a known
    // folder falls through to the title for all notes.
    QString title;
    if (trash)
        title = locale.trashBin();
    else if (folderId == NoteProvider::favoritesViewId)
        title = locale.favorites();
    else if (const auto folder = m_notes->selectedFolder())
        title = folder->name;
    else
        title = locale.allNotes();
    m_title->setFullText(title);
    m_list->setAccessibleName(title);

    const QString query = m_notes->searchQuery();
    m_chip->setQuery(query);
    m_chip->parentWidget()->setVisible(isSearchActive(query));

    const int count = m_model->rowCount();
    m_newNote->setVisible(!trash);
    m_emptyTrash->setVisible(trash);
    m_deletedNotes->setVisible(trash);
    m_emptyTrash->setEnabled(count > 0);

    m_stack->setCurrentWidget(count > 0 ? static_cast<QWidget*>(m_list) : m_empty);
    if (count == 0) {
        m_emptyText->setText(trash ? QStringLiteral("Trash is empty") : QStringLiteral("No notes found"));
        m_emptyText->setAccessibleName(m_emptyText->text());
        // The colour and the screen's pixel ratio are baked into the pixmap, so it is made again
        // on each refresh that finds no rows; restyle() relies on this for a new theme.
        const QColor grey = QColor::fromRgba(TamselTheme::of(this).palette().hintGrey);
        m_emptyIcon->setPixmap(MaterialIcons::pixmap(trash ? MaterialIcon::deleteOutline : MaterialIcon::note,
                                                     36, grey, devicePixelRatioF()));
    }

    const QString footer = noteListFooterText(count, m_notes->sortOrder());
    // Many refreshes leave the count and order as they were; the label and its accessible name are
    // then left alone.
    if (footer != m_footerText->text()) {
        m_footerText->setText(footer);
        m_footerText->setAccessibleName(footer);
    }
}

void NoteListPanel::retranslate() {
    const LocaleTexts& locale = m_scope->locale();
    m_search->setHintText(locale.searchPlaceholder());
    m_search->lineEdit()->setAccessibleName(locale.searchPlaceholder());
    m_sortButton->setTooltipText(locale.sortByUpdated());
    m_newNote->setLabel(locale.newNoteBtn());
    m_emptyTrash->setLabel(locale.trashBin());
    m_deletedNotes->setTooltipText(locale.deletedNotesButton());
    // Only an open menu needs new texts now; a closed one gets them in openSortMenu().
    if (m_sortMenu->isVisible())
        m_sortMenu->refresh(m_notes->sortOrder());
    // The view title comes from the locale too, and is set there.
    refresh();
}

void NoteListPanel::restyle() {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    m_sortButton->setColor(TamselTheme::of(this).accent());
    m_deletedNotes->setColor(TamselTheme::of(this).accent());
    // Changes one colour in a copy of the widget's palette and keeps the rest. The palette change
    // reaches that child and its children, not the panel, so changeEvent() doesn't call restyle()
    // again.
    const auto setText = [](QWidget* widget, QRgb color) {
        QPalette p = widget->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgba(color));
        widget->setPalette(p);
    };
    setText(m_title, palette.textPrimary);
    setText(m_emptyText, palette.hintGrey);
    setText(m_footerText, palette.textMuted);
    // Lets the background filled in paintEvent() show through; the type selector keeps the rule
    // off the list and the empty state inside.
    m_stack->setStyleSheet(QStringLiteral("QStackedWidget { background: transparent; }"));
    refresh();
}

void NoteListPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const TamselPalette& palette = TamselTheme::of(this).palette();
    painter.fillRect(rect(), QColor::fromRgba(palette.windowBackground));
    const QColor line = QColor::fromRgba(palette.border);
    // The separators lie inside the header's last pixel row and the footer's first: a header 100
    // px high at the top gets its line at y = 99. They show because those plain widgets paint no
    // background over the panel.
    painter.fillRect(QRect(0, m_header->geometry().bottom(), width(), 1), line);
    painter.fillRect(QRect(0, m_footer->geometry().top(), width(), 1), line);
}

void NoteListPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

void NoteListPanel::runCardAction(const QString& noteId, NoteCardAction action) {
    ToastHost* toasts = ToastHost::of(this);
    switch (action) {
    case NoteCardAction::duplicate:
        m_notes->duplicateNote(noteId);
        toasts->hideCurrentToast();
        toasts->showToast({QStringLiteral("Note duplicated (\u30E1\u30E2\u3092\u8907\u88FD\u3057\u307E\u3057\u305F)"),
                           Toast::shortMs, {}, {}});
        break;
    case NoteCardAction::favorite:
        m_notes->toggleNoteFavorite(noteId);
        break;
    case NoteCardAction::pin:
        m_notes->toggleNotePin(noteId);
        break;
    case NoteCardAction::restore:
        m_notes->restoreNote(noteId);
        toasts->showToast({QStringLiteral("Note restored from Trash"), Toast::shortMs, {}, {}});
        break;
    case NoteCardAction::deletePermanently:
        m_notes->permanentlyDeleteNote(noteId);
        break;
    case NoteCardAction::deleteNote: {
        // In the trash the same action removes the note for good, with no toast and no Undo.
        if (m_notes->selectedFolderId() == NoteProvider::trashViewId) {
            m_notes->permanentlyDeleteNote(noteId);
            break;
        }
        // Read before the deletion, for the title in the toast; a note that isn't found gives an
        // empty title.
        const auto note = m_notes->noteById(noteId);
        m_notes->softDeleteNote(noteId);
        toasts->hideCurrentToast();
        // The toast may outlive the panel, so Undo holds a guarded pointer and does nothing once
        // the panel is gone.
        QPointer<NoteListPanel> self(this);
        // The list's Undo keeps the app's indigo whatever the accent is.
        toasts->showToast({movedToTrashToastText(note ? note->title : QString()), Toast::defaultMs,
                           QStringLiteral("Undo"),
                           [self, noteId] {
                               if (self)
                                   self->m_notes->restoreNote(noteId);
                           },
                           TamselTheme::defaultAccent});
        break;
    }
    }
}

void NoteListPanel::confirmEmptyTrash() {
    auto* dialog = new EmptyTrashDialog(this);
    QPointer<NoteListPanel> self(this);
    // The trash is emptied only from the dialog's confirmed signal; opening the dialog changes
    // nothing in the store.
    connect(dialog, &EmptyTrashDialog::confirmed, this, [self] {
        if (!self)
            return;
        self->m_notes->emptyTrash();
        ToastHost::of(self)->showToast({QStringLiteral("Trash emptied successfully"), Toast::defaultMs, {}, {}});
    });
    dialog->open();
}

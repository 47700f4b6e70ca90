/*
 * Builds the editing pane for one note and keeps it in step with the note store. Edits in the
 * title and content fields go to NoteProvider under the id in m_note; the store's noteChanged
 * signal brings the fresh record back into m_note, and from there to the footer, the banner and
 * the top bar. The constructor only wires the child widgets and hooks, so open() has to follow to
 * set the note and connect the store's signals. Text merged in the store travels the other way
 * through showStoredText(), with a flag that keeps it from being written back. Dialogs and toast
 * actions may find the body gone, so they check a QPointer or work on the provider alone.
 */
#include "widgets/editor/note_editor_body.h"

#include "main/app_scope.h"
#include "models/markdown_commands.h"
#include "providers/locale_provider.h"
#include "providers/note_link_index.h"
#include "providers/note_provider.h"
#include "providers/settings_provider.h"
#include "services/media_service.h"
#include "services/platform.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "threading/handover.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_editor_footer.h"
#include "widgets/editor/note_editor_toolbar.h"
#include "widgets/editor/note_find_bar.h"
#include "widgets/editor/note_link_completer.h"
#include "widgets/editor/note_link_opener.h"
#include "widgets/editor/spell_check_marks.h"
#include "widgets/note_list/trash_banner.h"
#include "widgets/preview/markdown_preview.h"
#include "widgets/shared/toast_host.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Lower case and without a dot, handed as they stand to the file dialog in insertImage().
const QStringList kImageExtensions = {QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpeg"),
                                      QStringLiteral("jpg"), QStringLiteral("png")};

// Only an empty title is replaced: "" gives "Note" moved to Trash, while a title of spaces is
// shown as it is.
QString deletedToastText(const Note& note) {
    const QString title = note.title.isEmpty() ? QStringLiteral("Note") : note.title;
    return u'"' + title + QStringLiteral("\" moved to Trash");
}

} // namespace

// The find bar is handed m_content, so the class has to declare m_content before m_findBar:
// members are initialised in the order of their declaration, whatever the order of this list.
NoteEditorBody::NoteEditorBody(AppScope* scope, const NoteEditorHooks& hooks, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_hooks(hooks), m_banner(new TrashBanner(&scope->locale(), this)),
      m_topBar(new NoteEditorTopBar(&scope->locale(), this)), m_toolbar(new NoteEditorToolbar(this)),
      m_title(new QLineEdit(this)), m_contentArea(new QStackedWidget(this)),
      m_content(new MarkdownTextEdit(m_contentArea)),
      m_findBar(new NoteFindBar(&scope->locale(), m_content, this)),
      m_footer(new NoteEditorFooter(&scope->locale(), this)) {
    setObjectName(QStringLiteral("noteEditorBody"));
    NoteProvider& notes = scope->notes();

    m_title->setObjectName(QStringLiteral("noteTitleField"));
    m_title->setFrame(false);
    m_title->setPlaceholderText(QStringLiteral("Note Title..."));
    m_title->setAccessibleName(QStringLiteral("Note Title..."));
    QFont titleFont = AppFonts::inter(22, 700);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    m_title->setFont(titleFont);
    m_title->setTextMargins(24, 16, 24, 4);

    m_content->setObjectName(QStringLiteral("noteContentField"));
    // No pointer is kept: the marks are a child of the content field and go with it.
    new SpellCheckMarks(m_content, &scope->spelling(), &scope->locale());
    m_contentArea->addWidget(m_content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_banner);
    layout->addWidget(m_topBar);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_title);
    layout->addWidget(m_findBar);
    layout->addWidget(m_contentArea, 1);
    layout->addWidget(m_footer);

    // QLineEdit emits textEdited for the user's typing but not for setText(), so open() and
    // showStoredText() can fill the title without storing it again. The id is read when the signal
    // arrives, which lets these connections be made before a note is known.
    connect(m_title, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_scope->notes().updateNoteTitle(m_note.id, text); });
    // Unlike the title field, the content field also reports replaceText(). While showStoredText()
    // puts the store's own text in, the flag stops that report from going back to the store as a
    // user edit.
    connect(m_content, &MarkdownTextEdit::textEdited, this, [this](const QString& text) {
        if (!m_showingStoredText)
            m_scope->notes().updateNoteContent(m_note.id, text);
    });
    // Comes on Return and again when the field loses focus; offerLinkUpdate() moves its starting
    // title each time, so the second call finds no difference and stops.
    connect(m_title, &QLineEdit::editingFinished, this, &NoteEditorBody::offerLinkUpdate);
    connect(m_content, &MarkdownTextEdit::noteLinkActivated, this,
            [this](const QString& title) { openLinkedNote(this, m_scope, title); });
    connect(m_footer, &NoteEditorFooter::linkedNoteChosen, this,
            [this](const QString& noteId) { openNoteFromLink(this, m_scope, noteId); });
    new NoteLinkCompleter(m_content, &notes);

    connect(m_toolbar, &NoteEditorToolbar::formatRequested, this, &NoteEditorBody::insertMarkdownFormatting);
    connect(m_toolbar, &NoteEditorToolbar::insertLinkRequested, this, &NoteEditorBody::insertLink);
    connect(m_toolbar, &NoteEditorToolbar::insertImageRequested, this, &NoteEditorBody::insertImage);

    connect(m_topBar, &NoteEditorTopBar::folderChosen, this,
            [this](const QString& folderId) { m_scope->notes().updateNoteFolder(m_note.id, folderId); });
    connect(m_topBar, &NoteEditorTopBar::viewModeRequested, this, &NoteEditorBody::setViewMode);
    connect(m_topBar, &NoteEditorTopBar::copyContentRequested, this, &NoteEditorBody::copyContent);
    connect(m_topBar, &NoteEditorTopBar::duplicateRequested, this, &NoteEditorBody::duplicate);
    // The hook is tested at the click, since setHooks() may have replaced it after this connection
    // was made.
    connect(m_topBar, &NoteEditorTopBar::exportRequested, this, [this] {
        if (m_hooks.showExport)
            m_hooks.showExport(this, m_note);
    });
    connect(m_topBar, &NoteEditorTopBar::favoriteRequested, this,
            [this] { m_scope->notes().toggleNoteFavorite(m_note.id); });
    connect(m_topBar, &NoteEditorTopBar::pinRequested, this,
            [this] { m_scope->notes().toggleNotePin(m_note.id); });
    connect(m_topBar, &NoteEditorTopBar::deleteRequested, this, &NoteEditorBody::softDelete);

    connect(m_banner, &TrashBanner::restoreRequested, this, [this] {
        m_scope->notes().restoreNote(m_note.id);
        Toast toast;
        toast.text = m_scope->locale().restoreNoteBtn();
        ToastHost::of(this)->showToast(toast);
    });
    connect(m_banner, &TrashBanner::deletePermanentlyRequested, this,
            [this] { m_scope->notes().permanentlyDeleteNote(m_note.id); });

    // The folder entries and the save status are filled now and again when a note opens (unchanged entries
    // are kept then), so a body built ahead of time has little left to do.
    m_topBar->setFolders(notes.folders());
    m_footer->showSaveStatus(notes.autoSaveStatus());
    // m_hooks already holds these hooks; the call is needed to set which buttons are available.
    setHooks(hooks);
    connect(scope->locale().change(), &LocaleChange::changed, this, &NoteEditorBody::retext);
    retext();
    restyle();
}

void NoteEditorBody::retext() {
    // An empty note shows the hint in grey; it also names the field for assistive tools, which read a
    // placeholder only as a description.
    const QString hint = m_scope->locale().noteContentHint();
    m_content->setPlaceholderText(hint);
    m_content->setAccessibleName(hint);
}

// To be called once for a body: each connect() here adds another connection, so a second call
// would make the handlers run twice for every signal. Neither setText() nor loadText() is reported
// as an edit, so opening a note does not write to the store.
void NoteEditorBody::open(const Note& note) {
    NoteProvider& notes = m_scope->notes();
    m_note = note;
    m_titleBeforeEdit = note.title;
    m_title->setText(note.title);
    // setText() leaves the cursor at the end, which would scroll a title wider than the field to
    // its tail.
    m_title->setCursorPosition(0);
    m_content->loadText(note.content);

    connect(&notes, &NoteProvider::noteChanged, this, &NoteEditorBody::onNoteChanged);
    // showStoredText() reads m_note and not the store, so m_note has to be refreshed through
    // noteChanged by the time this signal arrives.
    connect(&notes, &NoteProvider::noteMerged, this, [this](const QString& noteId) {
        if (noteId == m_note.id)
            showStoredText();
    });
    connect(&notes, &NoteProvider::selectionChanged, this, &NoteEditorBody::updateTrashMode);
    connect(&notes, &NoteProvider::foldersChanged, this,
            [this] { m_topBar->setFolders(m_scope->notes().folders()); });
    connect(&notes, &NoteProvider::saveStatusChanged, this,
            [this] { m_footer->showSaveStatus(m_scope->notes().autoSaveStatus()); });
    connect(&NoteLinkIndex::of(notes), &NoteLinkIndex::changed, this, &NoteEditorBody::showLinkedMentions);
    // Unlocking or locking a folder changes which linking notes may be listed.
    connect(&notes, &NoteProvider::foldersChanged, this, &NoteEditorBody::showLinkedMentions);
    // The index may have been ready long before this body opened, in which case no change signal
    // would come to fill the list.
    showLinkedMentions();

    m_topBar->setFolders(notes.folders());
    m_footer->showSaveStatus(notes.autoSaveStatus());
    refreshFromStore();

    // A note with text opens in the view the settings ask for; an empty one always opens for writing.
    const bool wantsPreview = !note.content.trimmed().isEmpty() &&
                              m_scope->settings().defaultViewMode() == DefaultViewMode::preview;
    // Content of white space alone, such as three line feeds, trims to nothing and opens for
    // writing too. Without a preview hook, setViewMode() turns a wish for the preview into
    // editing.
    setViewMode(wantsPreview ? ViewMode::preview : ViewMode::edit);
}

NoteEditorBody::~NoteEditorBody() = default;

// restyle() sets the palette of the title field and not of this widget, so it does not bring
// another PaletteChange here.
void NoteEditorBody::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

// Starts from the field's present palette and replaces three roles, so the others keep their
// colours.
void NoteEditorBody::restyle() {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    QPalette p = m_title->palette();
    p.setColor(QPalette::Base, QColor::fromRgba(palette.editorArea));
    p.setColor(QPalette::Text, QColor::fromRgba(palette.textPrimary));
    p.setColor(QPalette::PlaceholderText, QColor::fromRgba(palette.hintGrey));
    m_title->setPalette(p);
}

QWidget* NoteEditorBody::trashBanner() const {
    return m_banner;
}

// An empty hook switches off the control that needs it. m_hooks is assigned first because
// setViewMode() reads it: when the preview hook is withdrawn while the preview shows, the body
// returns to editing. A preview already built is kept and not made again by a new hook.
void NoteEditorBody::setHooks(const NoteEditorHooks& hooks) {
    m_hooks = hooks;
    m_topBar->setPreviewAvailable(bool(m_hooks.makePreview));
    m_topBar->setExportAvailable(bool(m_hooks.showExport));
    m_toolbar->setLinkEnabled(bool(m_hooks.askLink));
    if (!m_hooks.makePreview && m_viewMode == ViewMode::preview)
        setViewMode(ViewMode::edit);
}

// All switches of view pass through here, so the mode, the visible page, the find bar, the toolbar
// and the top bar change together. A request for the preview without its hook becomes editing
// before anything else is touched.
void NoteEditorBody::setViewMode(ViewMode mode) {
    if (mode == ViewMode::preview && !m_hooks.makePreview)
        mode = ViewMode::edit;
    if (mode == ViewMode::preview)
        m_content->forgetUserCursor();
    m_viewMode = mode;
    // The preview is built at the first switch to it and then reused, so a note that is only
    // edited never pays for one.
    if (mode == ViewMode::preview && !m_preview) {
        m_preview = m_hooks.makePreview(*this);
        m_contentArea->addWidget(m_preview);
        // The hook may return any widget; one that is not a QTextEdit reaches the find bar as a
        // null pointer.
        m_findBar->setPreview(qobject_cast<QTextEdit*>(m_preview.data()));
        if (auto* preview = qobject_cast<MarkdownPreview*>(m_preview.data()))
            connect(preview, &MarkdownPreview::documentShown, m_findBar, &NoteFindBar::refresh);
    }
    m_findBar->setPreviewMode(mode == ViewMode::preview);
    m_contentArea->setCurrentWidget(mode == ViewMode::preview ? m_preview.data() : m_content);
    m_toolbar->setVisible(mode == ViewMode::edit);
    m_topBar->setViewMode(mode);
}

// The signal comes for changes to other notes too. noteUpdated goes out last, so its listeners
// find m_note and the footer already fresh.
void NoteEditorBody::onNoteChanged(const QString& noteId) {
    if (noteId != m_note.id)
        return;
    refreshFromStore();
    emit noteUpdated();
}

void NoteEditorBody::showStoredText() {
    // Another computer's version of the note was merged in (only where this one had not changed it): the
    // field takes the new text as one undo step, keeping its history, and the title field a new title
    // unless the user is editing it.
    const QString& shown = m_content->text();
    // Two strings that share one buffer have the same data pointer and size, which settles the
    // usual case without reading a character; only otherwise are the texts compared in full.
    const bool same =
        (m_note.content.constData() == shown.constData() && m_note.content.size() == shown.size()) ||
        m_note.content == shown;
    if (!same) {
        // The flag is set just for this block: the report from replaceText() is held back, and the
        // next keystroke is stored again.
        const QScopedValueRollback guard(m_showingStoredText, true);
        m_content->replaceText(m_note.content);
    }
    if (m_title->text() != m_note.title && !m_title->hasFocus()) {
        m_title->setText(m_note.title);
        // A title that came from elsewhere is where the next rename starts from.
        m_titleBeforeEdit = m_note.title;
    }
}

// Rereads the note by its id and shows it again around the fields, without touching their text. If
// the store no longer has the note, m_note keeps its last known state.
void NoteEditorBody::refreshFromStore() {
    if (std::optional<Note> note = m_scope->notes().noteById(m_note.id))
        m_note = std::move(*note);
    // The stored text is normally the field's own (shared, not copied): then the field's running word count
    // is the note's, and the note need not be scanned again at every keystroke.
    const QString& shown = m_content->text();
    // Equal texts in separate buffers count as different here. That costs a scan of the note's
    // words but does not change the result.
    const bool sameText =
        m_note.content.constData() == shown.constData() && m_note.content.size() == shown.size();
    // The size is in UTF-16 code units, so an emoji outside the basic plane counts as 2.
    m_footer->showCounts(sameText ? m_content->wordCount() : m_note.wordCount(), int(m_note.content.size()));
    m_footer->showUpdatedAt(m_note);
    // Has to come after m_note is replaced, because it reads isDeleted from it.
    updateTrashMode();
}

// In trash mode the empty list is still passed on, which clears the mentions shown before.
void NoteEditorBody::showLinkedMentions() {
    const NoteLinkIndex& links = NoteLinkIndex::of(m_scope->notes());
    if (!links.isReady())
        return; // told again once it is
    QList<std::pair<QString, QString>> shown;
    if (!m_trashMode) {
        for (const Note& note : links.linkingNotes(m_note.id))
            shown.append({note.id, note.title});
    }
    m_footer->showLinkedMentions(shown);
}

// After a rename, offers to change the links in other notes that name the old title. Nothing is
// written until the offer's action is chosen; apply then writes each note, and its own toast can
// undo them.
void NoteEditorBody::offerLinkUpdate() {
    // The starting title moves on even when no offer follows. After "Plan" becomes "Plans", the
    // next call compares "Plans" with "Plans" and returns.
    const QString oldTitle = std::exchange(m_titleBeforeEdit, m_title->text());
    const QString newTitle = m_title->text();
    // Spaces at the ends do not make a rename: "Plan" and "Plan " compare as equal.
    if (oldTitle.trimmed() == newTitle.trimmed() || m_trashMode)
        return;
    NoteProvider* notes = &m_scope->notes();
    const QList<NoteLinkIndex::Retarget> retargets =
        NoteLinkIndex::of(*notes).retargetsForRename(m_note.id, oldTitle, newTitle.trimmed());
    // Counts links and not notes: two notes with 2 and 1 links make an offer for 3.
    int links = 0;
    for (const NoteLinkIndex::Retarget& retarget : retargets)
        links += retarget.links;
    if (links == 0)
        return;
    // The offer can be accepted after this body is closed, so the lambdas hold copies, a QPointer
    // to the body and pointers to objects that have to outlive it, but not this.
    const LocaleTexts* locale = &m_scope->locale();
    ToastHost* toasts = ToastHost::of(this);
    QPointer<NoteEditorBody> self(this);
    // Each note changes as one step: the open note through its content field (its undo takes the change
    // back), every other one with its version before the change kept in its history; the toast after it
    // undoes all.
    const auto write = [self, notes](const QString& noteId, const QString& text) {
        // A hidden body is treated as closed, and its note is then written through the store like
        // the others.
        if (self && self->noteId() == noteId && !self->isHidden()) {
            self->replaceContent(text);
            return;
        }
        // The version has to be kept before the new text is stored, or the history would hold the
        // changed text and not the one before it.
        notes->keepNoteVersion(noteId);
        notes->updateNoteContent(noteId, text);
    };
    const auto apply = [write, notes, retargets, locale, toasts, links] {
        QList<NoteLinkIndex::Retarget> done;
        for (const NoteLinkIndex::Retarget& retarget : retargets) {
            const std::optional<Note> note = notes->noteById(retarget.noteId);
            // A text changed since the offer is left as it is.
            if (!note || note->content != retarget.before)
                continue;
            write(retarget.noteId, retarget.after);
            // Only notes really written are remembered, so Undo leaves the skipped ones alone.
            done.append(retarget);
        }
        toasts->hideCurrentToast();
        toasts->showToast(
            {locale->linksUpdatedToast(links), Toast::defaultMs, locale->undoAction(), [write, notes, done] {
                 for (const NoteLinkIndex::Retarget& retarget : done) {
                     const std::optional<Note> note = notes->noteById(retarget.noteId);
                     // A note edited after the update no longer equals the text written then and
                     // keeps its newer content.
                     if (note && note->content == retarget.after)
                         write(retarget.noteId, retarget.before);
                 }
             }});
    };
    toasts->hideCurrentToast();
    Toast offer;
    offer.text = locale->updateLinksQuestion(links);
    offer.durationMs = 8000;
    offer.actionLabel = locale->updateLinksAction();
    offer.action = apply;
    toasts->showToast(offer);
}

// A note counts as in the trash when it is deleted itself or while the trash view is selected,
// which is why selectionChanged leads here as well.
void NoteEditorBody::updateTrashMode() {
    m_trashMode = m_note.isDeleted || m_scope->notes().selectedFolderId() == NoteProvider::trashViewId;
    m_banner->setVisible(m_trashMode);
    m_topBar->showNote(m_note, m_trashMode);
}

// markdownFormattingEdit() only works out the change from the text and the selection; applyEdit()
// then makes it as one undoable step. Without a user cursor both positions are -1.
void NoteEditorBody::insertMarkdownFormatting(const QString& prefix, const QString& suffix) {
    const TextEdit edit = markdownFormattingEdit(m_content->text(), m_content->selectionStartOrNone(),
                                                 m_content->selectionEndOrNone(), prefix, suffix);
    // The edit reaches the store through the field's change report, as typing does.
    m_content->applyEdit(edit);
    // Gives the keyboard back to the text, so typing goes on at the cursor the edit placed.
    m_content->setFocus(Qt::OtherFocusReason);
}

void NoteEditorBody::insertLink() {
    if (!m_hooks.askLink)
        return;
    const int start = m_content->selectionStartOrNone();
    const int end = m_content->selectionEndOrNone();
    const bool hasSelection = start >= 0 && end >= 0 && start != end;
    // mid() takes a length: a selection from 5 to 9 reads 4 code units from 5.
    const QString selected = hasSelection ? m_content->text().mid(start, end - start) : QString();
    QPointer<NoteEditorBody> self(this);
    const std::optional<QString> link = m_hooks.askLink(this, selected);
    // The body may be destroyed while the hook is asking, so self is tested first; isHidden() on a
    // destroyed body would be undefined behaviour.
    if (!self || isHidden() || !link || link->isEmpty())
        return;
    if (hasSelection) {
        m_content->applyEdit(replaceRangeEdit(m_content->text(), start, end, *link));
        m_content->setFocus(Qt::OtherFocusReason);
    } else {
        // The link travels as a prefix with an empty suffix, which inserts it with nothing after
        // it.
        insertMarkdownFormatting(*link, QString());
    }
}

// Asks for a picture, has it copied on the file thread and inserts a reference to the copy. A
// cancelled dialog ends here without emitting imageInsertFinished.
void NoteEditorBody::insertImage() {
    FileDialogs* dialogs = m_scope->fileDialogs();
    if (!dialogs)
        return;
    QPointer<NoteEditorBody> self(this);
    const std::optional<QString> chosen = dialogs->openFile(kImageExtensions);
    if (!self || isHidden() || !chosen)
        return;
    // The copy into the working directory runs on the file thread, after the saves asked before; a body
    // closed meanwhile (its mailbox gone with it) inserts nothing.
    const StorageService storage = m_scope->makeStorage();
    const MediaService media(storage, m_scope->systemOpener());
    auto* copied = new ResultMailbox(this);
    // The task captures media and the path by value, so the file thread does not reach into the
    // body.
    handoff::runThen(
        storage.files(), *copied, [media, path = *chosen] { return media.saveImageFile(path); },
        [this, copied](const std::optional<QString>& copy) {
            // The mailbox is still delivering this result, so it is deleted later from the event
            // loop and not on the spot.
            copied->deleteLater();
            if (copy && !isHidden())
                insertMarkdownFormatting(imageReferenceMarkdown(*copy), QString());
            // Sent for a failed copy too, with false, and also when the body is hidden and nothing
            // was inserted.
            emit imageInsertFinished(copy.has_value());
        });
}

// Unlike loadText(), this leaves an undo step and is reported through textEdited(), which is how
// the new text reaches the store.
void NoteEditorBody::replaceContent(const QString& text) {
    m_content->replaceText(text);
}

void NoteEditorBody::openFindBar() {
    m_findBar->openBar();
}

// Takes the text from the field and not from m_note. An empty note leaves the clipboard as it was.
void NoteEditorBody::copyContent() {
    const QString& text = m_content->text();
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    ToastHost* toasts = ToastHost::of(this);
    toasts->hideCurrentToast();
    Toast toast;
    toast.text = QStringLiteral("📋 Copied note content to clipboard (メモ本文をコピーしました)");
    toast.durationMs = Toast::shortMs;
    toasts->showToast(toast);
}

void NoteEditorBody::duplicate() {
    m_scope->notes().duplicateNote(m_note.id);
    ToastHost* toasts = ToastHost::of(this);
    toasts->hideCurrentToast();
    Toast toast;
    toast.text = QStringLiteral("Note duplicated (メモを複製しました)");
    toast.durationMs = Toast::shortMs;
    toasts->showToast(toast);
}

void NoteEditorBody::softDelete() {
    // The body may be gone once the store has moved the selection: take what the toast needs first.
    NoteProvider* notes = &m_scope->notes();
    const QString id = m_note.id;
    const QString text = deletedToastText(m_note);
    ToastHost* toasts = ToastHost::of(this);
    notes->softDeleteNote(id);
    toasts->hideCurrentToast();
    // Undo captures only the provider and the id, so it works after this body is gone.
    toasts->showToast(
        {text, Toast::defaultMs, QStringLiteral("Undo"), [notes, id] { notes->restoreNote(id); }});
}

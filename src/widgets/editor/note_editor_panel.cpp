/*
 * Shows the editor body of the selected note, or a prompt when none is selected. Selection and
 * folder changes both lead to updateForSelection(), which keeps the current body if the note is
 * the same and otherwise replaces it. To make that replacement quick, a timer builds one hidden
 * spare body after an opening, and the next selection takes it over. The hooks are kept here and
 * handed to the current body, the spare and bodies built later. A request to focus a new note's
 * title waits until that note's body is in place.
 */
#include "widgets/editor/note_editor_panel.h"

#include "main/app_scope.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_theme.h"
#include "widgets/dialogs/note_history_dialog.h"
#include "widgets/editor/note_editor_top_bar.h"
#include "widgets/shared/tamsel_glyph.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSpareDelayMs = 400;

} // namespace

NoteEditorPanel::NoteEditorPanel(AppScope* scope, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_prompt(new QWidget(this)),
      m_promptIcon(new TamselGlyph(MaterialIcon::editNote, 48, m_prompt)), m_promptText(new QLabel(m_prompt)),
      m_spareTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("noteEditorPanel"));
    m_prompt->setObjectName(QStringLiteral("editorPrompt"));
    m_promptText->setObjectName(QStringLiteral("editorPromptText"));
    m_promptText->setTextFormat(Qt::PlainText);
    m_promptText->setFont(AppFonts::inter(14));
    m_promptText->setAlignment(Qt::AlignCenter);
    m_promptText->setWordWrap(true);

    auto* promptLayout = new QVBoxLayout(m_prompt);
    promptLayout->addStretch(1);
    promptLayout->addWidget(m_promptIcon, 0, Qt::AlignHCenter);
    promptLayout->addSpacing(16);
    promptLayout->addWidget(m_promptText);
    promptLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_prompt);

    NoteProvider& notes = scope->notes();
    // Locks (a folder locked while its note is open) arrive as folder changes; a deleted or restored note
    // moves the selection.
    connect(&notes, &NoteProvider::selectionChanged, this, &NoteEditorPanel::updateForSelection);
    connect(&notes, &NoteProvider::foldersChanged, this, &NoteEditorPanel::updateForSelection);
    connect(scope->locale().change(), &LocaleChange::changed, this, &NoteEditorPanel::restyle);
    // Some time after the last opening, so a quick walk through the list does not build bodies it never uses.
    m_spareTimer->setSingleShot(true);
    m_spareTimer->setInterval(kSpareDelayMs);
    connect(m_spareTimer, &QTimer::timeout, this, &NoteEditorPanel::buildSpareBody);
    // restyle() also writes the prompt's text, so it has to run once here. The call after it picks
    // up a note that was selected before the panel existed, for which no signal would come.
    restyle();
    updateForSelection();
}

// Like the two setters below, changes one hook in a copy of the set and passes the whole set on,
// so the hooks can be given in any order without losing one another.
void NoteEditorPanel::setPreviewFactory(std::function<QWidget*(NoteEditorBody& body)> makePreview) {
    NoteEditorHooks hooks = m_hooks;
    hooks.makePreview = std::move(makePreview);
    setHooks(hooks);
}

void NoteEditorPanel::setLinkDialog(
    std::function<std::optional<QString>(QWidget* parent, const QString& initialText)> askLink) {
    NoteEditorHooks hooks = m_hooks;
    hooks.askLink = std::move(askLink);
    setHooks(hooks);
}

void NoteEditorPanel::setExportDialog(std::function<void(QWidget* parent, const Note& note)> showExport) {
    NoteEditorHooks hooks = m_hooks;
    hooks.showExport = std::move(showExport);
    setHooks(hooks);
}

void NoteEditorPanel::setHooks(const NoteEditorHooks& hooks) {
    m_hooks = hooks;
    if (m_body)
        m_body->setHooks(m_hooks);
    // The spare was built with the earlier hooks and would carry them into the next note if it
    // were skipped here.
    if (m_spare)
        m_spare->setHooks(m_hooks);
}

// Keeps at most one spare. It gets its history wiring here but no note, and stays out of the
// layout until updateForSelection() uses it.
void NoteEditorPanel::buildSpareBody() {
    if (m_spare)
        return;
    auto* spare = new NoteEditorBody(m_scope, m_hooks, this);
    wireHistory(spare);
    // Hidden explicitly, because a child that is merely not shown yet would appear together with
    // the panel when the panel is first shown.
    spare->hide();
    // Styled and laid out at the size it will be shown at, so showing it later only fills in the note.
    spare->ensurePolished();
    spare->setGeometry(contentsRect());
    spare->layout()->activate();
    m_spare = spare;
}

// Safe to call for changes that do not concern the selection: a folder change while note A stays
// selected ends at the id comparison, leaving cursor and undo untouched. On a real change the old
// body goes first, then the new one is opened, shown and announced.
void NoteEditorPanel::updateForSelection() {
    const std::optional<Note> selected = m_scope->notes().selectedNote();
    if (selected && m_body && m_body->noteId() == selected->id)
        return; // the same note: its body follows the store by itself
    if (m_body) {
        // The old body may be the sender of the change (its delete button): it goes once control returns.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    if (selected) {
        NoteEditorBody* body = m_spare ? m_spare.data() : new NoteEditorBody(m_scope, m_hooks, this);
        // A spare was wired when it was built, so only a body made just now needs it. The test has
        // to come before m_spare is cleared.
        if (!m_spare)
            wireHistory(body);
        // The body now belongs to a note and open() may be called once only, so it must not be
        // found as a spare again.
        m_spare = nullptr;
        body->open(*selected);
        m_body = body;
        layout()->addWidget(m_body);
        m_body->show();
        // Restarts a running countdown: stepping through five notes 100 ms apart builds one spare,
        // 400 ms after the last step, not five.
        m_spareTimer->start();
    }
    m_prompt->setVisible(!m_body);
    // Sent with null when no note is selected, so receivers can drop the old body, which is still
    // awaiting deletion at this point.
    emit bodyChanged(m_body);
    takeTitleFocus();
}

// Must run once for each body. The body is the connection's context, so the handler goes with it,
// and a second request while a dialog is open in that body does nothing.
void NoteEditorPanel::wireHistory(NoteEditorBody* body) {
    connect(body->topBar(), &NoteEditorTopBar::historyRequested, body, [this, body] {
        if (!ModalDialog::isOpenIn(body))
            (new NoteHistoryDialog(m_scope, body))->open();
    });
}

// May be called before or after the note is selected: the id is remembered, and
// updateForSelection() tries again whenever it puts a body in place or removes one.
void NoteEditorPanel::focusNewNoteTitle(const QString& noteId) {
    m_titleFocusId = noteId;
    takeTitleFocus();
}

void NoteEditorPanel::takeTitleFocus() {
    if (m_titleFocusId.isEmpty() || !m_body || m_body->noteId() != m_titleFocusId)
        return;
    // The request is used up, so coming back to this note later does not pull the focus into its
    // title.
    m_titleFocusId.clear();
    QLineEdit* title = m_body->titleField();
    title->setFocus(Qt::ShortcutFocusReason);
    // With the whole title selected, the first typed character replaces it.
    title->selectAll();
}

void NoteEditorPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(TamselTheme::of(this).palette().editorArea));
}

void NoteEditorPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

// Serves both palette and language changes, hence the prompt text among the colours. The final
// update() is for the background, which paintEvent() fills from the theme.
void NoteEditorPanel::restyle() {
    const TamselPalette& palette = TamselTheme::of(this).palette();
    m_promptIcon->setColor(QColor::fromRgba(palette.hintGrey));
    m_promptText->setText(m_scope->locale().selectNotePrompt());
    QPalette p = m_promptText->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(palette.hintGrey));
    m_promptText->setPalette(p);
    update();
}

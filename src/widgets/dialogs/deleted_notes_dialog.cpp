/*
 * Lets the user read notes that were permanently deleted and bring one of them back. The
 * constructor builds the panel and asks the note provider for the deleted notes; the answer comes
 * back later through handoff::whenFinished and goes to showNotes, which fills the list. From then
 * on the list's current row doubles as the index into m_deleted, and both showSelected and
 * restoreSelected find their note through it. A restore goes through the provider and then closes
 * the dialog.
 */
#include "widgets/dialogs/deleted_notes_dialog.h"

#include "main/app_scope.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "theme/app_fonts.h"
#include "theme/material_icons.h"
#include "theme/tamsel_theme.h"
#include "threading/handover.h"
#include "widgets/dialogs/revision_dialog_parts.h"
#include "widgets/shared/tool_dialog_buttons.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using revision_dialog::labelSheet;

DeletedNotesDialog::DeletedNotesDialog(AppScope* scope, QWidget* anyWidgetInWindow)
    : ModalDialog(anyWidgetInWindow), m_scope(scope) {
    setObjectName(QStringLiteral("deletedNotesDialog"));
    const LocaleTexts& locale = scope->locale();
    const bool dark = TamselTheme::of(anyWidgetInWindow).dark;
    const QColor accent = TamselTheme::of(anyWidgetInWindow).accent();
    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    QFrame* frame = panel();
    ToolDialogButtons::stylePanel(frame, dark, 12);
    frame->setAccessibleName(locale.deletedNotesTitle());
    setPanelSize(QSize(820, 560));

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(0);
    QHBoxLayout* titleRow = revision_dialog::titleRow(frame, locale.deletedNotesTitle(), accent, palette);
    titleRow->addStretch(1);
    layout->addLayout(titleRow);
    layout->addSpacing(16);

    // Holds the loading text until showNotes replaces it.
    m_status = new QLabel(locale.historyLoading(), frame);
    m_status->setObjectName(QStringLiteral("deletedNotesStatus"));
    m_status->setFont(AppFonts::inter(12));
    m_status->setWordWrap(true);
    m_status->setStyleSheet(labelSheet(palette.textSecondary));
    layout->addWidget(m_status);
    layout->addSpacing(6);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    m_list = revision_dialog::versionList(frame, "deletedNotesList", locale.deletedNotesTitle(), 280, palette,
                                          accent, dark);
    columns->addWidget(m_list);
    m_content = revision_dialog::textView(frame, "deletedNoteContent", palette);
    // The stretch gives the text view the width that the list and the 16 pixel gap leave over.
    columns->addWidget(m_content, 1);
    layout->addLayout(columns, 1);
    layout->addSpacing(16);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    m_close = ToolDialogButtons::make(
        {ToolDialogButtons::Kind::text, locale.historyClose(), std::nullopt, 14, 13, 14, 8, accent}, dark,
        frame);
    m_close->setObjectName(QStringLiteral("deletedNotesClose"));
    actions->addWidget(m_close);
    m_restore = ToolDialogButtons::make({ToolDialogButtons::Kind::filled, locale.deletedNotesRestore(),
                                         MaterialIcon::restore, 14, 13, 16, 8, accent},
                                        dark, frame);
    m_restore->setObjectName(QStringLiteral("deletedNotesRestore"));
    actions->addWidget(m_restore);
    layout->addLayout(actions);

    connect(m_list, &QListWidget::currentRowChanged, this, &DeletedNotesDialog::showSelected);
    connect(m_close, &QPushButton::clicked, this, &ModalDialog::dismiss);
    connect(m_restore, &QPushButton::clicked, this, &DeletedNotesDialog::restoreSelected);
    // Nothing has arrived yet, so there is no valid row: this starts the dialog with Restore
    // disabled and the text empty.
    showSelected();
    // With the dialog as context, an answer that comes after it has gone is dropped instead of
    // reaching a dead object. The watcher reports through the event loop, so showNotes does not
    // run inside this constructor and the creator can still connect to notesLoaded.
    handoff::whenFinished(this, scope->notes().permanentlyDeletedNotes(),
                          [this](const QList<NoteRevision>& deleted) { showNotes(deleted); });
}

// Rows are added in the order of `deleted`, one for each revision, which keeps row n and
// m_deleted[n] the same note. Sorting or filtering the list alone would break that.
void DeletedNotesDialog::showNotes(const QList<NoteRevision>& deleted) {
    const LocaleTexts& locale = m_scope->locale();
    // Stored before the list is touched, because a change of the current row calls showSelected,
    // which indexes m_deleted.
    m_deleted = deleted;
    m_list->clear();
    for (const NoteRevision& revision : deleted) {
        const QString title =
            revision.note.title.isEmpty() ? QStringLiteral("Untitled Note") : revision.note.title;
        const QString when = locale.deletedNotesDeletedAt(
            revision.keptAt.toLocalDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        auto* item = new QListWidgetItem(title + QLatin1Char('\n') + when, m_list);
        // The row shows title and time on two lines; assistive tools get them joined by a comma.
        item->setData(Qt::AccessibleTextRole, title + QStringLiteral(", ") + when);
    }
    m_list->setCurrentRow(deleted.isEmpty() ? -1 : 0);
    m_status->setText(locale.deletedNotesEmpty());
    m_status->setVisible(deleted.isEmpty());
    m_loaded = true;
    // With an empty answer the row stays at -1 and currentRowChanged may not fire, so the state is
    // refreshed directly.
    showSelected();
    emit notesLoaded();
}

void DeletedNotesDialog::showSelected() {
    const int row = m_list->currentRow();
    // The row is -1 when nothing is selected.
    const bool valid = row >= 0 && row < m_deleted.size();
    m_restore->setEnabled(valid);
    m_content->setPlainText(valid ? m_deleted[row].note.content : QString());
}

void DeletedNotesDialog::restoreSelected() {
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_deleted.size())
        return;
    // A copy, so the steps below do not depend on m_deleted.
    const Note note = m_deleted[row].note;
    NoteProvider& notes = m_scope->notes();
    notes.restoreDeletedNote(note);
    // Out of the Trash Bin, where it no longer is, to where it can be seen.
    notes.selectFolder(NoteProvider::allViewId);
    notes.selectNote(note.id);
    dismiss();
}

#include "widgets/dialogs/deleted_notes_dialog.h"

#include "main/app_scope.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "theme/app_fonts.h"
#include "theme/material_icons.h"
#include "theme/tamsel_theme.h"
#include "threading/handover.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/shared/dialog_panel_look.h"
#include "widgets/shared/tamsel_glyph.h"
#include "widgets/shared/tool_dialog_buttons.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString labelSheet(QRgb color) {
    return QStringLiteral("color: %1; background: transparent; border: none;")
        .arg(QColor::fromRgba(color).name());
}

} // namespace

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
    auto* titleRow = new QHBoxLayout;
    auto* icon = new TamselGlyph(MaterialIcon::history, 20, frame);
    icon->setColor(accent);
    titleRow->addWidget(icon);
    titleRow->addSpacing(8);
    auto* heading = new QLabel(locale.deletedNotesTitle(), frame);
    heading->setFont(AppFonts::inter(16, QFont::Bold));
    heading->setStyleSheet(labelSheet(palette.textPrimary));
    titleRow->addWidget(heading, 1);
    layout->addLayout(titleRow);
    layout->addSpacing(16);

    m_status = new QLabel(locale.historyLoading(), frame);
    m_status->setObjectName(QStringLiteral("deletedNotesStatus"));
    m_status->setFont(AppFonts::inter(12));
    m_status->setWordWrap(true);
    m_status->setStyleSheet(labelSheet(palette.textSecondary));
    layout->addWidget(m_status);
    layout->addSpacing(6);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    m_list = new QListWidget(frame);
    m_list->setObjectName(QStringLiteral("deletedNotesList"));
    m_list->setAccessibleName(locale.deletedNotesTitle());
    m_list->setFixedWidth(280);
    m_list->setFont(AppFonts::inter(13));
    m_list->setSpacing(2);
    m_list->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; border: none; outline: none; color: %1; }"
                       "QListWidget::item { border-radius: 8px; padding: 8px 10px; }"
                       "QListWidget::item:hover { background: %2; }"
                       "QListWidget::item:selected { background: %3; color: %1; }")
            .arg(QColor::fromRgba(palette.textPrimary).name(),
                 QColor::fromRgba(palette.hoverBackground).name(),
                 TamselPalette::withOpacity(accent.rgba(), 18).name(QColor::HexArgb)));
    applyThinScrollBar(m_list, dark);
    columns->addWidget(m_list);
    m_content = new QPlainTextEdit(frame);
    m_content->setObjectName(QStringLiteral("deletedNoteContent"));
    m_content->setReadOnly(true);
    m_content->setFont(MarkdownTextEdit::contentFont());
    m_content->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 8px; padding: 4px; }")
            .arg(QColor::fromRgba(palette.inputField).name(), QColor::fromRgba(palette.textPrimary).name(),
                 QColor::fromRgba(palette.border).name()));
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
    showSelected();
    handoff::whenFinished(this, scope->notes().permanentlyDeletedNotes(),
                          [this](const QList<NoteRevision>& deleted) { showNotes(deleted); });
}

void DeletedNotesDialog::showNotes(const QList<NoteRevision>& deleted) {
    const LocaleTexts& locale = m_scope->locale();
    m_deleted = deleted;
    m_list->clear();
    for (const NoteRevision& revision : deleted) {
        const QString title =
            revision.note.title.isEmpty() ? QStringLiteral("Untitled Note") : revision.note.title;
        const QString when = locale.deletedNotesDeletedAt(
            revision.keptAt.toLocalDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        auto* item = new QListWidgetItem(title + QLatin1Char('\n') + when, m_list);
        item->setData(Qt::AccessibleTextRole, title + QStringLiteral(", ") + when);
    }
    m_list->setCurrentRow(deleted.isEmpty() ? -1 : 0);
    m_status->setText(locale.deletedNotesEmpty());
    m_status->setVisible(deleted.isEmpty());
    m_loaded = true;
    showSelected();
    emit notesLoaded();
}

void DeletedNotesDialog::showSelected() {
    const int row = m_list->currentRow();
    const bool valid = row >= 0 && row < m_deleted.size();
    m_restore->setEnabled(valid);
    m_content->setPlainText(valid ? m_deleted[row].note.content : QString());
}

void DeletedNotesDialog::restoreSelected() {
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_deleted.size())
        return;
    const Note note = m_deleted[row].note;
    NoteProvider& notes = m_scope->notes();
    notes.restoreDeletedNote(note);
    // Out of the Trash Bin, where it no longer is, to where it can be seen.
    notes.selectFolder(NoteProvider::allViewId);
    notes.selectNote(note.id);
    dismiss();
}

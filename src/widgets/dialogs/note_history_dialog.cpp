/*
 * Collects the stored versions of one note from two separate reads, merges them into one list and
 * compares the selected one with the current text. The constructor takes a snapshot of the note,
 * m_current, which is the text compared against and the one left out of the list. Each read passes
 * its versions to addVersions(), which merges and rebuilds the rows, and then counts down in
 * readFinished(). Row i of the list stands for m_versions[i], so the two have to change together.
 * showSelected() brings buttons, text and marks in line with the selection.
 */
#include "widgets/dialogs/note_history_dialog.h"

#include "main/app_scope.h"
#include "models/line_diff.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "services/note_copies.h"
#include "services/note_revision.h"
#include "theme/app_fonts.h"
#include "theme/material_icons.h"
#include "theme/tamsel_theme.h"
#include "threading/handover.h"
#include "widgets/dialogs/revision_dialog_parts.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_editor_body.h"
#include "widgets/shared/toast_host.h"
#include "widgets/shared/tool_dialog_buttons.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

using revision_dialog::labelSheet;

namespace {

// Marks whole lines (by number) with a tint across the view's width.
void markLines(QPlainTextEdit* view, const QList<int>& lines, const QColor& tint) {
    // Extra selections are painted over the view and leave the document itself unchanged. Line
    // numbers count from 0, like block numbers.
    QList<QTextEdit::ExtraSelection> marks;
    QTextDocument* document = view->document();
    for (int line : lines) {
        const QTextBlock block = document->findBlockByNumber(line);
        // A number past the end of the document has no block and is skipped.
        if (!block.isValid())
            continue;
        QTextEdit::ExtraSelection mark;
        // The cursor selects nothing; the full-width property below is what makes the tint cover
        // the whole line, so empty lines show it too.
        mark.cursor = QTextCursor(block);
        mark.format.setBackground(tint);
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.append(mark);
    }
    // Replaces the marks set before, so an empty list of lines clears the view.
    view->setExtraSelections(marks);
}

// Empty parts are kept, so an index in the list equals the block number in the view: "a\n\nb"
// gives three lines, and an empty text gives one empty line.
QStringList linesOf(const QString& text) {
    return text.split(QLatin1Char('\n'));
}

} // namespace

// The widgets and connections are complete before the two reads are started at the end, because
// their handlers use the list, the status label and the views.
NoteHistoryDialog::NoteHistoryDialog(AppScope* scope, NoteEditorBody* body)
    : ModalDialog(body), m_scope(scope), m_body(body), m_noteId(body->noteId()) {
    setObjectName(QStringLiteral("noteHistoryDialog"));
    NoteProvider& notes = scope->notes();
    const LocaleTexts& locale = scope->locale();
    // If the note is not found, an empty one takes its place and the dialog still opens, with an
    // empty current text.
    m_current = notes.noteById(m_noteId).value_or(Note());
    const bool dark = TamselTheme::of(body).dark;
    const QColor accent = TamselTheme::of(body).accent();
    const TamselPalette& palette = TamselPalette::forBrightness(dark);
    QFrame* frame = panel();
    ToolDialogButtons::stylePanel(frame, dark, 12);
    frame->setAccessibleName(locale.historyTitle());
    setPanelSize(QSize(980, 620));

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 22, 24, 20);
    layout->setSpacing(0);
    QHBoxLayout* titleRow = revision_dialog::titleRow(frame, locale.historyTitle(), accent, palette);
    titleRow->addSpacing(12);
    auto* noteTitle = new QLabel(frame);
    noteTitle->setObjectName(QStringLiteral("historyNoteTitle"));
    noteTitle->setFont(AppFonts::inter(13));
    noteTitle->setStyleSheet(labelSheet(palette.textSecondary));
    // Measured with the font set above, so setFont() has to come first. The title is shortened
    // once, to 420 pixels.
    noteTitle->setText(noteTitle->fontMetrics().elidedText(m_current.title, Qt::ElideRight, 420));
    titleRow->addWidget(noteTitle, 1);
    layout->addLayout(titleRow);
    layout->addSpacing(16);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(6);
    m_status = new QLabel(locale.historyLoading(), frame);
    m_status->setObjectName(QStringLiteral("historyStatus"));
    m_status->setFont(AppFonts::inter(12));
    m_status->setWordWrap(true);
    m_status->setStyleSheet(labelSheet(palette.textSecondary));
    listColumn->addWidget(m_status);
    m_list = revision_dialog::versionList(frame, "historyVersionList", locale.historyTitle(), 240, palette, accent,
                                          dark);
    listColumn->addWidget(m_list, 1);
    columns->addLayout(listColumn);

    // Both text columns get the same stretch and share the width left by the list, so the two
    // texts stand side by side at equal size.
    const auto textColumn = [&](const QString& caption, QPlainTextEdit* view) {
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        auto* label = new QLabel(caption, frame);
        label->setFont(AppFonts::inter(12, QFont::DemiBold));
        label->setStyleSheet(labelSheet(palette.textSecondary));
        column->addWidget(label);
        column->addWidget(view, 1);
        view->setAccessibleName(caption);
        columns->addLayout(column, 1);
    };
    m_versionView = revision_dialog::textView(frame, "historyVersionView", palette);
    m_currentView = revision_dialog::textView(frame, "historyCurrentView", palette);
    // Filled once from the snapshot; later selections only change the marks in this view.
    m_currentView->setPlainText(m_current.content);
    textColumn(locale.historySelectedVersion(), m_versionView);
    textColumn(locale.historyCurrentText(), m_currentView);
    layout->addLayout(columns, 1);
    layout->addSpacing(16);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_copy = ToolDialogButtons::make({ToolDialogButtons::Kind::outlined, locale.historyCopy(),
                                      MaterialIcon::contentCopy, 14, 13, 14, 8, accent},
                                     dark, frame);
    m_copy->setObjectName(QStringLiteral("historyCopyButton"));
    actions->addWidget(m_copy);
    actions->addStretch(1);
    m_close = ToolDialogButtons::make(
        {ToolDialogButtons::Kind::text, locale.historyClose(), std::nullopt, 14, 13, 14, 8, accent}, dark,
        frame);
    m_close->setObjectName(QStringLiteral("historyCloseButton"));
    actions->addWidget(m_close);
    m_restore = ToolDialogButtons::make({ToolDialogButtons::Kind::filled, locale.historyRestore(),
                                         MaterialIcon::restore, 14, 13, 16, 8, accent},
                                        dark, frame);
    m_restore->setObjectName(QStringLiteral("historyRestoreButton"));
    actions->addWidget(m_restore);
    layout->addLayout(actions);

    connect(m_list, &QListWidget::currentRowChanged, this, &NoteHistoryDialog::showSelected);
    connect(m_copy, &QPushButton::clicked, this, &NoteHistoryDialog::copySelected);
    connect(m_close, &QPushButton::clicked, this, &ModalDialog::dismiss);
    connect(m_restore, &QPushButton::clicked, this, &NoteHistoryDialog::restoreSelected);
    // Nothing is listed yet, so this first call disables Restore and Copy until a read brings
    // versions.
    showSelected();

    // The two reads may finish in either order. Each handler calls readFinished() once, which
    // matches the start value 2 of m_pendingReads; a further read needs that value raised.
    handoff::whenFinished(this, notes.noteRevisions(m_noteId), [this](const QList<NoteRevision>& revisions) {
        QList<Version> found;
        for (const NoteRevision& revision : revisions) {
            found.append({revision.kind == NoteRevision::Kind::deletedPermanently ? Source::deletedPermanently
                                                                                  : Source::history,
                          revision.note});
        }
        addVersions(found);
        readFinished();
    });
    handoff::whenFinished(this, notes.noteCopies(m_noteId), [this](const QList<NoteCopy>& copies) {
        QList<Version> found;
        for (const NoteCopy& copy : copies) {
            // A copy that is neither a previous save nor a daily backup is listed as a conflict
            // copy.
            const Source source = copy.source == NoteCopy::Source::previousSave  ? Source::previousSave
                                  : copy.source == NoteCopy::Source::dailyBackup ? Source::dailyBackup
                                                                                 : Source::conflictCopy;
            found.append({source, copy.note});
        }
        addVersions(found);
        readFinished();
    });
}

// Sorting comes before removing duplicates, so of several equal versions the newest stays. With
// text A at 10:00, B at 12:00 and A again at 14:00, the order is A 14:00, B 12:00, A 10:00, and
// the result is A 14:00, B 12:00.
QList<NoteHistoryDialog::Version> NoteHistoryDialog::merged(QList<Version> shown, const QList<Version>& found,
                                                            const Note& current) {
    shown.append(found);
    // Newest edit first; for one moment the history before the copies.
    std::stable_sort(shown.begin(), shown.end(), [](const Version& a, const Version& b) {
        const qint64 ta = a.note.updatedAt.localMicros();
        const qint64 tb = b.note.updatedAt.localMicros();
        // Equal times fall back to the order of the Source values, so reordering that enum changes
        // which of two equal versions is kept.
        return ta != tb ? ta > tb : int(a.source) < int(b.source);
    });
    QList<Version> result;
    // Starting with the current title and content leaves out versions equal to it. Both have to
    // match: a version that differs only in its title is still listed.
    QSet<std::pair<QString, QString>> seen = {{current.title, current.content}};
    for (const Version& version : std::as_const(shown)) {
        if (!seen.contains({version.note.title, version.note.content})) {
            seen.insert({version.note.title, version.note.content});
            result.append(version);
        }
    }
    return result;
}

// Runs once for each read, so the user may already have selected a version when the second result
// arrives. That selection is found again by its text, because merging can move it to another row.
void NoteHistoryDialog::addVersions(const QList<Version>& found) {
    const Version* before = selected();
    // `before` points into m_versions, which is replaced in the next statement, so title and
    // content are copied out first.
    const std::optional<std::pair<QString, QString>> keep =
        before ? std::optional(std::pair(before->note.title, before->note.content)) : std::nullopt;
    m_versions = merged(m_versions, found, m_current);
    // Clearing and refilling would report row changes while the list is only partly built. With
    // signals blocked, showSelected() runs just once, at the end.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    // Without an earlier selection the newest version is selected, and -1 means none.
    int row = m_versions.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_versions.size(); ++i) {
        const Version& version = m_versions[i];
        const QString time =
            version.note.updatedAt.toLocalDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        // Passing the list as parent also appends the item, so the rows follow the order of
        // m_versions.
        auto* item = new QListWidgetItem(time + QLatin1Char('\n') + sourceLabel(version.source), m_list);
        item->setData(Qt::AccessibleTextRole, time + QStringLiteral(", ") + sourceLabel(version.source));
        // Merging leaves one version for each text, so at most one row matches. If row 0 was
        // selected and a newer version arrives above it, the selection moves to row 1.
        if (keep && keep->first == version.note.title && keep->second == version.note.content)
            row = i;
    }
    m_list->setCurrentRow(row);
    showSelected();
}

// The first read takes the counter from 2 to 1 and returns, so the loading text stays while its
// versions are already listed. The second takes it to 0 and settles the status.
void NoteHistoryDialog::readFinished() {
    if (--m_pendingReads > 0)
        return;
    const LocaleTexts& locale = m_scope->locale();
    // The list is also empty when each version found equals the current text.
    m_status->setText(m_versions.isEmpty() ? locale.historyEmpty() : QString());
    m_status->setVisible(m_versions.isEmpty());
    emit versionsLoaded();
}

// The pointer leads into m_versions and holds only until that list changes. The range check covers
// row -1, which means no selection.
const NoteHistoryDialog::Version* NoteHistoryDialog::selected() const {
    const int row = m_list->currentRow();
    return row >= 0 && row < m_versions.size() ? &m_versions[row] : nullptr;
}

void NoteHistoryDialog::showSelected() {
    const Version* version = selected();
    // The body is a guarded pointer, so Restore stays off once the editor is gone, while Copy
    // needs only the version.
    m_restore->setEnabled(version && m_body);
    m_copy->setEnabled(version);
    m_versionView->setPlainText(version ? version->note.content : QString());
    if (!version) {
        // The current view keeps its text without a selection, so its old marks have to be removed
        // explicitly.
        markLines(m_versionView, {}, {});
        markLines(m_currentView, {}, {});
        return;
    }
    const LineDiff diff = LineDiff::of(linesOf(version->note.content), linesOf(m_current.content));
    markLines(m_versionView, diff.removed, TamselPalette::withOpacity(TamselPalette::destructiveRed, 22));
    markLines(m_currentView, diff.added, TamselPalette::withOpacity(TamselPalette::successGreen, 22));
}

void NoteHistoryDialog::restoreSelected() {
    const Version* chosen = selected();
    if (!chosen || !m_body)
        return;
    // Copied rather than referenced, so the text stays valid even if a call below changes
    // m_versions.
    const Note version = chosen->note;
    NoteProvider& notes = m_scope->notes();
    // Has to come before the edits below, otherwise the text being replaced would not be the one
    // kept.
    notes.keepNoteVersion(m_noteId);
    // Compared with the field and not with the snapshot, so the title on screen decides whether an
    // edit is needed.
    if (version.title != m_body->titleField()->text()) {
        // Undoable in the title field too; the field reports only typing, so the store is told here.
        m_body->titleField()->selectAll();
        m_body->titleField()->insert(version.title);
        notes.updateNoteTitle(m_noteId, version.title);
    }
    m_body->contentField()->replaceText(version.content);
    m_body->contentField()->setFocus(Qt::OtherFocusReason);
    // Looked up from the editor body, because this dialog is about to close.
    ToastHost* toasts = ToastHost::of(m_body);
    toasts->hideCurrentToast();
    toasts->showToast({m_scope->locale().historyRestoredToast(), Toast::defaultMs, {}, {}});
    // Emitted while the dialog is still open; dismiss() follows.
    emit restored();
    dismiss();
}

// Copies the content without the title and leaves the dialog open, so its toast host is looked up
// from the dialog itself.
void NoteHistoryDialog::copySelected() {
    const Version* chosen = selected();
    if (!chosen)
        return;
    QGuiApplication::clipboard()->setText(chosen->note.content);
    ToastHost* toasts = ToastHost::of(this);
    toasts->hideCurrentToast();
    toasts->showToast({m_scope->locale().historyCopiedToast(), Toast::shortMs, {}, {}});
}

QString NoteHistoryDialog::sourceLabel(Source source) const {
    const LocaleTexts& locale = m_scope->locale();
    // Without a default case, a compiler can warn when a new Source value has no label here.
    switch (source) {
    case Source::history:
        return locale.historySourceHistory();
    case Source::deletedPermanently:
        return locale.historySourceDeleted();
    case Source::previousSave:
        return locale.historySourcePreviousSave();
    case Source::dailyBackup:
        return locale.historySourceDailyBackup();
    case Source::conflictCopy:
        return locale.historySourceConflictCopy();
    }
    return {};
}

/*
 * Follows one click on a task box in the preview back to the Markdown text, which must change in
 * the store, in the editor field and in the preview itself. The order matters: the scope with the
 * fakes comes first, then the stores, the panel with its hooks, and at last a selected note in
 * preview mode.
 */
#include "fake_platform.h"
#include "ui_sandbox.h"

#include "widgets/editor/editor_preview_hooks.h"
#include "widgets/editor/markdown_text_edit.h"
#include "widgets/editor/note_editor_body.h"
#include "widgets/editor/note_editor_panel.h"
#include "widgets/preview/markdown_preview.h"

#include <QTest>
#include <QVBoxLayout>

// The editor with its preview: a task box clicked in preview mode changes the note in the store and in
// the content field.
class TestEditorPreviewHooks : public QObject {
    Q_OBJECT

private slots:
    void taskToggledInPreview_reachesStoreAndField() {
        useAppStyle(true);
        UiSandbox sandbox;
        RecordingOpener opener;
        FakeFileDialogs dialogs;
        // Has to come before loadStores() and before the reference to the notes is taken, because
        // the assignment destroys the scope held until then.
        sandbox.scope = std::make_unique<AppScope>(sandbox.state.get(), &sandbox.paths, &dialogs, &opener);
        QVERIFY(sandbox.loadStores());
        NoteProvider& notes = sandbox.scope->notes();

        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* panel = new NoteEditorPanel(sandbox.scope.get(), &window);
        layout->addWidget(panel);
        installEditorPreviewHooks(*panel, *sandbox.scope);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const Note note = notes.createNote();
        // One numbered and one bulleted item, so both kinds of list must give a task; their
        // indexes are 0 and 1 in text order.
        notes.updateNoteContent(note.id, QStringLiteral("1. [ ] first\n- [ ] second"));
        notes.selectNote(note.id);
        QVERIFY(panel->body());
        panel->body()->setViewMode(ViewMode::preview);
        auto* preview = qobject_cast<MarkdownPreview*>(panel->body()->preview());
        QVERIFY(preview);
        // The preview may still be building after it is shown. Tasks and box positions are read
        // only once it has finished.
        QTRY_VERIFY(preview->isVisible() && !preview->isBuilding());
        QCOMPARE(preview->shown().tasks.size(), 2);
        // The rendered text starts where the content field's text does.
        QCOMPARE(preview->viewport()->mapTo(&window, QPoint()).x(),
                 panel->body()->contentField()->viewport()->mapTo(&window, QPoint()).x());
        QCOMPARE(preview->viewport()->width(), panel->body()->contentField()->viewport()->width());

        // Clicks the second task, index 1. The click goes to the viewport, whose coordinates the
        // box rectangle uses.
        QTest::mouseClick(preview->viewport(), Qt::LeftButton, {}, preview->taskBoxRect(1).center());
        const QString expected = QStringLiteral("1. [ ] first\n- [x] second");
        // Compared without waiting: store, field and preview must agree when the click returns.
        // Only the second box changes from [ ] to [x]; the numbering, the bullet and the line
        // break stay as typed.
        QCOMPARE(notes.noteById(note.id)->content, expected);
        QCOMPARE(panel->body()->contentField()->toPlainText(), expected);
        QVERIFY(preview->shown().tasks[1].checked);
    }
};

QTEST_MAIN(TestEditorPreviewHooks)
#include "tst_editor_preview_hooks.moc"

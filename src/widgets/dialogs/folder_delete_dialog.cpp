/*
 * Asks for confirmation before a folder is deleted and, on Delete, passes the folder's id to the
 * notes provider. The constructor builds the whole panel and wires both buttons; openFor()
 * constructs the dialog and opens it in one step. Cancel goes straight to dismiss(), while Delete
 * first calls deleteFolder() and then dismisses.
 */
#include "widgets/dialogs/folder_delete_dialog.h"

#include "main/app_scope.h"
#include "models/folder.h"
#include "providers/note_provider.h"
#include "theme/app_fonts.h"
#include "theme/tamsel_palette.h"
#include "widgets/dialogs/folder_dialog_button.h"
#include "widgets/dialogs/folder_dialog_colors.h"
#include "widgets/dialogs/folder_dialog_field.h"
#include "widgets/dialogs/folder_dialog_switch.h"
#include "widgets/shared/elided_label.h"
#include "widgets/shared/fitting_scroll_area.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FolderDeleteDialog::FolderDeleteDialog(QWidget* anyWidgetInWindow, AppScope* scope, const Folder& folder)
    : ModalDialog(anyWidgetInWindow) {
    setObjectName(QStringLiteral("folderDeleteDialog"));
    const QString titleText = QStringLiteral("Delete Folder?");
    panel()->setAccessibleName(titleText);

    auto* column = new QWidget(panel());
    // The fixed width gives the word-wrapped question a line length, so a long folder name makes
    // the panel taller, not wider.
    column->setFixedWidth(320);
    auto* title = new QLabel(titleText, column);
    title->setObjectName(QStringLiteral("deleteTitle"));
    title->setFont(AppFonts::inter(17, 700));
    auto* text = new QLabel(QStringLiteral("Are you sure you want to delete \"") + folder.name +
                                QStringLiteral("\" and all notes inside it?"),
                            column);
    text->setObjectName(QStringLiteral("deleteText"));
    // The folder name is user text. With QLabel's automatic format detection a name such as
    // "<b>x</b>" could be rendered as markup instead of being shown as typed.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(AppFonts::inter(13));
    QPalette textPalette = text->palette();
    textPalette.setColor(QPalette::WindowText, FolderDialogColors::muted(this));
    text->setPalette(textPalette);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, FolderDialogColors::text(this));
    title->setPalette(titlePalette);

    auto* cancel = new FolderDialogButton(QStringLiteral("Cancel"), column);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* remove = new FolderDialogButton(QStringLiteral("Delete"), column);
    remove->setObjectName(QStringLiteral("deleteButton"));
    remove->setFillColor(QColor::fromRgba(TamselPalette::destructiveRed));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(remove);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addSpacing(12);
    layout->addWidget(text);
    layout->addSpacing(22);
    layout->addLayout(buttons);
    auto* outer = new QVBoxLayout(panel());
    outer->setContentsMargins(24, 22, 24, 20);
    outer->addWidget(column);

    // Only the id is copied for the lambda, because the folder reference need not outlive this
    // constructor. The scope is captured as a pointer and must outlive the dialog.
    const QString id = folder.id;
    connect(cancel, &QAbstractButton::clicked, this, &ModalDialog::dismiss);
    connect(remove, &QAbstractButton::clicked, this, [this, scope, id] {
        // A second click that arrives after dismissal is dropped here, so the folder is not
        // deleted twice.
        if (!isOpen())
            return;
        scope->notes().deleteFolder(id);
        dismiss();
    });
}

FolderDeleteDialog* FolderDeleteDialog::openFor(QWidget* anyWidgetInWindow, AppScope* scope,
                                                const Folder& folder) {
    auto* dialog = new FolderDeleteDialog(anyWidgetInWindow, scope, folder);
    dialog->open();
    return dialog;
}

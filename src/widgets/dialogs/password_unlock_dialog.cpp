/*
 * Asks for a folder's password in a modal dialog, then unlocks and selects the folder. The
 * constructor creates the widgets without texts; retext() and restyle() fill in wording and theme
 * colors, and run again when the language or the palette changes. The unlock button and Enter both
 * lead to handleUnlock(), which emits finished(true) on success, while Cancel emits
 * finished(false). A wrong password keeps the dialog open and sets m_hasError, which retext()
 * turns into the error text.
 */
#include "widgets/dialogs/password_unlock_dialog.h"

#include "main/app_scope.h"
#include "providers/locale_provider.h"
#include "providers/note_provider.h"
#include "theme/app_fonts.h"
#include "widgets/dialogs/folder_dialog_button.h"
#include "widgets/dialogs/folder_dialog_colors.h"
#include "widgets/dialogs/folder_dialog_field.h"
#include "widgets/dialogs/folder_dialog_switch.h"
#include "widgets/shared/elided_label.h"
#include "widgets/shared/fitting_scroll_area.h"
#include "widgets/shared/folder_glyphs.h"
#include "widgets/shared/tamsel_glyph.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PasswordUnlockDialog::PasswordUnlockDialog(QWidget* anyWidgetInWindow, AppScope* scope, const Folder& folder)
    : ModalDialog(anyWidgetInWindow), m_scope(scope), m_folder(folder) {
    setObjectName(QStringLiteral("passwordUnlockDialog"));
    // The folder's own color marks the lock, the focused field and the unlock button; it is read
    // once here and is not part of restyle().
    const QColor folderColor = QColor::fromRgba(folderRgba(folder.colorValue));

    auto* column = new QWidget(panel());
    column->setObjectName(QStringLiteral("unlockColumn"));
    column->setFixedWidth(columnWidth);

    m_lock = new TamselGlyph(MaterialIcon::lock, 20, column);
    m_lock->setObjectName(QStringLiteral("unlockTitleLock"));
    m_lock->setColor(folderColor);
    m_title = new ElidedLabel(column);
    m_title->setObjectName(QStringLiteral("unlockTitle"));
    m_title->setFont(AppFonts::inter(17, 700));
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(m_lock);
    titleRow->addWidget(m_title, 1);

    m_notice = new QLabel(column);
    m_notice->setObjectName(QStringLiteral("unlockNotice"));
    m_notice->setFont(AppFonts::inter(13));
    m_notice->setWordWrap(true);

    m_password = new FolderDialogField(column);
    m_password->setObjectName(QStringLiteral("unlockPasswordField"));
    m_password->setLeadingIcon(MaterialIcon::key);
    m_password->setPasswordMode(true);
    m_password->setFocusColor(folderColor);

    // Both buttons start without text and get it from retext(), so the wording is set in one
    // place.
    m_cancel = new FolderDialogButton(QString(), column);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_unlock = new FolderDialogButton(QString(), column);
    m_unlock->setObjectName(QStringLiteral("unlockButton"));
    m_unlock->setFillColor(folderColor);
    m_unlock->setLeadingIcon(MaterialIcon::lockOpen);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_unlock);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(titleRow);
    layout->addSpacing(10);
    layout->addWidget(m_notice);
    layout->addSpacing(16);
    layout->addWidget(m_password);
    layout->addSpacing(20);
    layout->addLayout(buttons);

    auto* outer = new QVBoxLayout(panel());
    outer->setContentsMargins(24, 22, 24, 20);
    outer->addWidget(column);

    // The answer is sent before the dialog closes, in the same order as after a successful unlock.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        emit finished(false);
        dismiss();
    });
    connect(m_unlock, &QAbstractButton::clicked, this, &PasswordUnlockDialog::handleUnlock);
    connect(m_password->lineEdit(), &QLineEdit::returnPressed, this, &PasswordUnlockDialog::handleUnlock);
    connect(m_scope->locale().change(), &LocaleChange::changed, this, &PasswordUnlockDialog::retext);
    // Both calls touch the labels, the field and the buttons, so they come after everything has
    // been created.
    retext();
    restyle();
}

// Returns as soon as the dialog is open, without waiting for an answer; the caller learns the
// outcome from the finished signal of the returned dialog.
PasswordUnlockDialog* PasswordUnlockDialog::openFor(QWidget* anyWidgetInWindow, AppScope* scope,
                                                    const Folder& folder) {
    auto* dialog = new PasswordUnlockDialog(anyWidgetInWindow, scope, folder);
    dialog->open();
    return dialog;
}

void PasswordUnlockDialog::handleUnlock() {
    // A click or Enter that arrives after closing is ignored, so the folder is not unlocked again
    // and finished is not sent a second time.
    if (!isOpen())
        return;
    NoteProvider& notes = m_scope->notes();
    // The folder is selected only after the unlock succeeded, and both are done before listeners
    // hear of it.
    if (notes.unlockFolder(m_folder.id, m_password->text())) {
        notes.selectFolder(m_folder.id);
        emit finished(true);
        dismiss();
        return;
    }
    // The error stays until the dialog closes; the typed text stays in the field.
    m_hasError = true;
    // Going through retext() keeps the error tied to the flag, so a later language change shows it
    // in the new language.
    retext();
}

void PasswordUnlockDialog::retext() {
    const LocaleTexts& locale = m_scope->locale();
    const QString title = locale.unlockFolderTitle() + QStringLiteral(": ") + m_folder.name;
    m_title->setText(title);
    panel()->setAccessibleName(title);
    m_notice->setText(locale.folderLockedNotice());
    m_password->setLabel(locale.enterPasswordHint());
    // An empty text stands for no error.
    m_password->setErrorText(m_hasError ? locale.incorrectPasswordError() : QString());
    m_cancel->setText(locale.cancelBtn());
    m_cancel->setAccessibleName(locale.cancelBtn());
    m_unlock->setText(locale.unlockFolderBtn());
    m_unlock->setAccessibleName(locale.unlockFolderBtn());
    // Texts differ in width between languages, so the layout is told to ask both buttons for their
    // size again.
    m_cancel->updateGeometry();
    m_unlock->updateGeometry();
}

// The title takes its color through its own setter, while the notice is a plain label and is
// colored through its palette.
void PasswordUnlockDialog::restyle() {
    m_title->setColor(FolderDialogColors::text(this));
    QPalette palette = m_notice->palette();
    palette.setColor(QPalette::WindowText, FolderDialogColors::muted(this));
    m_notice->setPalette(palette);
}

void PasswordUnlockDialog::changeEvent(QEvent* event) {
    // restyle() sets the palette of the notice and not of the dialog, so that step does not bring
    // the event back here.
    if (event->type() == QEvent::PaletteChange)
        restyle();
    // The base class gets each event, including the palette change handled above.
    ModalDialog::changeEvent(event);
}

#pragma once

#include "models/folder.h"
#include "widgets/shared/modal_dialog.h"

class AppScope;
class ElidedLabel;
class FolderDialogButton;
class FolderDialogField;
class QLabel;
class TamselGlyph;

// Asks for the password of a locked folder. The right password unlocks the folder for the rest of the run,
// makes it the selected view and closes the dialog with true; a wrong one keeps the dialog open with an
// error under the field (no limit, no delay). Cancel closes it with false; a click outside or Escape closes
// it without a result.
class PasswordUnlockDialog final : public ModalDialog {
    Q_OBJECT

public:
    static constexpr int columnWidth = 320;

    PasswordUnlockDialog(QWidget* anyWidgetInWindow, AppScope* scope, const Folder& folder);

    static PasswordUnlockDialog* openFor(QWidget* anyWidgetInWindow, AppScope* scope, const Folder& folder);

    bool hasError() const { return m_hasError; }

signals:
    void finished(bool unlocked);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The Unlock button and Enter in the field. The typed text is checked as it stands: not trimmed,
    // case-sensitive.
    void handleUnlock();
    void retext();
    void restyle();

    AppScope* m_scope;
    Folder m_folder;
    bool m_hasError = false;

    TamselGlyph* m_lock;
    ElidedLabel* m_title;
    QLabel* m_notice;
    FolderDialogField* m_password;
    FolderDialogButton* m_cancel;
    FolderDialogButton* m_unlock;
};

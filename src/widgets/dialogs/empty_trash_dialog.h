/*
 * Declares a modal confirmation whose interface has no link to the notes: consent leaves it as the
 * confirmed() signal, and whoever connects to that signal does the actual emptying.
 */
#pragma once

#include "widgets/shared/modal_dialog.h"

class QLabel;
class QPushButton;

// The confirmation before the trash is emptied.
class EmptyTrashDialog final : public ModalDialog {
    Q_OBJECT

public:
    explicit EmptyTrashDialog(QWidget* anyWidgetInWindow);
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

signals:
    void confirmed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    QLabel* m_title;
    QLabel* m_message;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};

#pragma once

#include "widgets/modal_dialog.h"

class LocaleProvider;
class QPushButton;

// Asks before the data are copied to the other storage location. answered(true) comes from the proceed
// button only; Cancel, Escape and a click outside answer false.
class StorageSwitchConfirmDialog final : public ModalDialog {
    Q_OBJECT

public:
    StorageSwitchConfirmDialog(LocaleProvider* locale, const QColor& accent, QWidget* anyWidgetInWindow);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* proceedButton() const { return m_proceed; }

signals:
    void answered(bool proceed);

private:
    QPushButton* m_cancel;
    QPushButton* m_proceed;
    bool m_answered = false;
};

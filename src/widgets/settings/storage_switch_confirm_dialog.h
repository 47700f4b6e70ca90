#pragma once

#include "widgets/shared/modal_dialog.h"

class LocaleTexts;
class QPushButton;

#include <QtGlobal>

#include <optional>

// Asks before the data are copied to the other storage location, and once more when the data file there
// holds more notes than the one moved over it. answered(true) comes from the proceed button only; Cancel,
// Escape and a click outside answer false.
class StorageSwitchConfirmDialog final : public ModalDialog {
    Q_OBJECT

public:
    // The second question: how many notes the switch would replace, and how many it brings.
    struct Overwrite {
        qsizetype targetNotes = 0;
        qsizetype movedNotes = 0;
    };

    StorageSwitchConfirmDialog(const LocaleTexts* locale, const QColor& accent, QWidget* anyWidgetInWindow,
                               std::optional<Overwrite> overwrite = std::nullopt);

    bool asksAboutOverwrite() const { return m_overwrite; }

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* proceedButton() const { return m_proceed; }

signals:
    void answered(bool proceed);

private:
    QPushButton* m_cancel;
    QPushButton* m_proceed;
    bool m_answered = false;
    bool m_overwrite = false;
};

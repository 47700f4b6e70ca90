#pragma once

#include "widgets/settings/settings_page.h"

#include "providers/preference_types.h"
#include "services/storage_mode_state.h"

class NoteProvider;
class QLabel;
class QPushButton;
class SettingsOptionCard;
class SettingsProvider;

// Where the data live and the whole database as a file: the two storage cards (with a confirmation before
// the data are copied across), the working directory with a link that opens it, and export and import.
// Results reach the user as toasts, unless the dialog has been closed by the time they arrive.
class SettingsDataTab final : public SettingsPage {
    Q_OBJECT

public:
    SettingsDataTab(SettingsProvider* settings, NoteProvider* notes, ThemeProvider* theme, const LocaleTexts* locale,
                    QWidget* parent = nullptr);

    void handleSwitchStorageMode(StorageMode mode);
    void exportData();
    void importData();

protected:
    void retext() override;
    void restyle() override;

private:
    void refresh();
    bool dialogStillOpen() const;
    void toast(const QString& text);

    SettingsProvider* m_settings;
    NoteProvider* m_notes;
    // The mode in force when the cards were last drawn.
    StorageMode m_shownMode = StorageMode::portable;
    QLabel* m_storageHeader;
    SettingsOptionCard* m_portable;
    SettingsOptionCard* m_appData;
    QWidget* m_directoryBox;
    QLabel* m_directoryLabel;
    QPushButton* m_openFolder;
    QLabel* m_path;
    QWidget* m_divider;
    QLabel* m_dataHeader;
    QLabel* m_dataDescription;
    QPushButton* m_export;
    QPushButton* m_import;
};

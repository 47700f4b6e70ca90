#pragma once

#include "widgets/shared/modal_dialog.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppScope;
class Folder;
class FolderDialogButton;
class FolderDialogField;
class FolderDialogSwitch;
class LocaleTexts;
class QLabel;
class TamselGlyph;

// The one dialog that creates a folder and changes an existing one: name, one of eight icons, one of eight
// colours, and password protection with a password. It never talks to the note store: it hands its values
// to the action it was given, at most once, and closes.
class FolderEditDialog final : public ModalDialog {
    Q_OBJECT

public:
    static constexpr int columnWidth = 320;

    struct Values final {
        QString name; // trimmed, never empty
        QString iconName;
        qint64 colorValue = 0;
        bool isProtected = false;
        // The trimmed password while protection is on (possibly empty); none while it is off.
        std::optional<QString> password;
    };
    // What the edit form starts from; all absent in the create form. The password field always starts
    // empty: the dialog is never given a folder's password.
    struct Initial final {
        std::optional<QString> name;
        std::optional<QString> iconName;
        std::optional<qint64> colorValue;
        std::optional<bool> isProtected;
    };
    using SaveAction = std::function<void(const Values&)>;

    struct ColorOption final {
        qint64 value;
        const char* name;
    };
    // The folder colours in the order offered; the first is the default.
    static const QList<ColorOption>& colorPalette();

    FolderEditDialog(QWidget* anyWidgetInWindow, const LocaleTexts* locale, const QString& title,
                     const QString& confirmLabel, const Initial& initial, SaveAction onSave);

    // The create form, confirmed into NoteProvider::createFolder (the new folder becomes the selected view).
    static FolderEditDialog* openCreateForm(QWidget* anyWidgetInWindow, AppScope* scope);
    // The edit form for `folder`, confirmed into NoteProvider::updateFolderDetails.
    static FolderEditDialog* openEditForm(QWidget* anyWidgetInWindow, AppScope* scope, const Folder& folder);

    QString selectedIcon() const { return m_selectedIcon; }
    qint64 selectedColor() const { return m_selectedColor; }
    bool isProtectionOn() const { return m_isProtected; }

    // The confirm button and Enter in the name field: does nothing while the trimmed name is empty.
    void confirm();

protected:
    void changeEvent(QEvent* event) override;

private:
    void selectIcon(const QString& key);
    void selectColor(qint64 value);
    void setProtection(bool on);
    void retext();
    void restyle();
    void refreshTint();

    const LocaleTexts* m_locale;
    SaveAction m_onSave;
    QString m_selectedIcon;
    qint64 m_selectedColor;
    bool m_isProtected;
    bool m_saved = false;

    QLabel* m_title;
    FolderDialogField* m_name;
    QLabel* m_iconCaption;
    QList<QWidget*> m_iconChoices;
    QLabel* m_colorCaption;
    QList<QWidget*> m_colorChoices;
    TamselGlyph* m_protectionIcon;
    QLabel* m_protectionLabel;
    FolderDialogSwitch* m_protectionSwitch;
    FolderDialogField* m_password;
    FolderDialogButton* m_cancel;
    FolderDialogButton* m_confirm;
};

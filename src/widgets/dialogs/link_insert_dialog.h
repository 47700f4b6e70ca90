#pragma once

#include "widgets/shared/modal_dialog.h"

#include <QString>

#include <optional>

class FileDialogs;
class QLineEdit;
class QPushButton;

// Composes one Markdown link: a display text and a target (web address, file or folder URI), with buttons
// that start a web address or pick a file or a folder. Closing it any other way than "Insert Link" with a
// target gives no link.
class LinkInsertDialog final : public ModalDialog {
    Q_OBJECT

public:
    // `dialogs` may be null (the file and folder buttons then do nothing).
    LinkInsertDialog(const QString& initialText, FileDialogs* dialogs, QWidget* anyWidgetInWindow);

    // Opens the dialog and waits for it to close (events keep being processed); the link, or none.
    static std::optional<QString> ask(QWidget* anyWidgetInWindow, const QString& initialText, FileDialogs* dialogs);

    // "[display](target)" from the trimmed texts (the target stands in for an empty display); none for a
    // blank target. Brackets and parentheses are kept as they are.
    static std::optional<QString> resultFor(const QString& display, const QString& target);
    // "file://" and the absolute path with what a URI path cannot hold percent-encoded.
    static QString fileUriOf(const QString& path);

    QLineEdit* displayField() const { return m_display; }
    QLineEdit* targetField() const { return m_target; }
    QPushButton* webUrlButton() const { return m_web; }
    QPushButton* fileButton() const { return m_file; }
    QPushButton* folderButton() const { return m_folder; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* insertButton() const { return m_insert; }

    std::optional<QString> result() const { return m_result; }

signals:
    // Emitted before closed() when "Insert Link" produced a link.
    void linkComposed(const QString& markdown);

private:
    void pickFile();
    void pickFolder();
    void useChosenPath(const QString& path);
    void submit();

    FileDialogs* m_dialogs;
    QLineEdit* m_display;
    QLineEdit* m_target;
    QPushButton* m_web;
    QPushButton* m_file;
    QPushButton* m_folder;
    QPushButton* m_cancel;
    QPushButton* m_insert;
    std::optional<QString> m_result;
};

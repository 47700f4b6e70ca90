#pragma once

#include <QHash>

#include "widgets/shared/modal_dialog.h"

#include <QPointer>
#include <QString>

class FileDialogs;
class LocaleTexts;
class QPushButton;

// Lets the user export the note as Markdown, plain text or a standalone HTML page. Choosing a format
// closes the dialog, asks for the target file and writes it; a toast over `anchor`'s window then tells
// where, as long as `anchor` (the editor) is still shown. Nothing is said when the user cancels.
class ExportNoteDialog final : public ModalDialog {
    Q_OBJECT

public:
    // `locale` and `dialogs` may be null (English texts; nothing is written).
    // `linkedTitles`: see SingleNoteExportService::exportSingleNote().
    ExportNoteDialog(const QString& content, const QString& title, const LocaleTexts* locale,
                     FileDialogs* dialogs, QWidget* anchor, QHash<QString, QString> linkedTitles = {});

    // The entries, in the order "md", "txt", "html".
    QPushButton* entry(const QString& format) const;
    QPushButton* cancelButton() const { return m_cancel; }

    // The toast text for a written file.
    static QString toastFor(const QString& format, const QString& path);

signals:
    // After the write, with the path written (empty when nothing was written).
    void exportFinished(const QString& path);

private:
    void exportAs(const QString& format);

    QString m_content;
    QString m_title;
    QHash<QString, QString> m_linkedTitles;
    FileDialogs* m_dialogs;
    QPointer<QWidget> m_anchor;
    QList<QPushButton*> m_entries;
    QPushButton* m_cancel;
};

#pragma once

#include <QHash>
#include <QString>

#include <optional>

class FileDialogs;

// Writes one note to a file of the user's choosing as Markdown ("md"), plain text ("txt") or a standalone
// HTML page ("html"). Holds no state besides its dialog seam.
class SingleNoteExportService final {
public:
    // `dialogs` must outlive the service.
    explicit SingleNoteExportService(FileDialogs* dialogs) : m_dialogs(dialogs) {}

    // Asks for the target with a save dialog and writes the note there as UTF-8, replacing any file.
    // Answers the absolute path of the file written, or nothing when the user cancelled, the path holds a
    // NUL or the write failed. `linkedTitles` gives, by compared form (see noteLinkKey()), the title of the
    // note each link between notes opens (see fileText()).
    std::optional<QString> exportSingleNote(const QString& content, const QString& format,
                                            const QString& title,
                                            const QHash<QString, QString>& linkedTitles = {}) const;

    // The title written inside the file: trimmed, "Untitled_Note" when empty.
    static QString baseTitle(const QString& title);
    // For the suggested file name: the base title of the title without its control and bidirectional
    // control characters, with \ / : * ? " < > | each replaced by "_".
    static QString fileNameTitle(const QString& title);
    // The whole file text for a format; the empty text for an unknown format. Markdown and plain text keep
    // links between notes as written; HTML shows each as the title of the note it opens, as plain text (the
    // title written in the link when it opens none).
    static QString fileText(const QString& content, const QString& format, const QString& title,
                            const QHash<QString, QString>& linkedTitles = {});
    // The text with each link between notes outside code replaced by the title of the note it opens.
    static QString withLinkedTitles(const QString& content, const QHash<QString, QString>& linkedTitles);

private:
    // Escapes, then converts fenced code, inline code and line breaks; nothing else.
    static QString markdownToSimpleHtml(const QString& text);
    // & < > " as entities, ampersands first so the new entities are not escaped again.
    static QString escapeHtml(const QString& text);

    FileDialogs* m_dialogs;
};

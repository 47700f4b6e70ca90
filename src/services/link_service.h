#pragma once

#include <QString>

class SystemOpener;

// Opens a link target of a note (web page, mail address, file or folder) with the system opener. The
// target always reaches the opener as one argument; no shell ever sees it.
class LinkService final {
public:
    // `opener` must outlive the service.
    explicit LinkService(SystemOpener* opener) : m_opener(opener) {}

    // "http://", "https://" and "mailto:" targets go to the opener as they are; "file:///" URIs become
    // local paths (percent-escapes decoded), "file://" loses its prefix, anything else is a plain path.
    // When the opener cannot start for a derived path, the trimmed text is tried once more. Answers
    // whether the opener ran; blank text opens nothing.
    bool openUrlOrPath(const QString& text) const;

    // The local path a link target names, as openUrlOrPath derives it (the text itself for web and mail).
    static QString derivedTarget(const QString& trimmedText);

private:
    SystemOpener* m_opener;
};

/*
 * Turns the link text of a note into a target for the system opener. openUrlOrPath trims the text,
 * has derivedTarget turn file URIs into paths, and falls back to the trimmed text when the first
 * attempt fails.
 */
#include "services/link_service.h"

#include "services/markdown_text.h"
#include "services/platform.h"

#include <QUrl>

namespace {

// Exact, case-sensitive prefixes: "HTTPS://x" is a plain path.
bool isWebOrMail(const QString& text) {
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://")) ||
           text.startsWith(QLatin1String("mailto:"));
}

} // namespace

QString LinkService::derivedTarget(const QString& text) {
    if (isWebOrMail(text))
        return text;
    if (text.startsWith(QLatin1String("file:///"))) {
        const QUrl url(text);
        // A URI with a query or a fragment names no file.
        if (url.isValid() && url.isLocalFile() && !url.hasQuery() && !url.hasFragment()) {
            const QString path = url.toLocalFile();
            if (!path.isEmpty())
                return path;
        }
        return text.mid(8);
    }
    if (text.startsWith(QLatin1String("file://")))
        return text.mid(7);
    return text;
}

bool LinkService::openUrlOrPath(const QString& text) const {
    const QString trimmed = MarkdownText::trimmed(text);
    if (trimmed.isEmpty() || !m_opener)
        return false;
    const QString target = derivedTarget(trimmed);
    if (m_opener->open(target))
        return true;
    // Web and mail targets already went out unchanged, so a second attempt would only repeat the
    // first.
    return !isWebOrMail(trimmed) && m_opener->open(trimmed);
}

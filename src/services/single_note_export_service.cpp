/*
 * Turns one note into Markdown, plain text or a standalone HTML page and saves it where the user
 * chooses. exportSingleNote asks for the path with a name cleaned by fileNameTitle, has fileText
 * build the contents and writes them through QSaveFile. The text functions keep no state, and the
 * HTML path relies on its order: links become titles, then the text is escaped, then tags are
 * added.
 */
#include "services/single_note_export_service.h"

#include "models/note_links.h"

#include "services/markdown_text.h"
#include "services/platform.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Both arguments go into the page as they are, so the caller escapes them. Passing them to one arg
// call matters: a title that contains %2 is then not taken for a placeholder.
QString htmlPage(const QString& escapedTitle, const QString& body) {
    return QStringLiteral(
               "<!DOCTYPE html>\n"
               "<html lang=\"en\">\n"
               "<head>\n"
               "  <meta charset=\"UTF-8\">\n"
               "  <title>%1</title>\n"
               "  <style>\n"
               "    body { font-family: -apple-system, BlinkMacSystemFont, \"Segoe UI\", Roboto, Helvetica, Arial, "
               "sans-serif; line-height: 1.6; color: #1f2937; background: #ffffff; max-width: 800px; margin: 40px "
               "auto; padding: 0 20px; }\n"
               "    h1 { color: #111827; border-bottom: 2px solid #e5e7eb; padding-bottom: 10px; font-size: 24px; "
               "}\n"
               "    pre { background: #1f2937; color: #f3f4f6; padding: 16px; border-radius: 8px; overflow-x: auto; "
               "font-family: Consolas, monospace; font-size: 13px; }\n"
               "    code { background: #f0f1f5; padding: 2px 6px; border-radius: 4px; font-family: Consolas, "
               "monospace; color: #5e6ad2; font-size: 13px; }\n"
               "    pre code { background: none; color: inherit; padding: 0; }\n"
               "    blockquote { border-left: 4px solid #5e6ad2; margin: 0; padding-left: 16px; color: #6b7280; "
               "font-style: italic; }\n"
               "  </style>\n"
               "</head>\n"
               "<body>\n"
               "  <h1>%1</h1>\n"
               "  <div>%2</div>\n"
               "</body>\n"
               "</html>")
        .arg(escapedTitle, body);
}

} // namespace

// The heading and the suggested file name both come through here, so a title with nothing left
// after trimming gets the same substitute in each.
QString SingleNoteExportService::baseTitle(const QString& title) {
    const QString trimmed = MarkdownText::trimmed(title);
    return trimmed.isEmpty() ? QStringLiteral("Untitled_Note") : trimmed;
}

namespace {

// Characters a suggested file name drops: control characters, which a file name cannot hold (a NUL ends it
// early, losing the extension), and the bidirectional controls, which make a name read otherwise than it is
// ("\u202Etxt.exe" shows as "exe.txt").
bool droppedFromFileName(QChar c) {
    if (c.category() == QChar::Other_Control)
        return true;
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

} // namespace

// Dropped characters go before baseTitle is called, so that a title made only of them still gets
// the substitute name. The rest keeps its length: "a/b: c" becomes "a_b_ c".
QString SingleNoteExportService::fileNameTitle(const QString& title) {
    QString kept = title;
    kept.removeIf(droppedFromFileName);
    QString name = baseTitle(kept);
    for (QChar& c : name) {
        if (QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    }
    return name;
}

// The ampersand must go first; replaced later, it would also change the ampersands that the other
// replacements bring in.
QString SingleNoteExportService::escapeHtml(const QString& text) {
    QString escaped = text;
    escaped.replace(u'&', QLatin1String("&amp;"));
    escaped.replace(u'<', QLatin1String("&lt;"));
    escaped.replace(u'>', QLatin1String("&gt;"));
    escaped.replace(u'"', QLatin1String("&quot;"));
    return escaped;
}

QString SingleNoteExportService::markdownToSimpleHtml(const QString& text) {
    // \w stays ASCII (letters, digits, underscore): a fence whose language has other characters is no block.
    static const QRegularExpression fencedCode(QStringLiteral("```(\\w*)\\n([\\s\\S]*?)```"));
    static const QRegularExpression inlineCode(QStringLiteral("`([^`]+)`"));
    // Escaping comes before any tag is added, so markup typed in the note shows as text while the
    // tags added below stay real.
    QString html = escapeHtml(text);
    // Fences go before inline code, whose pattern would otherwise pair up their backticks. The
    // language name is matched but not carried over, and the lazy match ends at the first closing
    // fence, so two blocks stay two.
    html.replace(fencedCode, QStringLiteral("<pre><code>\\2</code></pre>"));
    html.replace(inlineCode, QStringLiteral("<code>\\1</code>"));
    // Last, because the fence pattern needs the real newline after the language.
    html.replace(u'\n', QLatin1String("<br>"));
    return html;
}

QString SingleNoteExportService::withLinkedTitles(const QString& content,
                                                  const QHash<QString, QString>& linkedTitles) {
    const QList<NoteLink> links = noteLinksIn(content);
    if (links.isEmpty())
        return content;
    QString text;
    qsizetype copied = 0;
    // Copies the text between links and puts a title in place of each. For a link at 4 with length
    // 5, characters 0 to 3 are copied, then the title, and copying resumes at 9. This needs the
    // links in ascending order without overlap. A link missing from linkedTitles keeps its own
    // title.
    for (const NoteLink& link : links) {
        text += QStringView(content).mid(copied, link.start - copied);
        text += linkedTitles.value(noteLinkKey(link.title), link.title);
        copied = link.start + link.length;
    }
    text += QStringView(content).mid(copied);
    return text;
}

QString SingleNoteExportService::fileText(const QString& content, const QString& format, const QString& title,
                                          const QHash<QString, QString>& linkedTitles) {
    const QString base = baseTitle(title);
    // Markdown and plain text keep the content as written; only HTML has its links replaced.
    if (format == u"md")
        return QStringLiteral("# ") + base + QStringLiteral("\n\n") + content;
    if (format == u"txt")
        return base + u'\n' + QString(base.size(), u'=') + QStringLiteral("\n\n") + content;
    if (format == u"html")
        return htmlPage(escapeHtml(base), markdownToSimpleHtml(withLinkedTitles(content, linkedTitles)));
    return QString();
}

std::optional<QString>
SingleNoteExportService::exportSingleNote(const QString& content, const QString& format, const QString& title,
                                          const QHash<QString, QString>& linkedTitles) const {
    // The caller gets the same empty answer for no dialogs, a cancelled dialog and a failed write.
    if (!m_dialogs)
        return std::nullopt;
    const std::optional<QString> path =
        m_dialogs->saveFile(QStringLiteral("Export Note as ") + format.toUpper(),
                            fileNameTitle(title) + u'.' + format, QStringList{format});
    // A NUL would end the name the system sees before the one asked for.
    if (!path || path->isEmpty() || path->contains(QChar(0)))
        return std::nullopt;
    QSaveFile file(*path);
    // A file the user may write in a folder where a temporary file cannot be made is still replaced.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    const QByteArray bytes = fileText(content, format, title, linkedTitles).toUtf8();
    // The size is compared in UTF-8 bytes, not characters. Returning without a commit discards the
    // temporary file, so an earlier file at the path survives unless the direct fallback was in
    // use.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return std::nullopt;
    return QFileInfo(file.fileName()).absoluteFilePath();
}

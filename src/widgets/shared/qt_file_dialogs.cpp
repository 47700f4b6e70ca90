/*
 * Answers file and folder requests through QFileDialog's static functions, which return once the
 * user is done; an empty path, as after cancelling, becomes nullopt.
 */
#include "widgets/shared/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

QString QtFileDialogs::filterFor(const QStringList& extensions) {
    // An empty filter leaves the dialog showing all files.
    if (extensions.isEmpty())
        return {};
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    // The extensions jpg and png give "JPG/PNG (*.jpg *.png)".
    return extensions.join(QLatin1Char('/')).toUpper() + QStringLiteral(" (") +
           patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

std::optional<QString> QtFileDialogs::saveFile(const QString& title, const QString& suggestedName,
                                               const QStringList& extensions) {
    // Joining the name to the documents folder makes the dialog open there with the name filled
    // in.
    const QString start =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(suggestedName);
    QString path = QFileDialog::getSaveFileName(m_parent, title, start, filterFor(extensions));
    if (path.isEmpty())
        return std::nullopt;
    // Some dialogs return the name without the extension the filter asked for.
    if (!extensions.isEmpty() && !extensions.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
        path += QLatin1Char('.') + extensions.first();
    // With json as the only extension, "notes" has become "notes.json" and "notes.txt" has become
    // "notes.txt.json", while "notes.JSON" is unchanged because case is ignored.
    return path;
}

std::optional<QString> QtFileDialogs::openFile(const QStringList& extensions) {
    const QString path = QFileDialog::getOpenFileName(m_parent, QString(), QString(), filterFor(extensions));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> QtFileDialogs::pickFolder() {
    const QString path = QFileDialog::getExistingDirectory(m_parent);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <optional>

// The one form in which a dragged note travels between screens: the note's id as UTF-8 under a MIME type
// of this program's own. Note cards put it on a drag; the sidebar's views and folder tiles accept any drag
// that carries it, whatever started it.
namespace NoteDragPayload {

inline const QString mimeType = QStringLiteral("application/x-zeltrova-note-id");

inline void write(QMimeData& mime, const QString& noteId) { mime.setData(mimeType, noteId.toUtf8()); }

inline std::optional<QString> read(const QMimeData* mime) {
    if (!mime || !mime->hasFormat(mimeType))
        return std::nullopt;
    const QString id = QString::fromUtf8(mime->data(mimeType));
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

} // namespace NoteDragPayload

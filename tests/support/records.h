#pragma once

// Records as tests write them into a database: notes and folders with the fields a case is about, at
// times counted in seconds from one fixed moment.

#include "models/folder.h"
#include "models/note.h"
#include "models/timestamp.h"

#include <QString>
#include <QStringList>

#include <optional>

inline Timestamp at(int second) {
    // 2026-03-01T09:00:00 local, plus the given seconds.
    return Timestamp::fromLocalMicros(1'772'355'600'000'000LL + qint64(second) * 1'000'000LL);
}

inline Folder folderRecord(const QString& id, const QString& name, qint64 orderIndex, bool isDeleted = false,
                           bool isProtected = false, std::optional<QString> password = std::nullopt) {
    Folder folder;
    folder.id = id;
    folder.name = name;
    folder.orderIndex = orderIndex;
    folder.isDeleted = isDeleted;
    folder.isProtected = isProtected;
    folder.password = std::move(password);
    folder.createdAt = at(0);
    return folder;
}

inline Note noteRecord(const QString& id, const QString& folderId, const QString& title, int updated = 0,
                       int created = 0) {
    Note note;
    note.id = id;
    note.folderId = folderId;
    note.title = title;
    note.createdAt = at(created);
    note.updatedAt = at(updated);
    return note;
}

// A note with its text (and tags), created at the fixed moment.
inline Note noteRecord(const QString& id, const QString& folderId, const QString& title, const QString& content,
                       int updated = 0, const QStringList& tags = {}) {
    Note note = noteRecord(id, folderId, title, updated);
    note.content = content;
    note.tags = tags;
    return note;
}

#pragma once

#include "models/timestamp.h"

#include <QString>

#include <optional>

// The icons a folder can show; the user interface maps each to its glyph.
enum class FolderIcon { folder, work, idea, code, rocket, book, star, personal };

// The icon keys in the order the folder edit dialog offers them.
inline constexpr const char* kFolderIconKeys[] = {"folder", "work", "idea", "code",
                                                  "rocket", "book", "star", "personal"};

// The default folder colour, 0xFF5E6AD2.
inline constexpr qint64 kDefaultFolderColor = 0xFF5E6AD2LL;

class Folder final {
public:
    QString id;
    QString name;
    qint64 orderIndex = 0;
    QString iconName = QStringLiteral("folder");
    // 32-bit ARGB; kept as read so that any stored integer is written back unchanged.
    qint64 colorValue = kDefaultFolderColor;
    bool isDeleted = false;
    bool isProtected = false;
    // The password check value (see the note store); none when not protected.
    std::optional<QString> password;
    Timestamp createdAt = Timestamp::now();

    // The icon for iconName; unknown keys and "folder" give the open folder.
    FolderIcon iconData() const { return iconForKey(iconName); }
    static FolderIcon iconForKey(const QString& key);

    friend bool operator==(const Folder&, const Folder&) = default;
};

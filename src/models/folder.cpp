/*
 * Maps a stored icon key to the icon shown for it by a short linear search through a fixed table.
 */
#include "models/folder.h"

FolderIcon Folder::iconForKey(const QString& key) {
    // Compared exactly and case-sensitively; everything else is the open folder.
    static const std::pair<QLatin1StringView, FolderIcon> known[] = {
        {QLatin1StringView("work"), FolderIcon::work}, {QLatin1StringView("personal"), FolderIcon::personal},
        {QLatin1StringView("code"), FolderIcon::code}, {QLatin1StringView("book"), FolderIcon::book},
        {QLatin1StringView("star"), FolderIcon::star}, {QLatin1StringView("rocket"), FolderIcon::rocket},
        {QLatin1StringView("idea"), FolderIcon::idea},
    };
    for (const auto& [name, icon] : known) {
        if (key == name)
            return icon;
    }
    // The key "folder" needs no table entry because this fallback already gives its icon; an empty
    // key or "Work" ends here too.
    return FolderIcon::folder;
}

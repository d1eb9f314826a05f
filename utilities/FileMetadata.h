#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace carvello::utilities {

// What the system knows about a file, under the attribute names the application uses:
// "kMDItemFSName", "kMDItemPath", "kMDItemFSSize" (bytes), "kMDItemFSCreationDate" (when the file
// system records it), "kMDItemFSContentChangeDate", "kMDItemLastUsedDate", "kMDItemContentType"
// (MIME type), "kMDItemKind" (its description), and from the freedesktop extended attributes
// "kMDItemFinderComment" (user.xdg.comment) and "kMDItemWhereFroms" (user.xdg.origin.url).
// nullopt when nothing exists at the path (a broken symbolic link counts as nothing).
std::optional<QVariantMap> fileMetadata(const QString& path);

// The value of one extended attribute of a file as UTF-8 text; the null text when it is not set
// or the file system keeps none.
QString extendedAttribute(const QString& path, const char* name);

} // namespace carvello::utilities

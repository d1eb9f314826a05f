#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace carvello::utilities {

// What the system knows about a file, under the attribute names the application uses:
// "kMDItemFSName", "kMDItemPath", "kMDItemFSSize" (bytes), "kMDItemFSCreationDate" (when the file
// system records it), "kMDItemFSContentChangeDate", "kMDItemLastUsedDate", "kMDItemContentType"
// (MIME type), "kMDItemKind" (its description) and "kMDItemFinderComment" (the file's comment,
// when it has one). nullopt when nothing exists at the path (a broken symbolic link counts as nothing).
std::optional<QVariantMap> fileMetadata(const QString& path);

} // namespace carvello::utilities

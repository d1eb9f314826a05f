/*
 * Gathers a file's name, size, times, type and comment into one map, using QFileInfo, the MIME
 * database and the comment store in turn.
 */
#include "utilities/FileMetadata.h"

#include "platform/FileComments.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace carvello::utilities {

std::optional<QVariantMap> fileMetadata(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    // QFileInfo follows a symbolic link, so size, times and type are those of the target, while
    // the name and path stay the link's own.
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    QVariantMap attributes;
    attributes.insert(QStringLiteral("kMDItemFSName"), info.fileName());
    attributes.insert(QStringLiteral("kMDItemPath"), info.absoluteFilePath());
    attributes.insert(QStringLiteral("kMDItemFSSize"), qlonglong(info.size()));
    if (const QDateTime born = info.birthTime(); born.isValid())
        attributes.insert(QStringLiteral("kMDItemFSCreationDate"), born);
    attributes.insert(QStringLiteral("kMDItemFSContentChangeDate"), info.lastModified());
    attributes.insert(QStringLiteral("kMDItemLastUsedDate"), info.lastRead());
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    attributes.insert(QStringLiteral("kMDItemContentType"), type.name());
    attributes.insert(QStringLiteral("kMDItemKind"), type.comment());
    // Only a null comment leaves the key out; an empty but non-null one is still inserted.
    if (const QString comment = platform::FileComments::comment(path); !comment.isNull())
        attributes.insert(QStringLiteral("kMDItemFinderComment"), comment);
    return attributes;
}

} // namespace carvello::utilities

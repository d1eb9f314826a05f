#include "utilities/FileMetadata.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <sys/xattr.h>

namespace carvello::utilities {

QString extendedAttribute(const QString& path, const char* name)
{
    const QByteArray file = QFile::encodeName(path);
    const ssize_t size = ::getxattr(file.constData(), name, nullptr, 0);
    if (size < 0)
        return {};
    QByteArray value(size, '\0');
    const ssize_t read = ::getxattr(file.constData(), name, value.data(), static_cast<size_t>(value.size()));
    if (read < 0)
        return {};
    value.truncate(read);
    return QString::fromUtf8(value);
}

std::optional<QVariantMap> fileMetadata(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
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
    if (const QString comment = extendedAttribute(path, "user.xdg.comment"); !comment.isNull())
        attributes.insert(QStringLiteral("kMDItemFinderComment"), comment);
    if (const QString origin = extendedAttribute(path, "user.xdg.origin.url"); !origin.isNull())
        attributes.insert(QStringLiteral("kMDItemWhereFroms"), QVariantList {origin});
    return attributes;
}

} // namespace carvello::utilities

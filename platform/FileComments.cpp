/*
 * Keeps a file's comment as UTF-8 bytes in one extended attribute through the Linux xattr calls,
 * which follow symbolic links.
 */
#include "platform/FileComments.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>

namespace carvello::platform::FileComments {

namespace {
constexpr const char* kAttribute = "user.xdg.comment";
}

bool setComment(const QString& path, const QString& comment, QString* error)
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file was given for the comment.");
        return false;
    }
    const QByteArray file = QFile::encodeName(path);
    const QByteArray value = comment.toUtf8();
    // Flags of 0 create the attribute or replace it. An empty comment is stored as an empty value;
    // it does not remove the attribute.
    if (::setxattr(file.constData(), kAttribute, value.constData(), static_cast<size_t>(value.size()), 0) == 0)
        return true;
    if (error)
        *error = QStringLiteral("The comment of %1 could not be set: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

QString comment(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QByteArray file = QFile::encodeName(path);
    // A size of 0 asks only for the length, which sizes the buffer for the second call.
    const ssize_t size = ::getxattr(file.constData(), kAttribute, nullptr, 0);
    if (size < 0)
        return {};
    QByteArray value(static_cast<qsizetype>(size), '\0');
    const ssize_t read = ::getxattr(file.constData(), kAttribute, value.data(), static_cast<size_t>(value.size()));
    if (read < 0)
        return {};
    // The value may have become shorter between the two calls; the unused tail is cut off.
    value.truncate(static_cast<qsizetype>(read));
    return QString::fromUtf8(value);
}

} // namespace carvello::platform::FileComments

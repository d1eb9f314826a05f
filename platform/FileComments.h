#pragma once

#include <QString>

namespace carvello::platform {

// A file's comment, kept in its extended attribute "user.xdg.comment" (what file managers show).
namespace FileComments {

// Sets the comment (UTF-8, stored whole); false with a message in *error when the file is missing,
// the file system keeps no such attributes or the attribute cannot be written. An absent path fails.
bool setComment(const QString& path, const QString& comment, QString* error = nullptr);

// The comment of a file; the null text when it has none or it cannot be read.
QString comment(const QString& path);

} // namespace FileComments
} // namespace carvello::platform

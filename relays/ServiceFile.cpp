/*
 * Turns the fields of one request into a new file on disk. The field builders fix the order of the
 * fields; write refuses a list with the separator inside a field, joins the rest and passes the
 * bytes to writeExclusive, which leaves either a complete file or an error. writeCompanion uses
 * the same helper and derives its name from a service file path, so it belongs after a write that
 * returned one.
 */
#include "relays/ServiceFile.h"

#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace carvello::relays::ServiceFile {

namespace {

// Creates the file new (never over another one, never through a link) and writes the bytes.
bool writeExclusive(const QString& path, const QByteArray& bytes, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the open fail when the name exists, so the unlink calls further down concern a
    // name this call has created itself.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    qsizetype done = 0;
    // write may take fewer bytes than offered, so the loop goes on from done; a call interrupted
    // by a signal is simply repeated.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (error)
                *error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            ::unlink(name.constData());
            return false;
        }
        done += n;
    }
    // A write error can surface as late as close, so a failing close also discards the file.
    if (::close(fd) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        ::unlink(name.constData());
        return false;
    }
    return true;
}

} // namespace

QString separator() { return QStringLiteral("##$$##"); }

QStringList contactFields(const QString& text, const QString& citation, const QString& sourceIdentifier)
{
    return {text, citation, sourceIdentifier};
}

QStringList toDoFields(const QString& text, double mouseX, double mouseY, const QString& sourceIdentifier)
{
    // QString::number never follows the locale, so the readers always see a point.
    return {text, QString::number(mouseX, 'f', 6), QString::number(mouseY, 'f', 6), sourceIdentifier};
}

int fieldHoldingSeparator(const QStringList& fields)
{
    // The fields "a", "b##$$##c", "d" give 1; joined, they would be read back as four fields
    // instead of three.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].contains(separator()))
            return i;
    return -1;
}

QString write(const QString& folder, const QStringList& fields, QString* error)
{
    if (fieldHoldingSeparator(fields) >= 0) {
        if (error)
            *error = QStringLiteral("a field holds the reserved separator \"%1\"").arg(separator());
        return {};
    }
    if (!QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("no folder %1").arg(folder);
        return {};
    }
    // The name has 36 characters, hex groups of 8-4-4-4-12 in upper case. Should it exist already,
    // writeExclusive fails and the file there stays untouched.
    const QString path = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!writeExclusive(path, fields.join(separator()).toUtf8(), error))
        return {};
    return path;
}

bool writeCompanion(const QString& serviceFilePath, const QVariantMap& socialDictionary)
{
    const QByteArray xml = platform::PropertyList::toXml(socialDictionary);
    // Empty XML counts as a failure before any file is made.
    return !xml.isEmpty() && writeExclusive(serviceFilePath + QStringLiteral("SocDict"), xml, nullptr);
}

} // namespace carvello::relays::ServiceFile

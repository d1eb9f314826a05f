/*
 * Reads a whole file only if it is a regular file no larger than a cap, and otherwise reports a
 * status with a reason. The path is opened once, and type, size and contents are all taken from
 * that descriptor, so replacing the file under its name between the checks and the read changes
 * nothing. The reported size only sets the first buffer; the cap is enforced again while reading.
 */
#include "platform/SafeFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace carvello::platform::SafeFile {

namespace {

Result failed(Status status, const QString& reason)
{
    Result result;
    result.status = status;
    result.reason = reason;
    return result;
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Closes the file on every return path; copying is ruled out because two owners would close the
// same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

// Uses a unit only when it divides the size exactly: 524288 gives "512 KB", but 1536 gives "1536
// bytes".
QString sizeText(qint64 bytes)
{
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

Result readRegularFile(const QString& path, qint64 maxBytes, Links links)
{
    if (path.isEmpty())
        return failed(Status::Missing, QStringLiteral("no file name"));
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a writer.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // Covers only the last part of the path; links among the parent folders are still followed.
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    const Descriptor fd(::open(name.constData(), flags));
    if (fd.get() < 0) {
        const int code = errno;
        if (code == ENOENT)
            return failed(Status::Missing, QStringLiteral("no such file"));
        if (code == ELOOP && links == Links::Refuse)
            return failed(Status::NotRegularFile, QStringLiteral("a symbolic link, not a regular file"));
        return failed(Status::Unreadable, systemError(code));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return failed(Status::Unreadable, systemError(errno));
    if (!S_ISREG(info.st_mode))
        return failed(Status::NotRegularFile, S_ISDIR(info.st_mode) ? QStringLiteral("a folder, not a regular file")
                                                                    : QStringLiteral("not a regular file"));
    if (info.st_size > maxBytes)
        return failed(Status::TooLarge, QStringLiteral("larger than %1").arg(sizeText(maxBytes)));
    // Regular files never block; reading stays non-blocking and bounded even if the file grows.
    Result result;
    result.data.resize(qsizetype(info.st_size));
    qint64 total = 0;
    for (;;) {
        // A full buffer grows before the next read, since a read of zero bytes would look like the
        // end. With 10 bytes and a cap of 100 the buffer goes from 10 to 101; the room for one
        // byte over the cap is what exposes a larger file.
        if (total == result.data.size()) {
            if (total > maxBytes)
                return failed(Status::TooLarge, QStringLiteral("larger than %1").arg(sizeText(maxBytes)));
            result.data.resize(qsizetype(std::min<qint64>(maxBytes + 1, total + 65536)));
        }
        const ssize_t got = ::read(fd.get(), result.data.data() + total, size_t(result.data.size() - total));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failed(Status::Unreadable, systemError(errno));
        }
        if (got == 0)
            break;
        total += got;
    }
    if (total > maxBytes)
        return failed(Status::TooLarge, QStringLiteral("larger than %1").arg(sizeText(maxBytes)));
    result.data.resize(qsizetype(total));
    result.status = Status::Read;
    return result;
}

} // namespace carvello::platform::SafeFile

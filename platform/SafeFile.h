#pragma once

#include <QByteArray>
#include <QString>

namespace carvello::platform {

// Reading of files that come from outside (the address-book folder, the support folder, dropped
// files, desktop files): only a regular file is read, opened so that a device or a FIFO under the
// name can neither hang the open nor stream for ever, and never more than a cap, checked on the
// open file itself.
namespace SafeFile {

enum class Status {
    Read,           // the contents are in data
    Missing,        // nothing at the path
    NotRegularFile, // a folder, device, FIFO or socket (or, when links are refused, a link)
    TooLarge,       // more bytes than the cap
    Unreadable,     // open or read failed
};

enum class Links {
    Refuse, // a symbolic link is not read (folder scans: what lies there is read, nothing beyond)
    Follow, // a link to a regular file is read (a file the user named)
};

struct Result {
    Status status = Status::Unreadable;
    QByteArray data;
    // Why it was not read, for a message: "not a regular file", "larger than 32 MB", the system's
    // error text. Empty when read.
    QString reason;

    bool ok() const { return status == Status::Read; }
};

// Reads the whole file when it is a regular file of at most maxBytes bytes.
Result readRegularFile(const QString& path, qint64 maxBytes, Links links = Links::Refuse);

// "32 MB", "16 MB", "512 KB": the cap as messages name it.
QString sizeText(qint64 bytes);

} // namespace SafeFile
} // namespace carvello::platform

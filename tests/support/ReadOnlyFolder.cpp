/*
 * Takes the write permission from a folder, then finds out by creating a probe file whether that
 * holds, since root is not bound by mode bits. Only if the probe succeeds is the immutable
 * attribute tried, and a second probe settles what refusesWrites() reports.
 */
#include "support/ReadOnlyFolder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace carvello::testing {

namespace {

bool canWrite(const QString& path)
{
    const QString probe = path + QStringLiteral("/.write-probe");
    QFile file(probe);
    // NewOnly fails on an existing file, so one of that name is neither emptied nor removed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    file.close();
    QFile::remove(probe);
    return true;
}

bool runChattr(const QString& flag, const QString& path)
{
    const QString chattr = QStandardPaths::findExecutable(QStringLiteral("chattr"), {"/usr/bin", "/bin", "/usr/sbin", "/sbin"});
    if (chattr.isEmpty())
        return false;
    QProcess process;
    process.start(chattr, {flag, path});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : path_(path)
{
    ::chmod(QFile::encodeName(path_).constData(), 0555);
    if (canWrite(path_))
        immutable_ = runChattr(QStringLiteral("+i"), path_);
    refuses_ = !canWrite(path_);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The attribute has to go first, as an immutable folder refuses the chmod too.
    if (immutable_)
        runChattr(QStringLiteral("-i"), path_);
    ::chmod(QFile::encodeName(path_).constData(), 0755);
}

} // namespace carvello::testing

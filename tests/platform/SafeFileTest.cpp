/*
 * Builds one kind of file system entry at a time in a temporary folder and checks how
 * readRegularFile classifies it under a cap of 4096 bytes. make creates the entry for a Kind, the
 * table pairs it with a link policy and the expected status and data, and one loop runs the rows.
 * A second test passes device paths directly, since these need no folder.
 */
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace carvello::platform {
namespace {

using SafeFile::Links;
using SafeFile::Status;

// What lies under a name in the folder, made by the case.
enum class Kind { Regular, Empty, Large, LinkToRegular, LinkToZero, Fifo, LinkToFifo, Folder, Missing };

void make(const QTemporaryDir& dir, Kind kind, const QString& name)
{
    const QString path = dir.filePath(name);
    // ASSERT_TRUE returns from the lambda alone, so after a failed open make and the calling test
    // run on with the failure recorded. The file is closed when the lambda ends, before it is
    // read.
    auto write = [](const QString& to, const QByteArray& bytes) {
        QFile file(to);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    switch (kind) {
    case Kind::Regular: write(path, "BEGIN:VCARD\r\n"); break;
    case Kind::Empty: write(path, {}); break;
    // One byte over the cap the test passes.
    case Kind::Large: write(path, QByteArray(4097, 'x')); break;
    case Kind::LinkToRegular:
        write(dir.filePath("target"), "linked");
        ASSERT_TRUE(QFile::link(dir.filePath("target"), path));
        break;
    case Kind::LinkToZero: ASSERT_TRUE(QFile::link("/dev/zero", path)); break;
    case Kind::Fifo: ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
    case Kind::LinkToFifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
        ASSERT_TRUE(QFile::link(dir.filePath("pipe"), path));
        break;
    case Kind::Folder: ASSERT_TRUE(QDir().mkpath(path)); break;
    case Kind::Missing: break;
    }
}

struct Case {
    const char* what;
    Kind kind;
    Links links;
    Status status;
    QByteArray data;
};

// Nothing here may hang (a FIFO without writer) or stream for ever (/dev/zero).
TEST(SafeFile, ReadsOnlyRegularFilesWithinTheCap)
{
    const Case cases[] = {
        {"regular file", Kind::Regular, Links::Refuse, Status::Read, "BEGIN:VCARD\r\n"},
        {"empty file", Kind::Empty, Links::Refuse, Status::Read, ""},
        {"over the cap", Kind::Large, Links::Follow, Status::TooLarge, {}},
        {"link to a file, refused", Kind::LinkToRegular, Links::Refuse, Status::NotRegularFile, {}},
        {"link to a file, followed", Kind::LinkToRegular, Links::Follow, Status::Read, "linked"},
        {"link to /dev/zero", Kind::LinkToZero, Links::Follow, Status::NotRegularFile, {}},
        {"link to /dev/zero, refused", Kind::LinkToZero, Links::Refuse, Status::NotRegularFile, {}},
        {"FIFO", Kind::Fifo, Links::Refuse, Status::NotRegularFile, {}},
        {"link to a FIFO", Kind::LinkToFifo, Links::Follow, Status::NotRegularFile, {}},
        {"folder", Kind::Folder, Links::Follow, Status::NotRegularFile, {}},
        {"nothing", Kind::Missing, Links::Follow, Status::Missing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder per row keeps the fixed names x.vcf, target and pipe from clashing between
        // rows.
        QTemporaryDir dir;
        make(dir, c.kind, "x.vcf");
        const SafeFile::Result result = SafeFile::readRegularFile(dir.filePath("x.vcf"), 4096, c.links);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.data, c.data);
        // Holds for whichever status the row yields: the reason is empty exactly when ok() is
        // true.
        EXPECT_EQ(result.ok(), result.reason.isEmpty());
    }
}

TEST(SafeFile, DevicesNamedDirectlyAreRefused)
{
    for (const char* device : {"/dev/zero", "/dev/null", "/dev/urandom"}) {
        SCOPED_TRACE(device);
        // Links::Follow is the laxer policy, so the refusal has to come from the kind of file.
        // /dev/null would read as empty at once, so the cap alone could not sort it out.
        const SafeFile::Result result = SafeFile::readRegularFile(device, 1024 * 1024, Links::Follow);
        EXPECT_EQ(result.status, Status::NotRegularFile);
        EXPECT_EQ(result.reason, "not a regular file");
    }
}

} // namespace
} // namespace carvello::platform

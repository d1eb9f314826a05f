/*
 * Runs the zip, unzip, copy, empty and metadata operations on real files in temporary folders,
 * using the zip and unzip programs of the machine. Most tests build a small tree, call an
 * operation, then compare both its result and what is left on disk, because what must stay
 * untouched matters as much as what is made. Failures are also looked for in captured stderr or in
 * the alerts the fixture's presenter records. The fixture hands its settings and presenter over by
 * address before a test and withdraws them afterwards. The process runner and the entry-name check
 * are tested without it.
 */
#include "HelperFakes.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/ProcessRunner.h"
#include "utilities/VelmoraFileTool.h"
#include "utilities/VoruDori.h"
#include "utilities/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>

using carvello::platform::UserDefaults;
using carvello::testing::readFile;
using carvello::testing::RecordingAlertPresenter;
using carvello::testing::writeFile;
using carvello::utilities::VelmoraFileTool;
using carvello::utilities::VoruDori;

namespace {

class FileToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here returns from SetUp and the test body does not run, but gtest still calls
        // TearDown, which must therefore cope with addresses that were never handed over.
        if (QStandardPaths::findExecutable("zip").isEmpty() || QStandardPaths::findExecutable("unzip").isEmpty())
            GTEST_SKIP() << "zip and unzip are not installed";
        carvello::utilities::Log::setSettings(&defaults);
        VoruDori::setAlertPresenter(&presenter);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The presenter and the settings are members of the fixture and are destroyed after
        // TearDown, so their addresses have to be withdrawn first.
        VoruDori::setAlertPresenter(nullptr);
        carvello::utilities::Log::setSettings(nullptr);
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }

    // Entries of an archive as unzip lists them.
    QStringList entries(const QString& archive) const
    {
        // -Z1 prints bare entry names, one to a line, with no header or totals to strip. If unzip
        // prints nothing, the list is empty and the comparison in the test fails.
        const auto run = carvello::utilities::runProcess("unzip", {"-Z1", archive}, 10000);
        QStringList names = QString::fromUtf8(run.standardOutput).split('\n', Qt::SkipEmptyParts);
        // Sorted so that the expected lists do not depend on the order in which zip stored the
        // entries.
        names.sort();
        return names;
    }

    // Every path below a folder, relative, sorted (links not followed).
    static QStringList tree(const QString& folder)
    {
        QStringList paths;
        // Hidden and System are needed to see dot files and broken links. Without them a test that
        // expects an empty folder could pass with such entries still in it.
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << QDir(folder).relativeFilePath(it.next());
        paths.sort();
        return paths;
    }

    // home has to stay above defaults: members are built in the order of declaration, and defaults
    // asks home for its file path.
    carvello::testing::TempHome home;
    UserDefaults defaults {home.filePath("prefs.plist")};
    RecordingAlertPresenter presenter;
    QTemporaryDir dir;
};

} // namespace

TEST_F(FileToolTest, ZipAndUnzipRoundTrip)
{
    ASSERT_TRUE(writeFile(path("src/My Data"), "a.txt", "alpha"));
    // The space, the long dash and the umlaut check that names outside ASCII survive both packing
    // and unpacking.
    ASSERT_TRUE(writeFile(path("src/My Data"), "sub/b – ü.txt", "beta"));

    // The folder "out" does not exist yet, so zipping has to create it.
    ASSERT_TRUE(VelmoraFileTool::zipSourceToDestination(path("src/My Data"), path("out/My Data.zip")));
    // The source folder itself is the top entry, so unpacking yields one folder "My Data" instead
    // of loose files.
    EXPECT_EQ(entries(path("out/My Data.zip")),
              QStringList({"My Data/", "My Data/a.txt", "My Data/sub/", "My Data/sub/b – ü.txt"}));
    EXPECT_EQ(tree(path("out")), QStringList({"My Data.zip"})); // no partial archive left beside it

    ASSERT_TRUE(VelmoraFileTool::unzipSourceToDestination(path("out/My Data.zip"), path("unpacked")));
    EXPECT_EQ(readFile(path("unpacked/My Data/a.txt")), "alpha");
    EXPECT_EQ(readFile(path("unpacked/My Data/sub/b – ü.txt")), "beta");
}

TEST_F(FileToolTest, ZippingASingleFileAndNamesThatLookLikeOptions)
{
    // Handed over carelessly, the leading dash would be read as options and the star as a pattern.
    // The single entry also shows that a lone file is stored without its parent folder.
    ASSERT_TRUE(writeFile(path("src"), "-rf *.txt", "odd name"));
    ASSERT_TRUE(VelmoraFileTool::zipSourceToDestination(path("src/-rf *.txt"), path("odd.zip")));
    EXPECT_EQ(entries(path("odd.zip")), QStringList({"-rf *.txt"}));
}

TEST_F(FileToolTest, DefaultOptionsFromTheEnvironmentAreIgnored)
{
    // ZIPOPT=-m would make zip delete what it packs.
    carvello::testing::ScopedEnvironment env;
    env.set("ZIPOPT", "-m");
    ASSERT_TRUE(writeFile(path("src"), "a.txt", "alpha"));
    ASSERT_TRUE(VelmoraFileTool::zipSourceToDestination(path("src/a.txt"), path("a.zip")));
    // With -m in force the archive would still be made and the call could still succeed, so the
    // surviving source file is what tells the two cases apart.
    EXPECT_EQ(readFile(path("src/a.txt")), "alpha");
}

TEST_F(FileToolTest, ZipNeverReplacesAnExistingFile)
{
    ASSERT_TRUE(writeFile(path("src"), "a.txt", "alpha"));
    ASSERT_TRUE(writeFile(dir.path(), "taken.zip", "somebody's file"));
    ::testing::internal::CaptureStderr();
    // The first call fails because the destination is taken, the second because the source does
    // not exist. Neither may touch or create the destination.
    EXPECT_FALSE(VelmoraFileTool::zipSourceToDestination(path("src/a.txt"), path("taken.zip")));
    EXPECT_FALSE(VelmoraFileTool::zipSourceToDestination(path("src/missing"), path("new.zip")));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Zip failed\n"), std::string::npos);
    EXPECT_EQ(readFile(path("taken.zip")), "somebody's file");
    EXPECT_FALSE(QFileInfo::exists(path("new.zip")));
}

// zip running out of room (here the file-size limit, as a full disk would) leaves nothing behind
// in the archive's folder: no archive, no half-written or empty temporary file.
TEST_F(FileToolTest, ZipThatRunsOutOfRoomLeavesNothingBehind)
{
    // Random bytes do not compress, so the archive of 256 KiB is sure to pass the 16 KiB limit set
    // below. The fixed seed gives the same bytes on every run.
    QByteArray noise(256 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    ASSERT_TRUE(writeFile(path("src"), "a.txt", noise));
    ASSERT_TRUE(QDir().mkpath(path("archive")));

    // Writing past the limit raises SIGXFSZ, which by default ends the process. Once ignored, the
    // write fails with an error instead, and an ignored signal stays ignored across exec.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so an ordinary user can
    // raise the soft one again afterwards. Child processes inherit the limit, which is how it
    // reaches zip.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    ::testing::internal::CaptureStderr();
    const bool made = VelmoraFileTool::zipSourceToDestination(path("src/a.txt"), path("archive/a.zip"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    ::setrlimit(RLIMIT_FSIZE, &old);

    // Checked only after the old limit is back, so that the test's own output is not subject to
    // it.
    EXPECT_FALSE(made);
    EXPECT_NE(log.find("Zip failed\n"), std::string::npos) << log;
    EXPECT_EQ(QDir(path("archive")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(FileToolTest, UnzipOfSomethingThatIsNotAnArchiveFails)
{
    // The name ends in .zip, but the content decides: plain text fails just as a missing archive
    // does.
    ASSERT_TRUE(writeFile(dir.path(), "notes.zip", "just text"));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(VelmoraFileTool::unzipSourceToDestination(path("notes.zip"), path("out")));
    EXPECT_FALSE(VelmoraFileTool::unzipSourceToDestination(path("missing.zip"), path("out")));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Unzip failed\n"), std::string::npos);
}

TEST_F(FileToolTest, ArchivesReachingOutsideTheirFolderAreRefusedWhole)
{
    for (const char* fixture : {"dotdot.zip", "nested-dotdot.zip", "absolute.zip", "backslash.zip", "symlink.zip"}) {
        SCOPED_TRACE(fixture);
        QTemporaryDir sandbox;
        // The destination lies two levels down, so an entry that climbs one or two folders still
        // lands inside the sandbox, where tree() would list it.
        const QString destination = QDir(sandbox.path()).filePath("inner/dest");
        ASSERT_TRUE(QDir().mkpath(destination));
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(VelmoraFileTool::unzipSourceToDestination(
            QString(CARVELLO_TEST_DATA_DIR) + "/zip/" + fixture, destination));
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("Unzip failed\n"), std::string::npos);
        // This second message tells a deliberate refusal from an ordinary unzip error, which would
        // log the failure alone.
        EXPECT_NE(log.find("Unzip refused"), std::string::npos);
        // Nothing at all was unpacked, not even the harmless entries.
        EXPECT_EQ(tree(sandbox.path()), QStringList({"inner", "inner/dest"}));
    }
    // Files written to absolute paths would not show up in the sandbox's tree, so these places are
    // looked at directly.
    EXPECT_FALSE(QFileInfo::exists("/tmp/carvello-evil-absolute"));
    EXPECT_FALSE(QFileInfo::exists("/tmp/evil"));
}

TEST_F(FileToolTest, UnzipKeepsFilesAlreadyThere)
{
    ASSERT_TRUE(writeFile(path("src/Data"), "a.txt", "from the archive"));
    ASSERT_TRUE(VelmoraFileTool::zipSourceToDestination(path("src/Data"), path("data.zip")));
    ASSERT_TRUE(writeFile(path("dest/Data"), "a.txt", "the user's own"));
    // A file already there is kept and the call still reports success, unlike
    // copySourceToDestination, which returns false on a clash.
    EXPECT_TRUE(VelmoraFileTool::unzipSourceToDestination(path("data.zip"), path("dest")));
    EXPECT_EQ(readFile(path("dest/Data/a.txt")), "the user's own");
}

TEST(ProcessRunner, TimeLimitAndMissingPrograms)
{
    using carvello::utilities::runProcess;
    // The program would run for 10 seconds but is given 200 milliseconds. It counts as started and
    // timed out, and a timed-out run is not a success.
    const auto slow = runProcess("sleep", {"10"}, 200);
    EXPECT_TRUE(slow.started);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_FALSE(slow.succeeded());

    // A program that cannot be found shows up as started being false.
    EXPECT_FALSE(runProcess("carvello-no-such-program", {}, 1000).started);

    // Arguments reach the program as they are, with no shell to read them.
    const auto echo = runProcess("printf", {"%s|", "a b", "$HOME", "; rm -rf x"}, 5000);
    // printf repeats its format for each further argument, so three arguments give three pieces
    // that each end in a bar. A shell would have expanded $HOME and cut the line at the semicolon.
    EXPECT_TRUE(echo.succeeded());
    EXPECT_EQ(echo.standardOutput, "a b|$HOME|; rm -rf x|");
}

TEST(ArchiveEntryNames, SafeAndUnsafe)
{
    struct Case {
        QString name;
        bool safe;
    };
    // Two dots are refused only as a whole path component: "..data/x" and "a..b" pass, while
    // "a/.." fails although it does not climb above the destination. Backslashes count as
    // separators here, and drive prefixes, line breaks and the empty name are refused too.
    const Case cases[] = {
        {"a.txt", true},           {"Data/sub/b.txt", true}, {"..data/x", true},  {"a..b", true},
        {"../evil", false},        {"a/../../evil", false},  {"a/..", false},     {"/etc/passwd", false},
        {"..\\evil", false},       {"\\evil", false},        {"C:evil", false},   {"line\nbreak", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelmoraFileTool::isSafeArchiveEntryName(c.name), c.safe) << c.name.toStdString();
}

TEST_F(FileToolTest, ZipFilesUsesAPrivateStagingFolder)
{
    ASSERT_TRUE(writeFile(path("in"), "a.txt", "alpha"));
    ASSERT_TRUE(writeFile(path("in"), "b.txt", "beta"));
    // A folder of the user's that happens to carry the staging name.
    ASSERT_TRUE(writeFile(path("out/Archive"), "keep.txt", "mine"));

    ::testing::internal::CaptureStderr();
    // The missing file is logged and left out, the other two are still packed, and the call
    // returns true.
    EXPECT_TRUE(VelmoraFileTool::zipFilesToDestination({path("in/a.txt"), path("in/missing.txt"), path("in/b.txt")},
                                                       path("out/bundle.zip")));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Ditto copy failed\n"), std::string::npos);
    // The staging folder's name becomes the top folder inside the archive.
    EXPECT_EQ(entries(path("out/bundle.zip")), QStringList({"Archive/", "Archive/a.txt", "Archive/b.txt"}));
    // The user's own Archive folder still holds just keep.txt, so the files were staged somewhere
    // else and nothing was left behind.
    EXPECT_EQ(tree(path("out")), QStringList({"Archive", "Archive/keep.txt", "bundle.zip"}));
}

TEST_F(FileToolTest, CopiesNeverOverwrite)
{
    ASSERT_TRUE(writeFile(path("src"), "a.txt", "new"));
    ASSERT_TRUE(writeFile(path("src/tree"), "one.txt", "1"));
    ASSERT_TRUE(writeFile(path("src/tree"), "sub/two.txt", "2"));
    // The link's target is relative, which lets the check further down tell a copied link from one
    // that still leads back to the source.
    ASSERT_TRUE(QFile::link("one.txt", path("src/tree/link")));
    ASSERT_TRUE(writeFile(path("dst"), "a.txt", "old"));
    ASSERT_TRUE(writeFile(path("dst/tree"), "sub/two.txt", "kept"));

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(VelmoraFileTool::copySourceToDestination(path("src/a.txt"), path("dst/a.txt")));
    EXPECT_FALSE(VelmoraFileTool::copySourceToDestination(path("src/a.txt"), path("dst"))); // lands on dst/a.txt
    // A merge returns false as soon as one file clashes, here sub/two.txt, although the files that
    // do not clash are still copied.
    EXPECT_FALSE(VelmoraFileTool::copySourceToDestination(path("src/tree"), path("dst/tree")));
    // Copying a folder into itself would go on finding its own output. It is refused before the
    // inner folder is created.
    EXPECT_FALSE(VelmoraFileTool::copySourceToDestination(path("src"), path("src/inside")));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Ditto copy failed\n"), std::string::npos);
    EXPECT_EQ(readFile(path("dst/a.txt")), "old");
    // The folder merge copied what did not clash and kept what did.
    EXPECT_EQ(readFile(path("dst/tree/one.txt")), "1");
    EXPECT_EQ(readFile(path("dst/tree/sub/two.txt")), "kept");
    // symLinkTarget resolves a relative target against the link's own folder, so a path under dst
    // shows that the link was copied as a link with its text unchanged.
    EXPECT_EQ(QFileInfo(path("dst/tree/link")).symLinkTarget(), path("dst/tree/one.txt"));
    EXPECT_FALSE(QFileInfo::exists(path("src/inside")));

    // Missing parent folders of the destination are created on the way.
    EXPECT_TRUE(VelmoraFileTool::copySourceToDestination(path("src/a.txt"), path("fresh/deeper/a.txt")));
    EXPECT_EQ(readFile(path("fresh/deeper/a.txt")), "new");
}

TEST_F(FileToolTest, EmptyingAFolderWithAndWithoutItsFolders)
{
    struct Case {
        bool includingFolders;
        QStringList left;
    };
    // Hidden entries are spared only at the top level: .hidden keeps its content in both cases,
    // while sub/.deep-hidden goes in both. Without includingFolders the visible files are removed
    // at every depth and the folders stay as an empty skeleton.
    const Case cases[] = {
        {false, {".hidden", ".hidden/inner.txt", "sub", "sub/deeper"}},
        {true, {".hidden", ".hidden/inner.txt"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(writeFile(folder.path(), "a.txt", "a"));
        ASSERT_TRUE(writeFile(folder.path(), "sub/b.txt", "b"));
        ASSERT_TRUE(writeFile(folder.path(), "sub/.deep-hidden", "d"));
        ASSERT_TRUE(writeFile(folder.path(), "sub/deeper/c.txt", "c"));
        ASSERT_TRUE(writeFile(folder.path(), ".hidden/inner.txt", "h"));
        VelmoraFileTool::emptyDirectoryIncludingFolders(folder.path(), c.includingFolders);
        EXPECT_EQ(tree(folder.path()), c.left) << c.includingFolders;
        // The emptied folder itself must survive, whichever flag is given.
        EXPECT_TRUE(QFileInfo(folder.path()).isDir());
    }
    EXPECT_TRUE(presenter.requests.isEmpty());
}

TEST_F(FileToolTest, EmptyingRemovesLinksAndNeverWhatTheyPointTo)
{
    ASSERT_TRUE(writeFile(path("outside"), "precious.txt", "keep me"));
    ASSERT_TRUE(writeFile(path("outside/folder"), "also.txt", "keep me too"));
    ASSERT_TRUE(writeFile(path("service"), "todo.txt", "x"));
    ASSERT_TRUE(QFile::link(path("outside/precious.txt"), path("service/file-link")));
    ASSERT_TRUE(QFile::link(path("outside/folder"), path("service/folder-link")));
    // A broken link has no target, so a test for existence that follows links would miss it and
    // leave it behind.
    ASSERT_TRUE(QFile::link(path("nowhere"), path("service/broken-link")));

    VelmoraFileTool::emptyDirectoryIncludingFolders(path("service"), true);

    EXPECT_EQ(tree(path("service")), QStringList());
    EXPECT_EQ(readFile(path("outside/precious.txt")), "keep me");
    EXPECT_EQ(readFile(path("outside/folder/also.txt")), "keep me too");

    // A folder that is itself a link is not emptied through the link.
    ASSERT_TRUE(QFile::link(path("outside"), path("service-link")));
    ::testing::internal::CaptureStderr();
    VelmoraFileTool::emptyDirectoryIncludingFolders(path("service-link"), true);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Empty folder refused"), std::string::npos);
    EXPECT_EQ(readFile(path("outside/precious.txt")), "keep me");
}

TEST_F(FileToolTest, EachItemThatCannotBeRemovedIsReported)
{
    // Root may delete from a folder without write permission, so nothing would fail and no alert
    // would be recorded.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    ASSERT_TRUE(writeFile(path("box/locked"), "stuck.txt", "x"));
    ASSERT_TRUE(writeFile(path("box"), "free.txt", "y"));
    // Removing a file needs write permission on its folder. With read and execute alone, stuck.txt
    // can be found but not deleted.
    ASSERT_TRUE(QFile::setPermissions(path("box/locked"), QFile::ReadOwner | QFile::ExeOwner));
    VelmoraFileTool::emptyDirectoryIncludingFolders(path("box"), true);
    // Restored before the checks, since a failing ASSERT leaves the test at once and the temporary
    // folder could then not be removed.
    QFile::setPermissions(path("box/locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // One item that cannot be removed does not stop the others from going.
    EXPECT_FALSE(QFileInfo::exists(path("box/free.txt")));
    // The content is tried before its folder: stuck.txt fails, and then locked fails because it is
    // not empty. Both names are given relative to the emptied folder.
    ASSERT_EQ(presenter.requests.size(), 2); // the file, then its folder
    EXPECT_EQ(presenter.requests[0].message, "An error occurred when attempting to remove a file!");
    EXPECT_EQ(presenter.requests[0].informativeText, "File Name: locked/stuck.txt");
    EXPECT_EQ(presenter.requests[1].informativeText, "File Name: locked");
}

TEST_F(FileToolTest, MetadataAndComments)
{
    EXPECT_TRUE(VelmoraFileTool::metadataForFilePath(path("missing.txt")).isEmpty());
    // A null QString compares equal to "", so these checks accept either form of no comment.
    EXPECT_EQ(VoruDori::finderCommentsForFilePath(path("missing.txt")), "");
    EXPECT_EQ(VoruDori::finderCommentsForFilePath(QString()), "");

    ASSERT_TRUE(writeFile(dir.path(), "notes.txt", "hello"));
    const QVariantMap metadata = VelmoraFileTool::metadataForFilePath(path("notes.txt"));
    EXPECT_EQ(metadata.value("kMDItemFSName").toString(), "notes.txt");
    // The 5 is the byte count of "hello".
    EXPECT_EQ(metadata.value("kMDItemFSSize").toLongLong(), 5);
    EXPECT_EQ(metadata.value("kMDItemContentType").toString(), "text/plain");
    EXPECT_EQ(VoruDori::finderCommentsForFilePath(path("notes.txt")), "");

    const QByteArray file = QFile::encodeName(path("notes.txt"));
    const char comment[] = "From the trade fair";
    // The length leaves out the terminating zero, so 19 bytes are stored and the comment reads
    // back without a stray character. The attribute is set last because some file systems refuse
    // it, and by then the other checks have run.
    if (::setxattr(file.constData(), "user.xdg.comment", comment, sizeof comment - 1, 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes (errno " << errno << ")";
    EXPECT_EQ(VoruDori::finderCommentsForFilePath(path("notes.txt")), "From the trade fair");
    EXPECT_EQ(VelmoraFileTool::metadataForFilePath(path("notes.txt")).value("kMDItemFinderComment").toString(),
              "From the trade fair");
}

/*
 * Checks the lines, names and files that ArchiveFiles makes from a contact, with settings in a
 * temporary home, a clock fixed at 13:05:09 on 7 December 2026 and a number the test can change.
 * The static functions are tried directly on maps built by record. The file tests first store a
 * folder in ud, since watchFolder and writeArchive take their destination from there, and then
 * read the bytes back from disk, so separators and encoding are checked too.
 */
#include "capture/ArchiveFiles.h"

#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/KeyPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace carvello::testing {
namespace {

using capture::ArchiveFiles;

// Starts from a contact whose nested dictionaries exist but hold empty strings, then applies the
// given values by key path, so "nameDict.first" lands in the inner map while "org" becomes a
// top-level key.
QVariantMap record(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QVariantMap r;
    const QVariantMap address{{"street1", ""}, {"street2", ""}, {"city", ""}, {"state", ""}, {"postal", ""}, {"country", ""}};
    r["nameDict"] = QVariantMap{{"first", ""}, {"last", ""}, {"nick", ""}, {"prefix", ""}, {"suffix", ""}, {"middle", ""}};
    r["homeAddrDict"] = address;
    r["workAddrDict"] = address;
    r["homeIMType"] = 0;
    r["workIMType"] = 0;
    for (const auto& [path, value] : values)
        utilities::setValueForKeyPath(r, QString::fromLatin1(path), value);
    return r;
}

// Gives 0 when the path cannot be examined, so a comparison of two results means something only if
// the file is known to exist.
ino_t inodeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Reads without text translation, so carriage returns stay as they are. A file that cannot be
// opened looks the same as an empty one.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ArchiveFilesTest : public ::testing::Test {
protected:
    // Members are built in declaration order: home must come before ud, which needs its path. The
    // second lambda reads number at call time, so a test can change it after files exists.
    ArchiveFilesTest()
        : ud(home.filePath("prefs.plist")),
          files(ud, [] { return QDateTime(QDate(2026, 12, 7), QTime(13, 5, 9)); }, [this] { return number; })
    {
    }
    QStringList filesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    TempHome home;
    platform::UserDefaults ud;
    int number = 7;
    ArchiveFiles files;
};

TEST_F(ArchiveFilesTest, LineHasThirtyTwoColumnsWhateverTheValuesHold)
{
    // Holds each character that could break the layout: a tab in org would add a column, and the
    // CR, LF and U+2028 in the street would split the line. Each must come out as one space.
    const QVariantMap r = record({{"nameDict.first", "Ann"}, {"nameDict.last", "Lee"}, {"workIM", "annw"},
        {"workIMType", 7}, {"homeIMType", 3}, {"org", "Tab\tInside"}, {"notes", "not archived"},
        {"homeAddrDict.street1", "1 Main\rBack\nSide\u2028X"}, {"homeAddrDict.country", "Norway"}});
    const QString line = ArchiveFiles::archiveLine(r);
    const QStringList fields = line.split('\t');
    ASSERT_EQ(fields.size(), 33); // 32 fields, each followed by a tab
    EXPECT_EQ(fields.last(), "");
    EXPECT_FALSE(line.contains('\r') || line.contains('\n'));
    EXPECT_EQ(fields[1], "Ann");
    EXPECT_EQ(fields[6], "Tab Inside");
    EXPECT_EQ(fields[12], "Yahoo");
    EXPECT_EQ(fields[13], "annw");
    EXPECT_EQ(fields[24], ""); // a type code without a handle names no service
    EXPECT_EQ(fields[26], "1 Main Back Side X");
    EXPECT_EQ(fields[31], "Norway");
    EXPECT_EQ(ArchiveFiles::labelLine().split('\t').size(), 33);
    EXPECT_EQ(ArchiveFiles::archiveContactWithLabels(r, true), ArchiveFiles::labelLine() + '\r' + line);
}

TEST_F(ArchiveFilesTest, ServiceNames)
{
    struct Case {
        QVariant code;
        QString handle;
        QString expected;
    };
    // The names cover codes 0 to 7, so -1 and 8 sit just outside and give nothing. A missing code
    // counts as 0, and an empty handle suppresses the name even for a valid code.
    const Case cases[] = {{0, "h", "AIM"}, {1, "h", "GoogleTalk"}, {6, "h", "Skype"}, {7, "h", "Yahoo"},
                          {QVariant(), "h", "AIM"}, {8, "h", ""}, {-1, "h", ""}, {7, "", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveFiles::serviceName(c.code, c.handle), c.expected) << c.code.toString().toStdString();
}

TEST_F(ArchiveFilesTest, OneContactFileNamesStayInsideTheirFolder)
{
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    struct Case {
        const char* first;
        const char* last;
        QString expected;
    };
    // Slashes and line breaks become hyphens and leading dots go: "../../etc" turns into
    // "..-..-etc" and then "-..-etc", while ".." vanishes. Empty names still leave their
    // underscores, so the pattern keeps its shape.
    const Case cases[] = {
        {"Ann", "Lee", "Ann_Lee_20260102_030405_7.txt"},
        {"", "", "__20260102_030405_7.txt"},
        {"../../etc", "x/y", "-..-etc_x-y_20260102_030405_7.txt"},
        {"..", "a\nb", "_a-b_20260102_030405_7.txt"},
        {"José", "Ñuñez", "José_Ñuñez_20260102_030405_7.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveFiles::oneContactFileName(record({{"nameDict.first", c.first}, {"nameDict.last", c.last}}), when, 7),
                  c.expected)
            << c.first;
}

TEST_F(ArchiveFilesTest, WatchFolderFilesAreNeverReplaced)
{
    const QString folder = home.filePath("watch");
    ud.setStringForKey(folder, "watchFolder");
    const QVariantMap ann = record({{"nameDict.first", "Ann"}, {"nameDict.last", "Lee"}});
    ASSERT_TRUE(files.watchFolder(ann)); // the folder is made
    ASSERT_TRUE(files.watchFolder(record({{"nameDict.first", "Ann"}, {"nameDict.last", "Lee"}, {"org", "Second"}})));
    // A taken number moves on to the next: the second file asked for 7 and got 8. Starting at 99,
    // the first call gets 99 and the next wraps round to 0.
    number = 99;
    ASSERT_TRUE(files.watchFolder(ann));
    ASSERT_TRUE(files.watchFolder(ann));
    EXPECT_EQ(filesIn(folder), (QStringList{"Ann_Lee_20261207_130509_0.txt", "Ann_Lee_20261207_130509_7.txt",
                                            "Ann_Lee_20261207_130509_8.txt", "Ann_Lee_20261207_130509_99.txt"}));
    const QByteArray first = contentsOf(folder + "/Ann_Lee_20261207_130509_7.txt");
    EXPECT_TRUE(first.startsWith(ArchiveFiles::labelLine().toUtf8() + '\r'));
    EXPECT_FALSE(first.contains("Second"));
    EXPECT_TRUE(contentsOf(folder + "/Ann_Lee_20261207_130509_8.txt").contains("Second"));

    // A folder whose parent is missing is not made; nothing is reported.
    ud.setStringForKey(home.filePath("no/such/watch"), "watchFolder");
    EXPECT_FALSE(files.watchFolder(ann));
}

TEST_F(ArchiveFilesTest, AppendedArchiveGrowsWithoutBeingRewritten)
{
    const QString folder = home.filePath("archive");
    ud.setStringForKey(folder, "archiveFolder");
    ud.setIntegerForKey(0, "archiveFormat");
    ud.setStringForKey("contacts.txt", "archiveFileName");
    const QString path = folder + "/contacts.txt";
    const QVariantMap ann = record({{"nameDict.first", "Ann"}});
    const QVariantMap bob = record({{"nameDict.first", "Bob"}});
    ASSERT_TRUE(files.writeArchive(ann));
    const auto inode = inodeOf(path);
    ASSERT_TRUE(files.writeArchive(bob));
    // The separator goes before an added line, not after it, so the file ends without a carriage
    // return.
    EXPECT_EQ(contentsOf(path), (ArchiveFiles::labelLine() + '\r' + ArchiveFiles::archiveLine(ann) + '\r'
                                 + ArchiveFiles::archiveLine(bob)).toUtf8());
    // The same inode shows that the file was extended in place and not replaced by a new one of
    // the same name.
    EXPECT_EQ(inodeOf(path), inode);

    // A file that is not UTF-8 is left as it is.
    const QByteArray latin1 = "caf\xe9\r";
    {
        // The inner scope closes the file, so the bytes are on disk before writeArchive looks.
        // 0xE9 followed by a carriage return is not a valid UTF-8 sequence.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(latin1);
    }
    EXPECT_FALSE(files.writeArchive(ann));
    EXPECT_EQ(contentsOf(path), latin1);

    // Format 1: one labelled file per contact.
    ud.setIntegerForKey(1, "archiveFormat");
    ASSERT_TRUE(files.writeArchive(ann));
    EXPECT_TRUE(QFile::exists(folder + "/Ann__20261207_130509_7.txt"));
}

TEST_F(ArchiveFilesTest, FolderChoiceSwitchesTheOutput)
{
    files.archivePanelDidEnd(1, "/chosen");
    EXPECT_EQ(ud.stringForKey("archiveFolder"), "/chosen");
    EXPECT_TRUE(ud.boolForKey("archiveEngaged"));
    // Result 0 does more than ignore the path: it also clears the folder chosen before and
    // switches archiving off.
    files.archivePanelDidEnd(0, "/ignored");
    EXPECT_EQ(ud.stringForKey("archiveFolder"), "");
    EXPECT_FALSE(ud.boolForKey("archiveEngaged"));
    files.watchPanelDidEnd(1, "/w");
    EXPECT_EQ(ud.stringForKey("watchFolder"), "/w");
    EXPECT_TRUE(ud.boolForKey("watchFolderEngaged"));
}

} // namespace
} // namespace carvello::testing

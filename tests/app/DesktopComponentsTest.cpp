/*
 * Runs the desktop integration against a temporary home filled with other programs' files and
 * checks that installing, upgrading and removing touch only the components' own files. The main
 * test takes a text snapshot of the home, installs, reinstalls under a newer version, removes, and
 * compares with a second snapshot. Others cover files of the user's at the same names and file
 * managers that are absent. The last is a table of paths for the rule that decides whether the
 * support folder may be deleted.
 */
#include "app/DesktopComponents.h"

#include "platform/SupportPaths.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace carvello::testing {
namespace {

using app::DesktopComponents;

// Creates missing parent folders and overwrites an existing file. A failed assertion leaves only
// this helper, so the calling test goes on with the failure recorded.
void put(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// A file that cannot be opened gives a null string, so a content check on a missing file fails
// like one on wrong content.
QString read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every file and folder below the folder with its content, so that a changed file shows too.
QStringList listing(const QString& root)
{
    QStringList entries;
    // Hidden is needed because nearly all the entries lie under dot folders such as .local and
    // .config; without it the snapshots would miss them.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // A folder is listed as its path with a slash, so a leftover empty folder shows; a file is
        // listed as path, space and content.
        entries << QDir(root).relativeFilePath(path) + (info.isDir() ? QStringLiteral("/") : QStringLiteral(" ") + read(path));
    }
    // The iterator promises no order, so two listings are comparable only once sorted.
    entries.sort();
    return entries;
}

class DesktopComponentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A lived-in home: other programs' entries, and the file managers' folders.
        put(home_.filePath(QStringLiteral(".local/share/applications/org.example.Editor.desktop")), "[Desktop Entry]\nName=Editor\n");
        put(home_.filePath(QStringLiteral(".config/autostart/org.example.Clock.desktop")), "[Desktop Entry]\nName=Clock\n");
        put(home_.filePath(QStringLiteral(".local/share/nautilus/scripts/Mine")), "#!/bin/sh\n");
        put(home_.filePath(QStringLiteral(".local/share/kio/servicemenus/other.desktop")), "[Desktop Entry]\n");
        put(home_.filePath(QStringLiteral(".local/share/nemo/actions/other.nemo_action")), "[Nemo Action]\n");
        // The folder's name begins like the product's own, so a removal that matched by prefix
        // would lose this file and show in the snapshot.
        put(home_.filePath(QStringLiteral(".local/share/Carvello Notes/keep.txt")), "not ours");
        put(home_.filePath(QStringLiteral("Documents/letter.txt")), "Dear Jane");
        put(home_.filePath(QStringLiteral(".local/state/org.example/history")), "x");
        // An empty folder is enough to count the file manager as present, and it has to survive
        // the removal.
        ASSERT_TRUE(QDir().mkpath(home_.filePath(QStringLiteral(".local/share/caja/actions"))));
        // Programs that exist, as the entries name them.
        put(home_.filePath(QStringLiteral("opt/bin/carvello")), "");
        // Sets the whole permission set, so the file ends up readable and executable by its owner.
        QFile::setPermissions(home_.filePath(QStringLiteral("opt/bin/carvello")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }

    DesktopComponents::Options options(const QString& version)
    {
        DesktopComponents::Options o;
        o.version = version;
        o.carvelloProgram = home_.filePath(QStringLiteral("opt/bin/carvello"));
        o.relayProgramsFolder = home_.filePath(QStringLiteral("opt/bin"));
        o.contextMenuHost = home_.filePath(QStringLiteral("opt/bin/carvello-context-menu"));
        // Starts no program: the call is noted as file name and arguments, and true reports it as
        // successful.
        o.run = [this](const QString& program, const QStringList& arguments) {
            runs_ << QFileInfo(program).fileName() + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
            return true;
        };
        return o;
    }

    // What one run of the application leaves besides the components.
    void makeSupportFiles()
    {
        // The paths come from SupportPaths rather than home_, so the files land wherever the
        // application itself would put them.
        put(platform::SupportPaths::tmpFolder() + QStringLiteral("/ABC"), "Jane##$$####$$##");
        put(platform::SupportPaths::citationFolder() + QStringLiteral("/com.example.applescript"), "x");
        put(platform::SupportPaths::logFile(), "log");
        put(platform::SupportPaths::logFolder() + QStringLiteral("/com.velmora.carvelloRelay.log"), "relay log");
        put(platform::SupportPaths::logFolder() + QStringLiteral("/com.velmora.carvelloToDoRelay.log"), "todo log");
        put(platform::SupportPaths::preferencesFile(), "<plist/>");
    }

    // Members are built before SetUp runs, so the temporary home exists when the first file is put
    // there.
    TempHome home_;
    QStringList runs_;
};

TEST_F(DesktopComponentsTest, InstallDetectReinstallAndRemoveLeaveTheHomeAsItWas)
{
    // Taken before makeSupportFiles, so the final comparison also demands that the logs,
    // preferences and temporary files are gone.
    const QStringList before = listing(home_.path());
    makeSupportFiles();

    DesktopComponents components(options(QStringLiteral("4.5.0")));
    EXPECT_FALSE(components.serviceIsInstalled());
    EXPECT_FALSE(components.pluginIsInstalled());
    EXPECT_FALSE(components.actionsAreInstalled());
    EXPECT_FALSE(components.isLoginItemInstalled());

    components.installService();
    components.installPlugin();
    components.installActions();
    components.installLoginItem();
    EXPECT_TRUE(components.serviceIsInstalled());
    EXPECT_TRUE(components.pluginIsInstalled());
    EXPECT_TRUE(components.actionsAreInstalled());
    EXPECT_TRUE(components.isLoginItemInstalled());

    // Each component's files, and what they start.
    const QString relayEntry = read(components.serviceFiles().value(1));
    // The program path must be quoted in the entry. With fewer than two service files, value(1)
    // gives an empty path, read returns nothing and this check fails without an index out of
    // range.
    EXPECT_TRUE(relayEntry.contains(QStringLiteral("Exec=\"") + home_.filePath(QStringLiteral("opt/bin/ToDoRelay")) + QLatin1Char('"')))
        << relayEntry.toStdString();
    EXPECT_EQ(components.pluginFiles().size(), 4); // Nautilus, Dolphin, Caja, Nemo: each folder exists
    EXPECT_TRUE(QFileInfo(home_.filePath(QStringLiteral(".local/share/nautilus/scripts/Carvello"))).isExecutable());
    const QString ownEntry = read(home_.filePath(QStringLiteral(".local/share/applications/com.velmora.carvello.desktop")));
    EXPECT_TRUE(ownEntry.contains(QStringLiteral("Actions=contactFromText;contactFromClipboard;contactFromFile;contactsFromFileList;")));
    // The placeholder %F stands outside the quotes, where the desktop entry format expands it to
    // one argument per selected file.
    EXPECT_TRUE(ownEntry.contains(QStringLiteral("contactsFromFileList\" %F"))) << ownEntry.toStdString();
    EXPECT_TRUE(read(components.loginItemFile()).contains(QStringLiteral("Exec=\"") + options({}).carvelloProgram));
    EXPECT_TRUE(read(components.busServiceFile()).contains(QStringLiteral("Name=com.velmora.carvello")));
    EXPECT_EQ(components.loginItemFile(), home_.filePath(QStringLiteral(".config/autostart/carvello.desktop")));

    // A new version replaces the files of every component found.
    DesktopComponents newer(options(QStringLiteral("4.6.0")));
    // The 4.6.0 object removes what the 4.5.0 object wrote, so recognising own files must not
    // depend on an equal version. Removal comes first, and the loop below proves that the new
    // version was written.
    newer.removeService();
    newer.installService();
    newer.removeActions();
    newer.installActions();
    for (const QString& file : newer.serviceFiles() + QStringList{newer.actionFiles().first()})
        EXPECT_TRUE(read(file).contains(QStringLiteral("X-Velmora-Version=4.6.0"))) << file.toStdString();

    // The plugin and the login item were not reinstalled, so this removal meets files of both
    // versions. The returned list holds failures; empty means that all went.
    EXPECT_EQ(newer.removeComponents(), QStringList());
    EXPECT_FALSE(newer.serviceIsInstalled());
    EXPECT_FALSE(newer.pluginIsInstalled());
    EXPECT_FALSE(newer.actionsAreInstalled());
    EXPECT_FALSE(newer.isLoginItemInstalled());
    // Compares contents as well as names, so a neighbour's file that was rewritten fails here too.
    EXPECT_EQ(listing(home_.path()), before);
}

// A file of the user's own at one of our names is never replaced or removed, and its removal is
// reported as a failure rather than as done.
TEST_F(DesktopComponentsTest, TheUsersOwnFilesAtOurNamesAreLeftAndReported)
{
    const QString ownEntry = home_.filePath(QStringLiteral(".local/share/applications/com.velmora.carvello.desktop"));
    const QString ownAutostart = home_.filePath(QStringLiteral(".config/autostart/carvello.desktop"));
    // Both files are in place before any install and lack the marks of an installed entry.
    put(ownEntry, "[Desktop Entry]\nName=My Carvello\n");
    put(ownAutostart, "[Desktop Entry]\nName=My start\n");
    DesktopComponents components(options(QStringLiteral("4.5.0")));
    components.installActions();
    components.installLoginItem();
    EXPECT_EQ(read(ownEntry), QStringLiteral("[Desktop Entry]\nName=My Carvello\n"));
    // A file at the right path is not enough to count as installed.
    EXPECT_FALSE(components.isLoginItemInstalled());
    const QStringList failures = components.removeComponents();
    // One failure for each of the two foreign files; the other installed actions are removed
    // without a report.
    EXPECT_EQ(failures.size(), 2) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(ownEntry));
    EXPECT_EQ(read(ownAutostart), QStringLiteral("[Desktop Entry]\nName=My start\n"));
}

TEST_F(DesktopComponentsTest, FileManagerActionsOnlyWhereTheManagersFolderExists)
{
    // Leaves one of the four file managers, so the plugin's list shrinks from four files to one.
    QDir(home_.filePath(QStringLiteral(".local/share/kio"))).removeRecursively();
    QDir(home_.filePath(QStringLiteral(".local/share/nemo"))).removeRecursively();
    QDir(home_.filePath(QStringLiteral(".local/share/caja"))).removeRecursively();
    DesktopComponents components(options(QStringLiteral("4.5.0")));
    components.installPlugin();
    components.installActions();
    EXPECT_EQ(components.pluginFiles(), QStringList{home_.filePath(QStringLiteral(".local/share/nautilus/scripts/Carvello"))});
    // Installing must not create a folder for a manager that is absent.
    EXPECT_FALSE(QFileInfo::exists(home_.filePath(QStringLiteral(".local/share/kio"))));
    EXPECT_FALSE(QFileInfo::exists(home_.filePath(QStringLiteral(".local/share/nemo"))));
    EXPECT_TRUE(QFileInfo::exists(home_.filePath(QStringLiteral(".local/share/nautilus/scripts/New Contact from File"))));
    // The plugin's remaining file goes with this folder, and with no manager left the answer must
    // be no.
    QDir(home_.filePath(QStringLiteral(".local/share/nautilus"))).removeRecursively();
    EXPECT_FALSE(components.pluginIsInstalled());
}

// Each refused row breaks the rule in its own way, and most would pass a check that only compared
// the last part of the path with the product name.
TEST(SupportFolderRemoval, OnlyTheProductsOwnFolderInsideTheDataFolder)
{
    // With an empty product name, data folder plus slash plus name is the data folder itself. With
    // a home of "/", any absolute path lies inside the home. The climbing path resolves to a
    // folder directly under /home/jane, still in the home but outside the data folder.
    const struct {
        const char* name;
        const char* path;
        const char* product;
        const char* data;
        const char* home;
        bool removable;
    } cases[] = {
        {"the support folder", "/home/jane/.local/share/Carvello", "Carvello", "/home/jane/.local/share", "/home/jane", true},
        {"an empty product name names the data folder", "/home/jane/.local/share/", "", "/home/jane/.local/share", "/home/jane", false},
        {"the data folder itself", "/home/jane/.local/share", "share", "/home/jane/.local/share", "/home/jane", false},
        {"outside the home", "/srv/data/Carvello", "Carvello", "/srv/data", "/home/jane", false},
        {"a home of /", "/.local/share/Carvello", "Carvello", "/.local/share", "/", false},
        {"a path climbing out", "/home/jane/.local/share/../../Carvello", "Carvello", "/home/jane/.local/share", "/home/jane", false},
        {"an empty path", "", "Carvello", "/home/jane/.local/share", "/home/jane", false},
        {"a relative path", "share/Carvello", "Carvello", "share", "/home/jane", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::isRemovableSupportFolder(QString::fromUtf8(c.path), QString::fromUtf8(c.product),
                                                QString::fromUtf8(c.data), QString::fromUtf8(c.home)),
                  c.removable)
            << c.name;
}

} // namespace
} // namespace carvello::testing

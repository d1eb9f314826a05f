/*
 * Checks how the script bridge finds, starts, queries and commands other applications, with the
 * desktop it looks at replaced by a temporary one. Tests create desktop files, programs and a
 * process table on disk, or fill busNames, then call the bridge and look at the return value, the
 * recorded launches or the script sources. Installed, running and launch questions are answered
 * from those files and names, while bringing to front, quitting and driving Safari go out as
 * script text to the recording host. A script run with no queued answer counts as not true, which
 * some tests use as the negative case.
 */
#include "utilities/AppleScriptTool.h"

#include "platform/FileComments.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "support/TempHome.h"
#include "utilities/RecordingScriptHost.h"
#include "utilities/Log.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/xattr.h>

using carvello::platform::AppleEventDescriptor;
using carvello::platform::UserDefaults;
using carvello::platform::Workspace;
using carvello::testing::RecordingScriptHost;
using carvello::utilities::AppleScriptTool;
namespace DescType = carvello::platform::DescType;

namespace {

// A home with its own application folder, process table, bus names and launcher.
class ApplicationControlTest : public ::testing::Test {
protected:
    ApplicationControlTest() : defaults(home.filePath("prefs.plist"))
    {
        carvello::utilities::Log::setSettings(&defaults);
        savedDataDirs = qgetenv("XDG_DATA_DIRS");
        // Points the system-wide search into the temporary home, so applications on the real
        // machine can't change a result. The old value is read first because this line overwrites
        // it.
        qputenv("XDG_DATA_DIRS", home.filePath("system").toUtf8());
        QDir().mkpath(home.filePath(".local/share/applications"));
        QDir().mkpath(home.filePath("proc"));
        QDir().mkpath(home.filePath("bin"));

        Workspace::Options options;
        options.procRoot = home.filePath("proc");
        // Reads the member at the time of the call, not a copy, so a test can change busNames
        // after the workspace is built and the next query sees it.
        options.busNames = [this] { return busNames; };
        options.launcher = [this](const QString& program, const QStringList& arguments) {
            launches << (QStringList{program} + arguments);
            return launchSucceeds;
        };
        workspace = std::make_unique<Workspace>(options);
        Workspace::setSharedWorkspace(workspace.get());
    }
    ~ApplicationControlTest() override
    {
        Workspace::setSharedWorkspace(nullptr);
        carvello::utilities::Log::setSettings(nullptr);
        qputenv("XDG_DATA_DIRS", savedDataDirs);
    }

    // An installed application: an executable program and a desktop file naming it.
    QString install(const QString& identifier, const QString& extraLines = {}, const QString& execTail = " %U")
    {
        const QString program = home.filePath("bin/" + identifier + "-bin");
        QFile bin(program);
        EXPECT_TRUE(bin.open(QIODevice::WriteOnly));
        bin.write("#!/bin/sh\n");
        bin.close();
        bin.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile desktop(home.filePath(".local/share/applications/" + identifier + ".desktop"));
        EXPECT_TRUE(desktop.open(QIODevice::WriteOnly));
        // extraLines comes after Exec inside the same group, so an extra line needs its own
        // newline, as in "X-AppVersion=5.2.1\n". execTail starts with a space, otherwise it would
        // run into the program path.
        desktop.write(("[Desktop Entry]\nType=Application\nName=App\nExec=" + program + execTail + "\n" + extraLines)
                          .toUtf8());
        return program;
    }

    // A process of the program in the fake process table.
    void runProcess(int pid, const QString& program)
    {
        const QString folder = home.filePath("proc/" + QString::number(pid));
        QDir().mkpath(folder);
        // As in the Linux process table, the exe link in a numbered folder points at the program
        // file. The path must be the one install() returned for the process to match the
        // application.
        QFile::link(program, folder + "/exe");
    }

    carvello::testing::TempHome home;
    UserDefaults defaults;
    RecordingScriptHost host;
    std::unique_ptr<Workspace> workspace;
    QByteArray savedDataDirs;
    QStringList busNames;
    QList<QStringList> launches;
    bool launchSucceeds = true;
};

} // namespace

TEST_F(ApplicationControlTest, InstalledNeedsTheWholeIdentifierAndAnExecutableProgram)
{
    // This identifier starts with both com.foo and com.foobar, which are asked for below, so a
    // prefix match would wrongly find them.
    install("com.foobar.app");
    install("com.velmora.daylite");
    EXPECT_TRUE(AppleScriptTool::isApplicationInstalled("com.velmora.daylite"));
    EXPECT_TRUE(AppleScriptTool::isApplicationInstalled("COM.Velmora.DayLite"));
    EXPECT_FALSE(AppleScriptTool::isApplicationInstalled("com.foo"));
    EXPECT_FALSE(AppleScriptTool::isApplicationInstalled("com.foobar"));
    EXPECT_FALSE(AppleScriptTool::isApplicationInstalled(""));
    EXPECT_FALSE(AppleScriptTool::isApplicationInstalled(QString()));

    QFile::remove(home.filePath("bin/com.velmora.daylite-bin"));
    EXPECT_FALSE(AppleScriptTool::isApplicationInstalled("com.velmora.daylite"));
    // Deciding this never runs a script.
    EXPECT_TRUE(host.sources.isEmpty());
}

TEST_F(ApplicationControlTest, RunningByBusNameOrProcess)
{
    const QString program = install("org.example.mail");
    install("org.example.notes");
    struct Case {
        const char* name;
        QStringList bus;
        bool process;
        const char* identifier;
        bool expected;
    };
    // A bus name counts at any position and in any letter case, but only as a whole: neither
    // org.example.mailer nor x.org.example.mail stands for org.example.mail. org.example.calendar
    // is on the bus and still not running, because it has no desktop file.
    const Case cases[] = {
        {"first bus name", {"org.example.mail", "a.b", "c.d"}, false, "org.example.mail", true},
        {"last bus name", {"a.b", "c.d", "org.example.mail"}, false, "org.example.mail", true},
        {"letter case", {"ORG.Example.Mail"}, false, "org.example.MAIL", true},
        {"partial name", {"org.example.mailer", "x.org.example.mail"}, false, "org.example.mail", false},
        {"process only", {}, true, "org.example.mail", true},
        {"another program runs", {}, true, "org.example.notes", false},
        {"not installed", {"org.example.calendar"}, false, "org.example.calendar", false},
        {"nothing runs", {}, false, "org.example.mail", false},
    };
    for (const Case& c : cases) {
        busNames = c.bus;
        // The process table is rebuilt for each row, or process 4242 from one row would make a
        // later one such as "nothing runs" fail.
        QDir(home.filePath("proc")).removeRecursively();
        QDir().mkpath(home.filePath("proc"));
        if (c.process)
            runProcess(4242, program);
        EXPECT_EQ(AppleScriptTool::isApplicationRunning(c.identifier), c.expected) << c.name;
    }
}

TEST_F(ApplicationControlTest, LaunchStartsOnlyWhatIsInstalledAndNotRunning)
{
    const QString program = install("org.example.mail", {}, " --new-window \"two words\" %U");
    EXPECT_EQ(AppleScriptTool::launchApplication("org.example.nothing"), QString("False"));
    EXPECT_TRUE(launches.isEmpty());

    EXPECT_EQ(AppleScriptTool::launchApplication("org.example.mail"), QString("True"));
    ASSERT_EQ(launches.size(), 1);
    // The Exec line is split as a command line: the quotes keep two words together as one argument
    // and are removed, and the %U placeholder is dropped since there is nothing to open.
    EXPECT_EQ(launches[0], (QStringList{program, "--new-window", "two words"}));

    // An application that already runs gives True without a second launch, so the answer means
    // that it is running or was started, not that this call started it.
    busNames = {"org.example.mail"};
    EXPECT_EQ(AppleScriptTool::launchApplication("org.example.mail"), QString("True"));
    EXPECT_EQ(launches.size(), 1);

    busNames.clear();
    launchSucceeds = false;
    EXPECT_EQ(AppleScriptTool::launchApplication("org.example.mail"), QString("False"));
}

TEST_F(ApplicationControlTest, VersionAndRecordedDefaults)
{
    install("org.example.mail", "X-AppVersion=5.2.1\n");
    install("org.example.plain");
    EXPECT_EQ(AppleScriptTool::versionOfBundleIdentifier("org.example.mail"), QString("5.2.1"));
    EXPECT_EQ(AppleScriptTool::versionOfBundleIdentifier("org.example.plain"), QString(""));
    EXPECT_EQ(AppleScriptTool::versionOfBundleIdentifier("org.example.none"), QString(""));

    busNames = {"org.example.mail"};
    ::testing::internal::CaptureStderr();
    // Setting names are made from the display name without its space: "Example Mail" gives
    // isExampleMailInstalled, isExampleMailRunning and versionExampleMail.
    AppleScriptTool::recordApplicationDefaults("org.example.mail", "Example Mail", defaults);
    AppleScriptTool::recordApplicationDefaults("org.example.none", "No App", defaults);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(defaults.boolForKey("isExampleMailInstalled"));
    EXPECT_TRUE(defaults.boolForKey("isExampleMailRunning"));
    EXPECT_EQ(defaults.stringForKey("versionExampleMail"), QString("5.2.1"));
    EXPECT_FALSE(defaults.boolForKey("isNoAppInstalled"));
    EXPECT_FALSE(defaults.objectForKey("isNoAppRunning").toBool());
    // toBool() is false for a missing entry as well, so this line shows that the running state was
    // really written as false.
    EXPECT_TRUE(defaults.objectForKey("isNoAppRunning").isValid());
    EXPECT_EQ(defaults.stringForKey("versionNoApp"), QString("Not Installed"));
    // Written at log level 0 too.
    EXPECT_NE(logged.find("Example Mail is Installed - Running - Version: 5.2.1"), std::string::npos);
    EXPECT_NE(logged.find("No App is NOT installed"), std::string::npos);
}

// Values placed into composed scripts arrive escaped, so they cannot end the string literal.
TEST_F(ApplicationControlTest, ComposedScriptsEscapeTheirValues)
{
    // The last backslash, left single, would escape the closing quote of the literal and let the
    // value swallow the rest of the script. It is doubled, the inner quote gets a backslash, and
    // the carriage return stays as it is.
    AppleScriptTool::appToFront("Evil\" to quit\r\\");
    ASSERT_EQ(host.sources.size(), 1);
    EXPECT_EQ(host.sources[0], QString("tell application \"Evil\\\" to quit\r\\\\\" to activate"));

    AppleScriptTool::appToFrontByIdent("org.example.absent");
    EXPECT_EQ(host.sources.size(), 1);

    install("org.example.mail");
    AppleScriptTool::appToFrontByIdent("org.example.mail");
    ASSERT_EQ(host.sources.size(), 2);
    EXPECT_EQ(host.sources[1],
              QString("try\rtell application \"Finder\" to set AppName to name of application file id "
                      "\"org.example.mail\" as string \r tell application AppName to activate \r on error \r set "
                      "result to false \r end try "));

    host.answer(AppleEventDescriptor::descriptorWithBoolean(true));
    EXPECT_TRUE(AppleScriptTool::quitApplication("a\"b"));
    EXPECT_TRUE(host.sources.last().contains("application file id \"a\\\"b\" as string"));
    // The one queued answer was used up by the call before, so this run has no true result to
    // report, although the application is installed.
    EXPECT_FALSE(AppleScriptTool::quitApplication("org.example.mail"));

    defaults.setStringForKey("mail.example.com", "googleContactDomain");
    defaults.setStringForKey("tag\"x", "googleContactURLTag");
    host.answer(AppleEventDescriptor::descriptorWithBoolean(true));
    EXPECT_TRUE(AppleScriptTool::isGoogleContactsOpen(defaults));
    EXPECT_TRUE(host.sources.last().contains(
        "(URL contains \"mail.example.com\") and (URL contains \"tag\\\"x\")"));
}

TEST_F(ApplicationControlTest, ManageSafariFollowsTheSettings)
{
    defaults.setStringForKey("contacts.example.com", "googleContactDomain");
    defaults.setStringForKey("a\\b", "googleContactURLTag");
    defaults.setBoolForKey(true, "launchSafari");
    defaults.setBoolForKey(true, "isSafariRunning");
    defaults.setIntegerForKey(1, "newSafariTab");

    // The settings made above favour opening the page, so the empty source list can only come from
    // useSafari being off.
    defaults.setBoolForKey(false, "useSafari");
    AppleScriptTool::manageSafari(defaults);
    EXPECT_TRUE(host.sources.isEmpty());

    // Launch wanted and not running: activate, then open the page in a new document.
    defaults.setBoolForKey(true, "useSafari");
    defaults.setBoolForKey(false, "isSafariRunning");
    defaults.setIntegerForKey(0, "newSafariTab");
    AppleScriptTool::manageSafari(defaults);
    ASSERT_EQ(host.sources.size(), 2);
    EXPECT_EQ(host.sources[0], QString("tell application \"Safari\" to activate"));
    // The backslash in the tag a\b is doubled in the script, since the address stands inside a
    // string literal.
    EXPECT_EQ(host.sources[1], QString("tell application \"Safari\" \r make new document \r set URL of front document "
                                       "to \"http://contacts.example.com/mail/a\\\\b\" \r end tell"));

    // Running, the page already open: only the script that brings its tab forward.
    host.sources.clear();
    defaults.setBoolForKey(true, "isSafariRunning");
    // This answers the first script, which asks whether the page is open; true leads to its tab
    // being brought forward instead of the page being opened again.
    host.answer(AppleEventDescriptor::descriptorWithBoolean(true));
    AppleScriptTool::manageSafari(defaults);
    ASSERT_EQ(host.sources.size(), 2);
    EXPECT_TRUE(host.sources[1].startsWith("tell application \"Safari\" \r set winList"));
    EXPECT_TRUE(host.sources[1].contains("click menu item 8 of menu 5 of menu bar 1"));

    // Running, page not open, new tab wanted.
    host.sources.clear();
    defaults.setIntegerForKey(1, "newSafariTab");
    // With no answer queued the question counts as no, and newSafariTab at 1 selects a new tab
    // where 0 selected a new document.
    AppleScriptTool::manageSafari(defaults);
    ASSERT_EQ(host.sources.size(), 2);
    EXPECT_TRUE(host.sources[1].contains("set u to \"http://contacts.example.com/mail/a\\\\b\""));
    EXPECT_TRUE(host.sources[1].contains("make new tab at end of tabs"));

    // Not running and no launch wanted: nothing.
    host.sources.clear();
    defaults.setBoolForKey(false, "isSafariRunning");
    defaults.setBoolForKey(false, "launchSafari");
    AppleScriptTool::manageSafari(defaults);
    EXPECT_TRUE(host.sources.isEmpty());
}

TEST_F(ApplicationControlTest, FileCommentIsStoredWhole)
{
    const QString path = home.filePath("card.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray probe = QFile::encodeName(path);
    // User attributes depend on the file system, so one is tried on this very file first. Where
    // that is refused the test is skipped instead of failing.
    if (::setxattr(probe.constData(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes";

    const QString comment = "From \"Ann\" \\ captured\nsecond line";
    EXPECT_TRUE(AppleScriptTool::setFinderCommentsForFilePath(path, comment));
    EXPECT_EQ(carvello::platform::FileComments::comment(path), comment);

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(AppleScriptTool::setFinderCommentsForFilePath(home.filePath("missing.txt"), "x"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("missing.txt"), std::string::npos);
    EXPECT_TRUE(host.sources.isEmpty());
}

TEST_F(ApplicationControlTest, CoreEventGoesToTheSystemProcess)
{
    // The method must hand the host's status back unchanged, so a nonzero value is set that can't
    // be mistaken for a default of 0.
    host.sendStatus = -600;
    AppleScriptTool tool;
    EXPECT_EQ(tool.sendAppleEventToSystemProcess(carvello::platform::fourCharCode("rrst")), -600);
    ASSERT_EQ(host.sentEvents.size(), 1u);
    const AppleEventDescriptor& event = host.sentEvents[0];
    EXPECT_EQ(event.eventClass(), carvello::platform::fourCharCode("aevt"));
    EXPECT_EQ(event.eventID(), carvello::platform::fourCharCode("rrst"));
    EXPECT_EQ(event.returnID(), -1);
    const AppleEventDescriptor target = event.targetDescriptor();
    EXPECT_EQ(target.descriptorType(), DescType::ProcessSerialNumber);
    // The target is two 32-bit words, 0 and 1, in the machine's own byte order; comparing the 8
    // bytes as they lie in memory keeps the check right for either byte order.
    const quint32 psn[2] = {0, 1};
    EXPECT_EQ(target.data(), QByteArray(reinterpret_cast<const char*>(psn), 8));
}

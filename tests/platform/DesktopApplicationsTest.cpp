/*
 * Checks how installed applications are found, read, matched to running processes and started,
 * using desktop files and programs written into a temporary home. The fixture points XDG_DATA_DIRS
 * at two folders under that home before a test body runs, so lookups see the files the test wrote.
 * The tests go from folder order and lookup through parsing an entry and splitting its Exec line
 * to finding the program. The last two drive a Workspace, one against a made-up proc tree and one
 * by really starting a script and reading what it wrote.
 */
#include "platform/DesktopApplications.h"
#include "platform/Workspace.h"
#include "support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace DesktopApplications = carvello::platform::DesktopApplications;
using carvello::platform::DesktopEntry;
using carvello::platform::Workspace;

namespace {

// A temporary home whose data home and two system data folders hold desktop files.
class XdgFolders : public ::testing::Test {
protected:
    XdgFolders()
    {
        saved = qgetenv("XDG_DATA_DIRS");
        // sys2 gets a trailing slash on purpose: FoldersInOrderOfPrecedence still expects
        // "sys2/applications" with a single slash.
        qputenv("XDG_DATA_DIRS", (home.filePath("sys1") + ":" + home.filePath("sys2") + "/").toUtf8());
    }
    ~XdgFolders() override { qputenv("XDG_DATA_DIRS", saved); }

    // Creates the parent folders as needed and replaces an existing file. The assertion returns
    // from this helper only, so a test goes on after a failed write, though it is marked as
    // failed.
    void write(const QString& relative, const QByteArray& content)
    {
        const QString path = home.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QString executable(const QString& relative)
    {
        write(relative, "#!/bin/sh\n");
        // The mode is set after writing, because the execute bit is what separates this file from
        // one made by write() alone.
        QFile::setPermissions(home.filePath(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return home.filePath(relative);
    }

    carvello::testing::TempHome home;
    QByteArray saved;
};

} // namespace

TEST_F(XdgFolders, FoldersInOrderOfPrecedence)
{
    EXPECT_EQ(DesktopApplications::applicationFolders(),
              (QStringList{home.filePath(".local/share/applications"), home.filePath("sys1/applications"),
                           home.filePath("sys2/applications")}));
}

// An identifier matches the whole file name without its extension, in any letter case, and the
// first folder in order of precedence wins.
TEST_F(XdgFolders, LookupByWholeIdentifier)
{
    write("sys1/applications/com.foobar.desktop", "[Desktop Entry]\nName=Foobar\nExec=foobar\n");
    write("sys1/applications/org.example.Mail.desktop", "[Desktop Entry]\nName=System Mail\nExec=mail\n");
    write(".local/share/applications/org.example.Mail.desktop", "[Desktop Entry]\nName=My Mail\nExec=mymail\n");
    write("sys2/applications/org.example.Gone.desktop", "[Desktop Entry]\nName=Gone\nExec=gone\n");
    // Hidden=true in the user's folder masks the entry of the same name in sys2, so the lookup
    // must stop here and not go on to the later folder.
    write(".local/share/applications/org.example.Gone.desktop", "[Desktop Entry]\nHidden=true\n");
    // A subfolder becomes part of the identifier, joined with a dash:
    // vendor/org.example.Nested.desktop is found as vendor-org.example.Nested and not by its bare
    // file name.
    write("sys2/applications/vendor/org.example.Nested.desktop", "[Desktop Entry]\nName=Nested\nExec=n\n");
    write("sys2/applications/org.example.Broken.desktop", "Name=No group\n");

    struct Case {
        const char* identifier;
        const char* name; // nullptr: not found
    };
    // The misses guard against loose matching: "com.foo" is only a prefix of com.foobar, "foobar"
    // only its end, and the "../" path would reach a real file if the identifier were simply
    // pasted into a path.
    const Case cases[] = {
        {"com.foobar", "Foobar"},
        {"com.foo", nullptr},
        {"foobar", nullptr},
        {"com.foobar.desktop", nullptr},
        {"org.example.Mail", "My Mail"},
        {"ORG.EXAMPLE.MAIL", "My Mail"},
        {"org.example.Gone", nullptr},
        {"vendor-org.example.Nested", "Nested"},
        {"org.example.Nested", nullptr},
        {"org.example.Broken", nullptr},
        {"../sys1/applications/com.foobar", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<DesktopEntry> entry = DesktopApplications::entryForIdentifier(c.identifier);
        EXPECT_EQ(entry.has_value(), c.name != nullptr) << c.identifier;
        // Both sides are tested first, so that a mismatch already reported above leads neither to
        // reading an empty optional nor to building a string from null.
        if (entry && c.name)
            EXPECT_EQ(entry->name, QString(c.name)) << c.identifier;
    }
    // The id keeps the .desktop ending, although the identifier used for the lookup must not have
    // it.
    EXPECT_EQ(DesktopApplications::entryForIdentifier("vendor-org.example.Nested")->id,
              QString("vendor-org.example.Nested.desktop"));
}

TEST_F(XdgFolders, ReadsTheDesktopEntryGroupOnly)
{
    // Holds near misses for each field: a translated name, two other keys ending in Version, and a
    // second group with its own Name and Exec that would replace the first ones if groups were not
    // told apart. The "\\s" reaches the file as \s, the escape for a space.
    write("sys1/applications/x.desktop", "# comment\n[Desktop Entry]\nType=Application\nName=Mail\\sBox\n"
                                         "Name[de]=Postfach\nIcon=mail\nX-Desktop-File-Install-Version=0.26\n"
                                         "X-AppVersion=3.1\nX-Other-Version=9\nExec=/usr/bin/mail --compose %u\n"
                                         "[Desktop Action New]\nName=Other\nExec=other\n");
    const std::optional<DesktopEntry> entry = DesktopApplications::readDesktopFile(home.filePath("sys1/applications/x.desktop"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, QString("Mail Box"));
    EXPECT_EQ(entry->icon, QString("mail"));
    EXPECT_EQ(entry->version, QString("3.1"));
    // The field code %u stands for a URL to open; none is given, so it leaves no argument behind,
    // not even an empty one.
    EXPECT_EQ(entry->arguments, (QStringList{"/usr/bin/mail", "--compose"}));
    EXPECT_FALSE(DesktopApplications::readDesktopFile(home.filePath("none.desktop")));
}

TEST(DesktopExec, SplitsByTheQuotingRulesAndDropsFieldCodes)
{
    struct Case {
        QString exec;
        QStringList expected;
    };
    // A field code inside a word vanishes but the word stays, so --file=%f becomes "--file=",
    // while %% gives a plain percent sign. Quotes keep spaces together, and "" survives as an
    // empty argument. Within quotes a backslash escapes a quote, dollar, backslash or backtick.
    // Shell syntax such as $( or ; is ordinary text split at spaces.
    const Case cases[] = {
        {"mail %U", {"mail"}},
        {"mail --file=%f -x", {"mail", "--file=", "-x"}},
        {"\"/opt/My App/run\" --name \"a \\\"b\\\" \\$HOME \\\\ \\`x\\`\"", {"/opt/My App/run", "--name", "a \"b\" $HOME \\ `x`"}},
        {"run 100%% %i %c %k", {"run", "100%"}},
        {"run $(rm -rf ~) ; echo", {"run", "$(rm", "-rf", "~)", ";", "echo"}},
        {"run \"\" end", {"run", "", "end"}},
        {"  spaced   out  ", {"spaced", "out"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopApplications::splitExec(c.exec), c.expected) << c.exec.toStdString();
}

TEST_F(XdgFolders, ProgramsResolveToExecutables)
{
    const QString program = executable("bin/mailer");
    // Written without the execute bit, so the file exists but must not count as a program.
    write("bin/notexec", "x");
    DesktopEntry entry;
    entry.arguments = {program};
    EXPECT_EQ(DesktopApplications::resolvedProgram(entry), program);
    entry.arguments = {home.filePath("bin/notexec")};
    EXPECT_EQ(DesktopApplications::resolvedProgram(entry), QString());
    // A bare name is searched for on the system. Where sh lives differs between machines, so only
    // a non-empty answer is expected.
    entry.arguments = {"sh"};
    EXPECT_FALSE(DesktopApplications::resolvedProgram(entry).isEmpty());
    // A relative path with a slash is refused, even though a file of that path exists under the
    // temporary home.
    entry.arguments = {"bin/mailer"};
    EXPECT_EQ(DesktopApplications::resolvedProgram(entry), QString());
    entry.arguments = {};
    EXPECT_EQ(DesktopApplications::resolvedProgram(entry), QString());
}

TEST_F(XdgFolders, ProcessesOfAProgram)
{
    const QString program = executable("bin/mailer");
    const QString other = executable("bin/mailer-helper");
    const QString proc = home.filePath("proc");
    // Lays out one process folder the way /proc does: exe is a symbolic link to the program and
    // cmdline holds the arguments, separated by NUL bytes. An empty exe makes no link, which
    // leaves cmdline as the only evidence.
    auto addProcess = [&](const QString& pid, const QString& exe, const QByteArray& cmdline) {
        QDir().mkpath(proc + "/" + pid);
        if (!exe.isEmpty())
            QFile::link(exe, proc + "/" + pid + "/exe");
        QFile file(proc + "/" + pid + "/cmdline");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cmdline);
    };
    Workspace::Options options;
    options.procRoot = proc;
    // No bus names are reported, so the answers below can come only from the proc folder.
    options.busNames = [] { return QStringList(); };
    const Workspace workspace(options);

    struct Case {
        const char* name;
        QString exe;
        QByteArray cmdline;
        bool expected;
    };
    // The explicit lengths keep the closing NUL: "mailer" has 6 characters, so 7 bytes are taken.
    // Arguments must match whole, which is why mailer-helper is not mailer, either as a bare name
    // or as a path.
    const Case cases[] = {
        {"exe link", program, QByteArray("whatever\0", 9), true},
        {"other program", other, (other + QString(QChar(0))).toUtf8(), false},
        {"interpreter running it", "", ("/usr/bin/python3" + QString(QChar(0)) + program + QString(QChar(0))).toUtf8(), true},
        {"unreadable exe, path in cmdline", "", (program + QString(QChar(0)) + "--x").toUtf8(), true},
        {"bare name as written", "", QByteArray("mailer\0", 7), true},
        {"longer bare name", "", QByteArray("mailer-helper\0", 14), false},
        {"prefix of the path", "", (program + "-helper").toUtf8(), false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty tree, or a process left by the case before could supply
        // the match.
        QDir(proc).removeRecursively();
        addProcess("100", c.exe, c.cmdline);
        // This folder would match in each case if names that are not numbers were read, turning
        // the false cases true.
        addProcess("self", program, program.toUtf8()); // not a process number
        EXPECT_EQ(workspace.isProgramRunning(program, "mailer"), c.expected) << c.name;
    }
}

TEST_F(XdgFolders, LaunchStartsTheProgramWithoutAShell)
{
    const QString out = home.filePath("launched.txt");
    const QString program = home.filePath("bin/recorder");
    // The script writes one argument per line to a temporary name and then renames it, so the
    // output file appears only once it is complete and the polling loop cannot read half of it.
    write("bin/recorder", ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + out + ".tmp && mv " + out +
                           ".tmp " + out + "\n")
                              .toUtf8());
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The first argument would create the file "pwned" if a shell ever expanded it. %F must
    // disappear, and the entry is found although it has no Name.
    write(".local/share/applications/org.example.Recorder.desktop",
          ("[Desktop Entry]\nExec=" + program + " \"$(touch " + home.filePath("pwned") + ")\" \"two words\" %F\n").toUtf8());

    const Workspace workspace;
    const std::optional<DesktopEntry> entry = workspace.installedApplication("org.example.Recorder");
    ASSERT_TRUE(entry);
    EXPECT_EQ(workspace.absolutePathForAppBundleWithIdentifier("org.example.Recorder"),
              home.filePath(".local/share/applications/org.example.Recorder.desktop"));
    ASSERT_TRUE(workspace.launchApplication(*entry));

    QElapsedTimer clock;
    clock.start();
    // The launch does not wait for the program to finish, so the test looks every 20 ms, for 10
    // seconds at most.
    while (!QFile::exists(out) && clock.elapsed() < 10000)
        QThread::msleep(20);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString expected = "$(touch " + home.filePath("pwned") + ")\ntwo words\n";
    EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), expected.toStdString());
    EXPECT_FALSE(QFile::exists(home.filePath("pwned")));
}

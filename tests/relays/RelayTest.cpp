/*
 * Exercises the relays at two levels. The fixture tests run the built relay programs as child
 * processes, feed them text through PRIMARY or standard input, and compare the command that
 * arrives with the single service file left in the temporary folder. The remaining tests call the
 * relay, service file and selection code directly, with replacements for the bus names, the
 * launcher and the application in front. Test and child share the folders given by SupportPaths,
 * so the loops over the relays empty the temporary folder before each run.
 */
#include "RelayTestEnvironment.h"
#include "relays/Relay.h"
#include "relays/Selection.h"
#include "relays/ServiceFile.h"

#include "platform/CarvelloBusService.h"
#include "platform/FrontApplication.h"
#include "platform/SupportPaths.h"
#include "platform/Workspace.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include <sys/stat.h>

namespace carvello::testing {
namespace {

using relays::RelayKind;
namespace ServiceFile = relays::ServiceFile;

// A file that cannot be opened gives a null string, which compares equal to the content of an
// empty file. The polling loops rely on this: "not there yet" and "nothing in it yet" look the
// same.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList tmpFiles()
{
    return QDir(platform::SupportPaths::tmpFolder()).entryList(QDir::Files, QDir::Name);
}

// Runs a relay program to its end while this process's event loop serves the bus and the selection.
int runProgram(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // Null and empty input differ here. Null means nothing is piped and the child reads end of
    // file from the null device; an empty but non-null array still gets a pipe, which is closed at
    // once.
    if (input.isNull())
        process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!input.isNull()) {
        // QProcess buffers the bytes, so writing right after start() is fine. Closing the channel
        // sends end of file once they are written; without it a child reading to the end would
        // wait until the timeout.
        process.write(input);
        process.closeWriteChannel();
    }
    loop.exec();
    // Still running here means the 60 second timer ended the loop. The child is killed and reaped
    // before the QProcess goes out of scope, and -1 stands for both this and a crash, so neither
    // can pass for an exit code of 0 or 1.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Waits without blocking: events of this process, such as selection requests from the X server,
// are still handled during the pause.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// One relay program with the bus method it must call. The contact flag selects the expected
// layout, three fields when true and four when false, and which log is shown on failure.
struct RelayCase {
    const char* name;
    const char* program;
    const char* command;
    bool contact;
};

const RelayCase kRelays[] = {
    {"contact", CARVELLO_RELAY_PROGRAM, "contactFromServiceFile", true},
    {"todo", CARVELLO_TODO_RELAY_PROGRAM, "todoFromServiceFile", false},
    {"things", CARVELLO_THINGS_RELAY_PROGRAM, "thingsEventFromServiceFile", false},
};

class RelayProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(platform::SupportPaths::tmpFolder())); }

    // The single service file a request left, checked for its kind; its content.
    QString serviceFileContent(const RelayCase& relay)
    {
        const QStringList files = tmpFiles();
        // The name must be exactly 36 upper-case hex digits or dashes, so a leftover under another
        // name is not counted, though the failure message lists it.
        const QStringList services = files.filter(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}$")));
        EXPECT_EQ(services.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
        // ASSERT macros need a void function, hence EXPECT plus a return. The null string splits
        // into one field, so the caller's check for three or four fields then stops the test.
        if (services.size() != 1)
            return {};
        const QString path = QDir(platform::SupportPaths::tmpFolder()).filePath(services.first());
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // Masking with 07777 compares the set-id and sticky bits as well as the permissions, so
        // the file must be readable and writable by its owner and nothing more.
        EXPECT_EQ(info.st_mode & 07777, 0600u) << relay.name;
        return readText(path);
    }

    TempHome home_;
};

// Carvello runs (this process owns its bus name): each relay hands it the file for the selected
// text, whether selected on the X server or piped in.
TEST_F(RelayProgramTest, EachRelayWritesItsFileAndSendsItsCommandToARunningCarvello)
{
    platform::CarvelloBusService service;
    QStringList received;
    // The reply is sent from this process, so commands are recorded only while the event loop
    // runs, which it does inside runProgram.
    service.setDispatcher([&](const QString& method, const QVariantList& arguments) {
        received << method + QLatin1Char(' ') + arguments.value(0).toString();
        return platform::CarvelloBusService::Reply{};
    });
    ASSERT_EQ(service.claim(), platform::CarvelloBusService::Claim::Owned);

    for (const bool primary : {true, false}) {
        if (primary && !g_relayHaveX11)
            continue;
        for (const RelayCase& relay : kRelays) {
            SCOPED_TRACE(std::string(relay.name) + (primary ? " from PRIMARY" : " from standard input"));
            // Leaves no file from the previous relay. Both the single-file check and
            // tmpFiles().first() below depend on the folder holding just this run's file.
            QDir(platform::SupportPaths::tmpFolder()).removeRecursively();
            QDir().mkpath(platform::SupportPaths::tmpFolder());
            received.clear();
            const QString text = QStringLiteral("Jane Doe\nAcme Ltd\n+44 20 7946 0001");
            // Stays null in the PRIMARY round, which makes runProgram attach the null device, so
            // the text can reach the relay only through the selection.
            QByteArray input;
            if (primary) {
                QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
                spin(100);
            } else {
                input = text.toUtf8();
            }
            ASSERT_EQ(runProgram(QString::fromUtf8(relay.program), {}, input), 0)
                << readText(QDir(platform::SupportPaths::logFolder()).filePath(relays::identityOf(
                       relay.contact ? RelayKind::Contact : RelayKind::ToDo).logFileName)).toStdString();
            const QStringList fields = serviceFileContent(relay).split(ServiceFile::separator());
            // A contact file holds text, a second field and the source application; the other two
            // relays write text, two coordinates and a last field. The count is asserted because
            // the indexing below needs it.
            ASSERT_EQ(fields.size(), relay.contact ? 3 : 4);
            EXPECT_EQ(fields[0], text);
            if (!relay.contact) {
                // Coordinates carry an optional minus sign and exactly six decimals: "-3.250000"
                // matches, "-3.25" and "-3,250000" do not.
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d{6}$")).match(fields[1]).hasMatch()) << fields[1].toStdString();
                EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+\\.\\d{6}$")).match(fields[2]).hasMatch()) << fields[2].toStdString();
            }
            // Exactly one command per run. A repeated send would fail here, and an empty list must
            // not reach first().
            ASSERT_EQ(received.size(), 1);
            EXPECT_EQ(received.first(), QString::fromUtf8(relay.command) + QLatin1Char(' ')
                                            + QDir(platform::SupportPaths::tmpFolder()).filePath(tmpFiles().first()));
        }
    }
}

// Carvello stopped: the relay starts it from its desktop entry and the started Carvello gets the
// command with the file.
TEST_F(RelayProgramTest, EachRelayStartsCarvelloWhenItIsNotRunning)
{
    const QString record = home_.filePath(QStringLiteral("commands.txt"));
    const QString applications = home_.filePath(QStringLiteral(".local/share/applications"));
    ASSERT_TRUE(QDir().mkpath(applications));
    QFile entry(QDir(applications).filePath(QStringLiteral("com.velmora.carvello.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The entry starts this same test binary in its fake mode, with both paths quoted in case they
    // hold spaces. The two-argument arg() fills both places in one pass, so a "%2" inside the
    // first path would not be replaced.
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Carvello\nExec=\"%1\" --fake-carvello \"%2\"\n")
                    .arg(QCoreApplication::applicationFilePath(), record)
                    .toUtf8());
    // Closing flushes the entry to disk; the relay is another process and would otherwise find an
    // empty file.
    entry.close();

    for (const RelayCase& relay : kRelays) {
        SCOPED_TRACE(relay.name);
        // The fake Carvello appends, so an old record would end the wait below at once and add a
        // second line to the comparison.
        QFile::remove(record);
        QDir(platform::SupportPaths::tmpFolder()).removeRecursively();
        QDir().mkpath(platform::SupportPaths::tmpFolder());
        ASSERT_EQ(runProgram(QString::fromUtf8(relay.program), {}, QByteArrayLiteral("Jane Doe, Acme")), 0);
        // The fake Carvello quits shortly after its command; wait for the name to go.
        QElapsedTimer timer;
        timer.start();
        while (readText(record).isEmpty() && timer.elapsed() < 10000)
            spin(50);
        EXPECT_EQ(readText(record), QString::fromUtf8(relay.command) + QLatin1Char('\t')
                                        + QDir(platform::SupportPaths::tmpFolder()).filePath(tmpFiles().value(0))
                                        + QLatin1Char('\n'));
        // The next relay must find the name free, or it would hand its file to the old instance
        // instead of starting a new one. The timer is not restarted, so the 20 seconds include the
        // wait for the record.
        const relays::Relay probe(RelayKind::Contact, {});
        while (probe.isCarvelloRunning() && timer.elapsed() < 20000)
            spin(50);
    }
}

// Each relay keeps its own log: a to-do request right after a contact request leaves the contact
// relay's lines in place. Without Carvello on the bus and no way to start it, both fail to launch.
TEST_F(RelayProgramTest, RelaysKeepSeparateLogsAndReportAFailedLaunch)
{
    // Both programs run before either log is read; that order is what shows the second run left
    // the first log alone. Exit code 1 reports the failed launch.
    EXPECT_EQ(runProgram(QString::fromUtf8(CARVELLO_RELAY_PROGRAM), {}, QByteArrayLiteral("Jane")), 1);
    EXPECT_EQ(runProgram(QString::fromUtf8(CARVELLO_TODO_RELAY_PROGRAM), {}, QByteArrayLiteral("Call Jane")), 1);
    const QDir logs(platform::SupportPaths::logFolder());
    for (const RelayKind kind : {RelayKind::Contact, RelayKind::ToDo}) {
        const QString log = readText(logs.filePath(relays::identityOf(kind).logFileName));
        EXPECT_TRUE(log.contains(QStringLiteral("Unable to determine path to Carvello"))) << log.toStdString();
        EXPECT_TRUE(log.contains(relays::unableToLaunchError())) << log.toStdString();
    }
    // A request that could not be delivered must not leave its service file behind.
    EXPECT_TRUE(tmpFiles().isEmpty());
}

// The application in front is asked before Carvello is launched, so the source is never Carvello.
TEST(RelayContact, ReadsTheSourceApplicationBeforeLaunchingCarvello)
{
    TempHome home;
    QStringList events;
    struct RecordingFront : platform::FrontApplicationSource {
        // The override is const, yet it can still append: constness covers the pointer, not the
        // list it points to. The list is the one the launcher writes to, which gives a single
        // order of events.
        QStringList* events;
        QString frontApplicationIdentifier() const override
        {
            *events << QStringLiteral("front");
            return QStringLiteral("org.example.Mail");
        }
    } front;
    front.events = &events;
    platform::Workspace::Options workspaceOptions;
    // An empty list of bus names makes Carvello look stopped, so the relay takes the launch path.
    workspaceOptions.busNames = [] { return QStringList(); };
    workspaceOptions.launcher = [&](const QString&, const QStringList&) {
        events << QStringLiteral("launch");
        return true;
    };
    platform::Workspace workspace(workspaceOptions);
    const QString applications = home.filePath(QStringLiteral(".local/share/applications"));
    QDir().mkpath(applications);
    QFile entry(QDir(applications).filePath(QStringLiteral("com.velmora.carvello.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Carvello\nExec=/bin/true\n");
    entry.close();
    QDir().mkpath(platform::SupportPaths::tmpFolder());

    relays::Relay::Options options;
    options.workspace = &workspace;
    options.front = &front;
    // No waiting time, a delay that returns at once and an unreachable bus address keep the test
    // quick and away from a real Carvello. The command cannot arrive, so only the order of events
    // and the written file are checked.
    options.launchWaitSeconds = 0;
    options.busAddress = QStringLiteral("unix:path=/nonexistent/bus");
    options.delay = [](int) {};
    // The options hold plain pointers to workspace and front. Both are declared earlier and so
    // outlive the relay.
    const relays::Relay relay(RelayKind::Contact, options);
    relays::Selection selection;
    selection.plainText = QStringLiteral("Jane Doe");
    relay.handle(selection);
    EXPECT_EQ(events, (QStringList{QStringLiteral("front"), QStringLiteral("launch")}));
    const QStringList fields = readText(relay.lastServiceFile()).split(ServiceFile::separator());
    EXPECT_EQ(fields.value(2), QStringLiteral("org.example.Mail"));
}

TEST(ServiceFileTest, AFieldHoldingTheSeparatorIsRefusedAndNothingIsWritten)
{
    TempHome home;
    const QString folder = home.filePath(QStringLiteral("tmp"));
    QDir().mkpath(folder);
    // The separator is refused in the first, middle and last field, for both layouts. The accepted
    // row has an empty middle field, which must survive the round trip: split() keeps empty parts,
    // so three fields come back.
    const struct {
        QStringList fields;
        bool written;
    } cases[] = {
        {ServiceFile::contactFields(QStringLiteral("Jane"), QStringLiteral(""), QStringLiteral("org.example.Mail")), true},
        {ServiceFile::contactFields(QStringLiteral("Jane##$$##Doe"), QStringLiteral(""), QStringLiteral("x")), false},
        {ServiceFile::contactFields(QStringLiteral("Jane"), QStringLiteral("cite ##$$## more"), QStringLiteral("x")), false},
        {ServiceFile::toDoFields(QStringLiteral("Call"), 1, 2, QStringLiteral("a##$$##b")), false},
    };
    for (const auto& c : cases) {
        QString error;
        const QString path = ServiceFile::write(folder, c.fields, &error);
        EXPECT_EQ(!path.isNull(), c.written) << c.fields.join(QLatin1Char('|')).toStdString();
        if (c.written)
            EXPECT_EQ(readText(path).split(ServiceFile::separator()), c.fields);
        else
            EXPECT_TRUE(error.contains(ServiceFile::separator()));
    }
    // Four writes were tried and one accepted, so a single file shows that the refused ones left
    // nothing, not even a partial file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
    // No folder: nothing is created.
    QString error;
    EXPECT_TRUE(ServiceFile::write(home.filePath(QStringLiteral("missing")), {QStringLiteral("x")}, &error).isNull());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("missing"))));
}

TEST(ServiceFileTest, CoordinatesUseAPointWhateverTheLocale)
{
    // German writes 12.5 as "12,5". The default locale is global to the process, so it is set to C
    // again before the check and later tests do not run under German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList fields = ServiceFile::toDoFields(QStringLiteral("t"), 12.5, -3.25, QStringLiteral("s"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(fields, (QStringList{QStringLiteral("t"), QStringLiteral("12.500000"), QStringLiteral("-3.250000"),
                                   QStringLiteral("s")}));
}

TEST(RelaySelection, ContactTextChoice)
{
    // A null pointer means the selection lacks that format. Tabular text comes first, then rich
    // text with its tags removed, then plain text. The exception is rich text that mentions
    // facebook while the plain text does not: "Jane" is then taken over "Jane facebook.com/jane".
    const struct {
        const char* name;
        const char* plain;
        const char* html;
        const char* tabular;
        const char* chosen;
    } cases[] = {
        {"tabular wins", "plain", "<b>rich</b>", "a\tb", "a\tb"},
        {"rich over plain", "plain", "<b>rich</b>", nullptr, "rich"},
        {"facebook only in rich text", "Jane", "<p>Jane facebook.com/jane</p>", nullptr, "Jane"},
        {"facebook in both", "Jane facebook.com/jane", "<p>Jane facebook.com/x</p>", nullptr, "Jane facebook.com/x"},
        {"plain only", "plain", nullptr, nullptr, "plain"},
        {"nothing", nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        relays::Selection selection;
        selection.plainText = c.plain ? QString::fromUtf8(c.plain) : QString();
        selection.html = c.html ? QString::fromUtf8(c.html) : QString();
        selection.tabularText = c.tabular ? QString::fromUtf8(c.tabular) : QString();
        EXPECT_EQ(relays::chooseContactText(selection), QString::fromUtf8(c.chosen)) << c.name;
    }
}

TEST(RelaySelection, SocialLinksTakeTheLastMatchAndLoseHttp)
{
    const QVariantMap social = relays::extractSocial(QStringLiteral(
        "<a href=\"http://www.twitter.com/first\">t</a> <a href='HTTP://twitter.com/second'>t</a>"
        " <a href=\"https://www.linkedin.com/in/jane\">l</a> <a href=\"http://example.com\">x</a>"));
    // Only four links are given, so eight entries show that networks without a match are in the
    // map too, while example.com adds none of its own.
    EXPECT_EQ(social.size(), 8);
    EXPECT_EQ(social.value(QStringLiteral("twitter")).toString(), QStringLiteral("twitter.com/second"));
    EXPECT_EQ(social.value(QStringLiteral("linkedIn")).toString(), QStringLiteral("https://www.linkedin.com/in/jane"));
    EXPECT_EQ(social.value(QStringLiteral("facebook")).toString(), QStringLiteral(""));
}

} // namespace
} // namespace carvello::testing

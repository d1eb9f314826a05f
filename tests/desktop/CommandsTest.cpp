// The scripting commands through the command-line client and through the bus, on the private
// session bus of the test, and the saved card read by real peers: khard, and vdirsyncer syncing
// the folder to a Radicale server on 127.0.0.1.
#include "platform/CarvelloBus.h"
#include "platform/PropertyList.h"
#include "platform/ScriptHost.h"
#include "support/ProgramOnBus.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#ifndef CARVELLO_PROGRAM
#error "CARVELLO_PROGRAM names the program under test"
#endif

namespace carvello::testing {
namespace {

using platform::CarvelloBus::registeredNames;
using platform::CarvelloBus::serviceName;

// The tests look for these values in the card, the archive and the peers' output. The company name
// holds a comma, which a vCard has to escape, so a slip there shows up when another program reads
// the card.
const QByteArray kSignature = "Jane Q. Roe\nDirector of Sales\nAcme Widgets, Inc.\n123 Main Street\n"
                              "Springfield, IL 62701\nPhone: (217) 555-0142\njane.roe@acmewidgets.example\n";

// Each test has a home of its own, so settings, cards and logs start empty. The bus name is shared
// by all the tests, so a program left running by one would answer the next with the wrong home;
// SetUp and TearDown guard against that.
class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(registeredNames().contains(serviceName())) << "another Carvello owns the test bus";
        QDir().mkpath(home_.filePath(".config/Velmora"));
        // Written before any program runs, so that the program finds it at its start. autoSaveMode
        // is off, so a card appears only where a test asks for saving, and the archive and the
        // watch folder are on, so that a saved contact leaves traces there too.
        ASSERT_TRUE(platform::PropertyList::writeFile(
            programSettingsFile(home_.path()),
            QVariantMap{{"archiveEngaged", true}, {"archiveFolder", home_.filePath("archive")}, {"archiveFormat", 0},
                        {"archiveFileName", "contacts.txt"}, {"watchFolderEngaged", true},
                        {"watchFolder", home_.filePath("watch")}, {"autoSaveMode", false}}));
    }

    void TearDown() override
    {
        // The client starts the program when none runs, so the stop command is sent only while the
        // name is taken.
        if (registeredNames().contains(serviceName()))
            client({"stopCarvello"});
        // stopCarvello is answered before the program has gone. The wait lets it leave the bus
        // before the next SetUp checks the name and before the temporary home is removed.
        QDeadlineTimer deadline(10000);
        while (registeredNames().contains(serviceName()) && !deadline.hasExpired())
            QThread::msleep(50);
    }

    QProcessEnvironment environment() const { return programEnvironment(); }

    // Runs in the test's home as working directory, so that relative names such as "signature.txt"
    // mean the files made by write().
    ProgramRun run(const QString& program, const QStringList& arguments, int timeoutMs = 120000) const
    {
        QProcessEnvironment env = environment();
        // The peers need a locale the system has.
        if (program != QLatin1String(CARVELLO_PROGRAM)) {
            env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
            env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        }
        return runProgram(program, arguments, env, {}, timeoutMs, home_.path());
    }

    ProgramRun client(const QStringList& arguments) const { return run(QStringLiteral(CARVELLO_PROGRAM), arguments); }

    // Gives back the full path. Folders in the name have to exist already, and the file is closed,
    // and so written out, when the function returns.
    QString write(const QString& name, const QByteArray& text) const
    {
        QFile file(home_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }

    QString folder() const { return home_.filePath(".local/share/Carvello/AddressBook"); }
    // Sorted by file name, which says nothing about the order of saving. The tests check that
    // order through the archive.
    QStringList cards() const { return QDir(folder()).entryList({"*.vcf"}, QDir::Files, QDir::Name); }
    QString allCards() const
    {
        QString all;
        for (const QString& name : cards()) {
            QFile file(folder() + '/' + name);
            if (file.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(file.readAll());
        }
        return all;
    }
    // The archive's lines are divided by '\r' alone. A label line and one contact give 2 entries,
    // so no '\r' follows the last contact. A missing file gives an empty list, which is why the
    // tests assert the size before they index.
    QStringList archiveLines() const
    {
        QFile file(home_.filePath("archive/contacts.txt"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\r') : QStringList();
    }

    TempHome home_;
};

TEST_F(Commands, ThroughTheClientAndTheBus)
{
    // The client starts the program when none runs.
    const QString signature = write("signature.txt", kSignature);
    // The option is needed because the stored mode does not save by itself.
    const ProgramRun first = client({"contactFromFile", "signature.txt", "--auto-save"});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(registeredNames().contains(serviceName()));
    ASSERT_EQ(cards().size(), 1);
    EXPECT_TRUE(allCards().contains("FN:Jane Q. Roe")) << allCards().toStdString();
    ASSERT_EQ(archiveLines().size(), 2); // the label line, then the contact
    EXPECT_TRUE(archiveLines().at(1).startsWith("	Jane Q.	Roe	")) << archiveLines().at(1).toStdString();
    EXPECT_EQ(QDir(home_.filePath("watch")).entryList({"Jane Q._Roe_*.txt"}, QDir::Files).size(), 1);

    // Bad command lines and bad arguments, through the client.
    struct ClientCase {
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    // Exit code 1 with -10000 is the command's own error for a missing parameter, while 2 marks a
    // command line the client turns down with a message about its use. The empty text for --help
    // matches any error output, so that case checks the exit code alone.
    const ClientCase clientCases[] = {
        {{"contactFromFile"}, 1, "-10000"},
        {{"contactsFromFileList"}, 1, "-10000"},
        {{"contactFromServiceFile"}, 1, "-10000"},
        {{"todoFromServiceFile"}, 1, "-10000"},
        {{"thingsEventFromServiceFile"}, 1, "-10000"},
        {{"contactFromFile", "a", "b"}, 2, "one text or path"},
        {{"contactFromClipboard", "x"}, 2, "no text or path"},
        {{"contactsFromFileList", "--auto-save", "a"}, 2, "no option --auto-save"},
        {{"--help"}, 0, ""},
    };
    for (const ClientCase& c : clientCases) {
        const ProgramRun result = client(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
    }
    EXPECT_TRUE(client({"--help"}).out.contains("contactsFromFileList PATH..."));

    // The same through the bus: a wrong kind of direct parameter is the named error.
    struct BusCase {
        const char* command;
        std::optional<QVariant> direct;
    };
    // A list is refused where one path belongs, and one path where a list belongs, so neither is
    // quietly turned into the other. The nullopt case sends no direct parameter at all.
    const BusCase busCases[] = {
        {"contactFromFile", QVariant(42)},
        {"contactFromFile", QVariant(QStringList{signature})},
        {"contactFromFile", std::nullopt},
        {"contactFromString", QVariant(true)},
        {"contactsFromFileList", QVariant(signature)},
        {"contactFromServiceFile", QVariant(7)},
    };
    for (const BusCase& c : busCases) {
        const platform::ScriptRun refused = platform::CarvelloBus::sendCommand(c.command, c.direct, {}, {}, 60000);
        EXPECT_FALSE(refused.succeeded()) << c.command;
        // The error is told twice, as a D-Bus error name and as a script error number, and callers
        // can rely on either.
        EXPECT_EQ(refused.errorInfo.value("DBusErrorName").toString(), platform::CarvelloBus::badArgumentErrorName()) << c.command;
        EXPECT_EQ(refused.errorInfo.value(platform::kScriptErrorNumber).toInt(), -10000) << c.command;
    }
    // Still the one card from the start: none of the refused commands saved anything.
    EXPECT_EQ(cards().size(), 1);

    // Good commands through the bus; autoSave saves without showing the panel.
    EXPECT_TRUE(platform::CarvelloBus::sendCommand("contactFromString", QVariant("Ann Example\nann@example.org"),
                                                   {{"autoSave", true}}, {}, 60000)
                    .succeeded());
    EXPECT_EQ(cards().size(), 2);

    // Three files in list order, each saved.
    const QStringList files{write("a.txt", "Alma Able\nalma@able.example\n"), write("b.txt", "Bert Baker\nbert@baker.example\n"),
                            write("c.txt", "Cleo Cole\ncleo@cole.example\n")};
    // The relative names have to be resolved against the client's folder, since the program that
    // reads the files has been running since the first command.
    const ProgramRun list = client({"contactsFromFileList", "a.txt", "b.txt", "c.txt", "--no-vacuum"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(cards().size(), 5);
    const QStringList lines = archiveLines();
    // The label line and five contacts: Jane, Ann, Alma, Bert and Cleo. The three files of the
    // list therefore stand at 3, 4 and 5.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines.at(3).startsWith("\tAlma\tAble\t")) << lines.at(3).toStdString();
    EXPECT_TRUE(lines.at(4).startsWith("\tBert\tBaker\t")) << lines.at(4).toStdString();
    EXPECT_TRUE(lines.at(5).startsWith("\tCleo\tCole\t")) << lines.at(5).toStdString();

    // Without autoSave the stored mode holds: the capture waits in the contact panel, unsaved.
    EXPECT_TRUE(platform::CarvelloBus::sendCommand("contactFromString", QVariant("Dora Dee\ndora@dee.example"), {}, {}, 60000)
                    .succeeded());
    EXPECT_EQ(cards().size(), 5);

    // stopCarvello answers at once; the program goes about a second later.
    const ProgramRun stop = client({"stopCarvello"});
    EXPECT_EQ(stop.exitCode, 0);
    // The client's answer does not mean that the program has ended, so the name is watched for up
    // to 15 seconds.
    QDeadlineTimer deadline(15000);
    while (registeredNames().contains(serviceName()) && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_FALSE(registeredNames().contains(serviceName()));
}

// Binding to port 0 lets the system choose a free port, which the script prints. The socket closes
// when the script ends, which leaves the port to the server. Without python3 the result is empty,
// and the caller asserts that it is not.
QString freeLocalPort()
{
    QProcess probe;
    probe.start("python3", {"-c", "import socket;s=socket.socket();s.bind(('127.0.0.1',0));print(s.getsockname()[1])"});
    probe.waitForFinished(10000);
    return QString::fromLatin1(probe.readAllStandardOutput()).trimmed();
}

TEST_F(Commands, SavedCardIsReadByKhardAndSyncedToACardDavServer)
{
    // Checked before anything is started, so a system without one of the three peers skips the
    // test instead of failing it.
    for (const char* tool : {"khard", "vdirsyncer", "radicale"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    }
    write("signature.txt", kSignature);
    ASSERT_EQ(client({"contactFromFile", "signature.txt", "--auto-save"}).exitCode, 0);
    ASSERT_EQ(cards().size(), 1);

    // khard lists the card and shows its fields.
    const QString khardConfig = write("khard.conf", ("[addressbooks]\n[[carvello]]\npath = " + folder() + "\n"
                                                     "[general]\ndefault_action = list\n").toUtf8());
    const ProgramRun listed = run("khard", {"-c", khardConfig, "list"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains("Jane Q. Roe")) << listed.out.toStdString();
    const ProgramRun shown = run("khard", {"-c", khardConfig, "show", "Roe"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // The values come from different properties of the card, so one that another reader cannot
    // parse fails by name.
    for (const char* field : {"Acme Widgets, Inc.", "Director of Sales", "jane.roe@acmewidgets.example", "(217) 555-0142",
                              "Springfield"})
        EXPECT_TRUE(shown.out.contains(field)) << field << "\n" << shown.out.toStdString();

    // A Radicale server on 127.0.0.1 with one address book, and vdirsyncer between the two.
    const QString port = freeLocalPort();
    ASSERT_FALSE(port.isEmpty());
    const QString storage = home_.filePath("radicale");
    // The collection is laid out by hand, since the server starts with an empty storage. The
    // folders user/contacts match the path in the URL given to vdirsyncer, and the props file
    // marks the collection as an address book.
    QDir().mkpath(storage + "/collection-root/user/contacts");
    write("radicale/collection-root/user/contacts/.Radicale.props", R"({"tag": "VADDRESSBOOK"})");
    QProcess server;
    server.setProcessEnvironment(environment());
    // The empty --config keeps a configuration of the system out of the test. With no
    // authentication the password is not checked, but owner_only still compares the user's name
    // with the first part of the path, so the name has to be "user".
    server.start("radicale", {"--config", "", "--server-hosts", "127.0.0.1:" + port, "--storage-filesystem-folder",
                              storage, "--auth-type", "none", "--rights-type", "owner_only"});
    ASSERT_TRUE(server.waitForStarted(10000));
    // With collections = null the two storages are paired directly, the card folder with the one
    // address book, and not by collections below them.
    const QString vdirConfig = write(
        "vdirsyncer.conf",
        ("[general]\nstatus_path = \"" + home_.filePath("vdirsyncer-status") + "\"\n"
         "[pair carvello]\na = \"local\"\nb = \"remote\"\ncollections = null\n"
         "[storage local]\ntype = \"filesystem\"\npath = \"" + folder() + "\"\nfileext = \".vcf\"\n"
         "[storage remote]\ntype = \"carddav\"\nurl = \"http://127.0.0.1:" + port + "/user/contacts/\"\n"
         "username = \"user\"\npassword = \"secret\"\n").toUtf8());
    ProgramRun synced;
    QDeadlineTimer deadline(20000);
    // waitForStarted only tells that the server process exists, not that it listens yet, so both
    // steps are tried again until a sync succeeds or 20 seconds pass. discover comes first each
    // time because vdirsyncer does not sync a pair it has not discovered.
    do {
        QThread::msleep(300);
        run("vdirsyncer", {"-c", vdirConfig, "discover"});
        synced = run("vdirsyncer", {"-c", vdirConfig, "sync"});
    } while (synced.exitCode != 0 && !deadline.hasExpired());
    EXPECT_EQ(synced.exitCode, 0) << synced.err.toStdString();

    QString onServer;
    // The file names on the server are not known here, so all the files are read together.
    // QDir::Files without QDir::Hidden passes over .Radicale.props.
    QDirIterator it(storage + "/collection-root/user/contacts", {"*"}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            onServer += QString::fromUtf8(file.readAll());
    }
    EXPECT_TRUE(onServer.contains("jane.roe@acmewidgets.example")) << onServer.toStdString();
    // Stopped and waited for, so that the server is done with its storage before the temporary
    // home goes.
    server.terminate();
    server.waitForFinished(10000);
}

// DayLite chosen beside the vCard folder, with no DayLite on this system: the card is still saved,
// the DayLite save is reported as not made, and the trigger code still takes its text out of the
// analysis.
TEST_F(Commands, DayLiteChosenWithoutDayLiteStillSavesTheCard)
{
    const QString settingsFile = programSettingsFile(home_.path());
    QVariantMap settings = platform::PropertyList::readFile(settingsFile).toMap();
    // Added to the settings SetUp wrote, so the archive and the watch folder stay on. The counter
    // starts at 0 to give the last check a known base.
    settings.insert({{"useMultiDB", true}, {"useAddressBook", true}, {"useDaylite", true}, {"includeSourceData", true},
                     {"defaultDayliteContactXV1", "%#Source:"},
                     {"totalNewContacts", 0}});
    ASSERT_TRUE(platform::PropertyList::writeFile(settingsFile, settings));
    // The added line is the one the code "%#Source:" answers to, so "trade fair" must not turn up
    // in the card.
    write("signature.txt", kSignature + "Source: trade fair\n");
    const ProgramRun saved = client({"contactFromFile", "signature.txt", "--auto-save"});
    // A DayLite save that could not be made does not fail the command. It shows only in the log,
    // which is read further down.
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    ASSERT_EQ(cards().size(), 1);
    EXPECT_TRUE(allCards().contains("FN:Jane Q. Roe")) << allCards().toStdString();
    EXPECT_FALSE(allCards().contains("trade fair")) << allCards().toStdString();
    client({"stopCarvello"});
    // The log and the settings are read only once the program has left the bus, or after 10
    // seconds, to give it time to write them.
    QDeadlineTimer deadline(10000);
    while (registeredNames().contains(serviceName()) && !deadline.hasExpired())
        QThread::msleep(50);
    QFile log(home_.filePath(".local/state/Velmora/com.velmora.carvello.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("DayLite is not connected"));
    // One capture with two stores chosen counts once, though only the card was saved.
    EXPECT_EQ(platform::PropertyList::readFile(settingsFile).toMap().value("totalNewContacts").toLongLong(), 1);
}

#ifdef CARVELLO_RELAY_PROGRAM
// Text handed to the contact relay while Carvello is stopped: the relay starts the program from
// its desktop entry and the capture, saved at once, lands as a card.
TEST_F(Commands, ContactRelayTextEndsAsASavedCard)
{
    QVariantMap settings = platform::PropertyList::readFile(programSettingsFile(home_.path())).toMap();
    // The relay is started without options, so saving without the panel has to come from the
    // stored mode.
    settings.insert("autoSaveMode", true);
    ASSERT_TRUE(platform::PropertyList::writeFile(programSettingsFile(home_.path()), settings));
    const QString applications = home_.filePath(".local/share/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    // Placed in the data folder of the test's home, where desktop entries are looked up, with Exec
    // naming the program under test. The path is quoted because it may hold spaces.
    QFile entry(applications + "/com.velmora.carvello.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Carvello\nExec=\"%1\"\n")
                    .arg(QStringLiteral(CARVELLO_PROGRAM)).toUtf8());
    // Closed by hand so that the entry is on disk before the relay looks for it.
    entry.close();
    // With the name free at this point, a card at the end proves that the relay started the
    // program itself.
    ASSERT_FALSE(registeredNames().contains(serviceName()));
    // Carvello has run here before: the relay writes into its support folder, never makes it.
    ASSERT_TRUE(QDir().mkpath(home_.filePath(".local/share/Carvello/tmp")));

    QProcess relay;
    relay.setProcessEnvironment(environment());
    relay.setWorkingDirectory(home_.path());
    relay.start(QStringLiteral(CARVELLO_RELAY_PROGRAM), {});
    ASSERT_TRUE(relay.waitForStarted(10000));
    relay.write(kSignature);
    // The end of the input tells the relay that the text is complete.
    relay.closeWriteChannel();
    ASSERT_TRUE(relay.waitForFinished(60000));
    // Gathered before the exit code is checked, so that a failure can show what the relay wrote.
    QString relayLog;
    for (const QFileInfo& log : QDir(home_.filePath(".local/state/Velmora")).entryInfoList({"*Relay*.log"}, QDir::Files)) {
        QFile file(log.filePath());
        if (file.open(QIODevice::ReadOnly))
            relayLog += QString::fromUtf8(file.readAll());
    }
    ASSERT_EQ(relay.exitCode(), 0) << relayLog.toStdString();

    // The relay's end says nothing about the card, which another process saves, so the folder is
    // watched for up to a minute.
    QDeadlineTimer deadline(60000);
    while (cards().isEmpty() && !deadline.hasExpired())
        QThread::msleep(100);
    ASSERT_EQ(cards().size(), 1);
    EXPECT_TRUE(allCards().contains("FN:Jane Q. Roe")) << allCards().toStdString();
    EXPECT_TRUE(allCards().contains("jane.roe@acmewidgets.example")) << allCards().toStdString();
}
#endif

TEST_F(Commands, ToDoAndThingsRelayFilesOpenTheToDoPanelAndOnlyTheyLeaveTmp)
{
    const QString tmp = home_.filePath(".local/share/Carvello/tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    // Each file holds four parts divided by "##$$##", the text first. Both texts that are sent
    // contain "Confidential", the word searched for in the log at the end.
    const QString todo = write(".local/share/Carvello/tmp/todo-1", "Confidential to-do##$$##10.000000##$$##20.000000##$$##x");
    const QString things = write(".local/share/Carvello/tmp/things-1", "Confidential task##$$##10.000000##$$##20.000000##$$##x");
    // Lies beside the others but is never named in a command, so it has to stay: the program may
    // remove only the files it was handed, not empty the folder.
    const QString unread = write(".local/share/Carvello/tmp/todo-2", "Not sent##$$##1##$$##2##$$##x");

    const ProgramRun first = client({"todoFromServiceFile", todo});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const ProgramRun second = client({"thingsEventFromServiceFile", things});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    QDeadlineTimer deadline(30000);
    // The files may still be there when the client returns, so their removal is awaited for up to
    // 30 seconds.
    while ((QFile::exists(todo) || QFile::exists(things)) && !deadline.hasExpired())
        QThread::msleep(50);
    EXPECT_FALSE(QFile::exists(todo));
    EXPECT_FALSE(QFile::exists(things));
    EXPECT_TRUE(QFile::exists(unread));
    // Neither command may end the program, which has to stay up for its panel.
    EXPECT_TRUE(registeredNames().contains(serviceName()));

    QFile log(home_.filePath(".local/state/Velmora/com.velmora.carvello.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // What a user hands over must not end up in the log. The check covers what the program, still
    // running, has written so far.
    EXPECT_FALSE(log.readAll().contains("Confidential"));
}

} // namespace
} // namespace carvello::testing

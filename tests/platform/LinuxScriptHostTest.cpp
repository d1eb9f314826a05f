/*
 * Checks that script runs are turned into program starts or bus calls and that the outcome comes
 * back as a result or an error. For handler events, the tests write a shell script that answers by
 * handler name, then compare the returned descriptors with what it printed. For source text, they
 * first cover what fails without a bus, then start a private dbus-daemon with a recording object
 * in the application's place. That object lives in a worker thread, because the test thread is
 * busy waiting for the reply while a command runs.
 */
#include "platform/CarvelloBus.h"
#include "platform/LinuxScriptHost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <mutex>

#ifdef CARVELLO_HAVE_QT_DBUS
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#endif

using carvello::platform::AppleEventDescriptor;
using carvello::platform::FourCharCode;
using carvello::platform::LinuxScriptHost;
using carvello::platform::ScriptRun;
namespace AECode = carvello::platform::AECode;
namespace DescType = carvello::platform::DescType;
namespace ScriptError = carvello::platform::ScriptError;
namespace CarvelloBus = carvello::platform::CarvelloBus;

namespace {

// Builds the event for calling a named handler: the name goes under SubroutineName and the
// parameters, as one list, under DirectObject. A call without parameters still carries an empty
// list.
AppleEventDescriptor handlerCall(const QString& handler, std::initializer_list<AppleEventDescriptor> parameters)
{
    AppleEventDescriptor list = AppleEventDescriptor::listDescriptor();
    for (const AppleEventDescriptor& p : parameters)
        list.insertDescriptorAtIndex(p, 0);
    AppleEventDescriptor event = AppleEventDescriptor::appleEventWithEventClass(
        AECode::AppleScriptSuite, AECode::SubroutineEvent, AppleEventDescriptor::nullDescriptor(), -1, 0);
    event.setParamDescriptorForKeyword(AppleEventDescriptor::descriptorWithString(handler), AECode::SubroutineName);
    event.setParamDescriptorForKeyword(list, AECode::DirectObject);
    return event;
}

// Gives 0 when the run carries no error number.
int errorNumber(const ScriptRun& run)
{
    return run.errorInfo.value(carvello::platform::kScriptErrorNumber).toInt();
}

QString errorMessage(const ScriptRun& run)
{
    return run.errorInfo.value(carvello::platform::kScriptErrorMessage).toString();
}

// A handler program that answers by the handler name it is given.
class HandlerScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        script = dir.filePath("handlers.sh");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script first records its argument count and first argument in "args" next to itself.
        // echo returns its standard input unchanged, which shows what the host sent; fail writes
        // to standard error and exits with 3; sleep starts a background child, notes its process
        // number and waits for it.
        file.write(R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$#" "$1" > "$here/args"
case "$1" in
  echo) cat ;;
  record) cat > /dev/null; printf '{"name": "Ann", "phones": ["1", "2"]}\n' ;;
  text) cat > /dev/null; printf 'Ann Example\n' ;;
  number) printf '42' ;;
  nothing) ;;
  fail) echo "lookup failed: no such card" >&2; exit 3 ;;
  sleep) sleep 30 & echo $! > "$here/child"; wait ;;
esac
)");
        // Linux refuses to execute a file that is still open for writing, so it has to be closed
        // before a test runs it.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Shows the most recent start of the script, since each start overwrites the file. An empty
    // string means that it has not run yet.
    QString argsSeen() const
    {
        QFile file(dir.filePath("args"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString script;
};

} // namespace

TEST_F(HandlerScriptTest, ParametersGoInAsJsonAndResultsComeBack)
{
    LinuxScriptHost host;
    // The record's fields are one flat list in which each name is followed by its value. The value
    // has quotes and $(name) in it, to show that it passes through JSON and the shell script
    // untouched.
    AppleEventDescriptor fields = AppleEventDescriptor::listDescriptor();
    fields.insertDescriptorAtIndex(AppleEventDescriptor::descriptorWithString("first"), 0);
    fields.insertDescriptorAtIndex(AppleEventDescriptor::descriptorWithString("A \"quoted\" $(name)"), 0);
    AppleEventDescriptor record = AppleEventDescriptor::recordDescriptor();
    record.setDescriptorForKeyword(fields, DescType::UserRecordFields);

    const ScriptRun echoed = host.executeAppleEvent(
        script, handlerCall("echo", {record, AppleEventDescriptor::descriptorWithInt32(7),
                                     AppleEventDescriptor::descriptorWithBoolean(false)}));
    ASSERT_TRUE(echoed.succeeded()) << errorMessage(echoed).toStdString();
    // One argument, the handler name: the parameters travel on standard input and not on the
    // command line.
    EXPECT_EQ(argsSeen(), QString("1\necho\n"));
    const AppleEventDescriptor list = echoed.result;
    ASSERT_EQ(list.descriptorType(), DescType::List);
    ASSERT_EQ(list.numberOfItems(), 3);
    // Equality covers the whole round trip, from descriptor to JSON and back to an equal
    // descriptor.
    EXPECT_EQ(list.descriptorAtIndex(1), record);
    EXPECT_EQ(list.descriptorAtIndex(2).int32Value(), 7);
    EXPECT_EQ(list.descriptorAtIndex(3).booleanValue(), false);

    struct Case {
        const char* handler;
        FourCharCode type;
    };
    // The type follows from what was printed: a JSON object becomes a record, 42 an integer, other
    // text a string, and no output at all a null descriptor, which still counts as success.
    const Case cases[] = {
        {"record", DescType::Record},
        {"text", DescType::UnicodeText},
        {"number", DescType::SInt32},
        {"nothing", DescType::Null},
    };
    for (const Case& c : cases) {
        const ScriptRun run = host.executeAppleEvent(script, handlerCall(c.handler, {}));
        ASSERT_TRUE(run.succeeded()) << c.handler;
        EXPECT_EQ(run.result.descriptorType(), c.type) << c.handler;
    }
    // The script prints a newline after the name, and the result comes without it.
    EXPECT_EQ(host.executeAppleEvent(script, handlerCall("text", {})).result.stringValue(), QString("Ann Example"));
    EXPECT_EQ(host.executeAppleEvent(script, handlerCall("number", {})).result.int32Value(), 42);
}

TEST_F(HandlerScriptTest, FailuresAreFailedRuns)
{
    LinuxScriptHost host;
    const ScriptRun failed = host.executeAppleEvent(script, handlerCall("fail", {}));
    EXPECT_FALSE(failed.succeeded());
    // The message is what the handler wrote to standard error, without the final newline.
    EXPECT_EQ(errorMessage(failed), QString("lookup failed: no such card"));
    EXPECT_EQ(errorNumber(failed), ScriptError::HandlerFailed);

    EXPECT_FALSE(host.executeAppleEvent(dir.filePath("missing.sh"), handlerCall("echo", {})).succeeded());
    // Without the execute bit the script can be neither loaded nor run, though it still exists and
    // can be read.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(host.canLoadScript(script));
    EXPECT_FALSE(host.executeAppleEvent(script, handlerCall("echo", {})).succeeded());
    // The permission is put back so that the refusals below are due to the events and not to the
    // file.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(host.canLoadScript(script));

    // Only handler calls run: another event, or one without a handler name, does not start the file.
    const AppleEventDescriptor other = AppleEventDescriptor::appleEventWithEventClass(
        AECode::CoreSuite, carvello::platform::fourCharCode("quit"), AppleEventDescriptor::nullDescriptor(), -1, 0);
    EXPECT_FALSE(host.executeAppleEvent(script, other).succeeded());
    EXPECT_FALSE(host.executeAppleEvent(script, handlerCall("", {})).succeeded());
    // The file still holds the name "fail" from the first run, so it is searched for "quit" rather
    // than expected to be empty.
    EXPECT_TRUE(argsSeen().isEmpty() || !argsSeen().contains("quit"));
}

// The handler would sleep for 30 seconds but is allowed 500 ms. The 10-second bound leaves room
// for a slow machine and still proves that the run was cut short.
TEST_F(HandlerScriptTest, OverrunningHandlerIsKilledWithWhatItStarted)
{
    LinuxScriptHost::Options options;
    options.handlerTimeoutMs = 500;
    LinuxScriptHost host(options);
    QElapsedTimer clock;
    clock.start();
    const ScriptRun run = host.executeAppleEvent(script, handlerCall("sleep", {}));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(run.succeeded());
    EXPECT_EQ(errorNumber(run), ScriptError::TimedOut);

    // The shell only waits for this background child, so killing the shell alone would leave the
    // child running. Its process number shows whether the whole group of processes went.
    QFile childFile(dir.filePath("child"));
    ASSERT_TRUE(childFile.open(QIODevice::ReadOnly));
    const pid_t child = childFile.readAll().trimmed().toInt();
    // A failed conversion gives 0, and kill() with process number 0 addresses the caller's own
    // process group, which would look like a child that is still alive.
    ASSERT_GT(child, 0);
    // Gone, or a zombie waiting to be reaped.
    bool gone = false;
    // Looks up to 50 times with 50 ms between, about 2.5 seconds in all, as the child may vanish a
    // little after the run returns. Signal 0 sends nothing and only asks whether the process
    // exists; a zombie still exists, so its state letter after the closing bracket in stat is
    // checked too.
    for (int i = 0; i < 50 && !gone; ++i) {
        QFile stat(QString("/proc/%1/stat").arg(child));
        gone = ::kill(child, 0) != 0 || (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z "));
        if (!gone)
            QThread::msleep(50);
    }
    EXPECT_TRUE(gone);
}

TEST(LinuxScriptHost, SourcesForOtherApplicationsFail)
{
    LinuxScriptHost::Options options;
    // Nothing listens at this address, so the outcome does not depend on a session bus of the
    // machine running the test.
    options.busAddress = "unix:path=/nonexistent/carvello-test-bus";
    LinuxScriptHost host(options);
    struct Case {
        const char* source;
        int number;
    };
    // Syntax is judged before the bus is tried: the unterminated string gives SyntaxError, whereas
    // the well-formed command to the same application gets as far as the missing bus. Well-formed
    // source that is not for Carvello, even "return 5", is reported as an application that is not
    // available.
    const Case cases[] = {
        {"tell application \"Safari\" to activate", ScriptError::ApplicationNotAvailable},
        {"try\rtell application \"Finder\" to set AppName to name of application file id \"x\" as string \r end try",
         ScriptError::ApplicationNotAvailable},
        {"tell application \"System Events\" to bundle identifier of every process", ScriptError::ApplicationNotAvailable},
        {"return 5", ScriptError::ApplicationNotAvailable},
        {"", ScriptError::SyntaxError},
        {"tell application \"Carvello\" to contactFromFile \"unterminated", ScriptError::SyntaxError},
        // No bus at that address: Carvello cannot be reached.
        {"tell application \"Carvello\" to contactFromClipboard", ScriptError::ApplicationNotAvailable},
    };
    for (const Case& c : cases) {
        const ScriptRun run = host.executeSource(c.source);
        EXPECT_FALSE(run.succeeded()) << c.source;
        EXPECT_FALSE(run.result.isValid()) << c.source;
        EXPECT_EQ(errorNumber(run), c.number) << c.source;
        EXPECT_FALSE(errorMessage(run).isEmpty()) << c.source;
    }
    // This call returns the error number itself rather than a run.
    EXPECT_EQ(host.sendAppleEvent(AppleEventDescriptor::nullDescriptor()), ScriptError::ApplicationNotAvailable);
}

#ifdef CARVELLO_HAVE_QT_DBUS

namespace {

// Carvello's side of the bus, recording each call and answering as its test wants.
class RecordingCarvello : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Runs in the worker thread. The lock is held for the whole call, because the test thread
    // reads the same lists; each call adds one entry to each of the four, so equal indexes belong
    // to the same call.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        std::lock_guard lock(mutex);
        members << message.member();
        signatures << message.signature();
        interfaces << message.interface();
        QVariantList plain;
        for (const QVariant& argument : message.arguments()) {
            // A map arrives still packed as a QDBusArgument and could not be compared with a
            // QVariantMap; strings and string lists arrive as they are.
            if (argument.userType() == qMetaTypeId<QDBusArgument>())
                plain << qdbus_cast<QVariantMap>(argument.value<QDBusArgument>());
            else
                plain << argument;
        }
        // The wrapping QVariant keeps the arguments of one call together as a single entry.
        // Without it, operator<< would append them one by one and the indexes would no longer
        // match the calls.
        arguments << QVariant(plain);
        // The signature a{sv} means that only the options map came, without a path before it.
        if (message.member() == "contactFromFile" && message.signature() == "a{sv}")
            connection.send(message.createErrorReply(CarvelloBus::badArgumentErrorName(), "A file path is needed."));
        else if (message.member() == "unknownThing")
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, "No such command."));
        else
            connection.send(message.createReply());
        // Tells Qt that the message has been dealt with, so that it sends no error reply of its
        // own.
        return true;
    }

    std::mutex mutex;
    QStringList members, signatures, interfaces;
    QVariantList arguments;
};

class CarvelloBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping or failing here leaves out the test body, but TearDown still runs, so it has to
        // cope with a setup that is only partly done.
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        // --nofork keeps the daemon as this process's direct child, so that TearDown can kill it.
        // The address is printed to standard output, where it is read below.
        daemon.start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        ASSERT_TRUE(daemon.waitForReadyRead(5000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());

        service = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "carvello-test-service"));
        ASSERT_TRUE(service->isConnected());
        worker.start();
        // The object must be in the worker thread, with its event loop, before it is registered.
        // In the test thread a call would stay unanswered until the command timed out, since that
        // thread is waiting for the answer.
        carvello.moveToThread(&worker);
        ASSERT_TRUE(service->registerVirtualObject(CarvelloBus::objectPath(), &carvello));
        // The name is claimed last, so whoever finds the service also finds its object.
        ASSERT_TRUE(service->registerService(CarvelloBus::serviceName()));
    }

    void TearDown() override
    {
        // The object is taken off the bus before its thread stops, and the connection handle is
        // dropped before the named connection is closed.
        if (service) {
            service->unregisterObject(CarvelloBus::objectPath());
            service.reset();
            QDBusConnection::disconnectFromBus("carvello-test-service");
        }
        worker.quit();
        // A QThread must not be destroyed while it runs. If it was never started, quit() and
        // wait() do nothing.
        worker.wait();
        if (daemon.state() != QProcess::NotRunning) {
            daemon.kill();
            daemon.waitForFinished(5000);
        }
    }

    // Needs the address that SetUp read from the daemon, so it may only be called in a test body.
    LinuxScriptHost host() const
    {
        LinuxScriptHost::Options options;
        options.busAddress = address;
        options.commandTimeoutMs = 5000;
        return LinuxScriptHost(options);
    }

    QProcess daemon;
    QString address;
    std::unique_ptr<QDBusConnection> service;
    QThread worker;
    RecordingCarvello carvello;
};

} // namespace

TEST_F(CarvelloBusTest, CommandsBecomeBusCalls)
{
    LinuxScriptHost h = host();
    const ScriptRun clipboard = h.executeSource("tell application \"Carvello\" to contactFromClipboard");
    ASSERT_TRUE(clipboard.succeeded()) << errorMessage(clipboard).toStdString();
    EXPECT_EQ(clipboard.result.descriptorType(), DescType::Null);

    EXPECT_TRUE(h.executeSource("tell application \"Carvello\" to contactFromServiceFile \"/tmp/x \\\"y\\\".txt\" "
                                "with vacuum without autoSave")
                    .succeeded());
    EXPECT_TRUE(h.executeSource("tell application \"Carvello\" to contactsFromFileList {\"/a\", \"/b\"}").succeeded());

    // The replies are sent while the handler still holds the lock, so taking it here also waits
    // for the last call to leave the handler.
    std::lock_guard lock(carvello.mutex);
    EXPECT_EQ(carvello.members, (QStringList{"contactFromClipboard", "contactFromServiceFile", "contactsFromFileList"}));
    // An options map closes each call, even an empty one: a{sv} alone, s before it for a path, as
    // for a list of paths.
    EXPECT_EQ(carvello.signatures, (QStringList{"a{sv}", "sa{sv}", "asa{sv}"}));
    EXPECT_EQ(carvello.interfaces[0], CarvelloBus::interfaceName());
    EXPECT_EQ(carvello.arguments[0].toList(), (QVariantList{QVariantMap()}));
    // "with vacuum" becomes true and "without autoSave" false in the map, and the escaped quotes
    // arrive as plain ones.
    EXPECT_EQ(carvello.arguments[1].toList(),
              (QVariantList{QString("/tmp/x \"y\".txt"), QVariantMap{{"vacuum", true}, {"autoSave", false}}}));
    EXPECT_EQ(carvello.arguments[2].toList().first().toStringList(), (QStringList{"/a", "/b"}));
}

TEST_F(CarvelloBusTest, ErrorRepliesAreFailedRuns)
{
    LinuxScriptHost h = host();
    // Without a path the call carries the options alone, which the recording object answers with
    // the bad-argument error. Its name decides the number and its text becomes the message.
    const ScriptRun bad = h.executeSource("tell application \"Carvello\" to contactFromFile");
    EXPECT_FALSE(bad.succeeded());
    EXPECT_EQ(errorNumber(bad), ScriptError::BadArgument);
    EXPECT_EQ(errorMessage(bad), QString("A file path is needed."));

    EXPECT_EQ(errorNumber(h.executeSource("tell application \"Carvello\" to unknownThing")), ScriptError::HandlerFailed);

    // The bus can still be reached but no one owns the name any more, which must give the same
    // error as having no bus.
    service->unregisterService(CarvelloBus::serviceName());
    EXPECT_EQ(errorNumber(h.executeSource("tell application \"Carvello\" to contactFromClipboard")),
              ScriptError::ApplicationNotAvailable);
}

TEST_F(CarvelloBusTest, RegisteredNames)
{
    EXPECT_TRUE(CarvelloBus::registeredNames(address).contains(CarvelloBus::serviceName()));
    // A bus that cannot be reached gives an empty list.
    EXPECT_TRUE(CarvelloBus::registeredNames("unix:path=/nonexistent/carvello-test-bus").isEmpty());
}

#endif

// The whole program on its own X server with a tray host on the test's private session bus (a
// StatusNotifierWatcher this test registers): the tray icon and its menu, the global hot key, and
// the three ways of quitting that must each run the quit sequence once.
#include "platform/CarvelloBus.h"
#include "platform/PropertyList.h"
#include "support/ProgramOnBus.h"
#include "support/TempHome.h"
#include "support/XServer.h"
#include "x11/XClient.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#ifndef CARVELLO_PROGRAM
#error "CARVELLO_PROGRAM names the program under test"
#endif

namespace carvello::testing {
namespace {

using platform::CarvelloBus::registeredNames;
using platform::CarvelloBus::serviceName;

// The tray host's side of the status-notifier protocol: it says a host is there and keeps the
// items that register.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const
    {
        QMutexLocker lock(&mutex_);
        return items_;
    }
public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        QMutexLocker lock(&mutex_);
        items_ << service;
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    mutable QMutex mutex_;
    QStringList items_;
};

// Serves the watcher on a connection and thread of its own, so that it answers while the test's
// main thread waits for the program.
class WatcherThread : public QThread {
public:
    ~WatcherThread() override
    {
        quit();
        wait();
    }
    Watcher watcher;
    bool registered = false;

protected:
    void run() override
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tray-host"));
        registered = bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))
                     && bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                                           QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        ready_.release();
        exec();
        bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-host"));
    }

public:
    void startAndWait()
    {
        watcher.moveToThread(this);
        start();
        ready_.acquire();
    }

private:
    QSemaphore ready_;
};

// One entry of an exported menu (com.canonical.dbusmenu layout).
struct MenuNode {
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;
};

void readNode(const QDBusArgument& argument, MenuNode& node)
{
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        MenuNode childNode;
        readNode(child.variant().value<QDBusArgument>(), childNode);
        node.children << childNode;
    }
    argument.endArray();
    argument.endStructure();
}

// The labels of the menu's items, by id.
std::map<QString, int> menuItems(const QString& service)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/MenuBar"),
                                                       QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    std::map<QString, int> items;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return items;
    MenuNode root;
    readNode(reply.arguments().at(1).value<QDBusArgument>(), root);
    for (const MenuNode& child : root.children)
        items[child.properties.value(QStringLiteral("label")).toString()] = child.id;
    return items;
}

bool clickMenuItem(const QString& service, int id)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/MenuBar"),
                                                       QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QVariant(0))) << 0u;
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

enum class QuitBy { Signal, QuitMenuItem, StopCarvello };

class StatusItemProgram : public ::testing::TestWithParam<QuitBy> {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(registeredNames().contains(serviceName())) << "another Carvello owns the test bus";
        ASSERT_FALSE(x_.display().isEmpty()) << "Xvfb did not start";
        qputenv("DISPLAY", x_.display().toLocal8Bit()); // for the test's own X clients
        tray_.startAndWait();
        ASSERT_TRUE(tray_.registered) << "the tray host could not take its bus name";
        QDir().mkpath(home_.filePath(".config/Velmora"));
        // Diagnostic logging, so that the quit sequence's entry line shows.
        ASSERT_TRUE(platform::PropertyList::writeFile(settingsPath(), QVariantMap{{"doLogging", true}}));
    }

    void TearDown() override
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished(5000);
        }
        qunsetenv("DISPLAY");
    }

    void start()
    {
        ASSERT_TRUE(startProgram(program_, QStringLiteral(CARVELLO_PROGRAM), programEnvironment(x_.display())));
    }

    static bool readyWithin(int milliseconds) { return programAnswersWithin(milliseconds); }

    QString log() const { return programLog(home_.path()); }
    QString settingsPath() const { return programSettingsFile(home_.path()); }

    XServer x_;
    TempHome home_;
    WatcherThread tray_;
    QProcess program_;
};

TEST_P(StatusItemProgram, RunsTheQuitSequenceOnceAndLetsTheHotKeysGo)
{
    start();
    ASSERT_TRUE(readyWithin(30000)) << log().toStdString();

    // The clipboard hot key of the start values (Control-Option-V) is Carvello's now.
    XClient other;
    ASSERT_TRUE(other.ok());
    EXPECT_FALSE(other.grab('v', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)) << log().toStdString();

    // The icon registered with the tray host, and its menu is there to be read.
    QDeadlineTimer deadline(10000);
    while (tray_.watcher.items().isEmpty() && !deadline.hasExpired())
        QThread::msleep(50);
    ASSERT_EQ(tray_.watcher.items().size(), 1) << log().toStdString();
    const QString item = tray_.watcher.items().first();
    std::map<QString, int> menu;
    while (menu.count("Quit Carvello") == 0 && !deadline.hasExpired()) {
        menu = menuItems(item);
        QThread::msleep(50);
    }
    for (const char* label : {"New Contact from Clipboard", "New Contact  (Address Book)", "New To Do from Clipboard",
                              "Quit Carvello"})
        EXPECT_EQ(menu.count(label), 1u) << label;

    switch (GetParam()) {
    case QuitBy::Signal: ::kill(static_cast<pid_t>(program_.processId()), SIGTERM); break;
    case QuitBy::QuitMenuItem: ASSERT_TRUE(clickMenuItem(item, menu["Quit Carvello"])); break;
    case QuitBy::StopCarvello:
        ASSERT_TRUE(platform::CarvelloBus::sendCommand("stopCarvello", std::nullopt, {}, {}, 5000).succeeded());
        break;
    }
    ASSERT_TRUE(program_.waitForFinished(30000));
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);

    const QString written = log();
    EXPECT_EQ(written.count("[CarvelloAppDelegate killCarvello]"), 1) << written.toStdString();
    const QVariantMap settings = platform::PropertyList::readFile(settingsPath()).toMap();
    EXPECT_TRUE(settings.contains("fromClipboardHotKey"));
    for (const char* transient : {"macModel", "bootDebug", "appLogLevel", "serviceIsInstalled", "isDebug", "fpu"})
        EXPECT_FALSE(settings.contains(transient)) << transient;
    EXPECT_TRUE(QFileInfo(home_.filePath(".local/share/Carvello/backup/userSupportData.txt")).isFile());
    // Every hot key was let go.
    EXPECT_TRUE(other.grab('v', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    EXPECT_TRUE(other.grab('b', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
}

// A termination signal the moment the name is seen (the start-up still running) is not lost and
// does not end the program half-way: the quit sequence runs once the start-up is over.
TEST_F(StatusItemProgram, ASignalDuringTheStartupRunsTheQuitSequenceAfterIt)
{
    start();
    QDeadlineTimer deadline(30000);
    while (!registeredNames().contains(serviceName()) && !deadline.hasExpired())
        QThread::msleep(5);
    ::kill(static_cast<pid_t>(program_.processId()), SIGTERM);
    ASSERT_TRUE(program_.waitForFinished(30000));
    EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program_.exitCode(), 0);
    const QString written = log();
    EXPECT_EQ(written.count("[CarvelloAppDelegate killCarvello]"), 1) << written.toStdString();
    const QVariantMap settings = platform::PropertyList::readFile(settingsPath()).toMap();
    EXPECT_TRUE(settings.contains("lastAppVersion"));
    EXPECT_FALSE(settings.contains("macModel"));
    XClient other;
    EXPECT_TRUE(other.grab('v', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
}

INSTANTIATE_TEST_SUITE_P(QuitEntries, StatusItemProgram,
                         ::testing::Values(QuitBy::Signal, QuitBy::QuitMenuItem, QuitBy::StopCarvello),
                         [](const ::testing::TestParamInfo<QuitBy>& info) {
                             switch (info.param) {
                             case QuitBy::Signal: return std::string("Sigterm");
                             case QuitBy::QuitMenuItem: return std::string("QuitMenuItem");
                             case QuitBy::StopCarvello: break;
                             }
                             return std::string("StopCarvello");
                         });

} // namespace
} // namespace carvello::testing

#include "StatusItemTest.moc"

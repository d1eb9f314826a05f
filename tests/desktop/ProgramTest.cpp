// The desktop program as a whole process, on the private session bus that ctest starts for these
// tests (dbus-run-session), without a display (offscreen) and on an X server of its own (Xvfb).
#include "platform/CarvelloBus.h"
#include "platform/PropertyList.h"
#include "support/ProgramOnBus.h"
#include "support/TempHome.h"
#include "support/XServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#ifndef CARVELLO_PROGRAM
#error "CARVELLO_PROGRAM names the program under test"
#endif

namespace carvello::testing {
namespace {

using platform::CarvelloBus::registeredNames;
using platform::CarvelloBus::serviceName;

struct DisplayCase {
    const char* name;
    bool xvfb;
    int quitSignal;
};

class Program : public ::testing::TestWithParam<DisplayCase> {
protected:
    void SetUp() override
    {
        if (GetParam().xvfb) {
            x_ = std::make_unique<XServer>(QStringLiteral("1280x800x24"));
            ASSERT_FALSE(x_->display().isEmpty()) << "Xvfb did not start";
        }
        // Diagnostic logging, so that the handed-over command line shows in the log.
        QDir().mkpath(home_.filePath(".config/Velmora"));
        ASSERT_TRUE(platform::PropertyList::writeFile(settingsPath(), QVariantMap{{"doLogging", true}}));
    }

    void TearDown() override
    {
        for (QProcess* process : {&first_, &second_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    QProcessEnvironment environment() const { return programEnvironment(x_ ? x_->display() : QString()); }

    void start(QProcess& process, const QStringList& arguments = {})
    {
        ASSERT_TRUE(startProgram(process, QStringLiteral(CARVELLO_PROGRAM), environment(), arguments));
    }

    static bool readyWithin(int milliseconds) { return programAnswersWithin(milliseconds); }

    QString log() const { return programLog(home_.path()); }
    QString settingsPath() const { return programSettingsFile(home_.path()); }
    QString support(const QString& relative) const { return home_.filePath(".local/share/Carvello/" + relative); }

    TempHome home_;
    std::unique_ptr<XServer> x_;
    QProcess first_;
    QProcess second_;
};

TEST_P(Program, StartsOncePerSessionAndQuitsCleanly)
{
    ASSERT_FALSE(registeredNames().contains(serviceName())) << "another Carvello owns the test bus";
    start(first_);
    ASSERT_TRUE(readyWithin(30000)) << log().toStdString();

    // The folder tree, the store and the sample scripts of a first start.
    for (const char* folder : {"scripts/citation", "scripts/postProcess/resources", "backup", "tmp", "googleLogs"})
        EXPECT_TRUE(QFileInfo(support(folder)).isDir()) << folder;
    EXPECT_TRUE(QFileInfo(support("Carvello4.data")).size() > 0);
    EXPECT_TRUE(QFileInfo(support("scripts/postProcess/Log.applescript")).isExecutable());

    // The machine and locale lines of every start.
    const QString started = log();
    for (const char* line : {"Machine: ", "Processors: ", "Monitors: 1 - ", "Mac OS X: ", "Application Path: ",
                             "Current Country:Americas - Northern America - United States", "Language: English",
                             "Timezone: ", "Locale: "})
        EXPECT_TRUE(started.contains(line)) << line << "\n" << started.toStdString();

    // A command the program does not know is answered with an error, not with silence.
    const platform::ScriptRun unknown = platform::CarvelloBus::sendCommand("noSuchCommand", std::nullopt, {}, {}, 5000);
    EXPECT_FALSE(unknown.succeeded());
    EXPECT_EQ(unknown.errorInfo.value("DBusErrorName").toString(), "org.freedesktop.DBus.Error.UnknownMethod");

    // A second start hands its command line over and leaves; the first one goes on.
    start(second_, {"--sample", "a b"});
    ASSERT_TRUE(second_.waitForFinished(30000));
    EXPECT_EQ(second_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second_.exitCode(), 0);
    EXPECT_EQ(first_.state(), QProcess::Running);
    EXPECT_TRUE(readyWithin(5000));
    EXPECT_TRUE(log().contains("Command line handed over: --sample a b")) << log().toStdString();
    EXPECT_TRUE(log().contains("Machine: ")); // the second start left the log alone

    // A termination signal runs the quit sequence: settings and lexicon backup written.
    ::kill(static_cast<pid_t>(first_.processId()), GetParam().quitSignal);
    ASSERT_TRUE(first_.waitForFinished(30000));
    EXPECT_EQ(first_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first_.exitCode(), 0);
    const QVariantMap settings = platform::PropertyList::readFile(settingsPath()).toMap();
    EXPECT_TRUE(settings.contains("fromClipboardHotKey"));
    EXPECT_EQ(settings.value("lastAppVersion").toString(), "4.5.0");
    for (const char* transient : {"macModel", "bootDebug", "appLogLevel", "serviceIsInstalled"})
        EXPECT_FALSE(settings.contains(transient)) << transient;
    EXPECT_TRUE(QFileInfo(support("backup/userSupportData.txt")).isFile());
    EXPECT_FALSE(registeredNames().contains(serviceName()));

    // The next start is a warm one over the same store.
    start(first_);
    ASSERT_TRUE(readyWithin(30000)) << log().toStdString();
    EXPECT_TRUE(log().contains("Current Country:"));
    first_.terminate();
    ASSERT_TRUE(first_.waitForFinished(30000));
    EXPECT_EQ(first_.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Displays, Program,
                         ::testing::Values(DisplayCase{"Offscreen", false, SIGTERM}, DisplayCase{"Xvfb", true, SIGINT},
                                           DisplayCase{"XvfbTerm", true, SIGTERM}),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace carvello::testing

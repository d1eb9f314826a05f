// The X11 tests run on a private X server started here on a free display (never the session's),
// with the xcb platform; without Xvfb they are skipped. The application object serves widgets too.
#include "X11Display.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace carvello::testing {
bool g_haveX11 = false;
}

namespace {

// Starts Xvfb with -displayfd; the pid, 0 when it did not start.
pid_t startServer(const QString& program, QByteArray& display)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return 0;
    const QByteArray path = program.toLocal8Bit();
    const QByteArray fd = QByteArray::number(fds[1]);
    char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>("-displayfd"), const_cast<char*>(fd.constData()),
                    const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), const_cast<char*>("-screen"),
                    const_cast<char*>("0"), const_cast<char*>("1024x768x24"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int status = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (status != 0) {
        ::close(fds[0]);
        return 0;
    }
    char buffer[32];
    QByteArray number;
    ssize_t n = 0;
    while (!number.contains('\n') && (n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        number.append(buffer, n);
    ::close(fds[0]);
    if (!number.contains('\n')) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return 0;
    }
    display = ":" + number.trimmed();
    return pid;
}

} // namespace

int main(int argc, char** argv)
{
    bool listing = false; // the build lists the tests: no server needed
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    const QString xvfb = listing ? QString() : QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    QByteArray display;
    const pid_t server = xvfb.isEmpty() ? 0 : startServer(xvfb, display);
    int result = 0;
    if (server) {
        qputenv("DISPLAY", display);
        qputenv("QT_QPA_PLATFORM", "xcb");
        // Never the session's bus: the tray is the X server's.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
        carvello::testing::g_haveX11 = true;
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    } else {
        QCoreApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (server) {
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
    }
    return result;
}

// The relay tests run on a private session bus (dbus-run-session) and, for the PRIMARY selection,
// on a private X server started here. Started as "--fake-carvello FILE", the program stands in for
// Carvello: it owns the bus name, appends each command it gets to FILE, and quits soon after.
#include "RelayTestEnvironment.h"

#include "platform/CarvelloBusService.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>

namespace carvello::testing {
// Stays false when tests are only listed, when Xvfb is not installed or when it reports no
// display; the PRIMARY round is then skipped.
bool g_relayHaveX11 = false;
}

namespace {

int runFakeCarvello(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString record = QString::fromLocal8Bit(argv[2]);
    carvello::platform::CarvelloBusService service;
    // Set before the name is claimed, so no command can arrive without a handler.
    service.setDispatcher([&](const QString& method, const QVariantList& arguments) {
        QFile file(record);
        if (file.open(QIODevice::Append))
            file.write((method + QLatin1Char('\t') + arguments.value(0).toString() + QLatin1Char('\n')).toUtf8());
        // Quitting is put off so the loop can still send the reply to the relay.
        QTimer::singleShot(300, &app, &QCoreApplication::quit);
        return carvello::platform::CarvelloBusService::Reply{};
    });
    if (service.claim() != carvello::platform::CarvelloBusService::Claim::Owned)
        return 2;
    // Ends the process even if no command comes, so it cannot hold the bus name for good.
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Checked before anything else, so a copy started by a relay neither starts an X server nor
    // runs the tests.
    if (argc == 3 && std::strcmp(argv[1], "--fake-carvello") == 0)
        return runFakeCarvello(argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    QProcess server;
    const QString xvfb = listing ? QString() : QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (!xvfb.isEmpty()) {
        // Xvfb picks a free display itself and writes its number to standard output.
        server.setProgram(xvfb);
        server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("800x600x24")});
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start();
        QByteArray number;
        // The number may come in pieces, so it counts as complete only at the newline: "1" then
        // "2\n" gives ":12". A timeout or an early exit ends the loop without one.
        while (server.waitForReadyRead(10000)) {
            number += server.readAllStandardOutput();
            if (number.contains('\n'))
                break;
        }
        if (number.contains('\n')) {
            // Both variables must be set before QGuiApplication is constructed, which is when Qt
            // picks its platform. The relay programs inherit them.
            qputenv("DISPLAY", ":" + number.trimmed());
            qputenv("QT_QPA_PLATFORM", "xcb");
            carvello::testing::g_relayHaveX11 = true;
        }
    }
    int result = 0;
    {
        // The inner scope destroys the application, and its X connection, before the server is
        // stopped.
        QGuiApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        server.waitForFinished(5000);
    }
    return result;
}

#pragma once

#include "platform/CarvelloBus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariant>

namespace carvello::testing {

// Whether the program owns its bus name and answers a command on it, within the time.
inline bool programAnswersWithin(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (platform::CarvelloBus::registeredNames().contains(platform::CarvelloBus::serviceName())
            && platform::CarvelloBus::sendCommand("handleCommandLine", QVariant(QStringList()), {}, {}, 5000).succeeded())
            return true;
        QThread::msleep(50);
    }
    return false;
}

// The environment of the program under test: the test's own (its temporary home), with the
// program choosing its platform itself (offscreen without a display, X11 on the one given) in US
// English.
inline QProcessEnvironment programEnvironment(const QString& display = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    return env;
}

// Starts the program with its output passed through; false when it did not start.
inline bool startProgram(QProcess& process, const QString& program, const QProcessEnvironment& environment,
                         const QStringList& arguments = {})
{
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    return process.waitForStarted(5000);
}

// The program's settings file and what its log holds, below the home.
inline QString programSettingsFile(const QString& home)
{
    return QDir(home).filePath(QStringLiteral(".config/Velmora/com.velmora.carvello.plist"));
}
inline QString programLog(const QString& home)
{
    QFile file(QDir(home).filePath(QStringLiteral(".local/state/Velmora/com.velmora.carvello.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace carvello::testing

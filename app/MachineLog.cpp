/*
 * Gathers facts about the machine and the running program, logs them as readable lines and keeps
 * part of them in the settings. logBasicData asks a MachineFacts for each value, so the texts do
 * not depend on where the facts come from; SystemMachineFacts takes them from ComputerInfo and Qt.
 * Monitor sizes and the long system version go to the log only, the short version number to the
 * settings only. macDescription and currentAppPath just build text and touch neither.
 */
#include "app/MachineLog.h"

#include "platform/UserDefaults.h"
#include "utilities/ComputerInfo.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace carvello::app {

namespace Log = utilities::Log;
using utilities::format;

// A new ComputerInfo answers each question, so this class keeps no state between calls.
QString SystemMachineFacts::macModel() const { return utilities::ComputerInfo().macModel(); }
qlonglong SystemMachineFacts::countProcessors() const { return utilities::ComputerInfo().countProcessors(); }
bool SystemMachineFacts::is64Bit() const { return utilities::ComputerInfo().is64Bit(); }
qlonglong SystemMachineFacts::processorClockSpeedInMHz() const
{
    return utilities::ComputerInfo().processorClockSpeedInMHz();
}
qlonglong SystemMachineFacts::physicalRAM1() const { return utilities::ComputerInfo().physicalRAM1(); }

QList<utilities::ScreenGeometry> SystemMachineFacts::screens() const
{
    QList<utilities::ScreenGeometry> made;
    // Screens exist only under a GUI application. With a plain QCoreApplication, or none yet, the
    // cast gives null and the list stays empty.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return made;
    for (const QScreen* screen : QGuiApplication::screens())
        made.append({QRectF(screen->geometry()), QRectF(screen->availableGeometry()), true});
    return made;
}

QString SystemMachineFacts::operatingSystemVersionString() const
{
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ')
           + QSysInfo::kernelVersion() + QLatin1Char(')');
}

QString SystemMachineFacts::productVersion() const { return utilities::ComputerInfo().systemVersionString2(); }

QString SystemMachineFacts::executablePath() const
{
    // applicationFilePath needs the application object; before there is one the path is null,
    // which currentAppPath accepts.
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

namespace MachineLog {

QStringList keys()
{
    // A key added to logBasicData belongs here too, since QuitSequence::transientKeys clears the
    // settings from this list.
    return {QStringLiteral("macModel"), QStringLiteral("macDescription"), QStringLiteral("macOS"),
            QStringLiteral("currentAppPath")};
}

QString macDescription(const MachineFacts& facts)
{
    // With 8 processors, 64-bit, 2400 MHz and 16384 MB this gives "8 - (64bit) 2400 MHz - 16384MB
    // RAM".
    return format("%i - %@%i MHz ", facts.countProcessors(),
                  facts.is64Bit() ? QStringLiteral("(64bit) ") : QStringLiteral(""), facts.processorClockSpeedInMHz())
           + format("%@- %iMB RAM", QStringLiteral(""), facts.physicalRAM1());
}

QString currentAppPath(const QString& executablePath)
{
    QString path = executablePath.isNull() ? QStringLiteral("") : executablePath;
    // "/Volumes/Tools/Carvello.app/Contents/MacOS/Carvello" is cut to
    // "/Volumes/Tools/Carvello.app", then loses the 9 characters of "/Volumes/" and ends as
    // "Tools/Carvello.app". A path with neither part passes unchanged.
    const qsizetype bundle = path.indexOf(QLatin1String("/Contents/MacOS/Carvello"));
    if (bundle >= 0)
        path.truncate(bundle);
    if (path.startsWith(QLatin1String("/Volumes/")))
        path.remove(0, 9);
    return path;
}

void logBasicData(platform::UserDefaults& ud, const MachineFacts& facts)
{
    const QString model = facts.macModel();
    ud.setObjectForKey(model, QStringLiteral("macModel"));
    Log::logAlways(format("Machine: %@", model));

    const QString description = macDescription(facts);
    ud.setObjectForKey(description, QStringLiteral("macDescription"));
    Log::logAlways(format("Processors: %@", description));

    const QList<utilities::ScreenGeometry> screens = facts.screens();
    Log::logAlways(format("Monitors: %i - %5.0fh x %5.0fw", static_cast<qlonglong>(screens.size()),
                          utilities::VoruDori::maxMonitorHeight(screens), utilities::VoruDori::maxMonitorWidth(screens)));
    Log::logAlways(format("Mac OS X: %@", facts.operatingSystemVersionString()));

    const QString version = facts.productVersion();
    // An unknown version is passed as an invalid QVariant, which keeps it apart from an empty
    // text.
    ud.setObjectForKey(version.isNull() ? QVariant() : QVariant(version), QStringLiteral("macOS"));

    const QString executable = facts.executablePath();
    // The settings get the shortened path, the log the full one.
    ud.setObjectForKey(currentAppPath(executable), QStringLiteral("currentAppPath"));
    Log::logAlways(format("Application Path: %@", executable));
    ud.synchronize();
}

} // namespace MachineLog
} // namespace carvello::app

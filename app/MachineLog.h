#pragma once

#include "utilities/WindowGeometry.h"

#include <QList>
#include <QString>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::app {

// The facts the machine log describes.
class MachineFacts {
public:
    virtual ~MachineFacts() = default;
    // Marketing name of the model; "Unknown" when it cannot be read.
    virtual QString macModel() const = 0;
    virtual qlonglong countProcessors() const = 0;
    virtual bool is64Bit() const = 0;
    virtual qlonglong processorClockSpeedInMHz() const = 0;
    // Physical memory in megabytes; 0 when unknown.
    virtual qlonglong physicalRAM1() const = 0;
    virtual QList<utilities::ScreenGeometry> screens() const = 0;
    // The operating system's version for people.
    virtual QString operatingSystemVersionString() const = 0;
    // The system's version number ("12"); null when the system does not say.
    virtual QString productVersion() const = 0;
    // The running program's file.
    virtual QString executablePath() const = 0;
};

// The facts of this machine and process: /proc, /sys, /etc/os-release, the screens of the running
// GUI application (none without one).
class SystemMachineFacts final : public MachineFacts {
public:
    QString macModel() const override;
    qlonglong countProcessors() const override;
    bool is64Bit() const override;
    qlonglong processorClockSpeedInMHz() const override;
    qlonglong physicalRAM1() const override;
    QList<utilities::ScreenGeometry> screens() const override;
    QString operatingSystemVersionString() const override;
    QString productVersion() const override;
    QString executablePath() const override;
};

namespace MachineLog {

// The settings keys logBasicData writes; they describe one run.
QStringList keys();

// "%i - %@%i MHz " then "%@- %iMB RAM": processors, "(64bit) " when 64-bit capable, clock, memory.
QString macDescription(const MachineFacts& facts);
// The executable path cut before "/Contents/MacOS/Carvello", without a leading "/Volumes/".
QString currentAppPath(const QString& executablePath);

// Writes the machine lines to the log at every start and the same facts to the settings
// (macModel, macDescription, macOS, currentAppPath), then writes the settings to disk.
void logBasicData(platform::UserDefaults& ud, const MachineFacts& facts);

} // namespace MachineLog
} // namespace carvello::app

#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace carvello::utilities {

// The kernel's names, as uname() gives them.
struct KernelNames {
    QString sysname;  // "Linux"
    QString nodename; // host name
    QString release;  // "6.1.0-18-amd64"
    QString version;  // "#1 SMP PREEMPT_DYNAMIC Debian ..."
    QString machine;  // "x86_64"
};

// Facts about the computer and the running process, read anew on every call from /proc, /sys, /etc
// and uname() below a root folder ("/" by default; tests point it at a fake tree). Memory and clock
// values are 64-bit, so large machines are not cut to 32 bits.
class ComputerInfo {
public:
    explicit ComputerInfo(const QString& rootFolder = QStringLiteral("/"));

    QString rootFolder() const { return root_; }
    // Replaces the kernel names (tests). Without it they come from uname() when the root is "/", and
    // from <root>/proc/sys/kernel/{ostype,hostname,osrelease,version} otherwise (machine then empty).
    void setKernelNames(const KernelNames& names);
    // Path of the "MachineTypes" dictionary; by default the application's resource MachineTypes.plist.
    void setMachineTypesPath(const QString& path);

    // "Intel" (any x86), "PowerPC", else "Unknown" (also when nothing can be read).
    QString CPUType() const;
    // x86: "Intel Core 2" when is64Bit, else "Intel Core"; PowerPC: "G3", "G4", "G5"; otherwise "Other".
    QString CPUSubType() const;
    // True when the processor can run 64-bit code (x86 "lm" flag, a 64-bit PowerPC, a 64-bit machine
    // name); false when the system cannot tell.
    bool is64Bit() const;
    // Processors present (/sys/devices/system/cpu/present, else /proc/cpuinfo); 0 when unreadable.
    quint32 countProcessors() const;
    // Nominal clock in hertz (cpufreq base or maximum, else /proc/cpuinfo); 0 when unknown.
    qint64 processorClockSpeed() const;
    // processorClockSpeed / 1,000,000, rounded toward zero.
    qint64 processorClockSpeedInMHz() const;
    // Memory in megabytes from /proc/meminfo MemTotal; 0 when unreadable.
    qint64 physicalRAM1() const;
    // Installed memory in megabytes (online memory blocks, else MemTotal); on failure logs
    // "sysctl (RAM) error occured!" and answers 0.
    quint64 physicalRAM2() const;
    // Marketing name of the hardware model from MachineTypes, else the model identifier itself;
    // "Unknown" when the dictionary or the identifier cannot be read.
    QString macModel() const;
    // The model identifier: DMI product name, else the device-tree model, else /proc/cpuinfo's
    // "machine"; the null text when there is none.
    QString modelIdentifier() const;
    // Vendor and product name for people, else "machineType: machine name cannot be determined".
    QString machineType() const;
    // "G3", "G4", "G5", "PowerPC pre-G3" or "Non-PowerPC".
    QString processorType() const;
    // Mach processor type number as text ("7" x86, "18" PowerPC, "12" ARM, "16777228" ARM64);
    // the null text when unknown.
    QString cpuType() const;
    bool isPowerPC() const;
    bool isG3() const;
    bool isG4() const;
    bool isG5() const;

    // PRETTY_HOSTNAME of /etc/machine-info; "" when there is none.
    QString computerName() const;
    // The first line of /etc/hostname; "" when there is none.
    QString computerName2() const;
    // The kernel's host name.
    QString hostName() const;
    // The second of the machine's network addresses when it has two or more, else the first; "".
    QString hostAddress() const;
    QString fullUserName() const;
    QString shortUserName() const;
    // The kernel release and version text.
    QString systemVersionString() const;
    // VERSION_ID of /etc/os-release (or /usr/lib/os-release); the null text when missing.
    QString systemVersionString2() const;
    // The kernel's name ("Linux").
    QString operatingSystemString() const;
    QStringList arguments() const;
    QVariantMap environment() const;
    // A new upper-case UUID text, different on every call.
    QString UUID() const;
    // Another unique text, different on every call.
    QString UUID2() const;
    // Logs " c_host = %s" (always) and answers whether the name resolves to an address that has a
    // route from here; false for an absent or empty name.
    bool isHostReachable(const QString& host) const;
    // The facts above by the profile's keys; facts that are missing are left out.
    QVariantMap miniSystemProfile() const;

private:
    QString pathUnderRoot(const QString& absolute) const;
    QString readText(const QString& absolute) const;
    KernelNames kernelNames() const;

    QString root_;
    bool kernelOverride_ = false;
    KernelNames kernel_;
    QString machineTypesPath_;
};

// The address hostAddress answers from a list: the second of two or more, else the first, else "".
QString chooseHostAddress(const QStringList& addresses);

} // namespace carvello::utilities

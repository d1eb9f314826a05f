#pragma once

#include "utilities/ComputerInfo.h"

#include <QString>

namespace carvello::model {

// The facts about the computer and the user's account that the owner record keeps.
class ComputerFacts {
public:
    virtual ~ComputerFacts() = default;

    // True when the processor runs 64-bit code.
    virtual bool is64Bit() const = 0;
    // "Intel" for any x86, "PowerPC", else "Unknown".
    virtual QString CPUType() const = 0;
    // x86: "Intel Core 2" on a 64-bit processor, else "Intel Core"; PowerPC "G3" to "G5"; else "Other".
    virtual QString CPUSubType() const = 0;
    // The hardware model's name; "Unknown" when it cannot be read.
    virtual QString macModel() const = 0;
    // Processors present; 0 when unknown.
    virtual qlonglong countProcessors() const = 0;
    // Nominal clock speed in MHz; 0 when unknown.
    virtual qlonglong processorClockSpeedInMHz() const = 0;
    // The account's login name and full name (the login name when the account has none).
    virtual QString shortUserName() const = 0;
    virtual QString fullUserName() const = 0;
    // The operating system's version for people ("Debian GNU/Linux 12 (bookworm)").
    virtual QString operatingSystemVersionString() const = 0;
};

// The facts of the running machine: the system facts of ComputerInfo, and Qt's product name of
// the operating system.
class SystemComputerFacts final : public ComputerFacts {
public:
    bool is64Bit() const override;
    QString CPUType() const override;
    QString CPUSubType() const override;
    QString macModel() const override;
    qlonglong countProcessors() const override;
    qlonglong processorClockSpeedInMHz() const override;
    QString shortUserName() const override;
    QString fullUserName() const override;
    QString operatingSystemVersionString() const override;

private:
    utilities::ComputerInfo info_;
};

} // namespace carvello::model

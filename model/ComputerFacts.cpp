/*
 * Answers questions about the running computer by handing each one to the ComputerInfo member
 * info_, except for the operating system's name, which comes from Qt's QSysInfo.
 */
#include "model/ComputerFacts.h"

#include <QSysInfo>

namespace carvello::model {

bool SystemComputerFacts::is64Bit() const
{
    return info_.is64Bit();
}

QString SystemComputerFacts::CPUType() const
{
    return info_.CPUType();
}

QString SystemComputerFacts::CPUSubType() const
{
    return info_.CPUSubType();
}

QString SystemComputerFacts::macModel() const
{
    return info_.macModel();
}

qlonglong SystemComputerFacts::countProcessors() const
{
    return info_.countProcessors();
}

qlonglong SystemComputerFacts::processorClockSpeedInMHz() const
{
    return info_.processorClockSpeedInMHz();
}

QString SystemComputerFacts::shortUserName() const
{
    return info_.shortUserName();
}

QString SystemComputerFacts::fullUserName() const
{
    return info_.fullUserName();
}

QString SystemComputerFacts::operatingSystemVersionString() const
{
    // The text is worded for display and its form differs between systems, so it is not fit for
    // parsing.
    return QSysInfo::prettyProductName();
}

} // namespace carvello::model

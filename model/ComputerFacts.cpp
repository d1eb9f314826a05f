#include "model/ComputerFacts.h"

#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace carvello::model {

namespace {

bool isX86(const QString& architecture)
{
    return architecture == QLatin1String("x86_64") || architecture == QLatin1String("i386");
}

const passwd* currentAccount()
{
    return ::getpwuid(::getuid());
}

} // namespace

bool SystemComputerFacts::is64Bit() const
{
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
}

QString SystemComputerFacts::CPUType() const
{
    const QString architecture = QSysInfo::currentCpuArchitecture();
    if (isX86(architecture))
        return QStringLiteral("Intel");
    if (architecture.startsWith(QLatin1String("power")))
        return QStringLiteral("PowerPC");
    return QStringLiteral("Unknown");
}

QString SystemComputerFacts::CPUSubType() const
{
    if (isX86(QSysInfo::currentCpuArchitecture()))
        return is64Bit() ? QStringLiteral("Intel Core 2") : QStringLiteral("Intel Core");
    return QStringLiteral("Other");
}

QString SystemComputerFacts::macModel() const
{
    QFile file(QStringLiteral("/sys/class/dmi/id/product_name"));
    const QString name = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

qlonglong SystemComputerFacts::countProcessors() const
{
    return QThread::idealThreadCount();
}

qlonglong SystemComputerFacts::processorClockSpeedInMHz() const
{
    return 0;
}

QString SystemComputerFacts::shortUserName() const
{
    if (const passwd* account = currentAccount(); account && account->pw_name)
        return QString::fromUtf8(account->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isNull() ? QStringLiteral("") : user;
}

QString SystemComputerFacts::fullUserName() const
{
    if (const passwd* account = currentAccount(); account && account->pw_gecos) {
        const QString full = QString::fromUtf8(account->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
        if (!full.isEmpty())
            return full;
    }
    return shortUserName();
}

QString SystemComputerFacts::operatingSystemVersionString() const
{
    return QSysInfo::prettyProductName();
}

} // namespace carvello::model

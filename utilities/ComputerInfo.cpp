/*
 * Answers questions about the machine, the system and the current account. Facts kept in system
 * files are read through readText, which places paths under a configurable root folder, so another
 * file tree can be described; account, network addresses, environment and arguments come from the
 * running process and system. The processor answers share one route: /proc/cpuinfo is parsed into
 * a map, and cpuFacts weighs it together with the kernel's machine name. File contents are not
 * cached, so a repeated question reads again. miniSystemProfile gathers the answers into one map.
 */
#include "utilities/ComputerInfo.h"

#include "platform/Bundle.h"
#include "platform/PropertyList.h"
#include "utilities/Log.h"
#include "utilities/Pattern.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QUuid>

#include <atomic>
#include <cmath>
#include <optional>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <net/if.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace carvello::utilities {

namespace {

// The system files are read line by line: "^" starts each line.
PatternOptions multiline()
{
    PatternOptions options;
    options.multiline = true;
    return options;
}

// The two Arm kinds are kept apart for cpuType, which gives them different numbers; CPUType
// reports both as "Unknown".
enum class CpuFamily { Unknown, X86, PowerPC, Arm32, Arm64 };

// Mach processor sub-types of the PowerPC models that have names.
constexpr int kSubTypeG3 = 9;
constexpr int kSubTypeG4 = 10;
// A separate value from kSubTypeG4, so code that asks for a G4 must test both.
constexpr int kSubTypeG4_7450 = 11;
constexpr int kSubTypeG5 = 100;

// Key/value pairs of /proc/cpuinfo; the first occurrence of each key wins (the first processor).
QMap<QString, QString> parseCpuInfo(const QString& text)
{
    QMap<QString, QString> values;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Only the first colon splits, so a value may contain more of them. Lines without a colon,
        // or starting with one, are skipped. The key is trimmed because padding precedes the
        // colon: "cpu MHz : 2394.454" gives "cpu MHz" and "2394.454".
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        const QString key = line.left(colon).trimmed();
        if (!key.isEmpty() && !values.contains(key))
            values.insert(key, line.mid(colon + 1).trimmed());
    }
    return values;
}

// Counts the processors of a cpulist text such as "0-3,6,8-9"; nullopt when it cannot be read.
std::optional<quint32> countCpuList(const QString& text)
{
    const QString list = text.trimmed();
    if (list.isEmpty())
        return std::nullopt;
    // Summed in 64 bits so that a total too large for the 32-bit result can be detected below.
    // "0-3,6,8-9" adds 4, 1 and 2 and gives 7.
    quint64 count = 0;
    for (const QString& part : list.split(QLatin1Char(','))) {
        const QStringList range = part.split(QLatin1Char('-'));
        // okLast starts out true because a single number has no second part to convert; it then
        // counts as a range from itself to itself.
        bool okFirst = false, okLast = true;
        const qulonglong first = range.value(0).toULongLong(&okFirst);
        const qulonglong last = range.size() == 2 ? range[1].toULongLong(&okLast) : first;
        // One bad part rejects the whole list, so the caller turns to its other source rather than
        // using a partial count. "3-1" and "1-2-3" are both rejected.
        if (!okFirst || !okLast || range.size() > 2 || last < first)
            return std::nullopt;
        count += last - first + 1;
    }
    if (count > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<quint32>(count);
}

// A number of megahertz in a text such as "2394.454" or "1333.333000MHz"; nullopt when none.
std::optional<double> leadingMegahertz(const QString& text)
{
    // Anchored at the start, so digits further along a text do not count. What follows the number
    // is ignored: "1333.333000MHz" gives 1333.333.
    static const Pattern number(QStringLiteral("^[\\t\\n\\x0B\\f\\r ]*([0-9]+(?:\\.[0-9]+)?)"));
    const PatternMatch m = number.firstMatch(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

// Value of a KEY=value line of an os-release or machine-info file, quotes removed.
QString shellStyleValue(const QString& text, const QString& key)
{
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // The equals sign belongs to the comparison, so that asking for VERSION does not match a
        // VERSION_ID line. The first matching line wins.
        if (!line.startsWith(key + QLatin1Char('=')))
            continue;
        QString value = line.mid(key.size() + 1).trimmed();
        // Quotes are removed only as a matching pair; the length test keeps a single quote
        // character from counting as both ends.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        return value;
    }
    return {};
}

// What cpuFacts could establish. powerPcSubType stays 0 for other families and for PowerPC models
// without a name here; sixtyFourBit stays empty when nothing decides it, which its readers take as
// false.
struct CpuFacts {
    CpuFamily family = CpuFamily::Unknown;
    int powerPcSubType = 0;
    std::optional<bool> sixtyFourBit;
};

// Finds the model number inside the processor name. The G4 tests must precede the G3 test, because
// "7400" also contains "740" and would otherwise be reported as a G3.
int powerPcSubTypeOf(const QString& cpuName)
{
    const QString name = cpuName.toUpper();
    if (name.contains(QStringLiteral("970")))
        return kSubTypeG5;
    if (name.contains(QStringLiteral("7400")) || name.contains(QStringLiteral("7410")))
        return kSubTypeG4;
    static const Pattern g4(QStringLiteral("\\b74[45][0-9]"));
    if (g4.containsMatch(name))
        return kSubTypeG4_7450;
    if (name.contains(QStringLiteral("750")) || name.contains(QStringLiteral("740")))
        return kSubTypeG3;
    return 0;
}

CpuFacts cpuFacts(const QMap<QString, QString>& cpu, const QString& machine)
{
    CpuFacts facts;
    const QString m = machine.toLower();
    static const Pattern x86Machine(QStringLiteral("^(x86_64|amd64|i[3-6]86)\\n?\\z"));
    const QString cpuName = cpu.value(QStringLiteral("cpu"));
    const bool powerPcName = cpuName.contains(QStringLiteral("PPC"), Qt::CaseInsensitive)
        || cpuName.contains(QStringLiteral("POWER"), Qt::CaseInsensitive)
        || powerPcSubTypeOf(cpuName) != 0;

    // The keys of cpuinfo count as much as the machine name, because under another root the
    // machine name is empty unless it was set. Order matters: "arm64" must be matched exactly
    // before the test for the prefix "arm", which it would also pass. Without a machine name,
    // architecture "8" means 64-bit Arm and other values 32-bit.
    if (cpu.contains(QStringLiteral("vendor_id")) || x86Machine.containsMatch(m))
        facts.family = CpuFamily::X86;
    else if (powerPcName || m.startsWith(QStringLiteral("ppc")))
        facts.family = CpuFamily::PowerPC;
    else if (m == QStringLiteral("aarch64") || m == QStringLiteral("arm64")
             || cpu.value(QStringLiteral("CPU architecture")) == QStringLiteral("8"))
        facts.family = CpuFamily::Arm64;
    else if (m.startsWith(QStringLiteral("arm")) || cpu.contains(QStringLiteral("CPU architecture")))
        facts.family = CpuFamily::Arm32;

    if (facts.family == CpuFamily::PowerPC)
        facts.powerPcSubType = powerPcSubTypeOf(cpuName);

    // The "lm" (long mode) flag describes the processor itself, so it holds under a 32-bit kernel
    // as well. The flags are split into words because "lahf_lm" would satisfy a plain text search.
    // When the processor data cannot decide, the machine name does: "ppc64" counts as 64-bit
    // through its "64".
    if (facts.family == CpuFamily::X86 && cpu.contains(QStringLiteral("flags")))
        facts.sixtyFourBit = cpu.value(QStringLiteral("flags")).split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                 .contains(QStringLiteral("lm"));
    else if (facts.family == CpuFamily::PowerPC && !cpuName.isEmpty())
        facts.sixtyFourBit = facts.powerPcSubType == kSubTypeG5 || cpuName.contains(QStringLiteral("POWER"), Qt::CaseInsensitive);
    else if (facts.family == CpuFamily::Arm64)
        facts.sixtyFourBit = true;
    else if (!m.isEmpty())
        facts.sixtyFourBit = m.contains(QStringLiteral("64")) || m == QStringLiteral("s390x");
    return facts;
}

// Lists the IPv4 and IPv6 addresses in the order the system reports its interfaces;
// chooseHostAddress depends on that order. A failed query gives an empty list.
QStringList networkAddresses()
{
    QStringList addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return addresses;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface can be listed without an address, so the pointer must be tested before the
        // family is read. Loopback addresses are left out since they mean nothing to other
        // machines.
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        // The IPv6 length is the larger of the two, so one buffer serves both families.
        char text[INET6_ADDRSTRLEN] = {};
        const int family = entry->ifa_addr->sa_family;
        if (family == AF_INET) {
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
                addresses << QString::fromLatin1(text);
        } else if (family == AF_INET6) {
            const auto* address = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr);
            if (::inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text))
                addresses << QString::fromLatin1(text);
        }
    }
    ::freeifaddrs(list);
    return addresses;
}

const passwd* currentAccount()
{
    // The record lies in storage owned by the C library, which a later lookup may overwrite, so
    // callers copy the text they need at once. The result is null when the effective user has no
    // entry.
    return ::getpwuid(::geteuid());
}

} // namespace

// The second address wins when there are at least two: a, b, c gives b. A single address is
// returned as it is, and an empty list gives "".
QString chooseHostAddress(const QStringList& addresses)
{
    if (addresses.size() >= 2)
        return addresses.at(1);
    return addresses.value(0, QStringLiteral(""));
}

ComputerInfo::ComputerInfo(const QString& rootFolder)
    : root_(rootFolder.isEmpty() ? QStringLiteral("/") : rootFolder)
{
}

// From here on kernelNames returns these names unchanged, whatever the root folder, even where
// fields are empty.
void ComputerInfo::setKernelNames(const KernelNames& names)
{
    kernel_ = names;
    kernelOverride_ = true;
}

void ComputerInfo::setMachineTypesPath(const QString& path)
{
    machineTypesPath_ = path;
}

QString ComputerInfo::pathUnderRoot(const QString& absolute) const
{
    // The added slash may double one already there, and cleanPath folds them: root "/" leaves
    // "/proc/cpuinfo" unchanged, while root "/tmp/tree" gives "/tmp/tree/proc/cpuinfo".
    return QDir::cleanPath(root_ + QLatin1Char('/') + absolute);
}

QString ComputerInfo::readText(const QString& absolute) const
{
    // A file that cannot be opened gives a null text, which callers treat as "not found" and
    // answer from another source or with a default.
    QFile file(pathUnderRoot(absolute));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Files of /proc and /sys report no size, so read until the end.
    return QString::fromUtf8(file.readAll());
}

KernelNames ComputerInfo::kernelNames() const
{
    if (kernelOverride_)
        return kernel_;
    KernelNames names;
    // uname describes the running kernel, so it is asked only when the root is the real one. The
    // path is cleaned first so that spellings such as "//" count as "/" too.
    if (QDir::cleanPath(root_) == QStringLiteral("/")) {
        utsname u {};
        if (::uname(&u) == 0) {
            names.sysname = QString::fromUtf8(u.sysname);
            names.nodename = QString::fromUtf8(u.nodename);
            names.release = QString::fromUtf8(u.release);
            names.version = QString::fromUtf8(u.version);
            names.machine = QString::fromUtf8(u.machine);
        }
        return names;
    }
    // Under another root the names come from its files. The machine name is not among them and
    // stays null, which leaves cpuFacts to decide from cpuinfo alone.
    names.sysname = readText(QStringLiteral("/proc/sys/kernel/ostype")).trimmed();
    names.nodename = readText(QStringLiteral("/proc/sys/kernel/hostname")).trimmed();
    names.release = readText(QStringLiteral("/proc/sys/kernel/osrelease")).trimmed();
    names.version = readText(QStringLiteral("/proc/sys/kernel/version")).trimmed();
    return names;
}

QString ComputerInfo::CPUType() const
{
    switch (cpuFacts(parseCpuInfo(readText(QStringLiteral("/proc/cpuinfo"))), kernelNames().machine).family) {
    case CpuFamily::X86:
        return QStringLiteral("Intel");
    case CpuFamily::PowerPC:
        return QStringLiteral("PowerPC");
    default:
        return QStringLiteral("Unknown");
    }
}

QString ComputerInfo::CPUSubType() const
{
    const CpuFacts facts = cpuFacts(parseCpuInfo(readText(QStringLiteral("/proc/cpuinfo"))), kernelNames().machine);
    // An x86 processor whose width is undecided gets the 32-bit name.
    if (facts.family == CpuFamily::X86)
        return facts.sixtyFourBit.value_or(false) ? QStringLiteral("Intel Core 2") : QStringLiteral("Intel Core");
    if (facts.family == CpuFamily::PowerPC) {
        switch (facts.powerPcSubType) {
        case kSubTypeG3:
            return QStringLiteral("G3");
        case kSubTypeG4:
        case kSubTypeG4_7450:
            return QStringLiteral("G4");
        case kSubTypeG5:
            return QStringLiteral("G5");
        default:
            break;
        }
    }
    return QStringLiteral("Other");
}

bool ComputerInfo::is64Bit() const
{
    return cpuFacts(parseCpuInfo(readText(QStringLiteral("/proc/cpuinfo"))), kernelNames().machine)
        .sixtyFourBit.value_or(false);
}

quint32 ComputerInfo::countProcessors() const
{
    // The kernel's own list is preferred; it includes processors that are present but offline.
    // Otherwise the "processor" lines of cpuinfo are counted, and the result is 0 when those are
    // missing too.
    if (const auto present = countCpuList(readText(QStringLiteral("/sys/devices/system/cpu/present"))))
        return *present;
    static const Pattern processorLine(QStringLiteral("^processor[\\t\\n\\x0B\\f\\r ]*:"), multiline());
    return static_cast<quint32>(processorLine.countMatches(readText(QStringLiteral("/proc/cpuinfo"))));
}

qint64 ComputerInfo::processorClockSpeed() const
{
    // The base frequency is tried before the maximum, so a boost speed is reported only when no
    // base is given. Both files hold kilohertz: 2400000 becomes 2400000000 hertz.
    for (const char* file : {"/sys/devices/system/cpu/cpu0/cpufreq/base_frequency",
                             "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"}) {
        bool ok = false;
        const qlonglong kiloHertz = readText(QString::fromLatin1(file)).trimmed().toLongLong(&ok);
        if (ok && kiloHertz > 0)
            return kiloHertz * 1000;
    }
    const QMap<QString, QString> cpu = parseCpuInfo(readText(QStringLiteral("/proc/cpuinfo")));
    // The key depends on the architecture: x86 kernels write "cpu MHz", PowerPC kernels "clock".
    // Rounding matters because a decimal fraction is rarely exact in binary: 2394.454 must give
    // 2394454000, not one less.
    for (const char* key : {"cpu MHz", "clock"}) {
        if (const auto mhz = leadingMegahertz(cpu.value(QString::fromLatin1(key))); mhz && *mhz > 0)
            return static_cast<qint64>(std::llround(*mhz * 1e6));
    }
    return 0;
}

qint64 ComputerInfo::processorClockSpeedInMHz() const
{
    // Whole megahertz, with the fraction dropped: 2394454000 gives 2394.
    return processorClockSpeed() / 1000000;
}

qint64 ComputerInfo::physicalRAM1() const
{
    static const Pattern memTotal(QStringLiteral("^MemTotal:[\\t\\n\\x0B\\f\\r ]*([0-9]+)[\\t\\n\\x0B\\f\\r ]*kB"),
                                  multiline());
    const PatternMatch m = memTotal.firstMatch(readText(QStringLiteral("/proc/meminfo")));
    if (!m.hasMatch())
        return 0;
    // The file counts in kB and the result is in megabytes, rounded down: 16384000 gives 16000.
    return m.captured(1).toLongLong() / 1024;
}

quint64 ComputerInfo::physicalRAM2() const
{
    // Online memory blocks count the installed memory, which MemTotal understates.
    bool ok = false;
    // The kernel writes this size in hexadecimal without a prefix, so base 16 must be given:
    // "8000000" is 134217728 bytes, or 128 MB.
    const qulonglong blockSize = readText(QStringLiteral("/sys/devices/system/memory/block_size_bytes"))
                                     .trimmed().toULongLong(&ok, 16);
    if (ok && blockSize > 0) {
        const QDir memory(pathUnderRoot(QStringLiteral("/sys/devices/system/memory")));
        quint64 blocks = 0;
        // Each block has its own folder, and only those whose "online" file holds 1 count. With
        // blocks of 128 MB, 64 of them give 8192.
        for (const QString& name : memory.entryList({QStringLiteral("memory*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (readText(QStringLiteral("/sys/devices/system/memory/") + name + QStringLiteral("/online")).trimmed()
                == QStringLiteral("1"))
                ++blocks;
        }
        if (blocks > 0)
            return blocks * blockSize / 1048576;
    }
    // Without usable block data the MemTotal figure stands in. The log line is reached only when
    // that is 0 as well.
    if (const qint64 megabytes = physicalRAM1(); megabytes > 0)
        return static_cast<quint64>(megabytes);
    Log::logAlways(QStringLiteral("sysctl (RAM) error occured!"));
    return 0;
}

QString ComputerInfo::modelIdentifier() const
{
    // Sources are tried from the most specific: the firmware's product name, then the device tree
    // found on boards without DMI, then the "machine" line of cpuinfo. A null text means none of
    // them had a name.
    const QString product = readText(QStringLiteral("/sys/class/dmi/id/product_name")).trimmed();
    if (!product.isEmpty())
        return product;
    for (const char* file : {"/proc/device-tree/model", "/sys/firmware/devicetree/base/model"}) {
        QString model = readText(QString::fromLatin1(file));
        // Device-tree texts end with a zero character, which trimming does not remove and which
        // would otherwise stay in the name.
        model.remove(QChar(0));
        if (!model.trimmed().isEmpty())
            return model.trimmed();
    }
    const QString machine = parseCpuInfo(readText(QStringLiteral("/proc/cpuinfo"))).value(QStringLiteral("machine"));
    return machine.isEmpty() ? QString() : machine;
}

QString ComputerInfo::macModel() const
{
    // Only a null path selects the bundled table. A path set to an empty but non-null text means
    // no table, and the answer is then "Unknown".
    const QString path = machineTypesPath_.isNull()
        ? platform::Bundle::pathForResource(QStringLiteral("MachineTypes"), QStringLiteral("plist"))
        : machineTypesPath_;
    // Without a readable table the answer is "Unknown" even if the identifier could be found; with
    // one, an identifier it does not list is returned as it is.
    const QVariant types = path.isEmpty() ? QVariant() : platform::PropertyList::readFile(path);
    if (types.typeId() != QMetaType::QVariantMap)
        return QStringLiteral("Unknown");
    const QString identifier = modelIdentifier();
    if (identifier.isEmpty())
        return QStringLiteral("Unknown");
    const QString name = types.toMap().value(identifier).toString();
    return name.isEmpty() ? identifier : name;
}

QString ComputerInfo::machineType() const
{
    const QString vendor = readText(QStringLiteral("/sys/class/dmi/id/sys_vendor")).trimmed();
    const QString product = modelIdentifier();
    QStringList parts;
    // The vendor is left out when the product name already begins with it, letter case aside:
    // "Acme" with "Acme Box 3" gives "Acme Box 3", not "Acme Acme Box 3".
    if (!vendor.isEmpty() && !product.startsWith(vendor, Qt::CaseInsensitive))
        parts << vendor;
    if (!product.isEmpty())
        parts << product;
    if (parts.isEmpty())
        return QStringLiteral("machineType: machine name cannot be determined");
    return parts.join(QLatin1Char(' '));
}

bool ComputerInfo::isPowerPC() const
{
    return cpuFacts(parseCpuInfo(readText(QStringLiteral("/proc/cpuinfo"))), kernelNames().machine).family
        == CpuFamily::PowerPC;
}

bool ComputerInfo::isG3() const
{
    const CpuFacts f = cpuFacts(parseCpuInfo(readText(QStringLiteral("/proc/cpuinfo"))), kernelNames().machine);
    return f.family == CpuFamily::PowerPC && f.powerPcSubType == kSubTypeG3;
}

bool ComputerInfo::isG4() const
{
    const CpuFacts f = cpuFacts(parseCpuInfo(readText(QStringLiteral("/proc/cpuinfo"))), kernelNames().machine);
    return f.family == CpuFamily::PowerPC && (f.powerPcSubType == kSubTypeG4 || f.powerPcSubType == kSubTypeG4_7450);
}

bool ComputerInfo::isG5() const
{
    const CpuFacts f = cpuFacts(parseCpuInfo(readText(QStringLiteral("/proc/cpuinfo"))), kernelNames().machine);
    return f.family == CpuFamily::PowerPC && f.powerPcSubType == kSubTypeG5;
}

QString ComputerInfo::processorType() const
{
    // The three model tests must come before isPowerPC, which is true for those models too. The
    // last PowerPC answer covers processors whose model powerPcSubTypeOf does not name. Each test
    // reads the processor data again.
    if (isG3())
        return QStringLiteral("G3");
    if (isG4())
        return QStringLiteral("G4");
    if (isG5())
        return QStringLiteral("G5");
    if (isPowerPC())
        return QStringLiteral("PowerPC pre-G3");
    return QStringLiteral("Non-PowerPC");
}

// Gives the Mach processor type number as text. The 64-bit Arm number is the 32-bit one, 12, with
// the 64-bit flag 16777216 added. An unknown family gives a null text.
QString ComputerInfo::cpuType() const
{
    switch (cpuFacts(parseCpuInfo(readText(QStringLiteral("/proc/cpuinfo"))), kernelNames().machine).family) {
    case CpuFamily::X86:
        return QStringLiteral("7");
    case CpuFamily::PowerPC:
        return QStringLiteral("18");
    case CpuFamily::Arm32:
        return QStringLiteral("12");
    case CpuFamily::Arm64:
        return QStringLiteral("16777228");
    default:
        return {};
    }
}

QString ComputerInfo::computerName() const
{
    const QString name = shellStyleValue(readText(QStringLiteral("/etc/machine-info")), QStringLiteral("PRETTY_HOSTNAME"));
    // Null becomes an empty text so that miniSystemProfile, which drops null texts, still lists
    // the name.
    return name.isNull() ? QStringLiteral("") : name;
}

QString ComputerInfo::computerName2() const
{
    // Only the first line counts, so further lines cannot end up in the name.
    const QString line = readText(QStringLiteral("/etc/hostname")).section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.isNull() ? QStringLiteral("") : line;
}

QString ComputerInfo::hostName() const
{
    // The kernel's current name is preferred; the node name helps when the file is missing, for
    // example when the names were set through setKernelNames.
    const QString fromProc = readText(QStringLiteral("/proc/sys/kernel/hostname")).trimmed();
    if (!fromProc.isEmpty())
        return fromProc;
    const QString node = kernelNames().nodename;
    return node.isNull() ? QStringLiteral("") : node;
}

QString ComputerInfo::hostAddress() const
{
    return chooseHostAddress(networkAddresses());
}

QString ComputerInfo::fullUserName() const
{
    if (const passwd* account = currentAccount(); account && account->pw_gecos) {
        // The account's comment field holds several parts separated by commas, with the full name
        // first: "Full Name,Room 5" gives "Full Name". An empty first part falls through to the
        // short name.
        const QString full = QString::fromUtf8(account->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed();
        if (!full.isEmpty())
            return full;
    }
    return shortUserName();
}

QString ComputerInfo::shortUserName() const
{
    if (const passwd* account = currentAccount(); account && account->pw_name)
        return QString::fromUtf8(account->pw_name);
    // The environment is consulted only when the effective user has no account entry, as it can
    // differ from that user.
    const QString user = qEnvironmentVariable("USER");
    return user.isNull() ? QStringLiteral("") : user;
}

QString ComputerInfo::systemVersionString() const
{
    const KernelNames names = kernelNames();
    // Trimming removes the joining blank when either part is empty.
    return QStringList{names.release, names.version}.join(QLatin1Char(' ')).trimmed();
}

QString ComputerInfo::systemVersionString2() const
{
    // The first file with text decides. If it lacks VERSION_ID the answer is null, and the second
    // file is not consulted.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        const QString text = readText(QString::fromLatin1(file));
        if (text.isNull())
            continue;
        const QString version = shellStyleValue(text, QStringLiteral("VERSION_ID"));
        return version.isEmpty() ? QString() : version;
    }
    return {};
}

QString ComputerInfo::operatingSystemString() const
{
    const QString name = kernelNames().sysname;
    return name.isEmpty() ? QString() : name;
}

QStringList ComputerInfo::arguments() const
{
    // The argument list belongs to the application object, so before that exists the answer is an
    // empty list.
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

QVariantMap ComputerInfo::environment() const
{
    QVariantMap map;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys())
        map.insert(key, env.value(key));
    return map;
}

QString ComputerInfo::UUID() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString ComputerInfo::UUID2() const
{
    // One counter serves all instances in the process, and being atomic it gives threads different
    // numbers. It is written in hexadecimal after the decimal process id, so the tenth call ends
    // in "-a".
    static std::atomic<quint64> counter {0};
    return QStringLiteral("%1-%2-%3")
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
        .arg(::getpid())
        .arg(++counter, 0, 16);
}

bool ComputerInfo::isHostReachable(const QString& host) const
{
    const QByteArray name = host.toUtf8();
    Log::logAlways(format(" c_host = %s", host));
    // The lookup takes a C string, so a zero character inside the name would cut it short and a
    // different host would be tested.
    if (name.isEmpty() || name.contains('\0'))
        return false;

    addrinfo hints {};
    // Both address families are accepted, since either may provide the route. A datagram socket is
    // what lets the connect below work without traffic; the name lookup itself may still use the
    // network and take time.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* results = nullptr;
    if (::getaddrinfo(name.constData(), "9", &hints, &results) != 0)
        return false;
    // Connecting a datagram socket sends nothing; it succeeds when the system has a route there.
    bool reachable = false;
    // One address with a route is enough, so the loop stops there. An address whose socket cannot
    // be created, such as one of an unsupported family, is passed over.
    for (addrinfo* r = results; r && !reachable; r = r->ai_next) {
        const int fd = ::socket(r->ai_family, r->ai_socktype | SOCK_CLOEXEC, r->ai_protocol);
        if (fd < 0)
            continue;
        // True means that a route exists, not that the host answers.
        reachable = ::connect(fd, r->ai_addr, r->ai_addrlen) == 0;
        ::close(fd);
    }
    ::freeaddrinfo(results);
    return reachable;
}

QVariantMap ComputerInfo::miniSystemProfile() const
{
    QVariantMap profile;
    // A null text leaves its key out while an empty one is stored. This is why the getters
    // distinguish them: an unknown SystemVersion2 is absent, but an unknown ComputerName appears
    // as "".
    auto putText = [&profile](const char* key, const QString& value) {
        if (!value.isNull())
            profile.insert(QString::fromLatin1(key), value);
    };
    putText("ShortUserName", shortUserName());
    putText("LongUserName", fullUserName());
    putText("HostName", hostName());
    putText("IPAddress", hostAddress());
    putText("MachineType", machineType());
    // Numbers and booleans are stored unconditionally, so an unknown clock speed appears as 0
    // rather than as a missing key.
    profile.insert(QStringLiteral("ProcessorClockSpeed"), processorClockSpeed());
    profile.insert(QStringLiteral("ProcessorClockSpeedInMHz"), processorClockSpeedInMHz());
    profile.insert(QStringLiteral("CountProcessors"), qulonglong(countProcessors()));
    profile.insert(QStringLiteral("IsPowerPC"), isPowerPC());
    profile.insert(QStringLiteral("IsG3"), isG3());
    profile.insert(QStringLiteral("IsG4"), isG4());
    profile.insert(QStringLiteral("IsG5"), isG5());
    profile.insert(QStringLiteral("Is64Bit"), is64Bit());
    putText("ProcessorType", processorType());
    putText("CPUType", CPUType());
    putText("CPUSubType", CPUSubType());
    putText("MacModel", macModel());
    putText("ComputerName", computerName());
    putText("ComputerName2", computerName2());
    profile.insert(QStringLiteral("RAM (MBs)"), physicalRAM1());
    profile.insert(QStringLiteral("RAM2 (MBs)"), qulonglong(physicalRAM2()));
    putText("OperatingSystemString", operatingSystemString());
    putText("SystemVersion", systemVersionString());
    putText("SystemVersion2", systemVersionString2());
    // Both identifiers are created anew for each profile, so two profiles of the same machine
    // differ here and these values cannot identify it.
    putText("UUID", UUID());
    putText("UUID2", UUID2());
    profile.insert(QStringLiteral("Environment"), environment());
    profile.insert(QStringLiteral("Arguments"), arguments());
    return profile;
}

} // namespace carvello::utilities

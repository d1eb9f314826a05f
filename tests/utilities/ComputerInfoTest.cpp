/*
 * Writes small fake system trees into temporary folders and checks what ComputerInfo derives from
 * them. A test fills a FakeRoot with files, adjusts its kernel names if needed, and then calls
 * info() to get a ComputerInfo bound to that folder. Files that were not written stand for facts
 * the machine does not offer, which is how the fallbacks are reached. The tests on identifiers and
 * reachability use a default-constructed ComputerInfo and no fake tree.
 */
#include "HelperFakes.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/ComputerInfo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using carvello::testing::writeFile;
using carvello::utilities::ComputerInfo;
using carvello::utilities::KernelNames;

namespace {

// The two blocks differ on purpose: only the first has a model name, and their clock speeds are
// 2394.454 and 800 MHz, so a result shows which block was used. The lm flag is what makes this
// processor count as 64-bit.
const char* const kIntelCpuInfo =
    "processor\t: 0\n"
    "vendor_id\t: GenuineIntel\n"
    "model name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\n"
    "cpu MHz\t\t: 2394.454\n"
    "flags\t\t: fpu vme de pse tsc msr pae lm constant_tsc sse2\n"
    "\n"
    "processor\t: 1\n"
    "vendor_id\t: GenuineIntel\n"
    "cpu MHz\t\t: 800.000\n"
    "flags\t\t: fpu vme de pse tsc msr pae lm constant_tsc sse2\n";

// A fake system tree: a desktop in a virtual machine, as a test root.
class FakeRoot {
public:
    // ASSERT_TRUE cannot be used here, because it returns from the function and a constructor does
    // not allow that.
    FakeRoot() { EXPECT_TRUE(dir_.isValid()); }
    // A failed write ends only this function, not the test that called it, so later expectations
    // still run and may fail as well.
    void write(const QString& path, const QByteArray& text) { ASSERT_TRUE(writeFile(dir_.path(), path, text)); }
    QString path() const { return dir_.path(); }
    // Hands over the kernel names as they stand at this call, so change kernel before calling it.
    // The result refers to the temporary folder, which is deleted together with this FakeRoot.
    ComputerInfo info() const
    {
        ComputerInfo ci(dir_.path());
        ci.setKernelNames(kernel);
        return ci;
    }
    // systemVersionString() joins the third and fourth texts with a space. The machine name stays
    // unset unless a test assigns kernel.machine.
    KernelNames kernel {QStringLiteral("Linux"), QStringLiteral("node"), QStringLiteral("6.1.0-18-amd64"),
                        QStringLiteral("#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1"), QString()};

private:
    QTemporaryDir dir_;
};

void writeDesktopMachine(FakeRoot& root)
{
    root.write("proc/cpuinfo", kIntelCpuInfo);
    // The range 0-3 means four processors while cpuinfo lists two, so the expected count of 4
    // proves that this file takes precedence.
    root.write("sys/devices/system/cpu/present", "0-3\n");
    root.write("proc/meminfo", "MemTotal:       16314660 kB\nMemFree:         1234567 kB\n");
    root.write("sys/class/dmi/id/product_name", "KVM\n");
    root.write("sys/class/dmi/id/sys_vendor", "QEMU\n");
    root.write("etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
                                 "VERSION_ID=\"12\"\nID=debian\n");
    // The three host name files hold different texts so that a mix-up shows: computerName() takes
    // the pretty name, computerName2() the one in etc/hostname, and hostName() the kernel's.
    root.write("etc/machine-info", "PRETTY_HOSTNAME=\"Mary's Laptop\"\nCHASSIS=laptop\n");
    root.write("etc/hostname", "carvello-test\n");
    root.write("proc/sys/kernel/hostname", "carvello-test.local\n");
}

} // namespace

TEST(ComputerInfo, ReadsTheFactsOfAFakeMachine)
{
    FakeRoot root;
    writeDesktopMachine(root);
    const ComputerInfo ci = root.info();

    EXPECT_EQ(ci.CPUType(), "Intel");
    EXPECT_EQ(ci.CPUSubType(), "Intel Core 2");
    EXPECT_TRUE(ci.is64Bit());
    EXPECT_EQ(ci.cpuType(), "7");
    EXPECT_EQ(ci.processorType(), "Non-PowerPC");
    EXPECT_EQ(ci.countProcessors(), 4u);
    // 2394.454 MHz times 1,000,000 gives 2394454000 Hz, from the first processor block. The
    // megahertz value below drops the fraction.
    EXPECT_EQ(ci.processorClockSpeed(), 2394454000);
    EXPECT_EQ(ci.processorClockSpeedInMHz(), 2394);
    // 16314660 kB divided by 1024 is 15932.28, cut to 15932. This tree has no memory blocks, so
    // physicalRAM2() arrives at the same figure from MemTotal.
    EXPECT_EQ(ci.physicalRAM1(), 15932);
    EXPECT_EQ(ci.physicalRAM2(), 15932u);
    EXPECT_EQ(ci.macModel(), "KVM Virtual Machine");
    EXPECT_EQ(ci.machineType(), "QEMU KVM");
    EXPECT_EQ(ci.computerName(), "Mary's Laptop");
    EXPECT_EQ(ci.computerName2(), "carvello-test");
    EXPECT_EQ(ci.hostName(), "carvello-test.local");
    EXPECT_EQ(ci.systemVersionString2(), "12");
    EXPECT_EQ(ci.operatingSystemString(), "Linux");
    EXPECT_EQ(ci.systemVersionString(), "6.1.0-18-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1");
}

TEST(ComputerInfo, AnEmptyRootGivesTheFallbacks)
{
    QTemporaryDir empty;
    // Neither files nor kernel names are supplied, so each getter has to produce its fallback.
    const ComputerInfo ci(empty.path());
    ::testing::internal::CaptureStderr();
    // Only this call sits inside the capture, which ties the error line to physicalRAM2(): it
    // answers 0 and also reports the failure.
    EXPECT_EQ(ci.physicalRAM2(), 0u);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("sysctl (RAM) error occured!"), std::string::npos);

    EXPECT_EQ(ci.CPUType(), "Unknown");
    EXPECT_EQ(ci.CPUSubType(), "Other");
    EXPECT_FALSE(ci.is64Bit());
    // Tested with isNull() because a comparison with "" would accept an empty text too. The
    // computer names below are compared with "" and may therefore be either.
    EXPECT_TRUE(ci.cpuType().isNull());
    EXPECT_EQ(ci.countProcessors(), 0u);
    EXPECT_EQ(ci.processorClockSpeed(), 0);
    EXPECT_EQ(ci.physicalRAM1(), 0);
    EXPECT_EQ(ci.macModel(), "Unknown");
    // Here the fallback is a whole sentence and not "Unknown", so a caller cannot detect a missing
    // model the same way for both getters.
    EXPECT_EQ(ci.machineType(), "machineType: machine name cannot be determined");
    EXPECT_EQ(ci.computerName(), "");
    EXPECT_EQ(ci.computerName2(), "");
    EXPECT_TRUE(ci.systemVersionString2().isNull());
    EXPECT_TRUE(ci.operatingSystemString().isNull());

    // Texts that are null are left out of the profile, while fallbacks such as "Unknown" and 0 are
    // kept as entries.
    const QVariantMap profile = ci.miniSystemProfile();
    EXPECT_FALSE(profile.contains("SystemVersion2"));
    EXPECT_FALSE(profile.contains("OperatingSystemString"));
    EXPECT_EQ(profile.value("CPUType").toString(), "Unknown");
    EXPECT_EQ(profile.value("RAM (MBs)").toLongLong(), 0);
    EXPECT_TRUE(profile.contains("Environment"));
}

TEST(ComputerInfo, ProcessorFamiliesAndModels)
{
    struct Case {
        const char* cpuinfo;
        const char* machine;
        const char* cpuTypeText;
        const char* subType;
        const char* processorType;
        bool sixtyFourBit;
        bool g3, g4, g5;
        const char* typeNumber;
    };
    // The x86 rows have no machine name, so there the lm flag alone decides 64-bit; the ppc64,
    // ppc64le and aarch64 rows have no flags and depend on the machine name. POWER9 shows that
    // AltiVec support by itself does not make a processor a G4.
    const Case cases[] = {
        {"vendor_id : GenuineIntel\nflags : fpu pae sse2\n", "", "Intel", "Intel Core", "Non-PowerPC", false, false, false, false, "7"},
        {"vendor_id : AuthenticAMD\nflags : fpu lm sse2\n", "", "Intel", "Intel Core 2", "Non-PowerPC", true, false, false, false, "7"},
        {"processor : 0\ncpu : 740/750\nclock : 400.000000MHz\n", "ppc", "PowerPC", "G3", "G3", false, true, false, false, "18"},
        {"processor : 0\ncpu : 7447A, altivec supported\n", "ppc", "PowerPC", "G4", "G4", false, false, true, false, "18"},
        {"processor : 0\ncpu : 7400, altivec supported\n", "ppc", "PowerPC", "G4", "G4", false, false, true, false, "18"},
        {"processor : 0\ncpu : PPC970FX, altivec supported\n", "ppc64", "PowerPC", "G5", "G5", true, false, false, true, "18"},
        {"processor : 0\ncpu : POWER9 (architected), altivec supported\n", "ppc64le", "PowerPC", "Other", "PowerPC pre-G3", true, false, false, false, "18"},
        {"processor : 0\nCPU architecture: 8\n", "aarch64", "Unknown", "Other", "Non-PowerPC", true, false, false, false, "16777228"},
        {"processor : 0\nCPU architecture: 7\n", "armv7l", "Unknown", "Other", "Non-PowerPC", false, false, false, false, "12"},
    };
    for (const Case& c : cases) {
        FakeRoot root;
        root.write("proc/cpuinfo", c.cpuinfo);
        // Has to come before info(), which passes the kernel names on.
        root.kernel.machine = QString::fromLatin1(c.machine);
        const ComputerInfo ci = root.info();
        SCOPED_TRACE(c.cpuinfo);
        EXPECT_EQ(ci.CPUType(), c.cpuTypeText);
        EXPECT_EQ(ci.CPUSubType(), c.subType);
        EXPECT_EQ(ci.processorType(), c.processorType);
        EXPECT_EQ(ci.is64Bit(), c.sixtyFourBit);
        EXPECT_EQ(ci.isG3(), c.g3);
        EXPECT_EQ(ci.isG4(), c.g4);
        EXPECT_EQ(ci.isG5(), c.g5);
        // Derived from the expected CPUType() text, so the two getters are held to the same
        // answer.
        EXPECT_EQ(ci.isPowerPC(), QString(c.cpuTypeText) == "PowerPC");
        EXPECT_EQ(ci.cpuType(), c.typeNumber);
    }
}

TEST(ComputerInfo, ClockSpeedSourcesAndMegahertz)
{
    struct Case {
        const char* file;
        const char* contents;
        qint64 hertz;
        qint64 megahertz;
    };
    // The cpufreq files count in kHz, so 1830000 becomes 1830000000 Hz, while cpuinfo counts in
    // MHz. The 0.999999 row gives 999999 Hz and 0 MHz, which shows that the fraction is cut off
    // and not rounded. A speed that is not a number gives 0.
    const Case cases[] = {
        {"sys/devices/system/cpu/cpu0/cpufreq/base_frequency", "1830000\n", 1830000000, 1830},
        {"sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3600000\n", 3600000000, 3600}, // past 32 bits
        {"proc/cpuinfo", "vendor_id : GenuineIntel\ncpu MHz : 0.999999\n", 999999, 0},
        {"proc/cpuinfo", "processor : 0\ncpu : 7447A\nclock : 1333.333000MHz\n", 1333333000, 1333},
        {"proc/cpuinfo", "vendor_id : GenuineIntel\ncpu MHz : unknown\n", 0, 0},
    };
    for (const Case& c : cases) {
        // A new root for each row leaves just one speed source in the tree, so no other file can
        // supply the answer.
        FakeRoot root;
        root.write(c.file, c.contents);
        SCOPED_TRACE(c.contents);
        EXPECT_EQ(root.info().processorClockSpeed(), c.hertz);
        EXPECT_EQ(root.info().processorClockSpeedInMHz(), c.megahertz);
    }
}

TEST(ComputerInfo, ProcessorCountFallsBackToCpuInfo)
{
    FakeRoot root;
    root.write("proc/cpuinfo", kIntelCpuInfo);
    EXPECT_EQ(root.info().countProcessors(), 2u);
    root.write("sys/devices/system/cpu/present", "0-1,4,6-7\n");
    // Ranges and single numbers add up: 0-1 is two, 4 is one and 6-7 is two, giving five.
    EXPECT_EQ(root.info().countProcessors(), 5u);
    root.write("sys/devices/system/cpu/present", "garbage\n");
    // An unreadable list is treated like a missing one, and the two processor lines in cpuinfo are
    // counted again.
    EXPECT_EQ(root.info().countProcessors(), 2u);
}

TEST(ComputerInfo, InstalledMemoryFromOnlineBlocks)
{
    FakeRoot root;
    root.write("proc/meminfo", "MemTotal: 300000 kB\n");
    // The size is hexadecimal: 0x8000000 is 134217728 bytes.
    root.write("sys/devices/system/memory/block_size_bytes", "8000000\n"); // 128 MiB
    for (const char* block : {"memory0", "memory1", "memory2"})
        root.write(QString("sys/devices/system/memory/%1/online").arg(block), "1\n");
    root.write("sys/devices/system/memory/memory3/online", "0\n");
    // Three online blocks of 128 MiB make 384; memory3 is offline and not counted. physicalRAM1()
    // ignores the blocks and uses MemTotal, where 300000 / 1024 is 292.97, cut to 292.
    EXPECT_EQ(root.info().physicalRAM2(), 384u);
    EXPECT_EQ(root.info().physicalRAM1(), 292);
}

TEST(ComputerInfo, ModelLookupRules)
{
    FakeRoot root;
    root.write("sys/class/dmi/id/product_name", "MacBookPro11,1\n");
    root.write("types.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                              "<key>MacBookPro11,1</key><string>MacBook Pro (Retina, 13-inch, Late 2013)</string>"
                              "</dict></plist>");
    // The same object is kept while the files change below, so macModel() must read the product
    // name anew on a later call.
    ComputerInfo ci = root.info();
    ci.setMachineTypesPath(root.path() + "/types.plist");
    EXPECT_EQ(ci.macModel(), "MacBook Pro (Retina, 13-inch, Late 2013)");

    root.write("sys/class/dmi/id/product_name", "OptiPlex 7050\n");
    // A dictionary that loads but lacks the model lets the machine's own name through.
    EXPECT_EQ(ci.macModel(), "OptiPlex 7050");

    // Without its dictionary the model is unknown, even though the machine names itself.
    ci.setMachineTypesPath(root.path() + "/missing.plist");
    EXPECT_EQ(ci.macModel(), "Unknown");
    root.write("broken.plist", "not a property list");
    ci.setMachineTypesPath(root.path() + "/broken.plist");
    // A file that cannot be parsed has the same effect as a missing one.
    EXPECT_EQ(ci.macModel(), "Unknown");
}

TEST(ComputerInfo, ModelFromTheDeviceTreeWhenThereIsNoDmi)
{
    FakeRoot root;
    // The explicit length of 31 keeps the closing zero byte after the 30 characters, as device
    // tree files have it. Without the length QByteArray would stop before that byte, and its
    // removal would go untested.
    root.write("proc/device-tree/model", QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    EXPECT_EQ(root.info().modelIdentifier(), "Raspberry Pi 4 Model B Rev 1.4");
    EXPECT_EQ(root.info().macModel(), "Raspberry Pi 4 Model B Rev 1.4");
    EXPECT_EQ(root.info().machineType(), "Raspberry Pi 4 Model B Rev 1.4");
}

TEST(ComputerInfo, HostAddressTakesTheSecondOfSeveral)
{
    using carvello::utilities::chooseHostAddress;
    EXPECT_EQ(chooseHostAddress({}), "");
    EXPECT_EQ(chooseHostAddress({"192.168.1.5"}), "192.168.1.5");
    EXPECT_EQ(chooseHostAddress({"fe80::1", "192.168.1.5"}), "192.168.1.5");
    // Position alone decides, not the form of the address.
    EXPECT_EQ(chooseHostAddress({"A", "B", "C"}), "B");
}

TEST(ComputerInfo, IdentifiersDifferOnEveryCall)
{
    const ComputerInfo ci;
    EXPECT_NE(ci.UUID(), ci.UUID());
    EXPECT_NE(ci.UUID2(), ci.UUID2());
    // 32 hexadecimal digits and four hyphens make 36, so the text has no braces around it.
    EXPECT_EQ(ci.UUID().size(), 36);
}

TEST(ComputerInfo, ReachabilityLogsTheNameAndRefusesEmptyNames)
{
    const ComputerInfo ci;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ci.isHostReachable(QString()));
    EXPECT_FALSE(ci.isHostReachable(QStringLiteral("")));
    // The loopback address keeps this check independent of an outside network.
    EXPECT_TRUE(ci.isHostReachable(QStringLiteral("127.0.0.1")));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(" c_host = 127.0.0.1\n"), std::string::npos);
}

/*
 * Checks parts of the start one at a time, with no delegate: the factory defaults worked out from
 * the user's card and the locale, the machine description for the log, and the support folder with
 * its sample scripts and installable components. The support folder tests share a fixture that
 * points CARVELLO_RESOURCES at a small resource tree written for the test and captures what a
 * validation logs. Their results are then read from three places: the files on disk, the settings
 * and the log.
 */
#include "app/FactoryDefaults.h"
#include "app/MachineLog.h"
#include "app/ShellFixture.h"
#include "app/SupportFolder.h"
#include "model/CarvelloDataLayer.h"
#include "platform/ABGlobals.h"
#include "platform/PropertyList.h"
#include "platform/SupportPaths.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace carvello::testing {
namespace {

namespace Factory = app::FactoryDefaults;
namespace Paths = platform::SupportPaths;
std::string str(const QString& text) { return text.toStdString(); }

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile does not make missing folders, so the parent comes first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT_TRUE leaves this helper, not the test that called it: the test is marked as failed
    // but goes on. WriteOnly empties a file that exists, which the tests that replace a script or
    // a component rely on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << str(path);
    file.write(bytes);
}

TEST(FactoryDefaults, AreaCodeOfTheCardsPhone)
{
    struct Case {
        const char* phone;
        const char* areaCode;
        // Expected for both the minimum and the maximum length. It is 0 where a longer number was
        // searched without result, as for "555-0142", and 3 for "12" and for no phone at all.
        qlonglong lengths;
    };
    const Case cases[] = {
        {"(415) 555-0142", "415", 3},
        {"+1 (212) 555-0100", "212", 3},   // the text between the brackets, wherever they stand
        {"4155550142", "415", 3},          // no brackets: the first three digits
        {"555-0142", "", 0},               // fewer than 9 characters
        {"555) 0142 1234", "", 0},         // a ")" without "("
        {"() 555-0142 1", "", 0},          // brackets enclosing nothing
        {"4)(5 555 0142", "", 0},          // ")" before "(": nothing in between
        {"12", "", 3},                     // too short to hold one: lengths stay 3
        {"", "", 3},
        // A leading country code is not the area code ("+1 " was taken before).
        {"+1 415 555 0142", "415", 3},
        {"+44 20 7946 0958", "20", 2},
        {"+1 4155550142", "415", 3},
        {"+14155550142", "", 0},           // where the country code ends cannot be told
    };
    for (const Case& c : cases) {
        // A new card for each case, holding nothing but the phone, so no address or account takes
        // part in the result.
        app::MeCardFacts card;
        card.primaryPhone = c.phone;
        const QVariantMap values = Factory::computedDefaults(card);
        EXPECT_EQ(values.value("defaultAreaCode").toString(), c.areaCode) << c.phone;
        // Both keys start from the same area code, so "(415) 555-0142" has to give "415" under
        // each.
        EXPECT_EQ(values.value("updateAreaCode").toString(), c.areaCode) << c.phone;
        EXPECT_EQ(values.value("minAreaCodeLength").toLongLong(), c.lengths) << c.phone;
        EXPECT_EQ(values.value("maxAreaCodeLength").toLongLong(), c.lengths) << c.phone;
    }
}

TEST(FactoryDefaults, AddressOfTheCardOrTheLocale)
{
    // Put back by hand at the end. The loop uses EXPECT checks alone, because an ASSERT would
    // return early and leave en_US as the default for the tests that follow.
    const icu::Locale previous = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);

    struct Case {
        QVariantMap address;
        const char* city;
        const char* country;
    };
    // Without a code the card's own text is used as it stands, so "Canada" stays "Canada". An
    // empty text counts as none, so the card from Austin gets the locale's "United States".
    const Case cases[] = {
        {{}, "", "United States"}, // no card: the locale's country
        {{{platform::kABAddressCityKey, "Lyon"}, {platform::kABAddressCountryCodeKey, "FR"},
          {platform::kABAddressCountryKey, "Deutschland"}},
         "Lyon", "France"},        // a two-letter code wins over the country text
        {{{platform::kABAddressStateKey, "ON"}, {platform::kABAddressCountryKey, "Canada"}}, "", "Canada"},
        {{{platform::kABAddressCityKey, "Austin"}, {platform::kABAddressCountryKey, ""}}, "Austin", "United States"},
    };
    for (const Case& c : cases) {
        app::MeCardFacts card;
        card.primaryAddress = c.address;
        card.googleEmail = "jane@gmail.com";
        const QVariantMap values = Factory::computedDefaults(card);
        EXPECT_EQ(values.value("defaultCity").toString(), c.city);
        EXPECT_EQ(values.value("defaultCountry").toString(), c.country) << c.city;
        // Compared as a QVariant on purpose: a missing key would give an invalid one, which is not
        // equal to an empty string, so this also proves that the key is there.
        EXPECT_EQ(values.value("defaultPostalCode"), QVariant(""));
        EXPECT_EQ(values.value("googleAccount").toString(), "jane@gmail.com");
        for (const char* key : {"useDefaultCity", "useDefaultState", "useDefaultPostalCode", "useDefaultCountry",
                                "useDefaultAreaCode"})
            EXPECT_EQ(values.value(key), QVariant(false)) << key;
        // The labels are the same for all cases, the card from Lyon included, so they do not
        // follow the card's country.
        EXPECT_EQ(values.value("label1").toString(), "City");
        EXPECT_EQ(values.value("label3").toString(), "ZIP");
    }
    icu::Locale::setDefault(previous, status);
}

TEST(FactoryDefaults, ShippedFileHoldsTheStartValues)
{
    const QVariantMap file = Factory::fileDefaults();
    // An unreadable file gives an empty map, as the last check shows, and every check in between
    // would then fail for that one reason.
    ASSERT_FALSE(file.isEmpty());
    for (const char* key : {"initialHotKey", "initialBlankHotKey", "initialToDoHotKey", "initialBlankToDoHotKey"}) {
        // toMap() of a missing key is an empty map, so an absent combination fails the check below
        // just as an incomplete one does.
        const QVariantMap combination = file.value(key).toMap();
        EXPECT_TRUE(combination.contains("keyCode") && combination.contains("modifierFlags")) << key;
    }
    // Values the analysis relies on.
    EXPECT_EQ(file.value("maxWordsInJobOrOrgName").toLongLong(), 5);
    // Has to ship empty: the start takes "" as not chosen yet and stores the locale's country name
    // in its place, which StartupTest checks.
    EXPECT_EQ(file.value("debugCountryName"), QVariant(""));
    EXPECT_EQ(file.value("supportEmailAddress").toString(), "support@velmora.com");
    EXPECT_TRUE(Factory::fileDefaults("/nonexistent/CarvelloDefaults.plist").isEmpty());
}

TEST(FactoryDefaults, ComputedValuesReplaceTheFilesAndNothingIsWritten)
{
    TempHome home;
    QTemporaryDir resources;
    writeFile(resources.filePath("CarvelloDefaults.plist"),
              platform::PropertyList::toXml(QVariantMap{{"defaultCity", "Springfield"}, {"interpret800", true}}));
    // Stays set until the test ends, so both registrations below read the small file written
    // above.
    ScopedEnv where("CARVELLO_RESOURCES", resources.path().toUtf8());

    platform::UserDefaults ud(home.filePath("settings.plist"));
    app::MeCardFacts card;
    card.primaryAddress = {{platform::kABAddressCityKey, "Lyon"}};
    Factory::registerFactoryDefaults(ud, card);
    // Both sources hold a city and the card's wins over "Springfield"; interpret800 comes from the
    // file alone and shows through.
    EXPECT_EQ(ud.stringForKey("defaultCity"), "Lyon");
    EXPECT_TRUE(ud.boolForKey("interpret800"));
    // The two values above are answered from the registered layer; the set that belongs to the
    // settings file stays empty.
    EXPECT_TRUE(ud.persistentDomain().isEmpty());

    // A second registration replaces the first, so "Lyon" does not linger.
    Factory::registerFactoryDefaults(ud, {});
    EXPECT_EQ(ud.stringForKey("defaultCity"), ""); // the card's empty city, not the file's
}

TEST(MachineLog, ApplicationPathAndDescription)
{
    struct Case {
        const char* executable;
        const char* appPath;
    };
    // A program inside a bundle is named by the bundle, without "Contents/MacOS/Carvello". On a
    // mounted volume "/Volumes/" goes as well, so the text begins with the volume's name. A path
    // outside a bundle comes back unchanged.
    const Case cases[] = {
        {"/Applications/Carvello.app/Contents/MacOS/Carvello", "/Applications/Carvello.app"},
        {"/Volumes/Stick/Carvello.app/Contents/MacOS/Carvello", "Stick/Carvello.app"},
        {"/usr/bin/carvello", "/usr/bin/carvello"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::MachineLog::currentAppPath(c.executable), c.appPath) << c.executable;

    // The opposite of FakeMachine: not 64-bit, no screens, a clock speed of 0 and no product
    // version.
    struct Machine32 final : app::MachineFacts {
        QString macModel() const override { return "Unknown"; }
        qlonglong countProcessors() const override { return 1; }
        bool is64Bit() const override { return false; }
        qlonglong processorClockSpeedInMHz() const override { return 0; }
        qlonglong physicalRAM1() const override { return 512; }
        QList<utilities::ScreenGeometry> screens() const override { return {}; }
        QString operatingSystemVersionString() const override { return "x"; }
        QString productVersion() const override { return {}; }
        QString executablePath() const override { return "/usr/bin/carvello"; }
    };
    // Processor count, clock speed and memory stand in that order. "(64bit)" appears for the
    // 64-bit machine alone, a speed of 0 is printed like any other, and the model is not in the
    // text.
    EXPECT_EQ(app::MachineLog::macDescription(Machine32()), "1 - 0 MHz - 512MB RAM");
    EXPECT_EQ(app::MachineLog::macDescription(FakeMachine()), "4 - (64bit) 2400 MHz - 8192MB RAM");

    TempHome home;
    platform::UserDefaults ud(home.filePath("settings.plist"));
    ::testing::internal::CaptureStderr();
    app::MachineLog::logBasicData(ud, Machine32());
    const std::string log = ::testing::internal::GetCapturedStderr();
    // With no screens the count and both sizes print as 0. The sizes are padded to a fixed width,
    // so the spaces belong to the expected text.
    EXPECT_NE(log.find("Monitors: 0 -     0h x     0w"), std::string::npos) << log;
    EXPECT_FALSE(ud.objectForKey("macOS").isValid()); // the system does not say
    EXPECT_EQ(ud.stringForKey("macModel"), "Unknown");
    EXPECT_TRUE(QFileInfo::exists(ud.filePath())); // written to disk at once
}

// The support folder of a temporary home over resources of the test's own.
class SupportTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousLog_ = utilities::Log::setSettings(&ud_);
        // Written to the settings the log was just pointed at, so the level holds for this fixture
        // and not for other tests.
        ud_.setIntegerForKey(2, "appLogLevel");
        // The name decides where a script goes: this one lands in the citation folder as
        // com.example.Reader.applescript, "PostProcess_Mail.txt" in the post-process folder as
        // Mail.applescript, and "Notes.txt" fits neither pattern.
        writeFile(resources_.filePath("SampleScripts/com.example.Reader.txt"), "#!/bin/sh\necho cited\n");
        writeFile(resources_.filePath("SampleScripts/PostProcess_Mail.txt"), "#!/bin/sh\necho Success\n");
        writeFile(resources_.filePath("SampleScripts/Notes.txt"), "skipped");
        // Installed resources may lose the execute permission; the copies get it back.
        QFile::setPermissions(resources_.filePath("SampleScripts/PostProcess_Mail.txt"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        writeFile(resources_.filePath("Components/CarvelloRelay.service"), "relay");
    }
    // The log must let go of ud_ before the fixture destroys it.
    void TearDown() override { utilities::Log::setSettings(previousLog_); }

    // Runs one validation and returns what it logged. GoogleTest allows one stderr capture at a
    // time, so this must not be called inside another capture.
    std::string check(app::SupportFolder& folder, bool newVersion)
    {
        ::testing::internal::CaptureStderr();
        folder.validateFileAndFolderEnvironment(newVersion);
        return ::testing::internal::GetCapturedStderr();
    }

    // The order of these members matters: where_ takes its path from resources_, ud_ its file from
    // home_, and layer_ is built on ud_.
    TempHome home_;
    QTemporaryDir resources_;
    ScopedEnv where_{"CARVELLO_RESOURCES", resources_.path().toUtf8()};
    platform::UserDefaults ud_{home_.filePath("settings.plist")};
    model::CarvelloDataLayer layer_{ud_, true};
    FakeInstallable installable_;
    const platform::UserDefaults* previousLog_ = nullptr;
};

TEST_F(SupportTree, FirstStartBuildsTheTreeAndCopiesTheSamples)
{
    app::SupportFolder folder(ud_, layer_, installable_);
    const std::string log = check(folder, false);
    for (const QString& path : {Paths::supportFolder(), Paths::scriptsFolder(), Paths::citationFolder(),
                                Paths::postProcessFolder(), Paths::postProcessFolder() + "/resources", Paths::backupFolder(),
                                Paths::tmpFolder(), Paths::googleLogsFolder()})
        EXPECT_TRUE(QFileInfo(path).isDir()) << str(path);
    EXPECT_TRUE(folder.firstFolderUse());
    // The expected path is built from the folder with its links resolved, which differs from the
    // plain one where the temporary folder is reached through a symbolic link. The folder must
    // exist by now, since canonicalFilePath() is empty otherwise.
    EXPECT_EQ(folder.datafilePath(), QFileInfo(Paths::supportFolder()).canonicalFilePath() + "/Carvello4.data");

    const QFileInfo citation(Paths::citationFolder() + "/com.example.Reader.applescript");
    const QFileInfo postProcess(Paths::postProcessFolder() + "/Mail.applescript");
    EXPECT_TRUE(citation.isFile());
    EXPECT_TRUE(postProcess.isFile());
    EXPECT_TRUE(postProcess.isExecutable()); // the script host runs it as a program
    // Mail.applescript is the one file here: the "resources" subfolder is left out by QDir::Files,
    // and "Notes.txt" was not copied.
    EXPECT_EQ(QDir(Paths::postProcessFolder()).entryList(QDir::Files).size(), 1);
    // The test's resources hold no Word_Merge_Document.doc. That is logged and the validation goes
    // on, since the line about the archive folder comes after it.
    EXPECT_EQ(missingInOrder(log, {"PostProcess Resource Folder - Created.", "Mail.applescript - Installed.",
                                   "Word_Merge_Document.doc - Payload Not Located.", "Data Archive Folder - Created."}),
              "")
        << log;

    // No component is installed here: the flags say so.
    EXPECT_FALSE(ud_.boolForKey("serviceIsInstalled"));
    // These two flags say what is left to install, so they are true while the component is
    // missing, the reverse of serviceIsInstalled.
    EXPECT_TRUE(ud_.boolForKey("cvPluginShouldBeInstalled"));
    EXPECT_TRUE(ud_.boolForKey("cvActionsShouldBeInstalled"));
}

TEST_F(SupportTree, EditedSamplesAreKept)
{
    app::SupportFolder first(ud_, layer_, installable_);
    check(first, false);
    // Plays the user's edit of a script that the first run installed.
    writeFile(Paths::postProcessFolder() + "/Mail.applescript", "#!/bin/sh\necho mine\n");

    // A new object over the same tree, so what it says about first use can come only from what is
    // on disk.
    app::SupportFolder second(ud_, layer_, installable_);
    const std::string log = check(second, false);
    QFile kept(Paths::postProcessFolder() + "/Mail.applescript");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "#!/bin/sh\necho mine\n");
    EXPECT_FALSE(second.firstFolderUse());
    // The capital letter matters: "Service is Not installed." does not match, while a line about a
    // copied script such as "Mail.applescript - Installed." would.
    EXPECT_EQ(log.find("Installed."), std::string::npos) << log;
    EXPECT_NE(log.find("Library Folder - Found."), std::string::npos) << log;
}

TEST_F(SupportTree, ComponentsFoundAreRenewedForANewVersion)
{
    struct Case {
        bool present;
        bool newVersion;
        QStringList steps;
    };
    // A component that is present is removed and installed again for a new version, and merely
    // reported for the same one. A missing component is not added, not even by a new version.
    const Case cases[] = {
        {true, true, {"step removeService", "step installService", "step removePlugin", "step installPlugin",
                      "step removeActions", "step installActions"}},
        {true, false, {"Service is installed.", "Contextual Menu is installed.", "Automator Actions are installed."}},
        {false, true, {"Service is Not installed.", "Contextual Menu is Not installed.",
                       "Automator Actions are Not installed."}},
    };
    for (const Case& c : cases) {
        // Set anew for each case, because the steps of a run change the same flags.
        installable_.service = installable_.plugin = installable_.actions = c.present;
        app::SupportFolder folder(ud_, layer_, installable_);
        const std::string log = check(folder, c.newVersion);
        EXPECT_EQ(missingInOrder(log, c.steps), "") << log;
        // Text beginning with "step " comes from the fakes, so finding none proves that no
        // component was installed or removed.
        if (!c.present || !c.newVersion)
            EXPECT_EQ(log.find("step "), std::string::npos) << log;
        EXPECT_EQ(ud_.boolForKey("serviceIsInstalled"), c.present);
        EXPECT_EQ(ud_.boolForKey("cvPluginShouldBeInstalled"), !c.present);
    }
}

TEST_F(SupportTree, BundleResourceInstallKeepsOrReplaces)
{
    const QString target = home_.filePath("Services");
    QDir().mkpath(target);
    app::SupportFolder folder(ud_, layer_, installable_);
    const QString installed = target + "/CarvelloRelay.service";

    // Found only under "Components"; copied.
    EXPECT_TRUE(folder.installBundleResourceNamedIntoFolderOverWrite("service", "CarvelloRelay", target, false));
    EXPECT_TRUE(QFileInfo(installed).isFile());

    // An existing file is kept when overwriting is off, and the call still answers true: true
    // means that the file is in place, not that it was copied.
    writeFile(installed, "older");
    EXPECT_TRUE(folder.installBundleResourceNamedIntoFolderOverWrite("service", "CarvelloRelay", target, false));
    QFile untouched(installed);
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), "older");
    untouched.close();

    EXPECT_TRUE(folder.installBundleResourceNamedIntoFolderOverWrite("service", "CarvelloRelay", target, true));
    QFile updated(installed);
    ASSERT_TRUE(updated.open(QIODevice::ReadOnly));
    EXPECT_EQ(updated.readAll(), "relay");

    // A resource that does not exist gives false and leaves nothing at the target, even with
    // overwriting on.
    EXPECT_FALSE(folder.installBundleResourceNamedIntoFolderOverWrite("service", "ToDoRelay", target, true));
    EXPECT_FALSE(QFileInfo::exists(target + "/ToDoRelay.service"));
}

TEST_F(SupportTree, UpgradeDeletionIsLogged)
{
    struct Case {
        const char* lastVersion;
        bool storePresent;
        const char* line;
    };
    // The store is dropped when the last version was 4.4.9 and the current one is 4.5.0. With
    // 4.5.0 on both sides there is no upgrade, and nullptr says that neither line may appear.
    const Case cases[] = {
        {"4.4.9", true, "Deleted older data file."},
        {"4.4.9", false, "Data file not found."},
        {"4.5.0", true, nullptr},
    };
    for (const Case& c : cases) {
        const QString store = Paths::supportFolder() + "/Carvello4.data";
        // Each case starts without a store and adds one if it wants it, so the result does not
        // depend on what the case before left behind.
        QFile::remove(store);
        if (c.storePresent)
            writeFile(store, "old");
        ud_.setStringForKey(c.lastVersion, "lastAppVersion");
        ud_.setStringForKey("4.5.0", "appVersion");
        // Made after both version settings are in place; the fixture's own layer_ is not used
        // here.
        model::CarvelloDataLayer layer(ud_, false);
        app::SupportFolder folder(ud_, layer, installable_);
        const std::string log = check(folder, false);
        // Both lines are looked for in each case, so the wrong line fails as well as a missing
        // one. The null test on c.line comes first because a std::string must not be built from a
        // null pointer.
        for (const char* line : {"Deleted older data file.", "Data file not found."})
            EXPECT_EQ(log.find(line) != std::string::npos, c.line && std::string(c.line) == line)
                << c.lastVersion << " " << line;
    }
}

} // namespace
} // namespace carvello::testing

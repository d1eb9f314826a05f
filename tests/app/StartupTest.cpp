/*
 * Runs the delegate's start against a real data store in a temporary home and checks what the
 * store, the settings and the alerts hold afterwards. start() drops the previous run without
 * saving and builds a new delegate over the same settings and files, while quit() saves first, so
 * a test plays several launches by chaining the two. The parameterised suites cover locales whose
 * country is unknown or absent and stores that cannot be opened. Locale, shared address book,
 * standard settings and alert hooks belong to the whole process, so SetUp() sets them and
 * TearDown() resets them.
 */
#include "app/CarvelloAppDelegate.h"
#include "engine/QtPrinters.h"
#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "model/Gender.h"
#include "model/OmbrelOwner.h"
#include "model/Region.h"
#include "model/Support.h"
#include "platform/AddressBook.h"
#include "platform/Bundle.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "stores/AddressBookComponent.h"
#include "support/RecordingAlerts.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"
#include "utilities/VoruDori.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unicode/locid.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <functional>
#include <map>
#include <optional>

namespace carvello::testing {
namespace {

using app::CarvelloAppDelegate;
using app::StartupStatus;
using model::CarvelloManagedObject;
using model::Country;
using model::OmbrelOwner;
using model::Region;
using model::Support;
using platform::UserDefaults;

std::string str(const QString& text) { return text.toStdString(); }

// A temporary home with its own settings, a recording alert presenter and an ICU default locale
// that each test chooses; every start() is one launch of the application.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::setStandardUserDefaults(&defaults_);
        platform::AddressBook::setSharedAddressBook(nullptr);
        utilities::VoruDori::setAlertPresenter(&alerts_);
        utilities::VoruDori::setApplicationTerminator(&alerts_);
        // Must be read before setLocale() replaces it.
        previousLocale_ = icu::Locale::getDefault();
        // The base for these tests, hence "France" and the French language names they expect. A
        // test that needs another locale calls setLocale() again before start().
        setLocale("fr_FR");
    }

    void TearDown() override
    {
        // Destroyed while the alert hooks and the standard settings are still in place.
        delegate_.reset();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(previousLocale_, status);
        utilities::VoruDori::setAlertPresenter(nullptr);
        utilities::VoruDori::setApplicationTerminator(nullptr);
        platform::AddressBook::setSharedAddressBook(nullptr);
        // defaults_ is a member of the fixture, so the process must not keep a pointer to it.
        UserDefaults::setStandardUserDefaults(nullptr);
    }

    static void setLocale(const char* id)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(id), status);
        // Success says nothing about the country: ICU accepts any well-formed id, and "fr_XX"
        // passes here too. A failure leaves this helper alone, and the calling test goes on.
        ASSERT_TRUE(U_SUCCESS(status));
    }

    // A launch: the previous run ends (without saving unless asked) and a new controller starts.
    StartupStatus start()
    {
        delegate_.reset();
        platform::AddressBook::setSharedAddressBook(nullptr);
        // Asked before initialize() can touch the settings. The same defaults_ object serves every
        // start, so a setting changed between two launches is seen by the next one.
        const bool firstUse = CarvelloAppDelegate::settingsFileIsMissing(defaults_);
        if (CarvelloAppDelegate::initialize(defaults_) != StartupStatus::Ready)
            return StartupStatus::Aborted;
        // No components are passed, unlike in ShellTest. When init() aborts, the delegate is kept,
        // so a test can still look at its layer and its startup problem.
        delegate_ = std::make_unique<CarvelloAppDelegate>(defaults_, firstUse);
        return delegate_->init();
    }

    // The quit sequence's save.
    void quit()
    {
        // A failed save returns here and leaves the delegate alive.
        ASSERT_TRUE(layer().updateCoreData());
        delegate_.reset();
    }

    // Needs a delegate, so start() must have got as far as making one. Rows fetched in one run
    // belong to that run and have to be looked up again after the next start().
    model::CarvelloDataLayer& layer() { return delegate_->dataLayer(); }
    model::ManagedObjectContext* context() { return layer().managedObjectContext(); }

    // How many rows each entity holds, and the owner's identity and regions.
    struct Snapshot {
        std::map<std::string, qsizetype> rows;
        QString ownerID;
        QStringList menuRegions;
        // Compares all three members, so one extra row in any counted entity makes two snapshots
        // differ.
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot()
    {
        Snapshot made;
        for (const char* entity : {"Country", "Region", "State", "Gender", "Support", "PhoneFormat", "OmbrelOwner"})
            made.rows[entity] = CarvelloManagedObject::allInContext(entity, context()).size();
        // Without an owner the identity and the regions stay empty, and the row counts can still
        // be compared.
        if (OmbrelOwner* owner = layer().owner()) {
            made.ownerID = owner->uniqueID();
            for (const Region* region : owner->menuPrefs())
                made.menuRegions << region->name();
        }
        // The order in which the regions are returned is not part of the comparison.
        made.menuRegions.sort();
        return made;
    }

    QString placeInSupportFolder(const QString& name, const QByteArray& bytes)
    {
        // A test may place a file before the first start, when the folder does not exist yet.
        platform::SupportPaths::ensureFolder(platform::SupportPaths::supportFolder());
        const QString path = platform::SupportPaths::supportFolder() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    TempHome home_;
    // Declared after home_, which gives its path, and before delegate_, which is therefore
    // destroyed ahead of it.
    UserDefaults defaults_{home_.filePath("settings.plist")};
    RecordingAlerts alerts_;
    icu::Locale previousLocale_;
    std::unique_ptr<CarvelloAppDelegate> delegate_;
};

TEST_F(Startup, FirstStartFillsTheStoreAndChoosesTheLocaleCountry)
{
    ASSERT_EQ(start(), StartupStatus::Ready);
    EXPECT_TRUE(alerts_.shown.isEmpty());

    EXPECT_TRUE(QFileInfo(layer().datafilePath()).isFile());
    // Lower bounds, so rows can be added to the shipped data without a change here.
    EXPECT_GT(Country::allInContext(context()).size(), 200);
    EXPECT_GT(Support::allInContext(context()).size(), 3000);
    EXPECT_EQ(defaults_.stringForKey("lastAppVersion"), platform::Bundle::version());

    // The locale's own name for its country, found by name and kept for the next starts.
    Country* france = layer().curCountry();
    ASSERT_NE(france, nullptr);
    EXPECT_EQ(france->isoCode(), "FR");
    EXPECT_EQ(defaults_.stringForKey("debugCountryName"), "France");
    EXPECT_EQ(defaults_.stringForKey("macCountry"), "France");
    EXPECT_EQ(defaults_.stringForKey("macLanguage"), "français");

    // The first-run region choice.
    OmbrelOwner* owner = layer().owner();
    // These checks stop the test on failure because the pointers are used right below.
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(france->region(), nullptr);
    ASSERT_EQ(owner->menuPrefs().size(), 1);
    EXPECT_EQ(owner->menuPrefs().first(), france->region());
    EXPECT_EQ(defaults_.stringForKey("defaultCountry"), "France");
    EXPECT_EQ(defaults_.stringForKey("defaultRegion"), france->region()->name());
    EXPECT_EQ(defaults_.stringForKey("defaultGeoRegion"), "Europe");
    // The choice turns on the flag of the country's own part of the world and leaves the one for
    // the Americas off.
    EXPECT_TRUE(defaults_.boolForKey("useEurope"));
    EXPECT_FALSE(defaults_.boolForKey("useAmericas"));
    EXPECT_TRUE(layer().useCountriesArray().contains(france));

    // Not a user in the USA: no SMS capture.
    EXPECT_FALSE(delegate_->addressBook().isUSAUser());
    // Compared as an object, because boolForKey() alone would not show whether false was stored or
    // the key was missing.
    EXPECT_EQ(defaults_.objectForKey("captureSMS"), QVariant(false));

    // The thirteen languages, by their French names (plain comparison: "norvégien" before "néerlandais").
    QStringList codes;
    QStringList names;
    for (const QVariant& entry : layer().allLanguages()) {
        codes << entry.toMap().value("languageCode").toString();
        names << entry.toMap().value("name").toString();
    }
    // Sorted by the names, not the codes: "de" stands first as "allemand" and "en" second as
    // "anglais". "norvégien" comes before "néerlandais" because "o" has a lower character code
    // than "é".
    EXPECT_EQ(codes, QStringList({"de", "en", "da", "es", "fi", "fr", "cy", "ga", "it", "no", "nl", "pt", "sv"}))
        << str(names.join(", "));
    EXPECT_EQ(names.first(), "allemand");

    const QList<Country*> countries = layer().allCountries();
    EXPECT_EQ(countries.size(), Country::allInContext(context()).size());
    // Each entry is compared with the one before it; equal names pass. ASSERT stops at the first
    // pair out of order instead of reporting every later one.
    for (qsizetype i = 1; i < countries.size(); ++i)
        ASSERT_LE(countries[i - 1]->name(), countries[i]->name()) << i;

    const QStringList locales = layer().allLocaleIDs();
    EXPECT_TRUE(locales.contains("fr_FR"));
    // Unlike the country names, these are ordered without regard to case.
    for (qsizetype i = 1; i < locales.size(); ++i)
        ASSERT_LE(locales[i - 1].compare(locales[i], Qt::CaseInsensitive), 0) << str(locales[i]);
}

TEST_F(Startup, SecondStartChangesNothing)
{
    ASSERT_EQ(start(), StartupStatus::Ready);
    quit();
    ASSERT_EQ(start(), StartupStatus::Ready);
    // The state to compare with is taken in the second run, when everything that a first start
    // writes is already in place; the third start must then leave rows, owner, regions and
    // settings as they were.
    const Snapshot first = snapshot();
    const QVariantMap settings = defaults_.persistentDomain();
    quit();

    ASSERT_EQ(start(), StartupStatus::Ready);
    EXPECT_TRUE(snapshot() == first);
    EXPECT_EQ(first.menuRegions.size(), 1);
    EXPECT_EQ(defaults_.persistentDomain(), settings);
    // Found by the locale's code now that debugCountryName holds a name.
    ASSERT_NE(layer().curCountry(), nullptr);
    EXPECT_EQ(layer().curCountry()->isoCode(), "FR");
    EXPECT_TRUE(alerts_.shown.isEmpty());
}

TEST_F(Startup, RegionsTheUserChoseAreKept)
{
    ASSERT_EQ(start(), StartupStatus::Ready);
    OmbrelOwner* owner = layer().owner();
    Region* western = layer().curCountry()->region();
    Region* other = Country::lookupByISOInContext("CA", context())->region();
    // The test proves something only if the two regions differ, since otherwise the swap below
    // would put back the region that was there.
    ASSERT_NE(other, western);
    owner->removeMenuPrefsObject(western);
    owner->addMenuPrefsObject(other);
    // Differs from the locale's country, so a start that chose again would overwrite it with
    // "France".
    defaults_.setStringForKey("Canada", "defaultCountry");
    quit();

    ASSERT_EQ(start(), StartupStatus::Ready);
    // Looked up again, because the Region pointers from before quit() belong to the run that
    // ended.
    EXPECT_EQ(layer().owner()->menuPrefs(), QList<Region*>({Country::lookupByISOInContext("CA", context())->region()}));
    EXPECT_EQ(defaults_.stringForKey("defaultCountry"), "Canada");
    EXPECT_TRUE(layer().useCountriesArray().isEmpty());
}

TEST_F(Startup, CountryTextFollowsTheDebugSettings)
{
    ASSERT_EQ(start(), StartupStatus::Ready);
    struct Case {
        std::optional<QString> debugCountryName; // nullopt: only the factory value ""
        bool isDebug;
        const char* text;
        const char* storedName; // in the settings file afterwards
    };
    // With isDebug on, a stored name is the text. With it off, "Deutschland" stays stored but the
    // locale's code "FR" is answered. An empty name gives "France" in both modes and is replaced
    // by it in the settings.
    const Case cases[] = {
        {QString(""), false, "France", "France"}, // not chosen yet: the locale's name, kept
        {QString(""), true, "France", "France"},
        {QString("Deutschland"), true, "Deutschland", "Deutschland"},
        {QString("Deutschland"), false, "FR", "Deutschland"},
        {std::nullopt, false, "France", "France"},
    };
    for (const Case& c : cases) {
        // For nullopt an invalid QVariant is set, which leaves the factory value alone to answer.
        // The case before stored "Deutschland", so this also shows that the old name is gone.
        defaults_.setObjectForKey(c.debugCountryName ? QVariant(*c.debugCountryName) : QVariant(), "debugCountryName");
        defaults_.setBoolForKey(c.isDebug, "isDebug");
        EXPECT_EQ(str(layer().curCountryText()), c.text);
        // Read from the stored settings and not through stringForKey(), which could answer with a
        // factory value.
        EXPECT_EQ(str(defaults_.persistentDomain().value("debugCountryName").toString()), c.storedName);
    }
}

TEST_F(Startup, VersionChangeAddsOnlyTheMissingShippedRows)
{
    ASSERT_EQ(start(), StartupStatus::Ready);
    const Snapshot shipped = snapshot();
    // A shipped row, deleted below to see which start brings it back.
    Support* academy = Support::lookupInLanguageOfTypeInContext("Academy", "en", "company", context());
    ASSERT_NE(academy, nullptr);
    context()->deleteObject(academy);
    // A row of the user's own, which no start may remove.
    Support* own = context()->insertNewObject<Support>();
    own->setType("company");
    own->setStringVal("Atelier Quinze");
    own->setLanguageCode("fr");
    own->setSource("userAddition");
    quit();

    // Same version: the deleted row stays deleted.
    ASSERT_EQ(start(), StartupStatus::Ready);
    EXPECT_EQ(Support::lookupInLanguageOfTypeInContext("Academy", "en", "company", context()), nullptr);
    quit();

    // A recorded version that differs from the bundle's makes the next start treat the program as
    // new.
    defaults_.setStringForKey("4.5.0b1", "lastAppVersion");
    ASSERT_EQ(start(), StartupStatus::Ready);
    EXPECT_TRUE(layer().newVersionInUse());
    EXPECT_NE(Support::lookupInLanguageOfTypeInContext("Academy", "en", "company", context()), nullptr);
    EXPECT_NE(Support::lookupInLanguageOfTypeInContext("Atelier Quinze", "fr", "company", context()), nullptr);
    Snapshot updated = snapshot();
    // The shipped count, less the deleted "Academy", plus the user's row, plus "Academy" added
    // again: one more than before.
    EXPECT_EQ(updated.rows["Support"], shipped.rows.at("Support") + 1);
    // The expected difference is taken out, so the comparison below covers the rest: the other row
    // counts, the owner and the regions.
    updated.rows["Support"] = shipped.rows.at("Support");
    EXPECT_TRUE(updated == shipped);
    EXPECT_EQ(defaults_.stringForKey("lastAppVersion"), platform::Bundle::version());
}

struct UnknownCountryCase {
    const char* locale;
    std::optional<QString> debugCountryName; // nullopt: the factory value
    bool isDebug;
    const char* expectedSmallText;
};

class UnknownCountry : public Startup, public ::testing::WithParamInterface<UnknownCountryCase> {};

TEST_P(UnknownCountry, EndsTheStartWithTheLocaleAlert)
{
    const UnknownCountryCase& c = GetParam();
    setLocale(c.locale);
    // Left alone for nullopt, so that the factory value stays in force.
    if (c.debugCountryName)
        defaults_.setStringForKey(*c.debugCountryName, "debugCountryName");
    defaults_.setBoolForKey(c.isDebug, "isDebug");

    ASSERT_EQ(start(), StartupStatus::Aborted);
    // Stops here if there is no alert, since last() must not be called on an empty list.
    ASSERT_FALSE(alerts_.shown.isEmpty());
    const utilities::AlertRequest& alert = alerts_.shown.last();
    EXPECT_EQ(alert.message, "Carvello requires your Macintosh have a valid locale.");
    EXPECT_EQ(alert.informativeText, c.expectedSmallText);
    EXPECT_EQ(alert.buttons, QStringList({"OK"}));
    EXPECT_TRUE(alert.critical);
    // The recorder stands in the terminator's place and counts the request, so the process lives
    // on and the delegate's state can be checked below.
    EXPECT_EQ(alerts_.terminations, 1);
    // The steps after the alert did not run.
    EXPECT_EQ(layer().curCountry(), nullptr);
    EXPECT_TRUE(layer().allLanguages().isEmpty());
    EXPECT_TRUE(layer().owner()->menuPrefs().isEmpty());
}

// The countries XX, QO and XY are not in the store. In the second case a name is stored while
// isDebug is off, and the alert speaks of the code QO and not of "Qualquer".
INSTANTIATE_TEST_SUITE_P(Locales, UnknownCountry,
                         ::testing::Values(UnknownCountryCase{"fr_XX", std::nullopt, false,
                                                              "Your current locale country is XX"},
                                           UnknownCountryCase{"de_QO", QString("Qualquer"), false,
                                                              "Your current locale country is QO"},
                                           // isDebug is turned off at every start, so the code is used.
                                           UnknownCountryCase{"en_XY", QString("France"), true,
                                                              "Your current locale country is XY"}));

struct CountrylessCase {
    const char* locale;
    QByteArray timeZone; // null: TZ unset (the machine's zone, UTC here)
    const char* expectedCountry;
};

class CountrylessLocale : public Startup, public ::testing::WithParamInterface<CountrylessCase> {};

TEST_P(CountrylessLocale, TakesTheTimeZonesCountryThenTheUnitedStates)
{
    const CountrylessCase& c = GetParam();
    // Set before the start, which reads the zone, and held until the test ends.
    ScopedEnv zone("TZ", c.timeZone);
    setLocale(c.locale);

    ASSERT_EQ(start(), StartupStatus::Ready);
    EXPECT_TRUE(alerts_.shown.isEmpty());
    ASSERT_NE(layer().curCountry(), nullptr);
    EXPECT_EQ(layer().curCountry()->isoCode(), c.expectedCountry);
    // The list of languages is complete even when the locale names no country.
    EXPECT_EQ(layer().allLanguages().size(), 13);
}

// "eo" is a language without a country, so the zone decides: Europe/Paris gives FR and Asia/Tokyo
// gives JP. UTC belongs to no country and "Nowhere/Invalid" is not a zone, so both end at US.
INSTANTIATE_TEST_SUITE_P(Zones, CountrylessLocale,
                         ::testing::Values(CountrylessCase{"eo", "Europe/Paris", "FR"},
                                           CountrylessCase{"eo", "Asia/Tokyo", "JP"},
                                           CountrylessCase{"C", "UTC", "US"},
                                           CountrylessCase{"eo", "Nowhere/Invalid", "US"}));

TEST_F(Startup, NorwegianBokmalIsTheLexiconsNorwegian)
{
    // The locale says "nb" while the shipped rows are filed under "no"; unless the one is mapped
    // to the other, the title lookup below finds nothing.
    setLocale("nb_NO");
    ASSERT_EQ(start(), StartupStatus::Ready);
    ASSERT_NE(layer().curCountry(), nullptr);
    EXPECT_EQ(layer().curCountry()->isoCode(), "NO");
    // The shipped titles of the locale's language come with the empty row of that language.
    EXPECT_NE(model::Gender::lookupOfTypeInLanguageInContext("", "title", "no", context()), nullptr);
}

TEST_F(Startup, SecondOwnerRecordEndsTheStartWithAlert1103)
{
    ASSERT_EQ(start(), StartupStatus::Ready);
    // The running program does not notice the second owner. quit() saves it, and the next start
    // finds two records.
    context()->insertNewObject<OmbrelOwner>();
    quit();
    // Put into the settings to show that the address in the alert is taken from there.
    defaults_.setStringForKey("help@example.org", CarvelloAppDelegate::kSupportEmailKey);

    ASSERT_EQ(start(), StartupStatus::Aborted);
    ASSERT_FALSE(alerts_.shown.isEmpty());
    const utilities::AlertRequest& alert = alerts_.shown.last();
    EXPECT_EQ(alert.message, "Agent Carvello has encountered fatal error: 1103.");
    EXPECT_EQ(alert.informativeText, "Please contact help@example.org.");
    EXPECT_TRUE(alert.critical);
    EXPECT_GE(alerts_.terminations, 1);
    // With two records neither is chosen as the owner, and the steps that follow are not reached.
    EXPECT_EQ(layer().owner(), nullptr);
    EXPECT_EQ(layer().curCountry(), nullptr);
}

TEST_F(Startup, LexiconFilesInTheSupportFolderAreRead)
{
    // Columns are separated by tabs and rows end with a carriage return; the first row names the
    // columns. The word goes under "long", and "short" stays empty.
    const QString path = placeInSupportFolder("mesMots.txt", "type\tlanguageCode\tlong\tshort\r"
                                                             "company\tfr\tCoopérative Lune\t\r");
    ASSERT_EQ(start(), StartupStatus::Ready);
    EXPECT_NE(Support::lookupInLanguageOfTypeInContext("Coopérative Lune", "fr", "company", context()), nullptr);
    // Once read, the file leaves the support folder and one zip archive named after it remains, so
    // a later start does not read it again.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(QDir(platform::SupportPaths::supportFolder() + "/archive").entryList({"mesMots_*.zip"}).size(), 1);
}

// A store that cannot be opened as the user's own ends the start with the fatal alert, saying
// why; nothing runs on a store in memory, and a lexicon file waiting in the support folder stays
// where it is (its words would be lost in a store that is thrown away).
struct BrokenStore {
    // Names the case and, through the generator at the end of the list, the test.
    const char* what;
    // Does the damage before the start under test. It takes the base class because the derived
    // fixture is declared later; the cases that need its members cast back to it.
    std::function<void(Startup&)> breakIt;
    // A part of the text expected both in the alert and in startupProblem().
    const char* says;
};

class BrokenStoreStartup : public Startup, public ::testing::WithParamInterface<BrokenStore> {
public:
    // Static, so that cases which need no other member can use it without the cast. It asks for
    // the support folder at each call and so follows the temporary home.
    static QString storePath() { return platform::SupportPaths::supportFolder() + "/" + model::productDataFileName(); }
    // A store made by a first start and quit, then the case's damage.
    void madeStore()
    {
        ASSERT_EQ(start(), StartupStatus::Ready);
        quit();
    }
    // The "busy" case leaves its open connection here, because the lock has to last through the
    // start under test.
    sqlite3* holder = nullptr;
    // The limit from before the "full disk" case, to be put back after the start.
    std::optional<rlimit> fileSizeLimit;
};

TEST_P(BrokenStoreStartup, EndsTheStartWithTheAlertAndKeepsTheLexiconFile)
{
    platform::SupportPaths::ensureFolder(platform::SupportPaths::supportFolder());
    GetParam().breakIt(*this);
    // A failed ASSERT or a skip inside breakIt returns from the lambda alone, so the test has to
    // ask whether it may go on.
    if (HasFatalFailure() || IsSkipped())
        return;
    // Placed after the damage: the ordinary start inside madeStore() would otherwise read and
    // archive the file before the start under test.
    const QString lexicon = placeInSupportFolder("mesMots.txt", "type\tlanguageCode\tlong\tshort\r"
                                                                "company\tfr\tCoopérative Lune\t\r");
    // Drops whatever the start in madeStore() showed, since exactly one alert is expected below.
    alerts_.shown.clear();
    const StartupStatus status = start();
    // The limit and the lock are released before the first ASSERT, whose early return would leave
    // them in force for the tests that follow.
    if (fileSizeLimit)
        ::setrlimit(RLIMIT_FSIZE, &*fileSizeLimit);
    if (holder)
        sqlite3_close(holder);

    ASSERT_EQ(status, StartupStatus::Aborted);
    ASSERT_EQ(alerts_.shown.size(), 1);
    EXPECT_EQ(alerts_.shown[0].message, "Carvello cannot open its data store.");
    EXPECT_TRUE(alerts_.shown[0].informativeText.contains(GetParam().says)) << str(alerts_.shown[0].informativeText);
    EXPECT_TRUE(alerts_.shown[0].informativeText.contains(storePath())) << str(alerts_.shown[0].informativeText);
    EXPECT_TRUE(alerts_.shown[0].critical);
    EXPECT_GE(alerts_.terminations, 1);
    EXPECT_TRUE(delegate_->startupProblem().contains(GetParam().says));
    EXPECT_EQ(layer().owner(), nullptr);
    // The file must still lie where it was put, and the check after it shows that no archive was
    // made either.
    EXPECT_TRUE(QFileInfo::exists(lexicon));
    EXPECT_TRUE(QDir(platform::SupportPaths::supportFolder() + "/archive").entryList({"*.zip"}).isEmpty());
}

// Each case damages the store in one way and names the reason the alert must give. In the first,
// making the folder "inside" turns the store's own path into a folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenStoreStartup,
    ::testing::Values(
        BrokenStore{"folder in its place",
                    [](Startup&) { QDir().mkpath(BrokenStoreStartup::storePath() + "/inside"); },
                    "cannot be opened or made"},
        BrokenStore{"garbage", [](Startup&) {
                        QFile file(BrokenStoreStartup::storePath());
                        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                        // 4096 bytes without the header that every SQLite file begins with, so
                        // this is a file but not a database.
                        file.write(QByteArray(4096, 'z'));
                    },
                    "is damaged"},
        BrokenStore{"cut short", [](Startup& t) {
                        auto& self = static_cast<BrokenStoreStartup&>(t);
                        self.madeStore();
                        // The 100 bytes of the SQLite header survive the cut, so the file still
                        // looks like a database but lacks most of its content.
                        ASSERT_TRUE(QFile::resize(BrokenStoreStartup::storePath(), 3000));
                    },
                    "is damaged"},
        // Another run holds the store: the start waits its bounded while, then says so.
        BrokenStore{"busy", [](Startup& t) {
                        auto& self = static_cast<BrokenStoreStartup&>(t);
                        self.madeStore();
                        ASSERT_EQ(sqlite3_open(BrokenStoreStartup::storePath().toUtf8().constData(), &self.holder), SQLITE_OK);
                        // BEGIN EXCLUSIVE takes the lock at once instead of at the first write.
                        // The exclusive locking mode also keeps readers out if the store uses
                        // write-ahead logging, where BEGIN EXCLUSIVE alone would let them in.
                        ASSERT_EQ(sqlite3_exec(self.holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                                               nullptr, nullptr),
                                  SQLITE_OK);
                    },
                    "is in use by another run"},
        // A new store on a full disk: the files may grow no more than a few kilobytes.
        BrokenStore{"full disk", [](Startup& t) {
                        auto& self = static_cast<BrokenStoreStartup&>(t);
                        // Writing past the limit raises this signal, which ends the process by
                        // default. Ignored, it lets the write fail with an error that the program
                        // can report.
                        std::signal(SIGXFSZ, SIG_IGN);
                        rlimit old {};
                        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
                        // Kept before the limit is lowered, so the test body can restore it even
                        // if a later check in this case fails.
                        self.fileSizeLimit = old;
                        rlimit small = old;
                        // Only the soft limit is lowered; a process without privileges may raise
                        // it again up to the hard one. 8192 bytes still leave room for the short
                        // lexicon file.
                        small.rlim_cur = 8192;
                        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
                    },
                    "cannot be written: is the disk full?"},
        BrokenStore{"read-only file", [](Startup& t) {
                        // Permission bits do not hold root back, so the store would open for
                        // writing and no alert would come.
                        if (::geteuid() == 0)
                            GTEST_SKIP() << "root writes read-only files";
                        auto& self = static_cast<BrokenStoreStartup&>(t);
                        self.madeStore();
                        // The file alone loses its write permission; the folder keeps it, so the
                        // lexicon file can still be placed there.
                        ASSERT_TRUE(QFile::setPermissions(BrokenStoreStartup::storePath(), QFile::ReadOwner));
                    },
                    "read-only"}),
    [](const ::testing::TestParamInfo<BrokenStore>& info) {
        std::string name;
        // GoogleTest allows letters, digits and underscores in these names, so "cut short" becomes
        // "cut_short" and "read-only file" becomes "read_only_file". The cast is needed because
        // isalnum() is undefined for negative values, which a plain char can hold.
        for (const char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(PostAlert, DieMakesACriticalAlertAndQuits)
{
    RecordingAlerts alerts;
    utilities::VoruDori::setAlertPresenter(&alerts);
    utilities::VoruDori::setApplicationTerminator(&alerts);
    // With the last argument true an empty small text is replaced by a standard sentence, the
    // alert is critical and the program is asked to quit. With false the text stays empty and
    // nothing ends.
    CarvelloAppDelegate::postAlertSmallTextDoDie("Stop", "", true);
    CarvelloAppDelegate::postAlertSmallTextDoDie("Note", "", false);
    // There is no fixture to do this, and the recorder is a local object, so the hooks must be
    // cleared before it goes out of scope. It stands ahead of the ASSERT, which could return
    // early.
    utilities::VoruDori::setAlertPresenter(nullptr);
    utilities::VoruDori::setApplicationTerminator(nullptr);

    ASSERT_EQ(alerts.shown.size(), 2);
    EXPECT_EQ(alerts.shown[0].informativeText, "Carvello is unable to run!");
    EXPECT_TRUE(alerts.shown[0].critical);
    EXPECT_EQ(alerts.shown[1].informativeText, "");
    EXPECT_FALSE(alerts.shown[1].critical);
    // One request for two alerts: the one that comes from the first call.
    EXPECT_EQ(alerts.terminations, 1);
}

} // namespace
} // namespace carvello::testing

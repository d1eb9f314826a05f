/*
 * Checks the layer that opens the program's data store: where the file lies, when an old one is
 * deleted, what a save keeps for the next start and what happens when the store cannot be opened.
 * Each test has its own settings file in a temporary home. Most start from startedLayer(), which
 * makes the set-up calls in their order, from the path to the store. The stored and running
 * versions in the settings decide about deletion, while the current country is written back to
 * them. A second layer on the same folder plays the part of the next start.
 */
#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "model/Region.h"
#include "platform/Bundle.h"
#include "platform/LocaleNames.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace carvello::testing {
namespace {

using model::CarvelloDataLayer;
using model::Country;
using platform::UserDefaults;

class DataLayer : public ::testing::Test {
protected:
    // With the stored version equal to the running one, a layer sees no upgrade and keeps its
    // store. Tests that want an upgrade change or remove the setting.
    void SetUp() override
    {
        carvello::utilities::Log::setSettings(&defaults_);
        // As the reference import leaves it after a start of this version.
        defaults_.setStringForKey(platform::Bundle::version(), "lastAppVersion");
    }
    // The log holds a pointer to this fixture's settings, which are about to be destroyed, so it
    // has to let go of them first.
    void TearDown() override { carvello::utilities::Log::setSettings(nullptr); }

    // The file is closed, and so written out, when the QFile goes out of scope. A failed ASSERT
    // leaves only this helper; the test itself goes on.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A data layer brought up as the start-up does, with the store in the support folder.
    std::unique_ptr<CarvelloDataLayer> startedLayer()
    {
        // The second argument says whether this is the first use. With false, the path step also
        // looks for an upgrade, but finds none as long as lastAppVersion is the running version.
        auto layer = std::make_unique<CarvelloDataLayer>(defaults_, false);
        layer->setupDatafilePath();
        layer->setManagedObjectModel();
        layer->setPersistentStoreCoordinator();
        layer->setManagedObjectContext();
        layer->setupDefaultSQLLiteStore();
        return layer;
    }

    // The order of these two members matters: the settings file lies in the temporary home, so the
    // home has to be made first and removed last.
    TempHome home_;
    UserDefaults defaults_{home_.filePath("defaults.plist")};
};

TEST_F(DataLayer, StoreFileIsNamedAfterTheBundle)
{
    EXPECT_EQ(model::productDataFileName(), "Carvello4.data");
}

TEST_F(DataLayer, FieldsComeFromTheSettingsAndTheBundle)
{
    defaults_.setBoolForKey(true, "bootDebug");
    CarvelloDataLayer same(defaults_, true);
    EXPECT_EQ(same.productName(), "Carvello");
    EXPECT_TRUE(same.bootupDebugging());
    EXPECT_FALSE(same.newVersionInUse());
    EXPECT_TRUE(same.firstPrefUse());

    // Any stored version other than the running one counts as new, and so does having none at all,
    // which is checked below.
    defaults_.setStringForKey("4.4.9", "lastAppVersion");
    EXPECT_TRUE(CarvelloDataLayer(defaults_, false).newVersionInUse());
    defaults_.removeObjectForKey("lastAppVersion");
    defaults_.removeObjectForKey("bootDebug");
    CarvelloDataLayer fresh(defaults_, false);
    EXPECT_TRUE(fresh.newVersionInUse());
    EXPECT_FALSE(fresh.bootupDebugging());
}

TEST_F(DataLayer, StorePathLiesInTheSupportFolder)
{
    CarvelloDataLayer layer(defaults_, true);
    layer.setupDatafilePath();
    namespace Paths = platform::SupportPaths;
    // The folder is made by setupDatafilePath(). It has to exist before the path is compared,
    // because canonicalFilePath() gives an empty string for a folder that is not there.
    EXPECT_TRUE(QFileInfo(Paths::supportFolder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(Paths::supportFolder() + "/archive"));
    // The temporary folder may be reached through a symbolic link, so the expected path is
    // resolved just as the layer's own is.
    EXPECT_EQ(layer.datafilePath(), QFileInfo(Paths::supportFolder()).canonicalFilePath() + "/Carvello4.data");
}

TEST_F(DataLayer, OldStoresAreDeletedOnlyOnAnUpgradeAcross449)
{
    struct Case {
        bool firstUse;
        const char* lastVersion; // nullptr: none stored
        const char* running;
        bool deleted;
    };
    // A version counts as the number made of its three parts, 4.4.9 as 449 and 4.5.0 as 450.
    // Stores go when the last version is at most 449 and the running one is above it. No stored
    // version is treated like value 0, so it lies below the line too.
    const Case cases[] = {
        {false, "4.4.9", "4.5.0", true},
        {false, nullptr, "4.5.0", true},
        {false, "4.4", "4.5.0", true},     // not three numbers: value 0
        {false, "4.5.0", "4.5.1", false},
        {false, "4.4.9", "4.4.9", false},
        {true, "4.4.9", "4.5.0", false},  // first use: nothing to upgrade
    };
    for (const Case& c : cases) {
        const QString folder = platform::SupportPaths::supportFolder();
        QDir().mkpath(folder);
        const QString store = folder + "/Carvello4.data";
        writeFile(store, "old store");
        // SQLite would try to apply a journal left beside a new store of the same name, so the two
        // files have to go together.
        writeFile(store + "-journal", "old journal");
        if (c.lastVersion)
            defaults_.setStringForKey(c.lastVersion, "lastAppVersion");
        else
            defaults_.removeObjectForKey("lastAppVersion");
        // The running version is taken from this setting here, which lets the table try versions
        // other than that of the bundle.
        defaults_.setStringForKey(c.running, "appVersion");

        CarvelloDataLayer layer(defaults_, c.firstUse);
        // This step alone does the deleting, before any store is opened, so the plain text written
        // above will do as the files' content.
        layer.setupDatafilePath();
        const QString label = QString("%1 -> %2").arg(c.lastVersion ? c.lastVersion : "none", c.running);
        EXPECT_EQ(!QFileInfo::exists(store), c.deleted) << label.toStdString();
        EXPECT_EQ(!QFileInfo::exists(store + "-journal"), c.deleted) << label.toStdString();
        // The cases share one folder, so whatever was kept is removed before the next one.
        QFile::remove(store);
        QFile::remove(store + "-journal");
    }
}

TEST_F(DataLayer, UpdateCoreDataSavesTheContextForTheNextStart)
{
    {
        // The inner block ends the first layer before the second one opens the same file. What the
        // second finds can then only come from the disk: CA was saved, MX existed only in the
        // first context.
        auto layer = startedLayer();
        EXPECT_EQ(layer->defaultStoreURL(), QUrl::fromLocalFile(layer->datafilePath()));
        Country* country = layer->managedObjectContext()->insertNewObject<Country>();
        country->setIsoCode("CA");
        EXPECT_TRUE(layer->updateCoreData());
        layer->managedObjectContext()->insertNewObject<Country>()->setIsoCode("MX"); // never saved
    }
    auto layer = startedLayer();
    EXPECT_NE(Country::lookupByISOInContext("CA", layer->managedObjectContext()), nullptr);
    EXPECT_EQ(Country::lookupByISOInContext("MX", layer->managedObjectContext()), nullptr);
}

TEST_F(DataLayer, AFailedCommitOfEditsStopsTheSave)
{
    auto layer = startedLayer();
    layer->managedObjectContext()->insertNewObject<Country>()->setIsoCode("CA");
    // The handler stands for open edits in the user interface. When they cannot be committed, the
    // save has to stop before it touches the context, so the new country is still pending and the
    // second attempt can save it.
    layer->setCommitEditingHandler([] { return false; });
    EXPECT_FALSE(layer->updateCoreData());
    EXPECT_TRUE(layer->managedObjectContext()->hasChanges());
    layer->setCommitEditingHandler([] { return true; });
    EXPECT_TRUE(layer->updateCoreData());
    EXPECT_FALSE(layer->managedObjectContext()->hasChanges());
}

// None of the set-up calls has been made, so there is no context to save; the answer has to be
// false, not a crash.
TEST_F(DataLayer, WithoutAStackUpdateCoreDataDoesNothing)
{
    CarvelloDataLayer layer(defaults_, true);
    EXPECT_FALSE(layer.updateCoreData());
}

TEST_F(DataLayer, PrimaryStoreIsTheStoreOfTheDefaultURL)
{
    CarvelloDataLayer bare(defaults_, true);
    // Without a coordinator there is no store to look up, and the result is null.
    EXPECT_EQ(bare.primaryStore(), nullptr);
    auto layer = startedLayer();
    const model::PersistentStore* store = layer->primaryStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->url, layer->defaultStoreURL());
    EXPECT_EQ(store->identifier, layer->persistentStoreCoordinator()->storeIdentifier());
    // The look-up goes by address, so another file in the same home must not be answered with the
    // one store that is open.
    EXPECT_EQ(layer->persistentStoreCoordinator()->persistentStoreForURL(QUrl::fromLocalFile(home_.filePath("other.data"))),
              nullptr);
}

TEST_F(DataLayer, AStoreThatCannotBeAddedLeavesTheRunInMemory)
{
    const QString folder = platform::SupportPaths::supportFolder();
    QDir().mkpath(folder);
    // The file has some size but does not begin with the header of an SQLite database, so opening
    // it fails.
    writeFile(folder + "/Carvello4.data", QByteArray(2048, 'z'));
    defaults_.setIntegerForKey(1, "appLogLevel");

    std::unique_ptr<CarvelloDataLayer> layer;
    ::testing::internal::CaptureStderr();
    layer = startedLayer();
    const std::string openLog = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(openLog.find("setupDefaultSQLLiteStore - Caught"), std::string::npos) << openLog;

    model::ManagedObjectContext* context = layer->managedObjectContext();
    context->insertNewObject<Country>()->setIsoCode("CA");
    // The context still takes and finds objects after the failed opening, so the program can go on
    // working for this run.
    EXPECT_NE(Country::lookupByISOInContext("CA", context), nullptr);
    ::testing::internal::CaptureStderr();
    // The save reports failure, as nothing would be there at the next start. The file on disk must
    // keep its size: it is neither replaced nor written to.
    EXPECT_FALSE(layer->updateCoreData());
    const std::string saveLog = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(saveLog.find("[CarvelloDataLayer updateCoreData] - MOC Save returned 'False'"), std::string::npos) << saveLog;
    EXPECT_EQ(QFileInfo(folder + "/Carvello4.data").size(), 2048);
}

TEST_F(DataLayer, CurrentCountrySetsTheLocaleSettings)
{
    UErrorCode status = U_ZERO_ERROR;
    // The default locale belongs to the whole process, so the old one is kept here and put back at
    // the end for the tests that follow.
    const icu::Locale previous = icu::Locale::getDefault();
    // ICU calls do nothing when the status passed in already holds an error, which is why it
    // starts as U_ZERO_ERROR.
    icu::Locale::setDefault(icu::Locale("de_DE"), status);
    auto layer = startedLayer();
    model::ManagedObjectContext* context = layer->managedObjectContext();
    model::Region* region = context->insertNewObject<model::Region>();
    region->setName("Western Europe");
    region->setGeoRegion("Europe");
    Country* germany = context->insertNewObject<Country>();
    germany->setIsoCode("DE");
    germany->setLocaleName("Deutschland");
    germany->setRegion(region);

    ::testing::internal::CaptureStderr();
    layer->setCurCountry(germany);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(layer->curCountry(), germany);
    // The country setting takes the country's own locale name, not its ISO code. The language is
    // named in itself under the German locale, hence "Deutsch". The log line goes from the wide
    // area to the narrow: geographic region, region, country.
    EXPECT_EQ(defaults_.stringForKey("macCountry"), "Deutschland");
    EXPECT_EQ(defaults_.stringForKey("macLanguage"), "Deutsch");
    EXPECT_NE(log.find("Current Country:Europe - Western Europe - Deutschland"), std::string::npos) << log;

    // Clearing the country must also remove the setting, not leave an empty text or the former
    // name in it.
    layer->setCurCountry(nullptr);
    EXPECT_EQ(layer->curCountry(), nullptr);
    EXPECT_FALSE(defaults_.objectForKey("macCountry").isValid());
    icu::Locale::setDefault(previous, status);
}

} // namespace
} // namespace carvello::testing

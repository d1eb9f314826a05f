/*
 * Runs the data importer on the shipped files, on small made-up bundles and on files a user drops,
 * then checks the stored rows, the log and the "lastAppVersion" default. The fixture fixes the ICU
 * locale and supplies a controller that records backup imports and can be told to fail its save. A
 * test that needs its own bundle creates a ResourceFolder and writes its files before importing,
 * since the folder is switched through an environment variable. Parameterised suites cover line
 * ends, phone formats and dropped word lists.
 */
#include "model/Country.h"
#include "model/DataImporter.h"
#include "model/Gender.h"
#include "model/PhoneFormat.h"
#include "model/Region.h"
#include "model/State.h"
#include "model/Support.h"
#include "platform/Bundle.h"
#include "platform/SupportPaths.h"
#include "model/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unicode/locid.h>

#include <functional>

namespace carvello::testing {
namespace {

using model::Country;
using model::DataImporter;
using model::Gender;
using model::PhoneFormat;
using model::Region;
using model::State;
using model::Support;

// Stands in for the application controller: records the backup imports and saves the context.
class FakeController : public model::DataImportController {
public:
    explicit FakeController(model::ManagedObjectContext* context)
        : context_(context)
    {
    }
    // Only the flag is recorded and nothing is imported, so rows that should come from the backup
    // stay absent from the store in these tests.
    void importCustomDataUsingInternal(bool internal) override { backupImports.append(internal); }
    // With saveSucceeds false the && stops before save(), so the importer sees a failed save and
    // its rows remain unsaved in the context.
    bool updateCoreData() override { return saveSucceeds && context_->save(); }

    QList<bool> backupImports;
    bool saveSucceeds = true;

private:
    // Not owned, and not renewed if the fixture's context changes; the tests that reopen the store
    // do so after importAll, never before it.
    model::ManagedObjectContext* context_;
};

// Points the bundle's resources at a folder for the life of the object.
class ResourceFolder {
public:
    // The old value is read in the initialiser list, before the body overwrites the variable.
    explicit ResourceFolder(const QString& path)
        : previous_(qgetenv("CARVELLO_RESOURCES"))
        , wasSet_(qEnvironmentVariableIsSet("CARVELLO_RESOURCES"))
    {
        QDir().mkpath(path + "/TextFiles");
        qputenv("CARVELLO_RESOURCES", path.toUtf8());
        path_ = path;
    }
    // Runs also when a failed ASSERT leaves the test early, so the changed variable does not leak
    // into later tests.
    ~ResourceFolder()
    {
        if (wasSet_)
            qputenv("CARVELLO_RESOURCES", previous_);
        else
            qunsetenv("CARVELLO_RESOURCES");
    }
    // A failed ASSERT ends only this method, not the test that called it. The bytes are flushed
    // when the QFile is destroyed on return, so the importer can read them straight afterwards.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path_ + "/TextFiles/" + name + ".txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QByteArray previous_;
    // Kept beside the old value so that the destructor can tell a variable that was unset from one
    // that was set to nothing.
    bool wasSet_;
    QString path_;
};

// Adds a fixed locale and a fake controller to the store fixture, along with helpers to run an
// import, count shipped rows and write dropped files.
class Importer : public StoreFixture {
protected:
    void SetUp() override
    {
        // The default locale belongs to the whole process, so it is remembered before being
        // changed. With en_US in force, checks on English locale names do not depend on the
        // machine.
        previousLocale_ = icu::Locale::getDefault();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        StoreFixture::SetUp();
        // Needs the context, so it comes after the base set-up.
        controller_ = std::make_unique<FakeController>(context());
    }
    void TearDown() override
    {
        // The controller holds a plain pointer to the context and is dropped before the base
        // fixture tears down.
        controller_.reset();
        StoreFixture::TearDown();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(previousLocale_, status);
    }

    // The version is "N" for an unchanged application and "Y" for a changed one. An empty store is
    // filled even with "N"; in a filled one, "Y" puts back missing lexicon rows.
    void importAll(const QString& version)
    {
        DataImporter::importAllInContextVersionLimitation(context(), version, QVariant(), *controller_, defaults());
    }

    // Non-empty lines of a shipped file, less its header line when it has one.
    static int shippedRows(const QString& name, bool hasHeader)
    {
        QFile file(platform::Bundle::pathForResource(name, "txt", "TextFiles"));
        // EXPECT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        int rows = 0;
        // Splitting "a\nb\n" gives three pieces, the last one empty, so two rows are counted. The
        // count relies on files whose line ends contain '\n'; with '\r' alone the whole file would
        // count as one row.
        for (const QByteArray& line : file.readAll().split('\n'))
            rows += line.isEmpty() ? 0 : 1;
        return hasHeader ? rows - 1 : rows;
    }

    // Writes under home_ and returns the full path; the file is closed on return, ready for the
    // importer.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = home_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    icu::Locale previousLocale_;
    std::unique_ptr<FakeController> controller_;
};

TEST_F(Importer, FreshStoreHoldsEveryShippedRow)
{
    importAll("N");
    // Reopening before the checks makes them read what the import saved, not objects left over in
    // memory.
    reopen();

    const QList<Country*> countries = Country::allInContext(context());
    EXPECT_EQ(countries.size(), shippedRows("Countries", true));
    EXPECT_EQ(model::CarvelloManagedObject::allInContext("Region", context()).size(), shippedRows("Regions", true));
    int shippedStates = 0;
    int withStatesFile = 0;
    for (const Country* country : countries) {
        // A country's states come from a file named after its ISO code, and having such a file is
        // what makes the country active.
        if (!platform::Bundle::pathForResource(country->isoCode(), "txt", "TextFiles").isNull()) {
            shippedStates += shippedRows(country->isoCode(), true);
            ++withStatesFile;
            EXPECT_TRUE(country->isActive()) << country->isoCode().toStdString();
        } else {
            EXPECT_FALSE(country->isActive()) << country->isoCode().toStdString();
        }
        EXPECT_NE(country->region(), nullptr) << country->isoCode().toStdString();
        EXPECT_TRUE(country->allowNewStates());
        EXPECT_EQ(country->source(), "dataBootstrap");
    }
    // Guards the comparison below: if no state file were found, zero expected states would equal
    // zero stored ones.
    EXPECT_GE(withStatesFile, 10);
    EXPECT_EQ(model::CarvelloManagedObject::allInContext("State", context()).size(), shippedStates);
    EXPECT_EQ(Support::allInContext(context()).size(), shippedRows("SupportData", false));
    // The importer adds one empty title and one empty suffix.
    EXPECT_EQ(Gender::allInContext(context()).size(), shippedRows("Title", false) + shippedRows("Suffix", false) + 2);
    EXPECT_EQ(defaults().stringForKey("lastAppVersion"), platform::Bundle::version());
}

TEST_F(Importer, SampleRowsReadBack)
{
    importAll("N");
    reopen();

    Country* us = Country::lookupByISOInContext("US", context());
    ASSERT_NE(us, nullptr);
    EXPECT_EQ(us->name(), "United States");
    // Relies on the en_US default set by the fixture.
    EXPECT_EQ(us->localeName(), "United States");
    EXPECT_EQ(us->countryCode(), "1");
    EXPECT_EQ(us->internationalAccessCode(), "011");
    EXPECT_EQ(us->uNCode(), 840);
    ASSERT_NE(us->region(), nullptr);
    EXPECT_EQ(us->region()->name(), "Northern America");
    EXPECT_EQ(us->region()->geoRegion(), "Americas");
    // A set, because the test asks only that the listed codes are present; the shipped file may
    // hold others too.
    QSet<QString> codes;
    for (const State* state : State::allStatesByCountryInContext(us, context())) {
        codes.insert(state->code());
        EXPECT_EQ(state->languageCode(), "en");
    }
    const QStringList statesAndDC{"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID",
                                  "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO",
                                  "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA",
                                  "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};
    // Checks the list above itself: fifty states and DC, so a code dropped by mistake is noticed.
    ASSERT_EQ(statesAndDC.size(), 51);
    for (const QString& code : statesAndDC)
        EXPECT_TRUE(codes.contains(code)) << code.toStdString();
    State* california = State::lookupInCountryInContext("California", us, context());
    ASSERT_NE(california, nullptr);
    EXPECT_EQ(california->code(), "CA");

    Country* germany = Country::lookupByISOInContext("DE", context());
    ASSERT_NE(germany, nullptr);
    EXPECT_EQ(germany->countryCode(), "49");
    // Equal limits: a German postal code has exactly five digits, with no letters and no space.
    EXPECT_EQ(germany->minPostalCode(), 5);
    EXPECT_EQ(germany->maxPostalCode(), 5);
    EXPECT_FALSE(germany->alphaPostalCode());
    EXPECT_FALSE(germany->spacePostalCode());

    Country* britain = Country::lookupByISOInContext("GB", context());
    ASSERT_NE(britain, nullptr);
    EXPECT_EQ(britain->countryCode(), "44");
    EXPECT_TRUE(britain->spacePostalCode());
    EXPECT_TRUE(britain->alphaPostalCode());
    EXPECT_TRUE(britain->onlyUpperPostalCode());
    EXPECT_EQ(britain->uNName(), "United Kingdom of Great Britain and Northern Ireland");

    Support* avenue = Support::lookupInLanguageOfTypeInContext("Avenue", "en", "street", context());
    ASSERT_NE(avenue, nullptr);
    EXPECT_EQ(avenue->code(), "Ave");
    EXPECT_EQ(avenue->source(), "dataBootstrap");

    // The empty title that the importer adds is an ordinary row, found by searching for an empty
    // string, and it is marked for both genders.
    Gender* emptyTitle = Gender::lookupOfTypeInLanguageInContext("", "title", "en", context());
    ASSERT_NE(emptyTitle, nullptr);
    EXPECT_TRUE(emptyTitle->isMale());
    EXPECT_TRUE(emptyTitle->isFemale());
}

TEST_F(Importer, VersionChangeAddsOnlyTheMissingShippedRows)
{
    importAll("N");
    Support* avenue = Support::lookupInLanguageOfTypeInContext("Avenue", "en", "street", context());
    ASSERT_NE(avenue, nullptr);
    context()->deleteObject(avenue);
    const QList<Gender*> titles = Gender::allPrefixesForLanguageInContext("en", context());
    // The test removes the title at index 1, so the list has to be long enough first.
    ASSERT_GT(titles.size(), 2);
    // The text is copied before the object is deleted, because it is needed for the lookup at the
    // end.
    const QString removedTitle = titles.at(1)->stringVal();
    context()->deleteObject(titles.at(1));
    save();
    // Counted after the two deletions, so each total should grow by exactly one when the missing
    // rows return.
    const auto supportRows = Support::allInContext(context()).size();
    const auto genderRows = Gender::allInContext(context()).size();

    importAll("N"); // same version: nothing comes in
    EXPECT_EQ(Support::allInContext(context()).size(), supportRows);

    importAll("Y");
    EXPECT_EQ(Support::allInContext(context()).size(), supportRows + 1);
    EXPECT_EQ(Gender::allInContext(context()).size(), genderRows + 1);
    EXPECT_NE(Support::lookupInLanguageOfTypeInContext("Avenue", "en", "street", context()), nullptr);
    EXPECT_NE(Gender::lookupOfTypeInLanguageInContext(removedTitle, "title", "en", context()), nullptr);

    importAll("Y"); // a second run finds everything there
    EXPECT_EQ(Support::allInContext(context()).size(), supportRows + 1);
    EXPECT_EQ(Gender::allInContext(context()).size(), genderRows + 1);
    // The missing rows came from the shipped files; the controller was never asked for a backup.
    EXPECT_TRUE(controller_->backupImports.isEmpty());
}

TEST_F(Importer, NewStoreWithBackupTakesTheLexiconFromTheController)
{
    // The backup file has to exist before the import starts, as its presence in a new store is
    // what turns the lexicon over to the controller.
    platform::SupportPaths::ensureFolder(platform::SupportPaths::backupFolder());
    QFile backup(platform::SupportPaths::backupFolder() + "/userSupportData.txt");
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.write("type\tlanguageCode\tlong\tshort\r");
    // Closing flushes the heading line to disk before the importer runs.
    backup.close();

    importAll("Y");
    // One call, with true. The fake imports nothing, so the empty lists below show that the
    // shipped titles and support words were not loaded as well, while the countries still were.
    EXPECT_EQ(controller_->backupImports, QList<bool>{true});
    EXPECT_FALSE(Country::allInContext(context()).isEmpty());
    EXPECT_TRUE(Gender::allInContext(context()).isEmpty());
    EXPECT_TRUE(Support::allInContext(context()).isEmpty());
}

TEST_F(Importer, FailedSaveLeavesLastAppVersionAlone)
{
    // An older version to start from, so that a wrong update would show.
    defaults().setStringForKey("4.4.0", "lastAppVersion");
    controller_->saveSucceeds = false;
    const std::string log = capturedLog([&] { importAll("Y"); });
    // The version moves only after a successful save. Otherwise the next start would take the data
    // for current although it was never stored.
    EXPECT_EQ(defaults().stringForKey("lastAppVersion"), "4.4.0");
    EXPECT_NE(log.find("lastAppVersion stays 4.4.0"), std::string::npos);

    controller_->saveSucceeds = true;
    // Once the save works, even an "N" run brings the version up to date.
    importAll("N");
    EXPECT_EQ(defaults().stringForKey("lastAppVersion"), platform::Bundle::version());
}

// Builds one full line of Countries.txt with 28 fields: four fixed ones, fifteen numbers from the
// loop, then the region, the UN code 7, the UN name and six zeros.
QByteArray countryLine(const QByteArray& iso, const QByteArray& name, const QByteArray& region)
{
    QList<QByteArray> columns{iso, name, "99", "00"};
    // Fills indexes 4 to 18 with "2", except for "1" at index 17.
    for (int i = 4; i < 19; ++i)
        columns << (i == 17 ? "1" : "2");
    columns << region << "7" << name + " official" << "0" << "0" << "0" << "0" << "0" << "0";
    return columns.join('\t');
}

// Line ends of the shipped files: any of the three conventions gives the same rows.
class ImporterLineEnds : public Importer, public ::testing::WithParamInterface<const char*> {};

TEST_P(ImporterLineEnds, BundleFilesAreReadWhateverTheirLineEnds)
{
    const QByteArray end = GetParam();
    ResourceFolder resources(home_.filePath("bundle"));
    // The heading is recognised in capitals here and in mixed case in a later test; two regions
    // are expected, so it is not stored as a third.
    resources.write("Regions", "GEOREGION\tname" + end + "Europe\tWestern Europe" + end + "Europe\tNorthern Europe" + end);
    // The doubled line end leaves a blank line between the two countries, which must not become a
    // row.
    resources.write("Countries", "ISO\tname" + end + countryLine("QY", "Zedland", "Western Europe") + end + end
                                     + countryLine("iso", "Lower", "Nowhere") + end);
    // A bundled state line may consist of the name alone; "Capital" is kept with an empty code.
    resources.write("QY", "state\tcode" + end + "North\tNO" + end + "Capital" + end);
    importAll("N");

    EXPECT_EQ(model::CarvelloManagedObject::allInContext("Region", context()).size(), 2);
    Country* zedland = Country::lookupByISOInContext("QY", context());
    ASSERT_NE(zedland, nullptr);
    EXPECT_EQ(zedland->countryCode(), "99");
    EXPECT_EQ(zedland->minAreaCode(), 2);
    EXPECT_TRUE(zedland->alphaPostalCode());
    EXPECT_TRUE(zedland->spacePostalCode());
    EXPECT_EQ(zedland->uNCode(), 7);
    EXPECT_EQ(zedland->gdpPerCapita(), 0);
    EXPECT_EQ(zedland->localeName(), "Zedland"); // ICU has no name for "qy"
    ASSERT_NE(zedland->region(), nullptr);
    EXPECT_EQ(zedland->region()->name(), "Western Europe");
    EXPECT_TRUE(zedland->isActive());
    const QList<State*> states = State::allStatesByCountryInContext(zedland, context());
    ASSERT_EQ(states.size(), 2);
    // Sorted by name, so Capital comes before North although the file has them the other way
    // round.
    EXPECT_EQ(states.at(0)->name(), "Capital");
    EXPECT_EQ(states.at(0)->code(), "");
    EXPECT_EQ(states.at(1)->code(), "NO");

    // Only "ISO" in capitals is the header; this country has no region of that name and no states.
    Country* lower = Country::lookupInContext("Lower", context());
    // Found by name, because the ISO lookup accepts two letters only and this code has three. The
    // unknown region leaves the link null but does not cost the country its row.
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->isoCode(), "iso");
    EXPECT_EQ(lower->region(), nullptr);
    EXPECT_FALSE(lower->isActive());
}

INSTANTIATE_TEST_SUITE_P(Conventions, ImporterLineEnds, ::testing::Values("\r", "\n", "\r\n"));

TEST_F(Importer, ShortLinesAreSkippedAndLogged)
{
    ResourceFolder resources(home_.filePath("bundle"));
    resources.write("Regions", "geoRegion\tname\nEurope\nEurope\tWestern Europe\n");
    // The ZY line has 3 of the 28 fields and is dropped; the full line after it is still read.
    resources.write("Countries", "ISO\tname\nZY\tShort\t1\n" + countryLine("QY", "Zedland", "Western Europe") + "\n");
    // Three shapes in one file: a short line, a blank line, and a last line without a line end.
    // The Editor row has an empty third field that still counts, giving the six it needs.
    resources.write("SupportData", "street\t0\tRd\tRoad\t0\ten\nstreet\t0\tSt\tStreet\n\njob\t0\t\tEditor\t0\ten");
    resources.write("Title", "Dr.\t1\t1\ten\nMrs.\t1\n");
    // An empty but present file; the importer's own empty suffix is still added, as the count of
    // three below shows.
    resources.write("Suffix", "");

    const std::string log = capturedLog([&] { importAll("N"); });

    EXPECT_NE(log.find("Regions.txt line 2: 1 fields, 2 needed - line skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("Countries.txt line 2: 3 fields, 28 needed - line skipped"), std::string::npos);
    EXPECT_NE(log.find("SupportData.txt line 2: 4 fields, 6 needed - line skipped"), std::string::npos);
    EXPECT_NE(log.find("Title.txt line 2: 2 fields, 4 needed - line skipped"), std::string::npos);
    EXPECT_EQ(log.find("Short"), std::string::npos); // line contents stay out of the log
    EXPECT_EQ(Country::allInContext(context()).size(), 1);
    EXPECT_EQ(model::CarvelloManagedObject::allInContext("Region", context()).size(), 1);
    EXPECT_EQ(Support::allInContext(context()).size(), 2);
    EXPECT_NE(Support::lookupInLanguageOfTypeInContext("Editor", "en", "job", context()), nullptr);
    // Dr. and the two empty rows.
    EXPECT_EQ(Gender::allInContext(context()).size(), 3);
    // Skipped lines do not make the import fail, so the version is still recorded.
    EXPECT_EQ(defaults().stringForKey("lastAppVersion"), platform::Bundle::version());
}

TEST_F(Importer, MissingOrBrokenFilesImportNothingOfThem)
{
    ResourceFolder resources(home_.filePath("bundle"));
    resources.write("Regions", "Europe\tWestern Europe\n");
    // No heading and no final line end, and the country is still read.
    resources.write("Countries", countryLine("QY", "Zedland", "Western Europe"));
    // One bad line rejects the whole file: Dr. is not imported although its own line is sound.
    // There is no Suffix or SupportData file here, and the empty title and suffix are not added
    // either.
    resources.write("Title", "Dr.\t1\t1\ten\n\xff\xfe\n"); // not UTF-8: unreadable
    importAll("N");
    EXPECT_EQ(Country::allInContext(context()).size(), 1);
    EXPECT_TRUE(Gender::allInContext(context()).isEmpty());
    EXPECT_TRUE(Support::allInContext(context()).isEmpty());
}

TEST_F(Importer, LabelOnlyImportTakesLabelAndTriggerWords)
{
    DataImporter::importSupportLabelsOnlyInContext(context(), defaults());
    // Collects the distinct types only. The shipped street words, for example, must not appear in
    // this shorter import.
    QSet<QString> kinds;
    for (const Support* row : Support::allInContext(context()))
        kinds.insert(row->type());
    EXPECT_EQ(kinds, (QSet<QString>{"address", "name", "email", "url", "trigger", "phone"}));
}

TEST_F(Importer, BootDebugTracesTheImportSteps)
{
    defaults().setBoolForKey(true, "bootDebug");
    const std::string log = capturedLog([&] {
        DataImporter::importSubRegionDataInContext(context(), defaults());
        DataImporter::importSupportLabelsOnlyInContext(context(), defaults());
    });
    EXPECT_NE(log.find("importSubRegionDataInContext"), std::string::npos);
    EXPECT_NE(log.find("importSupportLabelsInContext"), std::string::npos);
    defaults().setBoolForKey(false, "bootDebug");
    // The flag takes effect at the next call, so switching it off silences the trace without a
    // restart.
    EXPECT_EQ(capturedLog([&] { DataImporter::importSubRegionDataInContext(context(), defaults()); }).find("importSub"),
              std::string::npos);
}

// --- Phone formats ---

class ListedFormats : public model::PhoneFormatSource {
public:
    // Takes the list by value and moves it, so a caller's temporary is not copied.
    explicit ListedFormats(QStringList formats)
        : formats_(std::move(formats))
    {
    }
    QStringList phoneFormats() const override { return formats_; }

private:
    QStringList formats_;
};

// The formats handed to the importer, and the rows that should be stored afterwards.
struct FormatCase {
    QStringList formats;
    QList<std::tuple<QString, qlonglong, QString>> expected; // layout, digit count, initial character
};

class PhoneFormatRebuild : public Importer, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(PhoneFormatRebuild, EveryStartReplacesTheFormats)
{
    // The built-in formats are stored first so that the second import has something to replace;
    // any left over would show up as extra rows.
    DataImporter::importPhoneFormatDataInContext(context()); // built-in formats first
    save();
    DataImporter::importPhoneFormatDataInContext(context(), ListedFormats(GetParam().formats));
    save();
    reopen();
    QList<std::tuple<QString, qlonglong, QString>> rows;
    for (const PhoneFormat* format : PhoneFormat::allInContext(context())) {
        rows.append({format->formattingString(), format->digitCount(), format->initialCharacter()});
        EXPECT_EQ(format->source(), "dataBootstrap");
    }
    // Both lists are sorted because the order in which the store returns formats is not part of
    // the check.
    std::sort(rows.begin(), rows.end());
    QList<std::tuple<QString, qlonglong, QString>> expected = GetParam().expected;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rows, expected);
}

// Digits written in a layout count along with the # places: "(0##) ###" gives 1 + 2 + 3 = 6. The
// initial character skips an opening bracket, so it is "0" there, but a plus sign is kept, as in
// "+44 ## ####" with its 8 digits. The empty entry makes no row.
INSTANTIATE_TEST_SUITE_P(
    Sources, PhoneFormatRebuild,
    ::testing::Values(
        FormatCase{model::BuiltInPhoneFormats().phoneFormats(),
                   {{"###-####", 7, "#"}, {"(###) ###-####", 10, "#"}, {"1 (###) ###-####", 11, "1"}}},
        FormatCase{{}, {}}, // switched on without a list: no formats at all
        FormatCase{{"+44 ## ####", "", "(0##) ###", "#"}, {{"+44 ## ####", 8, "+"}, {"(0##) ###", 6, "0"}, {"#", 1, "#"}}}));

// --- Dropped files ---

struct DroppedWordsCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    int tag;
    QByteArray contents;
    QStringList words;
    QStringList codes; // street abbreviations, one per word; empty for other lists
};

class DroppedLists : public Importer, public ::testing::WithParamInterface<DroppedWordsCase> {};

TEST_P(DroppedLists, OneWordPerLineInTheFirstField)
{
    const DroppedWordsCase& c = GetParam();
    const QString path = writeFile("dropped.txt", c.contents);
    QStringList words;
    QStringList codes;
    // Tags up to SuffixesTag hold titles and suffixes, which are stored as Gender rows; higher
    // ones are Support rows.
    if (c.tag <= DataImporter::SuffixesTag) {
        const auto rows = DataImporter::importGenderFileSourceTagInContext(path, c.tag, context());
        // No value means the file could not be read; an empty list would mean it was read and gave
        // nothing new.
        ASSERT_TRUE(rows.has_value());
        for (const Gender* row : *rows) {
            words << row->stringVal();
            EXPECT_EQ(row->type(), c.tag == DataImporter::TitlesTag ? "title" : "suffix");
            EXPECT_EQ(row->source(), "userTextFile");
            EXPECT_EQ(row->languageCode(), "en");
            EXPECT_EQ(row->comment(), row->stringVal());
            EXPECT_TRUE(row->isMale() && row->isFemale());
        }
    } else {
        const auto rows = DataImporter::importSupportFileSourceTagInContext(path, c.tag, context());
        ASSERT_TRUE(rows.has_value());
        for (const Support* row : *rows) {
            words << row->stringVal();
            // Only street words carry an abbreviation. For the other lists the code must be empty,
            // and codes stays empty to match the expected value.
            if (c.tag == DataImporter::StreetHintsTag)
                codes << row->code();
            else
                EXPECT_EQ(row->code(), "");
            EXPECT_EQ(row->source(), "userTextFile");
            EXPECT_EQ(row->intVal(), 0);
        }
    }
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(codes, c.codes);
}

// Tab separates fields unless comma gives more of them. "PhD,Dr\tx" has two fields either way, so
// tab wins and the later "Esq,y" stays whole; "PhD,x,y" has three by comma and one by tab, so
// comma wins. Blank lines, repeated words and lines with an empty first field give no row, and a
// third field is ignored.
INSTANTIATE_TEST_SUITE_P(
    Tags, DroppedLists,
    ::testing::Values(
        DroppedWordsCase{"TitlesSplitAtTab", 400, "Capt.\tx\rMaj.\r\rCapt.\r", {"Capt.", "Maj."}, {}},
        DroppedWordsCase{"CommaOnlyWhenItGivesMoreFields", 401, "PhD,Dr\tx\rEsq,y\r", {"PhD,Dr", "Esq,y"}, {}},
        DroppedWordsCase{"TwoCommasNoTab", 401, "PhD,x,y\nEsq\n", {"PhD", "Esq"}, {}},
        DroppedWordsCase{"StreetWordsWithAbbreviation", 404, "Quay,Qy\r\nCausey\r\nWynd,Wy,extra\r\n",
                         {"Quay", "Causey", "Wynd"}, {"Qy", "", "Wy"}},
        DroppedWordsCase{"TriggerWords", 406, "call me\rping\r", {"call me", "ping"}, {}},
        DroppedWordsCase{"EmptyFirstFieldSkipped", 403, "\tx\rCurator\r", {"Curator"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Importer, DroppedWordsAlreadyStoredAreNeitherInsertedNorAnswered)
{
    // Stored by hand with a capital letter, while the file has "capt." and "curator" in lower
    // case, so the match has to ignore case.
    Gender* existing = context()->insertNewObject<Gender>();
    existing->setStringVal("Capt.");
    existing->setType("title");
    existing->setLanguageCode("en");
    Support* job = context()->insertNewObject<Support>();
    job->setStringVal("Curator");
    job->setType("job");
    job->setLanguageCode("en");

    const QString path = writeFile("dropped.txt", "capt.\rMaj.\rcurator\r");
    const auto titles = DataImporter::importGenderFileSourceTagInContext(path, 400, context());
    ASSERT_TRUE(titles.has_value());
    ASSERT_EQ(titles->size(), 2); // "capt." matches the stored title, case ignored
    EXPECT_EQ(titles->at(0)->stringVal(), "Maj.");
    // The same file read as jobs: "curator" is already there, but "capt." and "Maj." are new,
    // because having a word as a title does not count for jobs.
    const auto jobs = DataImporter::importSupportFileSourceTagInContext(path, 403, context());
    ASSERT_TRUE(jobs.has_value());
    EXPECT_EQ(jobs->size(), 2);
    EXPECT_EQ(jobs->at(1)->stringVal(), "Maj.");
}

TEST_F(Importer, UnreadableDroppedFilesAnswerNothing)
{
    const QString missing = home_.filePath("missing.txt");
    EXPECT_FALSE(DataImporter::importGenderFileSourceTagInContext(missing, 400, context()).has_value());
    EXPECT_FALSE(DataImporter::importSupportFileSourceTagInContext(missing, 402, context()).has_value());
    // The states import has no separate answer for an unreadable file: it returns an empty list,
    // where the other two return no value.
    EXPECT_TRUE(DataImporter::importStatesNameFileForCountryInContext(missing, "US", context()).isEmpty());
    const QString path = writeFile("words.txt", "Word\r");
    // A title tag given to the support import: the file is readable, so there is a value, but it
    // is empty and nothing is stored.
    EXPECT_TRUE(DataImporter::importSupportFileSourceTagInContext(path, 400, context())->isEmpty());
    EXPECT_TRUE(Support::allInContext(context()).isEmpty());
}

// A dropped name that is a device or a FIFO is refused with a log line, at once (never read
// for ever, never waiting for a writer); a UTF-16 list is read in its encoding.
TEST_F(Importer, DroppedDevicesAndFifosAreRefusedAndUtf16IsRead)
{
    const QString fifo = home_.filePath("pipe.txt");
    // Nobody opens the pipe for writing, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {QString("/dev/zero"), fifo}) {
        SCOPED_TRACE(path.toStdString());
        const std::string log = capturedLog([&] {
            EXPECT_FALSE(DataImporter::importGenderFileSourceTagInContext(path, 400, context()).has_value());
            EXPECT_FALSE(DataImporter::importSupportFileSourceTagInContext(path, 402, context()).has_value());
            EXPECT_TRUE(DataImporter::importStatesNameFileForCountryInContext(path, "US", context()).isEmpty());
        });
        EXPECT_NE(log.find("not read: not a regular file"), std::string::npos) << log;
    }
    // The length is passed because the text contains zero bytes, at which a plain C string would
    // end. It comes to 2 bytes of byte order mark, 12 for the six letters and 2 for the line end,
    // 16 in all.
    const QString utf16 = writeFile("words16.txt", QByteArray("\xFF\xFEW\0i\0d\0g\0e\0t\0\r\0", 16));
    const auto rows = DataImporter::importSupportFileSourceTagInContext(utf16, 402, context());
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->at(0)->stringVal(), "Widget");
}

TEST_F(Importer, DroppedStatesBelongToTheNamedCountry)
{
    Country* zedland = context()->insertNewObject<Country>();
    zedland->setIsoCode("QY");
    zedland->setName("Zedland");
    // Dropped lines have the code first and the name second, the reverse of the bundled state
    // files. "lonely" lacks a second field and is skipped, and a third field is ignored.
    const QString path = writeFile("states.txt", "NO\tNorth\rNO\tNorth\rlonely\rSO\tSouth\textra\r");

    const std::string log = capturedLog([&] {
        // The country may be given by name in any case or, as in the last check, by its code.
        const QList<State*> states = DataImporter::importStatesNameFileForCountryInContext(path, "zedland", context());
        // An ASSERT here leaves only the lambda, so the checks after it still run.
        ASSERT_EQ(states.size(), 3); // the same line twice gives two states
        EXPECT_EQ(states.at(0)->code(), "NO");
        EXPECT_EQ(states.at(0)->name(), "North");
        EXPECT_EQ(states.at(2)->name(), "South");
        for (const State* state : states) {
            EXPECT_EQ(state->country(), zedland);
            EXPECT_EQ(state->source(), "userTextFile");
            EXPECT_EQ(state->languageCode(), "en");
        }
    });
    EXPECT_NE(log.find("states.txt line 3: 1 fields, 2 needed - line skipped"), std::string::npos);
    // Importing the file again gives three more states: unlike dropped words, states are not
    // compared with those already stored.
    EXPECT_EQ(DataImporter::importStatesNameFileForCountryInContext(path, "QY", context()).size(), 3);
}

} // namespace
} // namespace carvello::testing

#include "ConfigFixture.h"

#include "model/Country.h"
#include "model/OmbrelOwner.h"
#include "model/Region.h"
#include "model/Support.h"

namespace carvello::testing {
namespace {

using Row = app::LocationPreferences::RegionRow;

QStringList menuPrefNames(model::OmbrelOwner* owner)
{
    QStringList names;
    for (const model::Region* region : owner->menuPrefs())
        names << region->name();
    names.sort();
    return names;
}

TEST_F(ConfigTest, RegionsOfTickedContinentsComeSortedWithTheStoredOnesTicked)
{
    launchWithController();
    app::LocationPreferences& location = controller_->location();
    // The first run chose the locale's region (en_US).
    for (const QString& continent : app::LocationPreferences::continents())
        defaults_->setBoolForKey(continent == "Americas" || continent == "Europe", app::LocationPreferences::continentKey(continent));
    location.loadRegionData();
    const QList<Row>& rows = location.useRegionsArray();
    ASSERT_FALSE(rows.isEmpty());
    QStringList names;
    QStringList ticked;
    for (const Row& row : rows) {
        names << row.name;
        if (row.on)
            ticked << row.name;
    }
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_EQ(ticked, menuPrefNames(layer().owner()));
    EXPECT_TRUE(location.isARegionSelected());
    EXPECT_TRUE(location.countryNamesArray().contains("United States")) << location.countryNamesArray().join(",").toStdString();
}

// Ticking a region reaches the contact panel's country menus, also after the window closed; the
// default country outside the ticked regions is dropped.
TEST_F(ConfigTest, RegionChoicesReachTheCountryMenus)
{
    launchWithController();
    controller_->configure(false);
    app::LocationPreferences& location = controller_->location();
    defaults_->setBoolForKey(true, "useEurope");
    location.loadRegionData();
    int europe = -1;
    int usRow = -1;
    for (int i = 0; i < location.useRegionsArray().size(); ++i) {
        const auto* region = model::Region::lookupInContext(location.useRegionsArray().at(i).name, context());
        const QList<model::Country*> countries = region ? region->allCountries() : QList<model::Country*>();
        for (const model::Country* country : countries) {
            if (country->isoCode() == "DE")
                europe = i;
            if (country->isoCode() == "US")
                usRow = i;
        }
    }
    ASSERT_GE(europe, 0);
    ASSERT_GE(usRow, 0);
    location.setRegionOn(europe, true);
    EXPECT_TRUE(layer().countryNamesArray().contains("Germany"));

    location.chooseDefaultCountry(static_cast<int>(layer().countryNamesArray().indexOf("Germany")));
    EXPECT_EQ(defaults_->stringForKey("defaultCountry"), "Germany");
    EXPECT_EQ(defaults_->stringForKey("defaultCountryCode"), "DE");
    EXPECT_TRUE(defaults_->boolForKey("doDefaultCountry"));
    EXPECT_EQ(location.selectedRegionRow(), europe);

    location.setRegionOn(usRow, false);
    controller_->closeConfigure();
    // The next capture rebuilds the menus from the stored regions.
    layer().setCountryNamesArray({});
    layer().loadCountryData();
    EXPECT_TRUE(layer().countryNamesArray().contains("Germany"));
    EXPECT_FALSE(layer().countryNamesArray().contains("United States"));

    // Unticking the default country's region drops the default.
    location.setRegionOn(europe, false);
    EXPECT_EQ(defaults_->stringForKey("defaultCountry"), "");
    EXPECT_FALSE(defaults_->boolForKey("doDefaultCountry"));
    EXPECT_EQ(location.selectedCountryRow(), -1);
    EXPECT_FALSE(location.isARegionSelected());
    EXPECT_TRUE(layer().countryNamesArray().isEmpty());
}

// The default country is kept by its code: a name of another locale becomes this locale's name,
// and a settings file from before the code keeps the code of its name.
TEST_F(ConfigTest, TheDefaultCountryFollowsItsCodeAcrossLocales)
{
    launchWithController();
    struct Case {
        QVariant name, code;
        const char* wantName;
        const char* wantCode;
    } cases[] = {
        {"Deutschland", "DE", "Germany", "DE"}, // written under a German locale
        {"Canada", QVariant(), "Canada", "CA"}, // an older file: the name alone
        {"Germany", "FR", "Germany", "DE"},     // a name set by name wins over a stale code
        {"", "DE", "", ""},                     // cleared
        {"Atlantis", "DE", "Germany", "DE"},
    };
    for (const Case& c : cases) {
        defaults_->setObjectForKey(c.name, "defaultCountry");
        if (c.code.isValid())
            defaults_->setObjectForKey(c.code, "defaultCountryCode");
        else
            defaults_->removeObjectForKey("defaultCountryCode");
        layer().settleDefaultCountry();
        EXPECT_EQ(defaults_->stringForKey("defaultCountry"), c.wantName) << c.name.toString().toStdString();
        EXPECT_EQ(defaults_->stringForKey("defaultCountryCode"), c.wantCode) << c.name.toString().toStdString();
    }
}

TEST_F(ConfigTest, TheDefaultCountryGetterReturnsAStoredEmptyName)
{
    launchWithController();
    defaults_->setStringForKey("", "defaultCountry");
    EXPECT_EQ(controller_->location().defaultCountry(), "");
}

} // namespace
} // namespace carvello::testing

namespace carvello::testing {
namespace {

// The debug locale: a language narrows the countries to those with a locale in it; a country of
// them then sets the locale, and the language's lexicon is seeded from English.
TEST_F(ConfigTest, TheDebugLanguageNarrowsTheCountriesAndSeedsItsLexicon)
{
    launchWithController();
    app::LocationPreferences& location = controller_->location();
    const QString french = controller_->lexicon().languageCodeForName("French").isEmpty() ? "Français" : "French";
    defaults_->setStringForKey(french, "debugLanguageName");
    location.filterLocale();
    QStringList isos;
    for (const model::Country* country : layer().allCountries())
        isos << country->isoCode();
    EXPECT_TRUE(isos.contains("FR"));
    EXPECT_TRUE(isos.contains("CA"));
    EXPECT_FALSE(isos.contains("JP"));

    const model::Country* canada = model::Country::lookupByISOInContext("CA", context());
    defaults_->setStringForKey(canada->localeName(), "debugCountryName");
    const bool hadFrenchHints = !model::Support::allForTypeForLanguageInContext("company", "fr", context()).isEmpty();
    EXPECT_EQ(location.setDebugLocale(), "fr");
    EXPECT_EQ(defaults_->stringForKey("debugLocaleID"), "fr_CA");
    EXPECT_FALSE(model::Support::allForTypeForLanguageInContext("company", "fr", context()).isEmpty()) << hadFrenchHints;

    defaults_->setStringForKey("Klingon", "debugLanguageName");
    EXPECT_EQ(location.setDebugLocale(), "");
}

} // namespace
} // namespace carvello::testing

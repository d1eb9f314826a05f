/*
 * Checks how countries, states and regions are found, listed and sorted, and how locale names are
 * chosen. The fixture starts each test with four countries in the context, and tests add states,
 * regions or more countries through the same context. Most checks read objects that have not been
 * saved; the area code test alone saves and reopens the store, so it has to look its objects up
 * again. The display name test at the end needs no store and is a plain TEST.
 */
#include "StoreFixture.h"

#include "model/Country.h"
#include "model/Region.h"
#include "model/State.h"
#include "platform/LocaleNames.h"

namespace carvello::testing {
namespace {

using model::Country;
using model::Region;
using model::State;

class Geographic : public StoreFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because addCountry inserts through context().
        StoreFixture::SetUp();
        us_ = addCountry("US", "United States");
        gb_ = addCountry("GB", "United Kingdom");
        bih_ = addCountry("BA", "Bosnia and Herzegovina");
        fr_ = addCountry("FR", "France");
    }

    Country* addCountry(const QString& code, const QString& name)
    {
        Country* country = context()->insertNewObject<Country>();
        country->setIsoCode(code);
        country->setName(name);
        // The locale name starts out equal to the English name, so a test that never changes the
        // locale still has a name to match and sort by.
        country->setLocaleName(name);
        return country;
    }

    // The source is a parameter because the listing of user-modified states depends on it; the
    // language is fixed to "en", which that listing prints as its first column.
    State* addState(Country* country, const QString& name, const QString& code, const QString& source)
    {
        State* state = context()->insertNewObject<State>();
        state->setName(name);
        state->setCode(code);
        state->setSource(source);
        state->setLanguageCode("en");
        state->setCountry(country);
        return state;
    }

    // Plain pointers to objects inserted in the context; the fixture does not delete them. After
    // reopen() look the country up again instead of using these.
    Country* us_ = nullptr;
    Country* gb_ = nullptr;
    Country* bih_ = nullptr;
    Country* fr_ = nullptr;
};

TEST_F(Geographic, CountryLookupReadsCodesNamesAndTheUnitedStatesVariants)
{
    struct Case {
        const char* text;
        const char* isoCode; // nullptr: no country
    };
    const Case cases[] = {
        {"usa", "US"},
        {"U.S.", "US"},
        {"U.S.A.", "US"},
        {"America", "US"},
        {"united states of america", "US"},
        {"United States", "US"},
        {"UNITED STATES", "US"},
        {"gb", "GB"},
        {"Gb", "GB"},
        {"bosnia and herzegovina", "BA"},
        {"Bosnia And Herzegovina", "BA"},
        {"G", nullptr},
        {"", nullptr},
        {"ZZ", nullptr},
        {"Atlantis", nullptr},
    };
    for (const Case& c : cases) {
        Country* found = Country::lookupInContext(QString::fromUtf8(c.text), context());
        if (c.isoCode) {
            // ASSERT, not EXPECT: the next line dereferences found, so a miss has to end the test
            // here.
            ASSERT_NE(found, nullptr) << c.text;
            EXPECT_EQ(found->isoCode(), c.isoCode) << c.text;
        } else {
            EXPECT_EQ(found, nullptr) << c.text;
        }
    }
    // A null string and a null context are both answered with nullptr, so callers need no check of
    // their own before a lookup.
    EXPECT_EQ(Country::lookupInContext(QString(), context()), nullptr);
    EXPECT_EQ(Country::lookupInContext("US", nullptr), nullptr);
}

TEST_F(Geographic, FailedLookupsAreLoggedAsTheyFail)
{
    // Two letters are treated as a code and put in capitals before the search, which is why "zz"
    // is logged as ZZ. A longer name or a single letter fails without a log line.
    const std::string codeLog = capturedLog([&] { Country::lookupInContext("zz", context()); });
    EXPECT_NE(codeLog.find("Code Lookup for ZZ returning NIL"), std::string::npos) << codeLog;
    const std::string nameLog = capturedLog([&] { Country::lookupInContext("Atlantis", context()); });
    EXPECT_EQ(nameLog, "");
    const std::string shortLog = capturedLog([&] { Country::lookupInContext("G", context()); });
    EXPECT_EQ(shortLog, "");
}

TEST_F(Geographic, IsoLookupTakesExactlyTwoLettersInAnyCase)
{
    EXPECT_EQ(Country::lookupByISOInContext("us", context()), us_);
    // Three letters are refused here although the general lookup takes "usa" as a variant of the
    // United States.
    EXPECT_EQ(Country::lookupByISOInContext("USA", context()), nullptr);
    EXPECT_EQ(Country::lookupByISOInContext("U", context()), nullptr);
    EXPECT_EQ(Country::lookupByISOInContext(QString(), context()), nullptr);
}

TEST_F(Geographic, LocaleNamesComeFromTheLocaleAndFallBackToTheEnglishName)
{
    // Both extra countries are added before the locale change so that it reaches them as well as
    // the four from SetUp.
    Country* kosovo = addCountry("XK", "Kosovo");
    Country* unknown = addCountry("QQ", "Nowhere");
    Country::changeLocaleNamesForLocaleIDInContext("fr_FR", context());
    EXPECT_EQ(us_->localeName(), QString::fromUtf8("États-Unis"));
    EXPECT_EQ(gb_->localeName(), "Royaume-Uni");
    EXPECT_EQ(kosovo->localeName(), "Kosovo");
    EXPECT_EQ(unknown->localeName(), "Nowhere"); // ICU has no name: the English one, never the code

    // A name in the user's language finds its country whatever the case.
    EXPECT_EQ(Country::lookupInContext(QString::fromUtf8("États-unis"), context()), us_);
    // The capital É matters: folding only the ASCII letters would leave it different from the
    // stored name.
    EXPECT_EQ(Country::lookupInContext(QString::fromUtf8("ÉTATS-UNIS"), context()), us_);
    EXPECT_EQ(Country::lookupInContext(QString::fromUtf8("royaume-uni"), context()), gb_);

    // A locale with no data of its own gives every country its English name, not the default locale's.
    Country::changeLocaleNamesForLocaleIDInContext("zz", context());
    EXPECT_EQ(us_->localeName(), "United States");
    EXPECT_EQ(fr_->localeName(), "France");
}

TEST_F(Geographic, CountryNamesSortWithoutRegardToCase)
{
    // By plain character order a lower-case "france" would come after "United States"; ignoring
    // case puts it second. The list shows the locale name, as the name itself is still "France".
    fr_->setLocaleName("france");
    EXPECT_EQ(Country::allCountryNamesInContext(context()),
              (QStringList{"Bosnia and Herzegovina", "france", "United Kingdom", "United States"}));
}

TEST_F(Geographic, FixedAreaCodeMeansOneLength)
{
    // Equal limits, 3 and 3, mean one fixed length; 2 to 5 leaves a range.
    us_->setMinAreaCode(3);
    us_->setMaxAreaCode(3);
    gb_->setMinAreaCode(2);
    gb_->setMaxAreaCode(5);
    EXPECT_TRUE(us_->isFixedAreaCode());
    EXPECT_FALSE(gb_->isFixedAreaCode());
}

TEST_F(Geographic, RegionListsAnswerOnlyForTheirType)
{
    // The type decides which list a region answers: 0 for countries, 1 for states, and 2, in the
    // next test, for area codes. Lists of another type come back empty.
    Region* countries = context()->insertNewObject<Region>();
    countries->setName("Northern America");
    countries->setGeoRegion("Americas");
    countries->setType(0);
    countries->addCountriesObject(us_);
    Region* states = context()->insertNewObject<Region>();
    states->setName("New England");
    states->setGeoRegion("Americas");
    states->setType(1);
    State* maine = addState(us_, "Maine", "ME", "dataBootstrap");
    states->addStatesObject(maine);

    EXPECT_EQ(countries->allCountries(), QList<Country*>{us_});
    EXPECT_TRUE(countries->allStates().isEmpty());
    EXPECT_EQ(states->allStates(), QList<State*>{maine});
    EXPECT_TRUE(states->allCountries().isEmpty());
    EXPECT_TRUE(states->allAreaCodes().isEmpty());
    EXPECT_EQ(countries->imageName(), "Action");

    EXPECT_EQ(Region::lookupInContext("New England", context()), states);
    EXPECT_EQ(Region::lookupInContext(QString(), context()), nullptr);
    // Both regions share the geoRegion, so both are returned. The expected order matches the order
    // of insertion; by name, New England would come first.
    EXPECT_EQ(Region::regionsForGeoRegionInContext("Americas", context()), (QList<Region*>{countries, states}));
    EXPECT_TRUE(Region::regionsForGeoRegionInContext("Asia", context()).isEmpty());
}

TEST_F(Geographic, AreaCodesArePlainObjectsHeldByRegions)
{
    Region* region = context()->insertNewObject<Region>();
    region->setName("Area codes");
    region->setType(2);
    // An area code is created by entity name and filled by key: setValue for the plain attribute,
    // setObjectForKey for the link to the country.
    model::CarvelloManagedObject* areaCode = context()->insertNewObjectForEntityForName("AreaCode");
    ASSERT_NE(areaCode, nullptr);
    areaCode->setValue("code", "207");
    areaCode->setObjectForKey("country", us_);
    region->addAreaCodesObject(areaCode);
    save();
    reopen();
    Region* loaded = Region::lookupInContext("Area codes", context());
    ASSERT_EQ(loaded->allAreaCodes().size(), 1);
    EXPECT_EQ(loaded->allAreaCodes().first()->value("code"), "207");
    // The country is fetched afresh for the comparison, because us_ was obtained before the store
    // was reopened.
    EXPECT_EQ(loaded->allAreaCodes().first()->objectForKey("country"), Country::lookupByISOInContext("US", context()));
}

TEST_F(Geographic, StatesOfACountryAreSortedByName)
{
    // Vermont goes in before Maine so that insertion order cannot pass for sorted order, and Kent
    // must be kept out by its country.
    addState(us_, "Vermont", "VT", "dataBootstrap");
    addState(us_, "Maine", "ME", "dataBootstrap");
    addState(gb_, "Kent", "", "dataBootstrap");
    const QList<State*> states = State::allStatesByCountryInContext(us_, context());
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states[0]->name(), "Maine");
    EXPECT_EQ(states[1]->name(), "Vermont");
    EXPECT_TRUE(State::allStatesByCountryInContext(nullptr, context()).isEmpty());
}

TEST_F(Geographic, StateLookupByCodeOrNameWithinTheCountry)
{
    State* maine = addState(us_, "Maine", "ME", "dataBootstrap");
    State* newYork = addState(us_, "New York", "NY", "dataBootstrap");
    // The same code under another country: looking up "me" within the United States must still
    // give Maine.
    addState(gb_, "Merseyside", "ME", "dataBootstrap");
    EXPECT_EQ(State::lookupInCountryInContext("me", us_, context()), maine);
    EXPECT_EQ(State::lookupInCountryInContext("new york", us_, context()), newYork);
    EXPECT_EQ(State::lookupInCountryInContext("New York", gb_, context()), nullptr);
    // No match on a first letter, although Maine's name and code both begin with M.
    EXPECT_EQ(State::lookupInCountryInContext("M", us_, context()), nullptr);
    EXPECT_EQ(State::lookupInCountryInContext("ME", nullptr, context()), nullptr);
    EXPECT_TRUE(maine->states().isEmpty());
}

TEST_F(Geographic, UserStatesAreListedByCountryNameThenStateName)
{
    // With no user states the text is empty, without even a heading.
    EXPECT_EQ(State::allUserModifiedStatesInContext(context()), "");
    // Maine is left out because its source is "dataBootstrap"; "ManualUserEntry" and
    // "userTextFile" both count as the user's. A row holds language, country, state and code,
    // split by tabs and ended by a carriage return, so Avalon's empty code leaves a tab just
    // before the line end.
    addState(us_, "Maine", "ME", "dataBootstrap");
    addState(us_, "Zeta", "ZT", "ManualUserEntry");
    addState(gb_, "Wessex", "WX", "ManualUserEntry");
    addState(gb_, "Avalon", "", "userTextFile");
    EXPECT_EQ(State::allUserModifiedStatesInContext(context()),
              "en\tUnited Kingdom\tAvalon\t\r"
              "en\tUnited Kingdom\tWessex\tWX\r"
              "en\tUnited States\tZeta\tZT\r");
}

TEST(LocaleNames, DisplayNamesNeverFallBackToAnotherLocale)
{
    using namespace platform::LocaleNames;
    struct Case {
        const char* code;
        const char* locale;
        const char* name; // nullptr: absent
    };
    const Case countries[] = {
        {"us", "fr", "États-Unis"},
        {"US", "de_DE", "Vereinigte Staaten"},
        {"us", "zz", nullptr},   // no data for the locale: not the default locale's name
        {"aa", "en", nullptr},   // no such region: not the code
        {"419", "en", nullptr},  // a numeric region is no country code
        {"", "en", nullptr},
        {"us", "", nullptr},
    };
    for (const Case& c : countries) {
        const QString name = displayNameForCountryCode(QString::fromUtf8(c.code), QString::fromUtf8(c.locale));
        // The two cases are tested apart because QString's == treats a null and an empty string as
        // equal; isNull() makes sure that an absent name is null, not merely empty.
        if (c.name)
            EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.code << " in " << c.locale;
        else
            EXPECT_TRUE(name.isNull()) << c.code << " in " << c.locale << " gave " << name.toStdString();
    }
    EXPECT_EQ(displayNameForLanguageCode("de", "fr"), "allemand");
    EXPECT_TRUE(displayNameForLanguageCode("de", "zz").isNull());
    EXPECT_TRUE(displayNameForCountryCode(QString(), "en").isNull());
}

} // namespace
} // namespace carvello::testing

/*
 * Checks how the engine splits postal lines, address rows and tab-separated fields into street,
 * city, state, postal code and country, and the word and country matching that goes with it. The
 * larger tests loop over a table and stream the input into the failure message, so a failing row
 * can be told from its neighbours. The country in force and the defaults keep their values from
 * one call to the next within a test, so they are set before the calls that depend on them; the
 * fixture builds a new engine for each test. The last two tests need no store and call the text
 * helpers directly.
 */
#include "PostalFixture.h"

#include "engine/CarvelloTool.h"
#include "engine/PostalText.h"

namespace carvello::testing {
namespace {

// The parts expected in one answer. An empty string stands for a part that is present but empty,
// while nullptr in street stands for a missing key.
struct Address {
    const char* street; // nullptr: the answer has no street entry
    const char* city;
    const char* state;
    const char* postal;
    const char* country;
};

class Postal : public PostalFixture {
protected:
    // Looks the parts up under the engine's own labels rather than fixed strings, so these checks
    // hold whatever the labels are.
    void expectAddress(const QVariantMap& answer, const Address& expected, const QString& what)
    {
        const engine::CarvelloTool& t = tool();
        // A missing key also reads as an empty string through value().toString(), so the size is
        // what shows that an empty part is really in the map: four keys without a street entry,
        // five with one.
        EXPECT_EQ(answer.size(), expected.street ? 5 : 4) << qPrintable(what);
        if (expected.street) {
            EXPECT_EQ(answer.value(t.streetLabel()).toString(), QString::fromUtf8(expected.street)) << qPrintable(what);
        }
        EXPECT_EQ(answer.value(t.cityLabel()).toString(), QString::fromUtf8(expected.city)) << qPrintable(what);
        EXPECT_EQ(answer.value(t.stateLabel()).toString(), QString::fromUtf8(expected.state)) << qPrintable(what);
        EXPECT_EQ(answer.value(t.postalLabel()).toString(), QString::fromUtf8(expected.postal)) << qPrintable(what);
        EXPECT_EQ(answer.value(t.countryLabel()).toString(), QString::fromUtf8(expected.country)) << qPrintable(what);
    }
};

// These strings are the keys of the answer maps. The test of tab-separated fields spells them out
// as literals, so a changed label makes that test fail too.
TEST_F(Postal, EngineKeysAreTheLowerCaseAddressLabels)
{
    EXPECT_EQ(tool().streetLabel(), QStringLiteral("street"));
    EXPECT_EQ(tool().cityLabel(), QStringLiteral("city"));
    EXPECT_EQ(tool().stateLabel(), QStringLiteral("state"));
    EXPECT_EQ(tool().postalLabel(), QStringLiteral("postal"));
    EXPECT_EQ(tool().countryLabel(), QStringLiteral("country"));
}

TEST_F(Postal, PostalLineIsReadByAddressType)
{
    struct Case {
        const char* phrase;
        int type;
        const char* xCountry; // nullptr: none in force
        Address expected;
    };
    // The type sets the order of the parts. Type 0 reads "Springfield IL 62701" with the code
    // last, type 1 reads "10115 Berlin" with the code first, type 2 reads "00184 Roma RM" with the
    // code first and the state last, and type 3 reads "Bath Somerset BA1 1AA" with a code of two
    // words last. The country in force matters as well: "1012 AB Amsterdam" gives the code "1012
    // AB" under NL, whose row sets spacePostalCode, but "1012" and the city "AB Amsterdam" under
    // DE. States and British codes come back in their usual capitals, while the city keeps the
    // letters of the input.
    const Case cases[] = {
        {"Springfield, IL 62701", 0, "US", {nullptr, "Springfield", "IL", "62701", ""}},
        {"Springfield IL 62701", 0, "US", {nullptr, "Springfield", "IL", "62701", ""}},
        {"springfield il 62701", 0, "US", {nullptr, "springfield", "IL", "62701", ""}},
        {"St. Louis MO 63101", 0, "US", {nullptr, "St. Louis", "MO", "63101", ""}},
        {"Springfield IL 62701 USA", 0, "US", {nullptr, "Springfield", "IL", "62701", "United States"}},
        {"Toronto ON M5V 2T6", 0, "CA", {nullptr, "Toronto", "ON", "M5V 2T6", ""}},
        {"Perth WA 6000", 0, "AU", {nullptr, "Perth", "WA", "6000", ""}},
        {"Dublin 2", 0, "IE", {nullptr, "Dublin", "", "2", ""}},
        {"10115 Berlin", 1, "DE", {nullptr, "Berlin", "", "10115", ""}},
        {"75008 Paris", 1, "FR", {nullptr, "Paris", "", "75008", ""}},
        {"Berlin Deutschland", 1, "DE", {nullptr, "Berlin", "", "", "Deutschland"}},
        {"Paris, France", 1, "FR", {nullptr, "Paris", "", "", "France"}},
        // Postal codes with a blank in a country that has them.
        {"1012 AB Amsterdam", 1, "NL", {nullptr, "Amsterdam", "", "1012 AB", ""}},
        {"1012 AB Amsterdam", 1, "DE", {nullptr, "AB Amsterdam", "", "1012", ""}},
        {"1000 BA Amsterdam Zuid", 1, "NL", {nullptr, "Amsterdam Zuid", "", "1000 BA", ""}},
        {"75008 Paris Cedex 08", 1, "FR", {nullptr, "Paris Cedex 08", "", "75008", ""}},
        // After the postal code, the two comma parts name the place.
        {"75008, Paris, France", 1, "FR", {nullptr, "Paris France", "", "75008", ""}},
        {"28001 Madrid Madrid", 2, "ES", {nullptr, "Madrid", "Madrid", "28001", ""}},
        {"28001, Madrid, Madrid", 2, "ES", {nullptr, "Madrid", "Madrid", "28001", ""}},
        {"00184 Roma RM", 2, "IT", {nullptr, "Roma", "RM", "00184", ""}},
        {"01310-100 São Paulo SP", 2, "BR", {nullptr, "São Paulo", "SP", "01310-100", ""}},
        {"London SW1A 1AA", 3, "GB", {nullptr, "London", "", "SW1A 1AA", ""}},
        {"London sw1a 1aa", 3, "GB", {nullptr, "London", "", "SW1A 1AA", ""}},
        {"London, SW1A 1AA", 3, "GB", {nullptr, "London", "", "SW1A 1AA", ""}},
        {"Bath Somerset BA1 1AA", 3, "GB", {nullptr, "Bath", "Somerset", "BA1 1AA", ""}},
        {"Albany, new york 12207", 0, nullptr, {nullptr, "Albany", "New York", "12207", ""}},
        {"", 0, nullptr, {nullptr, "", "", "", ""}},
    };
    for (const Case& c : cases) {
        // Set for each row, to null as well, because the engine keeps the country of the row
        // before.
        tool().setXCountry(c.xCountry ? country(QString::fromLatin1(c.xCountry)) : nullptr);
        expectAddress(tool().parseCSZFromPhraseOfType(QString::fromUtf8(c.phrase), c.type), c.expected,
                      QString::fromUtf8(c.phrase) + " / " + QString::number(c.type));
    }
}

// Where the country in force has postal-code rules, the postal code is only what they accept; a
// country without rules keeps the reading by type.
TEST_F(Postal, PostalCodeIsWhatTheCountrysRulesAccept)
{
    // Changes the stored country row itself, so the rules last for the rest of the test. The two
    // numbers are lengths, as the table shows: with 5 to 10 the word "13008" passes and the four
    // digits of "1300" do not.
    const auto giveRules = [this](const char* iso, int least, int greatest, bool dash) {
        model::Country* c = country(QString::fromLatin1(iso));
        c->setMinPostalCode(least);
        c->setMaxPostalCode(greatest);
        c->setDashPostalCode(dash);
        return c;
    };
    giveRules("US", 5, 10, true);
    giveRules("ES", 5, 5, false);
    // The fixture has no Mexico, and giveRules uses the looked-up row without a null check, so the
    // country has to be added first.
    addCountry("MX", "Mexico", false);
    giveRules("MX", 5, 5, false);
    struct Case {
        const char* phrase;
        int type;
        const char* xCountry;
        Address expected;
    };
    // Type 0 looks for the code at the end. In "13008 Marseille Cedex 01" that is "01", too short
    // for the US rules of 5 to 10, while the first word fits; so "13008" becomes the code and the
    // rest becomes the city. FR was given no rules, so there the same line keeps "01" as the code
    // and "Cedex" as the state. In the last row neither "01" nor "1300" fits, and the reading by
    // type stays as it was.
    const Case cases[] = {
        // The code first, words the rules do not take for a code after the city.
        {"13008 Marseille Cedex 01", 0, "US", {nullptr, "Marseille Cedex 01", "", "13008", ""}},
        {"13008 Marseille Cedex 01", 0, "FR", {nullptr, "13008 Marseille", "Cedex", "01", ""}},
        // The code first, a province code last: the province stays the state.
        {"20121 Milano MI", 0, "US", {nullptr, "Milano", "MI", "20121", ""}},
        // Before a comma.
        {"06000 Ciudad de México, CDMX", 1, "MX", {nullptr, "Ciudad de México", "CDMX", "06000", ""}},
        {"06000 Ciudad de México, CDMX", 1, nullptr, {nullptr, "06000 Ciudad de México", "", "", "CDMX"}},
        // Codes the rules accept stay where the reading put them.
        {"Springfield IL 62701", 0, "US", {nullptr, "Springfield", "IL", "62701", ""}},
        {"28001 Madrid Madrid", 2, "ES", {nullptr, "Madrid", "Madrid", "28001", ""}},
        // A first word the rules refuse moves nothing.
        {"1300 Marseille Cedex 01", 0, "US", {nullptr, "1300 Marseille", "Cedex", "01", ""}},
    };
    for (const Case& c : cases) {
        tool().setXCountry(c.xCountry ? country(QString::fromLatin1(c.xCountry)) : nullptr);
        expectAddress(tool().parseCSZFromPhraseOfType(QString::fromUtf8(c.phrase), c.type), c.expected,
                      QString::fromUtf8(c.phrase) + " / " + QString::fromLatin1(c.xCountry ? c.xCountry : "none"));
    }

    // A street word alone above a postal line of the country is the street, not part of the city.
    tool().setXCountry(giveRules("DE", 5, 5, false));
    expectAddress(tool().extractAddressOfType({"PO Box", "10115 Berlin"}, 1), {"PO Box", "Berlin", "", "10115", ""},
                  "PO Box | 10115 Berlin");
    // With no country in force the expected answer is that of a single line, "PO Box 10115
    // Berlin", read by type 1: the first word "PO" becomes the code and the rest the city.
    tool().setXCountry(nullptr);
    expectAddress(tool().extractAddressOfType({"PO Box", "10115 Berlin"}, 1), {"", "Box 10115 Berlin", "", "PO", ""},
                  "PO Box | 10115 Berlin without rules");
}

// The default country fills in only where the line itself names none: "Springfield IL 62701 USA"
// stays United States although the default is Canada by then.
TEST_F(Postal, PostalLineWithoutCountryTakesTheDefaultCountryWhenAsked)
{
    defaults().setBoolForKey(true, QStringLiteral("useDefaultCountry"));
    const QString countryKey = tool().countryLabel();
    EXPECT_EQ(tool().parseCSZFromPhraseOfType(QString(), 0).value(countryKey).toString(), "United States");
    defaults().setStringForKey(QStringLiteral("Canada"), QStringLiteral("defaultCountry"));
    EXPECT_EQ(tool().parseCSZFromPhraseOfType("Toronto ON M5V 2T6", 0).value(countryKey).toString(), "Canada");
    EXPECT_EQ(tool().parseCSZFromPhraseOfType("Springfield IL 62701 USA", 0).value(countryKey).toString(),
              "United States");
    // defaultCountry still holds Canada here, so the empty answer comes from the flag alone. It
    // also shows that the flag takes effect on an engine that is already in use.
    defaults().setBoolForKey(false, QStringLiteral("useDefaultCountry"));
    EXPECT_EQ(tool().parseCSZFromPhraseOfType("Toronto ON M5V 2T6", 0).value(countryKey).toString(), "");
}

TEST_F(Postal, StreetWordsCountAsWholeWordsOnly)
{
    struct Case {
        const char* phrase;
        bool withoutAbbreviations;
        bool withAbbreviations;
    };
    // A match has to end where the word ends: "St." counts because a full stop ends it, while
    // "Stanford" and "Streetwise" run on. The abbreviations count only when asked for, so "12 Main
    // St." changes from false to true between the columns. "P.O. Box" is found although the store
    // holds only "PO Box". "PO Box" and "Way" have an empty abbreviation, which must not match
    // every phrase, or "Stanford" and "Broadway 5" would come out true.
    const Case cases[] = {
        {"12 Main St.", false, true},
        {"Street", true, true},
        {"Main Street Boston", true, true},
        {"Streetwise Ltd", false, false},
        {"Stanford", false, false},
        {"Broadway 5", false, false},
        {"PO Box 12", true, true},
        {"P.O. Box 12", true, true},
        // Ends with the abbreviation, although " st" first occurs in "stone".
        {"12 stone st", false, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        const QString phrase = QString::fromUtf8(c.phrase);
        EXPECT_EQ(tool().containsStreetHintIncludeAbbreviations(phrase, false), c.withoutAbbreviations) << c.phrase;
        EXPECT_EQ(tool().containsStreetHintIncludeAbbreviations(phrase, true), c.withAbbreviations) << c.phrase;
    }
    // The table's empty string is not a null QString, so null gets a check of its own.
    EXPECT_FALSE(tool().containsStreetHintIncludeAbbreviations(QString(), true));
}

// The result is the offset just past the last street word, or 0 when there is none.
TEST_F(Postal, StreetEndIsTheFurthestWholeStreetWord)
{
    struct Case {
        const char* phrase;
        qsizetype end;
    };
    // In "12 Main Street, Springfield" the word Street starts at 8 and has six letters, which
    // gives 14. In "12 Main Ave Suite 5" Ave ends at 11 but Suite ends at 17, and the later end
    // wins. Punctuation after the word is not counted, so "12 Main St." gives 10, not 11.
    const Case cases[] = {
        {"12 Main Street, Springfield", 14},
        {"12 Main St, Maplewood", 10},
        {"12 Main St.", 10},
        {"12 Main Ave Suite 5", 17},
        {"PO Box 12, Springfield", 6},
        {"Springfield IL", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tool().streetEndInPhrase(QString::fromUtf8(c.phrase)), c.end) << c.phrase;
    EXPECT_EQ(tool().streetEndInPhrase(QString()), 0);
}

// The street part comes first and what follows is read as a postal line of the given type.
TEST_F(Postal, StreetAndPostalLineInOnePhrase)
{
    struct Case {
        const char* phrase;
        int type;
        Address expected;
    };
    // The cut lies one character past the street word, and the street is not trimmed: "12 Main
    // Street," keeps its comma and "10 Downing Street " its blank. A phrase without a street word
    // still has a street entry, an empty one, so the rows use "" and never nullptr.
    const Case cases[] = {
        {"12 Main Street, Springfield IL 62701", 0, {"12 Main Street,", "Springfield", "IL", "62701", ""}},
        {"12 Main Street, Maplewood NJ 07040", 0, {"12 Main Street,", "Maplewood", "NJ", "07040", ""}},
        {"10 Downing Street London SW1A 2AA", 3, {"10 Downing Street ", "London", "", "SW1A 2AA", ""}},
        {"12 Main Street", 0, {"12 Main Street", "", "", "", ""}},
        {"12 Main Street ", 0, {"12 Main Street ", "", "", "", ""}},
        {"Springfield IL 62701", 0, {"", "Springfield", "IL", "62701", ""}},
        {"", 0, {"", "", "", "", ""}},
    };
    for (const Case& c : cases)
        expectAddress(tool().parseSCSZFromPhraseOfType(QString::fromUtf8(c.phrase), c.type), c.expected,
                      QString::fromUtf8(c.phrase));
    expectAddress(tool().parseSCSZFromPhraseOfType(QString(), 0), {"", "", "", "", ""}, "null");
}

// Puts the suite on a line of its own, with a carriage return as the line separator.
TEST_F(Postal, StreetBusterSplitsSuiteLines)
{
    struct Case {
        const char* street;
        const char* answer;
    };
    // The break replaces a comma together with the blanks around it, or the blank before a whole
    // word "Suite" or "Ste". A street that already contains a carriage return comes back
    // unchanged, even with a comma in its second line. Where one side of the break would be empty,
    // as in "Suite 200" or "12 Main St,", no break is put in.
    const Case cases[] = {
        {"12 Main St, Suite 5", "12 Main St\rSuite 5"},
        {"12 Main St  ,  Suite 5 ", "12 Main St\rSuite 5"},
        {"12 Main St Suite 5", "12 Main St\rSuite 5"},
        {"12 Main St Ste 5", "12 Main St\rSte 5"},
        {"12 Main St\rSuite 5, Floor 2", "12 Main St\rSuite 5, Floor 2"},
        {"12 Main St", "12 Main St"},
        // "ste" and "suite" inside a word split nothing.
        {"12 Stevens Rd", "12 Stevens Rd"},
        {"Ensuite Villa 5", "Ensuite Villa 5"},
        // No empty line.
        {"Suite 200", "Suite 200"},
        {"12 Main St,", "12 Main St"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tool().streetBuster(QString::fromUtf8(c.street)), QString::fromUtf8(c.answer)) << c.street;
    // A null and an empty QString compare equal, so only isNull() can show that null stays null.
    EXPECT_TRUE(tool().streetBuster(QString()).isNull());
}

TEST_F(Postal, CountryNamedInAPhrase)
{
    struct Case {
        const char* phrase;
        const char* iso; // nullptr: none
    };
    // A longer name has to win over a country name inside it: "New Jersey" is not Jersey, "New
    // South Wales" is not Wales, and "Papua New Guinea" is not Guinea. This is why the fixture
    // stores Jersey and Guinea. Capitals matter for a two-letter code after other words, since
    // "Milano IT" names Italy and "Milano it" names nothing, but not for full names, as "toronto
    // canada" shows. A code that is also a state code names no country after a city; Morocco is
    // found by its name, not by the MA in "Boston, MA".
    const Case cases[] = {
        {"Paris France", "FR"},
        {"Berlin, Germany", "DE"},
        {"toronto canada", "CA"},
        {"Milano IT", "IT"},
        {"Milano it", nullptr},
        // A code among other words is a company form, part of a postal code or a province.
        {"Siemens AG", nullptr},
        {"Keller Bau KG", nullptr},
        {"2511 AD Den Haag", nullptr},
        {"10121 Torino TO", nullptr},
        {"FR", "FR"},
        // Names in the country's own languages and in the lexicon languages.
        {"Deutschland", "DE"},
        {"80331 München, Deutschland", "DE"},
        {"Allemagne", "DE"},
        {"Saksa", "DE"},
        {"España", "ES"},
        {"Brasil", "BR"},
        {"Nederland", "NL"},
        {"Pays-Bas", "NL"},
        {"Italia", "IT"},
        // IL is also a state code.
        {"Springfield, IL", nullptr},
        // So are MA and IN, though the short list of such codes left them out.
        {"Boston, MA", nullptr},
        {"Indianapolis, IN", nullptr},
        {"Rabat, Morocco", "MA"},
        {"New Jersey", nullptr},
        {"Edinburgh, Scotland", "GB"},
        {"Cardiff, Wales", "GB"},
        {"Sydney, New South Wales", nullptr},
        {"Belfast, Northern Ireland", "GB"},
        {"Dublin, Ireland", "IE"},
        {"Port Moresby, Papua New Guinea", "PG"},
        {"Conakry, Guinea", "GN"},
        {"Boston USA", "US"},
        {"Boston U.S.A.", "US"},
        {"country: us", "US"},
        {"US", "US"},
        {"Ohio usability lab", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const model::Country* found = tool().containsCountry(QString::fromUtf8(c.phrase));
        if (c.iso) {
            // ASSERT rather than EXPECT, because it leaves the test before the next line would go
            // through a null pointer.
            ASSERT_NE(found, nullptr) << c.phrase;
            EXPECT_EQ(found->isoCode(), QString::fromLatin1(c.iso)) << c.phrase;
        } else {
            // The streamed text is evaluated only when the check fails, and then found is not
            // null, so the call to isoCode() has an object to work on.
            EXPECT_EQ(found, nullptr) << c.phrase << " gave " << qPrintable(found->isoCode());
        }
    }
    EXPECT_EQ(tool().containsCountry(QString()), nullptr);
}

// One call answers three questions: whether the phrase names a country, which one, and the address
// type that goes with it.
TEST_F(Postal, CountryFormatOfAPhrase)
{
    struct Case {
        const char* phrase; // nullptr: absent
        qlonglong isCountry;
        const char* countryName;
        qlonglong addressType;
    };
    // isCountry is 0 when no country is found; "France" alone gives 1 and "Rome Italy" gives 2.
    // The address type follows the country found: 0 for the United States and Australia, 1 for
    // France, 2 for Italy and Brazil, 3 for the United Kingdom. The country name comes back in its
    // full form, so "usa" gives "United States".
    const Case cases[] = {
        {nullptr, 0, "", 0},
        {" usa", 1, "United States", 0},
        {"USA", 2, "United States", 0},
        {"Boston USA", 2, "United States", 0},
        {"The United States of America", 2, "United States", 0},
        {"Springfield IL 62701", 0, "", 0},
        {"France", 1, "France", 1},
        {"Rome Italy", 2, "Italy", 2},
        {"Sao Paulo Brazil", 2, "Brazil", 2},
        {"London, United Kingdom", 2, "United Kingdom", 3},
        {"Sydney Australia", 2, "Australia", 0},
        {"Ohio usability", 0, "", 0},
        {"Atlantis", 0, "", 0},
    };
    for (const Case& c : cases) {
        // An absent phrase is passed as a null QString, which differs from an empty one.
        const QVariantMap answer = tool().countryFormat(c.phrase ? QString::fromUtf8(c.phrase) : QString());
        const char* what = c.phrase ? c.phrase : "(null)";
        EXPECT_EQ(answer.value("isCountry").toLongLong(), c.isCountry) << what;
        EXPECT_EQ(answer.value("countryName").toString(), QString::fromUtf8(c.countryName)) << what;
        EXPECT_EQ(answer.value("addressType").toLongLong(), c.addressType) << what;
    }
    // Without a country in the phrase the type depends on the default locale: "Atlantis" gave 0
    // under en_US in the table and gives 1 under de_DE. The fixture's guard puts the earlier
    // locale back when the test object is destroyed.
    locale_.set("de_DE");
    EXPECT_EQ(tool().countryFormat("Atlantis").value("addressType").toLongLong(), 1);
}

TEST_F(Postal, AddressFromRows)
{
    struct Case {
        QStringList rows;
        int type;
        Address expected;
    };
    // The number of rows and their words decide which rows form the street. A single row is the
    // street if it has a street word ("PO Box 12") and the city if not ("Springfield"). With three
    // rows the middle one can go either way: "12 Main Street" joins "Acme Inc" in the street,
    // whereas "Springfield" joins "IL 62701" in the postal line. Suites are split off as well, so
    // "12 Main St, Suite 5" comes back on two lines. Four rows give five empty parts.
    const Case cases[] = {
        {{}, 0, {"", "", "", "", ""}},
        {{"PO Box 12"}, 0, {"PO Box 12", "", "", "", ""}},
        {{"Springfield"}, 0, {"", "Springfield", "", "", ""}},
        {{"12 Main St, Suite 5", "Springfield, IL 62701"}, 0, {"12 Main St\rSuite 5", "Springfield", "IL", "62701", ""}},
        {{"Ottawa ON", "K1A 0B1"}, 0, {"", "Ottawa", "ON", "K1A 0B1", ""}},
        {{"Acme Inc", "12 Main Street", "Springfield IL 62701"},
         0,
         {"Acme Inc\r12 Main Street", "Springfield", "IL", "62701", ""}},
        {{"12 Main St Ste 5", "Springfield", "IL 62701"}, 0, {"12 Main St\rSte 5", "Springfield", "IL", "62701", ""}},
        {{"Hauptstraße 5", "10115 Berlin"}, 1, {"Hauptstraße 5", "Berlin", "", "10115", ""}},
        {{"12 rue de Rivoli", "75001 Paris"}, 1, {"12 rue de Rivoli", "Paris", "", "75001", ""}},
        {{"Via Roma 10", "00184 Roma RM"}, 2, {"Via Roma 10", "Roma", "RM", "00184", ""}},
        {{"Rua Augusta 100", "01310-100 São Paulo SP"}, 2, {"Rua Augusta 100", "São Paulo", "SP", "01310-100", ""}},
        {{"10 Downing Street", "London SW1A 2AA"}, 3, {"10 Downing Street", "London", "", "SW1A 2AA", ""}},
        {{"a", "b", "c", "d"}, 0, {"", "", "", "", ""}},
    };
    for (const Case& c : cases)
        expectAddress(tool().extractAddressOfType(c.rows, c.type), c.expected, c.rows.join(" | "));

    // No rows parse nothing; four rows parse an empty postal line, which takes the default country.
    defaults().setBoolForKey(true, QStringLiteral("useDefaultCountry"));
    defaults().setStringForKey(QStringLiteral("Canada"), QStringLiteral("defaultCountry"));
    EXPECT_EQ(tool().extractAddressOfType({}, 0).value(tool().countryLabel()).toString(), "");
    // Without a default country both calls would give the same five empty parts; the country is
    // what tells the two paths apart.
    EXPECT_EQ(tool().extractAddressOfType({"a", "b", "c", "d"}, 0).value(tool().countryLabel()).toString(), "Canada");
}

// Reads the fields as parts of an address, starting at the given index.
TEST_F(Postal, TabSeparatedFieldsFromAnIndex)
{
    struct Case {
        QStringList fields;
        qsizetype begin;
        qlonglong streetFields;
        QVariantMap expected;
    };
    // The whole map is compared, so a key not listed here must be absent, not merely empty. Fields
    // before the start index are skipped, as "Acme" is with index 1, and an index of -1 or one
    // equal to the number of fields gives an empty map. With the setting at 2, "12 Main St" and
    // "Suite 5" together form the street; with 0 only the first does, and "Suite 5" is read as the
    // state "Suite" and the code "5", which shifts the fields after it.
    const Case cases[] = {
        {{"Acme", "12 Main St", "Springfield", "IL 62701"},
         1,
         0,
         {{"street", "12 Main St"}, {"city", "Springfield"}, {"state", "IL 62701"}}},
        {{"Springfield", "IL 62701"}, 0, 0, {{"city", "Springfield"}, {"postal", "IL 62701"}}},
        {{"IL 62701"}, 0, 0, {{"state", "IL"}, {"postal", "62701"}}},
        {{"PO Box 12", " Springfield "}, 0, 0, {{"street", "PO Box 12"}, {"city", "Springfield"}}},
        {{"12 Main St", "Suite 5", "Springfield", "IL", "62701", "USA", "extra"},
         0,
         2,
         {{"street", "12 Main St\rSuite 5"},
          {"city", "Springfield"},
          {"state", "IL"},
          {"postal", "62701"},
          {"country", "USA"}}},
        {{"12 Main St", "Suite 5", "Springfield", "IL", "62701", "USA", "extra"},
         0,
         0,
         {{"street", "12 Main St"},
          {"state", "Suite"},
          {"postal", "5"},
          {"city", "Springfield"},
          {"country", "IL"},
          {"notes", "62701\r\rUSA"}}},
        {{"Springfield", "IL"}, 2, 0, {}},
        {{"Springfield", "IL"}, -1, 0, {}},
        {{}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // Written for every row, because the value 2 of one row would otherwise still hold in the
        // next.
        defaults().setIntegerForKey(c.streetFields, QStringLiteral("tabDataUse2StreetFields"));
        EXPECT_EQ(tool().cityLabelBeginIndex(c.fields, c.begin), c.expected) << qPrintable(c.fields.join(" | "));
    }
}

TEST(PostalText, UnitedStatesTermsMatchOnlyAtAWordEnd)
{
    using engine::containsTermAtWordEnd;
    using engine::replaceTermAtWordEnd;
    EXPECT_TRUE(containsTermAtWordEnd("Boston USA", engine::usa));
    EXPECT_TRUE(containsTermAtWordEnd("Boston usa, Inc", engine::usa));
    EXPECT_FALSE(containsTermAtWordEnd("Ohio usability", engine::usa));
    // The first hit, inside "usability", does not end a word, so the search has to go on to the
    // second.
    EXPECT_TRUE(containsTermAtWordEnd("Ohio usability usa", engine::usa));
    // The full stops in the dotted form stand for themselves; read as pattern wildcards they would
    // match "uxsxa".
    EXPECT_FALSE(containsTermAtWordEnd("Boston uxsxa", engine::usaDot));
    EXPECT_EQ(replaceTermAtWordEnd("Bank of America of americana", engine::ofAmerica, ""), "Bank of americana");
    // Every match at a word end is replaced, in either case, and the blank before it goes too: "a
    // usa" becomes "aX", while " usability" stays. In the line above, the same rule leaves " of
    // americana" in place.
    EXPECT_EQ(replaceTermAtWordEnd("a usa b usability c USA", engine::usa, "X"), "aX b usability cX");
    // The exact size is fixed, so adding or removing a code means changing this number as well.
    EXPECT_EQ(engine::stateAndCountryCodeList().size(), 28);
    EXPECT_TRUE(engine::stateAndCountryCodeList().contains("MA"));
}

// The label CEP goes only where a postal code follows it.
TEST(PostalText, PostalCodeLabelBeforeTheCodeOnly)
{
    // The label is dropped in capitals or small letters, together with the colon, full stop or
    // blank after it. It stays when no digits follow ("CEP Central"), when nothing follows, when
    // it is only the start of a longer word, and when it is not at the start of the row ("Rua CEP
    // 5").
    const std::pair<const char*, const char*> cases[] = {
        {"CEP 01310-100", "01310-100"},
        {"cep: 30160-011 Belo Horizonte MG", "30160-011 Belo Horizonte MG"},
        {"CEP.80020-310", "80020-310"},
        {"CEP Central", "CEP Central"},
        {"Cepheus 5", "Cepheus 5"},
        {"CEP", "CEP"},
        {"Rua CEP 5", "Rua CEP 5"},
    };
    for (const auto& [row, expected] : cases)
        EXPECT_EQ(engine::withoutPostalCodeLabel(QString::fromUtf8(row)), QString::fromUtf8(expected)) << row;
}

} // namespace
} // namespace carvello::testing

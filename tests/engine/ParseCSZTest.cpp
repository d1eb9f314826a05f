/*
 * Checks how a postal line splits into street, city, state, postal code and country, and how the
 * locale and the stored settings steer that. Most tests send table rows through parseCSZ and
 * compare the answer under the keys of AddressKeys::current(). Locale, slot labels and settings
 * have to be in place before the line is parsed. Two tests near the end check that the answer fits
 * the labels of CarvelloTool and that unpackAddress can use the parser for its postal line.
 */
#include "PostalFixture.h"

#include "engine/CarvelloTool.h"
#include "engine/PostalLine.h"
#include "platform/ABGlobals.h"

namespace carvello::testing {
namespace {

using engine::AddressKeys;
using engine::parseCSZ;

// A line that the parser cannot read comes back whole in street with the other four parts empty,
// as "Suite #200" does.
struct Parts {
    const char* street;
    const char* city;
    const char* state;
    const char* postal;
    const char* country;
};

void expectParts(const QVariantMap& answer, const Parts& expected, const char* line)
{
    // Fetched on each call and not kept in the fixture, because some tests change the locale
    // between rows.
    const AddressKeys keys = AddressKeys::current();
    // A missing key would read as empty and match an expected "", so the count comes first. ASSERT
    // leaves only this helper; the loop in the test goes on with its next row.
    ASSERT_EQ(answer.size(), 5) << line;
    EXPECT_EQ(answer.value(keys.street).toString(), QString::fromUtf8(expected.street)) << line;
    EXPECT_EQ(answer.value(keys.city).toString(), QString::fromUtf8(expected.city)) << line;
    EXPECT_EQ(answer.value(keys.state).toString(), QString::fromUtf8(expected.state)) << line;
    EXPECT_EQ(answer.value(keys.postal).toString(), QString::fromUtf8(expected.postal)) << line;
    EXPECT_EQ(answer.value(keys.country).toString(), QString::fromUtf8(expected.country)) << line;
}

class ParseCSZ : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // The base SetUp has to run first, as defaults() is used here. The labels registered are
        // those of en_US, which locale_ has already set by now.
        defaults().registerDefaults(platform::addressSlotLabelDefaults());
    }

    // Built together with the fixture and so before SetUp runs. A test that switches it with set()
    // must register the slot labels again.
    DefaultLocale locale_{"en_US"};
};

// Here the words stand for city, state and postal code in that order, with or without a comma. The
// city keeps its spelling while a known state is normalised: "springfield, il 62701" gives
// "springfield" and "IL".
TEST_F(ParseCSZ, ReadsLinesOfTheUsLocaleWithFactorySlots)
{
    struct Case {
        const char* line;
        Parts expected;
    };
    const Case cases[] = {
        {"Springfield, IL 62701", {"", "Springfield", "IL", "62701", ""}},
        {"Springfield IL 62701", {"", "Springfield", "IL", "62701", ""}},
        {"Springfield, IL, 62701", {"", "Springfield", "IL", "62701", ""}},
        {"New York NY 10001", {"", "New York", "NY", "10001", ""}},
        {"springfield, il 62701", {"", "springfield", "IL", "62701", ""}},
        {"Albany, new york 12207", {"", "Albany", "New York", "12207", ""}},
        {"Springfield 62701", {"", "Springfield", "", "62701", ""}},
        // The first word holds the digit: in a type-0 locale the second word is the country.
        {"10115 Berlin", {"", "", "", "10115", "Berlin"}},
        {"Springfield IL 62701 USA", {"", "Springfield", "IL", "62701", "United States"}},
        {"Palo Alto CA 94301 USA", {"", "Palo Alto", "CA", "94301", "United States"}},
        // A country part with a digit joins the postal code.
        {"Toronto ON M5V 2T6", {"", "Toronto", "ON", "M5V 2T6", ""}},
        // A state with a digit moves in front of the postal code (which was empty).
        {"Springfield, 62701 IL", {"", "Springfield", "", "62701 IL ", ""}},
        // Six pieces after the comma: the last is the postal code, even when it occurs earlier.
        {"Dorf, Am Berg Nord Ost West Am", {"", "Dorf", "Am Berg Nord Ost West", "Am", ""}},
        // "." is no part of a state here.
        {"Springfield IL. 62701", {"", "Springfield", "IL", "62701", ""}},
        // Not read: the second word holds "#".
        {"Suite #200", {"Suite #200", "", "", "", ""}},
        {"Apt (3)", {"Apt (3)", "", "", "", ""}},
        // A country that only begins with "usa" is no spelling of the United States.
        {"Springfield IL 62701 Usability", {"", "Springfield", "IL", "62701", "Usability"}},
        {"", {"", "", "", "", ""}},
        {"  Springfield \t IL\r62701 ", {"", "Springfield", "IL", "62701", ""}},
    };
    for (const Case& c : cases)
        expectParts(parseCSZ(QString::fromUtf8(c.line), defaults()), c.expected, c.line);
}

TEST_F(ParseCSZ, MinimumPostalLengthRefusesShortCodes)
{
    // One more than the five digits of "62701", so lines without a comma that end or begin with it
    // are handed back whole in street. "K1A0B1" has exactly six characters and passes, so the
    // limit itself is allowed.
    defaults().setIntegerForKey(6, QStringLiteral("minPostalLength"));
    struct Case {
        const char* line;
        Parts expected;
    };
    const Case cases[] = {
        {"Springfield IL 62701", {"Springfield IL 62701", "", "", "", ""}},
        {"62701", {"62701", "", "", "", ""}},
        {"Springfield 62701", {"Springfield 62701", "", "", "", ""}},
        {"62701 Springfield", {"62701 Springfield", "", "", "", ""}},
        {"Ottawa K1A0B1", {"", "Ottawa", "", "K1A0B1", ""}},
        // Comma lines are not length-checked.
        {"Springfield, IL 62701", {"", "Springfield", "IL", "62701", ""}},
    };
    for (const Case& c : cases)
        expectParts(parseCSZ(QString::fromUtf8(c.line), defaults()), c.expected, c.line);
}

TEST_F(ParseCSZ, SlotSettingsChooseWhichPartIsWhich)
{
    // The slot settings hold the localised label and not the property key, so the labels are asked
    // from the platform instead of being spelled out.
    const QString city = platform::ABLocalizedPropertyOrLabel(platform::kABAddressCityKey);
    const QString state = platform::ABLocalizedPropertyOrLabel(platform::kABAddressStateKey);
    const QString zip = platform::ABLocalizedPropertyOrLabel(platform::kABAddressZIPKey);
    struct Case {
        // Labels for the first, second and third slot of the line. With state, city, zip the word
        // "Springfield" becomes the state and "IL" the city. A part whose slot names no label, or
        // repeats an earlier one, is dropped: an empty third label loses "62701".
        QString label1, label2, label3;
        Parts expected;
    };
    const Case cases[] = {
        {state, city, zip, {"", "IL", "Springfield", "62701", ""}},
        {city, state, QStringLiteral(""), {"", "Springfield", "IL", "", ""}},
        // The state slot holds the digits, so it joins the postal code.
        {zip, city, state, {"", "IL", "", "62701 Springfield", ""}},
        // The first setting that names a label wins.
        {city, city, zip, {"", "Springfield", "", "62701", ""}},
    };
    for (const Case& c : cases) {
        // All three are written for each row, so that no label of the row before stays in force.
        defaults().setStringForKey(c.label1, QStringLiteral("label1"));
        defaults().setStringForKey(c.label2, QStringLiteral("label2"));
        defaults().setStringForKey(c.label3, QStringLiteral("label3"));
        // The line is the same for each row, so the three labels identify a failure. The text
        // behind qPrintable lives until the end of this statement, which covers the whole call.
        expectParts(parseCSZ(QStringLiteral("Springfield IL 62701"), defaults()), c.expected,
                    qPrintable(c.label1 + "/" + c.label2 + "/" + c.label3));
    }
}

// A country in the line beats the setting: with "Canada" stored, a line ending in "USA" still
// gives "United States". An empty line gets its country filled in as well.
TEST_F(ParseCSZ, DefaultCountryFillsAnEmptyCountryOnlyWhenAsked)
{
    struct Case {
        bool useDefaultCountry;
        const char* defaultCountry; // nullptr: absent
        const char* line;
        const char* country;
    };
    const Case cases[] = {
        {false, "Canada", "Springfield IL 62701", ""},
        {true, "Canada", "Springfield IL 62701", "Canada"},
        {true, "", "Springfield IL 62701", "United States"},
        {true, nullptr, "", "United States"},
        {true, "Canada", "Springfield IL 62701 USA", "United States"},
    };
    // One fetch is enough here, since this test does not change the locale.
    const AddressKeys keys = AddressKeys::current();
    for (const Case& c : cases) {
        defaults().setBoolForKey(c.useDefaultCountry, QStringLiteral("useDefaultCountry"));
        // An invalid QVariant stands for a setting that is absent, which is a separate case from
        // an empty string; in this table both lead to "United States".
        defaults().setObjectForKey(c.defaultCountry ? QVariant(QString::fromUtf8(c.defaultCountry)) : QVariant(),
                                   QStringLiteral("defaultCountry"));
        EXPECT_EQ(parseCSZ(QString::fromUtf8(c.line), defaults()).value(keys.country).toString(), QString::fromUtf8(c.country))
            << c.line;
    }
}

// The same "10115 Berlin" gives a postal code and a city under de_DE, but a postal code and a
// country under en_GB, whose second word is read as it is under en_US.
TEST_F(ParseCSZ, LocaleGivesTheAddressTypeAndTheLabels)
{
    struct Case {
        const char* locale;
        const char* line;
        Parts expected;
    };
    const Case cases[] = {
        {"de_DE", "10115 Berlin", {"", "Berlin", "", "10115", ""}},
        {"fr_FR", "75008 Paris", {"", "Paris", "", "75008", ""}},
        {"en_GB", "10115 Berlin", {"", "", "", "10115", "Berlin"}},
        {"it_IT", "00184 Roma", {"", "", "", "00184", "Roma"}},
        // A code the locale names becomes its name in the locale's language.
        {"de_DE", "Salzburg Sbg 5020 AT", {"", "Salzburg", "Sbg", "5020", "Österreich"}},
    };
    for (const Case& c : cases) {
        locale_.set(c.locale);
        // Must follow the change of locale and come before the parse; otherwise the slots would
        // still carry the labels registered for the previous locale.
        defaults().registerDefaults(platform::addressSlotLabelDefaults());
        // The locale serves as the message because "10115 Berlin" appears under two of them.
        expectParts(parseCSZ(QString::fromUtf8(c.line), defaults()), c.expected, c.locale);
    }
}

TEST_F(ParseCSZ, AnswersUnderTheEngineAddressLabels)
{
    for (const char* localeID : {"en_US", "fr_FR", "de_DE"}) {
        locale_.set(localeID);
        defaults().registerDefaults(platform::addressSlotLabelDefaults());
        // Created inside the loop, after the locale and its labels are set, so that each locale is
        // checked with a tool of its own.
        engine::CarvelloTool tool(defaults());
        capturedLog([&] { tool.setManagedObjectContext(context()); }); // no countries in this store
        const QVariantMap answer = parseCSZ(QStringLiteral("Springfield, IL 62701"), defaults());
        // The tool's labels are used as keys in place of AddressKeys, so the test fails if parser
        // and tool disagree on a label.
        EXPECT_EQ(answer.value(tool.cityLabel()).toString(), QStringLiteral("Springfield")) << localeID;
        EXPECT_EQ(answer.value(tool.stateLabel()).toString(), QStringLiteral("IL")) << localeID;
        EXPECT_EQ(answer.value(tool.postalLabel()).toString(), QStringLiteral("62701")) << localeID;
        // Street and country are empty for this line, and value() gives the same for an empty
        // entry and a missing key; contains() tells them apart.
        EXPECT_TRUE(answer.contains(tool.streetLabel())) << localeID;
        EXPECT_TRUE(answer.contains(tool.countryLabel())) << localeID;
    }
}

TEST_F(ParseCSZ, UnpackAddressReadsItsPostalLineWithTheParser)
{
    // The first line becomes street1 and the second goes through the reader made from these
    // settings. The block answers under fixed names such as "city", not under the localised labels
    // that parseCSZ uses.
    const QVariantMap block = utilities::unpackAddress(QStringLiteral("123 Main Street\nSpringfield, IL 62701"),
                                                       engine::postalLineReader(defaults()));
    EXPECT_EQ(block.value("street1").toString(), "123 Main Street");
    EXPECT_EQ(block.value("city").toString(), "Springfield");
    EXPECT_EQ(block.value("state").toString(), "IL");
    EXPECT_EQ(block.value("postal").toString(), "62701");
}

TEST_F(ParseCSZ, AbsentLineGivesNoAnswer)
{
    // Null and empty differ: an empty line gives five empty entries, as a row of the first table
    // shows, while a null line gives a map without entries.
    EXPECT_TRUE(parseCSZ(QString(), defaults()).isEmpty());
}

} // namespace
} // namespace carvello::testing

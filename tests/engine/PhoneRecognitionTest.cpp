#include "EngineFixture.h"

#include "engine/PhoneRecognition.h"
#include "utilities/Format.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace carvello::testing {
namespace {

using engine::PhoneExtraction;
using model::Country;

// Telephone rules as the shipped country table gives them, and one made-up country that has
// neither a telephone code nor a least subscriber length.
struct CountryRow {
    const char* iso;
    const char* name;
    const char* countryCode;
    int minAreaCode, maxAreaCode, minPhoneNumber, maxPhoneNumber;
};
const CountryRow kCountries[] = {
    {"US", "United States", "1", 3, 3, 7, 7},   {"CA", "Canada", "1", 3, 3, 7, 7},
    {"GB", "United Kingdom", "44", 3, 6, 6, 8}, {"DE", "Germany", "49", 3, 6, 6, 9},
    {"FR", "France", "33", 2, 2, 8, 8},         {"IT", "Italy", "39", 2, 4, 6, 8},
    {"ES", "Spain", "34", 3, 3, 6, 6},          {"BR", "Brazil", "55", 2, 2, 8, 9},
    {"AU", "Australia", "61", 2, 4, 6, 8},      {"QZ", "Nowhere", "", 3, 3, 0, 7},
};

class PhoneRecognition : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        for (const CountryRow& row : kCountries) {
            Country* country = addCountry(QString::fromUtf8(row.iso), QString::fromUtf8(row.name));
            country->setCountryCode(QString::fromUtf8(row.countryCode));
            country->setMinAreaCode(row.minAreaCode);
            country->setMaxAreaCode(row.maxAreaCode);
            country->setMinPhoneNumber(row.minPhoneNumber);
            country->setMaxPhoneNumber(row.maxPhoneNumber);
            countries_.insert(country->isoCode(), country);
        }
    }

    Country* country(const char* iso) const { return countries_.value(QString::fromUtf8(iso)); }

    PhoneExtraction extract(const QString& text, const char* iso) const
    {
        return engine::extractPhoneNumberForCountry(text, country(iso), defaults());
    }

    QHash<QString, Country*> countries_;
};

TEST_F(PhoneRecognition, PlausibilityTestAcrossCountries)
{
    struct Case {
        const char* iso;
        QString text;
        bool expected;
    };
    const Case cases[] = {
        {"US", u"555-123-4567"_s, true},
        {"US", u"(555) 123-4567"_s, true},
        {"CA", u"613.555.0199"_s, true},
        {"GB", u"020 7946 0958"_s, true},
        {"DE", u"089 1234567"_s, true},
        {"DE", u"089/1234567"_s, true},
        {"FR", u"01 23 45 67 89"_s, true},
        {"IT", u"+39 06 1234 5678"_s, true},
        {"ES", u"91 123 45 67"_s, true},
        {"BR", u"(11) 9876-5432"_s, true},
        {"AU", u"(02) 9876 5432"_s, true},
        // Web addresses are never numbers.
        {"GB", u"020 7946 0958 www.example.org"_s, false},
        {"US", u"555-123-4567 acme.com"_s, false},
        // Too few digits, and too many for the country's longest number.
        {"US", u"55-1234"_s, false},
        {"ES", u"12 345"_s, false},
        {"US", u"1 555 123 4567 8901"_s, false},
        // US: ten characters with nine digits, six characters or fewer, nine digits with separators.
        {"US", u"123456789 "_s, false},
        {"US", u"555123"_s, false},
        {"US", u"123-456-789"_s, false},
        // The stored North-American pattern does not compile, so the general rules decide.
        {"US", u"12-345-6789"_s, false},
        // Digits alone pass before the nine-digit and five-digit rules.
        {"US", u"123456789"_s, true},
        {"DE", u"12-345"_s, false},
        // An extension is left out of the digit count, except on a fax line.
        {"US", u"555-123-4567 x123456"_s, true},
        {"US", u"555-123-4567 ext 123456"_s, true},
        {"US", u"fax 555-123-4567 x123456"_s, false},
        // A digit written against the "x" still belongs to the number.
        {"US", u"555-123-4567x12"_s, true},
        // What follows a double space is left out too, and the digit before it stays.
        {"US", u"555-123-4567  Suite 12345"_s, true},
        // A word after the digits is fine, a letter between them is not.
        {"US", u"555-123-4567 office"_s, true},
        {"US", u"555-12a3-4567"_s, false},
        {"FR", u"01 23 45 t 67 89"_s, false},
        // No digits at all is never a number, even where no least length is known.
        {"QZ", u""_s, false},
        {"QZ", u"()--"_s, false},
        {"US", QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::containsPhoneNumberForCountry(c.text, country(c.iso)), c.expected)
            << c.iso << " " << c.text.toStdString();
}

// The shipped US and German rows ask for more digits than the two rules of their own are about, so
// these rows, with short subscriber numbers, are what reaches them.
TEST_F(PhoneRecognition, ShortNumberRulesOfTheUSAndGermany)
{
    const auto shortNumbers = [this](const char* iso, const char* name) {
        Country* country = addCountry(QString::fromUtf8(iso), QString::fromUtf8(name));
        country->setCountryCode(u"1"_s);
        country->setMinAreaCode(0);
        country->setMaxAreaCode(3);
        country->setMinPhoneNumber(3);
        country->setMaxPhoneNumber(7);
        return country;
    };
    const Country* us = shortNumbers("US", "Short United States");
    const Country* de = shortNumbers("DE", "Short Germany");
    const Country* other = shortNumbers("QY", "Short Elsewhere");
    struct Case {
        const Country* country;
        QString text;
        bool expected;
    };
    const Case cases[] = {
        // US: six characters or fewer are never a number, whatever the digits.
        {us, u"12345"_s, false},
        {us, u"123456"_s, false},
        {us, u"1234567"_s, true},
        {other, u"12345"_s, true},
        // Germany: five digits with separators are no number; five digits alone, or six, are.
        {de, u"12-345"_s, false},
        {de, u"12345"_s, true},
        {de, u"12-3456"_s, true},
        {other, u"12-345"_s, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::containsPhoneNumberForCountry(c.text, c.country), c.expected)
            << c.country->name().toStdString() << " " << c.text.toStdString();
}

TEST_F(PhoneRecognition, ExtensionCutFindsTheXInTheTextItself)
{
    // "İ" lower-cases to two code units; a position found in a lower-cased copy would cut the text
    // behind the "x" and count the extension's digits too (16 digits, too many for the US).
    const QString text = u"İİİİİİİİ 555-123-4567 x123456"_s;
    EXPECT_TRUE(engine::containsPhoneNumberForCountry(text, country("US")));
}

TEST_F(PhoneRecognition, RecogniserReadsTheLabelAroundTheNumber)
{
    struct Case {
        QString text;
        const char* type;
        const char* phone;
        const char* pre;
        const char* raw;
    };
    const Case cases[] = {
        {u"Tel: 555-123-4567"_s, "phone", "555-123-4567", "Tel:", "555-123-4567"},
        {u"Home 555-123-4567"_s, "homePhone", "555-123-4567", "Home", "555-123-4567"},
        {u"(h) 555-123-4567"_s, "homePhone", "555-123-4567", "(h)", "555-123-4567"},
        {u"Mobile: 555-123-4567"_s, "mobilePhone", "555-123-4567", "Mobile:", "555-123-4567"},
        {u"cell 555-123-4567"_s, "mobilePhone", "555-123-4567", "cell", "555-123-4567"},
        // Short marks decide the type and are used up.
        {u"m 555-123-4567"_s, "mobilePhone", "555-123-4567", "", "555-123-4567"},
        {u"c: 555-123-4567"_s, "mobilePhone", "555-123-4567", "", "555-123-4567"},
        {u"h: 555-123-4567"_s, "homePhone", "555-123-4567", "h:", "555-123-4567"},
        {u"t. 555-123-4567"_s, "phone", "555-123-4567", "", "555-123-4567"},
        {u"ph: 555-123-4567"_s, "phone", "555-123-4567", "ph:", "555-123-4567"},
        {u"office 555-123-4567"_s, "workPhone", "555-123-4567", "office", "555-123-4567"},
        {u"off 555-123-4567"_s, "workPhone", "555-123-4567", "", "555-123-4567"},
        {u"bus 555-123-4567"_s, "workPhone", "555-123-4567", "bus", "555-123-4567"},
        {u"bus fax 555-123-4567"_s, "workFaxPhone", "555-123-4567", "bus fax", "555-123-4567"},
        {u"fax hm 555-123-4567"_s, "homeFaxPhone", "555-123-4567", "fax hm", "555-123-4567"},
        {u"(w) 555-123-4567"_s, "workPhone", "555-123-4567", "(w)", "555-123-4567"},
        // Labels of the lexicon languages, as whole words: no "f:" fax in "Tlf:", no "h" home in "Ph".
        {u"Tlf: 555-123-4567"_s, "phone", "555-123-4567", "Tlf:", "555-123-4567"},
        {u"Ph 555-123-4567"_s, "phone", "555-123-4567", "Ph", "555-123-4567"},
        {u"Handy 555-123-4567"_s, "mobilePhone", "555-123-4567", "Handy", "555-123-4567"},
        {u"Mobiel: 555-123-4567"_s, "mobilePhone", "555-123-4567", "Mobiel:", "555-123-4567"},
        {u"Privat 555-123-4567"_s, "homePhone", "555-123-4567", "Privat", "555-123-4567"},
        {u"Fax Büro 555-123-4567"_s, "workFaxPhone", "555-123-4567", "Fax Büro", "555-123-4567"},
        {u"Telefon (Kantoor) 555-123-4567"_s, "workPhone", "555-123-4567", "Telefon (Kantoor)", "555-123-4567"},
        {u"Telephone 555-123-4567"_s, "phone", "555-123-4567", "Telephone", "555-123-4567"},
        // Extensions: spelled out, glued to its digits, or an "x" word of the number.
        {u"555-123-4567 ext 89"_s, "phone", "555-123-4567 x 89", "", "555-123-4567 x 89"},
        {u"555-123-4567 extension 89"_s, "phone", "555-123-4567 x 89", "", "555-123-4567 x 89"},
        {u"555-123-4567 ext.89"_s, "phone", "555-123-4567", "", "555-123-4567 x.89"},
        {u"555-123-4567 x89"_s, "phone", "555-123-4567 x89", "", "555-123-4567 x89"},
        // A no-break space separates words; ":(" gets its space; an unpaired bracket goes.
        {u"Tel:\u00A0555-123-4567"_s, "phone", "555-123-4567", "Tel:", "555-123-4567"},
        {u"Tel:(555) 123-4567"_s, "phone", "(555) 123-4567", "Tel:", "(555) 123-4567"},
        {u"Tel (555 123-4567"_s, "phone", "555 123-4567", "Tel", "555 123-4567"},
        // One word: its digits are the number, the text before it is the label.
        {u"T:5551234567"_s, "phone", "5551234567", "", "5551234567"},
        {u"m:5551234567"_s, "mobilePhone", "5551234567", "", "5551234567"},
        {u"h:5551234567"_s, "homePhone", "5551234567", "h:", "5551234567"},
        // No number text.
        {u"call me"_s, "No Data", "", "call me", ""},
        {u"Tel"_s, "No Data", "", "Tel", ""},
        {u""_s, "No Data", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PhoneExtraction answer = extract(c.text, "US");
        EXPECT_EQ(answer.type, QString::fromUtf8(c.type));
        EXPECT_EQ(answer.phone, QString::fromUtf8(c.phone));
        EXPECT_EQ(answer.pre, QString::fromUtf8(c.pre));
        EXPECT_EQ(answer.post, u""_s);
        EXPECT_EQ(answer.raw, QString::fromUtf8(c.raw));
    }
    EXPECT_EQ(extract(u"Work Phone: 555-123-4567"_s, "US").remainder, u"work phone:"_s);
    EXPECT_EQ(extract(QString(), "US").type, u"No Data"_s);
}

TEST_F(PhoneRecognition, UnmarkedFaxFollowsTheUnlabelledDataSetting)
{
    struct Case {
        QString text;
        bool useHome;
        const char* type;
    };
    const Case cases[] = {
        {u"fax 555-123-4567"_s, false, "workFaxPhone"}, {u"fax 555-123-4567"_s, true, "homeFaxPhone"},
        {u"(fax) 555-123-4567"_s, true, "homeFaxPhone"}, {u"f: 555-123-4567"_s, false, "workFaxPhone"},
        {u"f 555-123-4567"_s, true, "homeFaxPhone"},     {u"fax wk 555-123-4567"_s, true, "workFaxPhone"},
    };
    for (const Case& c : cases) {
        defaults().setBoolForKey(c.useHome, u"unlabelledDataUseHome"_s);
        EXPECT_EQ(extract(c.text, "US").type, QString::fromUtf8(c.type)) << c.text.toStdString() << " " << c.useHome;
    }
}

TEST_F(PhoneRecognition, InternationalFormAcrossCountries)
{
    struct Case {
        const char* iso;
        QString text;
        bool notFax; // internationalizeNotFax
        const char* raw;
    };
    const Case cases[] = {
        // The trunk "0" goes, the telephone code comes in front.
        {"DE", u"Tel 089 1234567"_s, false, "+ 49 89 1234567"},
        {"GB", u"Tel 020 7946 0958"_s, false, "+ 44 20 7946 0958"},
        {"FR", u"Tel 01 23 45 67 89"_s, false, "+ 33 1 23 45 67 89"},
        {"ES", u"Tel 91 123 45 67"_s, false, "+ 34 91 123 45 67"},
        {"BR", u"Tel (11) 9876-5432"_s, false, "+ 55 (11) 9876-5432"},
        {"AU", u"Tel 02 9876 5432"_s, false, "+ 61 2 9876 5432"},
        {"US", u"Tel 555-123-4567"_s, false, "+ 1 555-123-4567"},
        {"CA", u"Tel 1-613-555-0199"_s, false, "+ 1-613-555-0199"},
        // Written with "+" already: kept.
        {"DE", u"Tel +49 89 1234567"_s, false, "+49 89 1234567"},
        // Code 1 and at most nine characters: a local number stays national.
        {"US", u"Tel 555-1234"_s, false, "555-1234"},
        // Fax numbers only with internationalizeNotFax.
        {"DE", u"Fax 089 1234567"_s, false, "089 1234567"},
        {"DE", u"Fax 089 1234567"_s, true, "+ 49 89 1234567"},
        // A country without a telephone code keeps the number as written.
        {"QZ", u"Tel 555 1234567"_s, false, "555 1234567"},
    };
    defaults().setBoolForKey(true, u"internationalizePhoneNumbers"_s);
    for (const Case& c : cases) {
        defaults().setBoolForKey(c.notFax, u"internationalizeNotFax"_s);
        EXPECT_EQ(extract(c.text, c.iso).raw, QString::fromUtf8(c.raw)) << c.iso << " " << c.text.toStdString();
    }
    defaults().setBoolForKey(false, u"internationalizePhoneNumbers"_s);
    EXPECT_EQ(extract(u"Tel 089 1234567"_s, "DE").raw, u"089 1234567"_s);
}

TEST_F(PhoneRecognition, DefaultAreaCodeCompletesAShortOneWordNumber)
{
    defaults().setStringForKey(u"212"_s, u"defaultAreaCode"_s);
    const PhoneExtraction local = extract(u"5551234"_s, "US");
    EXPECT_EQ(local.phone, u"212 5551234"_s);
    EXPECT_EQ(local.raw, u"212 5551234"_s);
    EXPECT_EQ(local.type, u"phone"_s);
    // Long enough already, or several words: no area code.
    EXPECT_EQ(extract(u"2125551234"_s, "US").phone, u"2125551234"_s);
    EXPECT_EQ(extract(u"Tel 555-1234"_s, "US").phone, u"555-1234"_s);
    // A text without digits stays without a number rather than becoming the area code alone.
    const PhoneExtraction none = extract(u"hello"_s, "US");
    EXPECT_EQ(none.type, u"No Data"_s);
    EXPECT_EQ(none.phone, u""_s);
    EXPECT_EQ(none.raw, u""_s);
}

TEST_F(PhoneRecognition, PhoneValueJoinsNumberAndRawAtTheMarker)
{
    defaults().setBoolForKey(true, u"internationalizePhoneNumbers"_s);
    EXPECT_EQ(engine::phoneValue(extract(u"Tel 089 1234567"_s, "DE")), u"089 1234567##!!##+ 49 89 1234567"_s);
}

TEST_F(PhoneRecognition, KeypadForm)
{
    struct Case {
        const char* iso;
        const char* areaCode;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        // The label and colon go, the space stays, letters become keypad digits.
        {"US", "", u"Tel: 1-800-FLOWERS"_s, u" 1-800-3569377"_s},
        {"US", "", u"1800flowers"_s, u"18003569377"_s},
        {"US", "", u"(555) 123-4567"_s, u"(555) 123-4567"_s},
        {"GB", "", u"020 7946 0958"_s, u"020 7946 0958"_s},
        {"DE", "", u"089/123.45"_s, u"08912345"_s},
        // A short number gets the default area code in front.
        {"US", "212", u"555-1234"_s, u"212555-1234"_s},
        {"FR", "01", u"23 45 67"_s, u"0123 45 67"_s},
        {"US", "212", u"(212) 555-1234"_s, u"(212) 555-1234"_s},
        {"US", "212", u""_s, u"212"_s},
        {"US", "", u""_s, u""_s},
        // Two bracket pairs: the second holds a number of its own, behind the first pair's code.
        {"US", "", u"(212) 555-1234 (555-9876)"_s, u"(212 555-9876"_s},
        // The bracketed digits written before the brackets: kept up to them, then the bracket.
        {"US", "", u"Ask 212 (212)"_s, u"275  212"_s},
        // An opening bracket never closed is an ordinary character.
        {"US", "", u"(555 123-4567"_s, u"(555 123-4567"_s},
        // Letters outside A to Z have no key (and "ß" does not grow into "SS").
        {"DE", "", u"0800 STRAßE"_s, u"0800 78723"_s},
    };
    for (const Case& c : cases) {
        defaults().setStringForKey(QString::fromUtf8(c.areaCode), u"defaultAreaCode"_s);
        EXPECT_EQ(engine::asPhoneNumberForCountry(c.text, country(c.iso), defaults()), c.expected)
            << c.iso << " " << c.text.toStdString();
    }
    EXPECT_TRUE(engine::asPhoneNumberForCountry(QString(), country("US"), defaults()).isNull());
}

TEST_F(PhoneRecognition, DiallingCharacters)
{
    EXPECT_EQ(engine::extractPhoneDigits(u"+1 (555) 123-4567 x89"_s), u"+1555123456789"_s);
    EXPECT_EQ(engine::extractPhoneDigits(u"+49 (0)89 / 12 34"_s), u"+490891234"_s);
    EXPECT_EQ(engine::extractPhoneDigits(u"no number"_s), u""_s);
    EXPECT_FALSE(engine::extractPhoneDigits(u""_s).isNull());
    EXPECT_TRUE(engine::extractPhoneDigits(QString()).isNull());
}

// --- The engine's phone operations ---------------------------------------------------------------

class EnginePhones : public PhoneRecognition {
protected:
    void SetUp() override
    {
        PhoneRecognition::SetUp();
        for (const QString& word : words({"Tel", "Phone", "Fax", "Mobile", "Work Phone", "T."}))
            addWord(u"phone"_s, word);
        engine_ = makeEngine();
    }

    void setOrder(std::initializer_list<int> order)
    {
        int k = 1;
        for (int index : order)
            defaults().setIntegerForKey(index, utilities::format(u"phoneLabel%i"_s, k++));
    }

    ScopedLocale locale_{"en_US"};
    std::unique_ptr<engine::CarvelloTool> engine_;
};

TEST_F(EnginePhones, FieldTest)
{
    struct Case {
        const char* iso;
        QString text;
        bool expected;
    };
    const Case cases[] = {
        {"US", u"555-123-4567"_s, true},
        {"GB", u"020 7946 0958"_s, true},
        {"IT", u"06 1234 5678"_s, true},
        // "/" is no field character.
        {"DE", u"089/1234567"_s, false},
        // A label or a mark vouches for a number whose digits do not stand together.
        {"US", u"555-123 ab 4567"_s, false},
        {"US", u"(h) 555-123 ab 4567"_s, true},
        {"US", u"Tel 555-123 ab 4567"_s, true},
        {"FR", u"Fax 01 23 ab 45 67 89"_s, true},
        // The count rules come first.
        {"US", u"Tel 555-123-456"_s, false},
        {"US", u"Tel 55-1234"_s, false},
        // The longest number has no allowance for the telephone code's value here.
        {"US", u"1 555 123 4567 89"_s, false},
        // Extension cut, except on a fax line.
        {"US", u"555-123-4567 x123456"_s, true},
        {"US", u"fax 555-123-4567 x123456"_s, false},
        // No digits is never a number, not even behind a label.
        {"QZ", u"Tel"_s, false},
        {"US", QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine_->phraseContainsPhoneNumberForCountry(c.text, country(c.iso)), c.expected)
            << c.iso << " " << c.text.toStdString();
    // The general test accepts what the field test's stricter bounds refuse.
    EXPECT_TRUE(engine::containsPhoneNumberForCountry(u"1 555 123 4567 89"_s, country("US")));
    EXPECT_TRUE(engine::containsPhoneNumberForCountry(u"089/1234567"_s, country("DE")));
}

TEST_F(EnginePhones, NextPhoneKeyFollowsTheUsersOrder)
{
    setOrder({3, 0, 2, 1});
    struct Case {
        QStringList inUse;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "workPhone"},
        {{u"workPhone"_s}, "homePhone"},
        {{u"workPhone"_s, u"homePhone"_s}, "mobilePhone"},
        {{u"workPhone"_s, u"homePhone"_s, u"mobilePhone"_s}, "homeFaxPhone"},
        {{u"workPhone"_s, u"homePhone"_s, u"mobilePhone"_s, u"homeFaxPhone"_s}, "workFaxPhone"},
        // The key the order leaves out answers even when it is in use too.
        {{u"workPhone"_s, u"homePhone"_s, u"mobilePhone"_s, u"homeFaxPhone"_s, u"workFaxPhone"_s}, "workFaxPhone"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine_->nextAvailablePhoneLabelUsingKeys(c.inUse), QString::fromUtf8(c.expected))
            << c.inUse.join(u',').toStdString();
}

TEST_F(EnginePhones, NextPhoneKeySkipsSettingsOutsideTheList)
{
    setOrder({7, 0, 2, -1});
    EXPECT_EQ(engine_->nextAvailablePhoneLabelUsingKeys({}), u"homePhone"_s);
    EXPECT_EQ(engine_->nextAvailablePhoneLabelUsingKeys({u"homePhone"_s, u"mobilePhone"_s}), u"homeFaxPhone"_s);
    setOrder({0, 0, 0, 0});
    EXPECT_EQ(engine_->nextAvailablePhoneLabelUsingKeys({u"homePhone"_s}), u"homeFaxPhone"_s);
}

TEST_F(EnginePhones, LastPhoneLabelPosition)
{
    struct Case {
        QString text;
        qsizetype expected;
    };
    const Case cases[] = {
        {u"Tel: 555 Fax 556"_s, 9},
        {u"fax: 1 TEL 2"_s, 7},
        // Only the first occurrence of each label counts.
        {u"Tel 1 Tel 2"_s, 0},
        // A label followed by neither a space nor ":" does not count.
        {u"Telephone5551234"_s, -1},
        {u"nothing here"_s, -1},
        {u""_s, -1},
        {QString(), -1},
        // Positions are those of the text, also after letters that grow when lower-cased.
        {u"İİ Tel: 5"_s, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine_->maxPosPhoneLabel(c.text), c.expected) << c.text.toStdString();
}

TEST_F(EnginePhones, PhoneLabelRemoval)
{
    struct Case {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {u"Tel"_s, u""_s},
        // Longest label first, and the dashed form of a label with a space.
        {u"Work Phone: 555-1234"_s, u": 555-1234"_s},
        {u"work-phone 555-1234"_s, u" 555-1234"_s},
        {u"555-1234 (wk)"_s, u"555-1234 "_s},
        {u"(h) 555"_s, u" 555"_s},
        {u"1-800-555-1234 in North America"_s, u"1-800-555-1234 "_s},
        // Two characters or fewer left: nothing.
        {u"hm 12"_s, u""_s},
        // Lexicon words are matched as written: "T." is no pattern that eats "ta".
        {u"Stay 555-1234"_s, u"Stay 555-1234"_s},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        const QString result = engine_->removePhoneLabelsFromPhrase(c.text);
        EXPECT_EQ(result, c.expected) << c.text.toStdString();
        EXPECT_EQ(result.isNull(), c.expected.isNull()) << c.text.toStdString();
    }
}

} // namespace
} // namespace carvello::testing

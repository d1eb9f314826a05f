/*
 * Checks the functions that turn raw text into numbers, decimals, dates, CSV rows, names,
 * addresses and encoded forms. The usual shape is a table of inputs and expected outputs with one
 * loop over it, which streams the input into the failure message so that a broken row can be
 * found. Two contracts recur: absent (null) text gives a function's absent answer, while present
 * but empty text has its own expected result. State outside the functions is confined to helpers:
 * DateLocale swaps the ICU default locale for one scope, and ParseNameTest gives parseName a
 * settings store at a path from its own temporary home.
 */
#include "utilities/StringConversions.h"

#include "platform/UserDefaults.h"
#include "support/TempHome.h"
#include "utilities/Format.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <unicode/locid.h>

#include <cmath>
#include <functional>
#include <ostream>

using namespace carvello::utilities;
using namespace Qt::StringLiterals;
using carvello::platform::UserDefaults;

// Readable failure output: texts with their control characters spelled out, null marked.
static void PrintTo(const QString& text, std::ostream* os)
{
    // GoogleTest finds this overload by argument-dependent lookup, because QString belongs to the
    // global namespace. Moved into the unnamed namespace below, it would no longer be found that
    // way.
    if (text.isNull()) {
        *os << "(null)";
        return;
    }
    QString shown = text;
    shown.replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s).replace(u'\t', u"\\t"_s);
    *os << '"' << shown.toStdString() << '"';
}

namespace {

// Renders a value through describe so that two maps can be compared as plain strings, which makes
// a mismatch readable in the output. Line breaks are spelled out afterwards to keep the message on
// one line.
std::string shown(const QVariant& value)
{
    QString text = describe(value);
    return text.replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s).toStdString();
}

// Every value of a parser's map is present text (never null).
void expectPresentTexts(const QVariantMap& map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // toString() also converts numbers and other types, so without this check a value of the
        // wrong type would pass the null test that follows.
        EXPECT_EQ(it.value().typeId(), QMetaType::QString) << it.key().toStdString();
        EXPECT_FALSE(it.value().toString().isNull()) << it.key().toStdString();
    }
}

} // namespace

TEST(StringConversions, AbsentTextAnswersTheAbsentValue)
{
    // A default-constructed QString is null, which is how a missing text is represented here.
    const QString absent;
    // Operations that return text share one loop. Those with further parameters are wrapped in
    // lambdas that supply present values, so the text under test is the one absent argument.
    const std::vector<std::pair<const char*, std::function<QString(const QString&)>>> textOperations = {
        {"extractValueForKey", [](const QString& t) { return extractValueForKey(t, u"name"_s); }},
        {"capAndStrip", [](const QString& t) { return capAndStripAllowingNumbers(t, true); }},
        {"appendLine", [](const QString& t) { return appendLine(t, u"b"_s); }},
        {"convertTabsToSpaces", convertTabsToSpaces},
        {"convertDoubleSpacesToSpace", convertDoubleSpacesToSpace},
        {"convertDoubleXToX", [](const QString& t) { return convertDoubleXToX(t, u"-"_s); }},
        {"xmlSafe", xmlSafe},
        {"rot13", rot13},
        {"unrot13", unrot13},
    };
    // The test is isNull() because comparing with QString() would also accept an empty result and
    // hide that absence was lost.
    for (const auto& [name, operation] : textOperations)
        EXPECT_TRUE(operation(absent).isNull()) << name;

    // Functions with other result types have their own absent answers: 0.0, a NotANumber error, an
    // invalid date, an empty container, false or an empty optional.
    EXPECT_EQ(stringToDouble(absent), 0.0);
    EXPECT_EQ(stringToDecimal(absent).error, DecimalError::NotANumber);
    EXPECT_FALSE(stringToDate(absent).isValid());
    EXPECT_TRUE(csvRows(absent).isEmpty());
    EXPECT_TRUE(parseName(absent, UserDefaults(QString())).isEmpty());
    EXPECT_TRUE(unpackAddress(absent).isEmpty());
    EXPECT_FALSE(isPostalCodeForCountry(absent, {}));
    EXPECT_FALSE(matches(absent, u"."_s));
    // The list holds an empty text, and QString's == treats null and empty as equal. The answer
    // can be false only if absence is tested before membership.
    EXPECT_FALSE(isEqualToAnyMemberOf(absent, {u""_s}));
    EXPECT_FALSE(hasValue(absent));
    EXPECT_FALSE(decodeBase64(absent).has_value());
    // The same rule for bytes: a default-constructed QByteArray is null and must encode to null
    // text, whereas QByteArray("") is expected to give present empty text in Base64KnownValues.
    EXPECT_TRUE(encodeBase64(QByteArray()).isNull());
}

// --- Numbers ---

TEST(StringConversions, StringToDoubleReadsTheLeadingNumber)
{
    // Leading whitespace is skipped, then the longest prefix that forms a number counts: "
    // -2.5e3xyz" is read as -2.5e3 = -2500 and reading ends at the x. A prefix without digits,
    // such as "-" or ".", gives 0, and "0x1A" gives 0 because reading ends after its first digit.
    const struct {
        QString text;
        double expected;
    } cases[] = {
        {u"3.14"_s, 3.14},
        {u"  -2.5e3xyz"_s, -2500.0},
        {u"\n\t+7 apples"_s, 7.0},
        {u"1,5"_s, 1.0}, // "." is the separator whatever the locale
        {u".5"_s, 0.5},
        {u"5."_s, 5.0},
        {u"2e"_s, 2.0},  // an exponent needs digits
        {u"2e+"_s, 2.0},
        {u"1e-400"_s, 0.0},
        {u"abc"_s, 0.0},
        {u""_s, 0.0},
        {u"-"_s, 0.0},
        {u"."_s, 0.0},
        {u"0x1A"_s, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(stringToDouble(c.text), c.expected) << c.text.toStdString();
    // Values too large for a double saturate to infinity with their sign kept, while the table's
    // 1e-400, too small for one, becomes 0.
    EXPECT_EQ(stringToDouble(u"1e400"_s), HUGE_VAL);
    EXPECT_EQ(stringToDouble(u"-1e400"_s), -HUGE_VAL);
}

TEST(StringConversions, StringToDecimalRoundsToCentsHalfToEven)
{
    // Rounding must look at the whole number, not just the third decimal: 2.345 is a tie and goes
    // to the even 2.34, but 2.3450001 lies above the tie and gives 2.35. The exponent is applied
    // first, so 1.005e2 is 100.5; rounding before scaling would give 1.00e2 = 100. The expected
    // texts have no trailing zeros and no negative zero: 1.50 prints as 1.5 and -0.001 as 0.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {u"2.345"_s, u"2.34"_s},  // tie, 4 is even
        {u"2.355"_s, u"2.36"_s},  // tie, 5 is odd
        {u"2.3450001"_s, u"2.35"_s},
        {u"2.3449999"_s, u"2.34"_s},
        {u"-2.345"_s, u"-2.34"_s},
        {u"-2.355"_s, u"-2.36"_s},
        {u"0.005"_s, u"0"_s},
        {u"0.015"_s, u"0.02"_s},
        {u"0.0051"_s, u"0.01"_s},
        {u"0.0009"_s, u"0"_s},
        {u"-0.001"_s, u"0"_s},
        {u"1.50"_s, u"1.5"_s},
        {u"100"_s, u"100"_s},
        {u"007.10"_s, u"7.1"_s},
        {u"1e3"_s, u"1000"_s},
        {u"12.5e-1"_s, u"1.25"_s},
        {u"1.005e2"_s, u"100.5"_s},
        {u"0.99999e0"_s, u"1"_s},
        {u"  3.14159abc"_s, u"3.14"_s},
        {u"0e999999999"_s, u"0"_s},
        {u"1e-999999999"_s, u"0"_s},
        {u"92233720368547758.07"_s, u"92233720368547758.07"_s}, // the largest that fits
        {u"-92233720368547758.07"_s, u"-92233720368547758.07"_s},
        {u"92233720368547758.074"_s, u"92233720368547758.07"_s},
    };
    // The limit rows are 9223372036854775807 hundredths, the largest signed 64-bit integer.
    // 92233720368547758.074 has one digit too many but rounds down onto the limit, so range can be
    // judged only after rounding. The nine-digit exponents must also end in a plain 0.
    for (const auto& c : cases) {
        const DecimalConversion result = stringToDecimal(c.text);
        EXPECT_TRUE(result.ok()) << c.text.toStdString();
        EXPECT_EQ(result.value.toString(), c.expected) << c.text.toStdString();
    }

    // Checks the stored form directly: 12.35 is the integer 1235 with two decimals. The next line
    // requires equal values to compare equal however many zeros were typed.
    EXPECT_EQ(stringToDecimal(u"12.35"_s).value, (Decimal{1235, 2}));
    EXPECT_EQ(stringToDecimal(u"12.3"_s).value, stringToDecimal(u"12.300"_s).value);
    // A negative tie: the even neighbour of -12.345 is -12.34, so the result moves towards zero
    // here.
    EXPECT_DOUBLE_EQ(stringToDecimal(u"-12.345"_s).value.toDouble(), -12.34);
}

TEST(StringConversions, StringToDecimalAnswersFailuresInsteadOfRaising)
{
    // 92233720368547758.075 is a tie on the odd digit 7 and rounds to .08, one hundredth past the
    // limit, so it overflows although .074 fits. "-.e5" has a sign, a point and an exponent but no
    // digit in front of the exponent, which makes it no number and not zero.
    const struct {
        QString text;
        DecimalError expected;
    } cases[] = {
        {u""_s, DecimalError::NotANumber},
        {u"abc"_s, DecimalError::NotANumber},
        {u"-.e5"_s, DecimalError::NotANumber},
        {u"92233720368547758.075"_s, DecimalError::Overflow}, // rounds up past the limit
        {u"92233720368547758.08"_s, DecimalError::Overflow},
        {u"1e17"_s, DecimalError::Overflow},
        {u"-1e999999999"_s, DecimalError::Overflow},
        {u"123456789012345678901234567890"_s, DecimalError::Overflow},
    };
    for (const auto& c : cases) {
        const DecimalConversion result = stringToDecimal(c.text);
        EXPECT_EQ(result.error, c.expected) << c.text.toStdString();
        EXPECT_FALSE(result.ok());
        // A failed conversion carries the default Decimal, so code that reads the value without
        // looking at the error sees no partly read digits.
        EXPECT_EQ(result.value, Decimal{});
    }
}

// --- Dates ---

namespace {

// Runs with the given ICU default locale and puts the previous one back.
class DateLocale {
public:
    // The initialiser saves the current default before the body replaces it. In the opposite order
    // the new locale would be saved and the destructor would restore nothing.
    explicit DateLocale(const char* name)
        : saved_(icu::Locale::getDefault())
    {
        // ICU functions do nothing when the status passed in already holds an error, so it has to
        // start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    // The ICU default locale is shared by the whole process. Restoring it in a destructor also
    // covers the early return of a failed ASSERT in expectDates, so later tests do not inherit the
    // locale.
    ~DateLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved_, status);
    }

private:
    // Held by value, because the object behind getDefault() is the very thing the constructor goes
    // on to change.
    icu::Locale saved_;
};

struct DateCase {
    QString text;
    QDate expected; // invalid: no date
};

// Expects either no date or the given day at midnight for each case under one locale. A failing
// ASSERT leaves this function but not the calling test, so the rest of this table is skipped while
// a later call still runs.
void expectDates(const char* locale, const std::vector<DateCase>& cases)
{
    // stringToDate takes no locale argument and reads the ICU default, so this object has to exist
    // before the loop and last until it ends.
    DateLocale scope(locale);
    for (const DateCase& c : cases) {
        // The checks below do not print the input themselves; the trace adds locale and text to
        // their messages.
        SCOPED_TRACE(std::string(locale) + " " + c.text.toStdString());
        const QDateTime result = stringToDate(c.text);
        if (!c.expected.isValid()) {
            EXPECT_FALSE(result.isValid()) << result.toString(Qt::ISODate).toStdString();
            continue;
        }
        ASSERT_TRUE(result.isValid());
        EXPECT_EQ(result.date(), c.expected);
        // The en_US table has a text with "10:00 AM" in it, and midnight is expected there too:
        // the time of day is dropped.
        EXPECT_EQ(result.time(), QTime(0, 0));
    }
}

// The expected year for texts that name none, such as "12/25", taken from the system date.
int thisYear()
{
    return QDate::currentDate().year();
}

} // namespace

TEST(StringConversions, StringToDateInMonthFirstLocale)
{
    // The locale decides the field order: "12/25/2024" is month 12, day 25, and "13/1/2024" is
    // refused and not reread as 13 January. A short year is taken as written, so "24" is the year
    // 24, but a year of 0 stands for the current one.
    expectDates("en_US", {
        {u"12/25/2024"_s, QDate(2024, 12, 25)},
        {u"12-25-2024"_s, QDate(2024, 12, 25)},
        {u"Dec 25 2024"_s, QDate(2024, 12, 25)},
        {u"December 25, 2024"_s, QDate(2024, 12, 25)},
        {u"Wed, Dec 25, 2024 10:00 AM"_s, QDate(2024, 12, 25)}, // six words: weekday dropped
        {u"Dec-25"_s, QDate(thisYear(), 12, 25)},
        {u"12/25"_s, QDate(thisYear(), 12, 25)},
        {u"12/25/0"_s, QDate(thisYear(), 12, 25)},
        {u"12/25/24"_s, QDate(24, 12, 25)}, // no century added
        {u"2/29/2024"_s, QDate(2024, 2, 29)},
        {u"2/29/2023"_s, QDate()}, // no such day: not rolled into March
        {u"2/31/2024"_s, QDate()},
        {u"13/1/2024"_s, QDate()},
        {u"25 Dec 2024"_s, QDate()}, // month-first reads the day from the third part
        {u"Foo 25 2024"_s, QDate()},
        {u"Tuesday December 25 2024"_s, QDate()},
        {u"2024"_s, QDate()},
        {u""_s, QDate()},
    });
}

TEST(StringConversions, StringToDateInDayFirstLocale)
{
    // The same fields change roles: the first is now the day. "0/12/2024" gives no date, so a zero
    // stands for the current value in the year field but not in the day field.
    expectDates("en_GB", {
        {u"25/12/2024"_s, QDate(2024, 12, 25)},
        {u"25-12-2024"_s, QDate(2024, 12, 25)},
        {u"25 December 2024"_s, QDate(2024, 12, 25)},
        {u"25 Dec"_s, QDate(thisYear(), 12, 25)},
        {u"25/12"_s, QDate(thisYear(), 12, 25)},
        {u"31/02/2024"_s, QDate()},
        {u"0/12/2024"_s, QDate()},
    });
}

// Each call installs and restores its own locale, so the German cases do not depend on the
// Japanese ones before them.
TEST(StringConversions, StringToDateInYearFirstAndDottedLocales)
{
    // "y/MM/dd": year, month, day.
    expectDates("ja_JP", {
        {u"2024/12/25"_s, QDate(2024, 12, 25)},
        {u"12/25"_s, QDate()}, // two numbers give no day and month in this order
    });
    // "dd.MM.yy" has no "/": the fields are taken in the pattern's order.
    expectDates("de_DE", {
        {u"25-12-2024"_s, QDate(2024, 12, 25)},
        {u"25 Dezember 2024"_s, QDate(2024, 12, 25)},
        {u"25 December 2024"_s, QDate()}, // the locale's month names only
    });
}

// --- CSV rows ---

TEST(StringConversions, CsvRows)
{
    using Rows = QList<QStringList>;
    // A quote switches a mode and does not mark the edge of a field: in a"b,c"d,e the comma
    // between the quotes is text, which gives "ab,cd" and "e". Empty fields are kept at the start
    // and in the middle but dropped at the end, so "a,b," has two fields. A row left without
    // fields disappears, which is why blank lines and a lone "" give nothing. Spaces and tabs are
    // skipped after a comma, not at the start of a row.
    const struct {
        const char* name;
        QString text;
        Rows expected;
    } cases[] = {
        {"quoted comma, middle empty field", u"a,\"b, c\",d\nx,,y"_s,
         {{u"a"_s, u"b, c"_s, u"d"_s}, {u"x"_s, u""_s, u"y"_s}}},
        {"trailing empty field dropped", u"a,b,\n"_s, {{u"a"_s, u"b"_s}}},
        {"leading empty field kept", u",a"_s, {{u""_s, u"a"_s}}},
        {"doubled quotes", u"\"say \"\"hi\"\"\",x"_s, {{u"say \"hi\""_s, u"x"_s}}},
        {"blank lines give no row", u"a\n\n\r\nb\n"_s, {{u"a"_s}, {u"b"_s}}},
        {"line break inside quotes", u"\"one\r\ntwo\",z"_s, {{u"one\r\ntwo"_s, u"z"_s}}},
        {"spaces after comma skipped, others kept", u" a ,  b,\tc "_s, {{u" a "_s, u"b"_s, u"c "_s}}},
        {"quote inside a field switches", u"a\"b,c\"d,e"_s, {{u"ab,cd"_s, u"e"_s}}},
        {"unterminated quote", u"\"open,x\ny"_s, {{u"open,x\ny"_s}}},
        {"only an empty quoted field", u"\"\""_s, {}},
        {"line separator ends a row", u"a\u2028b"_s, {{u"a"_s}, {u"b"_s}}},
        {"empty text", u""_s, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvRows(c.text), c.expected) << c.name;
}

// --- Key values ---

TEST(StringConversions, ExtractValueForKey)
{
    // Two forms are recognised, both ignoring case: key="value", with optional spaces around the
    // equals sign, and <key>value</key>. The tag form wins even where it stands later in the text,
    // as in the Bob and Ann row. A value without quotes, without its closing quote or without its
    // closing tag is absent.
    const struct {
        QString text;
        QString key;
        QString expected; // null: absent
    } cases[] = {
        {u"name = \"Ann\""_s, u"name"_s, u"Ann"_s},
        {u"NAME=\"Ann\" age=\"3\""_s, u"name"_s, u"Ann"_s},
        {u"<Name>Ann</Name>"_s, u"name"_s, u"Ann"_s},
        {u"name=\"Bob\" <NAME>Ann</name>"_s, u"name"_s, u"Ann"_s}, // the tag form wins
        {u"<name></name>"_s, u"name"_s, u""_s},
        {u"name=\"\""_s, u"name"_s, u""_s},
        {u"username=\"x\""_s, u"name"_s, u"x"_s}, // the first occurrence, wherever it stands
        {u"<name>Ann"_s, u"name"_s, QString()},
        {u"name: \"Ann\""_s, u"name"_s, QString()},
        {u"name = Ann"_s, u"name"_s, QString()},
        {u"name=\"Ann"_s, u"name"_s, QString()},
        {u"name"_s, u"name"_s, QString()},
        {u"nothing here"_s, u"name"_s, QString()},
        {u"=\"x\""_s, u""_s, QString()},
    };
    for (const auto& c : cases) {
        const QString result = extractValueForKey(c.text, c.key);
        EXPECT_EQ(result, c.expected) << c.text.toStdString();
        // EXPECT_EQ cannot separate null from empty, so this line tells an empty value, as in
        // <name></name>, from an absent one.
        EXPECT_EQ(result.isNull(), c.expected.isNull()) << c.text.toStdString();
    }
}

// --- Names ---

namespace {

// GoogleTest builds a new fixture for each test, so title lists and settings written by one test
// do not reach the next.
class ParseNameTest : public ::testing::Test {
protected:
    // Stores the titles in the spelling to be reported: "dr" and "Jr" in a line come back as "Dr."
    // and "Jr.", so matching ignores case and the final full stop. It is a separate call so that a
    // test can also parse without lists.
    void setTitleLists()
    {
        defaults_.setObjectForKey(QVariantList{u"Dr."_s, u"Mr"_s, u"Prof."_s}, u"currentPrefixes"_s);
        defaults_.setObjectForKey(QVariantList{u"Jr."_s, u"PhD"_s, u"III"_s}, u"currentSuffixes"_s);
    }

    // Builds the complete six-key map. Missing parts are passed as empty text and not left out,
    // because a missing key would make the rendered maps differ.
    static QVariantMap parts(const QString& prefix, const QString& first, const QString& nick,
                             const QString& last, const QString& suffix, const QString& org)
    {
        return {{u"prefix"_s, prefix}, {u"first"_s, first}, {u"nick"_s, nick},
                {u"last"_s, last},     {u"suffix"_s, suffix}, {u"org"_s, org}};
    }

    void expectNames(const std::vector<std::pair<QString, QVariantMap>>& cases)
    {
        for (const auto& [text, expected] : cases) {
            const QVariantMap result = parseName(text, defaults_);
            EXPECT_EQ(shown(result), shown(expected)) << text.toStdString();
            // Checks type and presence separately, so the test does not depend on the rendered
            // text showing the difference between null and empty.
            expectPresentTexts(result);
        }
    }

    // Has to be declared before defaults_, whose initialiser asks it for a path. Members are
    // destroyed in reverse order, so the home also outlives the settings store.
    carvello::testing::TempHome home_;
    UserDefaults defaults_{home_.filePath(u"prefs.plist"_s)};
};

} // namespace

TEST_F(ParseNameTest, SplitsNameLines)
{
    setTitleLists();
    const QString e = u""_s;
    // Prefix, quoted nickname and suffix are taken off before the rest is split: "dr John Smith
    // Jr" leaves "John Smith". A line with a digit or "@" goes to org, yet its nickname is still
    // removed, so Joe "Ace" Plumbing 24 gives nick "Ace" and org "Joe Plumbing 24". A single
    // middle letter joins the first name and gains a full stop: "John Q Public" becomes "John Q."
    // and "Public".
    expectNames({
        {u"Smith, John"_s, parts(e, u"John"_s, e, u"Smith"_s, e, e)},
        {u"John Q Public"_s, parts(e, u"John Q."_s, e, u"Public"_s, e, e)},
        {u"Acme 2000 Inc"_s, parts(e, e, e, e, e, u"Acme 2000 Inc"_s)},
        {u"info@acme.example"_s, parts(e, e, e, e, e, u"info@acme.example"_s)},
        {u"Dr. John Smith"_s, parts(u"Dr."_s, u"John"_s, e, u"Smith"_s, e, e)},
        {u"dr John Smith Jr"_s, parts(u"Dr."_s, u"John"_s, e, u"Smith"_s, u"Jr."_s, e)},
        {u"John  Smith,  PhD"_s, parts(e, u"John"_s, e, u"Smith"_s, u"PhD"_s, e)},
        {u"Mr Smith"_s, parts(u"Mr"_s, u"Smith"_s, e, e, e, e)}, // one word left: no suffix test
        {u"Madonna"_s, parts(e, u"Madonna"_s, e, e, e, e)},
        {u"Jo Li"_s, parts(e, u"Jo Li"_s, e, e, e, e)},
        {u"Mary Ann Smith"_s, parts(e, u"Mary"_s, e, u"Ann Smith"_s, e, e)},
        {u"Juan Carlos de Vega"_s, parts(e, u"Juan Carlos"_s, e, u"de Vega"_s, e, e)},
        {u"Anna Maria de la Cruz"_s, parts(e, e, e, e, e, u"Anna Maria de la Cruz"_s)},
        {u"John \"Jack\" Smith"_s, parts(e, u"John"_s, u"Jack"_s, u"Smith"_s, e, e)},
        {u"Joe \"Ace\" Plumbing 24"_s, parts(e, e, u"Ace"_s, e, e, u"Joe Plumbing 24"_s)},
        {u"John Smith,"_s, parts(e, u"John"_s, e, u"Smith"_s, e, e)},
        {u"   "_s, parts(e, e, e, e, e, e)},
    });
    // Empty text gives a map without keys, unlike the text of three spaces above, which gives all
    // six keys with empty values.
    EXPECT_TRUE(parseName(u""_s, defaults_).isEmpty());
}

TEST_F(ParseNameTest, SettingsChooseTitlesAndDoubleFirstNames)
{
    const QString e = u""_s;
    // Without title lists nothing is taken as a prefix or suffix.
    expectNames({{u"Dr. John Smith"_s, parts(e, u"Dr."_s, e, u"John Smith"_s, e, e)}});

    // With this setting the middle one of three words joins the first name: "Mary Ann Smith"
    // splits into "Mary Ann" and "Smith" where SplitsNameLines expects "Mary" and "Ann Smith". An
    // initial joins the first name either way.
    defaults_.setIntegerForKey(1, u"nameParserPresumeDoubleFirst"_s);
    expectNames({
        {u"Mary Ann Smith"_s, parts(e, u"Mary Ann"_s, e, u"Smith"_s, e, e)},
        {u"John Q Public"_s, parts(e, u"John Q."_s, e, u"Public"_s, e, e)},
    });
}

// --- Addresses ---

namespace {

// A postal-line reader that shows which line it was given.
PostalLineParts fakePostalLine(const QString& line)
{
    // The line is echoed inside C(...), and the other three answers are fixed letters. An expected
    // map therefore shows which line reached the reader and which of its answers gave way to a
    // line of the address itself.
    return {u"C("_s + line + u')', u"S"_s, u"P"_s, u"K"_s};
}

// Builds the six-key map expected for text with at least one line that is not blank; parts that
// were not found are empty but present.
QVariantMap address(const QString& street1, const QString& street2, const QString& city,
                    const QString& state, const QString& postal, const QString& country)
{
    return {{u"street1"_s, street1}, {u"street2"_s, street2}, {u"city"_s, city},
            {u"state"_s, state},     {u"postal"_s, postal},   {u"country"_s, country}};
}

} // namespace

TEST(StringConversions, UnpackAddressByLineCount)
{
    const QString e = u""_s;
    // Blank lines are dropped and CR counts as a line end before the lines are counted. With three
    // lines the last one decides: "Boston MA 02101" is the postal line after two street lines,
    // "02101" replaces the reader's P, and "USA" becomes the country. The reader's K is not used
    // in those rows. Five lines fill street, street, city, postal code and country, and the sixth
    // is ignored.
    const std::vector<std::pair<QString, QVariantMap>> cases = {
        {u"123 Main St"_s, address(u"123 Main St"_s, e, e, e, e, e)},
        {u"123 Main St\n"_s, address(u"123 Main St"_s, e, e, e, e, e)},
        {u"Boston MA 02101"_s, address(e, e, u"C(Boston MA 02101)"_s, u"S"_s, u"P"_s, u"K"_s)},
        {u"1 Main St\nBoston MA"_s, address(u"1 Main St"_s, e, u"C(Boston MA)"_s, u"S"_s, u"P"_s, u"K"_s)},
        {u"1 Main St\rBoston MA"_s, address(u"1 Main St"_s, e, u"C(Boston MA)"_s, u"S"_s, u"P"_s, u"K"_s)},
        {u"1 Main St\n  \nBoston MA\n"_s, address(u"1 Main St"_s, e, u"C(Boston MA)"_s, u"S"_s, u"P"_s, u"K"_s)},
        {u"1 Main\nSuite 5\nBoston MA 02101"_s,
         address(u"1 Main"_s, u"Suite 5"_s, u"C(Boston MA 02101)"_s, u"S"_s, u"P"_s, e)},
        {u"1 Main\nBoston MA\n02101"_s, address(u"1 Main"_s, e, u"C(Boston MA)"_s, u"S"_s, u"02101"_s, e)},
        {u"1 Main\nBoston MA 02101\nUSA"_s,
         address(u"1 Main"_s, e, u"C(Boston MA 02101)"_s, u"S"_s, u"P"_s, u"USA"_s)},
        {u"1 Main\nSuite 5\nBoston MA\nUSA"_s,
         address(u"1 Main"_s, u"Suite 5"_s, u"C(Boston MA)"_s, u"S"_s, u"P"_s, u"USA"_s)},
        {u"1 Main\nSuite 5\nBoston\n02101\nUSA\nextra"_s,
         address(u"1 Main"_s, u"Suite 5"_s, u"C(Boston)"_s, u"S"_s, u"02101"_s, u"USA"_s)},
    };
    for (const auto& [text, expected] : cases) {
        const QVariantMap result = unpackAddress(text, fakePostalLine);
        EXPECT_EQ(shown(result), shown(expected)) << shown(text);
        expectPresentTexts(result);
    }
}

TEST(StringConversions, UnpackAddressWithoutReaderOrLines)
{
    const QString e = u""_s;
    // Called without a reader, the second line is not interpreted: street1 is filled and the other
    // five values stay empty, but present.
    const QVariantMap result = unpackAddress(u"1 Main St\nBoston MA 02101"_s);
    EXPECT_EQ(shown(result), shown(address(u"1 Main St"_s, e, e, e, e, e)));
    expectPresentTexts(result);

    // Text without a usable line gives an empty map and a message on standard error. The capture
    // has to be opened before the call, and reading it also closes it, so both happen on each turn
    // of the loop.
    for (const QString& text : {u""_s, u" \n  \n   "_s}) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(unpackAddress(text, fakePostalLine).isEmpty());
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("No Rows in googleAddress"), std::string::npos);
    }
}

// --- Postal codes ---

TEST(StringConversions, IsPostalCodeForCountry)
{
    // The fields are lowest length, highest length, space allowed, dash allowed. With 0 and 0
    // default bounds apply, which the table puts at 3 and 12: "12" fails, "123" passes, twelve
    // digits pass and thirteen fail.
    const PostalCodeRules unset;
    const PostalCodeRules space{0, 0, true, false};
    const PostalCodeRules dash{0, 0, false, true};
    const PostalCodeRules ukLike{6, 8, true, false};
    const PostalCodeRules fiveOnly{5, 5, false, false};
    // Breaking one rule is enough to be refused. "ABCDE" has an accepted length but no digit, and
    // "123 45" passes with space but fails with dash, so allowing one separator does not admit the
    // other.
    const struct {
        QString text;
        PostalCodeRules rules;
        bool expected;
    } cases[] = {
        {u"12345"_s, unset, true},
        {u"123"_s, unset, true},
        {u"12"_s, unset, false},
        {u"AB"_s, unset, false},
        {u"ABCDE"_s, unset, false}, // no digit
        {u"123456789012"_s, unset, true},
        {u"1234567890123"_s, unset, false},
        {u"123 45"_s, unset, false},
        {u"123 45"_s, space, true},
        {u"12345-6789"_s, unset, false},
        {u"12345-6789"_s, dash, true},
        {u"123 45"_s, dash, false},
        {u"SW1A 1AA"_s, ukLike, true},
        {u"W1 1A"_s, ukLike, false},
        {u"1234"_s, fiveOnly, false},
        {u"123456"_s, fiveOnly, false},
        {u"123.45"_s, unset, false},
        {u"12#45"_s, unset, false},
        {u"(1234)"_s, unset, false},
        {u"12*45"_s, unset, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPostalCodeForCountry(c.text, c.rules), c.expected) << c.text.toStdString();
}

// --- Tests and joins ---

TEST(StringConversions, CapAndStripAllowingNumbers)
{
    // The flag decides about digits alone: the dash and the space go in both calls, and "ab-12 c"
    // gives "ABC" or "AB12C".
    EXPECT_EQ(capAndStripAllowingNumbers(u"ab-12 c"_s, false), u"ABC"_s);
    EXPECT_EQ(capAndStripAllowingNumbers(u"ab-12 c"_s, true), u"AB12C"_s);
    // Upper-casing follows Unicode and can lengthen the text: "ß" becomes "SS", so the result may
    // not be assumed to fit the input's length.
    EXPECT_EQ(capAndStripAllowingNumbers(u"straße é9"_s, true), u"STRASSEÉ9"_s);
    EXPECT_EQ(capAndStripAllowingNumbers(u"-- 9"_s, false), u""_s);
    EXPECT_FALSE(capAndStripAllowingNumbers(u""_s, true).isNull());
}

TEST(StringConversions, MatchesPosixExtendedPattern)
{
    // The pattern is searched for anywhere in the text unless it is anchored: "wor" is found
    // inside "hello world", but "^b" fails on "abc". "a1b22" has two digits side by side and
    // "a1b2" has not. Patterns that do not compile, and a null pattern, answer false.
    const struct {
        QString text;
        QString pattern;
        bool expected;
    } cases[] = {
        {u"hello world"_s, u"wor"_s, true},
        {u"hello"_s, u"^h.*o$"_s, true},
        {u"abc"_s, u"x|b"_s, true},
        {u"abc"_s, u"^b"_s, false},
        {u"a1b22"_s, u"[0-9]{2}"_s, true},
        {u"a1b2"_s, u"[0-9]{2}"_s, false},
        {u"café"_s, u"é$"_s, true},
        {u"a"_s + QChar(0) + u"b"_s, u"b$"_s, true}, // past a NUL
        {u"abc"_s, u"("_s, false},                   // does not compile
        {u"abc"_s, u"[a"_s, false},
        {u"abc"_s, QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matches(c.text, c.pattern), c.expected) << c.pattern.toStdString();
}

TEST(StringConversions, MembershipAndValue)
{
    // Members are compared exactly: neither case nor a trailing space is forgiven.
    EXPECT_TRUE(isEqualToAnyMemberOf(u"a"_s, {u"b"_s, u"a"_s}));
    EXPECT_FALSE(isEqualToAnyMemberOf(u"A"_s, {u"a"_s}));
    EXPECT_FALSE(isEqualToAnyMemberOf(u"a"_s, {u"a "_s}));
    EXPECT_FALSE(isEqualToAnyMemberOf(u"a"_s, {}));
    // A single space counts as a value; the text is not trimmed before it is judged.
    EXPECT_TRUE(hasValue(u" "_s));
    EXPECT_FALSE(hasValue(u""_s));
}

TEST(StringConversions, AppendLine)
{
    // A carriage return is put between the two texts only when both have content. One already at
    // the end is not taken into account, so "a\r" and "b" give two in a row.
    const struct {
        QString text;
        QString other;
        QString expected;
    } cases[] = {
        {u"a"_s, u""_s, u"a"_s},
        {u"a"_s, QString(), u"a"_s},
        {u""_s, u"b"_s, u"b"_s},
        {u""_s, u""_s, u""_s},
        {u""_s, QString(), u""_s},
        {u"a"_s, u"b"_s, u"a\rb"_s},
        {u"a\r"_s, u"b"_s, u"a\r\rb"_s},
    };
    for (const auto& c : cases) {
        const QString result = appendLine(c.text, c.other);
        EXPECT_EQ(result, c.expected);
        // A null second text acts like an empty one and must not make the result null.
        EXPECT_FALSE(result.isNull());
    }
}

TEST(StringConversions, SpaceAndRunConverters)
{
    // One space per tab, with no collapsing: the two tabs in a row become two spaces.
    EXPECT_EQ(convertTabsToSpaces(u"a\t\tb\t"_s), u"a  b "_s);
    // Runs shrink to one space but the edges are not trimmed, so one space remains at each end.
    // Tabs are not treated as spaces, as the next line shows.
    EXPECT_EQ(convertDoubleSpacesToSpace(u"  a    b  c "_s), u" a b c "_s);
    EXPECT_EQ(convertDoubleSpacesToSpace(u"a\t\tb"_s), u"a\t\tb"_s);
    // The unit is the whole of x. In "xabababy" the three copies of "ab" shrink to two and then
    // one, giving "xaby"; "aaaaa" with "aa" loses two letters and stops at "aaa", which no longer
    // holds "aaaa". An empty or null x leaves the text alone.
    const struct {
        QString text;
        QString x;
        QString expected;
    } cases[] = {
        {u"a--b----c-"_s, u"-"_s, u"a-b-c-"_s},
        {u"xabababy"_s, u"ab"_s, u"xaby"_s},
        {u"aaaaa"_s, u"aa"_s, u"aaa"_s}, // "aaaa" -> "aa" until none is left
        {u"a--b"_s, u""_s, u"a--b"_s},
        {u"a--b"_s, QString(), u"a--b"_s},
        {u""_s, u"-"_s, u""_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convertDoubleXToX(c.text, c.x), c.expected) << c.text.toStdString();
}

// --- Encoders ---

TEST(StringConversions, XmlSafe)
{
    // "&" has to be escaped before the other characters or in the same pass, since a later pass
    // would turn "&lt;" into "&amp;lt;". Existing entities are not recognised, so "&amp;" is
    // escaped again, and the apostrophe is left as it is.
    const struct {
        QString text;
        QString expected;
    } cases[] = {
        {u"a<b & c"_s, u"a&lt;b &amp; c"_s},
        {u"\"q\" > p"_s, u"&quot;q&quot; &gt; p"_s},
        {u"it's"_s, u"it's"_s},
        {u"&amp;"_s, u"&amp;amp;"_s},
        {u"#$#$#$#$"_s, u"#$#$#$#$"_s}, // ordinary text, left as it is
        {u""_s, u""_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(xmlSafe(c.text), c.expected);
}

TEST(StringConversions, Rot13)
{
    EXPECT_EQ(rot13(u"Hello, World!"_s), u"Uryyb, Jbeyq!"_s);
    EXPECT_EQ(rot13(u"abcmnxyzABCMNXYZ"_s), u"nopzaklmNOPZAKLM"_s);
    // Shifting twice by 13 moves a letter 26 places, back to itself, so the function is its own
    // inverse. Accented letters, digits and symbols pass unchanged.
    for (const QString& text : {u"Ünïcode zZ 123 ☃"_s, u""_s, u"The Quick Brown Fox"_s}) {
        EXPECT_EQ(rot13(rot13(text)), text);
        EXPECT_FALSE(rot13(text).isNull());
    }
    EXPECT_EQ(rot13(u"é ß 9"_s), u"é ß 9"_s);
    EXPECT_EQ(unrot13(u"Uryyb"_s), u"not implemented"_s);
    EXPECT_EQ(unrot13(u""_s), u"not implemented"_s);
}

TEST(StringConversions, Base64KnownValues)
{
    // RFC 4648, section 10.
    const std::pair<QByteArray, QString> vectors[] = {
        {QByteArray(""), u""_s},          {QByteArray("f"), u"Zg=="_s},
        {QByteArray("fo"), u"Zm8="_s},     {QByteArray("foo"), u"Zm9v"_s},
        {QByteArray("foob"), u"Zm9vYg=="_s}, {QByteArray("fooba"), u"Zm9vYmE="_s},
        {QByteArray("foobar"), u"Zm9vYmFy"_s},
    };
    // The lengths 0 to 6 cover both paddings: one byte over a multiple of three leaves "==", two
    // leave "=", none leaves nothing.
    for (const auto& [data, text] : vectors) {
        EXPECT_EQ(encodeBase64(data), text);
        const std::optional<QByteArray> decoded = decodeBase64(text);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE(decoded.has_value()) << text.toStdString();
        EXPECT_EQ(*decoded, data);
    }
    EXPECT_FALSE(encodeBase64(QByteArray("")).isNull());
}

TEST(StringConversions, DecodeBase64LenientAndInvalidInput)
{
    // Whitespace and "=" are ignored, and the characters that remain are counted: a last group of
    // one carries six bits, less than a byte, so "Zm9vY" is invalid. "====" has no characters left
    // and is valid empty data, not an error.
    const struct {
        QString text;
        std::optional<QByteArray> expected;
    } cases[] = {
        {u"Zm9v\nYmFy"_s, QByteArray("foobar")},
        {u" Zm 9v\tYm\r\nFy "_s, QByteArray("foobar")},
        {u"Zg"_s, QByteArray("f")},     // padding may be left out
        {u"Zm8"_s, QByteArray("fo")},
        {u"Z=g="_s, QByteArray("f")},   // "=" is ignored wherever it stands
        {u"===="_s, QByteArray("")},
        {u"Zm9vY"_s, std::nullopt},     // a last group of one character
        {u"Z"_s, std::nullopt},
        {u"Zm*v"_s, std::nullopt},
        {u"Zm9v-_"_s, std::nullopt},    // the URL alphabet is not this one
        {u"Zm9vé"_s, std::nullopt},     // not ASCII
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeBase64(c.text), c.expected) << c.text.toStdString();

    const std::optional<QByteArray> empty = decodeBase64(u""_s);
    // Empty text is valid and decodes to no bytes; an empty optional is the answer for invalid or
    // absent text.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
}

TEST(StringConversions, Base64RoundTripOfBinaryData)
{
    // A fixed seed makes a failing length recur with the same bytes.
    QRandomGenerator random(1107);
    // The lengths pass through each remainder modulo 3. From 58 bytes on the encoded text has at
    // least 80 characters, so the wrapping below has a break to insert.
    for (int length = 0; length <= 70; ++length) {
        QByteArray data(length, '\0');
        for (char& byte : data)
            byte = char(random.bounded(256));
        const QString text = encodeBase64(data);
        // The encoder writes whole groups of four on a single line; breaking lines is left to the
        // caller.
        EXPECT_FALSE(text.contains(u'\n'));
        EXPECT_EQ(text.size() % 4, 0);
        EXPECT_EQ(decodeBase64(text), data) << length;
        // Wrapped at 76 characters as mail does: the same data.
        QString wrapped = text;
        // The step is 76 characters plus the two just inserted, since an insertion moves the rest
        // of the text along. 58 bytes encode to 80 characters and get one break, at 76.
        for (qsizetype at = 76; at < wrapped.size(); at += 78)
            wrapped.insert(at, u"\r\n"_s);
        EXPECT_EQ(decodeBase64(wrapped), data) << length;
    }
}

// Whole texts through CarvelloTool::analyzeString, on a store filled from the shipped reference
// files.
#include "ReferenceStoreFixture.h"

#include "engine/AnalysisSettings.h"
#include "engine/ExtractionResult.h"
#include "model/Support.h"
#include "utilities/Format.h"

#include <gtest/gtest.h>

// Feeds whole texts to the analysis and compares the returned key/value map with expected entries.
// Table-driven cases go through two helpers: one looks at the keys a case names, the other checks
// rules that hold for a whole result. The single tests first change settings, the keyboard state,
// the country or the vocabulary, then look at the result, the log or the tool's state. Where a
// test analyses more than once, the calls share one tool and one set of settings, so the order of
// its lines matters. The printer here sits in the global namespace because googletest finds
// PrintTo through the argument's own namespace.
inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << carvello::utilities::describe(value).toStdString();
}

namespace carvello::testing {
namespace {

using engine::CaptureSetting::evaluateOrgDataTEMP;
using engine::CaptureSetting::manualCountryAssigned;
using engine::CaptureSetting::orgNameBeforeTitleTEMP;
using engine::CaptureSetting::vacuumMode;
using engine::CaptureSetting::zapMode;

// An expected value; Absent() says the key must not be there.
QVariant Absent()
{
    // An invalid QVariant serves as the marker because expectSoundResult rejects invalid values in
    // a result, so it can't be mistaken for a real expected value. An empty text is different: it
    // is valid and means the key must be present.
    return QVariant();
}

QString phone(const QString& number)
{
    // The same text stands on both sides of the marker, so this helper fits only where both halves
    // are written alike. Where the first half is bare digits, as in kThreeFields, the value has to
    // be spelled out by hand.
    return number + engine::phoneValueMarker + number;
}

// The keys of the expected map hold the expected values (or are absent); other keys are not looked at.
void expectKeys(const QVariantMap& result, const QVariantMap& expected)
{
    // A mismatch reported by EXPECT lets the loop go on, so one run lists several wrong keys of a
    // case.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // An entry made by Absent() is recognised by its invalid value and turns the check round:
        // the key has to be missing.
        if (!it.value().isValid()) {
            EXPECT_FALSE(result.contains(it.key())) << it.key().toStdString() << " = "
                                                    << utilities::describe(result.value(it.key())).toStdString();
            // Without this jump the presence check below would fail for a key that is rightly
            // missing.
            continue;
        }
        // ASSERT leaves only this helper, not the test that called it. After a missing key the
        // later keys of the map go unchecked, but the calling test carries on with its next line.
        ASSERT_TRUE(result.contains(it.key())) << "missing " << it.key().toStdString();
        // String literals in the expected maps become QString values, while flags and numbers keep
        // their own type, as with true for isCompany or qlonglong(0) for workIMType.
        EXPECT_EQ(result.value(it.key()), it.value()) << it.key().toStdString() << " = "
                                                      << utilities::describe(result.value(it.key())).toStdString();
    }
}

// What holds for every result: no middle name, no invalid value, no line feed, no "(null)".
void expectSoundResult(const QVariantMap& result)
{
    for (auto it = result.cbegin(); it != result.cend(); ++it) {
        // The test is on the key, not the value, and ignores case, so "nameDict.middle" and a
        // spelling such as "homeMiddle" would both fail.
        EXPECT_FALSE(it.key().contains("middle", Qt::CaseInsensitive)) << it.key().toStdString();
        EXPECT_TRUE(it.value().isValid()) << it.key().toStdString();
        // Flags and numbers are turned into text as well, so the two text checks below can run on
        // any kind of value.
        const QString text = it.value().toString();
        // Only the line feed is forbidden. A carriage return is the legal divider inside a street,
        // as in "1 Infinite Loop\rSuite 300", and must keep passing.
        EXPECT_FALSE(text.contains('\n')) << it.key().toStdString();
        EXPECT_FALSE(text.contains("(null)")) << it.key().toStdString();
    }
}

// The empty subclass gives these tests their own suite name. googletest builds a new fixture
// object for each test, so members set in one test do not reach the next.
class Analysis : public ReferenceStoreFixture {};

// --- Whole signatures -------------------------------------------------------------------------

struct SignatureCase {
    // Becomes part of the googletest name, so it may hold only letters, digits and underscores and
    // must be unique within its table.
    const char* name;
    // Held as UTF-8 bytes and decoded in the test body; names such as "Müller" depend on that.
    const char* text;
    // A partial expectation: keys of the result that are not listed here are not compared, so a
    // key that must be missing has to be listed with Absent().
    QVariantMap expected;
};

// Must stay in the namespace of SignatureCase to be found; without it googletest would print the
// raw bytes of the struct when a case fails.
void PrintTo(const SignatureCase& c, std::ostream* out)
{
    *out << c.name;
}

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one the fixture already has.
class Signature : public Analysis, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(Signature, GivesEveryField)
{
    const QVariantMap result = analyze(QString::fromUtf8(GetParam().text));
    expectKeys(result, GetParam().expected);
    // Covers the keys that the case does not name, which expectKeys passes over.
    expectSoundResult(result);
}

// Each case leaves out what it does not pin down: "UnitedStates" says nothing of a country key,
// while the next case has a "USA" row and expects "United States". In "TwoWorkNumbers" two rows
// carry the same label; the later number ends under workPhone and the earlier one under homePhone,
// so neither is lost.
INSTANTIATE_TEST_SUITE_P(
    Countries, Signature,
    ::testing::Values(
        SignatureCase{"UnitedStates",
                      "Jane Doe\nSales Manager\nAcme Widgets Inc.\n123 Main Street\nSpringfield, IL 62701\n"
                      "Phone: (217) 555-0123\nFax: (217) 555-0199\njane.doe@acme.com\nwww.acme.com",
                      {{"nameDict.first", "Jane"},
                       {"nameDict.last", "Doe"},
                       {"job", "Sales Manager"},
                       {"org", "Acme Widgets Inc."},
                       {"isCompany", Absent()},
                       {"workAddrDict.street", "123 Main Street"},
                       {"workAddrDict.city", "Springfield"},
                       {"workAddrDict.state", "IL"},
                       {"workAddrDict.postal", "62701"},
                       {"workPhone", phone("(217) 555-0123")},
                       {"homeFaxPhone", phone("(217) 555-0199")},
                       {"workEmail", "jane.doe@acme.com"},
                       {"workURL", "www.acme.com"}}},
        SignatureCase{"UnitedStatesTitleOnNameLineSuiteAndUSA",
                      "John Smith - Director of Operations\nGlobex Corporation\n1 Infinite Loop, Suite 300\n"
                      "Cupertino, CA 95014\nUSA\nMobile: 408-555-0147\njohn@globex.com",
                      {{"nameDict.first", "John"},
                       {"nameDict.last", "Smith"},
                       {"job", "Director of Operations"},
                       {"org", "Globex Corporation"},
                       {"workAddrDict.street", "1 Infinite Loop\rSuite 300"},
                       {"workAddrDict.city", "Cupertino"},
                       {"workAddrDict.state", "CA"},
                       {"workAddrDict.postal", "95014"},
                       {"workAddrDict.country", "United States"},
                       {"mobilePhone", phone("408-555-0147")},
                       {"workEmail", "john@globex.com"}}},
        SignatureCase{"UnitedKingdom",
                      "Dr. Emily Watson\nHead of Research\nNorthwind Ltd\n10 Downing Street\nLondon SW1A 2AA\n"
                      "United Kingdom\nTel: +44 20 7946 0958\nemily.watson@northwind.co.uk",
                      {{"nameDict.prefix", "Dr."},
                       {"nameDict.first", "Emily"},
                       {"nameDict.last", "Watson"},
                       {"job", "Head of Research"},
                       {"org", "Northwind Ltd"},
                       {"workAddrDict.street", "10 Downing Street"},
                       {"workAddrDict.city", "London"},
                       {"workAddrDict.postal", "SW1A 2AA"},
                       {"workAddrDict.country", "United Kingdom"},
                       {"workPhone", phone("+44 20 7946 0958")},
                       {"workEmail", "emily.watson@northwind.co.uk"}}},
        // The label left in front of the number is no address line ("phone" is no city).
        SignatureCase{"Canada",
                      "Pierre Tremblay\nDirecteur\nMaple Leaf Inc.\n500 Rue Sherbrooke Ouest\nMontreal, QC H3A 3C6\n"
                      "Canada\nphone 514-555-0182\npierre@mapleleaf.ca",
                      {{"nameDict.first", "Pierre"},
                       {"nameDict.last", "Tremblay"},
                       {"job", "Directeur"},
                       {"org", "Maple Leaf Inc."},
                       {"workAddrDict.street", "500 Rue Sherbrooke Ouest"},
                       {"workAddrDict.city", "Montreal"},
                       {"workAddrDict.state", "QC"},
                       {"workAddrDict.postal", "H3A 3C6"},
                       {"workAddrDict.country", "Canada"},
                       {"workPhone", phone("514-555-0182")},
                       {"workEmail", "pierre@mapleleaf.ca"}}},
        SignatureCase{"Italy",
                      "Mario Rossi\nVia Roma 12\n00184 Roma RM\nItaly\nmario.rossi@example.it\n+39 06 1234 5678",
                      {{"nameDict.first", "Mario"},
                       {"nameDict.last", "Rossi"},
                       {"workAddrDict.street", "Via Roma 12"},
                       {"workAddrDict.city", "Roma"},
                       {"workAddrDict.state", "RM"},
                       {"workAddrDict.postal", "00184"},
                       {"workAddrDict.country", "Italy"},
                       {"workEmail", "mario.rossi@example.it"},
                       {"workPhone", phone("+39 06 1234 5678")}}},
        // "Tel." left in front of the number is no city either.
        SignatureCase{"Germany",
                      "Hans Müller\nHauptstraße 5\n10115 Berlin\nGermany\nTel. +49 30 1234567\nhans@mueller.de",
                      {{"nameDict.first", "Hans"},
                       {"nameDict.last", "Müller"},
                       {"workAddrDict.street", "Hauptstraße 5"},
                       {"workAddrDict.city", "Berlin"},
                       {"workAddrDict.postal", "10115"},
                       {"workAddrDict.country", "Germany"},
                       {"workPhone", phone("+49 30 1234567")},
                       {"workEmail", "hans@mueller.de"}}},
        // The clean-up puts the person's row first; the name line then names a person.
        SignatureCase{"CompanyWithContactPerson",
                      "Acme Widgets Inc.\nContact: Bob Jones\n42 Elm Avenue\nChicago, IL 60601\n(312) 555-0100",
                      {{"org", "Acme Widgets Inc."},
                       {"nameDict.first", "Bob"},
                       {"nameDict.last", "Jones"},
                       {"isCompany", Absent()},
                       {"workAddrDict.street", "42 Elm Avenue"},
                       {"workAddrDict.city", "Chicago"},
                       {"workAddrDict.state", "IL"},
                       {"workAddrDict.postal", "60601"},
                       {"workPhone", phone("(312) 555-0100")}}},
        SignatureCase{"MessagingAndMail",
                      "Jane Doe\nAIM: janedoe42\njane@doe.com",
                      {{"nameDict.first", "Jane"},
                       {"workIM", "janedoe42"},
                       {"workIMType", qlonglong(0)},
                       {"workEmail", "jane@doe.com"}}},
        // The profile link of a service takes its key and flag; the later link replaces the label form.
        SignatureCase{"WebServiceProfiles",
                      "Jane Doe\nTwitter: janedoe\nhttp://twitter.com/jdoe",
                      {{"twitter", "twitter.com/jdoe"}, {"openTwitter", true}, {"workURL", Absent()}}},
        SignatureCase{"TwoWorkNumbers",
                      "Jane Doe\nWork: 217-555-0101\nWork: 217-555-0102",
                      {{"homePhone", phone("217-555-0101")}, {"workPhone", phone("217-555-0102")}}},
        // A second address goes to the other prefix, a third replaces it, a repeat is written once.
        SignatureCase{"SeveralMailAddresses",
                      "Jane Doe\njane@doe.com\njohn@doe.com\njane@doe.com\njim@doe.com",
                      {{"workEmail", "jane@doe.com"}, {"homeEmail", "jim@doe.com"}}},
        SignatureCase{"JobAfterDashOnNameLine",
                      "Jane Doe - Sales Manager\nAcme Inc",
                      {{"nameDict.first", "Jane"}, {"nameDict.last", "Doe"}, {"job", "Sales Manager"}, {"org", "Acme Inc"}}},
        SignatureCase{"WorkStreetWithSuite",
                      "Jane Doe\n1 Infinite Loop, Suite 300\nCupertino, CA 95014",
                      {{"workAddrDict.street", "1 Infinite Loop\rSuite 300"}, {"workAddrDict.city", "Cupertino"}}}),
    [](const ::testing::TestParamInfo<SignatureCase>& info) { return std::string(info.param.name); });

// --- Blank and one-line texts -----------------------------------------------------------------

struct OneLineCase {
    const char* name;
    const char* text;
    QVariantMap expected; // empty: the result is empty
    // False for texts made of blanks and line breaks only, which must leave the counter untouched.
    bool counted;         // totalEvaluations grows
};

void PrintTo(const OneLineCase& c, std::ostream* out)
{
    *out << c.name;
}

class OneLine : public Analysis, public ::testing::WithParamInterface<OneLineCase> {};

// Stricter than the signature tests: the whole map is compared, so one surplus key fails the case.
// For the same reason Absent() is no use in this table, since an entry with an invalid value is
// not equal to a missing entry.
TEST_P(OneLine, GivesItsToken)
{
    const QVariantMap result = analyze(QString::fromUtf8(GetParam().text));
    if (GetParam().expected.isEmpty())
        EXPECT_TRUE(result.isEmpty()) << utilities::describe(result).toStdString();
    else
        EXPECT_EQ(result, GetParam().expected) << utilities::describe(result).toStdString();
    // The expected count is exactly 1 or 0, which holds only if the settings start each test
    // without an earlier count.
    EXPECT_EQ(defaults().integerForKey("totalEvaluations"), GetParam().counted ? 1 : 0);
    expectSoundResult(result);
}

// A phone number that is the whole text is expected bare, without the marker and second half that
// phone() builds for longer texts. Letters turn into keypad digits: FLOWERS is 3-5-6-9-3-7-7,
// hence "1-800-3569377". The mail address given in capitals comes back in lower case.
INSTANTIATE_TEST_SUITE_P(
    Texts, OneLine,
    ::testing::Values(OneLineCase{"Empty", "", {}, false},
                      OneLineCase{"Blanks", " \t  ", {}, false},
                      OneLineCase{"OnlyLineBreaks", "\n\r\n\r\n", {}, false},
                      OneLineCase{"BlanksAndLineBreaks", " \r\n \t\n ", {}, false},
                      OneLineCase{"MailInCapitals", "JANE@EXAMPLE.COM", {{"workEmail", "jane@example.com"}}, true},
                      OneLineCase{"PhoneWithoutMarker", "555-867-5309", {{"workPhone", "555-867-5309"}}, true},
                      OneLineCase{"TollFreeInLetters", "1-800-FLOWERS", {{"workPhone", "1-800-3569377"}}, true},
                      OneLineCase{"WebAddress", "www.example.com", {{"workURL", "www.example.com"}}, true},
                      OneLineCase{"FirstName", "Jane", {{"nameDict.first", "Jane"}}, true},
                      OneLineCase{"CountryAlone", "Germany", {{"workAddrDict.country", "Germany"}}, true}),
    [](const ::testing::TestParamInfo<OneLineCase>& info) { return std::string(info.param.name); });

// --- Row separators --------------------------------------------------------------------------

class Separators : public Analysis, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(Separators, CutTheTextIntoRows)
{
    const QVariantMap result = analyze(QString::fromUtf8(GetParam().text));
    expectKeys(result, GetParam().expected);
    expectSoundResult(result);
}

// Shared by the cases whose separator really cuts the text, so each separator must lead to the
// same three rows. The number on its own row gives the bare digits "2175550101" before the marker
// and the text as written, "217-555-0101", after it.
const QVariantMap kThreeFields{{"nameDict.first", "Jane"},
                               {"nameDict.last", "Doe"},
                               {"org", "Acme Inc"},
                               {"workPhone", "2175550101" + engine::phoneValueMarker + "217-555-0101"}};

// The double slash counts only when it occurs twice, which is why it has a case on either side of
// that limit. The last case also ends with a line break, and the fields must come out the same as
// without it.
INSTANTIATE_TEST_SUITE_P(
    Texts, Separators,
    ::testing::Values(SignatureCase{"TwoDoubleSlashes", "Jane Doe // Acme Inc // 217-555-0101", kThreeFields},
                      // One " // " is no separator: the line stays whole and names no person.
                      SignatureCase{"OneDoubleSlash", "Jane Doe // Acme Inc",
                                    {{"org", "Jane Doe // Acme Inc"}, {"isCompany", true}}},
                      SignatureCase{"Commas", "Jane Doe, Acme Inc, 217-555-0101", kThreeFields},
                      SignatureCase{"Tabs", "Jane Doe\tAcme Inc\t217-555-0101", kThreeFields},
                      SignatureCase{"CarriageReturns", "Jane Doe\rAcme Inc\r217-555-0101", kThreeFields},
                      SignatureCase{"CarriageReturnLineFeeds", "Jane Doe\r\nAcme Inc\r\n217-555-0101\r\n", kThreeFields}),
    [](const ::testing::TestParamInfo<SignatureCase>& info) { return std::string(info.param.name); });

// --- Settings --------------------------------------------------------------------------------

TEST_F(Analysis, UnlabelledDataGoesUnderTheChosenPrefix)
{
    defaults().setIntegerForKey(1, "unlabelledDataUseHome");
    // Both keys are named, so the address must move to the other prefix and not be written under
    // both.
    expectKeys(analyze("jane@example.com"), {{"homeEmail", "jane@example.com"}, {"workEmail", Absent()}});
    // The same tool analyses the same text again; the Absent() for homeEmail also shows that
    // nothing of the first result is carried over.
    defaults().setIntegerForKey(2, "unlabelledDataUseHome");
    expectKeys(analyze("jane@example.com"), {{"workEmail", "jane@example.com"}, {"homeEmail", Absent()}});
}

TEST_F(Analysis, CountsEveryAnalysisOfText)
{
    // Starting from 41 shows that the counter is added to and not set anew. The blank text in the
    // middle does not count, so three calls give 41 + 2 = 43.
    defaults().setIntegerForKey(41, "totalEvaluations");
    analyze("Jane Doe\njane@doe.com");
    analyze("  \n ");
    analyze("555-867-5309");
    EXPECT_EQ(defaults().integerForKey("totalEvaluations"), 43);
}

TEST_F(Analysis, CapsLockTurnsDiagnosticsOnForOneAnalysis)
{
    keys.setModifiers(platform::CapsLockKey);
    analyze("Jane Doe\njane@doe.com");
    EXPECT_TRUE(tool->extractionDebugging());
    // The flag has to follow the key state at each analysis; releasing the key alone is not
    // enough, the next analysis is what switches the diagnostics off.
    keys.setModifiers(0);
    analyze("Jane Doe\njane@doe.com");
    EXPECT_FALSE(tool->extractionDebugging());
}

TEST_F(Analysis, DiagnosticRowsNeedLoggingOnAsWell)
{
    const QString text = "Jane Doe\njane@doe.com";
    keys.setModifiers(platform::CapsLockKey);
    // At this point Caps Lock is held but no log level has been set by the test, so the row dump
    // must be missing from the captured log.
    EXPECT_EQ(capturedLog([&] { analyze(text); }).find("POST CLEAN masterRowArray"), std::string::npos);
    // Caps Lock is still held from above, so the log level is the only thing that differs between
    // the two runs.
    defaults().setIntegerForKey(1, "appLogLevel");
    const std::string log = capturedLog([&] { analyze(text); });
    EXPECT_NE(log.find("POST CLEAN masterRowArray: (Jane Doe, jane@doe.com)"), std::string::npos) << log;
    EXPECT_NE(log.find("xCountry: United States"), std::string::npos) << log;
}

TEST_F(Analysis, ZapModeDropsTheRestOfARow)
{
    const QString text = "Jane Doe\nEmail jane@doe.com Marketing Dept\n12 Oak Road\nSpringfield, IL 62701";
    // The baseline run shows why the mode matters: what remains of the mail row, "Marketing Dept",
    // is taken for address text and "Marketing" becomes the city in place of "Springfield".
    expectKeys(analyze(text), {{"workAddrDict.city", "Marketing"}});
    defaults().setBoolForKey(true, zapMode);
    // With the rest of the mail row dropped, the address is read from the two rows that really
    // hold it.
    expectKeys(analyze(text), {{"workEmail", "jane@doe.com"},
                               {"workAddrDict.street", "12 Oak Road"},
                               {"workAddrDict.city", "Springfield"},
                               {"workAddrDict.state", "IL"},
                               {"workAddrDict.postal", "62701"}});
}

TEST_F(Analysis, OrganisationEvaluationOffTakesNoHintRows)
{
    const QString text = "Jane Doe\nAcme Widgets Inc.\n123 Main Street\nSpringfield, IL 62701";
    // Run first with the setting untouched, to prove that this text does give an organisation and
    // that the change below comes from the setting alone.
    expectKeys(analyze(text), {{"org", "Acme Widgets Inc."}, {"workAddrDict.street", "123 Main Street"}});
    defaults().setBoolForKey(false, evaluateOrgDataTEMP);
    // The two keys differ on purpose: org must be present with an empty text, while job must not
    // be there at all. The street shows that the address is still read.
    expectKeys(analyze(text), {{"org", ""}, {"job", Absent()}, {"workAddrDict.street", "123 Main Street"}});
}

TEST_F(Analysis, OrganisationOrderDecidesWhichRowIsTheTitle)
{
    // Two rows without digits in upper case read as organisation and title in the chosen order.
    const QString text = "Jane Doe\nACME WIDGETS\nSALES";
    // The text stays the same in both runs, so the two values must change places: with 1 the first
    // row is org and the second job, with 0 the other way round.
    defaults().setIntegerForKey(1, orgNameBeforeTitleTEMP);
    expectKeys(analyze(text), {{"org", "ACME WIDGETS"}, {"job", "SALES"}});
    defaults().setIntegerForKey(0, orgNameBeforeTitleTEMP);
    expectKeys(analyze(text), {{"job", "ACME WIDGETS"}, {"org", "SALES"}});
}

TEST_F(Analysis, NameWithoutPersonIsACompany)
{
    // Counterpart of the "CompanyWithContactPerson" case, where a contact row supplies a person
    // and isCompany is absent.
    expectKeys(analyze("Acme Widgets Inc.\n123 Main Street\nSpringfield, IL 62701"),
               {{"org", "Acme Widgets Inc."}, {"isCompany", true}});
}

// --- Country --------------------------------------------------------------------------------

TEST_F(Analysis, CountryFoundInTheTextBecomesXCountry)
{
    analyze("Mario Rossi\nVia Roma 12\n00184 Roma RM\nItaly");
    EXPECT_EQ(tool->xCountry(), country("IT"));
    // This text names no country, so the Italy found by the call before must give way to the
    // United States and not stay in force.
    analyze("Jane Doe\n123 Main Street\nSpringfield, IL 62701");
    EXPECT_EQ(tool->xCountry(), country("US"));
}

TEST_F(Analysis, ManualCountryStands)
{
    // The country and the flag are set together. The text argues against Canada twice, with a
    // United States style address and an "Italy" row, yet both the result and the tool must keep
    // Canada.
    tool->setXCountry(country("CA"));
    defaults().setBoolForKey(true, manualCountryAssigned);
    expectKeys(analyze("Jane Doe\n12 Oak Road\nSpringfield, IL 62701\nItaly"), {{"workAddrDict.country", "Canada"}});
    EXPECT_EQ(tool->xCountry(), country("CA"));
}

// --- Mended faults ---------------------------------------------------------------------------

// "Twitter: janedoe" on the name line leaves the label form behind, which the web-address test
// accepted again and again.
TEST_F(Analysis, TwitterNameOnTheNameLineEnds)
{
    const QVariantMap result = analyze("Twitter: janedoe");
    // Only the presence of the key is checked; the exact text of the value is left open.
    EXPECT_TRUE(result.contains("workURL"));
    // A range-for over a QVariantMap yields the values without their keys, so the doubled colon is
    // looked for in each field, not just in workURL.
    for (const QVariant& value : result)
        EXPECT_FALSE(value.toString().contains("Twitter::"));
    expectSoundResult(result);
}

// The country row at the top went, and the hand-over then took the real second row as the name line's.
TEST_F(Analysis, CountryOnTheFirstRowKeepsTheSecondRow)
{
    // The country stands above everything else here, so the organisation row is the one at risk
    // when that first row is taken out.
    const QVariantMap result = analyze("France\nAcme Widgets Inc.\n12 Rue de Rivoli\n75001 Paris");
    expectKeys(result, {{"org", "Acme Widgets Inc."},
                        {"workAddrDict.street", "12 Rue de Rivoli"},
                        {"workAddrDict.city", "Paris"},
                        {"workAddrDict.postal", "75001"},
                        {"workAddrDict.country", "France"}});
}

TEST_F(Analysis, ChosenCountryMissingFallsBackToTheLocaleCountry)
{
    // The flag claims a chosen country while there is none, which is the state the fallback has to
    // cope with.
    tool->setXCountry(nullptr);
    defaults().setBoolForKey(true, manualCountryAssigned);
    const QVariantMap result = analyze("Jane Doe\n217-555-0101");
    // The text names no country, so this value can only come from the fallback.
    expectKeys(result, {{"workAddrDict.country", "United States"}});
    // Only the half after the marker is compared, the number as it was written; the form of the
    // first half is not pinned down here.
    EXPECT_TRUE(result.value("workPhone").toString().endsWith(engine::phoneValueMarker + "217-555-0101"));
    EXPECT_EQ(tool->xCountry(), country("US"));
}

TEST_F(Analysis, UnknownDebugCountryFallsBackToTheLocaleCountry)
{
    // Italy is put in force first so that the United States below proves a fallback to the locale,
    // not that an earlier country was simply kept.
    tool->setXCountry(country("IT"));
    defaults().setBoolForKey(true, "isDebug");
    defaults().setStringForKey("Atlantis", "debugCountryName");
    analyze("Jane Doe\n217-555-0101");
    EXPECT_EQ(tool->xCountry(), country("US"));
    // A country code is accepted in this setting, and the lookup works again after the failed one
    // on the same tool.
    defaults().setStringForKey("DE", "debugCountryName");
    analyze("Jane Doe\n217-555-0101");
    EXPECT_EQ(tool->xCountry(), country("DE"));
}

// Before any country was in force, the first vacuum reduction read its phones without rules, and
// kept an order number (nine digits are no number in the United States).
TEST_F(Analysis, FirstVacuumAnalysisReadsPhonesByTheLocaleCountry)
{
    // The test has meaning only for the very first analysis. Stopping here keeps it from passing
    // for the wrong reason if the fixture ever sets a country beforehand.
    ASSERT_EQ(tool->xCountry(), nullptr);
    defaults().setBoolForKey(true, vacuumMode);
    const QVariantMap result = analyze("Order 123456789\n(217) 555-0123\ninfo@acme.com");
    // The whole map is compared, so the order number would be noticed under whichever key it
    // turned up.
    EXPECT_EQ(result, QVariantMap({{"workPhone", phone("(217) 555-0123")}, {"workEmail", "info@acme.com"}}));
}

// " usa" and " of america" are words, not fragments of "Usability" or "Americana".
TEST_F(Analysis, UnitedStatesTracesAreWholeWords)
{
    // " Usability" begins with the letters of " usa" when case is ignored. The word has to survive
    // whole in the city, with the last word of the row read as the state.
    expectKeys(analyze("Jane Doe\n12 Oak Road\nOhio Usability Lab"),
               {{"workAddrDict.street", "12 Oak Road"}, {"workAddrDict.city", "Ohio Usability"}, {"workAddrDict.state", "Lab"}});
    // The opposite case: here "USA" is a word of its own, and it must not spoil the state and
    // postal code in front of it.
    expectKeys(analyze("Jane Doe\nSpringfield, IL 62701 USA"),
               {{"workAddrDict.city", "Springfield"}, {"workAddrDict.state", "IL"}, {"workAddrDict.postal", "62701"}});
}

TEST_F(Analysis, VacuumAddressesStayWithTheirOwnText)
{
    defaults().setBoolForKey(true, vacuumMode);
    const QVariantMap vacuumed = analyze("Our offices:\n123 Main Street\nSpringfield, IL 62701\n456 Oak Avenue\n"
                                         "Chicago, IL 60601\nCall 217-555-0123\ninfo@acme.com");
    // The address blocks are filled in text order, the first under the work prefix and the second
    // under the home prefix. Street, city and postal code are checked in each, so a mix of the two
    // would show.
    expectKeys(vacuumed, {{"workAddrDict.street", "123 Main Street"},
                          {"workAddrDict.city", "Springfield"},
                          {"workAddrDict.postal", "62701"},
                          {"homeAddrDict.street", "456 Oak Avenue"},
                          {"homeAddrDict.city", "Chicago"},
                          {"homeAddrDict.postal", "60601"}});
    ASSERT_EQ(tool->addrs().size(), 2);

    // The tool has just held two addresses. An ordinary analysis of a text without one must not
    // pick them up again under either prefix.
    defaults().setBoolForKey(false, vacuumMode);
    expectKeys(analyze("Jane Doe\njane@doe.com"), {{"workAddrDict.street", Absent()},
                                                   {"workAddrDict.city", Absent()},
                                                   {"homeAddrDict.street", Absent()},
                                                   {"homeAddrDict.city", Absent()}});
}

// A one-line text keeps no line break of its end in its last field.
TEST_F(Analysis, OneLineTextWithLineBreakAtItsEnd)
{
    // Only the general rules are checked, since the point is the line feed at the end: it must not
    // reach the value of the last field.
    expectSoundResult(analyze("Jane Doe AIM: janedoe42 jane@doe.com http://www.doe.com http://doe.net\n"));
    expectSoundResult(analyze("Jane Doe, Acme Inc, 217-555-0101\r\n"));
}

// --- Vocabulary renewal ---------------------------------------------------------------------

TEST_F(Analysis, NewWordsCountAfterTheirSetterRan)
{
    const QString text = "Jane Doe\nFrobnitz Widgetry\n12 Quux Lane\nSpringfield, IL 62701";
    // The words go into the store only; the tool keeps its earlier vocabulary, which the check
    // before the setters confirms.
    addWord("company", "Widgetry");
    addWord("street", "Lane", "en", "Ln");
    EXPECT_FALSE(tool->phraseContainsAnyTagOfType("Frobnitz Widgetry", "org"));
    // The setters are called with empty lists for their side effect, after which the added words
    // count. Moving either call above the additions would defeat the test.
    tool->setOrgHints({});
    tool->setStreetHints({});
    EXPECT_TRUE(tool->phraseContainsAnyTagOfType("FROBNITZ WIDGETRY", "org"));
    // "Ln" was added as the short form of "Lane"; it is found here although the text writes it
    // with a full stop.
    EXPECT_TRUE(tool->containsStreetHintIncludeAbbreviations("12 Quux Ln.", true));
    expectKeys(analyze(text), {{"org", "Frobnitz Widgetry"}, {"workAddrDict.street", "12 Quux Lane"}});
}

TEST_F(Analysis, NewCountryCountsAfterASetterRan)
{
    // Shows that the name is unknown before it is added, so the match at the end can only come
    // from the new entry.
    EXPECT_EQ(tool->containsCountry("Springfield Atlantis"), nullptr);
    model::Country* atlantis = addCountry("XA", "Atlantis");
    // The setter has nothing to do with countries by its argument, yet running it is enough to
    // make the new country known to the tool.
    tool->setTriggers({});
    EXPECT_EQ(tool->containsCountry("Springfield Atlantis"), atlantis);
}

} // namespace
} // namespace carvello::testing

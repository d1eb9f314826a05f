/*
 * Checks how a line of text splits into the parts of a name, which texts may be a name at all, and
 * how letter case is changed. The person, organisation and suffix tables go through expectParts,
 * which calls parseName and compares all six parts, so a row states its empty parts as well as its
 * filled ones. Tests that depend on a setting store it in defaults() before the call. The table
 * tests of desiredCase pass case and rule as plain numbers and need no fixture; a last test lets
 * desiredCase read both from the settings.
 */
#include "VocabularyFixture.h"

#include "engine/NameCase.h"
#include "engine/NameParts.h"

namespace carvello::testing {
namespace {

namespace Key = engine::NamePartKey;

class Names : public VocabularyFixture {
protected:
    // Rows fill this by position and the fields all have one type, so changing their order would
    // shift the expectations without a compiler error. A part that is not there is written as "",
    // which also equals a null QString in a comparison.
    struct Parts {
        const char* prefix;
        const char* first;
        const char* nick;
        const char* last;
        const char* suffix;
        const char* org;
    };

    // The EXPECT checks do not stop at a mismatch, so a failing row reports each wrong part at
    // once, with the line as its label.
    void expectParts(const char* line, const Parts& want)
    {
        const QVariantMap got = tool->parseName(QString::fromUtf8(line));
        // A key missing from the map would read as an empty string and match an expected "". The
        // count catches that: an answer has six entries even when nothing was found.
        EXPECT_EQ(got.size(), 6) << line;
        EXPECT_EQ(got.value(Key::prefix).toString(), QString::fromUtf8(want.prefix)) << line;
        EXPECT_EQ(got.value(Key::first).toString(), QString::fromUtf8(want.first)) << line;
        EXPECT_EQ(got.value(Key::nick).toString(), QString::fromUtf8(want.nick)) << line;
        EXPECT_EQ(got.value(Key::last).toString(), QString::fromUtf8(want.last)) << line;
        EXPECT_EQ(got.value(Key::suffix).toString(), QString::fromUtf8(want.suffix)) << line;
        EXPECT_EQ(got.value(Key::org).toString(), QString::fromUtf8(want.org)) << line;
    }

    // An int rather than a bool, because 2 is tried as well. Of the values tried only 1 joins two
    // first names; 0 and 2 split alike.
    void presumeDoubleFirst(int value) { defaults().setIntegerForKey(value, "nameParserPresumeDoubleFirst"); }
};

TEST_F(Names, PersonLinesSplitIntoTheirParts)
{
    // Rows with three name words depend on this: under 0, "John Paul Smith" would give the last
    // name "Paul Smith".
    presumeDoubleFirst(1);
    const struct {
        const char* line;
        Parts parts;
    } cases[] = {
        {"dr john smith", {"Dr.", "john", "", "smith", "", ""}},
        {"Smith, John", {"", "John", "", "Smith", "", ""}},
        {"John Q. Smith", {"", "John Q.", "", "Smith", "", ""}},
        {"John Paul Smith", {"", "John Paul", "", "Smith", "", ""}},
        {"John Smith Jr.", {"", "John", "", "Smith", "Jr.", ""}},
        {"John Smith, Jr.", {"", "John", "", "Smith", "Jr.", ""}},
        {"John Smith III", {"", "John", "", "Smith", "III", ""}},
        {"John \"Jack\" Smith", {"", "John", "Jack", "Smith", "", ""}},
        {"\"Jack\"", {"", "Jack", "", "", "", ""}},
        {"John & Jane Smith", {"", "John & Jane", "", "Smith", "", ""}},
        {"John&Jane Smith", {"", "John & Jane", "", "Smith", "", ""}},
        {"Jane", {"", "Jane", "", "", "", ""}},
        {"John Q", {"", "John Q", "", "", "", ""}},
        {"Mary Ann van Dyke", {"", "Mary Ann", "", "van Dyke", "", ""}},
        // A lower-case particle and what follows it are the last name, whatever the word count.
        {"Jan van den Berg", {"", "Jan", "", "van den Berg", "", ""}},
        {"Pieter de Vries", {"", "Pieter", "", "de Vries", "", ""}},
        {"Ludwig von Beethoven", {"", "Ludwig", "", "von Beethoven", "", ""}},
        {"Ana Maria da Silva", {"", "Ana Maria", "", "da Silva", "", ""}},
        {"Jan Pieter van", {"", "Jan Pieter", "", "van", "", ""}},   // a particle that ends the line
        {"Church Smith", {"", "Church", "", "Smith", "", ""}},
        {"Dr.", {"Dr.", "", "", "", "", ""}},
        {"  John   Smith ,,", {"", "John", "", "Smith", "", ""}},
        {"", {"", "", "", "", "", ""}},
    };
    for (const auto& c : cases)
        expectParts(c.line, c.parts);
    // Spaces alone leave nothing to split, yet the answer keeps all six entries, each of them
    // empty.
    expectParts("   ", {"", "", "", "", "", ""});
    // A null line gets the full set of entries too, whereas parseCSZ answers a null line with an
    // empty map.
    EXPECT_EQ(tool->parseName(QString()).size(), 6);
}

TEST_F(Names, ThreeNameWordsFollowTheDoubleFirstSetting)
{
    const struct {
        int setting;
        const char* line;
        Parts parts;
    } cases[] = {
        {1, "John Paul Smith", {"", "John Paul", "", "Smith", "", ""}},
        {0, "John Paul Smith", {"", "John", "", "Paul Smith", "", ""}},
        {2, "John Paul Smith", {"", "John", "", "Paul Smith", "", ""}},
        {0, "John Q. Smith", {"", "John Q.", "", "Smith", "", ""}}, // an initial stays with the first name
        {1, "John & Jane Smith", {"", "John & Jane", "", "Smith", "", ""}},
        {0, "John & Jane Smith", {"", "John &", "", "Jane Smith", "", ""}},
        {0, "John&Jane Smith", {"", "John & Jane", "", "Smith", "", ""}},
    };
    for (const auto& c : cases) {
        // The fixture's existing tool follows the new value at the next parseName, so rows can
        // switch settings without building another tool.
        presumeDoubleFirst(c.setting);
        // expectParts reports only the line, and "John Paul Smith" occurs under three settings, so
        // the trace tells which one failed.
        SCOPED_TRACE(c.setting);
        expectParts(c.line, c.parts);
    }
}

// An organisation line lands in org whole and as written, with the name fields empty. The setting
// for double first names is left alone, as the one person here, "O0 Smith", has just two name
// words.
TEST_F(Names, LinesThatNameNoPersonAreOrganisations)
{
    const struct {
        const char* line;
        Parts parts;
    } cases[] = {
        {"Alpha Beta Gamma Delta Epsilon", {"", "", "", "", "", "Alpha Beta Gamma Delta Epsilon"}},
        {"Acme Inc", {"", "", "", "", "", "Acme Inc"}},
        {"First Church of Christ", {"", "", "", "", "", "First Church of Christ"}},
        {"Room 5 Design", {"", "", "", "", "", "Room 5 Design"}},
        {"J*hn Smith", {"", "", "", "", "", "J*hn Smith"}},
        {"Who? Smith", {"", "", "", "", "", "Who? Smith"}},
        {"a@b Smith", {"", "", "", "", "", "a@b Smith"}},
        {"Plus+ Smith", {"", "", "", "", "", "Plus+ Smith"}},
        {"O0 Smith", {"", "O0", "", "Smith", "", ""}}, // a zero is no organisation character
        // Too many words after the title: the title stays, the rest is the organisation.
        {"Dr. Alpha Beta Gamma Delta Epsilon", {"Dr.", "", "", "", "", "Alpha Beta Gamma Delta Epsilon"}},
        {"John & Jane Anne Marie Lou Smith", {"", "", "", "", "", "John & Jane Anne Marie Lou Smith"}},
    };
    for (const auto& c : cases)
        expectParts(c.line, c.parts);
}

// The suffix is taken only from the end of the name: its first letters elsewhere in the line
// (the "Ph" of Phil, the "Jr" in the middle) no longer swallow the name.
TEST_F(Names, SuffixIsTakenOnlyAsTheLastWord)
{
    // Fixed so that the result for a line of three words, such as "Phil Smith PhD", does not hang
    // on the setting's default.
    presumeDoubleFirst(1);
    const struct {
        const char* line;
        Parts parts;
    } cases[] = {
        {"Phil Smith PhD", {"", "Phil", "", "Smith", "PhD", ""}},
        {"Dr. Phil Smith, PhD", {"Dr.", "Phil", "", "Smith", "PhD", ""}},
        {"Mark Smith MD", {"", "Mark", "", "Smith", "MD", ""}},
        {"John Jr. Smith", {"", "John", "", "Smith", "Jr.", ""}},
        {"john smith jr.", {"", "john", "", "smith", "jr.", ""}}, // the line's own spelling
        {"Phil Smith", {"", "Phil", "", "Smith", "", ""}},
    };
    for (const auto& c : cases)
        expectParts(c.line, c.parts);
}

// The type matters where the row carries a label of its own: "Last Name: Smith" is refused as
// "first" and accepted as "last", while plain "Smith" passes as both. Four words still pass as a
// last name, five do not.
TEST_F(Names, MightBeNameRejectsWhatCannotBeAName)
{
    const struct {
        const char* row;
        const char* type;
        bool might;
    } cases[] = {
        {"Jo", "first", false},             // too short
        {"jo@acme", "first", false},
        {"John 2nd", "first", false},
        {"Alpha Beta Gamma Delta Epsilon", "last", false},
        {"Alpha Beta Gamma Delta", "last", true},
        {"Acme Inc", "last", false},        // organisation hint
        {"Sales Manager", "last", false},   // job hint
        {"12 Main", "last", false},
        {"Elm Street", "last", false},      // street word
        {"Elm St", "last", false},          // street abbreviation
        {"Last Name: Smith", "first", false},
        {"Last Name: Smith", "last", true},
        {"First Name: John", "last", false},
        {"First Name: John", "first", true},
        {"Smith", "last", true},
        {"Smith", "first", true},
    };
    // The message needs the type as well, because the same row text occurs with both types.
    for (const auto& c : cases)
        EXPECT_EQ(tool->mightBeNameOfType(QString::fromUtf8(c.row), QString::fromUtf8(c.type)), c.might)
            << c.row << " / " << c.type;
}

TEST(DesiredCase, TableOfCaseAndRule)
{
    // Columns: the text in lower case, in upper case, in mixed case.
    const struct {
        // The target form: 1 is upper case, 2 capitalises each word, 3 is lower case. Other
        // values, here 0 and 4, leave the text alone.
        int nameCase;
        // Which texts are changed: 0 all of them, 1 those in lower case, 2 those in upper case, 3
        // both of these but not mixed ones. With case 2 and rule 1, "john smith" becomes "John
        // Smith" and "JOHN SMITH" stays. Rules outside 0 to 3 change nothing.
        int rule;
        const char* lower;
        const char* upper;
        const char* mixed;
    } cases[] = {
        {1, 0, "JOHN SMITH", "JOHN SMITH", "JOHN SMITH"},
        {1, 1, "JOHN SMITH", "JOHN SMITH", "John smith"},
        {1, 2, "john smith", "JOHN SMITH", "John smith"},
        {1, 3, "JOHN SMITH", "JOHN SMITH", "John smith"},
        {2, 0, "John Smith", "John Smith", "John Smith"},
        {2, 1, "John Smith", "JOHN SMITH", "John smith"},
        {2, 2, "john smith", "John Smith", "John smith"},
        {2, 3, "John Smith", "John Smith", "John smith"},
        {3, 0, "john smith", "john smith", "john smith"},
        {3, 1, "john smith", "JOHN SMITH", "John smith"},
        {3, 2, "john smith", "john smith", "John smith"},
        {3, 3, "john smith", "john smith", "John smith"},
        {0, 0, "john smith", "JOHN SMITH", "John smith"},
        {4, 0, "john smith", "JOHN SMITH", "John smith"},
        {2, 4, "john smith", "JOHN SMITH", "John smith"},
        {2, -1, "john smith", "JOHN SMITH", "John smith"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "nameCase " << c.nameCase << " rule " << c.rule);
        EXPECT_EQ(engine::desiredCase("john smith", c.nameCase, c.rule), QString::fromUtf8(c.lower));
        EXPECT_EQ(engine::desiredCase("JOHN SMITH", c.nameCase, c.rule), QString::fromUtf8(c.upper));
        // The mixed sample is "John smith" and not "John Smith", so that a text left alone differs
        // from one capitalised by case 2.
        EXPECT_EQ(engine::desiredCase("John smith", c.nameCase, c.rule), QString::fromUtf8(c.mixed));
    }
}

// Rule 0 is used because it changes longer texts of any spelling, so a text that stays the same
// here stays because of its length.
TEST(DesiredCase, ShortEmptyAndAbsentTextsStayAsTheyAre)
{
    for (int nameCase = 1; nameCase <= 3; ++nameCase) {
        // Both spellings are needed: upper case as the target would not alter "ABC" anyway, and
        // lower case would not alter "abc".
        EXPECT_EQ(engine::desiredCase("ABC", nameCase, 0), "ABC");
        EXPECT_EQ(engine::desiredCase("abc", nameCase, 0), "abc");
        EXPECT_EQ(engine::desiredCase("", nameCase, 0), "");
        // QString compares null and empty as equal, so only isNull shows that a null text comes
        // back null.
        EXPECT_TRUE(engine::desiredCase(QString(), nameCase, 0).isNull());
    }
    // Four characters is the shortest length that is converted; three are still kept.
    EXPECT_EQ(engine::desiredCase("ABCD", 3, 0), "abcd");
    // Digits do not stop a text from counting as upper case under rule 2. The length limit applies
    // to the whole text, so the short word "ST" is capitalised too.
    EXPECT_EQ(engine::desiredCase("12 MAIN ST", 2, 2), "12 Main St");
}

TEST_F(Names, DesiredCaseReadsTheSettings)
{
    EXPECT_EQ(engine::desiredCase("JOHN SMITH", defaults()), "JOHN SMITH"); // both absent: rule 0, no case
    // Case 2 with rule 2 capitalises words, but only in texts written in capitals, so of the next
    // three texts only the first changes.
    defaults().setIntegerForKey(2, engine::nameCaseKey);
    defaults().setIntegerForKey(2, engine::nameCaseRuleKey);
    EXPECT_EQ(engine::desiredCase("JOHN SMITH", defaults()), "John Smith");
    EXPECT_EQ(engine::desiredCase("john smith", defaults()), "john smith");
    EXPECT_EQ(engine::desiredCase("John smith", defaults()), "John smith");
    defaults().setStringForKey("3", engine::nameCaseRuleKey); // read as the object's integer value
    // Rule 2 left this same text alone a moment ago; rule 3 covers lower case too, so the change
    // proves that the string "3" was read as a number.
    EXPECT_EQ(engine::desiredCase("john smith", defaults()), "John Smith");
}

} // namespace
} // namespace carvello::testing

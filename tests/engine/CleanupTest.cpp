/*
 * Gives lists of text rows to cleanupArray and compares the whole answer, so the order of rows and
 * blanks left at their ends count too. The cases follow the row rules: the first two rows may
 * become a name, decoration goes, lone labels join numbers, and long rows are cut at separators,
 * wide gaps, phone labels or web addresses. Many inputs begin with "Suite 100", a row that comes
 * back unchanged, so that the row under test is not the first.
 */
#include "VocabularyFixture.h"

namespace carvello::testing {
namespace {

class Cleanup : public VocabularyFixture {
protected:
    void SetUp() override
    {
        VocabularyFixture::SetUp();
        // Set after the base SetUp so that this value is in force when a test runs; the expected
        // rows below hold for a limit of 3.
        defaults().setIntegerForKey(3, "maxWordsInJobOrOrgName");
    }

    void expectCleaned(const std::vector<const char*>& input, const std::vector<const char*>& output)
    {
        QStringList in;
        for (const char* row : input)
            in << QString::fromUtf8(row);
        QStringList out;
        for (const char* row : output)
            out << QString::fromUtf8(row);
        EXPECT_EQ(tool->cleanupArray(in), out) << in.join(" / ").toStdString();
    }
};

TEST_F(Cleanup, EmptyInputGivesNoRows)
{
    expectCleaned({}, {});
    expectCleaned({"", ""}, {});
    // A row of a single character is dropped, even when it is the only one.
    expectCleaned({"x"}, {});
}

TEST_F(Cleanup, TheFirstTwoRowsMayFormOrOrderTheName)
{
    // A first and a last name are joined, and their labels go. If the second row is the name and
    // the first an organisation, they change places; a job title in front stays where it is.
    const struct {
        std::vector<const char*> input;
        std::vector<const char*> output;
    } cases[] = {
        {{"John", "Smith"}, {"John Smith"}},
        {{"Acme Inc", "John Smith"}, {"John Smith", "Acme Inc"}},
        {{"First Name: John", "Last Name: Smith"}, {"John Smith"}},
        // Too long to be one name: both rows are cleaned on their own.
        {{"Johnathan Alexander", "Smithsonian-Wellington"}, {"Johnathan Alexander", "Smithsonian-Wellington"}},
        {{"Sales Manager", "John Smith"}, {"Sales Manager", "John Smith"}},
    };
    for (const auto& c : cases)
        expectCleaned(c.input, c.output);
}

TEST_F(Cleanup, DecorationAndSeparatorLinesGo)
{
    // Being short or repeating a character is not enough to be dropped: aa and aba go, but ab and
    // 11 stay. Stars around a word are stripped and the word kept. A no-break space becomes a
    // blank, while U+FFFC and U+200E vanish.
    const struct {
        std::vector<const char*> input;
        std::vector<const char*> output;
    } cases[] = {
        {{"Suite 100", "~~~~~", "aa", "aba", "ab", "11", "=====", "** Acme **"}, {"Suite 100", "ab", "11", "Acme"}},
        {{"Suite 100", "\t\u2022\tFirst item"}, {"Suite 100", "First item"}},
        {{"Suite 100", "Acme\u00A0Corp\uFFFC\u200E"}, {"Suite 100", "Acme Corp"}},
    };
    for (const auto& c : cases)
        expectCleaned(c.input, c.output);
}

TEST_F(Cleanup, ASocialServiceRowEndsTheRows)
{
    // Boston is lost as well, since nothing after the stop row is read. Blanks around the name do
    // not matter, and "book" and "a" stop the rows too, though neither is a full service name.
    for (const char* stop : {"Facebook", "book", "RSS", "a", "  LinkedIn  "})
        expectCleaned({"Suite 100", stop, "Boston"}, {"Suite 100"});
}

TEST_F(Cleanup, ALonePhoneLabelJoinsTheNumberThatFollows)
{
    // "555-1234" has one character that is not a digit, so it joins. Only one label waits at a
    // time: Fax replaces Phone, and a label that never meets a number is dropped.
    const struct {
        std::vector<const char*> input;
        std::vector<const char*> output;
    } cases[] = {
        {{"Suite 100", "Phone", "555-1234"}, {"Suite 100", "Phone: 555-1234"}},
        // Six characters that are not digits: no join; the label waits for a later number.
        {{"Suite 100", "Phone", "+1 (555) 123-4567", "555-9876"},
         {"Suite 100", "+1 (555) 123-4567", "Phone: 555-9876"}},
        {{"Suite 100", "Phone", "Fax", "555-9876"}, {"Suite 100", "Fax: 555-9876"}},
        {{"Suite 100", "Phone"}, {"Suite 100"}},
    };
    for (const auto& c : cases)
        expectCleaned(c.input, c.output);
}

TEST_F(Cleanup, RowsAreCutAtTheSeparatorsTheyHold)
{
    // A small l between blanks cuts like a bar. A tab cuts too, except after a phone label, where
    // it becomes a blank so that the label keeps its number: "John\tPhone\t555-1234" gives John
    // and "Phone 555-1234".
    const struct {
        std::vector<const char*> input;
        std::vector<const char*> output;
    } cases[] = {
        {{"Sales Manager | Acme Corp"}, {"Sales Manager", "Acme Corp"}},
        {{"Acme Corp Phone: 555-1234 | John"}, {"Acme Corp", "Phone: 555-1234", "John"}},
        {{"Web: acme | Fax: 555"}, {"acme", "Fax: 555"}}, // non-phone labels go, phone labels stay
        {{"Sales Manager l Acme Corp"}, {"Sales Manager", "Acme Corp"}},
        {{"Sales Manager \u00B7 Acme Corp"}, {"Sales Manager", "Acme Corp"}},
        {{"John\tPhone\t555-1234"}, {"John", "Phone 555-1234"}},
        {{"Phone\t555-1234"}, {"Phone 555-1234"}},
        {{"12 Main\tBoston"}, {"12 Main", "Boston"}},
        {{"Sales + Support + Service"}, {"Sales", "Support", "Service"}},
        {{"Sales / Marketing"}, {"Sales", "Marketing"}},
        {{"Suite 1", "Suite 2", "Boston, MA, USA, Earth"}, {"Suite 1", "Suite 2", "Boston", "MA", "USA", "Earth"}},
        {{"Boston, MA, USA, Earth"}, {"Boston, MA, USA, Earth"}}, // only once other rows are collected
    };
    for (const auto& c : cases)
        expectCleaned(c.input, c.output);
}

TEST_F(Cleanup, WideGapsSeparateLabelsAndValues)
{
    // Six blanks are a wide gap: after a label they turn into ": ", between other words they cut
    // the row. Three blanks shrink to one.
    const struct {
        std::vector<const char*> input;
        std::vector<const char*> output;
    } cases[] = {
        {{"Suite 100", "Nickname      Jack"}, {"Suite 100", "Nickname: Jack"}},
        {{"Suite 100", "Acme      Boston      Sales"}, {"Suite 100", "Acme", "Boston", "Sales"}},
        // A narrower gap, or " -- ", only parts what a separator of the phrase parts.
        {{"Suite 100", "Acme   Boston"}, {"Suite 100", "Acme Boston"}},
        {{"Suite 100", "Acme -- Boston"}, {"Suite 100", "Acme Boston"}},
        {{"Suite 100", "Sales Director   Acme - Boston"}, {"Suite 100", "Sales Director Acme", "Boston"}},
    };
    for (const auto& c : cases)
        expectCleaned(c.input, c.output);
}

TEST_F(Cleanup, LongNumbersAreCutAtTheirPhoneLabels)
{
    // The pieces come out from the last label to the first, so Fax leads. The Phone piece keeps
    // the blank that stood before Fax.
    expectCleaned({"Phone 555-123-4567 Fax 555-123-9999"}, {"Fax 555-123-9999", "Phone 555-123-4567 "});
    // The labelled numbers leave the row literally: pattern characters in them do not matter.
    expectCleaned({"Phone (555) 123-4567 Fax [555] 123.9999"}, {"Fax [555] 123.9999", "Phone (555) 123-4567 "});
}

TEST_F(Cleanup, WebRows)
{
    // The web address comes out first, then a mail address, then the words left over, closed up
    // into one row. The rest is quoted only when long and uncut: "Mail via" is too short, and "See
    // and, Boston" is cut at its comma. A row that also holds a phone number stays whole.
    const struct {
        std::vector<const char*> input;
        std::vector<const char*> output;
    } cases[] = {
        {{"http://www.acme.com/a1"}, {"http://www.acme.com/a1"}},
        // A service name before the address: the row whole, and no empty quoted rest after it.
        {{"Suite 100", "Twitter: http://twitter.com/jsmith"}, {"Suite 100", "Twitter: http://twitter.com/jsmith"}},
        // A long rest that no separator cuts is marked as a slogan.
        {{"Suite 100", "Visit http://acme.com for the best deals"},
         {"Suite 100", "http://acme.com", "\"Visit for the best deals\""}},
        {{"Suite 100", "See http://acme.com and, Boston"}, {"Suite 100", "http://acme.com", "See and", "Boston"}},
        {{"Suite 100", "Mail john@acme.com via http://acme.com"}, {"Suite 100", "http://acme.com", "john@acme.com", "Mail via"}},
        {{"Suite 100", "Call 555-1234 or see http://acme.com"}, {"Suite 100", "Call 555-1234 or see http://acme.com"}},
    };
    for (const auto& c : cases)
        expectCleaned(c.input, c.output);
}

TEST_F(Cleanup, ShortRowsWithoutDigitsAppearOnce)
{
    // The second Acme goes, but the repeated number stays because rows with digits are not checked
    // for repeats.
    expectCleaned({"Suite 100", "Acme", "555-1234", "Acme", "555-1234"}, {"Suite 100", "Acme", "555-1234", "555-1234"});
}

} // namespace
} // namespace carvello::testing

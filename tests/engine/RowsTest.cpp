#include "VocabularyFixture.h"

#include "model/Country.h"

namespace carvello::testing {
namespace {

using Rows = VocabularyFixture;

QStringList rows(std::initializer_list<const char*> list)
{
    return words(list);
}

TEST_F(Rows, BustThisLineSplitsAtTabsBarsTokensOrWideGaps)
{
    const struct {
        const char* line;
        QStringList rows;
    } cases[] = {
        {"", {}},
        {"no separator here", {}},
        {"John Smith\tAcme\t\t555-1234", rows({"John Smith", "Acme", "", "555-1234"})},
        {"John Smith|Acme", rows({"John Smith", "Acme"})},
        {"John Smith  Acme Inc  Boston", rows({"John Smith", "Acme Inc", "Boston"})},
        {"John Smith   Acme", rows({"John Smith", " Acme"})},  // three spaces: the piece keeps one
        {"John Smith    Acme", rows({"John Smith", "Acme"})},  // four spaces: one separator
        {"John Smith john@acme.com www.acme.com Boston", rows({"John Smith", "john@acme.com", "www.acme.com", "Boston"})},
        {"John Smith john@acme.com", rows({"John Smith", "john@acme.com"})},
        {"\"John Smith\" www.acme.com", rows({"John Smith", "www.acme.com"})},
        // What follows the last token is cut at every comma, uncleaned.
        {"www.acme.com Boston, MA ,USA", rows({"www.acme.com", "Boston", " MA ", "USA"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool->bustThisLine(QString::fromUtf8(c.line)), c.rows) << c.line;
    EXPECT_TRUE(tool->bustThisLine(QString()).isEmpty());
}

TEST_F(Rows, BustByLabelsJoinsTheFirstAndLastNameFields)
{
    const struct {
        const char* line;
        QStringList rows;
    } cases[] = {
        {"", {}},
        {"First Name John Last Name Smith Phone 555-1234", rows({"John Smith", "555-1234"})},
        // While the name is being joined, a value before the first-name label is dropped.
        {"Email john@acme.com First Name John Last Name Smith Fax 555-9876", rows({"John Smith", "555-9876"})},
        {"Contact John Smith Phone 555-1234 Fax 555-9876", rows({"John Smith", "555-1234", "555-9876"})},
        {"Phone 555-1234", rows({"555-1234"})},
        {"Phone", rows({""})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool->bustByLabels(QString::fromUtf8(c.line)), c.rows) << c.line;
}

TEST_F(Rows, PhraseBusterCutsAtTheFirstSeparatorItHolds)
{
    const struct {
        const char* phrase;
        bool useComma;
        QStringList rows;
    } cases[] = {
        {"Sales Director - Boston", false, rows({"Sales Director", "Boston"})},
        {"John Smith -- Sales - Boston", false, rows({"John Smith", "Sales - Boston"})},
        {"John Smith \u2013 Boston", false, rows({"John Smith", "Boston"})},
        {"John Smith \u2022 Boston", false, rows({"John Smith", "Boston"})},
        {"John Smith \\U2013 Boston", false, rows({"John Smith", "Boston"})},
        {"John Smith \\u2022 Boston", false, rows({"John Smith", "Boston"})}, // the escape form, case ignored
        {"John Smith  Boston", false, rows({"John Smith", "Boston"})},
        // A street line keeps its " - " and is cut at a later separator.
        {"12 Main Street - Suite 5  Boston", false, rows({"12 Main Street - Suite 5", "Boston"})},
        {"12 Main Street - Suite 5", false, {}},
        // An organisation is never cut, unless a job title shares the phrase.
        {"Acme Inc - Boston", false, {}},
        {"Acme Inc - Sales Manager", false, rows({"Acme Inc", "Sales Manager"})},
        {"Boston, MA", true, rows({"Boston", "MA"})},
        {"Boston, MA", false, {}},
        {"Phone - 555-1234", false, rows({"555-1234"})}, // a bare label is no row
        {"no separator", true, {}},
        {"", true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tool->phraseBusterUseComma(QString::fromUtf8(c.phrase), c.useComma), c.rows) << c.phrase;
}

TEST_F(Rows, RemoveDuplicatesKeepsFirstCopiesAndDropsShortLabels)
{
    const QStringList input = rows({"Acme", "555-1234", "Acme", "acme", "Telephone N:", "Telephone No:", "555-1234",
                                    "Telephone No:", "Phone:", "Phone:x"});
    EXPECT_EQ(tool->removeDuplicates(input), rows({"Acme", "555-1234", "acme", "Telephone No:", "Phone:x"}));
    EXPECT_TRUE(tool->removeDuplicates({}).isEmpty());
}

class VacuumRows : public Rows {
protected:
    QString street(qsizetype i) const { return tool->addrs().at(i).toMap().value(tool->streetLabel()).toString(); }
    QString city(qsizetype i) const { return tool->addrs().at(i).toMap().value(tool->cityLabel()).toString(); }
};

TEST_F(VacuumRows, ContactRowsAreKeptAndAddressBlocksGathered)
{
    const QStringList kept = tool->reduceArrayUsingCountry(
        rows({"John Smith", "100 Main Street", "Springfield, IL 62704", "(217) 555-1234", "", "200 Oak Avenue",
              "Boston, MA 02101", "john@acme.com", "(217) 555-1234", "www.acme.com"}),
        us);
    EXPECT_EQ(kept, rows({"(217) 555-1234", "john@acme.com", "(217) 555-1234", "www.acme.com"}));
    ASSERT_EQ(tool->addrs().size(), 2);
    EXPECT_EQ(street(0), "100 Main Street");
    EXPECT_EQ(city(0), "Springfield");
    EXPECT_EQ(street(1), "200 Oak Avenue");
    EXPECT_EQ(city(1), "Boston");

    // The next reduction starts from an empty list.
    EXPECT_TRUE(tool->reduceArrayUsingCountry(rows({"nothing here"}), us).isEmpty());
    EXPECT_TRUE(tool->addrs().isEmpty());
}

// Two addresses without a blank row between them form one block of four rows, which reads as no
// address at all; the block is cut at its second street row so that both addresses survive.
TEST_F(VacuumRows, ABlockOfTwoAddressesIsCutAtItsNextStreetRow)
{
    const struct {
        QStringList rows;
        QStringList streets;
        QStringList cities;
    } cases[] = {
        {rows({"100 Main Street", "Springfield, IL 62704", "(217) 555-1234", "200 Oak Avenue", "Boston, MA 02101"}),
         rows({"100 Main Street", "200 Oak Avenue"}), rows({"Springfield", "Boston"})},
        // A second street line stays with its address.
        {rows({"100 Main Street", "Building 5 Road", "Springfield, IL 62704", "200 Oak Avenue", "Boston, MA 02101"}),
         rows({"100 Main Street\rBuilding 5 Road", "200 Oak Avenue"}), rows({"Springfield", "Boston"})},
        {rows({"1 Elm Road", "Austin, TX 73301", "2 Main Street", "Springfield, IL 62704", "3 Oak Avenue",
               "Boston, MA 02101"}),
         rows({"1 Elm Road", "2 Main Street", "3 Oak Avenue"}), rows({"Austin", "Springfield", "Boston"})},
        {rows({"100 Main Street", "Springfield, IL 62704"}), rows({"100 Main Street"}), rows({"Springfield"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows.join(" / ").toStdString());
        tool->reduceArrayUsingCountry(c.rows, us);
        ASSERT_EQ(tool->addrs().size(), c.streets.size());
        for (qsizetype i = 0; i < c.streets.size(); ++i) {
            EXPECT_EQ(street(i), c.streets[i]);
            EXPECT_EQ(city(i), c.cities[i]);
        }
    }
}

TEST_F(VacuumRows, ABlockStartsOnlyAtAShortStreetRow)
{
    tool->reduceArrayUsingCountry(rows({"one two three four five six seven eight Street", "Springfield, IL 62704"}), us);
    EXPECT_TRUE(tool->addrs().isEmpty());
    // A long row ends the block and is passed over.
    tool->reduceArrayUsingCountry(rows({"100 Main Street", "one two three four five six seven eight nine",
                                        "Springfield, IL 62704"}),
                                  us);
    ASSERT_EQ(tool->addrs().size(), 1);
    EXPECT_EQ(street(0), "100 Main Street");
    EXPECT_EQ(city(0), "");
}

} // namespace
} // namespace carvello::testing

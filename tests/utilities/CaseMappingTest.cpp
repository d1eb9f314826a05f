/*
 * Checks that capitalizedString raises the first letter of a word and lowers the rest, where
 * whitespace starts a new word but a hyphen or an apostrophe does not.
 */
#include "utilities/CaseMapping.h"

#include <gtest/gtest.h>

namespace carvello::utilities {
namespace {

TEST(CaseMapping, CapitalizedStringUpperCasesEachWordStart)
{
    struct Case {
        QString text;
        QString capitalized;
    };
    const Case cases[] = {
        {"new york", "New York"},
        {"NEW YORK", "New York"},
        {"mary-jane o'neil", "Mary-jane O'neil"},
        {"  two\tspaces\rand\nlines", "  Two\tSpaces\rAnd\nLines"},
        {QString::fromUtf8("émile zola"), QString::fromUtf8("Émile Zola")},
        {QString::fromUtf8("\U00010428x"), QString::fromUtf8("\U00010400x")}, // a letter outside the BMP
        {"12th street", "12th Street"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(capitalizedString(c.text), c.capitalized) << qPrintable(c.text);
    // QString's == treats null and empty as equal, so the "" row cannot show that null stays null.
    EXPECT_TRUE(capitalizedString(QString()).isNull());
    EXPECT_FALSE(capitalizedString(QStringLiteral("")).isNull());
}

} // namespace
} // namespace carvello::utilities

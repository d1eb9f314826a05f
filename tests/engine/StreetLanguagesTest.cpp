// The languages a street row is written in, by whole street words and by the ends of compounds.
#include "engine/StreetLanguages.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using engine::StreetLanguages;

TEST(StreetLanguages, ByWholeWordsAndCompoundEnds)
{
    const StreetLanguages languages({
        {QStringLiteral("Via"), QStringLiteral(""), QStringLiteral("it")},
        {QStringLiteral("Calle"), QStringLiteral(""), QStringLiteral("es")},
        {QStringLiteral("Calle"), QStringLiteral(""), QStringLiteral("it")},
        {QStringLiteral("Avenida"), QStringLiteral("Av."), QStringLiteral("pt")},
        {QStringLiteral("Weg"), QStringLiteral(""), QStringLiteral("de")},
        {QStringLiteral("Gatan"), QStringLiteral(""), QStringLiteral("sv")},
        {QStringLiteral("Gate"), QStringLiteral("Gt"), QStringLiteral("no")},
        {QStringLiteral("Ring"), QStringLiteral(""), QStringLiteral("de")},
        {QStringLiteral("Street"), QStringLiteral("St"), QStringLiteral("en")},
    });
    const struct {
        const char* row;
        QStringList expected;
    } cases[] = {
        {"Via Roma 1", {"it"}},
        {"Calle Mayor 7", {"es", "it"}},
        {"Av. Paulista 1000", {"pt"}},
        {"Lindenweg 4", {"de"}},
        {"KUNGSGATAN 5", {"sv"}},
        {"Karl Johans gate 1", {"no"}},
        {"Weg 3", {"de"}},
        // Too short a compound, or an end that other words share, is no street word.
        {"Xweg 3", {}},
        {"Southgate 5", {}},
        {"Bearing 2", {}},
        {"Viaduct 4", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languages.languagesOf(QString::fromUtf8(c.row)), c.expected) << c.row;
}

} // namespace
} // namespace carvello::testing

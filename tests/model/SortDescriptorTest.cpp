/*
 * Checks sorting of a list of maps by one or more keys, each ascending or descending. Each row is
 * flattened to a "name/n" text, so a single list comparison shows both the order by key and what
 * became of equal rows.
 */
#include "model/SortDescriptor.h"

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using model::SortDescriptor;
using model::sortedUsingDescriptors;

QStringList namesOf(const QVariantList& maps)
{
    QStringList names;
    for (const QVariant& map : maps)
        names << map.toMap().value("name").toString() + "/" + map.toMap().value("n").toString();
    return names;
}

// An invalid QVariant leaves its key out of the map instead of storing an empty value, so
// entry(QVariant(), 4) has no "name" and is listed as "/4".
QVariantMap entry(const QVariant& name, const QVariant& n)
{
    QVariantMap map;
    if (name.isValid())
        map["name"] = name;
    if (n.isValid())
        map["n"] = n;
    return map;
}

TEST(SortDescriptor, OrdersPlainlyByEachKeyInTurn)
{
    // The three "alpha" rows come as 10, 9, 9.5, sorted neither up nor down, so a sort by name
    // alone shows whether equal rows keep their input order.
    const QVariantList maps{entry("norvégien", 1), entry("néerlandais", 2), entry("Zulu", 3), entry("alpha", 10),
                            entry(QVariant(), 4), entry("alpha", 9), entry("alpha", 9.5)};
    struct Case {
        QList<SortDescriptor> descriptors;
        QStringList expected;
    };
    const Case cases[] = {
        // Code units: upper case before lower, "o" before "é"; absent first; equal keys keep their order.
        {{{"name", true}}, {"/4", "Zulu/3", "alpha/10", "alpha/9", "alpha/9.5", "norvégien/1", "néerlandais/2"}},
        {{{"name", false}}, {"néerlandais/2", "norvégien/1", "alpha/10", "alpha/9", "alpha/9.5", "Zulu/3", "/4"}},
        // Numbers by value, not as text.
        {{{"name", true}, {"n", true}}, {"/4", "Zulu/3", "alpha/9", "alpha/9.5", "alpha/10", "norvégien/1", "néerlandais/2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesOf(sortedUsingDescriptors(maps, c.descriptors)), c.expected);
}

} // namespace
} // namespace carvello::testing

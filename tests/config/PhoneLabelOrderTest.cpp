#include "app/config/PhoneLabelOrder.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>

namespace carvello::testing {
namespace {

using app::PhoneLabelOrder::changed;

bool distinctKeys(const QList<int>& values)
{
    QSet<int> seen;
    for (int value : values) {
        if (value < 0 || value > 4 || seen.contains(value))
            return false;
        seen.insert(value);
    }
    return values.size() == 4;
}

// Every start of four distinct values, and from each every sequence of three changes (any pop-up
// to any value): the four stay distinct, the changed pop-up shows what the user chose, and only
// the pop-up that held that value moves, to the value that was freed.
TEST(PhoneLabelOrder, EveryOrderOfChangesKeepsTheFourDistinct)
{
    QList<QList<int>> starts;
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b)
            for (int c = 0; c < 5; ++c)
                for (int d = 0; d < 5; ++d)
                    if (distinctKeys({a, b, c, d}))
                        starts.append({a, b, c, d});
    ASSERT_EQ(starts.size(), 120);

    long checked = 0;
    std::function<void(const QList<int>&, int)> walk = [&](const QList<int>& before, int depth) {
        if (depth == 0)
            return;
        for (int index = 0; index < 4; ++index) {
            for (int value = 0; value < 5; ++value) {
                const QList<int> after = changed(before, index, value);
                ASSERT_TRUE(distinctKeys(after)) << before.size();
                ASSERT_EQ(after.at(index), value);
                for (int i = 0; i < 4; ++i) {
                    if (i == index)
                        continue;
                    if (before.at(i) == value)
                        ASSERT_EQ(after.at(i), before.at(index)); // took the freed value
                    else
                        ASSERT_EQ(after.at(i), before.at(i)); // untouched
                }
                ++checked;
                walk(after, depth - 1);
            }
        }
    };
    for (const QList<int>& start : starts)
        walk(start, 3);
    EXPECT_GT(checked, 0);
}

TEST(PhoneLabelOrder, TheChangeOfTheExample)
{
    struct Case {
        QList<int> before;
        int index, value;
        QList<int> after;
    } cases[] = {
        {{0, 3, 2, 4}, 0, 3, {3, 0, 2, 4}}, // pop-up 2 takes the freed 0
        {{0, 3, 2, 4}, 0, 1, {1, 3, 2, 4}}, // the unused value: no other pop-up moves
        {{0, 3, 2, 4}, 2, 2, {0, 3, 2, 4}}, // the same value again
        // A hand-edited settings file with doubled or wrong values is made distinct.
        {{2, 2, 2, 2}, 1, 0, {2, 0, 1, 3}},
        {{0, 9, 2, -1}, 0, 4, {4, 0, 2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(changed(c.before, c.index, c.value), c.after) << c.index << " " << c.value;
}

} // namespace
} // namespace carvello::testing

/*
 * Keeps the four phone label settings a choice without repeats. changed is a pure calculation on a
 * list, while read and write move such a list from and to the settings; nothing is repaired by
 * reading alone.
 */
#include "app/config/PhoneLabelOrder.h"

#include "platform/UserDefaults.h"

#include <QString>

namespace carvello::app::PhoneLabelOrder {

namespace {

constexpr int kPopUps = 4;
constexpr int kKeys = 5;

QString key(int index) { return QStringLiteral("phoneLabel%1").arg(index + 1); }

bool valid(int value) { return value >= 0 && value < kKeys; }

} // namespace

QList<int> changed(const QList<int>& before, int index, int value)
{
    // A short list is filled up with -1, which is out of range and so gets replaced in the repair
    // below.
    QList<int> values = before;
    while (values.size() < kPopUps)
        values.append(-1);
    values.resize(kPopUps);
    if (index < 0 || index >= kPopUps || !valid(value))
        return values;
    // A swap: {0, 1, 2, 3} with pop-up 0 set to 2 becomes {2, 1, 0, 3}.
    const int freed = values.at(index);
    values[index] = value;
    for (int i = 0; i < kPopUps; ++i) {
        if (i != index && values.at(i) == value)
            values[i] = freed;
    }
    // Values that were doubled or out of range before take the unused ones.
    QList<int> used{value};
    QList<int> repair;
    for (int i = 0; i < kPopUps; ++i) {
        if (i == index)
            continue;
        if (valid(values.at(i)) && !used.contains(values.at(i)))
            used.append(values.at(i));
        else
            repair.append(i);
    }
    // With five keys for four pop-ups a free one is always left. Four missing settings read as {0,
    // 0, 0, 0}; setting pop-up 1 to 3 gives {0, 3, 1, 2}.
    for (int i : repair) {
        for (int candidate = 0; candidate < kKeys; ++candidate) {
            if (!used.contains(candidate)) {
                values[i] = candidate;
                used.append(candidate);
                break;
            }
        }
    }
    return values;
}

QList<int> read(const platform::UserDefaults& ud)
{
    QList<int> values;
    for (int i = 0; i < kPopUps; ++i)
        values.append(static_cast<int>(ud.integerForKey(key(i))));
    return values;
}

void write(platform::UserDefaults& ud, const QList<int>& values)
{
    for (int i = 0; i < kPopUps && i < values.size(); ++i) {
        // Unchanged values are not written, so a missing setting stays missing while its value is
        // 0.
        if (ud.integerForKey(key(i)) != values.at(i))
            ud.setIntegerForKey(values.at(i), key(i));
    }
}

} // namespace carvello::app::PhoneLabelOrder

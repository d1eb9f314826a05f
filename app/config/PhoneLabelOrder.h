#pragma once

#include <QList>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::app {

// The order in which a phone number found without a label fills the record's phone keys: four
// pop-ups (tags 851 to 854, settings "phoneLabel1" to "phoneLabel4"), each naming one of five keys
// (0 home, 1 home fax, 2 mobile, 3 work, 4 work fax). The four values stay distinct.
namespace PhoneLabelOrder {

// Four values after pop-up `index` (0 to 3) changed from `before` to `value`: the changed pop-up
// keeps its new value, and the one that held that value takes the value it freed. Values that
// were not distinct before (a hand-edited settings file) are made distinct, in the order of the
// pop-ups, from the unused values.
QList<int> changed(const QList<int>& before, int index, int value);

// The four settings; missing ones read as 0.
QList<int> read(const platform::UserDefaults& ud);
void write(platform::UserDefaults& ud, const QList<int>& values);

} // namespace PhoneLabelOrder
} // namespace carvello::app

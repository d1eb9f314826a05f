#pragma once

#include <QStringView>

namespace carvello::platform {

// The leading integer of a text, as a 32-bit integer value reads it: white space skipped, an
// optional sign, ASCII digits; held at the int range's ends when larger; 0 without digits (also for
// an absent text).
int leadingInteger(QStringView text);

} // namespace carvello::platform

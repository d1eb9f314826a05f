#pragma once

#include <QString>

namespace carvello::utilities {

// A decimal number written as text ("12.345", "-0.5", "1e3") rounded to the given number of decimal
// places with banker's rounding (a tie goes to the even digit), computed on the decimal digits so no
// binary rounding creeps in. Answers the plain text of the result without exponent or trailing zeros
// ("12.34", "-0.5", "1000", "0"); the null text for an absent text, one that is not a number, or a
// value of 10^38 or more (overflow).
QString roundDecimalText(const QString& text, int places = 2);

} // namespace carvello::utilities

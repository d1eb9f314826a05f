#pragma once

#include <QString>
#include <QStringView>

namespace carvello::model {
class Country;
}

namespace carvello::engine {

// True when the country's postal-code rules accept the token as a postal code: its length within
// the country's least and greatest, at least one digit, letters (capitals when the rules ask for
// them), a dash or a blank only where the rules allow them. False without a country or rules.
bool acceptsPostalCode(const model::Country* country, QStringView token);

// True when the text is only a postal code the rules accept, also when written after the country's
// letter and a dash ("L-1150", "CH-8004").
bool isPostalCodeAlone(const QString& text, const model::Country* country);

// True when the row reads as a postal line of the country rather than a phone: a postal code the
// rules accept (one word, or two when the codes hold a blank) beside words without digits (a city,
// a state, "Singapore"), in the whole row or in one of its comma-separated pieces, and no "+", ":"
// or "(" that a phone would be written with.
bool isPostalCodeLine(const QString& row, const model::Country* country);

} // namespace carvello::engine

#pragma once

#include "utilities/StringConversions.h"

#include <QString>
#include <QVariantMap>

// Reading one postal line ("Springfield, IL 62701", "10115 Berlin") into its parts.
namespace carvello::platform {
class UserDefaults;
}

namespace carvello::engine {

// The keys of an address dictionary: the address book's labels of street, city, state and country
// in the current locale's language, lower-cased, and "postal".
struct AddressKeys {
    QString street;
    QString city;
    QString state;
    QString postal;
    QString country;

    static AddressKeys current();
};

// City, state, postal code and country of a postal line; "" for a part not found.
struct PostalParts {
    QString city;
    QString state;
    QString postal;
    QString country;
};

// The address type of a two-letter country code (any case): 0 for us, ca, au, ie; 2 for ar, br,
// es, it, pt; 3 for gb, uk; 1 for any other code, "" and null.
int addressTypeForISOCode(const QString& isoCode);

// The line read into street, city, state, postal code and country under the keys of
// AddressKeys::current(), each a text ("" when not found). The current locale's country gives the
// address type; the settings label1 to label3 say which part of the line is the city, the state
// and the postal code; minPostalLength, useDefaultCountry and defaultCountry are read as well.
// A line that cannot be read stays whole in the street. An absent line gives an empty dictionary.
QVariantMap parseCSZ(const QString& line, platform::UserDefaults& defaults);

// The postal-line reader of utilities::unpackAddress: parseCSZ with the given settings (which must
// outlive the reader), its city, state, postal code and country handed over by name.
utilities::PostalLineReader postalLineReader(platform::UserDefaults& defaults);

// The postal line read by address type (0, 1, 2, 3; other values as the rules for "other" say).
// spacePostalCode: the postal codes of the country in force contain a blank. Reads the settings
// useDefaultCountry and defaultCountry when the line names no country. An absent or empty line
// gives "" parts (or the default country).
PostalParts readPostalLineOfType(const QString& phrase, int addressType, bool spacePostalCode,
                                 platform::UserDefaults& defaults);

} // namespace carvello::engine

#pragma once

#include <QString>

namespace carvello::utilities {

// The least lengths of a country's area code and subscriber number (0 when the country gives none).
struct KeypadLengths {
    qlonglong minAreaCode = 0;
    qlonglong minPhoneNumber = 0;
};

// The keypad form of a phone text: letters become the digits of a telephone keypad, "(", ")", " "
// and "-" stay, other characters go; a label before a ":" is dropped, and the area code (when not
// empty) is put in front of a number too short to hold one. Absent gives absent; "" gives "" (or
// the area code).
QString keypadForm(const QString& text, const KeypadLengths& lengths, const QString& areaCode);

} // namespace carvello::utilities

#pragma once

#include <QString>
#include <QStringList>

namespace carvello::model {
class Country;
}

namespace carvello::platform {
class UserDefaults;
}

// Telephone numbers in free text: the plausibility test, the recogniser with its label rules, the
// keypad form and the dialling characters. Each operation is given the country whose numbering rules
// apply; a null country counts as one without rules (every bound 0, no telephone code, no ISO code).
// The settings defaultAreaCode, internationalizePhoneNumbers, internationalizeNotFax and
// unlabelledDataUseHome are read at every call, from the given user defaults.
namespace carvello::engine {

// What the recogniser found in a text. `type` is one of "phone" (no label recognised), "homePhone",
// "workPhone", "mobilePhone", "homeFaxPhone", "workFaxPhone" and "No Data" (no number text).
struct PhoneExtraction {
    QString phone;     // the number as written (its words joined by single spaces)
    QString pre;       // the text before the number, or the words not part of it; "" once a label used it
    QString post;      // the text after the number
    QString type;
    QString raw;       // the number's phone characters, in international form when the settings ask
    QString remainder; // "pre" and "post" before the label tests, lower-cased, joined and cleaned
};

// True when the text is a plausible phone number of the country. False for an absent or empty text,
// a text holding ".com" or "www.", and one without digits.
bool containsPhoneNumberForCountry(const QString& text, const model::Country* country);

// The number in the text, its type by the label words around it and the text around it. An absent
// or empty text, or one without a number, gives the type "No Data" with every text "".
PhoneExtraction extractPhoneNumberForCountry(const QString& text, const model::Country* country,
                                             const platform::UserDefaults& defaults);

// The keypad form: letters become the digits of a telephone keypad, "(", ")", " " and "-" stay,
// other characters go; a label before a ":" is dropped, and the default area code is put in front of
// a number too short to hold one. Absent gives absent; "" gives "" (or the default area code).
QString asPhoneNumberForCountry(const QString& text, const model::Country* country,
                                const platform::UserDefaults& defaults);

// The dialling characters ("0123456789+") of the text, in order; "" when there are none, absent for
// an absent text.
QString extractPhoneDigits(const QString& text);

// The field test of a phone field's text: true when it is a plausible phone number of the country,
// or holds one of the phone labels or one of the marks "(w)", "(wk)", "(h)", "(hm)", "(c)" with
// enough digits. False for an absent or empty text and one without digits.
bool fieldContainsPhoneNumberForCountry(const QString& text, const model::Country* country,
                                        const QStringList& phoneLabels);

// True when the lower-cased word is a phone label of a lexicon language or of a neighbouring one
// ("tel", "tfn", "mobil", "handy", "port", "kom"), written without its full stop.
bool isPhoneLabelWord(const QString& word);

// The phone value stored in an extraction result: the number as written, the marker "##!!##"
// (phoneValueMarker) and the raw number ("%@##!!##%@").
QString phoneValue(const PhoneExtraction& extraction);

} // namespace carvello::engine

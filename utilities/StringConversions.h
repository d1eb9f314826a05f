#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

// Conversions of a text to a number, decimal or date, small parsers, encoders, tests and joins.
// The rules of the string toolkit hold here too: the text is never changed, positions and lengths
// are UTF-16 code units, and an absent (null) text answers the absent value, 0 or false.
namespace carvello::platform {
class UserDefaults;
}

namespace carvello::utilities {

// --- Numbers ----------------------------------------------------------------------------------

// The leading number of the text as a double: leading white space skipped, an optional sign,
// digits with "." as the separator whatever the locale, an optional exponent; reading stops at the
// first character that cannot continue the number. 0.0 when there is none (also for absent text);
// a value too large gives +/- infinity.
double stringToDouble(const QString& text);

// An exact decimal number: mantissa / 10^scale, kept in lowest terms (no trailing zero in the
// mantissa while scale > 0), so equal values compare equal.
struct Decimal {
    qint64 mantissa = 0;
    int scale = 0;

    // "12.35", "-0.5", "1000", "0".
    QString toString() const;
    double toDouble() const;

    friend bool operator==(const Decimal&, const Decimal&) = default;
};

enum class DecimalError {
    None,
    NotANumber, // absent or empty text, or no number at its start
    Overflow,   // the rounded value does not fit (beyond about +/- 9.2e16)
};

struct DecimalConversion {
    Decimal value; // 0 unless error is None
    DecimalError error = DecimalError::None;

    bool ok() const { return error == DecimalError::None; }
};

// The leading number of the text (read as stringToDouble reads it, but exactly) rounded to 2
// decimal places, a tie going to the even digit ("2.345" -> 2.34, "2.355" -> 2.36). Values too
// small for a cent round to 0. A failure is answered in the error, never raised.
DecimalConversion stringToDecimal(const QString& text);

// --- Dates ------------------------------------------------------------------------------------

// The date written in the text (numbers and the default ICU locale's month names, in the field
// order of the locale's short date format), at midnight in the default time zone of the
// proleptic Gregorian calendar. Years are taken as written; a missing or zero year is the current
// year. An invalid QDateTime for absent or empty text, a text that is not a date, an unknown month
// name, and a day, month or year that no calendar date has ("31/02", month 13).
QDateTime stringToDate(const QString& text);

// --- Parsers ----------------------------------------------------------------------------------

// The rows of a comma-separated text, each a list of fields. Double quotes group a field (a doubled
// quote inside them is one quote); line breaks outside quotes end a row, blank lines give none;
// spaces and tabs after a comma are skipped; an empty last field of a row is dropped.
// An empty list for absent or empty text.
QList<QStringList> csvRows(const QString& text);

// The value written for key as key="value" (spaces allowed around "=") or as <key>value</key>,
// the tag form taking precedence; the key is found ignoring case. Absent when the key does not
// occur, when the form is incomplete, or for absent text or key.
QString extractValueForKey(const QString& text, const QString& key);

// The parts of a name line: a map with the six text keys "prefix", "first", "nick", "last",
// "suffix" and "org". A name in straight double quotes is the "nick"; the rest of a text with a
// digit 1-9 or one of "*&@?+" is an "org"; "Smith, John" is
// turned round; titles and suffixes come from the settings currentPrefixes and currentSuffixes, a
// three-word name is read as double first name when nameParserPresumeDoubleFirst is 1.
// An empty map for absent or empty text.
QVariantMap parseName(const QString& text, const platform::UserDefaults& settings);

// What a city, state and postal-code line holds, as the extraction engine's postal-line reader
// finds it.
struct PostalLineParts {
    QString city;
    QString state;
    QString postal;
    QString country;
};
using PostalLineReader = std::function<PostalLineParts(const QString& line)>;

// The parts of a postal address block: a map with the six text keys "street1", "street2", "city",
// "state", "postal" and "country", chosen by the number of non-blank lines. The city, state and
// postal-code line is read by readPostalLine; without one those fields stay "". A text without a
// line gives an empty map and logs "No Rows in googleAddress"; absent text gives an empty map.
QVariantMap unpackAddress(const QString& text, const PostalLineReader& readPostalLine = {});

// The postal-code rules of a country, filled by the caller from the Country record's attributes
// of the same names. A length of 0 means unset (3 for the minimum, 12 for the maximum).
struct PostalCodeRules {
    qlonglong minPostalCode = 0;
    qlonglong maxPostalCode = 0;
    bool spacePostalCode = false;
    bool dashPostalCode = false;
};

// True when the text can be a postal code of the country: its length within the limits, at least
// one decimal digit, none of ".#()*", a "-" only where the country allows a dash and a space only
// where it allows a space. False for absent text.
bool isPostalCodeForCountry(const QString& text, const PostalCodeRules& country);

// --- Tests and joins --------------------------------------------------------------------------

// The text upper-cased, keeping only upper-case letters and, when allowNumbers, decimal digits.
QString capAndStripAllowingNumbers(const QString& text, bool allowNumbers);

// True when the POSIX extended regular expression matches anywhere in the text's UTF-8 bytes;
// false when it does not compile, or for absent text or pattern.
bool matches(const QString& text, const QString& pattern);

// True when some member equals the text exactly; false for an empty list or absent text.
bool isEqualToAnyMemberOf(const QString& text, const QStringList& members);

// True when the text is not empty; false for absent text.
bool hasValue(const QString& text);

// The two texts joined by a CR; when either has no value the other alone (or "" when neither has).
// Absent when text is absent.
QString appendLine(const QString& text, const QString& other);

// Every tab as one space.
QString convertTabsToSpaces(const QString& text);
// Every run of spaces as one space.
QString convertDoubleSpacesToSpace(const QString& text);
// Every run of copies of x as one copy (x x replaced by x until none is left); an absent or empty
// x leaves the text unchanged.
QString convertDoubleXToX(const QString& text, const QString& x);

// --- Encoders ---------------------------------------------------------------------------------

// The text escaped for XML: "&" as "&amp;", "<" as "&lt;", ">" as "&gt;", '"' as "&quot;";
// apostrophes stay.
QString xmlSafe(const QString& text);

// The ASCII letters rotated 13 places within their case; everything else unchanged.
QString rot13(const QString& text);
// A placeholder that answers "not implemented" for any present text.
QString unrot13(const QString& text);

// The data in Base64 (RFC 4648 alphabet, "=" padding, no line breaks); "" for empty data, absent
// for absent (null) data.
QString encodeBase64(const QByteArray& data);

// The data of a Base64 text: white space and "=" are skipped wherever they stand. Empty data for
// an empty text; absent for absent text, a text that is not ASCII, a character outside the
// alphabet, or a last group of a single character.
std::optional<QByteArray> decodeBase64(const QString& text);

} // namespace carvello::utilities

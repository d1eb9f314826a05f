/*
 * Turns text into numbers, dates, table rows, name and address parts and encoded forms. The public
 * functions keep no state between calls and lean on the helpers in the unnamed namespace. Numbers
 * go through scanNumber and then either to a double or to whole cents; dates go from word
 * splitting through the locale's field order to a strict calendar check. Dates also depend on
 * ICU's default locale and time zone, and names on lists in the user settings. A null QString
 * stands for no answer and an empty one for an answer with nothing in it, which is why slices pass
 * through present().
 */
#include "utilities/StringConversions.h"

#include "platform/UserDefaults.h"
#include "utilities/Format.h"
#include "utilities/Log.h"
#include "utilities/Pattern.h"
#include "utilities/StringToolkit.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>


#include <array>
#include <cmath>
#include <memory>

namespace carvello::utilities {

namespace {

using namespace Qt::StringLiterals;

QString emptyText()
{
    return u""_s;
}

// A present text never turns into the absent one by slicing.
QString present(QString text)
{
    return text.isNull() ? emptyText() : text;
}

// ASCII only, unlike QChar::isDigit: the callers narrow the digit to a char or subtract u'0',
// which would give wrong values for the digits of other scripts.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// --- Numbers ---

// The number at the start of a text, as its parts.
struct NumberPrefix {
    bool found = false;
    bool negative = false;
    QByteArray digits;             // integer then fraction digits
    qsizetype fractionDigits = 0;  // how many of digits follow the "."
    qlonglong exponent = 0;        // limited to +/- kExponentLimit
    QByteArray subject;            // the matched number without leading white space
};

// Far beyond any double or any decimal that fits; keeps the arithmetic on exponents small.
constexpr qlonglong kExponentLimit = 1'000'000;

// Reads the longest number at the start and ignores what follows it. The value is digits *
// 10^(exponent - fractionDigits): " -12.50e3x" gives digits "1250", fractionDigits 2, exponent 3,
// negative set and subject "-12.50e3", that is -1250 * 10^1 = -12500.
NumberPrefix scanNumber(QStringView text)
{
    NumberPrefix number;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && text[i].isSpace())
        ++i;
    const qsizetype start = i;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        number.negative = text[i] == u'-';
        ++i;
    }
    for (; i < size && isAsciiDigit(text[i]); ++i)
        number.digits += char(text[i].unicode());
    if (i < size && text[i] == u'.') {
        ++i;
        for (; i < size && isAsciiDigit(text[i]); ++i) {
            number.digits += char(text[i].unicode());
            ++number.fractionDigits;
        }
    }
    // A lone sign or "." is no number, but ".5" and "5." are, since one digit on either side is
    // enough.
    if (number.digits.isEmpty())
        return {};
    // An exponent only counts when digits follow it ("2e" reads as 2).
    if (i < size && (text[i] == u'e' || text[i] == u'E')) {
        // The exponent is read with its own index, and i moves on only once a digit is found.
        // Otherwise the "e" of "2em" would end up in subject.
        qsizetype j = i + 1;
        bool negativeExponent = false;
        if (j < size && (text[j] == u'+' || text[j] == u'-')) {
            negativeExponent = text[j] == u'-';
            ++j;
        }
        if (j < size && isAsciiDigit(text[j])) {
            qlonglong exponent = 0;
            // Capping inside the loop lets an exponent of any length be consumed without
            // overflowing.
            for (; j < size && isAsciiDigit(text[j]); ++j)
                exponent = std::min(exponent * 10 + (text[j].unicode() - u'0'), kExponentLimit);
            number.exponent = negativeExponent ? -exponent : exponent;
            i = j;
        }
    }
    number.found = true;
    number.subject = text.sliced(start, i - start).toLatin1();
    return number;
}

// Rounds |number| to whole cents, a tie to the even cent; nullopt when it does not fit in qint64.
std::optional<qint64> roundedCents(const NumberPrefix& number)
{
    QByteArray digits = number.digits;
    qsizetype firstNonZero = 0;
    // Leading zeros would make the length tests below count too many places: "0.05" arrives as
    // "005" and has to count as one digit.
    while (firstNonZero < digits.size() && digits[firstNonZero] == '0')
        ++firstNonZero;
    digits = digits.sliced(firstNonZero);
    if (digits.isEmpty())
        return 0;

    // value * 100 = digits * 10^shift
    const qlonglong shift = number.exponent - number.fractionDigits + 2;
    const qlonglong length = digits.size();
    QByteArray kept;
    bool roundUp = false;
    if (shift >= 0) {
        // The largest qint64 has 19 digits, so 20 cannot fit. Testing before the zeros are added
        // also keeps an exponent of a million from building a huge array.
        if (length + shift > 19)
            return std::nullopt;
        kept = digits + QByteArray(shift, '0');
    } else if (-shift <= length) {
        // With -shift equal to length nothing is kept and all digits are dropped: "0.006" leaves
        // an empty kept and a dropped "6", which rounds up to one cent.
        kept = digits.first(length + shift);
        const QByteArray dropped = digits.sliced(length + shift);
        const bool restIsZero = dropped.sliced(1).count('0') == dropped.size() - 1;
        const bool keptIsOdd = !kept.isEmpty() && (kept.back() - '0') % 2 == 1;
        // Above half goes up, and so does an exact half when the kept number is odd. "12.345"
        // keeps 1234 and stays, "12.355" keeps 1235 and becomes 1236, and "12.3451" goes up
        // because a non-zero digit follows the 5.
        roundUp = dropped[0] > '5' || (dropped[0] == '5' && (!restIsZero || keptIsOdd));
    } // else: less than a tenth of a cent, rounds to 0

    qint64 cents = 0;
    for (char digit : kept) {
        // Nineteen digits can still exceed qint64, and the branch that drops digits has no length
        // limit, so each step is checked.
        if (__builtin_mul_overflow(cents, qint64(10), &cents)
            || __builtin_add_overflow(cents, qint64(digit - '0'), &cents))
            return std::nullopt;
    }
    if (roundUp && __builtin_add_overflow(cents, qint64(1), &cents))
        return std::nullopt;
    return cents;
}

// --- Dates ---

QString fromUnicodeString(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The first and second field letters of the locale's short date format, upper-cased.
struct FieldLetters {
    QChar first;
    QChar second;
};

// The letters of the first two date fields of a pattern, quoted literals skipped.
FieldLetters fieldLettersInPatternOrder(const QString& pattern)
{
    QList<QChar> letters;
    bool quoted = false;
    QChar previous;
    for (QChar c : pattern) {
        if (c == u'\'') {
            quoted = !quoted;
            previous = QChar();
            continue;
        }
        const bool isFieldLetter = !quoted && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'));
        // A run of one letter counts as one field: "dd.MM.yy" gives D and M. A quote or a
        // separator resets previous, so the same letter after it counts again.
        if (isFieldLetter && c != previous)
            letters << c.toUpper();
        previous = isFieldLetter ? c : QChar();
    }
    // A missing entry yields a null QChar, which is neither a month nor a day letter.
    return {letters.value(0), letters.value(1)};
}

FieldLetters shortDateFieldLetters(const icu::Locale& locale)
{
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple)
        return {};
    icu::UnicodeString icuPattern;
    const QString pattern = fromUnicodeString(simple->toPattern(icuPattern));
    if (!pattern.contains(u'/'))
        return fieldLettersInPatternOrder(pattern); // "dd.MM.yy", "y-MM-dd": the fields in order
    // With slashes the first character of each piece decides, so "M/d/yy" gives M and D.
    const QStringList pieces = pattern.split(u'/');
    const auto letterOf = [](const QString& piece) { return piece.isEmpty() ? QChar() : piece.front().toUpper(); };
    return {letterOf(pieces.value(0)), letterOf(pieces.value(1))};
}

bool isMonthFirstLetter(QChar letter)
{
    return letter == u'M' || letter == u'B';
}

bool isDayFirstLetter(QChar letter)
{
    return letter == u'D' || letter == u'E';
}

QStringList monthNames(const icu::Locale& locale, icu::DateFormatSymbols::DtWidthType width)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(locale, status);
    if (U_FAILURE(status))
        return {};
    int32_t count = 0;
    const icu::UnicodeString* names = symbols.getMonths(count, icu::DateFormatSymbols::STANDALONE, width);
    QStringList result;
    // The index plus one becomes the month number in readDatePart, so names past the twelfth are
    // left out.
    for (int32_t i = 0; i < count && i < 12; ++i)
        result << fromUnicodeString(names[i]);
    return result;
}

// A part of a date text: a number, a month (1 to 12), or neither.
struct DatePart {
    int number = 0;
    int month = 0;

    bool isNumeric() const { return number != 0; }
    bool isMonth() const { return month != 0; }
};

// A number wins over a name, and a part whose number is 0 goes on to the name lookup. Names must
// match the locale's spelling exactly, including case.
DatePart readDatePart(const QString& part, const QStringList& shortMonths, const QStringList& fullMonths)
{
    DatePart result;
    result.number = leadingInteger(part);
    if (result.isNumeric())
        return result;
    qsizetype index = shortMonths.indexOf(part);
    if (index < 0)
        index = fullMonths.indexOf(part);
    // indexOf answers -1 for an unknown name, which makes month 0 and so leaves the part as
    // neither. "Mar" at index 2 becomes month 3.
    result.month = int(index) + 1;
    return result;
}

std::unique_ptr<icu::GregorianCalendar> prolepticCalendar(const icu::TimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone, status);
    // By default ICU switches to the Julian calendar for dates before October 1582. Moving the
    // change to the earliest date applies the Gregorian rules to every year.
    calendar->setGregorianChange(U_DATE_MIN, status);
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

int currentYear()
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    const auto calendar = prolepticCalendar(*zone);
    UErrorCode status = U_ZERO_ERROR;
    const int year = calendar ? calendar->get(UCAL_EXTENDED_YEAR, status) : 0;
    return U_SUCCESS(status) ? year : 0;
}

// Midnight of the given day in the default time zone; invalid when no calendar date has these
// values (a lenient calendar would roll "31 February" into March).
QDateTime midnightOf(int year, int month, int day)
{
    // The first calendar only validates. It runs in GMT, which has no clock changes, so nothing
    // but the day, month and year can make it fail.
    const auto check = prolepticCalendar(*icu::TimeZone::getGMT());
    if (!check)
        return {};
    check->setLenient(false);
    check->clear();
    // ICU counts months from 0, hence month - 1; a month of 0 becomes -1 and is refused by the
    // strict check.
    check->set(year, month - 1, day);
    UErrorCode status = U_ZERO_ERROR;
    // ICU checks the fields when the time is computed, not when they are set, so this call is
    // needed although its value is dropped.
    check->getTime(status);
    if (U_FAILURE(status))
        return {};

    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    const auto calendar = prolepticCalendar(*zone);
    if (!calendar)
        return {};
    // A day whose midnight a clock change skips starts at the first valid time.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->clear();
    // This calendar stays lenient, since the date is known to exist by now and a strict one could
    // refuse a midnight that the local clock skips.
    calendar->set(year, month - 1, day, 0, 0, 0);
    const UDate time = calendar->getTime(status);
    if (U_FAILURE(status))
        return {};
    return QDateTime::fromMSecsSinceEpoch(qint64(time));
}

// The text without commas, and without a leading weekday when it then has exactly six words.
QString withoutWeekday(const QString& text)
{
    QString result = text;
    result.remove(u',');
    QStringList words = result.split(u' ');
    // "Tue, 5 Mar 2024 10:30 +0000" has six words and loses "Tue". Other word counts leave the
    // words alone, so the date must then come first.
    if (words.size() == 6) {
        words.removeFirst();
        result = words.join(u' ');
    }
    return result;
}

QStringList datePieces(const QString& text)
{
    // The first separator that occurs in the text decides, in this order. "5-Mar-2024" is
    // therefore cut at the dashes, and spaces count only when the text has neither a dash nor a
    // slash.
    for (QChar separator : {u'-', u'/', u' '}) {
        const QStringList pieces = text.split(separator);
        if (pieces.size() >= 2)
            return pieces;
    }
    return {};
}

struct DayMonthYear {
    int day = 0;
    int month = 0;
    int year = 0;
};

// Leaves the year at 0, which stringToDate replaces by the current one. Two numbers follow the
// locale: "3/4" is 4 March when the month comes first and 3 April when the day does.
std::optional<DayMonthYear> readTwoParts(const DatePart& a, const DatePart& b, const FieldLetters& letters)
{
    if (a.isNumeric() && b.isNumeric()) {
        if (isMonthFirstLetter(letters.first))
            return DayMonthYear{b.number, a.number, 0};
        if (isDayFirstLetter(letters.first))
            return DayMonthYear{a.number, b.number, 0};
        // Neither order is known here. Day and month stay 0, and the strict check in midnightOf
        // turns that into an invalid date.
        return DayMonthYear{};
    }
    if (a.isNumeric() && b.isMonth())
        return DayMonthYear{a.number, b.month, 0};
    // Two month names also end up here with day 0, which midnightOf refuses as well.
    if (a.isMonth())
        return DayMonthYear{b.number, a.month, 0};
    return std::nullopt;
}

std::optional<DayMonthYear> readThreeParts(const DatePart& a, const DatePart& b, int third,
                                           const FieldLetters& letters)
{
    const QChar first = letters.first;
    const QChar second = letters.second;
    // Three numbers are placed by the locale's first two fields, and the remaining field takes the
    // third number. "5-3-2024" is 5 March under d/M and 3 May under M/d, while "2024-3-5" needs a
    // locale that starts with the year and then the month.
    if (a.isNumeric() && b.isNumeric()) {
        if (isMonthFirstLetter(first))
            return isDayFirstLetter(second) ? DayMonthYear{b.number, a.number, third}
                                            : DayMonthYear{third, a.number, b.number};
        if (isDayFirstLetter(first))
            return isMonthFirstLetter(second) ? DayMonthYear{a.number, b.number, third}
                                              : DayMonthYear{a.number, third, b.number};
        return isMonthFirstLetter(second) ? DayMonthYear{third, b.number, a.number}
                                          : DayMonthYear{b.number, third, a.number};
    }
    if (b.isMonth()) {
        if (isDayFirstLetter(first))
            return DayMonthYear{a.number, b.month, third};
        return DayMonthYear{third, b.month, a.number};
    }
    if (a.isMonth())
        return DayMonthYear{b.number, a.month, third};
    return std::nullopt;
}

// --- Names ---

QString nameKey(const QString& word)
{
    return removePunctuation(word).toLower();
}

// The entry of the list setting that matches the word, ignoring punctuation and case.
QString matchingEntry(const QString& word, const QString& settingKey, const platform::UserDefaults& settings)
{
    const QString key = nameKey(word);
    for (const QVariant& entry : settings.arrayForKey(settingKey)) {
        const QString text = entry.toString();
        if (nameKey(text) == key)
            return present(text);
    }
    return {};
}

// All six keys are set in every result, with "" for a part that is missing. Prefix and suffix skip
// clean() so that they stay as the settings spell them.
QVariantMap nameParts(const QString& prefix, const QString& first, const QString& nick, const QString& last,
                      const QString& suffix, const QString& org)
{
    return {
        {u"prefix"_s, present(prefix)},     {u"first"_s, present(clean(first))},
        {u"nick"_s, present(clean(nick))},  {u"last"_s, present(clean(last))},
        {u"suffix"_s, present(suffix)},     {u"org"_s, present(clean(org))},
    };
}

// "Smith, John" read as "John Smith".
QString turnedRound(const QString& name)
{
    // With two or more ", " it is unclear which part is the last name, so such a text keeps its
    // order.
    if (name.count(u", "_s) != 1)
        return name;
    const qsizetype comma = name.indexOf(u", "_s);
    return name.sliced(comma + 2) + u' ' + name.first(comma);
}

// --- Addresses ---

bool isBlankAddressLine(const QString& line)
{
    return line.isEmpty() || line == u" "_s || line == u"  "_s || line == u"   "_s;
}

// A line feed takes precedence as the separator, and a carriage return counts only in a text
// without one. Blank lines are dropped here, so unpackAddress can count lines and take the first
// character of each.
QStringList addressLines(const QString& text)
{
    QStringList lines;
    if (text.contains(u'\n'))
        lines = text.split(u'\n');
    else if (text.contains(u'\r'))
        lines = text.split(u'\r');
    else
        lines = {text};
    lines.removeIf(isBlankAddressLine);
    return lines;
}

// --- Base64 ---

int base64Value(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 26;
    if (c >= u'0' && c <= u'9')
        return c - u'0' + 52;
    if (c == u'+')
        return 62;
    if (c == u'/')
        return 63;
    return -1;
}

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool isAsciiSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

} // namespace

// --- Numbers ---

double stringToDouble(const QString& text)
{
    const NumberPrefix number = scanNumber(text);
    if (!number.found)
        return 0.0;
    bool ok = false;
    const double value = number.subject.toDouble(&ok); // locale-independent
    if (ok)
        return value;
    // Out of range: infinity when the number is at least 1, else 0.
    qsizetype firstNonZero = 0;
    while (firstNonZero < number.digits.size() && number.digits[firstNonZero] == '0')
        ++firstNonZero;
    // The place of the first non-zero digit relative to the point: 1 for "5", -2 for "0.001".
    // Adding the exponent tells an overflow from an underflow: "1e400" gives 401 and infinity,
    // "1e-400" gives -399 and zero. The sign is kept in both cases.
    const qlonglong integerDigits = number.digits.size() - number.fractionDigits - firstNonZero;
    if (firstNonZero == number.digits.size() || integerDigits + number.exponent <= 0)
        return number.negative ? -0.0 : 0.0;
    return number.negative ? -HUGE_VAL : HUGE_VAL;
}

QString Decimal::toString() const
{
    const bool negative = mantissa < 0;
    // Negating as unsigned also works for the smallest qint64, whose magnitude does not fit in the
    // signed type.
    const quint64 magnitude = negative ? 0 - quint64(mantissa) : quint64(mantissa);
    QString digits = QString::number(magnitude);
    if (scale > 0) {
        // Pads until one digit stands before the point: mantissa 5 with scale 2 becomes "005" and
        // then "0.05".
        if (digits.size() <= scale)
            digits = QString(scale - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

double Decimal::toDouble() const
{
    return toString().toDouble();
}

// The result has at most two decimals, and NotANumber is kept apart from Overflow so that a caller
// can tell "abc" from a number that is too large.
DecimalConversion stringToDecimal(const QString& text)
{
    const NumberPrefix number = scanNumber(text);
    if (!number.found)
        return {{}, DecimalError::NotANumber};
    const std::optional<qint64> cents = roundedCents(number);
    if (!cents)
        return {{}, DecimalError::Overflow};
    Decimal value{number.negative ? -*cents : *cents, 2};
    // Trailing zeros go, so equal values get the same form: "12.50" is 1250 with scale 2 and
    // becomes 125 with scale 1, and "12" becomes 12 with scale 0. Zeros left of the point stay,
    // because the loop stops at scale 0.
    while (value.scale > 0 && value.mantissa % 10 == 0) {
        value.mantissa /= 10;
        --value.scale;
    }
    if (value.mantissa == 0)
        value.scale = 0;
    return {value, DecimalError::None};
}

// --- Dates ---

QDateTime stringToDate(const QString& text)
{
    if (text.isEmpty())
        return {};
    const icu::Locale locale = icu::Locale::getDefault();
    const FieldLetters letters = shortDateFieldLetters(locale);
    const QStringList shortMonths = monthNames(locale, icu::DateFormatSymbols::ABBREVIATED);
    const QStringList fullMonths = monthNames(locale, icu::DateFormatSymbols::WIDE);

    const QStringList pieces = datePieces(withoutWeekday(text));
    if (pieces.size() < 2)
        return {};
    const DatePart a = readDatePart(pieces[0], shortMonths, fullMonths);
    const DatePart b = readDatePart(pieces[1], shortMonths, fullMonths);
    if ((!a.isNumeric() && !a.isMonth()) || (!b.isNumeric() && !b.isMonth()))
        return {}; // a word that is no month name

    // Pieces after the third, such as a time of day, are ignored.
    const std::optional<DayMonthYear> date = pieces.size() == 2
        ? readTwoParts(a, b, letters)
        : readThreeParts(a, b, leadingInteger(pieces[2]), letters);
    if (!date)
        return {};
    // Year 0 comes from the two-part form and also from a third part that reads as 0.
    const int year = date->year == 0 ? currentYear() : date->year;
    return midnightOf(year, date->month, date->day);
}

// --- Parsers ---

QList<QStringList> csvRows(const QString& text)
{
    const auto isNewline = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
    };
    const auto isStop = [&](QChar c) { return c == u',' || c == u'"' || isNewline(c); };

    QList<QStringList> rows;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        QStringList row;
        QString field = emptyText();
        bool inQuotes = false;
        while (i < size) {
            const qsizetype start = i;
            while (i < size && !isStop(text[i]))
                ++i;
            field += QStringView(text).sliced(start, i - start);
            if (i == size)
                break;
            const QChar stop = text[i];
            // A whole run of breaks is taken at once, so CR LF ends one row and blank lines add
            // none. Inside quotes the run belongs to the field and is kept unchanged.
            if (isNewline(stop)) {
                const qsizetype runStart = i;
                while (i < size && isNewline(text[i]))
                    ++i;
                if (!inQuotes)
                    break;
                field += QStringView(text).sliced(runStart, i - runStart);
            } else if (stop == u'"') {
                // Only inside quotes does a doubled quote stand for one. Outside, the first of the
                // two opens a quoted part and the second closes it, which gives an empty field.
                if (inQuotes && i + 1 < size && text[i + 1] == u'"') {
                    field += u'"';
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++i;
                }
            } else { // comma
                ++i;
                if (inQuotes) {
                    field += u',';
                } else {
                    row << field;
                    field = emptyText();
                    // Blanks after a separating comma are skipped, so a quote behind "a, " still
                    // opens the field without a blank before it. Blanks before a comma are kept.
                    while (i < size && (text[i] == u' ' || text[i] == u'\t'))
                        ++i;
                }
            }
        }
        // An empty last field is not added: "a,,b" has three fields but "a,b," has two. This also
        // keeps a run of leading breaks from making a row.
        if (!field.isEmpty())
            row << field;
        if (!row.isEmpty())
            rows << row;
    }
    return rows;
}

// Looks for <key>value</key> first and for key = "value" second, ignoring case in the key. Null
// means not found, "" means found but empty.
QString extractValueForKey(const QString& text, const QString& key)
{
    if (text.isNull() || key.isEmpty())
        return {};
    const qsizetype keyAt = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (keyAt < 0)
        return {};

    const QString startTag = format(u"<%@>"_s, key);
    const QString endTag = format(u"</%@>"_s, key);
    const qsizetype startTagAt = text.indexOf(startTag, 0, Qt::CaseInsensitive);
    if (startTagAt >= 0) {
        const qsizetype valueAt = startTagAt + startTag.size();
        const qsizetype endTagAt = text.indexOf(endTag, valueAt, Qt::CaseInsensitive);
        // Once the opening tag is there, a missing end tag ends the search; the attribute form is
        // not tried.
        if (endTagAt < 0)
            return {};
        return present(text.sliced(valueAt, endTagAt - valueAt));
    }

    // The attribute form is tested only at the first occurrence of the key. Spaces may surround
    // the "=", but the value must stand in double quotes and ends at the next one.
    qsizetype i = keyAt + key.size();
    const auto skipSpaces = [&] {
        while (i < text.size() && text[i] == u' ')
            ++i;
    };
    skipSpaces();
    if (i >= text.size() || text[i] != u'=')
        return {};
    ++i;
    skipSpaces();
    if (i >= text.size() || text[i] != u'"')
        return {};
    ++i;
    const qsizetype closingAt = text.indexOf(u'"', i);
    if (closingAt < 0)
        return {};
    return present(text.sliced(i, closingAt - i));
}

// Works from the outside in: nickname, then prefix and suffix, then the order of the names, and at
// last a split by the number of words left. An empty text gives an empty map, not a map of empty
// parts.
QVariantMap parseName(const QString& text, const platform::UserDefaults& settings)
{
    if (text.isEmpty())
        return {};
    QString name = clean(text);

    QString nick;
    // Only an exact pair of quotes marks a nickname: Robert "Bob" Smith gives Bob and leaves
    // Robert and Smith. A single quote mark stays in the name.
    if (name.count(u'"') == 2) {
        const qsizetype open = name.indexOf(u'"');
        const qsizetype close = name.indexOf(u'"', open + 1);
        nick = name.sliced(open + 1, close - open - 1);
        name = name.first(open) + u' ' + name.sliced(close + 1);
    }

    // One of these characters makes the whole text an organisation, so "Studio 54" goes to org.
    // This comes before the prefix lookup, so nothing is cut from such a name.
    if (containsAnyCharacterFrom(name, u"123456789*&@?+"_s))
        return nameParts({}, {}, nick, {}, {}, name);

    QStringList words = name.split(u' ');
    const QString prefix = matchingEntry(words.first(), u"currentPrefixes"_s, settings);
    if (!prefix.isNull())
        words.removeFirst();
    QString suffix;
    // The last remaining word is never taken as a suffix, so a name is left over. The test also
    // protects words.last() when the prefix was the only word.
    if (words.size() >= 2) {
        suffix = matchingEntry(words.last(), u"currentSuffixes"_s, settings);
        if (!suffix.isNull())
            words.removeLast();
    }

    // Order matters: when "Jr." is a listed suffix, "John Smith, Jr." has become "John Smith," by
    // now. That last comma has to go before turnedRound looks for "Smith, John".
    const QString rest = turnedRound(removeTrailingXs(clean(words.join(u' ')), u","_s));
    const QStringList w = rest.split(u' ');
    QString first, last, org;
    switch (w.size()) {
    case 0:
    case 1:
        first = rest;
        break;
    case 2:
        // A second word of one or two characters stays with the first name: "Mary Jo" has no last
        // name, while "Mary Jones" is split.
        if (w[1].size() < 3) {
            first = rest;
        } else {
            first = w[0];
            last = w[1];
        }
        break;
    case 3:
        if (w[1].size() == 1) {
            first = w[0] + u' ' + w[1] + u'.'; // a middle initial
            // Without a middle initial the setting decides where the middle word goes: "Anna Maria
            // Jones" gives first "Anna Maria" when it is 1, otherwise last "Maria Jones".
            last = w[2];
        } else if (settings.integerForKey(u"nameParserPresumeDoubleFirst"_s) == 1) {
            first = w[0] + u' ' + w[1];
            last = w[2];
        } else {
            first = w[0];
            last = w[1] + u' ' + w[2];
        }
        break;
    case 4:
        first = w[0] + u' ' + w[1];
        last = w[2] + u' ' + w[3];
        break;
    default:
        org = rest;
        break;
    }
    return nameParts(prefix, first, nick, last, suffix, org);
}

// Assigns lines by their count alone, apart from one and three lines, where the content decides.
// The line thought to hold the city goes to readPostalLine; without a reader, city and state stay
// empty.
QVariantMap unpackAddress(const QString& text, const PostalLineReader& readPostalLine)
{
    if (text.isNull())
        return {};
    const QStringList lines = addressLines(text);
    const qsizetype n = lines.size();
    if (n == 0) {
        Log::logAlways(u"No Rows in googleAddress"_s);
        return {};
    }
    const auto read = [&](const QString& line) {
        return readPostalLine ? readPostalLine(line) : PostalLineParts{};
    };
    // Counts from 1, so the numbers below are the lines as a reader would count them.
    const auto line = [&](qsizetype number) { return lines[number - 1]; };

    QString street1, street2, postal, country;
    PostalLineParts parsed;
    if (n == 1) {
        // A leading digit from 1 to 9 suggests a house number, so the line is a street and is not
        // sent to the reader.
        if (QStringView(u"123456789").contains(line(1).front())) {
            street1 = line(1);
        } else {
            parsed = read(line(1));
            postal = parsed.postal;
            country = parsed.country;
        }
    } else if (n == 2) {
        street1 = line(1);
        parsed = read(line(2));
        postal = parsed.postal;
        country = parsed.country;
    } else if (n == 3) {
        street1 = line(1);
        const bool lastHoldsDigit = countOfDigitsInString(line(3)) > 0;
        // Tells three layouts apart by the last line. "Boston, MA 02110" has a digit and 16
        // characters, so it is the city line under two street lines; "SW1A 2AA" has only 8, so it
        // is a bare postal code under the city line; without a digit the line is the country.
        if (lastHoldsDigit && line(3).size() > 10) {
            street2 = line(2);
            parsed = read(line(3));
            postal = parsed.postal;
        } else if (lastHoldsDigit) {
            parsed = read(line(2));
            postal = line(3);
        } else {
            parsed = read(line(2));
            postal = parsed.postal;
            country = line(3);
        }
    } else if (n == 4) {
        street1 = line(1);
        street2 = line(2);
        parsed = read(line(3));
        postal = parsed.postal;
        country = line(4);
    } else {
        // Five lines give each its own role, and lines after the fifth are ignored.
        street1 = line(1);
        street2 = line(2);
        parsed = read(line(3));
        postal = line(4);
        country = line(5);
    }
    return {
        {u"street1"_s, present(street1)},    {u"street2"_s, present(street2)},
        {u"city"_s, present(parsed.city)},   {u"state"_s, present(parsed.state)},
        {u"postal"_s, present(postal)},      {u"country"_s, present(country)},
    };
}

bool isPostalCodeForCountry(const QString& text, const PostalCodeRules& country)
{
    if (text.isNull())
        return false;
    const qlonglong length = text.size();
    // A limit of 0 means the country sets none, and 3 to 12 characters apply. Blanks and dashes
    // count towards the length: "02110-1234" needs a maximum of at least 10 as well as
    // dashPostalCode.
    const qlonglong minimum = country.minPostalCode != 0 ? country.minPostalCode : 3;
    const qlonglong maximum = country.maxPostalCode != 0 ? country.maxPostalCode : 12;
    if (length < minimum || length > maximum || countOfDigitsInString(text) == 0)
        return false;
    if (containsAnyCharacterFrom(text, u".#()*"_s))
        return false;
    if (!country.dashPostalCode && text.contains(u'-'))
        return false;
    return country.spacePostalCode || !text.contains(u' ');
}

// --- Tests and joins ---

QString capAndStripAllowingNumbers(const QString& text, bool allowNumbers)
{
    if (text.isNull())
        return {};
    const QString upper = text.toUpper();
    QString result = emptyText();
    // Going by code point keeps characters outside the 16-bit range whole. Letters from scripts
    // without case are in neither kept category and drop out; "a-1b" gives "AB", or "A1B" with
    // numbers allowed.
    for (char32_t codePoint : upper.toUcs4()) {
        const QChar::Category category = QChar::category(codePoint);
        const bool keep = category == QChar::Letter_Uppercase || category == QChar::Letter_Titlecase
            || (allowNumbers && category == QChar::Number_DecimalDigit);
        if (keep)
            result += QString::fromUcs4(&codePoint, 1);
    }
    return result;
}

bool matches(const QString& text, const QString& pattern)
{
    return posixExtendedMatches(text, pattern);
}

bool isEqualToAnyMemberOf(const QString& text, const QStringList& members)
{
    // Qt compares a null string as equal to an empty one, so without the first test an absent text
    // would match an empty member.
    return !text.isNull() && members.contains(text, Qt::CaseSensitive);
}

bool hasValue(const QString& text)
{
    return !text.isEmpty();
}

// An absent text stays absent even when other has a value. The separator is a CR, and it is added
// only between two non-empty texts, so no blank line appears at either end.
QString appendLine(const QString& text, const QString& other)
{
    if (text.isNull())
        return {};
    if (!hasValue(text))
        return hasValue(other) ? other : emptyText();
    if (!hasValue(other))
        return text;
    return text + u'\r' + other;
}

QString convertTabsToSpaces(const QString& text)
{
    return replaceAllLiteral(text, u"\t"_s, u" "_s, false);
}

QString convertDoubleSpacesToSpace(const QString& text)
{
    return convertDoubleXToX(text, u" "_s);
}

QString convertDoubleXToX(const QString& text, const QString& x)
{
    // Every text contains the empty string, so an empty x would keep the loop below running for
    // ever.
    if (text.isNull() || x.isEmpty())
        return text;
    // Each pass shortens the text, so this ends.
    const QString doubled = x + x;
    QString result = text;
    // One pass is not enough for longer runs: four blanks become two and then one.
    while (result.contains(doubled))
        result = replaceAllLiteral(result, doubled, x, false);
    return result;
}

// --- Encoders ---

QString xmlSafe(const QString& text)
{
    // The ampersand must come first, or the ones written by the later steps would be escaped again
    // and "<" would end as "&amp;lt;".
    QString result = replaceAllLiteral(text, u"&"_s, u"&amp;"_s, false);
    result = replaceAllLiteral(result, u"<"_s, u"&lt;"_s, false);
    result = replaceAllLiteral(result, u">"_s, u"&gt;"_s, false);
    return replaceAllLiteral(result, u"\""_s, u"&quot;"_s, false);
}

QString rot13(const QString& text)
{
    if (text.isNull())
        return {};
    QString result = present(text);
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // Thirteen is half the alphabet, so a second call restores the text: "a" becomes "n", and
        // "n" gives (13 + 13) % 26 = 0, which is "a". Other characters stay.
        if (u >= u'a' && u <= u'z')
            c = QChar(u'a' + (u - u'a' + 13) % 26);
        else if (u >= u'A' && u <= u'Z')
            c = QChar(u'A' + (u - u'A' + 13) % 26);
    }
    return result;
}

QString unrot13(const QString& text)
{
    if (text.isNull())
        return {};
    return u"not implemented"_s;
}

QString encodeBase64(const QByteArray& data)
{
    if (data.isNull())
        return {};
    return QString::fromLatin1(data.toBase64(QByteArray::Base64Encoding));
}

// Gathers four 6-bit values and writes them as three bytes: "TWFu" is 19, 22, 5, 46 and gives 77,
// 97, 110, which is "Man". A character outside the alphabet makes the whole text fail, so no
// partial data comes back.
std::optional<QByteArray> decodeBase64(const QString& text)
{
    if (text.isNull())
        return std::nullopt;
    QByteArray data(0, '\0'); // empty, not absent
    data.reserve(text.size() * 3 / 4);
    std::array<int, 4> group{};
    int filled = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u > 0x7F)
            return std::nullopt;
        // White space and "=" are skipped wherever they stand, so wrapped lines decode and padding
        // may be absent.
        if (isAsciiSpace(u) || u == u'=')
            continue;
        const int value = base64Value(u);
        if (value < 0)
            return std::nullopt;
        group[filled++] = value;
        if (filled == 4) {
            data += char((group[0] << 2) | (group[1] >> 4));
            data += char(((group[1] & 0x0F) << 4) | (group[2] >> 2));
            data += char(((group[2] & 0x03) << 6) | group[3]);
            filled = 0;
        }
    }
    // One leftover character carries 6 bits, too few for a byte. Two give one byte and three give
    // two: "TQ==" is 19 and 16, which makes 77, or "M".
    if (filled == 1)
        return std::nullopt;
    if (filled >= 2)
        data += char((group[0] << 2) | (group[1] >> 4));
    if (filled == 3)
        data += char(((group[1] & 0x0F) << 4) | (group[2] >> 2));
    return data;
}

} // namespace carvello::utilities

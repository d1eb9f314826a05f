/*
 * Reads a postal line by splitting it at commas, or at blanks where the commas do not settle it,
 * and deciding from the number of pieces and the places of the digits which piece is which part.
 * parseCSZ fills three neutral slots and a country, lets the label settings say what the slots
 * mean, and returns a dictionary. readPostalLineOfType fills city, state, postal code and country
 * directly, with the address type choosing the order. Both then cut stray characters and settle
 * first the state, then the country, since either step may hand text with digits back to the
 * postal code.
 */
#include "engine/PostalLine.h"

#include "engine/PostalText.h"
#include "platform/ABGlobals.h"
#include "platform/AddressLabels.h"
#include "platform/LocaleNames.h"
#include "platform/UserDefaults.h"
#include "utilities/CaseMapping.h"
#include "utilities/Format.h"
#include "utilities/StringToolkit.h"

#include <QStringList>

namespace carvello::engine {

using utilities::clean;

namespace {

const QString kBlank = QStringLiteral(" ");

// The pieces from..to (inclusive) joined by single blanks.
QString joined(const QStringList& pieces, qsizetype from, qsizetype to)
{
    // The count passed to mid needs the + 1 because the end is inclusive: from 0 to 2 takes three
    // pieces.
    return pieces.mid(from, to - from + 1).join(kBlank);
}

QString pair(const QString& a, const QString& b)
{
    return a + kBlank + b;
}

// The value cut to its leading run of letters, digits, blanks and "-" (and "." when asked), read
// after leading white space; a value that does not start with such a character stays as it is.
QString leadingRun(const QString& value, bool withFullStop)
{
    qsizetype start = 0;
    // Passing over leading white space turns " IL", the part after a comma, into "IL". A blank at
    // the end of the run stays.
    while (start < value.size() && value.at(start).isSpace())
        ++start;
    const utilities::CharacterSet alphanumerics = utilities::CharacterSet::alphanumerics();
    qsizetype end = start;
    while (end < value.size()) {
        char32_t codePoint = value.at(end).unicode();
        qsizetype width = 1;
        // A character outside the basic plane takes two UTF-16 units. They are joined so that the
        // set is asked about the real code point, and the width of 2 steps past both halves.
        if (value.at(end).isHighSurrogate() && end + 1 < value.size() && value.at(end + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(value.at(end), value.at(end + 1));
            width = 2;
        }
        const bool member = alphanumerics.contains(codePoint) || codePoint == U' ' || codePoint == U'-'
            || (withFullStop && codePoint == U'.');
        if (!member)
            break;
        end += width;
    }
    if (end == start)
        return value;
    return value.mid(start, end - start);
}

// A two-letter state in upper case; a state with a digit moves in front of the postal code;
// any other state capitalized.
void settleState(QString& state, QString& postal)
{
    // Length is tested before digits, so a two-character state stays a state even when it holds a
    // digit. A longer one with a digit is treated as the front half of a code that was cut at its
    // blank: "SW1A" with the postal code "1AA" gives "SW1A 1AA" and an empty state.
    if (state.size() == 2) {
        state = state.toUpper();
    } else if (!utilities::extractDigits(state).isEmpty()) {
        postal = pair(state, postal);
        state = QStringLiteral("");
    } else {
        state = utilities::capitalizedString(state);
    }
}

bool startsWithTerm(const QString& lower, const QString& term)
{
    if (!lower.startsWith(term))
        return false;
    // A letter or digit right after the term means a longer word, so "usable" does not count as
    // "usa". The size test comes first because there is no character to look at when the term
    // fills the whole text.
    return term.size() >= lower.size() || !lower.at(term.size()).isLetterOrNumber();
}

// The country as the locale names it: the default country when the line gave none (if the user
// asks for it), a United States spelling as "US", a code as its display name; a country with a
// digit joins the postal code.
void settleCountry(QString& country, QString& postal, platform::UserDefaults& defaults)
{
    const QString localeID = platform::LocaleNames::currentLocaleID();
    // The default is only for a country that arrives empty. One that is emptied further down,
    // because its digits went to the postal code, stays empty.
    if (country.isEmpty()) {
        if (defaults.boolForKey(QStringLiteral("useDefaultCountry"))) {
            country = defaults.stringForKey(QStringLiteral("defaultCountry"));
            if (country.isEmpty())
                country = platform::LocaleNames::displayNameForCountryCode(
                    platform::LocaleNames::currentCountryCode(), localeID);
            // Neither source may have given a name; callers get "" rather than null for a part
            // that is not found.
            if (country.isNull())
                country = QStringLiteral("");
        }
        return;
    }
    // The spellings are turned into the code before the lookup, so they end up with the same
    // localized name as a line that says "US".
    const QString lower = country.toLower();
    if (startsWithTerm(lower, QStringLiteral("u.s.a")) || startsWithTerm(lower, QStringLiteral("united states of america"))
        || startsWithTerm(lower, QStringLiteral("usa")))
        country = QStringLiteral("US");
    const QString name = platform::LocaleNames::displayNameForCountryCode(country, localeID);
    if (!name.isEmpty()) {
        country = name;
    } else if (hasDigit(country)) {
        // The country was read from behind the code, so it joins at the end, whereas the state
        // joins in front: "K1A" with the country "0B1" gives "K1A 0B1". A text with neither a
        // display name nor a digit is kept as written.
        postal = pair(postal, country);
        country = QStringLiteral("");
    }
}

QString labelOf(const QString& key)
{
    return platform::addressLabelForKey(key);
}

// --- parseCSZ ---------------------------------------------------------------------------------

// Slots S1 to S3 (by factory settings city, state, postal), the country and the street.
struct SlotReading {
    // Every part starts as "" and not null, so the branches below set only what they find.
    QString slot[3] = {QStringLiteral(""), QStringLiteral(""), QStringLiteral("")};
    QString country = QStringLiteral("");
    QString street = QStringLiteral("");
};

// Takes the blank-separated pieces after the single comma, at least one. The caller has already
// put the text before the comma into the first slot, so only the other two slots and the country
// are filled. Where several pieces hold a digit, the order of the tests decides.
void readCommaPiecesIntoSlots(const QStringList& q, SlotReading& r)
{
    QString& s2 = r.slot[1];
    QString& s3 = r.slot[2];
    const qsizetype n = q.size();
    auto d = [&q](qsizetype i) { return hasDigit(q.at(i)); };
    if (n == 1) {
        (d(0) ? s3 : s2) = q[0];
    } else if (n == 2) {
        // Two halves of a code part here and can meet again: "SW1A 1AA" fills the slots with
        // "SW1A" and "1AA", and when the second slot is the state, settleState joins them.
        if (d(1)) {
            s2 = q[0];
            s3 = q[1];
        } else {
            s2 = pair(q[0], q[1]);
        }
    } else if (n == 3) {
        // "ON K1A 0B1" has to be caught before the test on the second piece alone, which would
        // take "0B1" for the country. That does happen to "Ontario K1A 0B1", and settleCountry
        // then joins "0B1" to the postal code if it has no display name.
        if (!d(0) && q[0].size() == 2 && (d(1) || d(2))) {
            s2 = q[0];
            s3 = pair(q[1], q[2]);
        } else if (!d(0) && !d(1) && d(2)) {
            s2 = pair(q[0], q[1]);
            s3 = q[2];
        } else if (d(1)) {
            s2 = q[0];
            s3 = q[1];
            r.country = q[2];
        } else if (!d(0)) {
            s2 = pair(q[0], q[1]);
            r.country = q[2];
        } else {
            s3 = q[0];
            r.country = pair(q[1], q[2]);
        }
    } else if (n == 4) {
        // The third piece is tested first, then the fourth, then the second. "District of Columbia
        // 20001" stops at the fourth and keeps three pieces as the name; "Ohio 43004 United
        // States" gets as far as the second and leaves two for the country.
        if (d(2)) {
            s2 = pair(q[0], q[1]);
            s3 = q[2];
            r.country = q[3];
        } else if (d(3)) {
            s2 = joined(q, 0, 2);
            s3 = q[3];
        } else if (d(1)) {
            s2 = q[0];
            s3 = q[1];
            r.country = pair(q[2], q[3]);
        } else {
            s2 = pair(q[0], q[1]);
            r.country = pair(q[2], q[3]);
        }
    } else if (n == 5) {
        // "New South Wales 2000 Australia" has no digit in its third piece, so the test on the
        // fourth reads it: three pieces of name, the code, the country.
        if (d(2)) {
            s2 = pair(q[0], q[1]);
            s3 = q[2];
            r.country = pair(q[3], q[4]);
        } else if (d(3)) {
            s2 = joined(q, 0, 2);
            s3 = q[3];
            r.country = q[4];
        } else if (d(4)) {
            s2 = joined(q, 0, 3);
            s3 = q[4];
        } else {
            s2 = joined(q, 0, 2);
            r.country = pair(q[3], q[4]);
        }
    } else {
        // From six pieces up no digit is looked for: the last piece is the code and the rest is
        // one name.
        s3 = q.last();
        s2 = joined(q, 0, n - 2);
    }
}

// Reads the blank-separated words; false when the line is not read (it then stays the street).
bool readWordsIntoSlots(const QStringList& w, qsizetype minLength, int localeType, SlotReading& r)
{
    QString& s1 = r.slot[0];
    QString& s2 = r.slot[1];
    QString& s3 = r.slot[2];
    const qsizetype n = w.size();
    auto d = [&w](qsizetype i) { return hasDigit(w.at(i)); };
    // An empty line splits into one empty word, which has no digit and counts as read, so its
    // street becomes "" as well.
    if (n == 1) {
        if (!d(0)) {
            s1 = w[0];
        } else if (w[0].size() < minLength) {
            // With a minimum of 5, "12" alone is refused and the line stays the street, while
            // "10115" fills the third slot.
            return false;
        } else {
            s3 = w[0];
        }
    } else if (n == 2) {
        if (!d(0) && !d(1)) {
            s1 = w[0];
            s2 = w[1];
        } else if (!d(0)) {
            // A mark or a short number behind a word speaks against a postal code: "Apt #12345" is
            // refused for its "#", and "Suite 400" for its length under a minimum of 5.
            if (utilities::containsAnyCharacterFrom(w[1], QStringLiteral(".#()*")) || w[1].size() < minLength)
                return false;
            s1 = w[0];
            s3 = w[1];
        } else {
            if (w[0].size() < minLength)
                return false;
            // The code stands in front, so the word after it depends on the locale: in "10115
            // Berlin" it is the first slot for type 1 and the country for the other types.
            s3 = w[0];
            (localeType == 1 ? s1 : r.country) = w[1];
        }
    } else if (n == 3) {
        // Only the last branch checks the length, as for "Springfield IL 62701"; "Ottawa K1A 0B1"
        // joins its last two words as one code unchecked. From four words up minLength is no
        // longer consulted.
        if (!d(2)) {
            s1 = pair(w[0], w[1]);
            s2 = w[2];
        } else if (d(1)) {
            s1 = w[0];
            s3 = pair(w[1], w[2]);
        } else {
            if (w[2].size() < minLength)
                return false;
            s1 = w[0];
            s2 = w[1];
            s3 = w[2];
        }
    } else if (n == 4) {
        // This branch reads "Springfield IL 62701 USA", but also "Ottawa ON K1A 0B1", where "0B1"
        // goes to the country until settleCountry joins it to the code.
        if (d(2)) {
            s1 = w[0];
            s2 = w[1];
            s3 = w[2];
            r.country = w[3];
        } else if (d(3)) {
            s1 = pair(w[0], w[1]);
            s2 = w[2];
            s3 = w[3];
        } else if (d(1)) {
            s1 = w[0];
            s3 = w[1];
            r.country = pair(w[2], w[3]);
        } else {
            s1 = pair(w[0], w[1]);
            s2 = pair(w[2], w[3]);
        }
    } else if (n == 5) {
        // "San Francisco CA 94103 USA" is read here. "Santa Fe New Mexico 87501" has its digit
        // only in the fifth word, so the two words before it form the second slot.
        if (d(3)) {
            s1 = pair(w[0], w[1]);
            s2 = w[2];
            s3 = w[3];
            r.country = w[4];
        } else if (d(4)) {
            s1 = pair(w[0], w[1]);
            s2 = pair(w[2], w[3]);
            s3 = w[4];
        } else if (!d(2)) {
            s1 = pair(w[0], w[1]);
            s2 = w[2];
            r.country = pair(w[3], w[4]);
        } else {
            s1 = w[0];
            s2 = w[1];
            s3 = w[2];
            r.country = pair(w[3], w[4]);
        }
    } else {
        // With six words or more the position alone decides: the last is the third slot, the one
        // before it the second, and all earlier words the first.
        s1 = joined(w, 0, n - 3);
        s2 = w[n - 2];
        s3 = w[n - 1];
    }
    return true;
}

// The slot that the first of label1, label2, label3 naming the label points at; "" when none does.
QString slotNamedBy(const SlotReading& r, const QString slotLabels[3], const QString& label)
{
    for (int i = 0; i < 3; ++i) {
        // The setting must equal the address book's label exactly. An unset label is null and is
        // skipped, so it cannot match, and when two settings hold the same label the lower slot
        // wins.
        if (!slotLabels[i].isNull() && slotLabels[i] == label)
            return clean(r.slot[i]);
    }
    return QStringLiteral("");
}

// --- reading by address type ------------------------------------------------------------------

void readCommaPiecesByType(const QStringList& q, int type, PostalParts& p)
{
    // A name without a clearer role goes here: "Germany" in "Berlin, Germany" is a country for
    // type 1, while "IL" in "Springfield, IL" is a state for the others.
    QString& sc = type == 1 ? p.country : p.state;
    const qsizetype n = q.size();
    auto d = [&q](qsizetype i) { return hasDigit(q.at(i)); };
    if (n == 1) {
        (d(0) ? p.postal : sc) = q[0];
    } else if (n == 2) {
        // Both pieces with digits are the halves of one code, as in "London, SW1A 1AA".
        if (d(0) && d(1)) {
            p.postal = pair(q[0], q[1]);
        } else if (!d(0) && !d(1)) {
            sc = pair(q[0], q[1]);
        } else if (d(0)) {
            p.postal = q[0];
            sc = q[1];
        } else {
            p.postal = q[1];
            sc = q[0];
        }
    } else if (n == 3) {
        // Unlike the slot reading, this joins the halves of a code at once, also behind a long
        // name: "Ontario K1A 0B1" gives the postal code "K1A 0B1" without help from settleCountry.
        if (!d(0) && ((q[0].size() == 2 && (d(1) || d(2))) || (d(1) && d(2)))) {
            p.postal = pair(q[1], q[2]);
            sc = q[0];
        } else if (!d(0) && d(1) && !d(2)) {
            p.state = q[0];
            p.postal = q[1];
            p.country = q[2];
        } else if (d(2)) {
            p.state = pair(q[0], q[1]);
            p.postal = q[2];
        } else if (d(0)) {
            p.postal = q[0];
            p.country = pair(q[1], q[2]);
        } else {
            p.state = pair(q[0], q[1]);
            p.country = q[2];
        }
    } else if (n == 4) {
        // The tests run in the same order as in readCommaPiecesIntoSlots: third piece, fourth,
        // then second.
        if (d(2)) {
            p.state = pair(q[0], q[1]);
            p.postal = q[2];
            p.country = q[3];
        } else if (d(3)) {
            p.state = joined(q, 0, 2);
            p.postal = q[3];
        } else if (d(1)) {
            p.state = q[0];
            p.postal = q[1];
            p.country = pair(q[2], q[3]);
        } else {
            p.state = pair(q[0], q[1]);
            p.country = pair(q[2], q[3]);
        }
    } else if (n == 5) {
        if (d(2)) {
            p.state = pair(q[0], q[1]);
            p.postal = q[2];
            p.country = pair(q[3], q[4]);
        } else if (d(3)) {
            p.state = joined(q, 0, 2);
            p.postal = q[3];
            p.country = q[4];
        } else if (d(4)) {
            p.state = joined(q, 0, 3);
            p.postal = q[4];
        } else {
            p.state = joined(q, 0, 2);
            p.country = pair(q[3], q[4]);
        }
    } else {
        p.postal = q.last();
        p.state = joined(q, 0, n - 2);
    }
}

bool isAllUpperCase(const QString& text)
{
    // Digits have no case, so "55" passes as well.
    return text == text.toUpper();
}

// Four words where the third holds a digit or not, read the way types 0 and 3 (and others) share.
void readFourWordsStateFirst(const QStringList& w, PostalParts& p, bool digitInThird)
{
    auto d = [&w](qsizetype i) { return hasDigit(w.at(i)); };
    // The fourth word tells a split code from a country: "Ottawa ON K1A 0B1" gives the postal code
    // "K1A 0B1", and "Springfield IL 62701 USA" gives "62701" and a country.
    if (digitInThird) {
        p.city = w[0];
        p.state = w[1];
        if (d(3)) {
            p.postal = pair(w[2], w[3]);
        } else {
            p.postal = w[2];
            p.country = w[3];
        }
    } else if (d(3)) {
        p.city = pair(w[0], w[1]);
        p.state = w[2];
        p.postal = w[3];
    } else if (d(1)) {
        p.city = w[0];
        p.postal = w[1];
        p.country = pair(w[2], w[3]);
    } else {
        p.city = pair(w[0], w[1]);
        p.state = pair(w[2], w[3]);
    }
}

// The type matters for two to four words only; from five words up digits or plain position decide.
// spacePostalCode is consulted only for three words of type 1.
void readWordsByType(const QStringList& w, int type, bool spacePostalCode, PostalParts& p)
{
    const qsizetype n = w.size();
    auto d = [&w](qsizetype i) { return hasDigit(w.at(i)); };
    if (n == 1) {
        (d(0) ? p.postal : p.city) = w[0];
    } else if (n == 2) {
        if (d(0)) {
            p.postal = w[0];
            if (type == 0 || type == 1 || type == 2)
                p.city = w[1];
        } else if (d(1)) {
            // For any type, a two-character word before the code is a state, as in "IL 62701", and
            // one of another length a city, as in "Springfield 62701".
            p.postal = w[1];
            (w[0].size() == 2 ? p.state : p.city) = w[0];
        } else {
            p.city = w[0];
            (type == 1 || type == 2 ? p.country : p.state) = w[1];
        }
    } else if (n == 3) {
        // Type 2 takes three words by position, code, city, state, without testing for digits.
        if (type == 2) {
            p.postal = w[0];
            p.city = w[1];
            p.state = w[2];
        } else if (type == 1) {
            // With blanks in the country's codes, "114 55 Stockholm" gives "114 55" and the city.
            // Without them, the code is the first word if only that end has a digit, else the
            // last.
            if (spacePostalCode) {
                p.postal = pair(w[0], w[1]);
                p.city = w[2];
            } else if (d(0) && !d(2)) {
                p.postal = w[0];
                p.city = pair(w[1], w[2]);
            } else {
                p.city = pair(w[0], w[1]);
                p.postal = w[2];
            }
        } else if (!d(2)) {
            p.city = pair(w[0], w[1]);
            p.state = w[2];
        } else {
            p.city = w[0];
            if (d(1)) {
                p.postal = pair(w[1], w[2]);
            } else {
                p.state = w[1];
                p.postal = w[2];
            }
        }
    } else if (n == 4) {
        if (type == 2) {
            if (!d(1)) {
                p.postal = w[0];
                p.city = pair(w[1], w[2]);
                p.state = w[3];
            } else {
                p.postal = pair(w[0], w[1]);
                p.city = w[2];
                p.state = w[3];
            }
        } else if (type == 1) {
            // A second word with a digit, or in capitals and at most three characters long,
            // belongs to the code: "1012 AB Den Haag" gives "1012 AB". In "75001 Paris La Defense"
            // the second word is neither, so three words make the city.
            if (!d(1) && (!isAllUpperCase(w[1]) || w[1].size() > 3)) {
                p.postal = w[0];
                p.city = joined(w, 1, 3);
            } else {
                p.postal = pair(w[0], w[1]);
                p.city = pair(w[2], w[3]);
            }
        } else {
            readFourWordsStateFirst(w, p, d(2));
        }
    } else if (n == 5) {
        if (d(3)) {
            p.city = pair(w[0], w[1]);
            p.state = w[2];
            p.postal = w[3];
            p.country = w[4];
        } else if (d(4)) {
            p.city = pair(w[0], w[1]);
            p.state = pair(w[2], w[3]);
            p.postal = w[4];
        } else if (d(2)) {
            p.city = w[0];
            p.state = w[1];
            p.postal = w[2];
            p.country = pair(w[3], w[4]);
        } else {
            p.city = pair(w[0], w[1]);
            p.state = w[2];
            p.country = pair(w[3], w[4]);
        }
    } else {
        p.city = joined(w, 0, n - 3);
        p.state = w[n - 2];
        p.postal = w[n - 1];
    }
}

} // namespace

AddressKeys AddressKeys::current()
{
    // The labels follow the locale at the time of the call, so a dictionary must be read with keys
    // made under the locale it was built in. "postal" is fixed and does not change with the
    // language.
    return {labelOf(platform::kABAddressStreetKey).toLower(), labelOf(platform::kABAddressCityKey).toLower(),
            labelOf(platform::kABAddressStateKey).toLower(), QStringLiteral("postal"),
            labelOf(platform::kABAddressCountryKey).toLower()};
}

int addressTypeForISOCode(const QString& isoCode)
{
    static const QStringList zeroCountries = {QStringLiteral("us"), QStringLiteral("ca"), QStringLiteral("au"),
                                              QStringLiteral("ie")};
    static const QStringList spanishCountries = {QStringLiteral("ar"), QStringLiteral("br"), QStringLiteral("es"),
                                                 QStringLiteral("it"), QStringLiteral("pt")};
    // The lists hold lower-case codes, so the code is folded before it is compared.
    const QString code = isoCode.toLower();
    if (code.isEmpty())
        return 1;
    if (zeroCountries.contains(code))
        return 0;
    if (spanishCountries.contains(code))
        return 2;
    if (code == QLatin1String("uk") || code == QLatin1String("gb"))
        return 3;
    return 1;
}

QVariantMap parseCSZ(const QString& line, platform::UserDefaults& defaults)
{
    // Only a null line ends here; an empty one goes on and gives a full dictionary, perhaps with
    // the default country.
    if (line.isNull())
        return {};
    const QString s = utilities::squeeze(line);
    SlotReading r;
    r.street = s;
    const QStringList commaParts = s.split(QLatin1Char(','));
    if (commaParts.size() == 3) {
        // The pieces may still carry the blank after their comma; slotNamedBy cleans them when
        // they are picked.
        r.slot[0] = commaParts[0];
        r.slot[1] = commaParts[1];
        r.slot[2] = commaParts[2];
        r.street = QStringLiteral("");
    } else if (commaParts.size() == 2) {
        r.slot[0] = commaParts[0];
        readCommaPiecesIntoSlots(clean(commaParts[1]).split(kBlank), r);
        r.street = QStringLiteral("");
    } else {
        // This branch also takes lines with three commas or more, whose commas stay attached to
        // the words.
        const qsizetype minLength = defaults.integerForKey(QStringLiteral("minPostalLength"));
        const int localeType = addressTypeForISOCode(platform::LocaleNames::currentCountryCode());
        SlotReading words;
        // When the words are refused, r keeps the whole line as the street and empty slots, and
        // settleCountry may still add the default country.
        if (readWordsIntoSlots(s.split(kBlank), minLength, localeType, words)) {
            r = words;
            r.street = QStringLiteral("");
        }
    }

    const QString slotLabels[3] = {defaults.stringForKey(QStringLiteral("label1")),
                                   defaults.stringForKey(QStringLiteral("label2")),
                                   defaults.stringForKey(QStringLiteral("label3"))};
    QString city = slotNamedBy(r, slotLabels, labelOf(platform::kABAddressCityKey));
    QString state = slotNamedBy(r, slotLabels, labelOf(platform::kABAddressStateKey));
    QString postal = slotNamedBy(r, slotLabels, labelOf(platform::kABAddressZIPKey));
    QString country = r.country;

    // The cut comes before settling because settleState goes by the exact length of the state. The
    // state is settled before the country, and the two join the postal code on opposite sides.
    city = leadingRun(city, false);
    state = leadingRun(state, false);
    country = leadingRun(country, false);
    settleState(state, postal);
    settleCountry(country, postal, defaults);

    const AddressKeys keys = AddressKeys::current();
    return {{keys.street, r.street},
            {keys.city, city},
            {keys.state, state},
            {keys.postal, postal},
            {keys.country, country}};
}

PostalParts readPostalLineOfType(const QString& phrase, int addressType, bool spacePostalCode,
                                 platform::UserDefaults& defaults)
{
    const QString empty = QStringLiteral("");
    PostalParts p{empty, empty, empty, empty};
    const QString s = phrase.isNull() ? empty : utilities::scrub(phrase);
    const QStringList c = s.split(QLatin1Char(','));
    if (c.size() == 3) {
        // Type 2 expects the code first, then city and state: "20001, San Sebastian, Gipuzkoa".
        if (addressType == 2) {
            p.city = c[1];
            p.state = c[2];
            p.postal = c[0];
        } else if (addressType == 1) {
            // The two parts after the postal code name the place.
            p.city = pair(clean(c[1]), clean(c[2]));
            p.postal = c[0];
        } else {
            p.city = c[0];
            p.state = c[1];
            p.postal = c[2];
        }
    } else if (c.size() == 2) {
        p.city = c[0];
        readCommaPiecesByType(clean(c[1]).split(kBlank), addressType, p);
    } else {
        readWordsByType(s.split(kBlank), addressType, spacePostalCode, p);
    }

    // The full stop is let through here so that "St. Louis" is not cut down to "St".
    p.city = leadingRun(p.city, true);
    // "Montréal (Québec)": the province in brackets.
    if (const QString state = clean(p.state); state.size() > 2 && state.startsWith(u'(') && state.endsWith(u')'))
        p.state = state.mid(1, state.size() - 2);
    // The brackets have to be gone by now: "(" cannot start a run, so leadingRun would return
    // "(Québec)" unchanged.
    p.state = leadingRun(p.state, true);
    p.postal = leadingRun(p.postal, true);
    p.country = leadingRun(p.country, true);
    settleState(p.state, p.postal);
    // Capitals come after settleState so that text moved over from the state is raised too: "sw1a"
    // and "1aa" end as "SW1A 1AA".
    p.postal = p.postal.toUpper();
    settleCountry(p.country, p.postal, defaults);
    return p;
}

utilities::PostalLineReader postalLineReader(platform::UserDefaults& defaults)
{
    // The settings are held by reference and read anew for each line, so a later change affects
    // the lines that follow. The street is not handed over: a line that could not be read gives
    // empty parts, apart from a default country.
    return [&defaults](const QString& line) {
        const QVariantMap parts = parseCSZ(line, defaults);
        const AddressKeys keys = AddressKeys::current();
        const auto text = [&](const QString& key) { return parts.value(key).toString(); };
        return utilities::PostalLineParts{text(keys.city), text(keys.state), text(keys.postal), text(keys.country)};
    };
}

} // namespace carvello::engine

#include "engine/PhoneRecognition.h"

#include "engine/CaseFoldedSearch.h"
#include "engine/LabelText.h"
#include "engine/VocabularyIndex.h"

#include "model/Country.h"
#include "platform/UserDefaults.h"
#include "utilities/Format.h"
#include "utilities/KeypadForm.h"
#include "utilities/Pattern.h"
#include "utilities/StringToolkit.h"

#include <QHash>


#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace carvello::engine {

using namespace Qt::StringLiterals;

namespace {

// A set of ASCII characters, tested with one bit look-up: the sets are tested for every character
// of every row.
class AsciiSet {
public:
    constexpr explicit AsciiSet(std::u16string_view members)
    {
        for (const char16_t c : members)
            bits_[c >> 6] |= std::uint64_t(1) << (c & 63);
    }
    constexpr bool contains(QChar c) const
    {
        const char16_t u = c.unicode();
        return u < 0x80 && ((bits_[u >> 6] >> (u & 63)) & 1) != 0;
    }

private:
    std::array<std::uint64_t, 2> bits_{};
};

constexpr AsciiSet kPhoneCharacters(u"0123456789() -+.xX/");
constexpr AsciiSet kRunCharacters(u"0123456789() -+./");
constexpr AsciiSet kFieldRunCharacters(u"0123456789() -+.");
constexpr AsciiSet kDiallingCharacters(u"0123456789+");

// The North-American number pattern as it has always been written. ICU rejects its "(?\d" groups;
// a pattern that does not compile matches nothing, so the general rules decide.
const QString kNorthAmericanPattern =
    uR"(^((\+\d{1,3}(-| )?(?\d\)?(-| )?\d{1,3})|((?\d{2,3}\)?))(-| )?(\d{3,4})(-| )?(\d{4})(\s*(x|ext)\d{1,5}){0,1}$)"_s;

// The numbering rules of a country, read once per call; a null country has none.
struct CountryRules {
    qlonglong minAreaCode = 0;
    qlonglong maxAreaCode = 0;
    qlonglong minPhoneNumber = 0;
    qlonglong maxPhoneNumber = 0;
    int countryCode = 0; // 0: the country has no telephone code
    QString isoCode;

    explicit CountryRules(const model::Country* country)
    {
        if (!country)
            return;
        minAreaCode = country->minAreaCode();
        maxAreaCode = country->maxAreaCode();
        minPhoneNumber = country->minPhoneNumber();
        maxPhoneNumber = country->maxPhoneNumber();
        countryCode = utilities::leadingInteger(country->countryCode());
        isoCode = country->isoCode();
    }

    bool isUS() const { return isoCode == u"US"_s; }
    bool isDE() const { return isoCode == u"DE"_s; }

    // Digits a subscriber number needs at least, with the default when the country gives none.
    qlonglong minDigits(qlonglong fallback) const
    {
        return minAreaCode + minPhoneNumber == 0 ? fallback : minPhoneNumber;
    }
    qlonglong maxDigits() const { return maxAreaCode + maxPhoneNumber == 0 ? 15 : maxPhoneNumber; }
    // Digits of the telephone code written as a decimal number (0 without a code).
    qlonglong countryCodeLength() const
    {
        qlonglong length = 0;
        for (int code = countryCode; code > 0; code /= 10)
            ++length;
        return length;
    }
};

QString defaultAreaCode(const platform::UserDefaults& settings)
{
    const QString code = settings.stringForKey(u"defaultAreaCode"_s);
    return code.isNull() ? u""_s : code;
}

bool isMemberOf(QChar c, const AsciiSet& set)
{
    return set.contains(c);
}

// The characters of the text that belong to the set, in order; "" when none (absent only for an
// empty text that was never allocated, as reserving nothing leaves it).
QString charactersFrom(const QString& text, const AsciiSet& set)
{
    if (text.isEmpty()) {
        QString kept;
        kept.reserve(0);
        return kept;
    }
    QString kept(text.size(), Qt::Uninitialized);
    QChar* out = kept.data();
    qsizetype n = 0;
    for (QChar c : text) {
        if (isMemberOf(c, set))
            out[n++] = c;
    }
    kept.truncate(n);
    return kept;
}

qsizetype countOf(QStringView text, const AsciiSet& set)
{
    return std::count_if(text.begin(), text.end(), [&set](QChar c) { return set.contains(c); });
}

// The code point at i (a surrogate pair or one unit) and its length in units.
std::pair<char32_t, qsizetype> codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

// True when the text holds a decimal digit (by code point, as the digit extraction counts them).
bool holdsDecimalDigit(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const char16_t u = text[i].unicode();
        if (u >= u'0' && u <= u'9')
            return true;
        if (u < 0x80) {
            ++i;
            continue;
        }
        const auto [codePoint, length] = codePointAt(text, i);
        if (QChar::isDigit(codePoint))
            return true;
        i += length;
    }
    return false;
}

// The decimal digits of a text as the digit extraction keeps them, without building them: their
// length in units and the first of them.
struct Digits {
    qsizetype size = 0;
    QStringView first;
};

Digits digitsOf(QStringView text)
{
    Digits digits;
    for (qsizetype i = 0; i < text.size();) {
        const auto [codePoint, length] = codePointAt(text, i);
        // ASCII needs no look-up in the character tables.
        if (codePoint < 0x80 ? codePoint >= u'0' && codePoint <= u'9' : QChar::isDigit(codePoint)) {
            if (digits.size == 0)
                digits.first = text.sliced(i, length);
            digits.size += length;
        }
        i += length;
    }
    return digits;
}


// The whole text against the North-American pattern; the pattern is compiled once.
bool matchesNorthAmericanPattern(const QString& text)
{
    static const utilities::Pattern pattern = [] {
        utilities::PatternOptions options;
        options.timeLimit = 50;
        return utilities::Pattern(kNorthAmericanPattern, options);
    }();
    return pattern.matchesWhole(text);
}

// The part of the text whose digits are counted: an extension ("x", "ext") and what follows a
// double space are cut off, unless the text is a fax line. The cuts keep every character before the
// "x" or the double space, so that a digit written right against the extension still counts.
QStringView withoutExtension(QStringView text, bool cutAtDoubleSpace)
{
    // "fax" holds an "x", so it begins at most two units before the first one, and a text without
    // an "x" holds no "fax".
    const qsizetype x = indexOfIgnoringCase(text, QLatin1StringView("x"));
    if (x < 0 && !cutAtDoubleSpace)
        return text;
    if (x >= 0 && indexOfIgnoringCase(text, QLatin1StringView("fax"), std::max<qsizetype>(0, x - 2)) >= 0)
        return text;
    QStringView working = text;
    if (x > 0)
        working = text.left(x);
    if (cutAtDoubleSpace) {
        const qsizetype doubleSpace = working.indexOf(u"  ");
        if (doubleSpace > 0)
            working = working.left(doubleSpace);
    }
    return working;
}

// True when the digits of the number stand together from the first of them: a character outside
// the run characters before the last of the digits has been seen ends the number too early.
bool digitsAreContiguous(const QString& text, const Digits& digits, const AsciiSet& runCharacters)
{
    const qsizetype start = text.indexOf(digits.first);
    if (start < 0)
        return false;
    qsizetype seen = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isMemberOf(c, runCharacters)) {
            if (c.isDigit())
                ++seen;
        } else if (seen < digits.size) {
            return false;
        }
    }
    return true;
}

// --- The recogniser's steps ---

// Words of a text of several words, sorted into the number, an extension word and the rest.
struct SortedWords {
    QString numberText;
    QString cleanNumberText; // utilities::clean(numberText), made as the words come
    QString extensionWord;
    QString other;

    // A word of the number; its words hold no blanks, tabs or no-break spaces, so the cleaned
    // text is the words that are not empty, one blank between them.
    void addNumberWord(QStringView word, qsizetype textSize)
    {
        if (numberText.isNull()) {
            // Sized once: the words together are no longer than the text.
            numberText.reserve(textSize + 1);
            cleanNumberText = u""_s;
            cleanNumberText.reserve(textSize);
        }
        numberText.append(u' ').append(word);
        if (!word.isEmpty()) {
            if (!cleanNumberText.isEmpty())
                cleanNumberText.append(u' ');
            cleanNumberText.append(word);
        }
    }
};

// The word without its trailing commas, as removeTrailingXs(word, ",") answers it: a lone comma stays.
QStringView withoutTrailingCommas(QStringView word)
{
    while (word.size() > 1 && word.endsWith(u','))
        word.chop(1);
    return word;
}

bool consistsOf(QStringView text, const AsciiSet& set)
{
    return std::all_of(text.begin(), text.end(), [&set](QChar c) { return set.contains(c); });
}

bool isExtensionWordSpelledOut(const QString& word)
{
    // Each spelling holds an "x", which no other character lower-cases to.
    if (!containsIgnoringCase(word, QLatin1StringView("x")))
        return false;
    const QString bare = utilities::removePunctuation(utilities::clean(word).toLower());
    return bare == u"extension"_s || bare == u"extn"_s || bare == u"ext"_s;
}

// The words of the text at its blanks (empty ones too), sorted.
SortedWords sortWords(QStringView text)
{
    const qsizetype textSize = text.size();
    SortedWords sorted;
    for (const QStringView word : text.tokenize(u' ')) {
        const QStringView t = withoutTrailingCommas(word);
        if (t != u"-" && consistsOf(t, kPhoneCharacters)) {
            sorted.addNumberWord(utilities::removeUnbalancedBrackets(t.toString()), textSize);
        } else if (containsIgnoringCase(t, QLatin1StringView("x")) && utilities::countOfDigitsInString(t.toString()) > 0
                   && !containsIgnoringCase(t, QLatin1StringView("fax"))) {
            sorted.extensionWord = t.toString();
        } else if (isExtensionWordSpelledOut(t.toString())) {
            sorted.addNumberWord(u"x", textSize);
        } else {
            if (sorted.other.isNull())
                sorted.other.reserve(textSize + 1);
            sorted.other.append(u' ').append(t);
        }
    }
    return sorted;
}

// The phone characters of the number without a stray extension mark, empty brackets or edge dashes.
QString rawNumber(QString chars)
{
    if (chars.startsWith(u'x'))
        chars.remove(0, 1);
    if (chars.size() > 2 && chars.startsWith(u"(x)"_s))
        chars.remove(0, 3);
    if (chars.endsWith(u'x'))
        chars.chop(1);
    if (chars.size() > 2 && chars.endsWith(u"(x)"_s))
        chars.chop(3);
    chars = utilities::replaceAllXWithYIgnoreCase(chars, u"()"_s, u""_s, false);
    chars = utilities::clean(chars);
    chars = utilities::removeLeadingXs(chars, u"-"_s);
    return utilities::removeTrailingXs(chars, u"-"_s);
}

// The split's "pre" (or "post"), else the word next to the anchor.
QString partOrAdjacentWord(const QVariantMap& split, const QString& key)
{
    const QString part = split.value(key).toString();
    return part.isEmpty() ? split.value(AnchorKey::value).toString() : part;
}

bool equalsAny(const QString& text, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* word : words) {
        if (text == QStringView(word))
            return true;
    }
    return false;
}

// The label texts the type tests read, and the "pre" and "post" they may empty.
struct LabelContext {
    QString pre;
    QString post;
    QString preLower;  // "pre" lower-cased and cleaned
    QString postLower; // "post" the same
    QString both;      // both lower-cased, joined by a space, cleaned
    const platform::UserDefaults* settings = nullptr;

    // The fax type of a number marked only as a fax, by unlabelledDataUseHome; read only when a
    // test asks, as most numbers are no faxes.
    const QString& unmarkedFax()
    {
        if (unmarkedFax_.isNull())
            unmarkedFax_ = settings->boolForKey(u"unlabelledDataUseHome"_s) ? u"homeFaxPhone"_s : u"workFaxPhone"_s;
        return unmarkedFax_;
    }

private:
    QString unmarkedFax_;
};

// A short mark before the number ("t:", "m", "h.") gives the type and is used up.
std::optional<QString> typeOfShortMarkBefore(LabelContext& labels)
{
    const QString& mark = labels.preLower;
    std::optional<QString> type;
    if (mark.contains(u't') || equalsAny(mark, {u"p", u"p.", u"p:"}))
        type = u"phone"_s;
    else if (mark.contains(u'f'))
        type = labels.unmarkedFax();
    else if (mark.contains(u'v'))
        type = u"phone"_s;
    else if (mark.contains(u'm'))
        type = u"mobilePhone"_s;
    else if (mark.contains(u'h'))
        type = u"homePhone"_s;
    if (type || mark.contains(u':'))
        labels.pre = u""_s;
    return type;
}

// The same for a short mark after the number.
std::optional<QString> typeOfShortMarkAfter(LabelContext& labels)
{
    const QString& mark = labels.postLower;
    std::optional<QString> type;
    if (mark.contains(u't') || equalsAny(mark, {u"p", u"p.", u"p:"}))
        type = u"phone"_s;
    else if (mark.contains(u'f'))
        type = labels.unmarkedFax();
    else if (mark.contains(u'm'))
        type = u"mobilePhone"_s;
    if (type || mark.contains(u':'))
        labels.post = u""_s;
    return type;
}

// The label words the type tests look for in both texts, found in one pass (case counts: the
// texts are lower-cased).
enum LabelWord : qsizetype {
    Cellular, Cell, CMark, MMark, Mobil, BusFax, Bus, FaxMark, Fax, Hm, Wk, FMark, FColon, Home, HMark,
    PhColon, HColon, Work, Office, Off, WMark,
};

const VocabularyIndex& labelWordIndex()
{
    static const VocabularyIndex index(
        {u"cellular"_s, u"cell"_s, u"(c)"_s, u"(m)"_s, u"mobil"_s, u"bus fax"_s, u"bus"_s, u"(fax)"_s, u"fax"_s,
         u"hm"_s, u"wk"_s, u"(f)"_s, u"f:"_s, u"home"_s, u"(h)"_s, u"ph:"_s, u"h:"_s, u"work"_s, u"office"_s,
         u"off"_s, u"(w)"_s},
        Qt::CaseSensitive);
    return index;
}

// The phone labels of the lexicon languages by the kind of number they mark, as whole words of
// two letters or more ("Tlf", "Ph" and "Handy" are no fax, home or work marks).
enum class LabelKind { Mobile, Fax, Home, Work, Phone };

const QHash<QString, LabelKind>& labelKinds()
{
    static const QHash<QString, LabelKind> kinds = [] {
        QHash<QString, LabelKind> all;
        const auto add = [&all](LabelKind kind, std::initializer_list<const char16_t*> words) {
            for (const char16_t* word : words)
                all.insert(QString::fromUtf16(word), kind);
        };
        add(LabelKind::Mobile, {u"mobile", u"mobil", u"mob", u"mobiel", u"móvil", u"movil", u"móvel", u"movel",
                                u"handy", u"natel", u"cell", u"cellular", u"cellphone", u"celular", u"cellulare",
                                u"cel", u"gsm", u"portable", u"port", u"kom", u"telemóvel", u"matkapuhelin",
                                u"mobiltelefon", u"symudol"});
        add(LabelKind::Fax, {u"fax", u"faks", u"faksi", u"telefax", u"facsimile", u"télécopie", u"télécopieur",
                             u"ffacs", u"facs"});
        add(LabelKind::Home, {u"home", u"hm", u"privat", u"privé", u"thuis", u"domicile", u"particular",
                              u"residencial", u"residência", u"abitazione", u"kotipuhelin", u"hemtelefon",
                              u"cartref"});
        add(LabelKind::Work, {u"work", u"wk", u"office", u"business", u"bus", u"büro", u"geschäftlich", u"arbejde",
                              u"arbeid", u"arbete", u"jobb", u"kantoor", u"bureau", u"ufficio", u"oficina",
                              u"escritório", u"työpuhelin", u"swyddfa", u"oifig", u"gwaith"});
        add(LabelKind::Phone, {u"tel", u"tlf", u"tfn", u"tfno", u"telf", u"teléfono", u"telefono", u"telefone",
                               u"telefon", u"telefoon", u"téléphone", u"telephone", u"phone", u"ph", u"puh",
                               u"puhelin", u"ffôn", u"fón", u"guthán", u"teileafón"});
        return all;
    }();
    return kinds;
}

// The type by the lexicon languages' label words around the number; none when no word of two
// letters or more is one. A mobile mark wins, then a fax (home or work when marked so), then home,
// work and the plain phone.
std::optional<QString> typeByLabelWords(LabelContext& labels)
{
    bool kind[5] = {};
    bool any = false;
    const QString& text = labels.both;
    for (qsizetype i = 0; i < text.size();) {
        if (!text.at(i).isLetter()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && (text.at(end).isLetter() || text.at(end).isMark()))
            ++end;
        if (end - i >= 2) {
            const auto found = labelKinds().constFind(text.sliced(i, end - i));
            if (found != labelKinds().constEnd()) {
                kind[int(found.value())] = true;
                any = true;
            }
        }
        i = end;
    }
    if (!any)
        return std::nullopt;
    if (kind[int(LabelKind::Mobile)])
        return u"mobilePhone"_s;
    if (kind[int(LabelKind::Fax)]) {
        if (kind[int(LabelKind::Home)])
            return u"homeFaxPhone"_s;
        if (kind[int(LabelKind::Work)])
            return u"workFaxPhone"_s;
        return labels.unmarkedFax();
    }
    if (kind[int(LabelKind::Home)])
        return u"homePhone"_s;
    if (kind[int(LabelKind::Work)])
        return u"workPhone"_s;
    return u"phone"_s;
}

// The type by the label words around the number; the first test that holds decides.
QString phoneType(LabelContext& labels)
{
    if (std::optional<QString> type = typeByLabelWords(labels))
        return *type;
    // One bit per label word that occurs.
    const VocabularyIndex::Matches words = labelWordIndex().find(labels.both);
    std::uint32_t present = 0;
    for (const qsizetype w : words.found())
        present |= std::uint32_t(1) << w;
    const auto has = [present](std::initializer_list<LabelWord> any) {
        return std::any_of(any.begin(), any.end(), [present](LabelWord w) { return (present >> w) & 1; });
    };
    if (has({Cellular, Cell, CMark, MMark, Mobil}))
        return u"mobilePhone"_s;
    if (equalsAny(labels.preLower, {u"c", u"c:", u"c."})) {
        labels.pre = u""_s;
        return u"mobilePhone"_s;
    }
    if (equalsAny(labels.postLower, {u"c", u"c:", u"c."})) {
        labels.post = u""_s;
        return u"mobilePhone"_s;
    }
    if (has({BusFax}))
        return u"workFaxPhone"_s;
    if (has({Bus}))
        return u"workPhone"_s;
    if (has({FaxMark}))
        return labels.unmarkedFax();
    if (has({Fax})) {
        if (has({Hm}))
            return u"homeFaxPhone"_s;
        if (has({Wk}))
            return u"workFaxPhone"_s;
        return labels.unmarkedFax();
    }
    if (has({FMark, FColon}))
        return labels.unmarkedFax();
    if (has({Home, HMark}))
        return u"homePhone"_s;
    if (has({PhColon}))
        return u"phone"_s;
    if (has({HColon, Hm}))
        return u"homePhone"_s;
    if (has({Work, Office}))
        return u"workPhone"_s;
    if (has({Off})) {
        labels.pre = u""_s;
        labels.post = u""_s;
        return u"workPhone"_s;
    }
    if (has({WMark, Wk}))
        return u"workPhone"_s;
    if (utilities::clean(labels.pre).size() <= 2)
        return typeOfShortMarkBefore(labels).value_or(u"phone"_s);
    if (utilities::clean(labels.post).size() <= 2)
        return typeOfShortMarkAfter(labels).value_or(u"phone"_s);
    return u"phone"_s;
}

// The raw number in international form: "+", the telephone code and the number without its
// trunk "0". A number already written with "+" stays, and so does a short one of code 1.
QString internationalForm(const QString& raw, const QString& number, int countryCode)
{
    if (raw.startsWith(u'+'))
        return raw;
    const QString cleanNumber = utilities::clean(number);
    QString result = raw;
    if (cleanNumber.startsWith(u'0'))
        result = utilities::replaceFirstXWithYIgnoreCase(result, u"0"_s, u""_s, true);
    if (countryCode == 1 && result.size() <= 9)
        return result;
    if (cleanNumber.startsWith(QString::number(countryCode)))
        return utilities::format(u"+ %@"_s, result);
    return utilities::format(u"+ %i %@"_s, countryCode, result);
}

// utilities::clean(a + " " + b) from the cleaned parts: cleaning keeps the words of each part, and the blank
// between them keeps a word of one part from running into one of the other. Never absent.
QString joinedCleaned(const QString& cleanA, const QString& cleanB)
{
    if (cleanA.isEmpty())
        return cleanB.isNull() ? u""_s : cleanB;
    if (cleanB.isEmpty())
        return cleanA;
    return cleanA + u' ' + cleanB;
}

QString cleanedEdge(const QString& text)
{
    const QString edge = utilities::clean(text);
    return edge == u":"_s ? u""_s : edge;
}

} // namespace

bool isPhoneLabelWord(const QString& word)
{
    return labelKinds().contains(word);
}

bool containsPhoneNumberForCountry(const QString& text, const model::Country* country)
{
    if (text.isEmpty())
        return false;
    // Every answer yes counts digits (the North-American pattern too), and most rows hold none.
    if (!holdsDecimalDigit(text))
        return false;
    if (text.contains(u".com") || text.contains(u"www."))
        return false;
    const CountryRules rules(country);
    if (rules.isUS()) {
        if (text.size() == 10 && utilities::countOfDigitsInString(text) == 9)
            return false;
        if (text.size() <= 6)
            return false;
        if (matchesNorthAmericanPattern(text))
            return true;
    }
    const qlonglong minDigits = rules.minDigits(6);
    const Digits digits = digitsOf(withoutExtension(text, true));
    const qsizetype digitCount = digits.size;
    const qsizetype length = text.size();
    const qsizetype phoneCharacterCount = countOf(text, kPhoneCharacters);

    if (digitCount == 0 || digitCount < minDigits)
        return false;
    if (digitCount > rules.maxAreaCode + rules.countryCode + 2 + rules.countryCodeLength() + rules.maxDigits())
        return false;
    if (length == digitCount)
        return true;
    if ((digitCount == 9 && rules.isUS()) || (digitCount == 5 && rules.isDE()))
        return false;
    if (minDigits <= 5 && length - phoneCharacterCount > 9 && !rules.isDE())
        return false;
    return digitsAreContiguous(text, digits, kRunCharacters);
}

bool fieldContainsPhoneNumberForCountry(const QString& text, const model::Country* country,
                                        const QStringList& phoneLabels)
{
    if (text.isEmpty())
        return false;
    const CountryRules rules(country);
    const Digits digits = digitsOf(withoutExtension(text, false));
    const qsizetype digitCount = digits.size;
    if (digitCount == 0 || digitCount < rules.minDigits(6))
        return false;
    if (digitCount > rules.countryCodeLength() + rules.maxAreaCode + rules.maxDigits())
        return false;
    if (digitCount == 9 && rules.isUS())
        return false;

    static const QStringList kMarks{u"(w)"_s, u"(wk)"_s, u"(h)"_s, u"(hm)"_s, u"(c)"_s};
    // Empty labels never occur; containsAnyStringFrom skips them.
    if (utilities::containsAnyStringFrom(text, phoneLabels) || utilities::containsAnyStringFrom(text, kMarks))
        return true;
    return digitsAreContiguous(text, digits, kFieldRunCharacters);
}

PhoneExtraction extractPhoneNumberForCountry(const QString& text, const model::Country* country,
                                             const platform::UserDefaults& settings)
{
    const CountryRules rules(country);
    const qlonglong minPhone = rules.minDigits(7);

    const QString source = text.isNull() ? u""_s : text;
    QString prepared = utilities::replaceAllLiteral(source, QStringLiteral(" extn"), u" x"_s, true);
    prepared = utilities::replaceAllLiteral(prepared, QStringLiteral(" xt."), u" x"_s, true);
    prepared = utilities::replaceAllLiteral(prepared, QStringLiteral(":("), u": ("_s, true);
    prepared.replace(QChar(0x00A0), u' ');

    const bool severalWords = prepared.contains(u' ');
    QString candidate;
    QString number;
    std::optional<QString> cleanNumber; // utilities::clean(number), once it is made
    QString pre = u""_s;
    QString post = u""_s;
    if (severalWords) {
        const SortedWords sorted = sortWords(prepared);
        number = sorted.numberText;
        cleanNumber = sorted.cleanNumberText;
        // clean(" " + number + " " + extension word), from the cleaned parts.
        candidate = joinedCleaned(*cleanNumber, utilities::clean(sorted.extensionWord));
        pre = sorted.other;
    } else {
        candidate = source;
    }
    candidate = utilities::removeLeadingXs(utilities::replaceAllLiteral(candidate, QStringLiteral("--"), u"-"_s, true), u"-"_s);
    QString raw = rawNumber(charactersFrom(candidate, kPhoneCharacters));

    if (!severalWords) {
        const QString candidateDigits = utilities::extractDigits(candidate);
        pre = partOrAdjacentWord(textBeforeAnchor(source, raw.left(2)), AnchorKey::pre);
        post = partOrAdjacentWord(textAfterAnchor(source.mid(prepared.size()), prepared.right(2)), AnchorKey::post);
        number = candidateDigits;
        // The default area code completes a number that is too short to hold one, never an empty one.
        const QString areaCode = defaultAreaCode(settings);
        if (!areaCode.isEmpty() && !candidateDigits.isEmpty()
            && candidateDigits.size() < minPhone + rules.minAreaCode) {
            number = areaCode + u' ' + candidateDigits;
            raw = areaCode + u' ' + raw;
        }
    }

    LabelContext labels;
    labels.pre = pre;
    labels.post = post;
    const QString lowerPre = pre.toLower();
    const QString lowerPost = post.toLower();
    labels.preLower = utilities::clean(lowerPre);
    labels.postLower = utilities::clean(lowerPost);
    labels.both = joinedCleaned(labels.preLower, labels.postLower);
    labels.settings = &settings;

    PhoneExtraction answer;
    answer.remainder = labels.both; // cleaning a clean text leaves it as it is
    if (!cleanNumber)
        cleanNumber = utilities::clean(number);
    const bool hasNumber = !cleanNumber->isEmpty();
    answer.type = hasNumber ? phoneType(labels) : u"No Data"_s;

    const bool internationalise = settings.boolForKey(u"internationalizePhoneNumbers"_s) && hasNumber
        && rules.countryCode > 0
        && (!answer.type.contains(u"ax"_s) || settings.boolForKey(u"internationalizeNotFax"_s));
    if (internationalise)
        raw = internationalForm(raw, number, rules.countryCode);

    answer.phone = *cleanNumber;
    answer.pre = cleanedEdge(labels.pre);
    answer.post = cleanedEdge(labels.post);
    answer.raw = utilities::removeTrailingXs(utilities::removeLeadingXs(raw, u"."_s), u"."_s);
    return answer;
}

QString asPhoneNumberForCountry(const QString& text, const model::Country* country,
                                const platform::UserDefaults& settings)
{
    const CountryRules rules(country);
    return utilities::keypadForm(text, {rules.minAreaCode, rules.minPhoneNumber}, defaultAreaCode(settings));
}

QString extractPhoneDigits(const QString& text)
{
    if (text.isNull())
        return {};
    return charactersFrom(text, kDiallingCharacters);
}

QString phoneValue(const PhoneExtraction& extraction)
{
    // As "%@##!!##%@" formats it, an absent text written "(null)".
    const auto described = [](const QString& text) { return text.isNull() ? u"(null)"_s : text; };
    const QString phone = described(extraction.phone);
    const QString raw = described(extraction.raw);
    const QLatin1StringView marker("##!!##");
    QString value;
    value.reserve(phone.size() + marker.size() + raw.size());
    return value.append(phone).append(marker).append(raw);
}

} // namespace carvello::engine

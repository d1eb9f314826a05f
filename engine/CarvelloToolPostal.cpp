// Postal addresses: street words, street lines, countries named in a text, and address rows read
// into street, city, state, postal code and country.
#include "engine/CarvelloTool.h"

#include "engine/PostalCodes.h"
#include "engine/PostalLine.h"
#include "engine/PostalText.h"
#include "engine/TextCase.h"
#include "model/Country.h"
#include "model/State.h"
#include "model/Support.h"
#include "platform/LocaleNames.h"
#include "platform/UserDefaults.h"
#include "utilities/CaseMapping.h"
#include "utilities/Format.h"
#include "utilities/StringToolkit.h"

namespace carvello::engine {

using model::Country;
using utilities::clean;

namespace {

const QString kEmpty = QStringLiteral("");
const QString kLineBreak = QStringLiteral("\r");

QString present(const QString& text)
{
    return text.isNull() ? kEmpty : text;
}

QString pair(const QString& a, const QString& b)
{
    return a + QLatin1Char(' ') + b;
}

// The country's code standing as the whole phrase, or as its last word after a blank, exact
// case, from its occurrences. Inside a phrase a code is part of a postal code ("2511 AD Den Haag")
// far more often than a country.
bool holdsCode(QStringView phrase, qsizetype length, std::span<const qsizetype> occurrences, bool atEnd)
{
    const qsizetype n = phrase.size();
    for (const qsizetype at : occurrences) {
        if (at == 0 ? length == n : atEnd && phrase.at(at - 1) == u' ' && at + length == n)
            return true;
    }
    return false;
}

// Length of the part of the United Kingdom that the phrase names instead of the country, 0 when
// none; "Wales" of New South Wales is Australian. (Asked for every phrase judged as a country: the
// parts are searched at once, and only where one occurs is it checked as a whole word.)
qsizetype partOfUnitedKingdomLength(const QString& phrase)
{
    static const QStringList parts = {QStringLiteral("Scotland"), QStringLiteral("Wales"),
                                      QStringLiteral("Northern Ireland")};
    static const VocabularyIndex index(parts);
    const VocabularyIndex::Matches matches = index.find(phrase);
    qsizetype best = 0;
    for (const qsizetype k : matches.found()) {
        const QString& part = parts.at(k);
        for (const qsizetype at : matches.positions(k)) {
            if (!isWholeWordAt(phrase, part, at))
                continue;
            if (part.startsWith(QLatin1Char('W')) && phrase.left(at).endsWith(QStringLiteral("South "), Qt::CaseInsensitive))
                continue;
            best = std::max(best, part.size());
            break;
        }
    }
    return best;
}

bool isAsciiText(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
}

// True when two capital ASCII letters stand side by side, as in every country code.
bool holdsTwoCapitals(const QString& text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) >= u'A' && text.at(i) <= u'Z' && text.at(i - 1) >= u'A' && text.at(i - 1) <= u'Z')
            return true;
    }
    return false;
}

bool phraseNamesUnitedStates(const QString& phrase)
{
    static const QStringList wholePhrases = {QStringLiteral("usa"), QStringLiteral("us"), QStringLiteral(" us "),
                                             QStringLiteral("country:us"), QStringLiteral("country: us")};
    // Both terms begin " u": without one in the phrase neither can end a word there. Lower-casing
    // never shortens a text to less than half, so a long phrase is none of the whole phrases.
    static const VocabularyIndex terms(QStringList{usa, usaDot});
    const bool holdsTerm = terms.anyOccurrence(phrase, [](qsizetype, qsizetype) { return true; });
    if (holdsTerm && containsTermAtWordEnd(phrase, usa))
        return true;
    // An ASCII phrase keeps its length when lower-cased: one longer than the longest whole phrase
    // is none of them.
    const qsizetype longest = QStringLiteral("country: us").size();
    if (phrase.size() <= 2 * longest && (phrase.size() <= longest || !isAsciiText(phrase))
        && wholePhrases.contains(lowerCased(phrase)))
        return true;
    return holdsTerm && containsTermAtWordEnd(phrase, usaDot);
}

// Fields of a tab-separated row, read by cityLabelBeginIndex.
class FieldReading {
public:
    bool has(const QString& key) const { return parts_.contains(key); }
    void set(const QString& key, const QString& value) { parts_.insert(key, value); }
    QString get(const QString& key) const { return parts_.value(key).toString(); }

    // A postal line: state and postal code, or the whole field as the postal code.
    void readPostalLine(const QString& field)
    {
        const QStringList pieces = field.split(QLatin1Char(' '));
        if (pieces.size() == 2) {
            if (hasDigit(pieces[0])) {
                set(postal, field);
            } else {
                set(state, pieces[0]);
                set(postal, pieces[1]);
            }
        } else if (pieces.size() == 3) {
            set(state, pair(pieces[0], pieces[1]));
            set(postal, pieces[2]);
        } else {
            set(postal, field);
        }
    }

    void addNote(const QString& field)
    {
        set(notes, has(notes) ? utilities::format("%@\r\r%@", get(notes), field) : field);
    }

    QVariantMap parts() const { return parts_; }

    static inline const QString street = QStringLiteral("street");
    static inline const QString city = QStringLiteral("city");
    static inline const QString state = QStringLiteral("state");
    static inline const QString postal = QStringLiteral("postal");
    static inline const QString country = QStringLiteral("country");
    static inline const QString notes = QStringLiteral("notes");

private:
    QVariantMap parts_;
};

// A field that holds a digit, does not begin with one and is no box number.
bool isPostalLineField(const QString& field)
{
    return hasDigit(field) && !(field.size() > 0 && justDigits.contains(field.at(0)))
        && !field.toLower().contains(QStringLiteral("box"));
}

// How many words at the front of the words form a postal code the country's rules accept: one,
// two where its codes hold a blank ("203 12"), 0 when none do.
qsizetype postalCodeWordsAtFront(const QStringList& words, const Country* country)
{
    if (words.isEmpty() || !hasDigit(words.first()))
        return 0;
    if (isPostalCodeAlone(words.first(), country))
        return 1;
    if (words.size() >= 2 && country->spacePostalCode() && isPostalCodeAlone(pair(words[0], words[1]), country))
        return 2;
    return 0;
}

// A postal code is only what the rules of the country in force accept. Where the reading by type
// left the line's leading code inside the city, the code is the postal code: "06000 Ciudad de
// México, CDMX"; "20121 Milano MI" read by rules that put the code last. Words the reading put in
// the postal code instead are the end of the city ("13008 Marseille Cedex 01").
void settlePostalCodeByRules(PostalParts& parts, const QString& phrase, const Country* country)
{
    if (!country || country->maxPostalCode() <= 0 || isPostalCodeAlone(parts.postal, country))
        return;
    const QString line = clean(utilities::scrub(phrase));
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    // After a comma only words the reading put nowhere else may move; without one, a country
    // read at the end of the line stays where it is.
    if (comma >= 0 ? !parts.postal.isEmpty() : !parts.country.isEmpty())
        return;
    const QStringList words = clean(comma < 0 ? line : line.left(comma)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype span = postalCodeWordsAtFront(words, country);
    const QStringList cityWords = clean(parts.city).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (span == 0 || span == words.size() || cityWords.size() <= span || cityWords.mid(0, span) != words.mid(0, span))
        return;
    if (parts.postal.isEmpty()) {
        parts.city = cityWords.mid(span).join(QLatin1Char(' '));
    } else {
        parts.city = words.mid(span).join(QLatin1Char(' '));
        parts.state = kEmpty;
    }
    parts.postal = words.mid(0, span).join(QLatin1Char(' ')).toUpper();
}

} // namespace

CarvelloTool::StreetIndexes CarvelloTool::streetIndexesOf(const QList<model::Support*>& rows)
{
    // Two needles per row, its word then its abbreviation; the words as the rows hold them now.
    QStringList bare;
    QStringList stored;
    bare.reserve(2 * rows.size());
    stored.reserve(2 * rows.size());
    for (const model::Support* hint : rows) {
        bare << utilities::removePunctuation(hint->stringVal()) << utilities::removePunctuation(hint->code());
        stored << hint->stringVal() << hint->code();
    }
    return {VocabularyIndex(bare), VocabularyIndex(stored)};
}

void CarvelloTool::indexStreetHints()
{
    userStreets_ = streetIndexesOf(streetHints_);
    countryStreets_.clear();
    streetLanguages_.reset();
    streets_ = &userStreets_;
}

void CarvelloTool::useStreetWordsOfCountry(const model::Country* country)
{
    streets_ = &userStreets_;
    if (!country || country == curCountry_ || !moc)
        return;
    const QString iso = country->isoCode().toUpper();
    auto known = countryStreets_.find(iso);
    if (known == countryStreets_.end()) {
        QList<model::Support*> rows = streetHints_;
        const qsizetype own = rows.size();
        for (const QString& language : platform::LocaleNames::localeLanguagesOfCountry(iso)) {
            if (language != curLanguage_)
                rows += model::Support::allForTypeForLanguageInContext(QStringLiteral("street"), language, moc);
        }
        std::optional<StreetIndexes> indexes;
        if (rows.size() > own)
            indexes = streetIndexesOf(rows);
        known = countryStreets_.emplace(iso, std::move(indexes)).first;
    }
    if (known->second)
        streets_ = &*known->second;
}

bool CarvelloTool::containsStreetHintIncludeAbbreviations(const QString& phrase, bool includeAbbreviations) const
{
    if (phrase.isEmpty())
        return false;
    // The index ignores case as Qt does; lower-casing first only matters beyond ASCII (where it
    // can change a text's length), so an ASCII phrase is searched as it stands.
    utilities::PunctuationBuffer buffer;
    QStringView p = utilities::withoutPunctuation(phrase, buffer);
    QString lowered;
    if (!isAscii(p)) {
        lowered = p.toString().toLower();
        p = lowered;
    }
    // Which row matches does not matter, nor which occurrence.
    return streets_->words.anyOccurrence(p, [&](qsizetype i, qsizetype at) {
        if (i % 2 == 1 && !includeAbbreviations)
            return false;
        const qsizetype one[] = {at};
        return occurrencesMatchWordForms(p, streets_->words.word(i).size(), one);
    });
}

qsizetype CarvelloTool::streetEndInPhrase(const QString& phrase) const
{
    qsizetype end = 0;
    if (phrase.isEmpty())
        return end;
    // Whole words only: "Pl" must not end inside "Maplewood". Each word's first whole-word
    // occurrence counts; the furthest end wins, whatever the order of the rows.
    const VocabularyIndex::Matches matches = streets_->terms.find(phrase);
    for (const qsizetype i : matches.found()) {
        const QString& word = streets_->terms.word(i);
        for (const qsizetype at : matches.positions(i)) {
            if (isWholeWordAt(phrase, word, at)) {
                end = std::max(end, at + word.size());
                break;
            }
        }
    }
    return end;
}

QString CarvelloTool::streetBuster(const QString& street) const
{
    return engine::streetBuster(street);
}

model::Country* CarvelloTool::containsCountry(const QString& phrase, bool byNameOnly)
{
    if (phrase.isEmpty())
        return nullptr;
    // Only a country with a name or code in the phrase, or the one coded GB (its parts), can
    // match; they are judged in the store's order, as every country would be.
    const CountryTable& table = countryTable();
    const QString foldedPhrase = caseFolded(phrase);
    const VocabularyIndex::Matches names = table.foldedNames.find(foldedPhrase);
    const VocabularyIndex::Matches otherNames = table.foldedOtherNames.find(foldedPhrase);
    const VocabularyIndex::Matches codes =
        byNameOnly || !holdsTwoCapitals(phrase) ? VocabularyIndex::Matches() : table.codes.find(phrase);
    // After other words a code is a province on a postal line ("10121 Torino TO") or a company
    // form ("Siemens AG") far more often than a country.
    const bool codeMayEnd = !byNameOnly && !hasDigit(phrase);
    std::vector<qsizetype> candidates = codes.found();
    for (const qsizetype form : names.found())
        candidates.push_back(form / 2);
    for (const qsizetype other : otherNames.found())
        candidates.push_back(table.otherNameCountry.at(other));
    candidates.insert(candidates.end(), table.gb.begin(), table.gb.end());
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    Country* found = nullptr;
    qsizetype foundLength = 0;
    for (const qsizetype c : candidates) {
        const CountryNames& country = table.names.at(c);
        if (country.name == QLatin1String("Jersey"))
            continue;
        // How much of the phrase names the country; a longer name beats a shorter one it contains
        // ("Papua New Guinea" over "Guinea", "Northern Ireland" over "Ireland"). The names are
        // compared case-folded, the code (one that is no United States state code) exactly.
        qsizetype length = 0;
        if (occurrencesMatchWordForms(foldedPhrase, country.foldedLocaleName.size(), names.positions(2 * c)))
            length = country.localeName.size();
        if (occurrencesMatchWordForms(foldedPhrase, country.foldedName.size(), names.positions(2 * c + 1)))
            length = std::max(length, country.name.size());
        for (const qsizetype k : country.otherNames) {
            const qsizetype size = table.foldedOtherNames.word(k).size();
            if (occurrencesMatchWordForms(foldedPhrase, size, otherNames.positions(k)))
                length = std::max(length, table.otherNames.at(k).size());
        }
        if (!byNameOnly
            && holdsCode(phrase, country.isoCode.size(), codes.positions(c),
                         codeMayEnd && !table.companyCodes.contains(country.isoCode)))
            length = std::max(length, country.isoCode.size());
        if (country.isoCode == QLatin1String("GB"))
            length = std::max(length, partOfUnitedKingdomLength(phrase));
        if (length > foundLength) {
            found = country.country;
            foundLength = length;
        }
    }
    if (found || byNameOnly)
        return found;
    if (phraseNamesUnitedStates(phrase))
        return Country::lookupInContext(usName, moc);
    return nullptr;
}

QVariantMap CarvelloTool::countryFormat(const QString& phrase)
{
    qlonglong isCountry = 0;
    QString countryName = kEmpty;
    QString code = platform::LocaleNames::currentCountryCode().toLower();
    if (!phrase.isNull()) {
        QString t = replaceTermAtWordEnd(phrase, usaDot, usName);
        t = replaceTermAtWordEnd(t, usa, usName);
        t = replaceTermAtWordEnd(t, ofAmerica, kEmpty);
        const QString capitalized = utilities::capitalizedString(t);
        const qsizetype words = utilities::countOfWords(t);
        if (t.contains(usName)) {
            code = QStringLiteral("us");
            countryName = usName;
            isCountry = capitalized == usName ? 1 : 2;
        } else if (words >= 2 && words <= 5
                   && utilities::countOfDigitsInString(t.section(QLatin1Char(' '), -1)) > 4) {
            code = QStringLiteral("us");
        } else {
            Country* country = Country::lookupInContext(t, moc);
            if (!country)
                country = countryByOtherName(t);
            if (!country) {
                qsizetype foundLength = 0;
                for (const CountryNames& candidate : countryNames()) {
                    const QString& name = candidate.name;
                    if (name.size() > foundLength && indexOfWholeWord(capitalized, name, 0, Qt::CaseSensitive) >= 0) {
                        country = candidate.country;
                        foundLength = name.size();
                    }
                }
            }
            if (country) {
                countryName = present(country->localeName());
                code = country->isoCode().toLower();
                isCountry = capitalized == countryName ? 1 : 2;
            }
        }
    }
    return {{QStringLiteral("isCountry"), isCountry},
            {QStringLiteral("countryName"), countryName},
            {QStringLiteral("addressType"), qlonglong(addressTypeForISO(code))}};
}

std::optional<QVariantMap> CarvelloTool::cityDashStateLine(const QString& phrase)
{
    static const QString dash = QStringLiteral(" - ");
    if (!xCountry_ || phrase.isEmpty())
        return std::nullopt;
    const QString line = clean(phrase);
    const qsizetype at = line.indexOf(dash);
    if (at <= 0 || line.indexOf(dash, at + 1) >= 0)
        return std::nullopt;
    // After the dash the state's code, then the postal code or nothing.
    const QString right = clean(line.mid(at + dash.size()));
    qsizetype codeEnd = 0;
    while (codeEnd < right.size() && isAsciiUpper(right.at(codeEnd)))
        ++codeEnd;
    const QString code = right.left(codeEnd);
    QString postal = clean(right.mid(codeEnd));
    if (postal.startsWith(u','))
        postal = clean(postal.mid(1));
    if (code.size() != 2 || (codeEnd < right.size() && right.at(codeEnd) != u' ' && right.at(codeEnd) != u',')
        || (!postal.isEmpty() && !isPostalCodeAlone(postal, xCountry_)))
        return std::nullopt;
    // Before it the city, after the postal code when the code comes first.
    QStringList words = clean(line.left(at)).split(u' ', Qt::SkipEmptyParts);
    if (const qsizetype span = postalCodeWordsAtFront(words, xCountry_); span > 0) {
        if (!postal.isEmpty())
            return std::nullopt;
        postal = words.mid(0, span).join(u' ');
        words = words.mid(span);
    }
    const QString city = words.join(u' ');
    if (city.isEmpty() || hasDigit(city) || !model::State::lookupInCountryInContext(code, xCountry_, moc))
        return std::nullopt;
    return QVariantMap{{cityLabel_, city}, {stateLabel_, code}, {postalLabel_, postal.toUpper()}, {countryLabel_, kEmpty}};
}

QVariantMap CarvelloTool::parseCSZFromPhraseOfType(const QString& phrase, int addressType)
{
    if (std::optional<QVariantMap> dashed = cityDashStateLine(phrase))
        return *dashed;
    const bool spacePostalCode = xCountry_ && xCountry_->spacePostalCode();
    PostalParts parts = readPostalLineOfType(phrase, addressType, spacePostalCode, defaults_);
    settlePostalCodeByRules(parts, phrase, xCountry_);
    // Where the rules of type 1 put the word before the postal code in the country's place, a
    // word that names no country is the state ("Gurugram, Haryana 122002").
    const auto namesNoCountry = [&](const QString& text) { return !namesCountry(text) && !containsCountry(text); };
    if (addressType == 1 && !parts.country.isEmpty() && parts.state.isEmpty() && !parts.postal.isEmpty()
        && namesNoCountry(parts.country)) {
        parts.state = parts.country;
        parts.country = QStringLiteral("");
    }
    // A line of two words without a postal code whose second names no country is a city of two
    // words ("Buenos Aires"), or a city and its province code ("Milano MI").
    const auto isNameWord = [](const QString& word) {
        return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isLetter() || c == u'-'; });
    };
    if ((addressType == 1 || addressType == 2) && isNameWord(parts.city) && isNameWord(parts.country)
        && parts.state.isEmpty() && parts.postal.isEmpty()
        && utilities::clean(present(phrase)) == pair(parts.city, parts.country) && namesNoCountry(parts.country)) {
        if (parts.country.size() <= 3 && parts.country == parts.country.toUpper())
            parts.state = parts.country;
        else
            parts.city = pair(parts.city, parts.country);
        parts.country = QStringLiteral("");
    }
    return {{cityLabel_, parts.city},
            {stateLabel_, parts.state},
            {postalLabel_, parts.postal},
            {countryLabel_, parts.country}};
}

QVariantMap CarvelloTool::parseSCSZFromPhraseOfType(const QString& phrase, int addressType)
{
    const QString text = present(phrase);
    const qsizetype end = streetEndInPhrase(text);
    QString street = kEmpty;
    QString postalLine = text;
    if (end > 0) {
        // The character right after the street word stays with the street (its comma or blank).
        const qsizetype streetLength = std::min(end + 1, text.size());
        street = text.left(streetLength);
        postalLine = text.mid(streetLength);
    }
    QVariantMap address = parseCSZFromPhraseOfType(postalLine, addressType);
    address.insert(streetLabel_, street);
    return address;
}

QVariantMap CarvelloTool::extractAddressOfType(const QStringList& rows, int addressType)
{
    QString street = kEmpty;
    QString postalLine = kEmpty;
    const qsizetype count = rows.size();
    if (count == 0) {
        return {{streetLabel_, kEmpty},
                {cityLabel_, kEmpty},
                {stateLabel_, kEmpty},
                {postalLabel_, kEmpty},
                {countryLabel_, kEmpty}};
    }
    const QString r0 = present(rows.value(0));
    const QString r1 = present(rows.value(1));
    const QString r2 = present(rows.value(2));
    if (count == 1) {
        if (containsStreetHintIncludeAbbreviations(r0, true) || hasDigit(r0))
            street = clean(streetBuster(r0));
        else
            postalLine = r0;
    } else if (count == 2) {
        const QString first = clean(r0);
        // "Postfach" above "8004 Zürich": a street word alone above a postal line is the street.
        if (hasDigit(first)
            || (containsStreetHintIncludeAbbreviations(first, true) && isPostalCodeLine(r1, xCountry_))) {
            street = streetBuster(first);
            postalLine = r1;
        } else {
            postalLine = pair(first, clean(r1));
        }
    } else if (count == 3) {
        const QString second = clean(r1);
        if (containsStreetHintIncludeAbbreviations(second, true) || hasDigit(second)) {
            street = clean(r0) + kLineBreak + second;
            postalLine = r2;
        } else {
            street = streetBuster(clean(r0));
            postalLine = pair(r1, r2);
        }
    }
    QVariantMap address = parseCSZFromPhraseOfType(postalLine, addressType);
    address.insert(streetLabel_, present(street));
    return address;
}

QVariantMap CarvelloTool::cityLabelBeginIndex(const QStringList& fields, qsizetype beginIndex)
{
    using F = FieldReading;
    FieldReading r;
    if (beginIndex < 0 || beginIndex >= fields.size())
        return r.parts();
    auto field = [&fields](qsizetype index) { return present(clean(fields.at(index))); };
    const auto exists = [&fields](qsizetype index) { return index < fields.size(); };

    const QString first = field(beginIndex);
    if (isPostalLineField(first))
        r.readPostalLine(first);
    else if (hasDigit(first))
        r.set(F::street, first);
    else
        r.set(F::city, first);

    if (exists(beginIndex + 1)) {
        const QString second = field(beginIndex + 1);
        const bool thirdPresent = exists(beginIndex + 2);
        if (isPostalLineField(second)) {
            if (r.has(F::street)) {
                if (defaults_.integerForKey(QStringLiteral("tabDataUse2StreetFields")) == 2 && thirdPresent)
                    r.set(F::street, r.get(F::street) + kLineBreak + second);
                else
                    r.readPostalLine(second);
            } else {
                r.set(thirdPresent ? F::street : F::postal, second);
            }
        } else if (hasDigit(second)) {
            r.set(r.has(F::street) ? F::postal : F::street, second);
        } else if (!r.has(F::city)) {
            r.set(F::city, second);
        } else if (!r.has(F::state)) {
            r.set(F::state, second);
        } else {
            r.set(r.has(F::postal) ? F::country : F::postal, second);
        }
    }

    for (qsizetype index = beginIndex + 2; index <= beginIndex + 5 && exists(index); ++index) {
        const QString value = field(index);
        bool placed = false;
        for (const QString& key : {F::city, F::state, F::postal, F::country}) {
            if (!r.has(key)) {
                r.set(key, value);
                placed = true;
                break;
            }
        }
        if (!placed)
            r.addNote(value);
    }
    return r.parts();
}

} // namespace carvello::engine

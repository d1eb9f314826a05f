/*
 * Holds the word lists, labels and country tables used to recognise contact text, read from a
 * lexicon store for the user's language. Setting a context fixes country and language first, then
 * runs the list setters, which reread their rows, in some cases seed them from English, and
 * rebuild the indexes derived from them. On these lists rest tests of a single row, such as
 * whether it is a sign-off, and searches that infer a country from names, telephone codes or
 * postal lines. Country tables and street languages are built on first use and shared by later
 * calls.
 */
#include "engine/CarvelloTool.h"

#include "engine/CountryNames.h"

#include "model/Country.h"
#include "model/Gender.h"
#include "model/ManagedObjectContext.h"
#include "model/State.h"
#include "model/Support.h"
#include "platform/ABGlobals.h"
#include "platform/AddressLabels.h"
#include "platform/LocaleNames.h"
#include "platform/UserDefaults.h"
#include "engine/PhoneRecognition.h"
#include "engine/PostalCodes.h"
#include "engine/PostalText.h"
#include "engine/TextCase.h"
#include "utilities/StringToolkit.h"

#include <algorithm>

namespace carvello::engine {

using model::Gender;
using model::Support;

namespace {

const QString english = QStringLiteral("en");

// The sort is stable, so words that differ only in case keep the order in which the store gave
// them.
void sortCaseInsensitive(QStringList& words)
{
    std::stable_sort(words.begin(), words.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

QStringList wordsOf(const QList<Support*>& rows)
{
    QStringList words;
    words.reserve(rows.size());
    for (const Support* row : rows)
        words.append(row->stringVal());
    return words;
}

QStringList wordsOf(const QList<Gender*>& rows)
{
    QStringList words;
    words.reserve(rows.size());
    for (const Gender* row : rows)
        words.append(row->stringVal());
    return words;
}

QString lowerLocalizedLabel(const QString& property)
{
    return platform::addressLabelForKey(property).toLower();
}

} // namespace

CarvelloTool::CarvelloTool(platform::UserDefaults& defaults) : defaults_(defaults)
{
    // Fixed lists, so that the address type is known before a context arrives.
    zeroCountries_ = {QStringLiteral("us"), QStringLiteral("ca"), QStringLiteral("au"), QStringLiteral("ie")};
    spanishCountries_ = {QStringLiteral("ar"), QStringLiteral("br"), QStringLiteral("es"), QStringLiteral("it"),
                         QStringLiteral("pt")};
}

CarvelloTool::~CarvelloTool() = default;

// Setting the same context again does nothing, so rows changed in the store since then are not
// picked up this way.
void CarvelloTool::setManagedObjectContext(model::ManagedObjectContext* context)
{
    if (context == moc)
        return;
    moc = context;
    forgetCountries();
    setCurCountry(model::Country::lookupByISOInContext(platform::LocaleNames::currentCountryCode(), moc));
    // The language must be known before the setters below run, because each of them queries the
    // store with it.
    curLanguage_ = platform::LocaleNames::currentLanguageCode();

    userPhoneLabels_ = {QStringLiteral("homePhone"), QStringLiteral("homeFaxPhone"), QStringLiteral("mobilePhone"),
                        QStringLiteral("workPhone"), QStringLiteral("workFaxPhone")};
    zeroCountries_ = {QStringLiteral("us"), QStringLiteral("ca"), QStringLiteral("au"), QStringLiteral("ie")};
    spanishCountries_ = {QStringLiteral("ar"), QStringLiteral("br"), QStringLiteral("es"), QStringLiteral("it"),
                         QStringLiteral("pt")};

    // The setters ignore the content of their argument and read the store; an empty temporary
    // merely gets past their test for being handed their own list. setLabels comes before
    // setNonPhoneLabels, setSlashLabels and setPhoneLabels because it alone seeds the label types
    // from English, and those three only read what is there.
    setOrgHints({});
    setJobHints({});
    setLabels({});
    setNonPhoneLabels({});
    setSlashLabels({});
    setTriggers({});
    setPhoneLabels({});
    setStreetHints({});
    setPrefixes({});
    setSuffixes({});

    setStreetLabel(lowerLocalizedLabel(platform::kABAddressStreetKey));
    setCityLabel(lowerLocalizedLabel(platform::kABAddressCityKey));
    setStateLabel(lowerLocalizedLabel(platform::kABAddressStateKey));
    setPostalLabel(QStringLiteral("postal"));
    countryLabel_ = lowerLocalizedLabel(platform::kABAddressCountryKey);

    QVariantList freshAddrs;
    freshAddrs.reserve(3);
    setAddrs(freshAddrs);
}

bool CarvelloTool::canSeedFromEnglish() const
{
    // Copying English into English would only duplicate its rows.
    return moc && !curLanguage_.isEmpty() && curLanguage_ != english;
}

// Although const, this can write to the store: an empty type is seeded from English if the caller
// allows it, and then queried a second time to get the new rows.
QStringList CarvelloTool::sortedWordsOfType(const QString& type, bool seedWhenEmpty) const
{
    QList<Support*> rows = Support::allForTypeForLanguageInContext(type, curLanguage_, moc);
    if (rows.isEmpty() && seedWhenEmpty && canSeedFromEnglish()) {
        Support::initializeTypeForLangaugeInContext(type, curLanguage_, moc);
        rows = Support::allForTypeForLanguageInContext(type, curLanguage_, moc);
    }
    QStringList words = wordsOf(rows);
    sortCaseInsensitive(words);
    return words;
}

// The list passed in is compared by address only; the words come from the store, and the index is
// rebuilt from the sorted result so that the two stay in step.
void CarvelloTool::setOrgHints(const QStringList& list)
{
    if (&list == &orgHints_)
        return;
    orgHints_ = sortedWordsOfType(QStringLiteral("company"), true);
    orgIndex_ = VocabularyIndex(orgHints_);
    foreignCompanyForms_.clear();
    const QSet<QString> own(orgHints_.cbegin(), orgHints_.cend());
    for (const Support* row : Support::allInContext(moc)) {
        const QString form = row->stringVal();
        // Keeps two-letter company forms of other languages, unless the user's own list has the
        // same spelling. The comparison is case-sensitive, so an own "ab" does not keep out a
        // foreign "AB".
        if (row->type() == QLatin1String("company") && form.size() == 2 && form.at(0).isLetter()
            && form.at(1).isLetter() && row->languageCode() != curLanguage_ && !own.contains(form))
            foreignCompanyForms_.insert(form);
    }
    forgetCountries();
}

void CarvelloTool::setJobHints(const QStringList& list)
{
    if (&list == &jobHints_)
        return;
    jobHints_ = sortedWordsOfType(QStringLiteral("job"), true);
    jobIndex_ = VocabularyIndex(jobHints_);
    forgetCountries();
}

// Unlike the other hint lists, this one keeps the Support rows themselves, in the store's order,
// and not a sorted list of their words.
void CarvelloTool::setStreetHints(const QList<model::Support*>& list)
{
    if (&list == &streetHints_)
        return;
    const QString street = QStringLiteral("street");
    QList<Support*> rows = Support::allForTypeForLanguageInContext(street, curLanguage_, moc);
    if (rows.isEmpty() && canSeedFromEnglish()) {
        Support::initializeTypeForLangaugeInContext(street, curLanguage_, moc);
        rows = Support::allForTypeForLanguageInContext(street, curLanguage_, moc);
    }
    streetHints_ = rows;
    indexStreetHints();
    forgetCountries();
}

void CarvelloTool::setTriggers(const QStringList& list)
{
    if (&list == &triggers_)
        return;
    // Triggers are not seeded from English, so a language without any leaves this list empty. The
    // closing phrases indexed next do not depend on it, since they come from the rows of all
    // languages.
    triggers_ = sortedWordsOfType(QStringLiteral("trigger"), false);
    indexClosingPhrases();
    forgetCountries();
}

namespace {

bool isClosingMark(QChar c)
{
    // The blank counts as a mark so that stripping does not stop between marks: "Thanks , " loses
    // its whole tail.
    return c == u',' || c == u'.' || c == u'!' || c == u';' || c == u':' || c == u' ' || c == u'-';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QChar asciiLower(QChar c)
{
    // Capitals lie 32 below their small letters, so "T" (84) becomes "t" (116); other characters
    // pass unchanged.
    return c >= u'A' && c <= u'Z' ? QChar(char16_t(c.unicode() + 32)) : c;
}

quint32 closingStart(QChar first, QChar second)
{
    // Packs two UTF-16 units into one key, the first in the upper half: "th" gives 0x00740068. The
    // first is widened before the shift, so no bits are lost.
    return quint32(first.unicode()) << 16 | second.unicode();
}

// A closing phrase without the marks after it, and whether it had any.
std::pair<QString, bool> closingCore(const QString& text)
{
    const QString t = utilities::clean(text);
    qsizetype end = t.size();
    while (end > 0 && isClosingMark(t.at(end - 1)))
        --end;
    // "Thanks," gives "thanks" and true, "Thanks" gives "thanks" and false. A text of nothing but
    // marks gives an empty core, which the indexing skips.
    return {t.first(end).toCaseFolded(), end < t.size()};
}

} // namespace

void CarvelloTool::indexClosingPhrases()
{
    // Sign-offs of every lexicon language: a letter in another language is signed off in it.
    closingPhrases_.clear();
    for (const Support* row : Support::allInContext(moc)) {
        if (row->intVal() != kClosingTriggerMode || row->type() != QLatin1String("trigger"))
            continue;
        const auto [core, marked] = closingCore(row->stringVal());
        if (core.isEmpty())
            continue;
        // A phrase written with a mark after it ("Thanks,") counts only with one; without, always.
        const auto known = closingPhrases_.constFind(core);
        // The stored value means "needs a mark", and one unmarked spelling is enough to make it
        // false for good. "Thanks," followed by "Thanks" gives true, then false; in the reverse
        // order it is false from the start, so the order of the rows does not matter.
        closingPhrases_.insert(core, marked && (known == closingPhrases_.constEnd() || known.value()));
    }
    closingStarts_.clear();
    for (auto it = closingPhrases_.keyBegin(); it != closingPhrases_.keyEnd(); ++it) {
        // Only rows that begin with two ASCII letters are checked against these starts, so phrases
        // with another beginning can be left out. A phrase of one character can be too, as it
        // cannot equal such a row.
        if (it->size() >= 2 && it->at(0).unicode() < 128 && it->at(1).unicode() < 128)
            closingStarts_.insert(closingStart(it->at(0), it->at(1)));
    }
    // A phrase that itself holds a digit or "@" would be missed by the quick rejection in
    // isClosingPhrase(), so this flag switches that rejection off.
    closingPhrasesHoldDigitOrAt_ = std::any_of(closingPhrases_.keyBegin(), closingPhrases_.keyEnd(), [](const QString& core) {
        return std::any_of(core.cbegin(), core.cend(), [](QChar c) { return c.isDigit() || c == u'@'; });
    });
}

// Compares the whole text, never a part of it. lowLabelSet_ holds all labels of the user's
// language, so one of its non-phone labels gives true as well; everyPhoneLabel_ adds the phone
// labels of the other languages.
bool CarvelloTool::isBarePhoneLabel(const QString& text) const
{
    QString t = utilities::clean(utilities::removeTrailingXs(text, QStringLiteral(":"))).toLower();
    if (lowLabelSet_.contains(t) || everyPhoneLabel_.contains(t))
        return true;
    // "Tél." is "tél" with its full stop.
    t = utilities::removeTrailingXs(t, QStringLiteral("."));
    // The emptiness test keeps a text that was only a full stop from being looked up as a label.
    return !t.isEmpty() && (everyPhoneLabel_.contains(t) || isPhoneLabelWord(t));
}

// Runs the cheap tests first and folds the row only if they leave it undecided; each of them may
// only reject rows that the final lookup would reject too.
bool CarvelloTool::isClosingPhrase(const QString& row) const
{
    if (closingPhrases_.isEmpty() || row.size() > kLongestClosingRow)
        return false;
    // Neither the clean-up nor the folding takes a digit or "@" away: a row with one (a phone,
    // an address, an e-mail) is no sign-off, and is not copied and folded to find that out.
    if (!closingPhrasesHoldDigitOrAt_
        && std::any_of(row.cbegin(), row.cend(), [](QChar c) { return c.isDigit() || c == u'@'; }))
        return false;
    // A row that begins with two ASCII letters is folded the ASCII way there, and no clean-up or
    // mark removal touches them: unless some phrase begins so, it is none.
    if (row.size() >= 2 && isAsciiLetter(row.at(0)) && isAsciiLetter(row.at(1))
        && !closingStarts_.contains(closingStart(asciiLower(row.at(0)), asciiLower(row.at(1)))))
        return false;
    const auto [core, marked] = closingCore(row);
    const auto known = closingPhrases_.constFind(core);
    // If the lexicon has only "Thanks,", then "Thanks!" passes, since any closing mark will do,
    // but a bare "Thanks" does not. A phrase stored without a mark passes either way.
    return known != closingPhrases_.constEnd() && (marked || !known.value());
}

void CarvelloTool::setPhoneLabels(const QStringList& list)
{
    if (&list == &phoneLabels_)
        return;
    phoneLabels_ = Support::allPhoneLabelsInLanguageInContext(curLanguage_, moc);
    phoneLabelRemoval_ = phoneLabelRemovalList(phoneLabels_);
    // Numbers are labelled in the language of the one who writes, not of the one who reads.
    everyPhoneLabel_.clear();
    // The names are lowercased here because isBarePhoneLabel() lowercases its text before the
    // lookup.
    for (const QVariant& row : Support::allStringDictionariesForTypeInContext(QStringLiteral("phone"), moc))
        everyPhoneLabel_.insert(row.toMap().value(QStringLiteral("name")).toString().toLower());
    QStringList ends;
    ends.reserve(2 * phoneLabels_.size());
    for (const QString& label : phoneLabels_) {
        // Each label yields exactly two entries, ending in a blank and in a colon, and an empty
        // label yields two empty ones. Entry k therefore belongs to label k / 2: label 3 owns
        // entries 6 and 7.
        ends << (label.isEmpty() ? QString() : label + u' ') << (label.isEmpty() ? QString() : label + u':');
    }
    phoneLabelEndIndex_ = VocabularyIndex(ends);
    forgetCountries();
}

void CarvelloTool::setNonPhoneLabels(const QStringList& list)
{
    if (&list == &nonPhoneLabels_)
        return;
    // No seeding happens here: for a language that had no labels, setLabels() must have run
    // before.
    nonPhoneLabels_ = Support::allNonPhoneLabelsInLanguageInContext(curLanguage_, moc);
    nonPhoneLabelRemoval_ = labelRemovalList(nonPhoneLabels_, lowerAddressLabels());
    forgetCountries();
}

void CarvelloTool::setSlashLabels(const QStringList& list)
{
    if (&list == &slashLabels_)
        return;
    slashLabels_ = Support::allNonPhoneLabelsWithSlashInLanguageInContext(curLanguage_, moc);
    forgetCountries();
}

void CarvelloTool::setLabels(const QStringList& list)
{
    if (&list == &labels_)
        return;
    QStringList nonPhone = Support::allNonPhoneLabelsInLanguageInContext(curLanguage_, moc);
    // The non-phone and phone labels are tested and seeded separately, so a language that has one
    // group but lacks the other gets just the missing one.
    if (nonPhone.isEmpty() && canSeedFromEnglish()) {
        for (const char* type : {"name", "address", "email", "url"})
            Support::initializeTypeForLangaugeInContext(QString::fromLatin1(type), curLanguage_, moc);
        nonPhone = Support::allNonPhoneLabelsInLanguageInContext(curLanguage_, moc);
    }
    QStringList phone = Support::allPhoneLabelsInLanguageInContext(curLanguage_, moc);
    if (phone.isEmpty() && canSeedFromEnglish()) {
        Support::initializeTypeForLangaugeInContext(QStringLiteral("phone"), curLanguage_, moc);
        phone = Support::allPhoneLabelsInLanguageInContext(curLanguage_, moc);
    }
    QStringList combined = nonPhone + phone;
    // Longest first, so a walk in order meets "work phone" before "phone".
    std::stable_sort(combined.begin(), combined.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    labels_ = combined;
    lowLabels_.clear();
    lowLabels_.reserve(labels_.size());
    // Runs parallel to labels_: the same position holds the same label in lower case.
    for (const QString& label : labels_)
        lowLabels_.append(label.toLower());

    labelIndex_ = VocabularyIndex(labels_);
    QStringList spaced;
    spaced.reserve(labels_.size());
    // An empty label stays empty and does not become a single blank, which would occur in nearly
    // any text; it still takes its place so that positions match labels_.
    for (const QString& label : labels_)
        spaced << (label.isEmpty() ? QString() : u' ' + label);
    spacedLabelIndex_ = VocabularyIndex(spaced);
    labelSet_ = QSet<QString>(labels_.begin(), labels_.end());
    lowLabelSet_ = QSet<QString>(lowLabels_.begin(), lowLabels_.end());
    allLabelRemoval_ = labelRemovalList(labels_, lowerAddressLabels());
    forgetCountries();
}

void CarvelloTool::setPrefixes(const QStringList& list)
{
    if (&list == &prefixes_)
        return;
    QList<Gender*> rows = Gender::allPrefixesForLanguageInContext(curLanguage_, moc);
    // A single row does not count as a filled list: with fewer than two, the English prefixes are
    // brought in and everything is read again.
    if (rows.size() < 2 && canSeedFromEnglish()) {
        Gender::initializePrefixesForLangaugeInContext(curLanguage_, moc);
        rows = Gender::allPrefixesForLanguageInContext(curLanguage_, moc);
    }
    prefixes_ = wordsOf(rows);
    sortCaseInsensitive(prefixes_);
    indexPrefixes();
    forgetCountries();
}

void CarvelloTool::setSuffixes(const QStringList& list)
{
    if (&list == &suffixes_)
        return;
    QList<Gender*> rows = Gender::allSuffixesForLanguageInContext(curLanguage_, moc);
    // The same threshold of two rows as for the prefixes.
    if (rows.size() < 2 && canSeedFromEnglish()) {
        Gender::initializeSuffixesForLangaugeInContext(curLanguage_, moc);
        rows = Gender::allSuffixesForLanguageInContext(curLanguage_, moc);
    }
    suffixes_ = wordsOf(rows);
    sortCaseInsensitive(suffixes_);
    indexSuffixes();
    forgetCountries();
}

// Builds the table on the first call and afterwards returns the stored one. The lists inside refer
// to countries by their position in table.names, so that order must not change once they are
// filled. The returned reference holds only as long as countries_ is not emptied or replaced.
const CarvelloTool::CountryTable& CarvelloTool::countryTable()
{
    if (!countries_) {
        CountryTable table;
        const QList<model::Country*> countries = model::Country::allInContext(moc);
        table.names.reserve(countries.size());
        QStringList foldedNames;
        QStringList foldedOtherNames;
        QStringList codes;
        for (model::Country* country : countries) {
            const QString code = country->isoCode();
            const QString localeName = country->localeName();
            const QString name = country->name();
            // A code that is also in the list of state and country codes is ambiguous in running
            // text, so it does not count as a country's name.
            const bool codeCounts = !code.isEmpty() && !stateAndCountryCodeList().contains(code);
            if (code == QLatin1String("GB"))
                table.gb.push_back(table.names.size());
            // The position noted for "GB" just above was the size before this append, which is
            // this entry's index; the lines below have to subtract one.
            table.names.append({country, localeName, name, localeName.toCaseFolded(), name.toCaseFolded(), code,
                                codeCounts, {}});
            CountryNames& names = table.names.last();
            if (!country->countryCode().isEmpty())
                table.byTelephoneCode[country->countryCode()].append(table.names.size() - 1);
            // Two entries per country, so country 4 owns entries 8 and 9 of foldedNames.
            foldedNames << names.foldedLocaleName << names.foldedName;
            // An empty text stands in for a code that does not count, so that position i still
            // means country i.
            codes << (codeCounts ? code : QString());
            for (const QString& other : countryNamesInOtherLanguages(code)) {
                const QString folded = other.toCaseFolded();
                // A name already covered by the locale name or the stored name is not listed a
                // second time.
                if (folded == names.foldedLocaleName || folded == names.foldedName)
                    continue;
                // otherNames, otherNameCountry and foldedOtherNames grow together, one entry per
                // name. The position is taken before the append, so it is the one the new name
                // gets.
                names.otherNames.push_back(table.otherNames.size());
                table.otherNames << other;
                table.otherNameCountry.push_back(table.names.size() - 1);
                foldedOtherNames << folded;
            }
        }
        table.foldedNames = VocabularyIndex(foldedNames, Qt::CaseSensitive);
        table.foldedOtherNames = VocabularyIndex(foldedOtherNames, Qt::CaseSensitive);
        for (const model::Support* row : model::Support::allInContext(moc)) {
            // Collects the two-letter company forms of all languages in capitals, the user's own
            // included, unlike foreignCompanyForms_.
            if (row->type() == QLatin1String("company") && row->stringVal().size() == 2)
                table.companyCodes.insert(row->stringVal().toUpper());
        }
        table.codes = VocabularyIndex(codes, Qt::CaseSensitive);
        // Stored only when complete, so countries_ never holds a half-filled table.
        countries_ = std::move(table);
    }
    return *countries_;
}

bool CarvelloTool::namesCountry(const QString& text)
{
    // Rows are asked about again and again (two store queries each); the rows are the user's text,
    // so the memory is bounded.
    constexpr qsizetype kMostTexts = 4096;
    // Negative answers are remembered as well, which spares the store queries for ordinary rows
    // that name no country.
    if (const auto known = countryTexts_.constFind(text); known != countryTexts_.constEnd())
        return known.value();
    const bool names = model::Country::lookupInContext(text, moc) != nullptr || countryByOtherName(text) != nullptr;
    // At 4096 texts the whole memory is dropped and filled afresh; the answer was worked out
    // before and is not affected.
    if (countryTexts_.size() >= kMostTexts)
        countryTexts_.clear();
    countryTexts_.insert(text, names);
    return names;
}

// Returns the longest of the country's other names that occurs in the text, in the table's
// spelling and not the text's. The result is empty for a null country, an empty text or no match.
// Countries are compared by pointer, so the argument has to come from the same context as the
// table.
QString CarvelloTool::otherNameOfCountryIn(const model::Country* country, const QString& text)
{
    QString found;
    if (!country || text.isEmpty())
        return found;
    const CountryTable& table = countryTable();
    for (const CountryNames& names : table.names) {
        if (names.country != country)
            continue;
        for (const qsizetype k : names.otherNames) {
            const QString& other = table.otherNames.at(k);
            if (other.size() > found.size() && text.contains(other, Qt::CaseInsensitive))
                found = other;
        }
    }
    return found;
}

// Goes through the rows in order and returns the country of the first "+" whose digits begin with
// a known telephone code, or null.
model::Country* CarvelloTool::countryOfInternationalNumberIn(const QStringList& rows)
{
    // The country that a telephone code shared by several stands for.
    static const QSet<QString> mainCountries = {
        QStringLiteral("US"), QStringLiteral("GB"), QStringLiteral("RU"), QStringLiteral("IT"),
        QStringLiteral("NO"), QStringLiteral("FI"), QStringLiteral("AU"), QStringLiteral("NZ"),
        QStringLiteral("MA"), QStringLiteral("RE"), QStringLiteral("GP"), QStringLiteral("CW"),
        QStringLiteral("FK"), QStringLiteral("NF")};
    for (const QString& row : rows) {
        for (qsizetype at = row.indexOf(u'+'); at >= 0; at = row.indexOf(u'+', at + 1)) {
            qsizetype end = at + 1;
            // Takes at most three digits after the "+": for "+46701" it stops after "467".
            while (end < row.size() && end - at <= 3 && row.at(end) >= u'0' && row.at(end) <= u'9')
                ++end;
            if (end == at + 1)
                continue;
            const CountryTable& table = countryTable();
            // The longest code is tried first, so "467" is looked up before "46" and "46" before
            // "4". Starting short would let a one-digit code hide a longer one.
            for (qsizetype length = end - at - 1; length > 0; --length) {
                const auto it = table.byTelephoneCode.constFind(row.mid(at + 1, length));
                if (it == table.byTelephoneCode.constEnd())
                    continue;
                model::Country* chosen = table.names.at(it->first()).country;
                for (const qsizetype c : *it) {
                    model::Country* country = table.names.at(c).country;
                    // The user's own country wins at once among those that share a code; otherwise
                    // a main country is taken, and failing that the first in the table. If "US"
                    // and "CA" both have 1, "+1" gives Canada to a user there and the United
                    // States to others.
                    if (country == curCountry_)
                        return country;
                    if (mainCountries.contains(table.names.at(c).isoCode))
                        chosen = country;
                }
                return chosen;
            }
        }
    }
    return nullptr;
}

// Looks for a line such as "Springfield, IL 62701": some letters, the last comma, a two-letter
// state in capitals and a ZIP code, with nothing after it.
model::Country* CarvelloTool::countryOfUnitedStatesPostalLineIn(const QStringList& rows)
{
    const auto isZipCode = [](QStringView text) {
        const auto digits = [&text](qsizetype from, qsizetype count) {
            return std::all_of(text.begin() + from, text.begin() + from + count, [](QChar c) { return c >= u'0' && c <= u'9'; });
        };
        // The length is tested before the digits, so the ranges stay inside the text. Ten
        // characters are 5 digits, a hyphen and 4 digits, as in "62701-1234".
        return (text.size() == 5 && digits(0, 5)) || (text.size() == 10 && digits(0, 5) && text.at(5) == u'-' && digits(6, 4));
    };
    model::Country* unitedStates = nullptr;
    for (const QString& row : rows) {
        const qsizetype comma = row.lastIndexOf(u',');
        if (comma <= 0)
            continue;
        const QStringList words = utilities::clean(row.mid(comma + 1)).split(u' ', Qt::SkipEmptyParts);
        if (words.size() != 2 || words[0].size() != 2 || !isAsciiCapitals(words[0]) || !isZipCode(words[1])
            || !std::any_of(row.begin(), row.begin() + comma, [](QChar c) { return c.isLetter(); }))
            continue;
        const QString& code = words[0];
        // The country is fetched only once a row has the right form, and then kept for the
        // remaining rows.
        if (!unitedStates)
            unitedStates = model::Country::lookupInContext(usName, moc);
        // The form alone is not enough: the two letters must be a state stored for the United
        // States.
        if (unitedStates && model::State::lookupInCountryInContext(code, unitedStates, moc))
            return unitedStates;
    }
    return nullptr;
}

const StreetLanguages& CarvelloTool::streetLanguages()
{
    if (!streetLanguages_) {
        QList<StreetLanguages::Word> words;
        for (const Support* row : Support::allInContext(moc)) {
            // Street words of all languages are taken, each with its language code, so that
            // languagesOf() can tell whose street a row is.
            if (row->type() == QLatin1String("street"))
                words.append({row->stringVal(), row->code(), row->languageCode()});
        }
        streetLanguages_.emplace(words);
    }
    return *streetLanguages_;
}

namespace {

// The first word of the line holds a digit and is the postal code, with the next word when the
// country's codes hold a blank ("111 51 Stockholm"); words without digits follow.
bool beginsWithPostalCode(const QString& line, const model::Country* country)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '));
    if (words.size() < 2 || utilities::countOfDigitsInString(words.first()) == 0)
        return false;
    // More than two words are required so that something is left after the two-part code. In "111
    // 51 Stockholm" the first two words are tried together; if they are not accepted, the first
    // word has to be a code by itself.
    const bool twoWords = words.size() > 2 && country->spacePostalCode()
        && acceptsPostalCode(country, words.mid(0, 2).join(u' '));
    if (!twoWords && !acceptsPostalCode(country, words.first()))
        return false;
    return isPostalCodeLine(line, country);
}

} // namespace

// Picks, among the countries where a language is spoken, the one whose postal code opens the line.
// The country list of each language is worked out once and kept, even when it is empty.
model::Country* CarvelloTool::countryOfLanguageForPostalLine(const QString& language, const QString& line)
{
    auto known = languageCountries_.find(language);
    if (known == languageCountries_.end()) {
        QList<model::Country*> countries;
        const CountryTable& table = countryTable();
        for (const QString& code : platform::LocaleNames::countriesOfLocaleLanguage(language)) {
            for (const CountryNames& names : table.names) {
                if (names.isoCode.compare(code, Qt::CaseInsensitive) == 0) {
                    countries.append(names.country);
                    break;
                }
            }
        }
        known = languageCountries_.insert(language, countries);
    }
    const QList<model::Country*>& countries = *known;
    if (countries.isEmpty())
        return nullptr;
    // The first country listed for the language has precedence and is taken even if others would
    // accept the line too.
    if (beginsWithPostalCode(line, countries.first()))
        return countries.first();
    model::Country* only = nullptr;
    for (model::Country* country : countries) {
        if (!beginsWithPostalCode(line, country))
            continue;
        // Among the rest the answer must be unique: if two of them accept the same four-digit
        // code, the line decides nothing and the result is null.
        if (only)
            return nullptr;
        only = country;
    }
    return only;
}

// Recognises a street in another language together with its postal line, either on two rows
// ("Storgatan 5", then "111 51 Stockholm") or on one row parted by a single comma. The first pair
// that settles on a country ends the search.
model::Country* CarvelloTool::countryOfForeignStreetIn(const QStringList& rows)
{
    model::Country* found = nullptr;
    const auto read = [&](const QString& street, const QString& line) {
        // A street needs a house number and a postal line must start with a digit; other pairs are
        // dropped before any language is looked up.
        if (utilities::countOfDigitsInString(street) == 0 || line.isEmpty() || !line.at(0).isDigit())
            return false;
        // A street in the user's own words is read by the user's rules.
        if (containsStreetHintIncludeAbbreviations(street, true))
            return false;
        const QStringList languages = streetLanguages().languagesOf(street);
        model::Country* chosen = nullptr;
        for (const QString& language : languages) {
            if (language == curLanguage_)
                continue;
            model::Country* country = countryOfLanguageForPostalLine(language, line);
            // A street word can belong to several languages. They may all lead to one country, but
            // two different ones make the pair undecidable.
            if (country && chosen && country != chosen)
                return false;
            if (country)
                chosen = country;
        }
        found = chosen;
        return chosen != nullptr;
    };
    // Most rows neither begin with a digit nor hold one comma before a digit: they are passed
    // over without being copied.
    const auto beginsWithDigit = [](QStringView text) {
        qsizetype i = 0;
        // Skips blanks, tabs and the no-break space, so an indented postal line is not passed
        // over.
        while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t' || text.at(i) == QChar(0x00A0)))
            ++i;
        return i < text.size() && text.at(i).isDigit();
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString& row = rows.at(i);
        if (i + 1 < rows.size() && beginsWithDigit(rows.at(i + 1))
            && read(utilities::clean(row), utilities::clean(rows.at(i + 1))))
            return found;
        const qsizetype comma = row.indexOf(QLatin1Char(','));
        // A second comma rules the row out, because it would be unclear where the street ends.
        if (comma > 0 && row.indexOf(QLatin1Char(','), comma + 1) < 0 && beginsWithDigit(QStringView(row).sliced(comma + 1))
            && read(utilities::clean(row.left(comma)), utilities::clean(row.mid(comma + 1))))
            return found;
    }
    return nullptr;
}

// The whole text must equal one of the other names apart from case, whereas otherNameOfCountryIn()
// searches inside the text.
model::Country* CarvelloTool::countryByOtherName(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    const CountryTable& table = countryTable();
    const QString folded = utilities::clean(text).toCaseFolded();
    for (qsizetype k = 0; k < table.otherNames.size(); ++k) {
        if (table.foldedOtherNames.word(k) == folded)
            return table.names.at(table.otherNameCountry.at(k)).country;
    }
    return nullptr;
}

// The code may be in either case: "US" gives 0, "ES" gives 2, and both "UK" and "GB" give 3. Any
// other code, an empty one included, falls through to 1.
int CarvelloTool::addressTypeForISO(const QString& isoCode) const
{
    const QString code = isoCode.toLower();
    if (zeroCountries_.contains(code))
        return 0;
    if (spanishCountries_.contains(code))
        return 2;
    if (code == QLatin1String("uk") || code == QLatin1String("gb"))
        return 3;
    return 1;
}

} // namespace carvello::engine

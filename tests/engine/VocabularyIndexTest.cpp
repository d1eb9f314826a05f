// The vocabulary searches against their word-by-word forms: the index against Qt's own
// case-insensitive search, and every engine operation that searches through an index against the
// straightforward implementation it replaced, over generated phrases and the shipped lexicon.
#include "ReferenceStoreFixture.h"

#include "engine/CountryNames.h"
#include "engine/NameParts.h"
#include "engine/PostalText.h"
#include "platform/UserDefaults.h"
#include "utilities/Format.h"
#include "engine/VocabularyIndex.h"
#include "model/Country.h"
#include "model/DataImporter.h"
#include "model/Support.h"
#include "utilities/StringToolkit.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace carvello::testing {
namespace {

using engine::VocabularyIndex;

// --- The word-by-word implementations the indexes replaced ------------------------------------

namespace reference {

using utilities::clean;
using utilities::replaceAllLiteral;

// Only these five characters end a hint word. A hyphen, tab or parenthesis does not, so "inc"
// counts in "Acme inc." but not in "Acme inc-5".
bool isWordBoundary(QChar c)
{
    return QStringView(u" ,.:;").contains(c);
}

// A plural "s" may follow a hint word when a boundary or the end follows it.
bool endsHintWord(const QString& phrase, qsizetype end)
{
    // end is the index just past the matched word and may equal the phrase's size, so that case is
    // tested before at(end) is read.
    const qsizetype n = phrase.size();
    if (end == n || isWordBoundary(phrase.at(end)))
        return true;
    // In "managers: 5" the word "manager" ends at 7, where the "s" stands, and the ":" at 8 closes
    // it, so it counts. In "managership" an "h" follows the "s", so it does not.
    return QStringView(u"s").contains(phrase.at(end), Qt::CaseInsensitive)
        && (end + 1 == n || isWordBoundary(phrase.at(end + 1)));
}

// One joined string, searched for the label as a substring. A label that is only part of an entry,
// such as "mail" inside "email", therefore counts as handled too, and so does an empty label.
const QString handledLabelWords = QStringLiteral("city*+*state*+*street*+*phone*+*email*+*title*+*company");

// Cuts at most one copy of the word, ignoring case, and leaves a text that starts otherwise as it
// is.
QString withoutLeading(const QString& text, QStringView word)
{
    return text.startsWith(word, Qt::CaseInsensitive) ? text.sliced(word.size()) : text;
}

// Only a blank or the phrase's edge delimits a word here, which is stricter than isWordBoundary. A
// word at the start or between blanks is accepted at whichever occurrence fits, while one at the
// end is judged by a single remembered position.
bool standsAsWord(const QString& phrase, const QString& word)
{
    const qsizetype n = phrase.size();
    const qsizetype length = word.size();
    if (length == 0)
        return false;
    qsizetype firstAfterSpace = -1;
    for (qsizetype at = phrase.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = phrase.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const bool spaceBefore = at > 0 && phrase.at(at - 1) == u' ';
        const bool spaceAfter = at + length < n && phrase.at(at + length) == u' ';
        if ((spaceBefore && spaceAfter) || (at == 0 && (spaceAfter || length == n)))
            return true;
        // Only the first occurrence after a blank is kept for the end test below. For "work" in "x
        // works work" that is 2, and 2 + 4 is not 12, so the answer is false although the phrase
        // ends in the word. An index-based search has to give the same answer.
        if (spaceBefore && firstAfterSpace < 0)
            firstAfterSpace = at;
    }
    return firstAfterSpace >= 0 && firstAfterSpace + length == n;
}

// A null list stands for a type without words and gives false, as an empty phrase does. The order
// of the words does not affect the result, because one hit is enough.
bool phraseContainsAnyTag(const QString& phrase, const QStringList* words)
{
    if (!words || phrase.isEmpty())
        return false;
    for (const QString& word : *words) {
        if (word.isEmpty())
            continue;
        if (phrase.compare(word, Qt::CaseInsensitive) == 0)
            return true;
        // Only the first occurrence of each word is judged. For "inc" in "income inc" that is
        // position 0, where an "o" follows, so the later standalone "inc" does not count.
        const qsizetype at = phrase.indexOf(word, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const qsizetype end = at + word.size();
        if ((at == 0 || isWordBoundary(phrase.at(at - 1))) && endsHintWord(phrase, end))
            return true;
    }
    return false;
}

// List order decides between several matches, and the result has the list's spelling, not the
// phrase's. No match gives an empty but non-null string, a distinction that Differences checks.
QString firstMatchingTag(const QStringList* words, const QString& phrase)
{
    if (!words || phrase.isEmpty())
        return QStringLiteral("");
    for (const QString& word : *words) {
        if (standsAsWord(phrase, word))
            return word;
    }
    return QStringLiteral("");
}

bool stringIsNotToken(const QString& text, const QStringList& labels)
{
    // The colon is taken off before the lookup, so "Phone:" is looked up as "phone". The list
    // lookup below is exact, so a label stored with a capital never equals this lower-cased text.
    const QString t = clean(utilities::removeTrailingXs(clean(text), QStringLiteral(":"))).toLower();
    if (t.isEmpty() || t == u"contact")
        return false;
    // This asks whether the text is part of the literal, so "mobile", "mob" and "#" give true even
    // when the label list holds them. An empty text would be contained as well, but it has already
    // returned false above.
    if (QStringView(u"mobile#$#").contains(t, Qt::CaseInsensitive))
        return true;
    return !labels.contains(t);
}

// Finds the smallest accepted position of a blank followed by a label. The start value has to be
// larger than real positions, because a hit beyond best is skipped. Ties leave best as it is, so
// the direction of the loop does not change the result.
qsizetype lowLabelLocInString(const QString& text, const QStringList& labels, const QStringList& lowLabels)
{
    qsizetype best = engine::notFound;
    if (text.isEmpty())
        return best;
    for (qsizetype i = labels.size() - 1; i >= 0; --i) {
        const QString& label = labels.at(i);
        if (label.isEmpty())
            continue;
        const qsizetype p = text.indexOf(QStringLiteral(" ") + label, 0, Qt::CaseInsensitive);
        // p is the position of the blank, so at least two characters must stand before it. Only
        // the label's first occurrence is looked at; if that one is rejected, later ones are not
        // tried.
        if (p < 2 || p > best)
            continue;
        // A label that is merely the tail of a longer one is no split point. For "Work phone 5"
        // and the label "phone", p is 4 and joined is "work phone"; when lowLabels holds that, the
        // position is passed over.
        const QString joined = (text.first(p) + QStringLiteral(" ") + label).toLower();
        if (!lowLabels.contains(joined))
            best = p;
    }
    return best;
}

// Labels are tried in list order, each at its first occurrence, and what follows the label decides
// how the value is cut. The first branch that breaks settles the result. A phrase without a label
// keeps its text, apart from the two address forms removed at the end.
QString labeledValueFromPhrase(const QString& phrase, const QStringList& labels)
{
    QString value = phrase;
    const qsizetype n = phrase.size();
    for (const QString& label : labels) {
        if (label.isEmpty())
            continue;
        const qsizetype p = phrase.indexOf(label, 0, Qt::CaseInsensitive);
        if (p < 0)
            continue;
        const qsizetype e = p + label.size();
        // With at most two characters behind the label, the value is taken from in front of it.
        // "555 phone" gives "555 ". "phone 5" has 7 characters, no more than 5 + 2, and gives an
        // empty value. A phrase that gets past this test has at least three characters left after
        // the label, so the slices below stay in range.
        if (n <= e + 2) {
            value = n > label.size() + 2 ? phrase.first(p) : QStringLiteral("");
            break;
        }
        const QStringView rest = QStringView(phrase).sliced(e);
        if (rest.startsWith(u' ')) {
            value = clean(phrase.sliced(e + 1));
            break;
        }
        // Both separators are two characters long. "phone: 5551" continues at index 7 and gives
        // "5551", and "phones 5551" does the same.
        if (rest.startsWith(u": ") || rest.startsWith(u"s ")) {
            value = clean(phrase.sliced(e + 2));
            break;
        }
        if (rest.startsWith(u"s: ")) {
            value = clean(phrase.sliced(e + 3));
            break;
        }
        // There is no break here, so the value found after a bare colon is provisional.
        // "phone:555" gives "555" unless a label later in the list also occurs in the phrase and
        // sets another value.
        if (rest.startsWith(u':'))
            value = clean(phrase.sliced(e + 1));
    }
    value = replaceAllLiteral(value, QStringLiteral("address: "), QStringLiteral(""), true);
    return replaceAllLiteral(value, QStringLiteral("address "), QStringLiteral(""), true);
}

// Tries the shapes in which a label can stand, in a fixed order, and stops at the first that
// changes the text, so one call removes one shape only. The result tells the caller whether the
// label's other spellings still need trying. labelLength is the size of the label as listed, even
// when form is a shorter spelling of it.
bool removeLabelForm(QString& m, const QString& form, qsizetype labelLength, bool wholeIgnoresCase)
{
    if (form.isEmpty() || !m.contains(form, Qt::CaseInsensitive))
        return false;
    // The listed label matches the whole text in any case, but its derived spellings must match
    // exactly here. The removals below treat both alike.
    if (wholeIgnoresCase ? m.compare(form, Qt::CaseInsensitive) == 0 : m == form) {
        m = QStringLiteral("");
        return true;
    }
    const auto removeAll = [&m](const QString& what, const QString& with) {
        const QString before = m;
        m = replaceAllLiteral(m, what, with, true);
        return m != before;
    };
    // The form between blanks is replaced by one blank, so the words on both sides stay apart.
    if (removeAll(QStringLiteral(" ") + form + QStringLiteral(" "), QStringLiteral(" ")))
        return true;
    if (removeAll(form + QStringLiteral(":"), QStringLiteral("")))
        return true;
    if (removeAll(QStringLiteral("(") + form + QStringLiteral(")"), QStringLiteral("")))
        return true;
    if (removeAll(form + QStringLiteral("\t"), QStringLiteral("")))
        return true;
    const QString trailing = form + QStringLiteral(" ");
    if (m.size() > labelLength + 1) {
        // A form followed only by a blank is cut near the start of the text alone. With "fax" the
        // window is 5 characters: "fax 5551" loses its label, but "telefax 5551" shows only
        // "telef" there and is left unchanged.
        const qsizetype head = std::min(m.size(), labelLength + 2);
        const QString front = m.first(head);
        const QString cut = replaceAllLiteral(front, trailing, QStringLiteral(""), true);
        if (cut == front)
            return false;
        m = cut + m.sliced(head);
        return true;
    }
    return removeAll(trailing, QStringLiteral(""));
}

// An address label is cut only as the whole text or as a word followed by ":".
bool removeStandingLabelForm(QString& m, const QString& form, bool wholeIgnoresCase)
{
    if (form.isEmpty() || !m.contains(form, Qt::CaseInsensitive))
        return false;
    if (wholeIgnoresCase ? m.compare(form, Qt::CaseInsensitive) == 0 : m == form) {
        m = QStringLiteral("");
        return true;
    }
    // Requiring the colon and a word start keeps ordinary words in the text. For the form "box",
    // "mailbox: 9" stays whole because a letter precedes the form, and "box 9" stays because no
    // colon follows.
    const QString labelled = form + u':';
    QString kept;
    qsizetype i = 0;
    while (i < m.size()) {
        // While kept is empty, either nothing has been read yet or everything read so far was
        // removed, so the source text's previous character is consulted. Otherwise the last kept
        // character decides.
        const bool wordStart = kept.isEmpty() ? i == 0 || !m.at(i - 1).isLetterOrNumber()
                                              : !kept.back().isLetterOrNumber();
        if (wordStart && QStringView(m).sliced(i).startsWith(labelled, Qt::CaseInsensitive)) {
            i += labelled.size();
            continue;
        }
        kept += m.at(i++);
    }
    const bool removed = kept != m;
    m = kept;
    return removed;
}

QString removeLabelsFromPhrase(const QString& phrase, QStringList list, const QSet<QString>& addressLabels)
{
    // A null phrase comes back null rather than empty, because the comparison tells the two apart.
    if (phrase.isNull())
        return phrase;
    // Longer labels go first, so "work phone" is removed before "phone" could leave "work" behind.
    // The stable sort keeps list order among labels of equal length, and list is a copy, so the
    // caller's order is untouched.
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });

    QString m = phrase;
    // These forms begin with a blank and are removed wherever they occur. The same words at the
    // very start have no blank before them and are handled by the following block.
    for (const char16_t* fixed : {u" WWW: ", u" company:", u" street:", u" city:", u" state:"})
        m = replaceAllLiteral(m, QString::fromUtf16(fixed), QStringLiteral(""), true);
    // The length conditions are tested only where written, not before each cut. "City: X" has 7
    // characters and becomes " X", which is then too short for the inner blocks.
    if (m.size() > 4) {
        m = withoutLeading(m, u"WWW: ");
        m = withoutLeading(m, u"city:");
        if (m.size() > 5) {
            // Order matters here: "email:" has to be tried before "email", or the colon would stay
            // behind. A text can lose several of these in one pass, so "phone:email:Ann" becomes
            // "Ann".
            for (const char16_t* word : {u"phone:", u"email:", u"title:", u"email", u"title ", u"state:"})
                m = withoutLeading(m, word);
            if (m.size() > 6) {
                m = withoutLeading(m, u"street:");
                // The length is tested again after the street label: "street: Main" has shrunk to
                // " Main", 5 characters, and the company forms are not tried on it.
                if (m.size() > 6) {
                    m = withoutLeading(m, u"company:");
                    m = withoutLeading(m, u"company ");
                }
            }
        }
    }
    for (const QString& label : list) {
        if (handledLabelWords.contains(label.toLower()))
            continue;
        // An address label takes the strict removal because its word may well be part of the
        // address itself. The lookup is lower-cased, so the caller must supply the set in lower
        // case.
        const bool standing = addressLabels.contains(label.toLower());
        const auto remove = [&](const QString& form, bool wholeIgnoresCase) {
            return standing ? removeStandingLabelForm(m, form, wholeIgnoresCase)
                            : removeLabelForm(m, form, label.size(), wholeIgnoresCase);
        };
        bool removed = remove(label, true);
        if (m.isEmpty())
            break;
        // Only a label of several words has joined spellings, and they are tried only while
        // nothing has been removed. "first name" goes on to "firstname", then "first-name", then
        // "first_name".
        if (!label.contains(u' ') || removed)
            continue;
        removed = remove(utilities::removeAllSpaces(label), false);
        if (m.isEmpty())
            break;
        if (!removed) {
            removed = remove(QString(label).replace(u' ', u'-'), false);
            if (m.isEmpty())
                break;
        }
        if (!removed) {
            remove(QString(label).replace(u' ', u'_'), false);
            if (m.isEmpty())
                break;
        }
    }
    // A single leftover character counts as nothing. The test comes before the leading blanks are
    // stripped, so " X" still passes and ends as "X".
    if (m.size() <= 1)
        return QStringLiteral("");
    // Blanks are stripped on both sides of the dash step, because removing a label can leave " - "
    // in front of the value: " - Ann" becomes "- Ann", then " Ann", then "Ann".
    m = utilities::removeLeadingXs(m, QStringLiteral(" "));
    m = utilities::removeLeadingXs(m, QStringLiteral("-"));
    return utilities::removeLeadingXs(m, QStringLiteral(" "));
}

// The word counts between blanks, as the whole phrase, at its start or at its end. Unlike
// standsAsWord it accepts the end form at any occurrence, so "work" is found in "x works work". An
// empty word never matches, which covers a hint without an abbreviation.
bool matchesWordForms(const QString& phrase, const QString& word, Qt::CaseSensitivity cs)
{
    if (phrase.isEmpty() || word.isEmpty())
        return false;
    const QString blank = QStringLiteral(" ");
    return phrase.contains(blank + word + blank, cs) || phrase.compare(word, cs) == 0
        || phrase.startsWith(word + blank, cs) || phrase.endsWith(blank + word, cs);
}

bool containsStreetHint(const QString& phrase, bool includeAbbreviations, const QList<model::Support*>& hints)
{
    if (phrase.isEmpty())
        return false;
    // Punctuation is removed from phrase and hint alike, so the stored abbreviation "Str." can
    // match "Main Str" as well as "Main Str.".
    const QString p = utilities::removePunctuation(phrase).toLower();
    for (const model::Support* hint : hints) {
        if (matchesWordForms(p, utilities::removePunctuation(hint->stringVal()), Qt::CaseInsensitive))
            return true;
        if (includeAbbreviations
            && matchesWordForms(p, utilities::removePunctuation(hint->code()), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Returns the index just past the street word that reaches furthest right, or 0 when there is
// none. Each word is judged by its first whole-word occurrence. Names and abbreviations are
// searched as stored, with punctuation kept, unlike in containsStreetHint.
qsizetype streetEndInPhrase(const QString& phrase, const QList<model::Support*>& hints)
{
    qsizetype end = 0;
    if (phrase.isEmpty())
        return end;
    for (const model::Support* hint : hints) {
        for (const QString& word : {hint->stringVal(), hint->code()}) {
            const qsizetype at = engine::indexOfWholeWord(phrase, word);
            if (at >= 0)
                end = std::max(end, at + word.size());
        }
    }
    return end;
}

// Finds the rightmost position among the labels' first occurrences, with -1 for none. A label
// counts only when a blank or a colon follows it directly.
qsizetype maxPosPhoneLabel(const QString& text, const QStringList& phoneLabels)
{
    qsizetype best = -1;
    if (text.isNull())
        return best;
    for (const QString& label : phoneLabels) {
        if (label.isEmpty())
            continue;
        const qsizetype p = text.indexOf(label + u' ', 0, Qt::CaseInsensitive);
        // A blank form that raises best ends the work on this label, so its colon form is not
        // looked up. For "fax 1 fax: 2" with the label "fax" alone, the result is 0, not 6.
        if (p >= 0 && p > best) {
            best = p;
            continue;
        }
        const qsizetype q = text.indexOf(label + u':', 0, Qt::CaseInsensitive);
        if (q >= 0 && q > best)
            best = q;
    }
    return best;
}

QString removePhoneLabelsFromPhrase(const QString& phrase, QStringList labels)
{
    if (phrase.isNull())
        return {};
    // Longest first again, since "phone" removed early would leave "work " of "work phone"
    // standing.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString m = phrase;
    for (const QString& label : labels) {
        if (label.isEmpty())
            continue;
        // No word boundary is required: the label goes wherever its letters occur. For a label of
        // several words the hyphenated spelling goes as well.
        m = utilities::replaceAllLiteral(m, label, QStringLiteral(""), true);
        if (label.contains(u' '))
            m = utilities::replaceAllLiteral(m, QString(label).replace(u' ', u'-'), QStringLiteral(""), true);
    }
    // The bracketed marks stand before the bare "wk" and "hm", so "(wk)" disappears whole instead
    // of leaving "()".
    static const QStringList kMarks{"(c)", "(f)", "(m)", "(w)", "(h)", "(wk)", "(hm)", "wk", "hm", "in north america"};
    for (const QString& mark : kMarks)
        m = utilities::replaceAllXWithYIgnoreCase(m, mark, QStringLiteral(""), true);
    // Only the length test uses the cleaned text. What is returned keeps its outer blanks, and a
    // remainder of two characters or fewer becomes empty.
    return utilities::clean(m).size() > 2 ? m : QStringLiteral("");
}

// The code as the whole phrase, or as its last word in a phrase without digits unless it is a
// company form of some language.
bool phraseHoldsCode(const QString& phrase, const QString& code, const QSet<QString>& companyCodes)
{
    // Codes in stateAndCountryCodeList are refused even as the whole phrase. The comparisons below
    // respect case, so a code typed in small letters does not match.
    if (code.isEmpty() || engine::stateAndCountryCodeList().contains(code))
        return false;
    if (phrase == code)
        return true;
    // The two conditions concern only a code at the end. "Onhava ZQ" matches the code "ZQ", while
    // "Onhava 5 ZQ" contains a digit and does not.
    const bool mayEnd = !engine::hasDigit(phrase) && !companyCodes.contains(code);
    return mayEnd && phrase.endsWith(QStringLiteral(" ") + code);
}

// Returns the length of the longest part found, 0 for none, so that the caller can weigh it
// against country names. "Northern Ireland" gives 16.
qsizetype partOfUnitedKingdomLength(const QString& phrase)
{
    qsizetype best = 0;
    for (const QString& part : {QStringLiteral("Scotland"), QStringLiteral("Wales"), QStringLiteral("Northern Ireland")}) {
        for (qsizetype at = engine::indexOfWholeWord(phrase, part); at >= 0;
             at = engine::indexOfWholeWord(phrase, part, at + 1)) {
            // In "New South Wales" the word stands at 10 and the text before it ends in "South ",
            // so it is passed over. The search then goes on, and a separate "Wales" later in the
            // phrase still counts.
            if (part.startsWith(QLatin1Char('W')) && phrase.left(at).endsWith(QStringLiteral("South "), Qt::CaseInsensitive))
                continue;
            best = std::max(best, part.size());
            break;
        }
    }
    return best;
}

// Names compared case-folded, the whole phrase against each name.
// The two-letter company forms of every language in the store.
QSet<QString> companyCodes(model::ManagedObjectContext* context)
{
    QSet<QString> codes;
    for (const model::Support* row : model::Support::allInContext(context)) {
        // Upper-cased because phraseHoldsCode looks up country codes in this set by exact
        // spelling.
        if (row->type() == QLatin1String("company") && row->stringVal().size() == 2)
            codes.insert(row->stringVal().toUpper());
    }
    return codes;
}

// Scores each country by the longest of its names, translations or code found in the phrase, and
// returns the highest score. The special spellings of the United States are consulted only when no
// country scored. Nothing found gives null.
model::Country* containsCountry(const QString& phrase, model::ManagedObjectContext* context,
                                const QSet<QString>& companyCodes)
{
    if (phrase.isEmpty())
        return nullptr;
    model::Country* found = nullptr;
    qsizetype foundLength = 0;
    const QString folded = phrase.toCaseFolded();
    for (model::Country* country : model::Country::allInContext(context)) {
        // The row is skipped before its names and its code are tested, so neither "New Jersey" nor
        // the bare name yields this country.
        if (country->name() == QLatin1String("Jersey"))
            continue;
        qsizetype best = 0;
        const QString localeName = country->localeName();
        // Both sides are case-folded beforehand, so an exact comparison is enough. The score is
        // the length of the unfolded name.
        if (matchesWordForms(folded, localeName.toCaseFolded(), Qt::CaseSensitive))
            best = std::max(best, localeName.size());
        const QString name = country->name();
        if (matchesWordForms(folded, name.toCaseFolded(), Qt::CaseSensitive))
            best = std::max(best, name.size());
        const QString code = country->isoCode();
        for (const QString& other : engine::countryNamesInOtherLanguages(code)) {
            if (matchesWordForms(folded, other.toCaseFolded(), Qt::CaseSensitive))
                best = std::max(best, other.size());
        }
        if (phraseHoldsCode(phrase, code, companyCodes))
            best = std::max(best, code.size());
        if (code == QLatin1String("GB"))
            best = std::max(best, partOfUnitedKingdomLength(phrase));
        // A longer match wins and a tie keeps the earlier row. In "Belfast, Northern Ireland" the
        // GB row scores 16 and a row named "Ireland" only 7, so GB is returned.
        if (best > foundLength) {
            found = country;
            foundLength = best;
        }
    }
    if (found)
        return found;
    // These are compared with the whole phrase, blanks included, which is why "us" and " us " are
    // separate entries.
    static const QStringList wholePhrases = {"usa", "us", " us ", "country:us", "country: us"};
    if (engine::containsTermAtWordEnd(phrase, engine::usa) || wholePhrases.contains(phrase.toLower())
        || engine::containsTermAtWordEnd(phrase, engine::usaDot))
        return model::Country::lookupInContext(engine::usName, context);
    return nullptr;
}

// parseName as it compared titles and suffixes, each normalised at every call.
namespace names {

namespace u = carvello::utilities;
namespace NamePartKey = engine::NamePartKey;

const QString kSpace = QStringLiteral(" ");
const QString kComma = QStringLiteral(",");
const QString kEmpty = QStringLiteral("");

// Characters that make a name line an organisation (no 0: "O'Neil" typed with a zero stays a name).
const QString kOrganisationCharacters = QStringLiteral("123456789+*@?");
// Characters that may stand next to a suffix found inside the candidate.
const QString kSuffixBoundary = QStringLiteral(",. ");

// Makes spellings comparable: "Ph.D.", "PHD" and "PhD" become the same text.
QString plainLower(const QString& text)
{
    return u::removePunctuation(text).toLower();
}

// The pieces of s between single spaces, as countOfWords counts them.
QStringList wordsOf(const QString& s)
{
    // Two blanks in a row give an empty piece, and an empty text gives one empty piece. The list
    // is therefore never empty, and first() or last() may be called on it.
    return s.split(QLatin1Char(' '));
}

bool isBoundary(QChar c)
{
    return kSuffixBoundary.contains(c);
}

// Whether the suffix form x stands in the candidate k as a word of its own.
bool suffixCounts(const QString& k, const QString& x)
{
    if (x.isEmpty())
        return false;
    // Only the first occurrence is judged. For "ii" in "smith iii" it starts at 6 after a blank,
    // but another "i" follows, so the suffix does not count.
    const qsizetype at = k.indexOf(x);
    if (at < 0)
        return false;
    if (x.size() == k.size())
        return true;
    const qsizetype after = at + x.size();
    // Equal lengths have already returned, so a form that reaches the end cannot start at 0 and
    // reading at - 1 is in range.
    if (after == k.size())
        return isBoundary(k[at - 1]);
    if (at == 0)
        return isBoundary(k[after]);
    return isBoundary(k[at - 1]) && isBoundary(k[after]);
}

// Start of the last word of base (trailing spaces skipped), or -1 when base holds no word.
qsizetype lastWordStart(const QString& base)
{
    qsizetype end = base.size();
    while (end > 0 && base[end - 1] == QLatin1Char(' '))
        --end;
    if (end == 0)
        return -1;
    // For "Phil Smith PhD" the last blank is at 10, so the result is 11. A single word has no
    // blank, and -1 + 1 gives its start, 0.
    return base.lastIndexOf(QLatin1Char(' '), end - 1) + 1;
}

QVariantMap nameParts(const QString& prefix, const QString& first, const QString& nick, const QString& last,
                      const QString& suffix, const QString& org)
{
    // All six keys are set in each result, empty where there is no value, so two results differ
    // only in their values.
    return QVariantMap{
        {NamePartKey::prefix, prefix}, {NamePartKey::first, first}, {NamePartKey::nick, nick},
        {NamePartKey::last, last},     {NamePartKey::suffix, suffix}, {NamePartKey::org, org},
    };
}

QVariantMap emptyNameParts()
{
    return nameParts(kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty);
}

// The nickname between quotes and the line without it.
struct Nickname {
    QString line;
    QString nick;
};

// Returns the line to go on parsing and the nickname. When the two cannot be told apart, the
// quoted text itself becomes the line and no nickname is reported.
Nickname takeNickname(const QString& s)
{
    const QString q = u::extractQuoted(s);
    if (q.isEmpty())
        return {s, kEmpty};
    // Splitting at the nickname's text gives two pieces only if it occurs once in the line. For
    // John "Jack" Smith they are the text up to the opening quote and the text from the closing
    // quote on.
    const QStringList pieces = s.split(q);
    if (pieces.size() != 2)
        return {q, kEmpty};
    // Drop the space and quote in front of the nickname and the quote behind it.
    const QString before = u::clean(pieces[0]);
    const QString after = u::clean(pieces[1]);
    const QString beforeKept = pieces[0].size() > 2 ? before.left(qMax<qsizetype>(0, before.size() - 2)) : kEmpty;
    const QString afterKept = pieces[1].size() > 1 ? after.mid(qMin<qsizetype>(1, after.size())) : kEmpty;
    QString line = beforeKept;
    if (!beforeKept.isEmpty())
        line += kSpace;
    line += afterKept;
    // Nothing is left outside the quotes when the line is only "Jack" in quotes; the name then
    // stays as the line, not as a nickname.
    if (line.isEmpty())
        return {q, kEmpty};
    return {line, q};
}

// First and last names of the line t (title, nickname and suffix already taken out); an
// unsplittable line goes to org.
struct FirstLast {
    QString first;
    QString last;
    QString org;
};

// The line must contain "&", which parseName tests before calling. The words between the first "&"
// and the next one, or the end, decide the split: "John&Mary Smith" has two and gives "John &
// Mary" and "Smith". More than four make the line an organisation.
FirstLast splitCouple(const QString& t, bool presumeDoubleFirst)
{
    const qsizetype amp = t.indexOf(QLatin1Char('&'));
    const QString a = t.left(amp);
    const qsizetype next = t.indexOf(QLatin1Char('&'), amp + 1);
    const QString between = next < 0 ? t.mid(amp + 1) : t.mid(amp + 1, next - amp - 1);
    const QStringList w = wordsOf(between);
    switch (w.size()) {
    case 1:
        return {t, kEmpty, kEmpty};
    case 2:
        return {u::format("%@ & %@", a, w[0]), w[1], kEmpty};
    case 3:
        if (presumeDoubleFirst)
            return {u::format("%@ & %@ %@", a, w[0], w[1]), w[2], kEmpty};
        return {u::format("%@ & %@", a, w[0]), w[1] + kSpace + w[2], kEmpty};
    case 4:
        return {u::format("%@ & %@ %@", a, w[0], w[1]), w[2] + kSpace + w[3], kEmpty};
    default:
        return {kEmpty, kEmpty, t};
    }
}

FirstLast splitPerson(const QString& t, bool presumeDoubleFirst)
{
    const QStringList w = wordsOf(t);
    static const QStringList particles = {"van", "von", "de",  "der", "den", "di",  "da", "du", "del", "della",
                                          "dos", "das", "le",  "la",  "ter", "ten", "zu", "af", "al",  "bin"};
    if (w.size() == 3 || w.size() == 4) {
        // A particle counts only in lower case and between other words, and it starts the last
        // name. This comes before the word counts because "di" in "Leonardo di Caprio" has two
        // letters and would otherwise pass for an initial of the first name.
        for (qsizetype i = 1; i + 1 < w.size(); ++i) {
            if (particles.contains(w[i]))
                return {w.first(i).join(kSpace), w.sliced(i).join(kSpace), kEmpty};
        }
    }
    switch (w.size()) {
    case 0:
    case 1:
        return {t, kEmpty, kEmpty};
    case 2:
        // A second word of one or two characters is taken for an initial, so "John Q" stays
        // together as the first name.
        if (w[1].size() <= 2)
            return {t, kEmpty, kEmpty};
        return {w[0], w[1], kEmpty};
    case 3:
        // A short middle word is an initial of the first name.
        if (w[1].size() <= 2 || presumeDoubleFirst)
            return {w[0] + kSpace + w[1], w[2], kEmpty};
        return {w[0], w[1] + kSpace + w[2], kEmpty};
    case 4:
        return {w[0] + kSpace + w[1], w[2] + kSpace + w[3], kEmpty};
    default:
        return {kEmpty, kEmpty, t};
    }
}


// Each step works on what the previous one left: organisations are sorted out first, then
// nickname, title and suffix are taken off, and only the remaining words are split into first and
// last name. The maker's phrases send all kinds of text through it, so each step has to cope with
// an empty rest.
QVariantMap parseName(const QString& line, const engine::CarvelloTool& tool)
{
    if (line.isEmpty())
        return emptyNameParts();

    QString s = u::removeTrailingXs(u::clean(line), kComma);
    if (s.isEmpty())
        return emptyNameParts();

    // An organisation rather than a person; a short line naming a church stays a person.
    bool isOrganisation = u::containsAnyCharacterFrom(s, kOrganisationCharacters);
    // Both answers come from the tool itself, so this form cannot reveal a difference in them. The
    // "org" one is compared separately in compareOn.
    if (!isOrganisation
        && (tool.phraseContainsAnyTagOfType(s, QStringLiteral("org")) || tool.endsWithForeignCompanyForm(s))) {
        // With "church" as a company hint, "Frank Church" has two words and 12 characters and
        // stays a person, while "First Church of Christ" has four words and becomes an
        // organisation.
        const bool churchPerson = s.contains(QStringLiteral("church"), Qt::CaseInsensitive)
            && u::countOfWords(s) <= 3 && s.size() <= 19;
        isOrganisation = !churchPerson;
    }
    if (isOrganisation)
        return nameParts(kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, u::clean(s));

    const Nickname nickname = takeNickname(s);
    s = nickname.line;

    // Title: the first word, punctuation and case ignored.
    QStringList words = wordsOf(s);
    QString prefix = kEmpty;
    const QString firstWord = plainLower(words.first());
    for (const QString& candidate : tool.prefixes()) {
        // The first matching title in list order wins and is reported in the lexicon's spelling,
        // so "mr John Smith" gives "Mr." when that is the entry.
        if (!candidate.isEmpty() && plainLower(candidate) == firstWord) {
            prefix = candidate;
            words.removeFirst();
            s = words.join(kSpace);
            break;
        }
    }

    // Suffix field, base and candidate by the line's commas.
    const QStringList commaPieces = s.split(kComma);
    QString base = s;
    QString suffix = kEmpty;
    QString candidate = s;
    bool severalWords = words.size() > 1;
    // One comma may mean "Smith, John" or "John Smith, PhD", so the whole line stays the
    // candidate. With two or more, the first comma ends the name: "John Smith, MD, PhD" has the
    // base "John Smith", the suffix text " MD, PhD" and the candidate "Smith".
    if (commaPieces.size() == 2) {
        severalWords = true;
    } else if (commaPieces.size() >= 3) {
        const qsizetype comma = s.indexOf(kComma);
        base = s.left(comma);
        suffix = s.mid(comma + 1);
        candidate = wordsOf(base).last();
        severalWords = false;
    }

    const QString k = u::clean(plainLower(candidate));
    if (!k.isEmpty()) {
        for (const QString& lexiconSuffix : tool.suffixes()) {
            // One-character entries are left out, since a lone initial would match them.
            if (lexiconSuffix.size() <= 1)
                continue;
            if (!suffixCounts(k, u::clean(u::removePunctuation(lexiconSuffix)).toLower()))
                continue;
            // Several suffixes may match; they are joined by commas in lexicon order, not in the
            // order of the line.
            if (!suffix.isEmpty())
                suffix += kComma;
            suffix += lexiconSuffix;
        }

        // Take the suffix out of the base, in the form the line gives it; only its last word can
        // be a short suffix ("Phil Smith PhD" keeps "Phil Smith").
        const qsizetype l = suffix.size();
        bool cut = false;
        // (A one-character suffix text has no first two characters: nothing found.)
        if (l <= 4 && (l >= 3 || (l >= 1 && severalWords)) && l >= 2) {
            const qsizetype p = lastWordStart(base);
            // Comparing two characters lets the line's own spelling through: for "Phil Smith
            // Ph.D." and the entry "PhD", the last word starts with "Ph", so the suffix becomes
            // "Ph.D." and the base "Phil Smith".
            if (p >= 0 && base.mid(p).startsWith(suffix.left(2), Qt::CaseInsensitive)) {
                suffix = u::clean(base.mid(p));
                base = u::clean(base.left(p));
                cut = true;
            }
        }
        if (!cut)
            base = u::replaceFirstXWithYIgnoreCase(base, suffix, kEmpty, false);
    }

    // "Last, First" becomes "First Last".
    QString t = u::removeTrailingXs(u::clean(base), kComma);
    // This must follow the suffix step. "John Smith, PhD" has by now lost its suffix and its
    // trailing comma and is not turned round, while "Smith, John" still has its one ", " and
    // becomes "John Smith".
    if (u::occurencesOfSubstringOptions(t, QStringLiteral(", "), u::SearchOption::None) == 1) {
        const qsizetype comma = t.indexOf(QStringLiteral(", "));
        t = t.mid(comma + 2) + kSpace + t.left(comma);
    }

    // The setting only matters where the split is open, that is, for three words.
    const bool presumeDoubleFirst = tool.userDefaults().integerForKey(QStringLiteral("nameParserPresumeDoubleFirst")) == 1;
    const FirstLast names = t.contains(QLatin1Char('&')) ? splitCouple(t, presumeDoubleFirst)
                                                         : splitPerson(t, presumeDoubleFirst);
    return nameParts(prefix, u::clean(names.first), u::clean(nickname.nick), u::clean(names.last), suffix,
                     u::clean(names.org));
}

} // namespace names

// Every position the loop over indexOf(word, p + 1) visits.
std::vector<qsizetype> positions(QStringView text, const QString& word)
{
    std::vector<qsizetype> all;
    if (word.isEmpty())
        return all;
    // Going on from p + 1 rather than past the word keeps overlapping hits: "aa" in "aaaa" gives
    // 0, 1 and 2. An empty word is excluded above because Qt would find it at each position.
    for (qsizetype p = text.indexOf(word, 0, Qt::CaseInsensitive); p >= 0;
         p = text.indexOf(word, p + 1, Qt::CaseInsensitive))
        all.push_back(p);
    return all;
}

} // namespace reference

// --- Generated texts ----------------------------------------------------------------------------

// splitmix64: the same sequence on every platform and library.
class Random {
public:
    // The seed fixes the whole sequence, so a failing phrase comes up again on the next run.
    // Adding or removing a draw changes the phrases that follow.
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1, and 0 when n is not positive, so the remainder is never taken by zero.
    qsizetype below(qsizetype n) { return n <= 0 ? 0 : qsizetype(next() % std::uint64_t(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <class List>
    const auto& pick(const List& list)
    {
        // The list must not be empty: below(0) is 0, which at() cannot serve.
        return list.at(below(list.size()));
    }

private:
    std::uint64_t state_;
};

// Characters whose case folding is unusual: the long s and the Kelvin sign fold to ASCII, the
// sharp s changes length when upper-cased, the sigmas fold together, Deseret letters fold across
// a surrogate pair, the emoji and combining mark have no case.
const QStringList kOddPieces = {
    QString::fromUtf8("\u017F"), QString::fromUtf8("\u212A"), QString::fromUtf8("\u00DF"),
    QString::fromUtf8("\u1E9E"), QString::fromUtf8("\u0130"), QString::fromUtf8("\u0131"),
    QString::fromUtf8("\u03A3"), QString::fromUtf8("\u03C2"), QString::fromUtf8("\u03C3"),
    QString::fromUtf8("\u212B"), QString::fromUtf8("\U00010400"), QString::fromUtf8("\U00010428"),
    QString::fromUtf8("\U0001F600"), QString::fromUtf8("\u00E9"), QString::fromUtf8("\u00C9"),
    QString::fromUtf8("e\u0301"), QString::fromUtf8("\u00A0"), QString::fromUtf8("\uFF1A"),
};

// Repeated entries act as weights: a single blank has 3 chances in 25. The two empty entries join
// neighbouring tokens into one word, and the "s" forms exercise the plural rules.
const QStringList kSeparators = {" ", " ", " ", "  ", ",", ", ", ".", ":", ": ", ";", "s", "S", "s ",
                                 "s: ", "-", "_", "\t", "(", ")", "/", "#", "", "", "@", "\r"};

// Texts that do not depend on the lexicon. Those with digits, "+" or "@" also reach the
// organisation test of parseName and the digit rule for country codes.
const QStringList kFillers = {"Acme", "John", "555-1234", "+1 (415) 555-0134", "www.acme.com", "jane@acme.com",
                              "12", "Main", "Suite 400", "USA", "x220", "Maplewood", "Stanford", "Ph.D."};

QString withRandomCase(Random& random, const QString& word)
{
    // Two draws in five leave the word as listed, so exact-case comparisons such as the country
    // codes get hits too.
    switch (random.below(5)) {
    case 0:
        return word.toUpper();
    case 1:
        return word.toLower();
    case 2: {
        QString mixed = word;
        for (QChar& c : mixed) {
            // Half of a surrogate pair is not a character with a case of its own, so it is left
            // alone.
            if (!c.isSurrogate())
                c = random.chance(50) ? c.toUpper() : c.toLower();
        }
        return mixed;
    }
    default:
        return word;
    }
}

// Phrases built from the vocabulary: whole words, fragments, words inside words, odd characters,
// any case, any punctuation; now and then one long enough for Qt's other search algorithm.
class PhraseMaker {
public:
    PhraseMaker(std::uint64_t seed, QStringList vocabulary) : random_(seed), vocabulary_(std::move(vocabulary))
    {
        // A null and an empty QString compare equal, so no empty word remains. Tokens therefore
        // hold at least one character, which lets the lengthening loop in next() finish. The
        // vocabulary itself must have at least one word left.
        vocabulary_.removeAll(QString());
        vocabulary_.removeAll(QStringLiteral(""));
    }

    QString next()
    {
        QString phrase;
        QStringList tokens;
        // Four phrases in five have 1 to 5 tokens, the others 1 to 14.
        const qsizetype count = 1 + random_.below(random_.chance(20) ? 14 : 5);
        for (qsizetype t = 0; t < count; ++t) {
            if (t > 0 || random_.chance(10))
                phrase += random_.pick(kSeparators);
            // Now and then a word again, so that its first occurrence is not its only one.
            tokens << (!tokens.isEmpty() && random_.chance(15) ? random_.pick(tokens) : token());
            phrase += tokens.last();
        }
        if (random_.chance(10))
            phrase += random_.pick(kSeparators);
        if (random_.chance(2)) {
            // The piece is fixed before the loop, so the phrase grows by equal steps to at least
            // 600 characters, and its words recur many times.
            const QString piece = phrase + random_.pick(kSeparators);
            while (phrase.size() < 600)
                phrase += piece;
        }
        return phrase;
    }

    Random& random() { return random_; }

private:
    QString token()
    {
        // Out of a hundred tokens about 50 are whole words, 12 fragments, 10 words inside words,
        // 13 fillers and 15 odd characters, half of those with a word attached.
        const qsizetype kind = random_.below(100);
        if (kind < 50)
            return withRandomCase(random_, random_.pick(vocabulary_));
        if (kind < 62) {
            const QString& word = random_.pick(vocabulary_);
            // The start lies inside the word and the length is at least 1, so a fragment is never
            // empty. It may be the whole word.
            const qsizetype from = random_.below(word.size());
            return withRandomCase(random_, word.mid(from, 1 + random_.below(word.size() - from)));
        }
        if (kind < 72) {
            // A word inside another, so that removing one may bring the other together.
            static const QStringList kWrappings = {"%1", "(%1)", "%1:", "%1\t", " %1 ", "%1 "};
            const QString& outer = random_.pick(vocabulary_);
            // The cut may fall at either end as well. "pho(fax)ne" is the kind of text meant: once
            // "(fax)" is removed, "phone" appears and a later label can match.
            const qsizetype cut = random_.below(outer.size() + 1);
            const QString inner = random_.pick(kWrappings).arg(withRandomCase(random_, random_.pick(vocabulary_)));
            return outer.left(cut) + inner + outer.mid(cut);
        }
        if (kind < 85)
            return random_.pick(kFillers);
        QString odd = random_.pick(kOddPieces);
        if (random_.chance(50))
            odd += withRandomCase(random_, random_.pick(vocabulary_));
        return odd;
    }

    Random random_;
    QStringList vocabulary_;
};

// Reports the first few differences of each operation.
class Differences {
public:
    template <class Value>
    void check(const Value& expected, const Value& actual, const char* operation, const QString& phrase)
    {
        // The counter rises only on a difference, and the first three for each operation are
        // reported, so one faulty operation cannot flood the output or hide another.
        if (expected != actual && ++counts_[operation] <= 3)
            ADD_FAILURE() << operation << " differs for \"" << phrase.toStdString() << "\"";
    }
    // Chosen over the template for two QStrings. It also reports a null string where an empty one
    // is expected, which == alone would treat as equal.
    void check(const QString& expected, const QString& actual, const char* operation, const QString& phrase)
    {
        if (expected == actual && expected.isNull() == actual.isNull())
            return;
        if (++counts_[operation] <= 3)
            ADD_FAILURE() << operation << " differs for \"" << phrase.toStdString() << "\": expected \""
                          << expected.toStdString() << "\", got \"" << actual.toStdString() << "\"";
    }

private:
    std::map<std::string, int> counts_;
};

// --- The index against Qt ---------------------------------------------------------------------

TEST(VocabularyIndex, FindsWhatQtCaseInsensitiveSearchFinds)
{
    // Each case names the text, the word list, the number of the word asked about and the
    // positions where that word must be found.
    const struct {
        const char* text;
        QStringList words;
        qsizetype word;
        std::vector<qsizetype> positions;
    } cases[] = {
        {"Acme Inc", {"co", "INC"}, 1, {5}},
        {"aaaa", {"aa"}, 0, {0, 1, 2}},                               // overlapping occurrences
        {"Phone", {"phone", "PHONE"}, 1, {0}},                         // the same word twice in a list
        {"Mi\u017Fter", {"mister"}, 0, {0}},                           // long s folds to s
        {"\u212Aelvin", {"kelvin"}, 0, {0}},                           // Kelvin sign folds to k
        {"\u03A3\u03BF\u03C6\u03CC\u03C2", {"\u03C3\u03BF\u03C6\u03CC\u03C3"}, 0, {0}}, // final sigma
        {"x\U00010400cme", {"\U00010428CME"}, 0, {1}},                 // a surrogate pair, searched by Qt
        {"Street", {"", "street"}, 0, {}},                             // an empty word never occurs
        {"Fax", {"fax number"}, 0, {}},                                // longer than the text
    };
    for (const auto& c : cases) {
        const VocabularyIndex index(c.words);
        const VocabularyIndex::Matches matches = index.find(QString::fromUtf8(c.text));
        // A span does not own its data, so matches is kept in a named variable for as long as
        // found is read.
        const std::span<const qsizetype> found = matches.positions(c.word);
        EXPECT_EQ(std::vector<qsizetype>(found.begin(), found.end()), c.positions) << c.text;
        // Checking the hand-written positions and Qt's own result separately shows whether the
        // index or the table disagrees with Qt.
        EXPECT_EQ(std::vector<qsizetype>(found.begin(), found.end()),
                  reference::positions(QString::fromUtf8(c.text), c.words.at(c.word)))
            << c.text;
    }
}

TEST(VocabularyIndex, FoundWordsComeInListOrder)
{
    const VocabularyIndex index({"phone", "work", "work phone", "ph"});
    const VocabularyIndex::Matches matches = index.find(QStringLiteral("Work Phone: 555"));
    // The numbers follow the list, not the text: "work" stands at 0 and "phone" at 5, yet word 0,
    // "phone", comes first. Words contained in other words are reported too.
    EXPECT_EQ(matches.found(), (std::vector<qsizetype>{0, 1, 2, 3}));
    EXPECT_EQ(matches.first(2), 0);
    EXPECT_EQ(matches.first(0), 5);
    EXPECT_TRUE(index.find(QString()).found().empty());
}

TEST(VocabularyIndex, AgreesWithQtOnGeneratedTexts)
{
    // Small alphabets make many overlapping and repeated occurrences; lone surrogates and pairs
    // take the words with surrogates through Qt's search.
    QStringList alphabet = {"a", "A", "b", "B", " ", "s", "\u017F", "\u212A", "k", "\u00DF", "\U00010400",
                            "\U00010428", "\u03C2", "\u03A3"};
    // Drawn next to each other, these halves can form the pairs of the two Deseret letters above,
    // so a hit may begin or end in the middle of what looks like a letter.
    for (const char16_t lone : {u'\xD801', u'\xDC00', u'\xDC28'})
        alphabet << QString(QChar(lone));
    Random random(20261219);
    const auto text = [&](qsizetype length) {
        QString t;
        // A piece of two units can take the text one unit past the requested length.
        while (t.size() < length)
            t += random.pick(alphabet);
        return t;
    };
    for (int round = 0; round < 300; ++round) {
        QStringList words;
        const qsizetype count = 1 + random.below(30);
        for (qsizetype w = 0; w < count; ++w)
            words << (random.chance(5) ? QString() : text(1 + random.below(4)));
        const VocabularyIndex index(words);
        for (int sample = 0; sample < 10; ++sample) {
            // One text in ten has at least 520 units, long enough for Qt's other search algorithm;
            // the rest have up to 39, including none at all.
            const QString haystack = text(random.chance(10) ? 520 + random.below(100) : random.below(40));
            const VocabularyIndex::Matches matches = index.find(haystack);
            for (qsizetype w = 0; w < words.size(); ++w) {
                const std::span<const qsizetype> found = matches.positions(w);
                ASSERT_EQ(std::vector<qsizetype>(found.begin(), found.end()), reference::positions(haystack, words.at(w)))
                    << "word " << words.at(w).toStdString() << " in " << haystack.toStdString();
            }
        }
    }
}

// Case-sensitive indexes, and anyOccurrence, which must visit exactly what find gathers (until
// told to stop): generated texts over ASCII and the units whose folding is special.
TEST(VocabularyIndex, CaseSensitiveIndexAndAnyOccurrenceAgreeWithFind)
{
    const QStringList alphabet = {"a", "A", "b", " ", "k", "K", "\u212A", "\u00E9", "\u00C9", "\U00010400", "."};
    Random random(20261220);
    const auto text = [&](qsizetype length) {
        QString t;
        while (t.size() < length)
            t += random.pick(alphabet);
        return t;
    };
    for (int round = 0; round < 200; ++round) {
        QStringList words;
        // No empty words here: Qt's plain search below finds an empty string at each position,
        // while the index never reports one.
        for (qsizetype w = 1 + random.below(20); w > 0; --w)
            words << text(1 + random.below(4));
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            const VocabularyIndex index(words, cs);
            for (int sample = 0; sample < 10; ++sample) {
                const QString haystack = text(random.below(40));
                const VocabularyIndex::Matches matches = index.find(haystack);
                std::vector<std::pair<qsizetype, qsizetype>> gathered;
                // The pairs come out ordered by word number and then by position, which is why
                // visited has to be sorted before the two can be compared.
                for (const qsizetype w : matches.found()) {
                    for (const qsizetype at : matches.positions(w))
                        gathered.emplace_back(w, at);
                }
                std::vector<std::pair<qsizetype, qsizetype>> visited;
                // A callback that answers false never stops the search, so each occurrence is
                // visited and the call itself returns false.
                EXPECT_FALSE(index.anyOccurrence(haystack, [&](qsizetype w, qsizetype at) {
                    visited.emplace_back(w, at);
                    return false;
                }));
                std::sort(visited.begin(), visited.end());
                ASSERT_EQ(visited, gathered) << haystack.toStdString();
                // A callback that accepts at once turns the call into a plain question: does any
                // word occur at all?
                EXPECT_EQ(index.anyOccurrence(haystack, [](qsizetype, qsizetype) { return true; }), !gathered.empty());
                if (cs == Qt::CaseInsensitive)
                    continue;
                // Only the case-sensitive index is held against Qt here; the generated test above
                // does so for the case-insensitive one.
                for (qsizetype w = 0; w < words.size(); ++w) {
                    std::vector<qsizetype> expected;
                    for (qsizetype p = haystack.indexOf(words.at(w)); p >= 0; p = haystack.indexOf(words.at(w), p + 1))
                        expected.push_back(p);
                    const std::span<const qsizetype> found = matches.positions(w);
                    ASSERT_EQ(std::vector<qsizetype>(found.begin(), found.end()), expected)
                        << "word " << words.at(w).toStdString() << " in " << haystack.toStdString();
                }
            }
        }
    }
}

// --- The engine's operations against the word-by-word forms ---------------------------------------

// An engine over the shipped reference data, with a few words added whose folding or form is
// unusual.
class ShippedVocabulary : public ReferenceStoreFixture {
protected:
    void SetUp() override
    {
        ReferenceStoreFixture::SetUp();
        // The words are added before makeEngine so that the engine's lists contain them. The empty
        // phone label checks that both sides skip it.
        addWord("company", QString::fromUtf8("\U00010400cme"));
        addWord("company", "INC");
        addWord("job", QString::fromUtf8("\u03A3\u03BF\u03C6\u03CC\u03C2"));
        addWord("job", QString::fromUtf8("Mi\u017Fter"));
        addWord("phone", QString::fromUtf8("tel\U0001F4DE"));
        addWord("phone", "");
        addWord("name", QString::fromUtf8("\U00010428name"));
        addWord("name", "Stra\u00DFe name");
        addWord("street", QString::fromUtf8("Stra\u00DFe"), "en", "Str.");
        addWord("street", QString::fromUtf8("\U00010400lley"), "en", QString::fromUtf8("\U00010400ly"));
        tool = makeEngine();
    }

    // Collected once because it walks all vocabulary rows. A test that adds a two-letter company
    // form must do so before its first compareOn.
    std::optional<QSet<QString>> companyCodes_;

    QStringList vocabulary() const
    {
        // Phrases are built from the same lists the operations search, so matches are frequent.
        // The last additions aim at special rules: the parts of the United Kingdom, "South Wales",
        // "New Jersey" and the United States spellings.
        QStringList all = tool->orgHints() + tool->jobHints() + tool->labels() + tool->phoneLabels();
        for (const model::Support* hint : tool->streetHints())
            all << hint->stringVal() << hint->code();
        for (const model::Country* country : model::Country::allInContext(context()))
            all << country->name() << country->localeName() << country->isoCode();
        all << tool->prefixes() << tool->suffixes();
        all << "Scotland" << "New South Wales" << "Northern Ireland" << " usa" << " u.s.a" << "New Jersey" << "country: us";
        return all;
    }

    // Runs each operation and its word-by-word form on one phrase. The lists are read from the
    // tool on each call, so the comparison stays valid after a test has reloaded them.
    void compareOn(const QString& phrase, Differences& differences)
    {
        const engine::CarvelloTool& t = *tool;
        const QStringList& org = t.orgHints();
        const QStringList& job = t.jobHints();
        const QStringList& labels = t.labels();
        // "street" is a type these two operations have no list for; the null list makes the
        // expected answers false and an empty string.
        for (const auto& [type, list] : {std::pair<const char*, const QStringList*>{"org", &org},
                                         {"job", &job}, {"label", &labels}, {"street", nullptr}}) {
            differences.check(reference::phraseContainsAnyTag(phrase, list), t.phraseContainsAnyTagOfType(phrase, type),
                              "phraseContainsAnyTagOfType", phrase);
            differences.check(reference::firstMatchingTag(list, phrase), t.firstMatchingTagOfTypeInPhrase(type, phrase),
                              "firstMatchingTagOfTypeInPhrase", phrase);
        }
        differences.check(reference::stringIsNotToken(phrase, labels), t.stringIsNotToken(phrase), "stringIsNotToken",
                          phrase);
        differences.check(reference::lowLabelLocInString(phrase, labels, t.lowLabels()), t.lowLabelLocInString(phrase),
                          "lowLabelLocInString", phrase);
        differences.check(reference::labeledValueFromPhrase(phrase, labels), t.labeledValueFromPhrase(phrase),
                          "labeledValueFromPhrase", phrase);
        // Built anew for each phrase from the current language's rows, in lower case as
        // removeLabelsFromPhrase looks them up.
        QSet<QString> addressLabels;
        for (const model::Support* row :
             model::Support::allForTypeForLanguageInContext("address", t.curLanguage(), t.managedObjectContext()))
            addressLabels.insert(row->stringVal().toLower());
        differences.check(reference::removeLabelsFromPhrase(phrase, labels, addressLabels),
                          t.removeLabelsFromPhraseIncludePhoneLabels(phrase, true), "removeLabels(phone too)", phrase);
        differences.check(reference::removeLabelsFromPhrase(phrase, t.nonPhoneLabels(), addressLabels),
                          t.removeLabelsFromPhraseIncludePhoneLabels(phrase, false), "removeLabels(non-phone)", phrase);
        for (const bool abbreviations : {true, false})
            differences.check(reference::containsStreetHint(phrase, abbreviations, t.streetHints()),
                              t.containsStreetHintIncludeAbbreviations(phrase, abbreviations),
                              "containsStreetHintIncludeAbbreviations", phrase);
        differences.check(reference::streetEndInPhrase(phrase, t.streetHints()), t.streetEndInPhrase(phrase),
                          "streetEndInPhrase", phrase);
        differences.check(reference::maxPosPhoneLabel(phrase, t.phoneLabels()), t.maxPosPhoneLabel(phrase),
                          "maxPosPhoneLabel", phrase);
        differences.check(reference::removePhoneLabelsFromPhrase(phrase, t.phoneLabels()),
                          t.removePhoneLabelsFromPhrase(phrase), "removePhoneLabelsFromPhrase", phrase);
                // The store's words do not change while phrases are compared.
        if (!companyCodes_)
            companyCodes_ = reference::companyCodes(context());
        // The result is a pointer, so both sides must return the same object of the same context,
        // not just an equal country.
        differences.check(reference::containsCountry(phrase, context(), *companyCodes_), tool->containsCountry(phrase),
                          "containsCountry", phrase);
        // The maps go through the general check, which does not tell a null text from an empty
        // one.
        differences.check(reference::names::parseName(phrase, t), tool->parseName(phrase), "parseName", phrase);
    }

    ScopedLocale locale{"en_US"};
};

TEST_F(ShippedVocabulary, EveryOperationAnswersAsTheWordByWordSearch)
{
    // With an empty or truncated lexicon both sides would agree on finding nothing, so the sizes
    // are asserted before anything is compared.
    ASSERT_GT(tool->jobHints().size(), 300);
    ASSERT_GT(tool->labels().size(), 100);
    Differences differences;
    // Null and empty phrases are listed by hand because PhraseMaker puts at least one token into
    // each phrase.
    for (const QString& phrase : {QString(), QStringLiteral(""), QStringLiteral(" "), QStringLiteral("Phone"),
                                  QStringLiteral("work phone: 555"), QStringLiteral("Mobile:")})
        compareOn(phrase, differences);
    PhraseMaker maker(4242, vocabulary());
    for (int i = 0; i < 3000; ++i)
        compareOn(maker.next(), differences);
}

TEST_F(ShippedVocabulary, ListsChangedInTheStoreAreSearchedAfterTheirReload)
{
    // The indexes follow the lists: a word added to the store counts once its list is reloaded.
    addWord("company", "Zyxwv");
    addWord("job", "Qwertyist");
    addWord("address", "Plover box");
    addWord("street", "Qzway", "en", "Qzw");
    model::Country* zembla = addCountry("ZQ", "Zembla");
    const QString phrase = QStringLiteral("Zyxwv Qwertyist 12 Qzw plover-box: 9");
    // The new words are in the store but not yet in the loaded list. Setting an empty list is what
    // makes the engine read the store again, as the checks after the setters show.
    EXPECT_FALSE(tool->phraseContainsAnyTagOfType(phrase, "org"));
    tool->setOrgHints({});
    tool->setJobHints({});
    tool->setLabels({});
    tool->setNonPhoneLabels({});
    tool->setStreetHints({});
    EXPECT_TRUE(tool->phraseContainsAnyTagOfType(phrase, "org"));
    EXPECT_EQ(tool->firstMatchingTagOfTypeInPhrase("job", phrase), QStringLiteral("Qwertyist"));
    EXPECT_TRUE(tool->containsStreetHintIncludeAbbreviations(phrase, true));
    // "Qzw" starts at 19 and has 3 characters, so the street part ends at 22.
    EXPECT_EQ(tool->streetEndInPhrase(phrase), 22);
    // The label "Plover box" is found in its hyphenated spelling and goes with its colon. The
    // blanks on both sides stay, hence the two before "9".
    EXPECT_EQ(tool->removeLabelsFromPhraseIncludePhoneLabels(phrase, false), QStringLiteral("Zyxwv Qwertyist 12 Qzw  9"));
    // No country setter is called in this test. The name is matched without regard to case, and
    // the code in the next check as the last word of a phrase without digits.
    EXPECT_EQ(tool->containsCountry(QStringLiteral("Onhava, ZEMBLA")), zembla);
    EXPECT_EQ(tool->containsCountry(QStringLiteral("Onhava ZQ")), zembla);

    Differences differences;
    PhraseMaker maker(77, vocabulary());
    for (int i = 0; i < 300; ++i)
        compareOn(maker.next(), differences);
}

TEST_F(ShippedVocabulary, PhoneLabelsAreTheLoadedOnes)
{
    // A phone label added to the store counts once setPhoneLabels has reloaded the list.
    addWord("phone", "Handy nummer");
    const QString phrase = QStringLiteral("Handy-Nummer 555 0134");
    // With the new label not loaded, the phrase has to come back unchanged.
    EXPECT_EQ(tool->removePhoneLabelsFromPhrase(phrase), phrase);
    EXPECT_EQ(tool->maxPosPhoneLabel(QStringLiteral("Kunde Handy nummer 555")), -1);
    tool->setPhoneLabels({});
    // The hyphenated spelling is removed in any case, and the blank that followed it stays at the
    // front.
    EXPECT_EQ(tool->removePhoneLabelsFromPhrase(phrase), QStringLiteral(" 555 0134"));
    EXPECT_EQ(tool->maxPosPhoneLabel(QStringLiteral("Kunde Handy nummer 555")), 6);

    Differences differences;
    PhraseMaker maker(99, vocabulary());
    for (int i = 0; i < 300; ++i)
        compareOn(maker.next(), differences);
}

} // namespace
} // namespace carvello::testing

#include "engine/CarvelloTool.h"

#include "engine/RowText.h"
#include "engine/TextCase.h"
#include "model/State.h"
#include "model/Support.h"
#include "utilities/StringToolkit.h"

#include <algorithm>
#include <array>
#include <span>

namespace carvello::engine {

using utilities::clean;
using utilities::replaceAllLiteral;

namespace {

// A hint word stands as a word where one of these is next to it; a letter or digit never is.
bool isWordBoundary(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u',':
    case u'.':
    case u':':
    case u';':
        return true;
    default:
        return false;
    }
}

bool isPluralS(QChar c)
{
    // Qt folds a single unit as QChar does; the long s folds to s.
    return c == u's' || c == u'S' || (c.unicode() >= 0x80 && QChar::toCaseFolded(char32_t(c.unicode())) == U's');
}

// Whether the hint word that ends at `end` ends a word there: the phrase ends, a boundary follows,
// or a plural "s" that itself ends the phrase or is followed by a boundary (Systems for System).
bool endsWord(const QString& phrase, qsizetype end)
{
    const qsizetype n = phrase.size();
    if (end == n || isWordBoundary(phrase.at(end)))
        return true;
    return isPluralS(phrase.at(end)) && (end + 1 == n || isWordBoundary(phrase.at(end + 1)));
}

// Whether the hint word that starts at `at` starts a word there.
bool startsWord(const QString& phrase, qsizetype at)
{
    return at == 0 || isWordBoundary(phrase.at(at - 1));
}

// Label words that the fixed removals of removeLabelsFromPhraseIncludePhoneLabels already handle;
// any fragment of this text counts.
const QString handledLabelWords = QStringLiteral("city*+*state*+*street*+*phone*+*email*+*title*+*company");

char16_t asciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Takes the word from the start of the text (case ignored) when the text begins with it. An ASCII
// unit folds only to its lower case, so a first unit that differs so is a quick no.
inline void dropLeading(QString& text, const QString& word)
{
    if (text.isEmpty())
        return;
    const char16_t first = text.at(0).unicode();
    if (first < 0x80 && asciiLower(first) != asciiLower(word.front().unicode()))
        return;
    if (text.startsWith(word, Qt::CaseInsensitive))
        text.remove(0, word.size());
}

// The fixed label words at the start of the text, each level only after the one before it.
void dropLeadingLabelWords(QString& m)
{
    static const QString www = QStringLiteral("WWW: ");
    static const QString city = QStringLiteral("city:");
    static const std::array<QString, 6> words{QStringLiteral("phone:"), QStringLiteral("email:"),
                                              QStringLiteral("title:"), QStringLiteral("email"),
                                              QStringLiteral("title "), QStringLiteral("state:")};
    static const QString street = QStringLiteral("street:");
    static const QString company = QStringLiteral("company:");
    static const QString companySpace = QStringLiteral("company ");
    if (m.size() <= 4)
        return;
    dropLeading(m, www);
    dropLeading(m, city);
    if (m.size() <= 5)
        return;
    for (const QString& word : words)
        dropLeading(m, word);
    if (m.size() <= 6)
        return;
    dropLeading(m, street);
    if (m.size() <= 6)
        return;
    dropLeading(m, company);
    dropLeading(m, companySpace);
}

// A fixed label that removeLabelsFromPhraseIncludePhoneLabels removes wherever it occurs, with the
// place of its colon.
struct ColonLabel {
    QString text;
    qsizetype colon;
};

const std::array<ColonLabel, 5>& fixedLabels()
{
    static const std::array<ColonLabel, 5> labels = [] {
        std::array<ColonLabel, 5> all;
        const char16_t* const texts[] = {u" WWW: ", u" company:", u" street:", u" city:", u" state:"};
        for (std::size_t i = 0; i < all.size(); ++i) {
            all[i].text = QString::fromUtf16(texts[i]);
            all[i].colon = all[i].text.indexOf(u':');
        }
        return all;
    }();
    return labels;
}

// Where the text's first colon is; -1 when it has none.
qsizetype firstColonIn(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u':')
            return i;
    }
    return -1;
}

// True when the text holds the ASCII label, case ignored as Qt ignores it, given where the text's
// first colon is. The label's colon only matches a colon, so only the places around the text's
// colons need comparing; an ASCII unit folds only to its lower case, so the letter in front of
// the colon is a quick no.
bool holdsColonLabel(QStringView text, const ColonLabel& label, qsizetype firstColon)
{
    const qsizetype after = label.text.size() - label.colon;
    const char16_t before = asciiLower(label.text.at(label.colon - 1).unicode());
    for (qsizetype p = std::max(firstColon, label.colon); p + after <= text.size(); ++p) {
        if (text[p] != u':')
            continue;
        const char16_t c = text[p - 1].unicode();
        if (c < 0x80 && asciiLower(c) != before)
            continue;
        if (text.sliced(p - label.colon, label.text.size()).compare(label.text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The text without the fixed labels; a replacement is built only for a label that occurs.
void removeFixedLabels(QString& m)
{
    qsizetype firstColon = firstColonIn(m);
    for (const ColonLabel& fixed : fixedLabels()) {
        if (firstColon < 0)
            return;
        if (holdsColonLabel(m, fixed, firstColon)) {
            m = replaceAllLiteral(m, fixed.text, QStringLiteral(""), true);
            firstColon = firstColonIn(m);
        }
    }
}

// True when the phrase holds " W ", equals W, begins with "W ", or when its first " W" ends it
// (case ignored), given W's occurrences in the phrase. One pass over them answers all four.
bool standsAsWord(const QString& phrase, qsizetype length, std::span<const qsizetype> occurrences)
{
    const qsizetype n = phrase.size();
    if (length == 0)
        return false;
    qsizetype firstAfterSpace = -1;
    for (const qsizetype at : occurrences) {
        const bool spaceBefore = at > 0 && phrase.at(at - 1) == u' ';
        const bool spaceAfter = at + length < n && phrase.at(at + length) == u' ';
        if ((spaceBefore && spaceAfter) || (at == 0 && (spaceAfter || length == n)))
            return true;
        if (spaceBefore && firstAfterSpace < 0)
            firstAfterSpace = at;
    }
    return firstAfterSpace >= 0 && firstAfterSpace + length == n;
}

} // namespace

const VocabularyIndex* CarvelloTool::tagIndex(const QString& type) const
{
    // Asked for every phrase tested: the first letter tells which comparison can hold.
    if (type.isEmpty())
        return nullptr;
    switch (type.front().unicode()) {
    case u'o':
        return type == u"org" ? &orgIndex_ : nullptr;
    case u'j':
        return type == u"job" ? &jobIndex_ : nullptr;
    case u'l':
        return type == u"label" ? &labelIndex_ : nullptr;
    default:
        return nullptr;
    }
}

bool CarvelloTool::endsWithForeignCompanyForm(const QString& row) const
{
    if (foreignCompanyForms_.isEmpty())
        return false;
    const QString t = clean(row);
    const qsizetype blank = t.lastIndexOf(u' ');
    if (blank < 1 || t.size() - blank - 1 != 2 || !foreignCompanyForms_.contains(t.sliced(blank + 1)))
        return false;
    if (std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit() || c == u',' || c == u'@'; }))
        return false;
    const QStringList words = t.first(blank).split(u' ', Qt::SkipEmptyParts);
    if (!std::all_of(words.cbegin(), words.cend(), [](const QString& word) { return word.front().isUpper(); }))
        return false;
    const QString form = t.sliced(blank + 1);
    return form != form.toUpper() || !model::State::lookupInCountryInContext(form, xCountry_, moc);
}

bool CarvelloTool::namesFirmRatherThanJob(const QString& row) const
{
    if (row.isEmpty())
        return false;
    // The whole-word occurrences of an index's words: where each begins, where the word ends and
    // where the occurrence ends (after a plural "s").
    struct Occurrence {
        qsizetype begin;
        qsizetype wordEnd;
        qsizetype end;
    };
    const auto wholeWords = [&row](const VocabularyIndex& index) {
        std::vector<Occurrence> found;
        const VocabularyIndex::Matches matches = index.find(row);
        for (const qsizetype i : matches.found()) {
            for (const qsizetype at : matches.positions(i)) {
                const qsizetype end = at + index.word(i).size();
                if (startsWord(row, at) && endsWord(row, end))
                    found.push_back({at, end, end < row.size() && isPluralS(row.at(end)) ? end + 1 : end});
            }
        }
        return found;
    };
    const std::vector<Occurrence> companies = wholeWords(orgIndex_);
    const std::vector<Occurrence> jobs = wholeWords(jobIndex_);
    // "Konsult" is a Swedish company word and job title alike: such a word alone makes no firm.
    const auto isJobTitle = [&jobs](const Occurrence& c) {
        return std::any_of(jobs.cbegin(), jobs.cend(), [&c](const Occurrence& j) {
            return j.begin == c.begin && j.wordEnd == c.wordEnd;
        });
    };
    const bool firmWord = std::any_of(companies.cbegin(), companies.cend(),
                                      [&](const Occurrence& c) { return !isJobTitle(c); })
        || endsWithForeignCompanyForm(row);
    return firmWord && std::all_of(jobs.cbegin(), jobs.cend(), [&companies](const Occurrence& j) {
        return std::any_of(companies.cbegin(), companies.cend(),
                           [&j](const Occurrence& c) { return c.begin <= j.begin && j.end <= c.end; });
    });
}

bool CarvelloTool::phraseContainsAnyTagOfType(const QString& phrase, const QString& type) const
{
    const VocabularyIndex* index = tagIndex(type);
    if (!index || phrase.isEmpty())
        return false;
    // Only the first occurrence of each word is judged, and only as a whole word: "co" in
    // "Francisco" is no hint.
    const VocabularyIndex::Matches matches = index->find(phrase);
    for (const qsizetype i : matches.found()) {
        const qsizetype at = matches.first(i);
        const qsizetype end = at + index->word(i).size();
        if (startsWord(phrase, at) && endsWord(phrase, end))
            return true;
    }
    return false;
}

QString CarvelloTool::firstMatchingTagOfTypeInPhrase(const QString& type, const QString& phrase) const
{
    const VocabularyIndex* index = tagIndex(type);
    if (!index || phrase.isEmpty())
        return QStringLiteral("");
    // Found words come in list order, so the first that stands as a word is the list's first.
    const VocabularyIndex::Matches matches = index->find(phrase);
    for (const qsizetype i : matches.found()) {
        if (standsAsWord(phrase, index->word(i).size(), matches.positions(i)))
            return index->word(i);
    }
    return QStringLiteral("");
}

bool CarvelloTool::stringIsNotToken(const QString& text) const
{
    // A clean text stays clean, so the second clean matters only when colons were cut.
    QString t = clean(text);
    if (t.endsWith(u':'))
        t = clean(utilities::removeTrailingXs(t, QStringLiteral(":")));
    // An ASCII text keeps its length in lower case, so one longer than "mobile#$#" and than every
    // label (labels_ holds the longest first) is content without lowering it.
    const qsizetype longest = std::max<qsizetype>(9, labels_.isEmpty() ? 0 : labels_.first().size());
    if (t.size() > longest && isAscii(t))
        return true;
    t = lowerCased(t);
    if (t.isEmpty() || t == u"contact")
        return false;
    // The word mobile is content even where it is a label.
    if (QStringView(u"mobile#$#").contains(t, Qt::CaseInsensitive))
        return true;
    return !labelSet_.contains(t);
}

qsizetype CarvelloTool::lowLabelLocInString(const QString& text) const
{
    qsizetype best = notFound;
    if (text.isEmpty())
        return best;
    // The leftmost position that some label passes; the order of the labels does not matter.
    const VocabularyIndex::Matches matches = spacedLabelIndex_.find(text);
    for (const qsizetype i : matches.found()) {
        const qsizetype p = matches.first(i);
        if (p < 2 || p > best)
            continue;
        // "phone" inside a leading "work phone" is part of that longer label, not a label of its own.
        const QString joined = (text.first(p) + QStringLiteral(" ") + labels_.at(i)).toLower();
        if (!lowLabelSet_.contains(joined))
            best = p;
    }
    return best;
}

QString CarvelloTool::labeledValueFromPhrase(const QString& phrase) const
{
    QString value = phrase;
    const qsizetype n = phrase.size();
    const VocabularyIndex::Matches matches = labelIndex_.find(phrase);
    for (const qsizetype i : matches.found()) {
        const QString& label = labels_.at(i);
        const qsizetype p = matches.first(i);
        const qsizetype e = p + label.size();
        if (n <= e + 2) {
            // The label ends the phrase: the value stands in front of it.
            value = n > label.size() + 2 ? phrase.first(p) : QStringLiteral("");
            break;
        }
        const QStringView rest = QStringView(phrase).sliced(e);
        if (rest.startsWith(u' ')) {
            value = clean(phrase.sliced(e + 1));
            break;
        }
        if (rest.startsWith(u": ") || rest.startsWith(u"s ")) {
            value = clean(phrase.sliced(e + 2));
            break;
        }
        if (rest.startsWith(u"s: ")) {
            value = clean(phrase.sliced(e + 3));
            break;
        }
        if (rest.startsWith(u':'))
            value = clean(phrase.sliced(e + 1)); // a later label may still replace it
    }
    value = replaceAllLiteral(value, QStringLiteral("address: "), QStringLiteral(""), true);
    return replaceAllLiteral(value, QStringLiteral("address "), QStringLiteral(""), true);
}

bool CarvelloTool::removeLabelForm(QString& m, const QString& form, qsizetype labelLength, bool wholeIgnoresCase)
{
    if (form.isEmpty() || !m.contains(form, Qt::CaseInsensitive))
        return false;
    if (wholeIgnoresCase ? m.compare(form, Qt::CaseInsensitive) == 0 : m == form) {
        m = QStringLiteral("");
        return true;
    }
    const auto removeAll = [&m](const QString& what, const QString& with) {
        const QString before = m;
        m = replaceAllLiteral(m, what, with, true);
        return m != before;
    };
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
        // A label followed by a blank is removed only near the start.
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

bool CarvelloTool::removeStandingLabelForm(QString& m, const QString& form, bool wholeIgnoresCase)
{
    if (form.isEmpty() || !m.contains(form, Qt::CaseInsensitive))
        return false;
    if (wholeIgnoresCase ? m.compare(form, Qt::CaseInsensitive) == 0 : m == form) {
        m = QStringLiteral("");
        return true;
    }
    const QString labelled = form + u':';
    bool removed = false;
    qsizetype at = m.indexOf(labelled, 0, Qt::CaseInsensitive);
    while (at >= 0) {
        if (at == 0 || !m.at(at - 1).isLetterOrNumber()) {
            m.remove(at, labelled.size());
            removed = true;
        } else {
            ++at;
        }
        at = m.indexOf(labelled, at, Qt::CaseInsensitive);
    }
    return removed;
}

void CarvelloTool::RemovalList::finish(const QStringList& allForms)
{
    forms = VocabularyIndex(allForms);
    for (qsizetype k = 0; k < labels.size(); ++k) {
        for (qsizetype f = k * formsPerLabel; f < (k + 1) * formsPerLabel; ++f) {
            if (!skipped[k] && !forms.isPlain(f)) {
                unindexed.push_back(k);
                break;
            }
        }
    }
}

std::vector<qsizetype> CarvelloTool::RemovalList::candidates(const VocabularyIndex::Matches& matches) const
{
    std::vector<qsizetype> labelsFound = unindexed;
    for (const qsizetype form : matches.found()) {
        const qsizetype k = form / formsPerLabel;
        if (!skipped[k])
            labelsFound.push_back(k);
    }
    std::sort(labelsFound.begin(), labelsFound.end());
    labelsFound.erase(std::unique(labelsFound.begin(), labelsFound.end()), labelsFound.end());
    return labelsFound;
}

QSet<QString> CarvelloTool::lowerAddressLabels() const
{
    QSet<QString> words;
    for (const model::Support* row : model::Support::allForTypeForLanguageInContext(QStringLiteral("address"), curLanguage_, moc))
        words.insert(row->stringVal().toLower());
    return words;
}

CarvelloTool::RemovalList CarvelloTool::labelRemovalList(const QStringList& list, const QSet<QString>& addressLabels)
{
    RemovalList removal;
    removal.labels = list;
    std::stable_sort(removal.labels.begin(), removal.labels.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    removal.formsPerLabel = 4;
    QStringList forms;
    for (const QString& label : removal.labels) {
        removal.skipped.push_back(handledLabelWords.contains(label.toLower()));
        removal.standing.push_back(addressLabels.contains(label.toLower()));
        const bool spaced = label.contains(u' ');
        forms << label << (spaced ? utilities::removeAllSpaces(label) : QString())
              << (spaced ? QString(label).replace(u' ', u'-') : QString())
              << (spaced ? QString(label).replace(u' ', u'_') : QString());
    }
    removal.finish(forms);
    return removal;
}

QString CarvelloTool::removeLabelsFromPhraseIncludePhoneLabels(const QString& phrase, bool includePhoneLabels) const
{
    if (phrase.isNull())
        return phrase;
    const RemovalList& removal = includePhoneLabels ? allLabelRemoval_ : nonPhoneLabelRemoval_;
    const QStringList& list = removal.labels;

    QString m = phrase;
    removeFixedLabels(m);

    dropLeadingLabelWords(m);

    // A label none of whose forms occurs leaves m as it is; the forms are looked up again
    // whenever m changes.
    std::vector<qsizetype> candidates = removal.candidates(removal.forms.find(m));
    for (qsizetype c = 0; c < qsizetype(candidates.size()); ++c) {
        const qsizetype k = candidates[c];
        const QString& label = list.at(k);
        const QString before = m;
        const auto remove = [&m, &label, standing = removal.standing[k]](const QString& form, bool wholeIgnoresCase) {
            return standing ? removeStandingLabelForm(m, form, wholeIgnoresCase)
                            : removeLabelForm(m, form, label.size(), wholeIgnoresCase);
        };
        bool removed = remove(label, true);
        if (m.isEmpty())
            break;
        if (label.contains(u' ') && !removed) {
            // The same label written without its blanks, or with hyphens or underscores for them.
            const qsizetype f = k * removal.formsPerLabel;
            removed = remove(removal.forms.word(f + 1), false);
            if (m.isEmpty())
                break;
            if (!removed) {
                removed = remove(removal.forms.word(f + 2), false);
                if (m.isEmpty())
                    break;
            }
            if (!removed) {
                remove(removal.forms.word(f + 3), false);
                if (m.isEmpty())
                    break;
            }
        }
        if (m != before) {
            candidates = removal.candidates(removal.forms.find(m));
            c = std::upper_bound(candidates.begin(), candidates.end(), k) - candidates.begin() - 1;
        }
    }

    if (m.size() <= 1)
        return QStringLiteral("");
    if (!m.startsWith(u' ') && !m.startsWith(u'-'))
        return m;
    m = utilities::removeLeadingXs(m, QStringLiteral(" "));
    m = utilities::removeLeadingXs(m, QStringLiteral("-"));
    return utilities::removeLeadingXs(m, QStringLiteral(" "));
}

} // namespace carvello::engine

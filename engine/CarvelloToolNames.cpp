#include "engine/CarvelloTool.h"

#include "engine/NameParts.h"
#include "engine/TextCase.h"
#include "platform/UserDefaults.h"
#include "utilities/Format.h"
#include "utilities/StringToolkit.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace carvello::engine {

namespace u = carvello::utilities;

namespace {

const QString kSpace = QStringLiteral(" ");
const QString kComma = QStringLiteral(",");
const QString kEmpty = QStringLiteral("");

// Characters that make a name line an organisation (no 0: "O'Neil" typed with a zero stays a name).
const QString kOrganisationCharacters = QStringLiteral("123456789+*@?");
// Characters that may stand next to a suffix found inside the candidate.
const QString kSuffixBoundary = QStringLiteral(",. ");

QString plainLower(const QString& text)
{
    return lowerCased(u::removePunctuation(text));
}

// The pieces of s between single spaces, as countOfWords counts them.
QStringList wordsOf(const QString& s)
{
    return s.split(QLatin1Char(' '));
}

bool isBoundary(QChar c)
{
    return kSuffixBoundary.contains(c);
}

// The first position of x in k (case-sensitive), -1 when none. Written out because it runs for
// every lexicon suffix on every name line, where both texts are a word or two long and
// QString::indexOf spends more on setting up its search than on searching.
qsizetype firstIndexOf(QStringView k, QStringView x)
{
    const qsizetype last = k.size() - x.size();
    for (qsizetype at = 0; at <= last; ++at) {
        if (k[at] == x[0] && std::equal(x.begin() + 1, x.end(), k.begin() + at + 1))
            return at;
    }
    return -1;
}

// Whether the suffix form x stands in the candidate k as a word of its own.
bool suffixCounts(const QString& k, const QString& x)
{
    if (x.isEmpty())
        return false;
    const qsizetype at = firstIndexOf(k, x);
    if (at < 0)
        return false;
    if (x.size() == k.size())
        return true;
    const qsizetype after = at + x.size();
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
    return base.lastIndexOf(QLatin1Char(' '), end - 1) + 1;
}

QVariantMap nameParts(const QString& prefix, const QString& first, const QString& nick, const QString& last,
                      const QString& suffix, const QString& org)
{
    // A part not found is "", never absent (a line that is only a title leaves no words behind it).
    const auto part = [](const QString& text) { return text.isNull() ? kEmpty : text; };
    // Put in key order, each at the end: no temporaries, and no search for its place.
    QVariantMap parts;
    parts.insert(parts.cend(), NamePartKey::first, part(first));
    parts.insert(parts.cend(), NamePartKey::last, part(last));
    parts.insert(parts.cend(), NamePartKey::nick, part(nick));
    parts.insert(parts.cend(), NamePartKey::org, part(org));
    parts.insert(parts.cend(), NamePartKey::prefix, part(prefix));
    parts.insert(parts.cend(), NamePartKey::suffix, part(suffix));
    return parts;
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

Nickname takeNickname(const QString& s)
{
    const QString q = u::extractQuoted(s);
    if (q.isEmpty())
        return {s, kEmpty};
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

// Reads the setting "nameParserPresumeDoubleFirst" when asked, only for the lines it decides.
using PresumeDoubleFirst = std::function<bool()>;

FirstLast splitCouple(const QString& t, const PresumeDoubleFirst& presumeDoubleFirst)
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
        if (presumeDoubleFirst())
            return {u::format("%@ & %@ %@", a, w[0], w[1]), w[2], kEmpty};
        return {u::format("%@ & %@", a, w[0]), w[1] + kSpace + w[2], kEmpty};
    case 4:
        return {u::format("%@ & %@ %@", a, w[0], w[1]), w[2] + kSpace + w[3], kEmpty};
    default:
        return {kEmpty, kEmpty, t};
    }
}

// The lower-case name particles that begin a last name ("van den Berg", "de Vries", "da Silva").
bool isNameParticle(const QString& word)
{
    static const QSet<QString> particles = {
        QStringLiteral("van"), QStringLiteral("von"),  QStringLiteral("de"),    QStringLiteral("der"),
        QStringLiteral("den"), QStringLiteral("di"),   QStringLiteral("da"),    QStringLiteral("du"),
        QStringLiteral("del"), QStringLiteral("della"), QStringLiteral("dos"),  QStringLiteral("das"),
        QStringLiteral("le"),  QStringLiteral("la"),   QStringLiteral("ter"),   QStringLiteral("ten"),
        QStringLiteral("zu"),  QStringLiteral("af"),   QStringLiteral("al"),    QStringLiteral("bin")};
    return particles.contains(word);
}

FirstLast splitPerson(const QString& t, const PresumeDoubleFirst& presumeDoubleFirst)
{
    const QStringList w = wordsOf(t);
    // A particle after the first name and before the last word starts the last name, whatever
    // the rules of three and four words would make of it.
    if (w.size() == 3 || w.size() == 4) {
        for (qsizetype i = 1; i + 1 < w.size(); ++i) {
            if (isNameParticle(w[i]))
                return {w.first(i).join(kSpace), w.sliced(i).join(kSpace), kEmpty};
        }
    }
    switch (w.size()) {
    case 0:
    case 1:
        return {t, kEmpty, kEmpty};
    case 2:
        if (w[1].size() <= 2)
            return {t, kEmpty, kEmpty};
        return {w[0], w[1], kEmpty};
    case 3:
        // A short middle word is an initial of the first name.
        if (w[1].size() <= 2 || presumeDoubleFirst())
            return {w[0] + kSpace + w[1], w[2], kEmpty};
        return {w[0], w[1] + kSpace + w[2], kEmpty};
    case 4:
        return {w[0] + kSpace + w[1], w[2] + kSpace + w[3], kEmpty};
    default:
        return {kEmpty, kEmpty, t};
    }
}

} // namespace

void CarvelloTool::indexPrefixes()
{
    plainPrefixes_.clear();
    plainPrefixes_.reserve(prefixes_.size());
    prefixAt_.clear();
    for (qsizetype i = 0; i < prefixes_.size(); ++i) {
        plainPrefixes_.append(plainLower(prefixes_.at(i)));
        // The first title of a form wins, as a walk of the list in order finds it.
        if (!prefixes_.at(i).isEmpty() && !prefixAt_.contains(plainPrefixes_.last()))
            prefixAt_.insert(plainPrefixes_.last(), i);
    }
}

void CarvelloTool::indexSuffixes()
{
    plainSuffixes_.clear();
    plainSuffixes_.reserve(suffixes_.size());
    for (const QString& suffix : suffixes_)
        plainSuffixes_.append(u::clean(u::removePunctuation(suffix)).toLower());
}

bool CarvelloTool::mightBeNameOfType(const QString& row, const QString& type)
{
    if (row.size() <= 2)
        return false;
    if (row.contains(QLatin1Char('@')))
        return false;
    if (u::countOfWords(row) > 4)
        return false;
    if (u::countOfDigitsInString(row) > 0)
        return false;
    if (phraseContainsAnyTagOfType(row, QStringLiteral("org")) || phraseContainsAnyTagOfType(row, QStringLiteral("job"))
        || endsWithForeignCompanyForm(row))
        return false;
    if (containsStreetHintIncludeAbbreviations(row, true))
        return false;
    // A form field such as "Last Name: Smith" is no first name, and the other way round.
    if (type == NamePartKey::first)
        return !row.startsWith(QStringLiteral("last"), Qt::CaseInsensitive);
    return !row.startsWith(QStringLiteral("first"), Qt::CaseInsensitive);
}

QVariantMap CarvelloTool::parseName(const QString& line)
{
    if (line.isEmpty())
        return emptyNameParts();

    QString s = u::removeTrailingXs(u::clean(line), kComma);
    if (s.isEmpty())
        return emptyNameParts();

    // An organisation rather than a person; a short line naming a church stays a person.
    bool isOrganisation = u::containsAnyCharacterFrom(s, kOrganisationCharacters);
    if (!isOrganisation && (phraseContainsAnyTagOfType(s, QStringLiteral("org")) || endsWithForeignCompanyForm(s))) {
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
    // Every line asks: the titles of every language are looked up, not walked.
    if (const auto title = prefixAt_.constFind(firstWord); title != prefixAt_.constEnd()) {
        prefix = prefixes_.at(title.value());
        words.removeFirst();
        s = words.join(kSpace);
    }

    // Suffix field, base and candidate by the line's commas.
    const QStringList commaPieces = s.split(kComma);
    QString base = s;
    QString suffix = kEmpty;
    QString candidate = s;
    bool severalWords = words.size() > 1;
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
        for (qsizetype i = 0; i < suffixes_.size(); ++i) {
            const QString& lexiconSuffix = suffixes_.at(i);
            if (lexiconSuffix.size() <= 1)
                continue;
            if (!suffixCounts(k, plainSuffixes_.at(i)))
                continue;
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
    if (u::occurencesOfSubstringOptions(t, QStringLiteral(", "), u::SearchOption::None) == 1) {
        const qsizetype comma = t.indexOf(QStringLiteral(", "));
        t = t.mid(comma + 2) + kSpace + t.left(comma);
    }

    const PresumeDoubleFirst presumeDoubleFirst = [this] {
        return defaults_.integerForKey(QStringLiteral("nameParserPresumeDoubleFirst")) == 1;
    };
    const FirstLast names = t.contains(QLatin1Char('&')) ? splitCouple(t, presumeDoubleFirst)
                                                         : splitPerson(t, presumeDoubleFirst);
    return nameParts(prefix, u::clean(names.first), u::clean(nickname.nick), u::clean(names.last), suffix,
                     u::clean(names.org));
}

} // namespace carvello::engine

/*
 * Finds the languages of a street row by looking up its words in tables built once from the
 * lexicon. The constructor fills a hash from each bare word or abbreviation to its languages, and
 * a short list of compound ends with theirs; both queries then only read them. Lexicon words and
 * row pieces go through the same bare step, so they match whatever their case or punctuation.
 */
#include "engine/StreetLanguages.h"

#include <algorithm>

namespace carvello::engine {

namespace {

// Street words that end compound street names in the Germanic lexicon languages; short or common
// ends ("gate", "ring", "markt") would be met inside other words.
bool isCompoundEnd(const QString& lowered)
{
    static const QStringList ends{
        QStringLiteral("straße"), QStringLiteral("strasse"), QStringLiteral("weg"),   QStringLiteral("gasse"),
        QStringLiteral("allee"),  QStringLiteral("platz"),   QStringLiteral("damm"),  QStringLiteral("straat"),
        QStringLiteral("gracht"), QStringLiteral("laan"),    QStringLiteral("gatan"), QStringLiteral("vägen"),
        QStringLiteral("vej"),    QStringLiteral("vejen"),   QStringLiteral("gade"),  QStringLiteral("veien"),
        QStringLiteral("vegen"),  QStringLiteral("gaten"),   QStringLiteral("gata"),  QStringLiteral("plein"),
    };
    return ends.contains(lowered);
}

// Combining marks stay, or a decomposed "ä" would shrink to "a". With the punctuation gone, "ul."
// and "ul" become one key.
QString bare(const QString& word)
{
    QString out;
    out.reserve(word.size());
    for (const QChar c : word) {
        if (c.isLetterOrNumber() || c.isMark())
            out += c;
    }
    return out.toLower();
}

} // namespace

StreetLanguages::StreetLanguages(const QList<Word>& words)
{
    for (const Word& w : words) {
        for (const QString& form : {w.word, w.abbreviation}) {
            const QString key = bare(form);
            // A word without an abbreviation gives an empty form here, which must not become a
            // key.
            if (key.isEmpty())
                continue;
            QStringList& languages = languagesOfWord_[key];
            if (!languages.contains(w.language))
                languages.append(w.language);
        }
        // Only the full word can be a compound end, not its abbreviation. The same end is kept
        // once for each language that lists it.
        const QString end = bare(w.word);
        if (isCompoundEnd(end) && !compoundEnds_.contains(std::pair(end, w.language)))
            compoundEnds_.append({end, w.language});
    }
}

bool StreetLanguages::isStreetWord(const QString& piece) const
{
    const QString word = bare(piece);
    if (word.isEmpty())
        return false;
    if (languagesOfWord_.contains(word))
        return true;
    // The argument must be one word: bare drops blanks too, so two words would run together.
    return std::any_of(compoundEnds_.cbegin(), compoundEnds_.cend(), [&word](const auto& end) {
        return word.size() >= end.first.size() + 3 && word.endsWith(end.first);
    });
}

QStringList StreetLanguages::languagesOf(const QString& row) const
{
    QStringList found;
    const auto add = [&found](const QStringList& languages) {
        for (const QString& language : languages) {
            if (!found.contains(language))
                found.append(language);
        }
    };
    for (const QString& piece : row.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString word = bare(piece);
        if (word.isEmpty())
            continue;
        if (const auto it = languagesOfWord_.constFind(word); it != languagesOfWord_.constEnd())
            add(*it);
        // "Lindenweg": a compound keeps at least three letters before its end.
        for (const auto& [end, language] : compoundEnds_) {
            // Every language sharing the end is added: "lindenweg" has 9 letters, and "weg" needs
            // at least 3 + 3. The last test skips languages already found.
            if (word.size() >= end.size() + 3 && word.endsWith(end) && !found.contains(language))
                found.append(language);
        }
    }
    // Up to here the order is that of the row's words; sorting makes the answer independent of it.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace carvello::engine

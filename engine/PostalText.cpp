/*
 * Finds words and terms in address text and makes small repairs to street and postal rows. Two
 * notions of a word edge are in use: the word-form tests accept only a blank or the end of the
 * text, while the term searches accept anything that is not a letter, digit, mark or surrogate.
 * streetBuster builds on the second kind to find where a suite begins.
 */
#include "engine/PostalText.h"

#include "utilities/StringToolkit.h"

namespace carvello::engine {

namespace {

bool isWordCharacterAt(const QString& text, qsizetype index)
{
    // A position outside the text is no word character, so the callers can ask about the
    // neighbours at -1 and at the end, and both edges count as word boundaries.
    if (index < 0 || index >= text.size())
        return false;
    // Marks count so that a term does not end between a letter and its combining accent; either
    // half of a surrogate pair counts as well.
    return text.at(index).isLetterOrNumber() || text.at(index).isSurrogate() || text.at(index).isMark();
}

} // namespace

const QStringList& stateAndCountryCodeList()
{
    // Split once, on the first call; later callers share the same list.
    static const QStringList codes = stateAndCountryCodes.split(QLatin1Char(','));
    return codes;
}

bool matchesWordForms(const QString& phrase, const QString& word, Qt::CaseSensitivity cs)
{
    if (phrase.isEmpty() || word.isEmpty())
        return false;
    if (phrase.compare(word, cs) == 0)
        return true;
    // One walk over the word's occurrences, without building the blank-framed forms: this runs
    // for every street word and country name on every row.
    const qsizetype n = phrase.size();
    const qsizetype length = word.size();
    // The cheap look at the blank comes before the comparison. For "10 Main St" and "st", n is 10
    // and the blank is at 7.
    if (n > length && phrase.at(n - length - 1) == u' ' && phrase.endsWith(word, cs))
        return true;
    // An occurrence at the very end was dealt with above, so the loop needs a character behind the
    // word. Going on from at + 1 also finds occurrences that overlap.
    for (qsizetype at = phrase.indexOf(word, 0, cs); at >= 0 && at + length < n;
         at = phrase.indexOf(word, at + 1, cs)) {
        if (phrase.at(at + length) == u' ' && (at == 0 || phrase.at(at - 1) == u' '))
            return true;
    }
    return false;
}

bool occurrencesMatchWordForms(QStringView phrase, qsizetype length, std::span<const qsizetype> occurrences)
{
    const qsizetype n = phrase.size();
    for (const qsizetype at : occurrences) {
        // Each occurrence must lie wholly inside the phrase, or at() would be asked for a
        // character past its end.
        if ((at == 0 || phrase.at(at - 1) == u' ') && (at + length == n || phrase.at(at + length) == u' '))
            return true;
    }
    return false;
}

bool containsTermAtWordEnd(const QString& phrase, const QString& term)
{
    if (phrase.isEmpty() || term.isEmpty())
        return false;
    for (qsizetype at = phrase.indexOf(term, 0, Qt::CaseInsensitive); at >= 0;
         at = phrase.indexOf(term, at + 1, Qt::CaseInsensitive)) {
        // Only the end is tested. A term that must not start inside a word brings its own leading
        // blank, as " usa" does.
        if (!isWordCharacterAt(phrase, at + term.size()))
            return true;
    }
    return false;
}

qsizetype indexOfWholeWord(const QString& phrase, const QString& term, qsizetype from, Qt::CaseSensitivity cs)
{
    // A negative start is refused because Qt would count it from the end of the text.
    if (phrase.isEmpty() || term.isEmpty() || from < 0)
        return -1;
    for (qsizetype at = phrase.indexOf(term, from, cs); at >= 0; at = phrase.indexOf(term, at + 1, cs)) {
        if (isWholeWordAt(phrase, term, at))
            return at;
    }
    return -1;
}

bool isWholeWordAt(const QString& phrase, const QString& term, qsizetype at)
{
    // A side where the term itself has no word character sets no condition. That lets " ste" match
    // in "Main Ste 4", although an "n" stands before the blank.
    const bool startsWord = !isWordCharacterAt(phrase, at - 1) || !isWordCharacterAt(term, 0);
    const bool endsWord = !isWordCharacterAt(phrase, at + term.size()) || !isWordCharacterAt(term, term.size() - 1);
    return startsWord && endsWord;
}

QString replaceTermAtWordEnd(const QString& text, const QString& term, const QString& replacement)
{
    if (text.isEmpty() || term.isEmpty())
        return text;
    QString result;
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(term, 0, Qt::CaseInsensitive); at >= 0;) {
        if (isWordCharacterAt(text, at + term.size())) {
            at = text.indexOf(term, at + 1, Qt::CaseInsensitive);
            continue;
        }
        result += QStringView(text).mid(copied, at - copied);
        result += replacement;
        // The search resumes behind the replaced term in the original text, so a replacement that
        // contains the term is not replaced again.
        copied = at + term.size();
        at = text.indexOf(term, copied, Qt::CaseInsensitive);
    }
    // Each replacement moves copied past a term of at least one character, so 0 means that nothing
    // was replaced.
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

bool hasDigit(const QString& piece)
{
    return utilities::countOfDigitsInString(piece) > 0;
}

QString streetBuster(const QString& street)
{
    using utilities::clean;
    if (street.isNull() || street.contains(QLatin1Char('\r')))
        return street;
    const QString lineBreak = QStringLiteral("\r");
    const qsizetype comma = street.indexOf(QLatin1Char(','));
    // Only the first comma splits; later ones stay in the second line. "12 Main St, Suite 4"
    // becomes "12 Main St" and "Suite 4".
    if (comma >= 0) {
        const QString before = clean(street.left(comma));
        const QString after = clean(street.mid(comma + 1));
        if (before.isEmpty() || after.isEmpty())
            return before.isEmpty() ? after : before;
        return before + lineBreak + after;
    }
    // The suite line begins at the word "suite", or at the abbreviation "ste" after a blank.
    qsizetype split = indexOfWholeWord(street, QStringLiteral("suite"));
    if (split < 0) {
        const qsizetype ste = indexOfWholeWord(street, QStringLiteral(" ste"));
        // The match begins at the blank, so the + 1 moves to the word: in "12 Main Ste 4" it is
        // found at 7 and the split is at 8.
        split = ste < 0 ? -1 : ste + 1;
    }
    // A suite word at position 0 has no street before it, so the text stays one line.
    if (split > 0) {
        const QString before = clean(street.left(split));
        if (!before.isEmpty())
            return before + lineBreak + clean(street.mid(split));
    }
    return street;
}

QString withoutPostalCodeLabel(const QString& row)
{
    const QString trimmed = row.trimmed();
    // Five characters are the least that hold the label, a separator and one digit, and they make
    // the look at position 3 valid.
    if (trimmed.size() < 5 || !trimmed.startsWith(QLatin1String("cep"), Qt::CaseInsensitive))
        return row;
    qsizetype at = 3;
    if (trimmed.at(at) == u':' || trimmed.at(at) == u'.')
        ++at;
    const qsizetype code = at;
    while (at < trimmed.size() && trimmed.at(at) == u' ')
        ++at;
    // Something must part label and code: "CEP01310" stays as it is because the digit directly
    // follows a letter, while "CEP:01310" gives "01310".
    if (at == trimmed.size() || !trimmed.at(at).isDigit() || (at == code && trimmed.at(code - 1).isLetter()))
        return row;
    return trimmed.mid(at);
}

} // namespace carvello::engine

/*
 * Decides whether text is a postal code under a country's own rules: lengths, allowed characters
 * and letter case. One character-level test underlies the other two entry points, which look at a
 * text that is nothing but a code and at an address row where place words accompany it. No state
 * is kept, and a null country makes each of them answer false.
 */
#include "engine/PostalCodes.h"

#include "model/Country.h"

#include <QStringList>

#include <algorithm>

namespace carvello::engine {

bool acceptsPostalCode(const model::Country* country, QStringView token)
{
    if (!country || country->maxPostalCode() <= 0)
        return false;
    if (token.size() < country->minPostalCode() || token.size() > country->maxPostalCode())
        return false;
    // Letters, dashes and spaces may all be permitted, so a token made only of them passes the
    // loop; this flag makes it fail at the end.
    bool digit = false;
    for (const QChar c : token) {
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'-' ? !country->dashPostalCode()
                 : c == u' ' ? !country->spacePostalCode()
                 : !(c.isLetter() && c.unicode() < 128 && country->alphaPostalCode()
                     && (!country->onlyUpperPostalCode() || c.isUpper())))
            return false;
    }
    // The table's rules for the United States (5 to 10 characters, a dash) also fit a local phone
    // number ("555-0100"); a ZIP code has five digits, or nine in the ZIP+4 form.
    if (country->isoCode() == QLatin1String("US")) {
        const qsizetype digits = std::count_if(token.begin(), token.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        // The size test comes before at(5), so the index is valid. "12345-6789" passes, while
        // "1234-56789" has nine digits but its dash at index 4.
        if (digits != 5 && !(digits == 9 && token.size() == 10 && token.at(5) == u'-'))
            return false;
    }
    return digit;
}

bool isPostalCodeAlone(const QString& text, const model::Country* country)
{
    const QString code = text.trimmed();
    if (acceptsPostalCode(country, code))
        return true;
    // A country prefix of one or two capitals may precede the code: in "D-60311" the dash is at 1
    // and "60311" is tested again. The whole text goes first, so codes with their own dash are not
    // cut.
    const qsizetype dash = code.indexOf(u'-');
    if (dash < 1 || dash > 2)
        return false;
    for (qsizetype i = 0; i < dash; ++i) {
        if (!code.at(i).isUpper())
            return false;
    }
    return acceptsPostalCode(country, QStringView(code).mid(dash + 1));
}

namespace {

bool holdsDigit(const QString& word)
{
    for (const QChar c : word) {
        if (c.isDigit())
            return true;
    }
    return false;
}

bool holdsLetter(const QString& word)
{
    for (const QChar c : word) {
        if (c.isLetter())
            return true;
    }
    return false;
}

} // namespace

namespace {

// Tries each word, and each pair where codes may hold a space, as the code. The remaining words
// must include letters and no digits, so a house number rules the piece out. The country must not
// be null.
bool isPostalCodePiece(const QString& piece, const model::Country* country)
{
    const QStringList words = piece.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        for (const qsizetype span : {1, 2}) {
            if (i + span > words.size() || (span == 2 && !country->spacePostalCode()))
                continue;
            const QString code = words.mid(i, span).join(u' ');
            if (!holdsDigit(words.at(i)) || !acceptsPostalCode(country, code))
                continue;
            bool placeWords = false;
            bool others = true;
            for (qsizetype k = 0; k < words.size(); ++k) {
                if (k >= i && k < i + span)
                    continue;
                if (holdsDigit(words.at(k)))
                    others = false;
                else if (holdsLetter(words.at(k)))
                    placeWords = true;
            }
            if (others && placeWords)
                return true;
        }
    }
    return false;
}

} // namespace

bool isPostalCodeLine(const QString& row, const model::Country* country)
{
    if (!country || row.contains(u'+') || row.contains(u':') || row.contains(u'('))
        return false;
    // "Kaiserstraße 10, 60311 Frankfurt": the street before the comma, the postal line after it.
    if (isPostalCodePiece(QString(row).replace(u',', u' '), country))
        return true;
    const QStringList pieces = row.split(u',');
    return pieces.size() > 1 && std::any_of(pieces.cbegin(), pieces.cend(), [&](const QString& piece) {
        return isPostalCodePiece(piece, country);
    });
}

} // namespace carvello::engine

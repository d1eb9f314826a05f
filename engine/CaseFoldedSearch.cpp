#include "engine/CaseFoldedSearch.h"

#include "utilities/StringToolkit.h"

#include <QChar>

namespace carvello::engine {

namespace {

// A unit as Qt::CaseInsensitive compares it against a word without surrogates: a surrogate folds
// to a surrogate, so it never meets an ASCII unit whatever its pair folds to.
inline char16_t folded(char16_t unit)
{
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit;
    return char16_t(QChar::toCaseFolded(char32_t(unit)));
}

inline char16_t foldedAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char16_t(c + 0x20) : char16_t(uchar(c));
}

} // namespace

qsizetype indexOfIgnoringCase(QStringView text, QLatin1StringView word, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype m = word.size();
    if (from < 0 || from > n)
        return -1;
    if (m == 0)
        return from;
    const char16_t first = foldedAscii(word[0].toLatin1());
    for (qsizetype i = from; i + m <= n; ++i) {
        if (folded(text[i].unicode()) != first)
            continue;
        qsizetype k = 1;
        while (k < m && folded(text[i + k].unicode()) == foldedAscii(word[k].toLatin1()))
            ++k;
        if (k == m)
            return i;
    }
    return -1;
}

QString replaceAllIgnoringCase(const QString& text, QLatin1StringView word, const QString& by)
{
    if (word.isEmpty() || !containsIgnoringCase(text, word))
        return text;
    return utilities::replaceAllLiteral(text, QString(word), by, true);
}

} // namespace carvello::engine

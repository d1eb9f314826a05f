#pragma once

#include <QChar>
#include <QString>

namespace carvello::utilities {

// The text with the first letter of every white-space-delimited word upper-cased and the rest of
// the word lower-cased ("new YORK" gives "New York", "mary-jane" gives "Mary-jane"). Simple case
// mapping per code point, so the length stays. A null text gives null.
QString capitalizedString(const QString& text);

// The code unit as Qt::CaseInsensitive compares it: case-folded on its own (ASCII without the
// tables). Folding keeps a BMP character in the BMP; a surrogate folds to itself, and so never
// meets a unit of a word without surrogates.
inline char16_t caseFoldedUnit(char16_t unit)
{
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit;
    return char16_t(QChar::toCaseFolded(char32_t(unit)));
}

} // namespace carvello::utilities

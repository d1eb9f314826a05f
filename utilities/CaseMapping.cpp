/*
 * Capitalizes text in a single pass over its code points: a flag, set at the start and again after
 * white space, decides whether the next character is upper-cased or lower-cased.
 */
#include "utilities/CaseMapping.h"

namespace carvello::utilities {

QString capitalizedString(const QString& text)
{
    if (text.isNull())
        return {};
    QString result;
    result.reserve(text.size());
    bool atWordStart = true;
    for (qsizetype i = 0; i < text.size();) {
        char32_t codePoint = text.at(i).unicode();
        qsizetype width = 1;
        // A valid pair is mapped as one code point, so letters outside the BMP change case too; a
        // lone surrogate is handled as one unit.
        if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        if (QChar::isSpace(codePoint)) {
            atWordStart = true;
        } else {
            codePoint = atWordStart ? QChar::toUpper(codePoint) : QChar::toLower(codePoint);
            atWordStart = false;
        }
        if (QChar::requiresSurrogates(codePoint)) {
            result.append(QChar(QChar::highSurrogate(codePoint)));
            result.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            result.append(QChar(char16_t(codePoint)));
        }
        i += width;
    }
    return result;
}

} // namespace carvello::utilities

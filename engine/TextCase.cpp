/*
 * Lowers or folds case in two ways: a text that is all ASCII goes through one shared routine, and
 * the rest goes to Qt.
 */
#include "engine/TextCase.h"

#include <algorithm>

namespace carvello::engine {

namespace {

// For ASCII, lower case and case folding are the same: A to Z become a to z.
QString asciiLowered(const QString& text)
{
    // Without a capital the text itself is returned, which also keeps a null text null.
    const auto upper = std::find_if(text.begin(), text.end(), isAsciiUpper);
    if (upper == text.end())
        return text;
    // The units may start uninitialized because transform writes every one of them.
    QString lowered(text.size(), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), lowered.begin(),
                   [](QChar c) { return isAsciiUpper(c) ? QChar(char16_t(c.unicode() + 0x20)) : c; });
    return lowered;
}

} // namespace

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isAsciiUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool isAsciiCapitals(QStringView text)
{
    // all_of is true for an empty range, hence the separate test.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isAsciiUpper);
}

QString lowerCased(const QString& text)
{
    return isAscii(text) ? asciiLowered(text) : text.toLower();
}

QString caseFolded(const QString& text)
{
    return isAscii(text) ? asciiLowered(text) : text.toCaseFolded();
}

} // namespace carvello::engine

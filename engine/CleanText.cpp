/*
 * Spares the full cleaning when one scan finds nothing to change; the text then comes back as it
 * is.
 */
#include "engine/CleanText.h"

#include "utilities/StringToolkit.h"

namespace carvello::engine {

bool needsCleaning(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return false;
    if (text.front() == u' ' || text.back() == u' ')
        return true;
    // Zero is no blank, so the first unit never completes a pair.
    char16_t previous = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == 0x00A0 || (u == u' ' && previous == u' '))
            return true;
        previous = u;
    }
    return false;
}

QString cleaned(const QString& text)
{
    return needsCleaning(text) ? utilities::clean(text) : text;
}

} // namespace carvello::engine

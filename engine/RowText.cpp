/*
 * Both scans make one pass over the view and allocate nothing.
 */
#include "engine/RowText.h"

#include "utilities/StringToolkit.h"

namespace carvello::engine {

bool holdsBlankThenAnyOf(QStringView text, QStringView marks)
{
    // Stopping one unit short keeps text[i + 1] in range; an empty text never enters the loop.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u' ')
            continue;
        const QChar next = text[i + 1];
        for (const QChar mark : marks) {
            if (next == mark)
                return true;
        }
    }
    return false;
}

qsizetype indexOfBlanks(QStringView text, qsizetype n)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        run = text[i] == u' ' ? run + 1 : 0;
        // First met at the run's last blank: n 2 in "a  b" is reached at i 2 and gives 1.
        if (run == n)
            return i + 1 - n;
    }
    return -1;
}

} // namespace carvello::engine

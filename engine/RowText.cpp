#include "engine/RowText.h"

#include "utilities/StringToolkit.h"

namespace carvello::engine {

bool isCleanText(QStringView text)
{
    if (text.isEmpty() || text.front() == u' ' || text.back() == u' ')
        return false;
    QChar previous;
    for (const QChar c : text) {
        if (c == u'\t' || c == QChar(0x00A0) || (c == u' ' && previous == u' '))
            return false;
        previous = c;
    }
    return true;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

QString lowerCased(const QString& text)
{
    qsizetype firstCapital = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return text.toLower();
        if (firstCapital < 0 && c >= u'A' && c <= u'Z')
            firstCapital = i;
    }
    if (firstCapital < 0)
        return text;
    QString lower = text;
    QChar* units = lower.data();
    for (qsizetype i = firstCapital; i < lower.size(); ++i) {
        const char16_t c = units[i].unicode();
        if (c >= u'A' && c <= u'Z')
            units[i] = QChar(char16_t(c + (u'a' - u'A')));
    }
    return lower;
}

bool holdsBlankThenAnyOf(QStringView text, QStringView marks)
{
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
        if (run == n)
            return i + 1 - n;
    }
    return -1;
}

} // namespace carvello::engine

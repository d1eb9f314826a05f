#include "utilities/KeypadForm.h"

#include "utilities/Format.h"
#include "utilities/StringToolkit.h"

namespace carvello::utilities {

using namespace Qt::StringLiterals;

namespace {

// Upper case by the simple one-to-one mapping, so that every position in the result is the same
// position in the text ("ß" stays, rather than growing to "SS").
QString simpleUpper(const QString& text)
{
    QString upper;
    upper.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t codePoint = text[i].unicode();
        qsizetype length = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            length = 2;
        }
        char32_t mapped = QChar::toUpper(codePoint);
        if (QChar::requiresSurrogates(mapped) != (length == 2))
            mapped = codePoint;
        upper.append(QString::fromUcs4(&mapped, 1));
        i += length;
    }
    return upper;
}

} // namespace

QString keypadForm(const QString& text, const KeypadLengths& rules, const QString& areaCode)
{
    if (text.isNull())
        return {};
    QString upper = simpleUpper(text);
    const qsizetype colon = upper.indexOf(u':');
    if (colon >= 0)
        upper = upper.mid(colon + 1);

    // With two pairs of brackets the second holds the number; otherwise the first may.
    qsizetype open = -1;
    if (text.count(u'(') == 2 && text.count(u')') == 2) {
        const qsizetype firstClose = upper.indexOf(u')');
        if (firstClose >= 0)
            open = upper.indexOf(u'(', firstClose + 1);
    } else {
        open = upper.indexOf(u'(');
    }
    QString bracketed = u""_s;
    QString bracketedDigits = u""_s;
    const qsizetype firstClose = upper.indexOf(u')');
    if (open >= 0 && firstClose >= 0) {
        bracketed = upper.mid(open + 1);
        const qsizetype close = bracketed.indexOf(u')');
        if (close >= 0)
            bracketed = bracketed.left(close);
        bracketedDigits = extractDigits(bracketed);
        if (!bracketedDigits.isEmpty() && bracketedDigits.size() >= rules.minPhoneNumber)
            return format(u"%@ %@"_s, upper.left(firstClose), bracketed);
    } else {
        open = -1; // a bracket never closed holds no number of its own
    }

    static constexpr char16_t kKeypad[] = u"22233344455566677778889999";
    QString keypad;
    keypad.reserve(upper.size());
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const qsizetype position = i;
        const QChar c = upper[i];
        bool appended = true;
        if (c.isHighSurrogate() && i + 1 < upper.size() && upper[i + 1].isLowSurrogate()) {
            const char32_t codePoint = QChar::surrogateToUcs4(c, upper[i + 1]);
            appended = QChar::isDigit(codePoint);
            if (appended)
                keypad.append(upper.mid(i, 2));
            ++i;
        } else if (c.isDigit() || c == u'(' || c == u')' || c == u' ' || c == u'-') {
            keypad.append(c);
        } else if (c >= u'A' && c <= u'Z') {
            keypad.append(QChar(kKeypad[c.unicode() - u'A']));
        } else {
            appended = false;
        }
        // The bracketed number written again before its brackets: keep the text up to it, then it.
        if (appended && position < open && !bracketedDigits.isEmpty() && keypad.endsWith(bracketedDigits)) {
            const qsizetype at = keypad.size() - bracketedDigits.size();
            keypad = at > 0 ? format(u"%@ %@"_s, keypad.left(at), bracketed) : bracketed;
            break;
        }
    }

    const qlonglong minPhone = rules.minPhoneNumber == 0 ? 7 : rules.minPhoneNumber;
    if (!areaCode.isEmpty() && keypad.size() < rules.minAreaCode + minPhone)
        return format(u"%@%@"_s, areaCode, keypad);
    return keypad;
}

} // namespace carvello::utilities

/*
 * Rounds by holding the number as one string of digits plus the position of its point, so an
 * exponent merely moves the point. Zeros are padded in until the point lies inside the string,
 * then the tail is cut and a carry may run to the left. Zeros are stripped before the overflow
 * check and the sign, since both depend on the final digits.
 */
#include "utilities/DecimalRounding.h"

#include "utilities/Pattern.h"

namespace carvello::utilities {

namespace {
constexpr int kMaximumIntegerDigits = 38;
constexpr int kLargestExponent = 1000;
}

QString roundDecimalText(const QString& text, int places)
{
    // The blanks are the ASCII ones.
    static const Pattern pattern(QStringLiteral(
        "^[\\t\\n\\x0B\\f\\r ]*([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eE]([+-]?[0-9]{1,6}))?[\\t\\n\\x0B\\f\\r ]*\\z"));
    if (text.isNull() || places < 0)
        return {};
    const PatternMatch m = pattern.firstMatch(text);
    // Every part of the pattern is optional, so "." or "e5" matches too; at least one digit is
    // required here, while "5." and ".5" pass.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return {};
    const bool negative = m.captured(1) == QStringLiteral("-");
    const int exponent = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    // Bounds the zero padding below; six exponent digits would otherwise allow nearly a million
    // zeros.
    if (exponent > kLargestExponent || exponent < -kLargestExponent)
        return {};

    // All digits and the position of the decimal point within them.
    QString digits = m.captured(2) + m.captured(3);
    qsizetype point = m.captured(2).size() + exponent;
    // "5e-3" has its point at 1 - 3 = -2, so two zeros go in front: "005" with the point at 0.
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    if (point > digits.size())
        digits.append(QString(point - digits.size(), QLatin1Char('0')));

    // Keep `places` digits after the point and round the rest half to even.
    const qsizetype keep = point + places;
    if (keep < digits.size()) {
        const QString dropped = digits.mid(keep);
        digits.truncate(keep);
        const QChar first = dropped.front();
        const bool restIsZero = dropped.mid(1).count(QLatin1Char('0')) == dropped.size() - 1;
        // With nothing kept, as for ".5" at 0 places, the last digit counts as even and the tie
        // goes to "0".
        const bool lastIsOdd = !digits.isEmpty() && (digits.back().unicode() - '0') % 2 == 1;
        const bool roundUp = first > QLatin1Char('5') || (first == QLatin1Char('5') && (!restIsZero || lastIsOdd));
        if (roundUp) {
            // The carry turns trailing nines into zeros: "9.995" at 2 places keeps "999", becomes
            // "000", then "1000" with the point moved to 2, giving "10".
            qsizetype i = digits.size() - 1;
            while (i >= 0 && digits[i] == QLatin1Char('9'))
                digits[i--] = QLatin1Char('0');
            if (i >= 0) {
                digits[i] = QChar(digits[i].unicode() + 1);
            } else {
                digits.prepend(QLatin1Char('1'));
                ++point;
            }
        }
    }

    QString integerPart = digits.left(point);
    QString fraction = digits.mid(point);
    while (integerPart.size() > 1 && integerPart.front() == QLatin1Char('0'))
        integerPart.remove(0, 1);
    if (integerPart.isEmpty())
        integerPart = QStringLiteral("0");
    while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0'))
        fraction.chop(1);
    if (integerPart.size() > kMaximumIntegerDigits)
        return {};
    QString result = fraction.isEmpty() ? integerPart : integerPart + QLatin1Char('.') + fraction;
    // A negative value that rounds to zero, such as "-0.001", loses its sign.
    if (negative && result != QStringLiteral("0"))
        result.prepend(QLatin1Char('-'));
    return result;
}

} // namespace carvello::utilities

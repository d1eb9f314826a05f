/*
 * Expands printf-like format texts whose arguments are QVariants. formatWithArguments scans the
 * text once; each conversion takes the next argument and turns it into text with describe, or into
 * a number with integerOf or doubleOf. Numbers are then printed by the C formatter from a
 * specification rebuilt to match the type really passed, whatever length the format text named.
 */
#include "utilities/Format.h"

#include <QDateTime>
#include <cstdio>

namespace carvello::utilities {

namespace {

// A text gives its leading integer: "-7 km" gives -7 and "abc" gives 0.
qlonglong integerOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        // Leading integer of a text, as intValue reads it.
        const QString s = v.toString().trimmed();
        qsizetype i = 0;
        bool negative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            negative = s[i++] == '-';
        qlonglong n = 0;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            n = n * 10 + (s[i].unicode() - '0');
            ++i;
        }
        return negative ? -n : n;
    }
    // The cast cuts the fraction off, 3.9 to 3 and -3.9 to -3, where QVariant's own conversion
    // would round.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return static_cast<qlonglong>(v.toDouble());
    return v.toLongLong();
}

double doubleOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A text that is not a number as a whole falls back to its leading integer: "3.5" gives 3.5,
    // but "3.5 kg" gives 3.
    return ok ? d : static_cast<double>(integerOf(v));
}

// The format must hold exactly one conversion, with the "ll" length, because the argument is
// passed as a qlonglong.
QString printfPiece(const QByteArray& printfFormat, qlonglong n)
{
    return QString::asprintf(printfFormat.constData(), n);
}

QString printfPiece(const QByteArray& printfFormat, double d)
{
    return QString::asprintf(printfFormat.constData(), d);
}

} // namespace

QString describe(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("(null)");
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull() ? QStringLiteral("(null)") : value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3, and 2.0
        // as 2.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::QByteArray:
        return QStringLiteral("<") + QString::fromLatin1(value.toByteArray().toHex()) + QStringLiteral(">");
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QStringList parts;
        // Items are described recursively, so a nested list shows as "(1, (2, 3))".
        for (const QVariant& item : value.toList())
            parts << describe(item);
        return QStringLiteral("(") + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    case QMetaType::QVariantMap: {
        QString out = QStringLiteral("{");
        const QVariantMap map = value.toMap();
        // QMap iterates in key order, so equal maps give equal texts.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out += it.key() + QStringLiteral(" = ") + describe(it.value()) + QStringLiteral("; ");
        return out + QStringLiteral("}");
    }
    // A type with no text form shows its type name instead.
    default:
        if (value.canConvert<QString>())
            return value.toString();
        return QString::fromLatin1(value.typeName());
    }
}

QString formatWithArguments(const QString& format, const QVariantList& arguments)
{
    QString out;
    out.reserve(format.size() + 16 * arguments.size());
    qsizetype next = 0;
    // The index moves only while arguments remain; after that each call answers an invalid value,
    // which the numeric conversions read as 0.
    auto takeArgument = [&]() -> QVariant {
        return next < arguments.size() ? arguments[next++] : QVariant();
    };

    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 >= n) {
            out += c;
            break;
        }
        // %[flags][width][.precision][length]conversion
        qsizetype j = i + 1;
        QByteArray flags;
        // The test below 128 is needed because the cast to char keeps only the low byte: U+012D
        // would otherwise pass for "-" (0x2D).
        while (j < n && QByteArrayView("-+ #0").contains(char(format[j].unicode())) && format[j].unicode() < 128)
            flags += char(format[j++].unicode());
        QByteArray width;
        while (j < n && format[j].isDigit() && format[j].unicode() < 128)
            width += char(format[j++].unicode());
        QByteArray precision;
        bool hasPrecision = false;
        if (j < n && format[j] == '.') {
            // The dot is remembered apart from its digits, since "%.f" is valid and means a
            // precision of zero.
            hasPrecision = true;
            ++j;
            while (j < n && format[j].isDigit() && format[j].unicode() < 128)
                precision += char(format[j++].unicode());
        }
        // Length modifiers are skipped, not kept: integers are always passed as qlonglong, so "%d"
        // and "%ld" print alike.
        while (j < n && QByteArrayView("hlqzjtL").contains(char(format[j].unicode())) && format[j].unicode() < 128)
            ++j;
        if (j >= n) {
            // A specification cut off by the end of the text is copied as written, from its "%"
            // on.
            out += format.mid(i);
            break;
        }
        const QChar conversion = format[j];
        // For "%-8.3lf" this is "%-8.3"; the cases below append the length and the conversion
        // letter.
        const QByteArray head = "%" + flags + width + (hasPrecision ? "." + precision : QByteArray());
        switch (conversion.unicode()) {
        case '%':
            out += QLatin1Char('%');
            break;
        case '@':
        case 's': {
            QString text = describe(takeArgument());
            // Width is applied here since the text never reaches printf: "%5@" pads "ab" with
            // three spaces on the left, "%-5@" on the right. Longer texts are not cut, and a
            // precision has no effect.
            if (!width.isEmpty()) {
                const int w = width.toInt();
                text = flags.contains('-') ? text.leftJustified(w) : text.rightJustified(w);
            }
            out += text;
            break;
        }
        case 'd':
        case 'i':
            out += printfPiece(head + "lld", integerOf(takeArgument()));
            break;
        case 'u':
            out += printfPiece(head + "llu", integerOf(takeArgument()));
            break;
        case 'x':
        case 'X':
        case 'o':
            out += printfPiece(head + "ll" + char(conversion.unicode()), integerOf(takeArgument()));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
            out += printfPiece(head + char(conversion.unicode()), doubleOf(takeArgument()));
            break;
        case 'c': {
            const QVariant v = takeArgument();
            // A text gives its first UTF-16 unit, and a number is taken as a character code, 65
            // giving "A".
            if (v.typeId() == QMetaType::QString)
                out += v.toString().left(1);
            else if (v.typeId() == QMetaType::QChar)
                out += v.toChar();
            else
                out += QChar(static_cast<char16_t>(integerOf(v)));
            break;
        }
        // No argument is taken here, so the next conversion still gets its own.
        default:
            // Not a conversion we know: keep the text as written.
            out += format.mid(i, j - i + 1);
            break;
        }
        // Leaves i on the conversion letter; the loop's own step then moves past it.
        i = j;
    }
    return out;
}

} // namespace carvello::utilities

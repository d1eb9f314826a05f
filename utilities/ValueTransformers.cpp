/*
 * Turns loosely typed QVariant values into a yes/no answer or a priority word, and finds these
 * conversions by name. The transformers read their input through intValue, and the truth test also
 * through boolValue, so numbers and texts follow one set of conversion rules; the greater-than
 * pair first looks at the kind of value, because lists are judged by their size. The transformers
 * keep no state. The registry holds what callers register and falls back to a fixed table of class
 * names, so the short names are found only after registerApplicationTransformers has run on that
 * registry.
 */
#include "utilities/ValueTransformers.h"

#include "platform/VariantTypes.h"
#include "utilities/KeyPath.h"
#include "utilities/StringToolkit.h"

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <limits>

namespace carvello::utilities {

// A const at namespace scope is private to its source file by default; the extern declarations in
// the included header are what let other files link to these four.
const QString highPriority = QStringLiteral("High");
const QString normalPriority = QStringLiteral("Normal");
const QString lowPriority = QStringLiteral("Low");
const QString nonePriority = QStringLiteral("None");

namespace {

bool isNumber(const QVariant& value)
{
    return platform::isNumberType(value.typeId());
}

// Only these two list types count; another container wrapped in a QVariant is treated as no list.
bool isList(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

// Returns text.size() when nothing but white space is left, so callers must check the index before
// reading a character.
qsizetype skipSpaces(const QString& text, qsizetype i)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}
int32_t intValue(const QVariant& value)
{
    if (isAbsent(value))
        return 0;
    if (value.typeId() == QMetaType::QString)
        return leadingInteger(value.toString());
    if (!isNumber(value))
        return 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // Truncated toward zero; kept in range, since converting an out-of-range double is undefined.
        const double d = value.toDouble();
        // NaN compares false with both limits below, so it has to be caught before the cast.
        if (std::isnan(d))
            return 0;
        if (d >= double(std::numeric_limits<int32_t>::max()))
            return std::numeric_limits<int32_t>::max();
        if (d <= double(std::numeric_limits<int32_t>::min()))
            return std::numeric_limits<int32_t>::min();
        // In range by now: 2.9 gives 2 and -2.9 gives -2, while 3e9 has already been answered as
        // 2147483647.
        return static_cast<int32_t>(d);
    }
    // Wider integers keep their low 32 bits, as intValue does.
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
        return static_cast<int32_t>(value.toULongLong());
    // For example, 4294967298 (2^32 + 2) gives 2. Unlike the floating-point branch, this one wraps
    // instead of clamping.
    return static_cast<int32_t>(value.toLongLong());
}

bool boolValue(const QVariant& value)
{
    if (isAbsent(value))
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // Traced for " -007": the space, the sign and both zeros are skipped, and the 7 answers
        // true. "000" runs off the end and is false; "+-1" stops at the second sign and is false.
        qsizetype i = skipSpaces(text, 0);
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        while (i < text.size() && text[i] == u'0')
            ++i;
        if (i >= text.size())
            return false;
        const QChar c = text[i];
        return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
    }
    if (!isNumber(value))
        return false;
    // Compared without truncation, so 0.5 is true here although intValue makes it 0.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return value.toDouble() != 0.0;
    // All 64 bits count: 4294967296 is true here, while intValue keeps only its low 32 bits and
    // gives 0.
    return value.toULongLong() != 0;
}

QVariant yesNo(bool answer)
{
    return QVariant(answer);
}

} // namespace

QVariant IsNotZeroTransformer::transformedValue(const QVariant& value)
{
    return yesNo(!isAbsent(value) && intValue(value) != 0);
}

QVariant IsNotOneTransformer::transformedValue(const QVariant& value)
{
    return yesNo(isAbsent(value) || intValue(value) != 1);
}

QVariant IsNotTwoTransformer::transformedValue(const QVariant& value)
{
    return yesNo(isAbsent(value) || intValue(value) != 2);
}

QVariant IsNilZeroOrFalseTransformer::transformedValue(const QVariant& value)
{
    return yesNo(isAbsent(value) || intValue(value) == 0);
}

QVariant IsOneOrTrueTransformer::transformedValue(const QVariant& value)
{
    // The boolean test carries most of the answer: "yes", 7 and "-3" are YES though none has the
    // integer value 1.
    return yesNo(!isAbsent(value) && (boolValue(value) || intValue(value) == 1));
}

QVariant IsEqualToTwoTransformer::transformedValue(const QVariant& value)
{
    return yesNo(!isAbsent(value) && intValue(value) == 2);
}

QVariant IsGreaterThanZeroTransformer::transformedValue(const QVariant& value)
{
    // Fractions are cut off before the comparison, so 0.5 is NO and 1.5 is YES.
    if (isNumber(value))
        return yesNo(intValue(value) > 0);
    // toList also converts a QStringList, so one size test serves both list types.
    if (isList(value))
        return yesNo(value.toList().size() > 0);
    return yesNo(false);
}

QVariant IsGreaterThanOneTransformer::transformedValue(const QVariant& value)
{
    if (isNumber(value))
        return yesNo(intValue(value) > 1);
    if (isList(value))
        return yesNo(value.toList().size() > 1);
    return yesNo(false);
}

QVariant CalPriorityToStringTransformer::transformedValue(const QVariant& value)
{
    // The cast leaves no negative values, so the tests below need only upper bounds. A text "3"
    // gives "High", and 5.9 is cut to 5 and gives "Normal".
    const uint32_t p = static_cast<uint32_t>(intValue(value));
    if (p == 0)
        return nonePriority;
    if (p <= 4)
        return highPriority;
    if (p == 5)
        return normalPriority;
    return lowPriority;
}

void ValueTransformerRegistry::setValueTransformerForName(const ValueTransformerFunction& transformer,
                                                          const QString& name)
{
    // An empty name is ignored here and never found by the lookup, so no entry can exist that
    // cannot be reached.
    if (name.isEmpty())
        return;
    if (transformer)
        transformers_.insert(name, transformer);
    else
        transformers_.remove(name);
}

ValueTransformerFunction ValueTransformerRegistry::valueTransformerForName(const QString& name) const
{
    if (name.isEmpty())
        return {};
    // Registered entries come first, so registering under a built-in class name overrides the
    // built-in, and removing that entry brings the built-in back.
    if (const auto it = transformers_.constFind(name); it != transformers_.constEnd())
        return it.value();

    // Bindings may name a transformer by its class, as if it were made on first use.
    static const QHash<QString, ValueTransformerFunction> byClassName{
        {QStringLiteral("IsNotZeroTransformer"), &IsNotZeroTransformer::transformedValue},
        {QStringLiteral("IsNotOneTransformer"), &IsNotOneTransformer::transformedValue},
        {QStringLiteral("IsNotTwoTransformer"), &IsNotTwoTransformer::transformedValue},
        {QStringLiteral("IsNilZeroOrFalseTransformer"), &IsNilZeroOrFalseTransformer::transformedValue},
        {QStringLiteral("IsOneOrTrueTransformer"), &IsOneOrTrueTransformer::transformedValue},
        {QStringLiteral("IsEqualToTwoTransformer"), &IsEqualToTwoTransformer::transformedValue},
        {QStringLiteral("IsGreaterThanZeroTransformer"), &IsGreaterThanZeroTransformer::transformedValue},
        {QStringLiteral("IsGreaterThanOneTransformer"), &IsGreaterThanOneTransformer::transformedValue},
        {QStringLiteral("CalPriorityToStringTransformer"), &CalPriorityToStringTransformer::transformedValue},
    };
    // For an unknown name, value() returns a default-made, empty function; test the result before
    // calling it, since calling an empty std::function throws.
    return byClassName.value(name);
}

// The three "not" transformers get no short name here and are found by class name only. A second
// run on the same registry merely replaces the entries with equal ones.
void registerApplicationTransformers(ValueTransformerRegistry& registry)
{
    registry.setValueTransformerForName(&IsNilZeroOrFalseTransformer::transformedValue,
                                        QStringLiteral("IsNilZeroOrFalse"));
    registry.setValueTransformerForName(&IsOneOrTrueTransformer::transformedValue,
                                        QStringLiteral("IsOneOrTrue"));
    registry.setValueTransformerForName(&IsEqualToTwoTransformer::transformedValue, QStringLiteral("IsTwo"));
    registry.setValueTransformerForName(&IsGreaterThanZeroTransformer::transformedValue,
                                        QStringLiteral("IsGreaterThanZero"));
    registry.setValueTransformerForName(&IsGreaterThanOneTransformer::transformedValue,
                                        QStringLiteral("IsGreaterThanOne"));
    registry.setValueTransformerForName(&CalPriorityToStringTransformer::transformedValue,
                                        QStringLiteral("CalPriorityToStringTransformer"));
}

} // namespace carvello::utilities

/*
 * Checks value transformers by looking them up by name in a registry and calling the function that
 * comes back. A fresh registry already answers to class names, which the first test uses to run a
 * table of inputs through each transformer. Shorter application names work only after
 * registerApplicationTransformers has run on that registry, and a function registered under a
 * class name hides the built-in one until it is removed. Each test builds its own registry, so
 * registrations do not leak from one test to another.
 */
#include "utilities/ValueTransformers.h"

#include <gtest/gtest.h>

#include <QVariantList>
#include <QVariantMap>

using namespace carvello::utilities;

namespace {

struct TransformCase {
    const char* transformer; // class name
    // Kept as a QVariant because the stored type matters: the number 5 is greater than zero, while
    // the text "5" is not.
    QVariant input;
    QVariant expected;
};

const QVariant YES(true);
const QVariant NO(false);
// An invalid QVariant, standing for no value at all. It differs from QVariant(QString()), which is
// valid but holds a null string; IsNilZeroOrFalseTransformer answers YES to both.
const QVariant absent;

TEST(ValueTransformers, TransformEachValueAsTheBindingShowsIt)
{
    // Lists are judged by their length, so one and two sit on either side of the limit in
    // IsGreaterThanOneTransformer.
    const QVariantList one{QStringLiteral("a")};
    const QVariantList two{QStringLiteral("a"), QStringLiteral("b")};
    // Fractions are cut off before comparing: 0.5 becomes 0 and is not "not zero", and 2.9 becomes
    // 2 and equals two. Text is read as a leading number, so " 7 days" gives 7 and "abc" gives 0.
    // The number 0x100000002 keeps its low 32 bits, which are 2, whereas the same value as text
    // does not wrap.
    const TransformCase cases[] = {
        {"IsNotZeroTransformer", absent, NO},
        {"IsNotZeroTransformer", 0, NO},
        {"IsNotZeroTransformer", -1, YES},
        {"IsNotZeroTransformer", 0.5, NO},
        {"IsNotZeroTransformer", QStringLiteral("abc"), NO},
        {"IsNotZeroTransformer", QStringLiteral(" 7 days"), YES},
        {"IsNotOneTransformer", absent, YES},
        {"IsNotOneTransformer", 1, NO},
        {"IsNotOneTransformer", QStringLiteral("1"), NO},
        {"IsNotOneTransformer", 3, YES},
        {"IsNotTwoTransformer", absent, YES},
        {"IsNotTwoTransformer", 2, NO},
        {"IsNotTwoTransformer", 0, YES},

        {"IsNilZeroOrFalseTransformer", absent, YES},
        {"IsNilZeroOrFalseTransformer", QVariant(QString()), YES},
        {"IsNilZeroOrFalseTransformer", 0, YES},
        {"IsNilZeroOrFalseTransformer", QStringLiteral("0"), YES},
        {"IsNilZeroOrFalseTransformer", false, YES},
        {"IsNilZeroOrFalseTransformer", 2, NO},

        {"IsOneOrTrueTransformer", true, YES},
        {"IsOneOrTrueTransformer", 1, YES},
        {"IsOneOrTrueTransformer", QStringLiteral("1"), YES},
        {"IsOneOrTrueTransformer", QStringLiteral("yes"), YES},
        {"IsOneOrTrueTransformer", QStringLiteral("true"), YES},
        {"IsOneOrTrueTransformer", 2, YES}, // a non-zero number is true
        {"IsOneOrTrueTransformer", 0, NO},
        {"IsOneOrTrueTransformer", absent, NO},
        {"IsOneOrTrueTransformer", QStringLiteral("000"), NO},
        {"IsOneOrTrueTransformer", QStringLiteral("no"), NO},
        {"IsOneOrTrueTransformer", QVariant(one), NO},

        {"IsEqualToTwoTransformer", 2, YES},
        {"IsEqualToTwoTransformer", QStringLiteral("2"), YES},
        {"IsEqualToTwoTransformer", 2.9, YES},
        {"IsEqualToTwoTransformer", qlonglong(0x100000002LL), YES}, // low 32 bits, as intValue
        {"IsEqualToTwoTransformer", QStringLiteral("4294967298"), NO}, // a text saturates
        {"IsEqualToTwoTransformer", absent, NO},
        {"IsEqualToTwoTransformer", 3, NO},

        {"IsGreaterThanZeroTransformer", QVariant(QVariantList()), NO},
        {"IsGreaterThanZeroTransformer", QVariant(one), YES},
        {"IsGreaterThanZeroTransformer", QVariant(QStringList{QStringLiteral("x")}), YES},
        {"IsGreaterThanZeroTransformer", -3, NO},
        {"IsGreaterThanZeroTransformer", 1, YES},
        {"IsGreaterThanZeroTransformer", true, YES},
        {"IsGreaterThanZeroTransformer", QStringLiteral("5"), NO}, // neither number nor list
        {"IsGreaterThanZeroTransformer", QVariant(QVariantMap{{QStringLiteral("k"), 1}}), NO},
        {"IsGreaterThanZeroTransformer", absent, NO},

        {"IsGreaterThanOneTransformer", QVariant(one), NO},
        {"IsGreaterThanOneTransformer", QVariant(two), YES},
        {"IsGreaterThanOneTransformer", 2, YES},
        {"IsGreaterThanOneTransformer", 1, NO},
        {"IsGreaterThanOneTransformer", -5, NO},
        {"IsGreaterThanOneTransformer", QStringLiteral("5"), NO},
        {"IsGreaterThanOneTransformer", absent, NO},

        {"CalPriorityToStringTransformer", 9, QStringLiteral("Low")},
        {"CalPriorityToStringTransformer", 6, QStringLiteral("Low")},
        {"CalPriorityToStringTransformer", 5, QStringLiteral("Normal")},
        {"CalPriorityToStringTransformer", QStringLiteral("5"), QStringLiteral("Normal")},
        {"CalPriorityToStringTransformer", 4, QStringLiteral("High")},
        {"CalPriorityToStringTransformer", 1, QStringLiteral("High")},
        {"CalPriorityToStringTransformer", 0, QStringLiteral("None")},
        {"CalPriorityToStringTransformer", absent, QStringLiteral("None")},
        {"CalPriorityToStringTransformer", -1, QStringLiteral("Low")}, // unsigned: wraps high
    };

    const ValueTransformerRegistry registry;
    for (const TransformCase& c : cases) {
        // The type is part of the trace because the number 1 and the text "1" print alike.
        SCOPED_TRACE(testing::Message() << c.transformer << " of " << c.input.typeName() << " "
                                        << c.input.toString().toStdString());
        const ValueTransformerFunction transform = registry.valueTransformerForName(QString::fromLatin1(c.transformer));
        // An unknown name yields an empty function, which must not be called. A failure here ends
        // the whole test, leaving later rows unchecked.
        ASSERT_TRUE(transform);
        const QVariant result = transform(c.input);
        // QVariant equality converts between numeric types, so an int 1 would pass as YES in the
        // next check; comparing type ids first catches that.
        EXPECT_EQ(result.typeId(), c.expected.typeId());
        EXPECT_EQ(result, c.expected);
    }
}

TEST(ValueTransformers, ApplicationNamesReachTheirTransformers)
{
    ValueTransformerRegistry registry;
    // Shows that the short name comes from the registration below and is not built in.
    EXPECT_FALSE(registry.valueTransformerForName(QStringLiteral("IsTwo")));
    registerApplicationTransformers(registry);

    // Each name checked on a value that tells its transformer apart from the others.
    struct NameCase {
        // IsTwo has two rows because 2 alone would also give YES from IsOneOrTrue; the input 1
        // separates them, giving NO here and YES there.
        const char* name;
        QVariant input;
        QVariant expected;
    } cases[] = {
        {"IsNilZeroOrFalse", absent, YES},
        {"IsOneOrTrue", true, YES},
        {"IsTwo", 2, YES},
        {"IsTwo", 1, NO},
        {"IsGreaterThanZero", 1, YES},
        {"IsGreaterThanOne", 1, NO},
        {"CalPriorityToStringTransformer", 5, QStringLiteral("Normal")},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ValueTransformerFunction transform = registry.valueTransformerForName(QString::fromLatin1(c.name));
        ASSERT_TRUE(transform);
        EXPECT_EQ(transform(c.input), c.expected);
    }

    // Only class names reach the unregistered three; anything else finds nothing.
    EXPECT_FALSE(registry.valueTransformerForName(QStringLiteral("IsNotZero")));
    // Lookup is case-sensitive: the same letters in the class name's own case do find a
    // transformer.
    EXPECT_FALSE(registry.valueTransformerForName(QStringLiteral("isnotzerotransformer")));
    EXPECT_FALSE(registry.valueTransformerForName(QString()));
}

TEST(ValueTransformers, RegisteredNameComesBeforeClassName)
{
    ValueTransformerRegistry registry;
    // The replacement ignores its input and returns a text, a result the built-in transformer
    // never gives for 1, so the check below shows which of them was found.
    registry.setValueTransformerForName([](const QVariant&) { return QVariant(QStringLiteral("mine")); },
                                        QStringLiteral("IsNotZeroTransformer"));
    EXPECT_EQ(registry.valueTransformerForName(QStringLiteral("IsNotZeroTransformer"))(1), QStringLiteral("mine"));

    // Removing the registration uncovers the built-in one again.
    registry.setValueTransformerForName({}, QStringLiteral("IsNotZeroTransformer"));
    EXPECT_EQ(registry.valueTransformerForName(QStringLiteral("IsNotZeroTransformer"))(1), YES);
}

} // namespace

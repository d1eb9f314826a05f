/*
 * Checks two helpers that work on QVariant values: text formatting with printf-like specifiers
 * plus %@, and access to nested maps through dotted paths. Formatting is driven with an argument
 * list and with variadic arguments. Path writes change the caller's map in place, so the key path
 * tests read back both what changed and what had to stay.
 */
#include "utilities/Format.h"
#include "utilities/KeyPath.h"

#include <gtest/gtest.h>

using namespace carvello::utilities;

TEST(Format, ObjectiveCSpecifiers)
{
    struct Case {
        const char* format;
        QVariantList args;
        const char* expected;
    };
    // Bad input never fails but has a fixed result: a missing argument prints (null), "12abc"
    // under %d gives its leading number 12, and an unknown specifier or a lone final % is copied
    // through. %c accepts a character code as well as a text.
    const Case cases[] = {
        {"%@4.%@", {"Carvello", "data"}, "Carvello4.data"},
        {"[%@ %@] %@ = %@", {"Tool", "op", "label", 12}, "[Tool op] label = 12"},
        {"%i/%d/%u/%ld", {1, -2, 3u, qlonglong(4)}, "1/-2/3/4"},
        {"%f", {1.5}, "1.500000"},
        {"%.2f", {3.14159}, "3.14"},
        {"%5.0f|", {42.0}, "   42|"},
        {"%x", {255}, "ff"},
        {"%c%c", {QVariant(int('O')), "K"}, "OK"},
        {"100%%", {}, "100%"},
        {"%@ and %@", {"one"}, "one and (null)"},
        {"%d", {"12abc"}, "12"},
        {"%@", {QVariant()}, "(null)"},
        {"%@", {true}, "1"},
        {"trailing %", {}, "trailing %"},
        {"%q unknown %y", {}, "%q unknown %y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatWithArguments(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected)) << c.format;
}

TEST(Format, VariadicKeepsTextsAndNonBmp)
{
    EXPECT_EQ(format("%@-%@-%i", "a", QString::fromUtf8("😀"), 7), QString::fromUtf8("a-😀-7"));
    // The list is one argument and is printed as a whole; its items are not spread over the
    // specifiers.
    EXPECT_EQ(format("%@", QVariantList{1, "b"}), QStringLiteral("(1, b)"));
}

TEST(KeyPath, GetAndSetNested)
{
    QVariantMap contact;
    setValueForKeyPath(contact, "nameDict.first", "Jane");
    setValueForKeyPath(contact, "nameDict.last", "Roe");
    setValueForKeyPath(contact, "org", "Acme");
    EXPECT_EQ(valueForKeyPath(contact, "nameDict.first").toString(), "Jane");
    EXPECT_EQ(valueForKeyPath(contact, "nameDict.last").toString(), "Roe");
    EXPECT_FALSE(valueForKeyPath(contact, "nameDict.middle").isValid());
    EXPECT_FALSE(valueForKeyPath(contact, "org.name").isValid()) << "a text is not a map";
    EXPECT_FALSE(valueForKeyPath(contact, "").isValid());

    // Writing below a text replaces it with a map, so the former value "Acme" is lost.
    setValueForKeyPath(contact, "org.name", "replaced");
    EXPECT_EQ(valueForKeyPath(contact, "org.name").toString(), "replaced");

    // An invalid QVariant removes the key instead of storing an empty value, and its sibling
    // "last" survives.
    setValueForKeyPath(contact, "nameDict.first", QVariant());
    EXPECT_FALSE(contact.value("nameDict").toMap().contains("first"));
    EXPECT_EQ(valueForKeyPath(contact, "nameDict.last").toString(), "Roe");
}

TEST(KeyPath, DeepPathsLeaveCopiesAlone)
{
    QVariantMap record;
    setValueForKeyPath(record, "defaultRole.organization.defaultPhone", "555-0100");
    // Qt maps share their data until one is written to, so this copy shows that a deep write
    // detaches the nested maps too.
    const QVariantMap copy = record;
    setValueForKeyPath(record, "defaultRole.organization.defaultPhone", "555-0199");
    setValueForKeyPath(record, "defaultRole.name", "Buyer");
    EXPECT_EQ(valueForKeyPath(record, "defaultRole.organization.defaultPhone"), "555-0199");
    EXPECT_EQ(valueForKeyPath(record, "defaultRole.name"), "Buyer");
    EXPECT_EQ(valueForKeyPath(copy, "defaultRole.organization.defaultPhone"), "555-0100");
    EXPECT_FALSE(valueForKeyPath(copy, "defaultRole.name").isValid());
    EXPECT_FALSE(valueForKeyPath(record, "defaultRole.organization.defaultPhone.more").isValid());
    // The dot at the end leaves an empty last key, which finds nothing.
    EXPECT_FALSE(valueForKeyPath(record, "defaultRole.").isValid());
}

TEST(KeyPath, AbsentValues)
{
    EXPECT_TRUE(isAbsent(QVariant()));
    // A null text counts as absent even inside a valid QVariant, while an empty text is a real
    // value.
    EXPECT_TRUE(isAbsent(QVariant(QString())));
    EXPECT_FALSE(isAbsent(QVariant(QString(""))));
    EXPECT_TRUE(textValue(QVariant()).isNull());
    EXPECT_FALSE(textValue(QVariant(QString(""))).isNull());
}

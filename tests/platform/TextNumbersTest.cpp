/*
 * Pins down how leadingInteger reads the start of a text: skip blanks, take one optional sign,
 * take ASCII digits up to the next other character, and clamp what does not fit an int. A text
 * without digits there gives 0, the same as a written 0.
 */
#include "platform/TextNumbers.h"

#include <QString>
#include <gtest/gtest.h>

#include <climits>

using carvello::platform::leadingInteger;

TEST(LeadingInteger, SignsBlanksAndTheEndsOfTheRange)
{
    struct Case {
        QString text;
        int value;
    };
    // The sign must touch the digits, so "- 7" gives 0, while a sign after them ends the number.
    const Case cases[] = {
        {QString(), 0},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"12 apples", 12},
        {"007", 7},
        {"12.9", 12},
        {"0x1F", 0},
        {"+7", 7},
        {"-7", -7},
        {"--7", 0},
        {"+-7", 0},
        {"- 7", 0},
        {"7-", 7},
        {" \t\n 42", 42},
        {QString::fromUtf8("\u00a0 42"), 42},
        {QString::fromUtf8("\uff14\uff12"), 0}, // full-width digits are no ASCII digits
        {"4 2", 4},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"-99999999999999999999999999", INT_MIN},
        {"4294967296", INT_MAX}, // 2^32 does not wrap to 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(leadingInteger(c.text), c.value) << '"' << c.text.toStdString() << '"';
}

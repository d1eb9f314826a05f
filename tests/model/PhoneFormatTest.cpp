#include "StoreFixture.h"

#include "model/Country.h"
#include "model/PhoneFormat.h"

#include <ostream>

using namespace Qt::StringLiterals;

static void PrintTo(const QString& text, std::ostream* os)
{
    *os << (text.isNull() ? std::string("(null)") : '"' + text.toStdString() + '"');
}

namespace carvello::testing {
namespace {

using model::PhoneFormat;

class PhoneFormats : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        model::Country* us = context()->insertNewObject<model::Country>();
        us->setIsoCode(u"US"_s);
        us->setName(u"United States"_s);
        us->setCountryCode(u"1"_s);
        us->setMinAreaCode(3);
        us->setMaxAreaCode(3);
        us->setMinPhoneNumber(7);
        us->setMaxPhoneNumber(7);
        // The built-in formats, in the order the rebuild makes them.
        for (const QString& layout : {u"###-####"_s, u"(###) ###-####"_s, u"1 (###) ###-####"_s})
            addFormat(layout);
    }

    void addFormat(const QString& layout)
    {
        PhoneFormat* format = context()->insertNewObject<PhoneFormat>();
        format->setFormattingString(layout);
        format->setDigitCount(layout.count(u'#') + std::count_if(layout.begin(), layout.end(), [](QChar c) {
                                  return c >= u'0' && c <= u'9';
                              }));
        format->setInitialCharacter(layout.left(1));
        format->setSource(u"dataBootstrap"_s);
    }

    QString formatted(const QString& number) { return PhoneFormat::formatPhoneNumberInContext(number, context(), defaults()); }
};

TEST_F(PhoneFormats, BuiltInLayouts)
{
    struct Case {
        QString number;
        QString expected;
    };
    const Case cases[] = {
        {u"5551234567"_s, u"(555) 123-4567"_s},
        {u"15551234567"_s, u"1 (555) 123-4567"_s},
        {u"5551234"_s, u"555-1234"_s},
        // The keypad form keeps separators, so a number already laid out has no format of its length.
        {u"555-123-4567"_s, u"555-123-4567"_s},
        // Letters count as their keypad digits.
        {u"1800FLOWERS"_s, u"1 (800) 356-9377"_s},
        {u"1-800-FLOWERS"_s, u"1-800-FLOWERS"_s},
        // Eleven digits not beginning with the layout's literal 1.
        {u"25551234567"_s, u"25551234567"_s},
        {u"12345"_s, u"12345"_s},
        {u""_s, u""_s},
    };
    for (const Case& c : cases) {
        const QString result = formatted(c.number);
        EXPECT_EQ(result, c.expected) << c.number.toStdString();
        EXPECT_FALSE(result.isNull());
    }
    EXPECT_TRUE(formatted(QString()).isNull());
}

TEST_F(PhoneFormats, FewestDigitSlotsWinThenTheFirstMade)
{
    addFormat(u"1 800 ###-####"_s);
    addFormat(u"###.###.####"_s);
    // Both eleven-slot layouts fit a toll-free number; the one with literal digits has fewer "#".
    EXPECT_EQ(formatted(u"18005551234"_s), u"1 800 555-1234"_s);
    // Its literal 800 does not fit this number.
    EXPECT_EQ(formatted(u"15551234567"_s), u"1 (555) 123-4567"_s);
    // Two ten-slot layouts with as many "#": the first made wins.
    EXPECT_EQ(formatted(u"5551234567"_s), u"(555) 123-4567"_s);
}

TEST_F(PhoneFormats, DefaultAreaCodeFillsAShortNumber)
{
    defaults().setStringForKey(u"212"_s, u"defaultAreaCode"_s);
    EXPECT_EQ(formatted(u"5551234"_s), u"(212) 555-1234"_s);
}

TEST_F(PhoneFormats, WithoutFormatsOrContextTheNumberStays)
{
    EXPECT_EQ(PhoneFormat::formatPhoneNumberInContext(u"5551234567"_s, nullptr, defaults()), u"5551234567"_s);
    for (PhoneFormat* format : PhoneFormat::allInContext(context()))
        context()->deleteObject(format);
    EXPECT_EQ(formatted(u"5551234567"_s), u"5551234567"_s);
}

TEST_F(PhoneFormats, NumberReachesTheLogOnlyWithDiagnostics)
{
    const QString number = u"98765"_s;
    defaults().setIntegerForKey(0, u"appLogLevel"_s);
    EXPECT_EQ(capturedLog([&] { formatted(number); }).find("98765"), std::string::npos);
    defaults().setIntegerForKey(2, u"appLogLevel"_s);
    EXPECT_NE(capturedLog([&] { formatted(number); }).find("NumberString = 98765 --> resultArray = ;"),
              std::string::npos);
}

} // namespace
} // namespace carvello::testing

/*
 * Checks the conversion between Qt values and Apple event descriptors in both directions, and the
 * events built to call a script handler. Small helpers build descriptors from raw bytes, and
 * tables of cases run them through AppleScriptTool. Three outcomes are kept apart throughout: a
 * value, the null marker for a null descriptor, and nothing at all for data that cannot be read.
 * Reading and writing are not exact mirrors, since some number kinds come back wider and an empty
 * record reads as nothing.
 */
#include "utilities/AppleScriptTool.h"

#include <QDateTime>
#include <QPoint>
#include <QSize>
#include <gtest/gtest.h>

#include <limits>

using carvello::platform::AppleEventDescriptor;
using carvello::platform::fourCharCode;
using carvello::platform::fourCharCodeText;
using carvello::utilities::AppleScriptRange;
using carvello::utilities::AppleScriptTool;
using carvello::utilities::isNullMarker;
using carvello::utilities::nullMarker;
namespace DescType = carvello::platform::DescType;
namespace AECode = carvello::platform::AECode;

namespace {

// Copies the value's bytes in the machine's own order, so the converter has to read them in that
// order too. Meant for plain types such as numbers; a type that holds pointers would give useless
// bytes.
template <typename T>
QByteArray bytesOf(const T& value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof(T));
}

// The array of five takes just the four characters of a code and the closing zero, so a
// three-letter code needs its space, as in "ldt ".
AppleEventDescriptor desc(const char (&type)[5], const QByteArray& data)
{
    return AppleEventDescriptor::descriptorWithDescriptorType(fourCharCode(type), data);
}

AppleEventDescriptor text(const QString& s)
{
    return AppleEventDescriptor::descriptorWithString(s);
}

// Inserting at index 0 appends, so the list keeps the order of the arguments. Reading counts from
// 1.
AppleEventDescriptor listOf(std::initializer_list<AppleEventDescriptor> items)
{
    AppleEventDescriptor list = AppleEventDescriptor::listDescriptor();
    for (const AppleEventDescriptor& item : items)
        list.insertDescriptorAtIndex(item, 0);
    return list;
}

// A record whose user fields alternate labels and values.
AppleEventDescriptor userRecord(std::initializer_list<AppleEventDescriptor> labelsAndValues)
{
    // The labels and values go as one flat list under a single keyword: label, value, label,
    // value. An odd count leaves the last label without a value.
    AppleEventDescriptor record = AppleEventDescriptor::recordDescriptor();
    record.setDescriptorForKeyword(listOf(labelsAndValues), DescType::UserRecordFields);
    return record;
}

} // namespace

// Each descriptor kind, with the data lengths that matter, converts to a value of the kind it names;
// data shorter than its type needs converts to nothing instead of a read past the end.
TEST(AppleEventConversion, ObjectFromDescriptorByType)
{
    // A variable is needed because bytesOf takes its size from the type, and the size of long
    // double differs between platforms.
    const long double wide = 2.5L;
    QByteArray ldtZero = bytesOf<qint64>(0);
    // An invalid expected value means the conversion must give nothing, which is not the same as
    // an empty string or list.
    struct Case {
        const char* name;
        AppleEventDescriptor d;
        QVariant expected; // invalid: nothing
    };
    // The rows named short hold fewer bytes than their type takes, such as 3 for a long. A sing
    // widens to double, itxt text begins after the first four bytes, and an unknown type gives its
    // raw bytes. An empty list is still a list, while an empty record gives nothing.
    const Case cases[] = {
        {"utxt", text("Ann \"Q\""), QString("Ann \"Q\"")},
        {"utf8", desc("utf8", "Zoë"), QString::fromUtf8("Zoë")},
        {"TEXT", desc("TEXT", "plain"), QString("plain")},
        {"itxt", desc("itxt", QByteArray("\0\0\0\0intl", 8)), QString("intl")},
        {"itxt short", desc("itxt", QByteArray("\0\0", 2)), QVariant()},
        {"bool 1", desc("bool", QByteArray(1, 1)), true},
        {"bool 0", desc("bool", QByteArray(1, 0)), false},
        {"bool empty", desc("bool", {}), QVariant()},
        {"true", desc("true", {}), true},
        {"fals", desc("fals", {}), false},
        {"shor", desc("shor", bytesOf<qint16>(-7)), QVariant::fromValue<qint16>(-7)},
        {"shor short", desc("shor", QByteArray(1, 1)), QVariant()},
        {"long", desc("long", bytesOf<qint32>(-123456)), QVariant::fromValue<qint32>(-123456)},
        {"long short", desc("long", QByteArray(3, 1)), QVariant()},
        {"comp", desc("comp", bytesOf<qint64>(qint64(1) << 40)), QVariant::fromValue<qint64>(qint64(1) << 40)},
        {"comp short", desc("comp", bytesOf<qint32>(1)), QVariant()},
        {"magn", desc("magn", bytesOf<quint32>(4000000000u)), QVariant::fromValue<quint32>(4000000000u)},
        {"magn short", desc("magn", QByteArray(2, 1)), QVariant()},
        {"sing", desc("sing", bytesOf<float>(1.5f)), 1.5},
        {"sing short", desc("sing", QByteArray(2, 0)), QVariant()},
        {"doub", desc("doub", bytesOf<double>(-0.25)), -0.25},
        {"doub short", desc("doub", bytesOf<float>(1.0f)), QVariant()},
        {"ldbl", desc("ldbl", bytesOf(wide)), 2.5},
        {"ldbl short", desc("ldbl", bytesOf<double>(2.5)), QVariant()},
        {"ldt", desc("ldt ", ldtZero), QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC)},
        {"ldt short", desc("ldt ", bytesOf<qint32>(0)), QVariant()},
        {"enum", desc("enum", bytesOf<quint32>(fourCharCode("yes "))), QVariant::fromValue<quint32>(fourCharCode("yes "))},
        {"type short", desc("type", QByteArray(3, 'a')), QVariant()},
        {"list", listOf({text("a"), AppleEventDescriptor::descriptorWithInt32(2)}),
         QVariantList{QString("a"), QVariant::fromValue<qint32>(2)}},
        {"empty list", AppleEventDescriptor::listDescriptor(), QVariantList()},
        {"record", userRecord({text("k"), text("v")}), QVariantMap{{"k", QString("v")}}},
        {"empty record", AppleEventDescriptor::recordDescriptor(), QVariant()},
        {"other type", desc("abcd", "\x01\x02"), QByteArray("\x01\x02")},
        {"no descriptor", AppleEventDescriptor(), QVariant()},
    };
    for (const Case& c : cases) {
        const QVariant value = AppleScriptTool::objectFromAppleEventDescriptor(c.d);
        EXPECT_EQ(value.isValid(), c.expected.isValid()) << c.name;
        // An invalid value has no type or content left to compare.
        if (!c.expected.isValid())
            continue;
        // QVariant compares numbers across types, so a qint32 of -7 would equal a qint16 of -7.
        // Only the type check shows that the kind was kept.
        EXPECT_EQ(value.metaType(), c.expected.metaType()) << c.name << " " << value.typeName();
        EXPECT_EQ(value, c.expected) << c.name;
    }
    // Kept out of the table because the marker is a valid value: a null that was sent differs from
    // data that could not be read.
    EXPECT_TRUE(isNullMarker(AppleScriptTool::objectFromAppleEventDescriptor(AppleEventDescriptor::nullDescriptor())));
}

// Every number kind gets the type and byte length of its row, and reads back as the same value.
TEST(AppleEventConversion, NumbersKeepTheirKindThroughDescriptors)
{
    // The value read back has its own column, because it can differ in type from the number that
    // went in.
    struct Case {
        const char* name;
        QVariant number;
        const char* type;
        qsizetype bytes;
        QVariant readBack;
    };
    // The smaller unsigned kinds widen to magn, so a uint8 of 200 takes 4 bytes and returns as
    // quint32. A uint64 travels as the signed comp and returns as qint64, and an int8 is treated
    // as a bool, so 0 returns as false.
    const Case cases[] = {
        {"float", QVariant::fromValue(1.5f), "sing", 4, 1.5},
        {"double", 2.25, "doub", 8, 2.25},
        {"long double", QVariant::fromValue(3.5L), "ldbl", qsizetype(sizeof(long double)), 3.5},
        {"uint8", QVariant::fromValue<quint8>(200), "magn", 4, QVariant::fromValue<quint32>(200)},
        {"uint16", QVariant::fromValue<quint16>(60000), "magn", 4, QVariant::fromValue<quint32>(60000)},
        {"int16", QVariant::fromValue<qint16>(-300), "shor", 2, QVariant::fromValue<qint16>(-300)},
        {"uint32", QVariant::fromValue<quint32>(4000000000u), "magn", 4, QVariant::fromValue<quint32>(4000000000u)},
        {"int32", QVariant::fromValue<qint32>(-5), "long", 4, QVariant::fromValue<qint32>(-5)},
        {"int64", QVariant::fromValue<qint64>(-(qint64(1) << 40)), "comp", 8,
         QVariant::fromValue<qint64>(-(qint64(1) << 40))},
        {"uint64", QVariant::fromValue<quint64>(quint64(1) << 40), "comp", 8,
         QVariant::fromValue<qint64>(qint64(1) << 40)},
        {"bool", true, "bool", 1, true},
        {"int8", QVariant::fromValue<qint8>(0), "bool", 1, false},
    };
    for (const Case& c : cases) {
        const AppleEventDescriptor d = AppleScriptTool::descriptorWithObject(c.number);
        EXPECT_EQ(fourCharCodeText(d.descriptorType()), QString(c.type)) << c.name;
        EXPECT_EQ(d.data().size(), c.bytes) << c.name;
        const QVariant back = AppleScriptTool::objectFromAppleEventDescriptor(d);
        EXPECT_EQ(back.metaType(), c.readBack.metaType()) << c.name;
        EXPECT_EQ(back, c.readBack) << c.name;
    }
    // Text is not taken for a number, even when it consists of digits.
    EXPECT_FALSE(AppleScriptTool::descriptorWithNumber(QString("5")).isValid());
}

TEST(AppleEventConversion, DescriptorWithObjectByValueKind)
{
    // An invalid value and the null marker both become the null descriptor, so after a round trip
    // the two can no longer be told apart: each reads back as the marker.
    EXPECT_EQ(AppleScriptTool::descriptorWithObject(QVariant()).descriptorType(), DescType::Null);
    EXPECT_EQ(AppleScriptTool::descriptorWithObject(nullMarker()).descriptorType(), DescType::Null);
    EXPECT_EQ(AppleScriptTool::descriptorWithObject(QString("Ann")), text("Ann"));
    // A null string is still a string and becomes empty text, not the null descriptor.
    EXPECT_EQ(AppleScriptTool::descriptorWithObject(QString()), text(""));
    // Dates and raw bytes have no descriptor of their own.
    EXPECT_FALSE(AppleScriptTool::descriptorWithObject(QDateTime::currentDateTimeUtc()).isValid());
    EXPECT_FALSE(AppleScriptTool::descriptorWithObject(QByteArray("x")).isValid());
    EXPECT_FALSE(AppleScriptTool::descriptorWithObject(QPoint(1, 2)).isValid());
    // A value that already is a descriptor passes through unchanged, even with a type the
    // converter does not know.
    const AppleEventDescriptor inner = desc("abcd", "z");
    EXPECT_EQ(AppleScriptTool::descriptorWithObject(QVariant::fromValue(inner)), inner);

    // The range is given as a start and a length but stored as a start and a stop, two 4-byte
    // numbers: 5 and 10 become 5 and 15.
    const AppleEventDescriptor range =
        AppleScriptTool::descriptorWithObject(QVariant::fromValue(AppleScriptRange{5, 10}));
    ASSERT_EQ(range.descriptorType(), DescType::Range);
    ASSERT_EQ(range.data().size(), 8);
    const QByteArray bounds = range.data();
    quint32 start = 0;
    quint32 stop = 0;
    // Copied out with memcpy because the byte array's data need not be aligned for a quint32.
    std::memcpy(&start, bounds.constData(), 4);
    std::memcpy(&stop, bounds.constData() + 4, 4);
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(stop, 15u);
    // 4294967295 plus 2 does not fit 32 bits and would wrap to a stop of 1, so no descriptor is
    // made.
    EXPECT_FALSE(AppleScriptTool::descriptorWithValue(
                     QVariant::fromValue(AppleScriptRange{std::numeric_limits<quint32>::max(), 2}))
                     .isValid());
    EXPECT_FALSE(AppleScriptTool::descriptorWithValue(QSize(1, 1)).isValid());
}

// Lists keep the places of elements without a descriptor; dictionaries become records with
// alternating user fields that read back as the same dictionary.
TEST(AppleEventConversion, ListsAndDictionariesRoundTrip)
{
    // An empty array gives no descriptor when passed here directly, yet the empty list inside the
    // next array becomes an empty list descriptor.
    EXPECT_FALSE(AppleScriptTool::descriptorWithArray({}).isValid());

    // The raw bytes have no descriptor, so a null descriptor fills their place and the 3 stays
    // fourth. Descriptor indexes start at 1, so list[1] is item 2.
    const QVariantList list{QString("a"), QVariantList(), QByteArray("raw"), QVariant::fromValue<qint32>(3)};
    const AppleEventDescriptor d = AppleScriptTool::descriptorWithArray(list);
    ASSERT_EQ(d.numberOfItems(), 4);
    EXPECT_EQ(d.descriptorAtIndex(2).descriptorType(), DescType::List);
    EXPECT_EQ(d.descriptorAtIndex(2).numberOfItems(), 0);
    EXPECT_EQ(d.descriptorAtIndex(3).descriptorType(), DescType::Null);
    EXPECT_EQ(d.descriptorAtIndex(4).descriptorType(), DescType::SInt32);

    // Covers text, a number, a list and a nested dictionary, so the comparison below also proves
    // that the conversion goes down into the values.
    const QVariantMap person{{"first", QString("Ann")},
                             {"age", QVariant::fromValue<qint32>(41)},
                             {"phones", QVariantList{QString("1"), QString("2")}},
                             {"address", QVariantMap{{"city", QString("Oslo")}}}};
    const AppleEventDescriptor record = AppleScriptTool::descriptorWithDictionary(person);
    EXPECT_EQ(record.descriptorType(), DescType::Record);
    const AppleEventDescriptor fields = record.descriptorForKeyword(DescType::UserRecordFields);
    // Four entries give eight items, a label and a value for each.
    ASSERT_EQ(fields.numberOfItems(), 8);
    // The labels sit at the odd places 1, 3, 5 and 7. The values between them have types of their
    // own and are covered by the round trip.
    for (qsizetype n = 1; n <= 7; n += 2)
        EXPECT_EQ(fields.descriptorAtIndex(n).descriptorType(), DescType::UnicodeText) << n;
    EXPECT_EQ(AppleScriptTool::dictionaryFromAppleEventDescriptor(record), person);

    // An empty dictionary still makes a record, one without fields. The builder for user records
    // gives nothing instead.
    const AppleEventDescriptor empty = AppleScriptTool::descriptorWithDictionary({});
    EXPECT_EQ(empty.descriptorType(), DescType::Record);
    EXPECT_EQ(empty.numberOfItems(), 0);
    EXPECT_FALSE(AppleScriptTool::userRecordDescriptorWithDictionary({}).isValid());
}

TEST(AppleEventConversion, DictionaryReadsOnlyUserFields)
{
    // All user-defined labels: a dictionary keyed by them; a later equal label wins.
    EXPECT_EQ(AppleScriptTool::dictionaryFromAppleEventDescriptor(
                  userRecord({text("a"), text("1"), text("b"), text("2"), text("a"), text("3")})),
              (QVariantMap{{"a", QString("3")}, {"b", QString("2")}}));
    // A label without its value is left out.
    EXPECT_EQ(AppleScriptTool::dictionaryFromAppleEventDescriptor(userRecord({text("a"), text("1"), text("b")})),
              (QVariantMap{{"a", QString("1")}}));
    // First field a built-in property that holds no list: an empty dictionary.
    AppleEventDescriptor builtIn = AppleEventDescriptor::recordDescriptor();
    // The name is stored under a built-in keyword and not in the user fields. The answer is an
    // empty dictionary, which differs from the missing one expected below.
    builtIn.setDescriptorForKeyword(text("Ann"), fourCharCode("pnam"));
    EXPECT_EQ(AppleScriptTool::dictionaryFromAppleEventDescriptor(builtIn), QVariantMap());
    // No fields: nil.
    EXPECT_FALSE(AppleScriptTool::dictionaryFromAppleEventDescriptor(AppleEventDescriptor::recordDescriptor()));
    // A descriptor that is no record gives no dictionary either.
    EXPECT_FALSE(AppleScriptTool::dictionaryFromAppleEventDescriptor(text("x")));
}

TEST(AppleEventConversion, ListsDropNilItemsAndKeepNullMarkers)
{
    // Of the four items, the empty record and the one-byte long convert to nothing and are
    // dropped. The null descriptor stays as a marker, so it moves up from third to second place:
    // reading a list does not keep positions.
    const AppleEventDescriptor list = listOf({text("a"), AppleEventDescriptor::recordDescriptor(),
                                              AppleEventDescriptor::nullDescriptor(), desc("long", "\x01")});
    const QVariantList values = AppleScriptTool::arrayFromAppleEventDescriptor(list);
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0], QString("a"));
    EXPECT_TRUE(isNullMarker(values[1]));

    // The reader for lists of dictionaries skips text and empty records alike, leaving one of the
    // three.
    const AppleEventDescriptor dictionaries =
        listOf({userRecord({text("k"), text("v")}), text("not a record"), AppleEventDescriptor::recordDescriptor()});
    EXPECT_EQ(AppleScriptTool::arrayOfDictionariesFromAppleEventDescriptor(dictionaries),
              (QVariantList{QVariantMap{{"k", QString("v")}}}));
    // An empty result is the right answer for an empty list and no sign of failure.
    EXPECT_TRUE(AppleScriptTool::arrayFromAppleEventDescriptor(AppleEventDescriptor::listDescriptor()).isEmpty());
}

// The typed readers answer their failure value for a wrong type or data too short to read.
TEST(AppleEventConversion, TypedReadersAndTheirFailureValues)
{
    struct IntCase {
        const char* name;
        AppleEventDescriptor d;
        qint32 expected;
    };
    // The failure value -1 can also be a real result: a magn of 0xFFFFFFFF becomes -1 as a qint32.
    // A comp keeps its low 32 bits, so 2^32 + 1 gives 1. Text and floating-point numbers are not
    // converted, so "42" and 4.0 both fail.
    const IntCase ints[] = {
        {"long", AppleEventDescriptor::descriptorWithInt32(42), 42},
        {"shor", desc("shor", bytesOf<qint16>(-2)), -2},
        {"comp 2^32+1", desc("comp", bytesOf<qint64>((qint64(1) << 32) + 1)), 1},
        {"magn max", desc("magn", bytesOf<quint32>(0xFFFFFFFFu)), -1},
        {"magn 7", desc("magn", bytesOf<quint32>(7)), 7},
        {"text", text("42"), -1},
        {"doub", desc("doub", bytesOf<double>(4.0)), -1},
        {"comp short", desc("comp", bytesOf<qint32>(5)), -1},
        {"none", AppleEventDescriptor(), -1},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(AppleScriptTool::integerFromAppleEventDescriptor(c.d), c.expected) << c.name;

    EXPECT_TRUE(AppleScriptTool::booleanFromAppleEventDescriptor(desc("true", {})));
    EXPECT_TRUE(AppleScriptTool::booleanFromAppleEventDescriptor(AppleEventDescriptor::descriptorWithBoolean(true)));
    EXPECT_FALSE(AppleScriptTool::booleanFromAppleEventDescriptor(desc("fals", {})));
    // The word true as text is not a boolean, and false is also the answer for a bool without
    // data, so a caller cannot tell failure from a real false.
    EXPECT_FALSE(AppleScriptTool::booleanFromAppleEventDescriptor(text("true")));
    EXPECT_FALSE(AppleScriptTool::booleanFromAppleEventDescriptor(desc("bool", {})));

    EXPECT_EQ(AppleScriptTool::stringFromAppleEventDescriptor(text("Ann")), QString("Ann"));
    // On a wrong type the string reader answers an empty string that is not null, which callers
    // can tell apart from a null one.
    const QString wrong = AppleScriptTool::stringFromAppleEventDescriptor(AppleEventDescriptor::descriptorWithInt32(1));
    EXPECT_TRUE(wrong.isEmpty());
    EXPECT_FALSE(wrong.isNull());

    // These dates count seconds from the start of 1904; 2082844800 seconds are the 24107 days from
    // there to 1 January 1970.
    EXPECT_EQ(AppleScriptTool::dateFromAppleEventDescriptor(desc("ldt ", bytesOf<qint64>(2082844800))),
              QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    // A count too large for a date must give an invalid date.
    EXPECT_FALSE(AppleScriptTool::dateFromAppleEventDescriptor(desc("ldt ", bytesOf<qint64>(
                                                                                std::numeric_limits<qint64>::max())))
                     .isValid());
    EXPECT_FALSE(AppleScriptTool::dateFromAppleEventDescriptor(text("2020-01-01")).isValid());
}

TEST(AppleEventConversion, HandlerCallEventLayout)
{
    // The arguments end at the first one without a descriptor: of the four given here, only "one"
    // and 2 are passed on, and "after nil" is lost.
    const AppleEventDescriptor event = AppleScriptTool::callSubParams(
        "PostProcess", {text("one"), AppleEventDescriptor::descriptorWithInt32(2), AppleEventDescriptor(), text("after nil")});
    EXPECT_EQ(event.descriptorType(), DescType::AppleEvent);
    EXPECT_EQ(event.eventClass(), AECode::AppleScriptSuite);
    EXPECT_EQ(event.eventID(), AECode::SubroutineEvent);
    EXPECT_EQ(event.returnID(), -1);
    EXPECT_EQ(event.transactionID(), 0);
    EXPECT_EQ(event.targetDescriptor().descriptorType(), DescType::Null);
    // The handler's name is put into lower case, so PostProcess is called as postprocess.
    EXPECT_EQ(event.paramDescriptorForKeyword(AECode::SubroutineName).stringValue(), QString("postprocess"));
    const AppleEventDescriptor parameters = event.paramDescriptorForKeyword(AECode::DirectObject);
    ASSERT_EQ(parameters.numberOfItems(), 2);
    EXPECT_EQ(parameters.descriptorAtIndex(1), text("one"));

    // A call without arguments still carries a direct object, an empty list, so the parameter is
    // there to be read.
    const AppleEventDescriptor bare = AppleScriptTool::callSubParams("Go", {});
    EXPECT_EQ(bare.paramDescriptorForKeyword(AECode::DirectObject).descriptorType(), DescType::List);
    EXPECT_EQ(bare.paramDescriptorForKeyword(AECode::DirectObject).numberOfItems(), 0);

    // This variant takes a finished list and puts it in unchanged, but lowers the handler's name
    // in the same way.
    const AppleEventDescriptor given = listOf({text("x")});
    const AppleEventDescriptor made = AppleScriptTool::makeAppleEventParams("LookUp", given);
    EXPECT_EQ(made.paramDescriptorForKeyword(AECode::SubroutineName).stringValue(), QString("lookup"));
    EXPECT_EQ(made.paramDescriptorForKeyword(AECode::DirectObject), given);
}

TEST(AppleEventConversion, RecordWithFourCharacterKeys)
{
    // Keys that are four-character codes become keywords of the record itself, so each value can
    // be read directly by its keyword. Text keys go through the list of user fields instead.
    const AppleEventDescriptor record = AppleScriptTool::recordDescriptorWithDictionary(
        {{fourCharCode("pnam"), QString("Ann")}, {fourCharCode("pidx"), QVariant::fromValue<qint32>(3)}});
    EXPECT_EQ(record.numberOfItems(), 2);
    EXPECT_EQ(record.descriptorForKeyword(fourCharCode("pnam")), text("Ann"));
    EXPECT_EQ(record.descriptorForKeyword(fourCharCode("pidx")), AppleEventDescriptor::descriptorWithInt32(3));
}

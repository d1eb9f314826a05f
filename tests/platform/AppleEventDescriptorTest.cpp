/*
 * Builds event descriptors, both through the typed factories and from raw bytes, and checks what
 * reading them gives back. The early tests cover four-character codes, lists and records, text
 * decoding, truncated data and dates counted from 1904. The last one sends a JSON value through a
 * descriptor tree and back, relying on the same container and text access. Throughout, input that
 * is too short or of the wrong type must give an empty or invalid answer, not a made-up value.
 */
#include "platform/AppleEventDescriptor.h"
#include "platform/DescriptorJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using carvello::platform::AppleEventDescriptor;
using carvello::platform::fourCharCode;
using carvello::platform::fourCharCodeText;
namespace DescType = carvello::platform::DescType;
namespace DescriptorJson = carvello::platform::DescriptorJson;

namespace {

// Puts arbitrary bytes under a type code, so a test can build data too short or oddly sized for
// its type. The array reference accepts only literals of four characters plus the terminator.
AppleEventDescriptor desc(const char (&type)[5], const QByteArray& data)
{
    return AppleEventDescriptor::descriptorWithDescriptorType(fourCharCode(type), data);
}

// Writes each UTF-16 unit in the requested order and adds no byte order mark; callers that want
// one prepend it.
QByteArray utf16(const QString& s, QSysInfo::Endian order)
{
    QByteArray out;
    for (const QChar c : s) {
        const char hi = static_cast<char>(c.unicode() >> 8);
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        if (order == QSysInfo::BigEndian)
            out.append(hi).append(lo);
        else
            out.append(lo).append(hi);
    }
    return out;
}

} // namespace

TEST(AppleEventDescriptor, CodesAndContainers)
{
    // The first character lands in the highest byte: 'l' is 0x6C, 'o' 0x6F, 'n' 0x6E and 'g' 0x67.
    EXPECT_EQ(fourCharCode("long"), 0x6C6F6E67u);
    EXPECT_EQ(fourCharCodeText(fourCharCode("ldt ")), QString("ldt "));
    EXPECT_FALSE(AppleEventDescriptor().isValid());
    EXPECT_FALSE(AppleEventDescriptor::descriptorWithDescriptorType(0, "x").isValid());

    AppleEventDescriptor list = AppleEventDescriptor::listDescriptor();
    list.insertDescriptorAtIndex(AppleEventDescriptor::descriptorWithInt32(2), 0);
    // The list already holds 2, so inserting at index 1 must push it to index 2. Replacing it
    // would leave a count of one.
    list.insertDescriptorAtIndex(AppleEventDescriptor::descriptorWithInt32(1), 1);
    list.insertDescriptorAtIndex(AppleEventDescriptor(), 1); // nothing to insert
    ASSERT_EQ(list.numberOfItems(), 2);
    EXPECT_EQ(list.descriptorAtIndex(1).int32Value(), 1);
    EXPECT_EQ(list.descriptorAtIndex(2).int32Value(), 2);
    // Items count from 1, so with two items both 0 and 3 are out of range and give an invalid
    // descriptor.
    EXPECT_FALSE(list.descriptorAtIndex(0).isValid());
    EXPECT_FALSE(list.descriptorAtIndex(3).isValid());
    EXPECT_FALSE(AppleEventDescriptor::descriptorWithString("x").descriptorAtIndex(1).isValid());

    AppleEventDescriptor record = AppleEventDescriptor::recordDescriptor();
    record.setDescriptorForKeyword(AppleEventDescriptor::descriptorWithString("a"), fourCharCode("pnam"));
    // A keyword is unique within a record: the second set replaces "a" with "b", and setting an
    // invalid descriptor further down removes the entry.
    record.setDescriptorForKeyword(AppleEventDescriptor::descriptorWithString("b"), fourCharCode("pnam"));
    EXPECT_EQ(record.numberOfItems(), 1);
    EXPECT_EQ(record.descriptorForKeyword(fourCharCode("pnam")).stringValue(), QString("b"));
    EXPECT_EQ(record.keywordForDescriptorAtIndex(1), fourCharCode("pnam"));
    record.setDescriptorForKeyword(AppleEventDescriptor(), fourCharCode("pnam"));
    EXPECT_EQ(record.numberOfItems(), 0);
}

// Text decoding by type; no read goes past the data.
TEST(AppleEventDescriptor, TextTypes)
{
    // The euro sign is U+20AC, with two different non-zero bytes, so decoding in the wrong byte
    // order cannot go unnoticed. In UTF-8 the last two letters take two and three bytes.
    const QString word = QString::fromUtf8("Zoë€");
    struct Case {
        const char* name;
        AppleEventDescriptor d;
        QString expected; // null: no text
    };
    // A trailing half unit is dropped, so five bytes of utxt read as "ab" and one byte as empty
    // text. Unmarked ut16 is taken as big-endian, while utxt uses the machine's order. For itxt,
    // four header bytes come before the UTF-8 text: exactly four give empty text, three give null.
    const Case cases[] = {
        {"utxt", AppleEventDescriptor::descriptorWithString(word), word},
        {"utxt odd byte", desc("utxt", utf16("ab", QSysInfo::ByteOrder) + "x"), "ab"},
        {"utxt one byte", desc("utxt", "x"), ""},
        {"ut16 big-endian mark", desc("ut16", QByteArray("\xFE\xFF", 2) + utf16(word, QSysInfo::BigEndian)), word},
        {"ut16 little-endian mark", desc("ut16", QByteArray("\xFF\xFE", 2) + utf16(word, QSysInfo::LittleEndian)), word},
        {"ut16 no mark", desc("ut16", utf16(word, QSysInfo::BigEndian)), word},
        {"utf8", desc("utf8", word.toUtf8()), word},
        {"TEXT", desc("TEXT", "plain"), "plain"},
        {"itxt", desc("itxt", QByteArray("\0\0\0\0", 4) + word.toUtf8()), word},
        {"itxt header only", desc("itxt", QByteArray("\0\0\0\0", 4)), ""},
        {"itxt short", desc("itxt", QByteArray("\0\0\0", 3)), QString()},
        {"long", AppleEventDescriptor::descriptorWithInt32(1), QString()},
        {"list", AppleEventDescriptor::listDescriptor(), QString()},
    };
    for (const Case& c : cases) {
        const QString text = c.d.stringValue();
        // Null means the descriptor has no text and empty means text of length zero. QString's ==
        // does not tell them apart, so this is compared first.
        EXPECT_EQ(text.isNull(), c.expected.isNull()) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(AppleEventDescriptor, ShortDataReadsAsNothing)
{
    // Three bytes cannot fill a 32-bit integer. The following lines do the same for an empty bool,
    // short four-byte codes and seven bytes read as a qint64.
    EXPECT_FALSE(desc("long", QByteArray(3, 0)).int32Value());
    EXPECT_FALSE(desc("bool", {}).booleanValue());
    EXPECT_FALSE(desc("enum", "abc").enumCodeValue());
    EXPECT_FALSE(desc("type", "").typeCodeValue());
    EXPECT_FALSE(desc("comp", QByteArray(7, 0)).leadingValue<qint64>());
    EXPECT_FALSE(desc("ldbl", QByteArray(8, 0)).coerceToDescriptorType(DescType::Float64).isValid());

    // -1.25 is exact in binary, so narrowing to double loses nothing and exact comparison is
    // valid.
    const long double wide = -1.25L;
    const AppleEventDescriptor narrowed =
        AppleEventDescriptor::descriptorWithNativeValue(DescType::Float128, wide).coerceToDescriptorType(DescType::Float64);
    EXPECT_EQ(narrowed.descriptorType(), DescType::Float64);
    EXPECT_EQ(narrowed.leadingValue<double>(), -1.25);
    // Coercion is not a general numeric conversion: a 32-bit integer does not become a double.
    EXPECT_FALSE(AppleEventDescriptor::descriptorWithInt32(1).coerceToDescriptorType(DescType::Float64).isValid());
}

TEST(AppleEventDescriptor, LongDateTimes)
{
    EXPECT_EQ(carvello::platform::dateFromLongDateTime(0), QDateTime(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC));
    // The count is in seconds: 97 years with 25 leap days make 35430 days, times 86400 is
    // 3061152000.
    EXPECT_EQ(carvello::platform::dateFromLongDateTime(3061152000), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    // Moving this count to the 1970 epoch would subtract a further 2082844800 seconds and leave
    // the qint64 range, so no date is the expected answer.
    EXPECT_FALSE(carvello::platform::dateFromLongDateTime(std::numeric_limits<qint64>::min()));
}

// Values travel to script programs and back as JSON.
TEST(DescriptorJson, RoundTripsAndTypes)
{
    // The object is wrapped in an array so that first() yields it directly as a QJsonValue, the
    // type that fromJson takes and toJson returns.
    const QJsonValue value = QJsonDocument::fromJson(
                                 R"([{"name": "Ann \"Q\"", "age": 41, "big": 8589934592, "ratio": 0.5,
                                      "tags": ["a", true, null], "empty": {}}])")
                                 .array()
                                 .first();
    const AppleEventDescriptor d = DescriptorJson::fromJson(value);
    EXPECT_EQ(d.descriptorType(), DescType::Record);
    // The members sit in one list under a single keyword, names and values alternating. Six
    // members make 12 items, and the value of member n is at index 2n: "big" is second, so its
    // value is at 4.
    const AppleEventDescriptor fields = d.descriptorForKeyword(DescType::UserRecordFields);
    ASSERT_EQ(fields.numberOfItems(), 12);
    // Members in key order: age, big, empty, name, ratio, tags.
    EXPECT_EQ(fields.descriptorAtIndex(1).stringValue(), QString("age"));
    // 41 fits 32 bits, while 8589934592 is 2 to the power 33 and needs the 64-bit type checked
    // next.
    EXPECT_EQ(fields.descriptorAtIndex(2).descriptorType(), DescType::SInt32);
    EXPECT_EQ(fields.descriptorAtIndex(4).descriptorType(), DescType::SInt64);
    EXPECT_EQ(fields.descriptorAtIndex(6).descriptorType(), DescType::Record);
    // An empty object stays a record, with no entry for a field list, so it can be told from an
    // empty array on the way back.
    EXPECT_EQ(fields.descriptorAtIndex(6).numberOfItems(), 0);
    EXPECT_EQ(fields.descriptorAtIndex(10).descriptorType(), DescType::Float64);
    EXPECT_EQ(fields.descriptorAtIndex(12).descriptorAtIndex(2).descriptorType(), DescType::Boolean);
    EXPECT_EQ(fields.descriptorAtIndex(12).descriptorAtIndex(3).descriptorType(), DescType::Null);
    EXPECT_EQ(DescriptorJson::toJson(d), value);

    EXPECT_EQ(DescriptorJson::fromJson(QJsonArray()).descriptorType(), DescType::List);
    EXPECT_EQ(DescriptorJson::toJson(AppleEventDescriptor()), QJsonValue(QJsonValue::Null));
    // One byte is too short for this type's number, so the result is JSON null and not zero.
    EXPECT_EQ(DescriptorJson::toJson(desc("shor", QByteArray(1, 0))), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(DescriptorJson::toJson(
                  AppleEventDescriptor::descriptorWithNativeValue(DescType::Enumerated, fourCharCode("yes "))),
              QJsonValue("yes "));
}

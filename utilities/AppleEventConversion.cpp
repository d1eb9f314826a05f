// The conversion tables of AppleScriptTool: descriptors to values and values to descriptors.
#include "utilities/AppleScriptTool.h"

#include "utilities/Format.h"
#include "utilities/Log.h"
#include "platform/VariantTypes.h"

#include <QHash>
#include <QStringList>

#include <limits>
#include <type_traits>

namespace carvello::utilities {

namespace DescType = platform::DescType;

namespace {

const QString kClassName = QStringLiteral("AppleScriptTool");

bool isTextType(FourCharCode type)
{
    switch (type) {
    case DescType::Text:
    case DescType::StyledText:
    case DescType::IntlText:
    case DescType::UTF8Text:
    case DescType::UnicodeText:
    case DescType::UTF16ExternalText:
        return true;
    default:
        return false;
    }
}

// Reads the descriptor's data as a T and keeps that exact type in the variant. If there is no such
// reading the variant is invalid, which the list and dictionary conversions take as "leave this
// out".
template <typename T>
QVariant numberValue(const AppleEventDescriptor& d)
{
    const std::optional<T> value = d.leadingValue<T>();
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The integer kinds as a 64-bit value, read as the object conversion reads them.
std::optional<qint64> integerKindValue(const AppleEventDescriptor& d)
{
    // The value is widened without changing it, so an unsigned 4294967295 is still positive here;
    // narrowing is left to the caller. A failed reading and a type outside these four both end as
    // nullopt.
    switch (d.descriptorType()) {
    case DescType::SInt16:
        if (const auto v = d.leadingValue<qint16>())
            return *v;
        break;
    case DescType::SInt32:
        if (const auto v = d.int32Value())
            return *v;
        break;
    case DescType::SInt64:
        return d.leadingValue<qint64>();
    case DescType::UInt32:
        if (const auto v = d.leadingValue<quint32>())
            return *v;
        break;
    default:
        break;
    }
    return std::nullopt;
}

bool isLongDouble(const QVariant& value)
{
    // QMetaType has no named id for long double, so the type objects are compared and the test has
    // to stand outside the switches on typeId().
    return value.metaType() == QMetaType::fromType<long double>();
}

bool isNumber(const QVariant& value)
{
    return platform::isNumberType(value.typeId()) || isLongDouble(value);
}

// Values of the kind the platform keeps in a value box (geometry, ranges).
bool isBoxedValue(const QVariant& value)
{
    // The range is a type of this program without a constant id, so it cannot be a case label
    // below.
    if (value.metaType() == QMetaType::fromType<AppleScriptRange>())
        return true;
    switch (value.typeId()) {
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
        return true;
    default:
        return false;
    }
}

// What stands in a list or a user-field list for a value that has no descriptor of its own, so
// that the other items keep their places.
AppleEventDescriptor placeholderFor(const QVariant& value)
{
    // An empty list has no descriptor from descriptorWithArray, but inside a container it should
    // still read as a list. In [1, [], 3] the second item therefore becomes an empty list
    // descriptor, while an unsupported value becomes null.
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return AppleEventDescriptor::listDescriptor();
    return AppleEventDescriptor::nullDescriptor();
}

AppleEventDescriptor descriptorOrPlaceholder(const QVariant& value)
{
    const AppleEventDescriptor d = AppleScriptTool::descriptorWithObject(value);
    return d.isValid() ? d : placeholderFor(value);
}

// T has to be the type whose bytes the type code promises, because the number is converted to T
// first and then stored in native form.
template <typename T>
AppleEventDescriptor nativeNumber(FourCharCode type, const QVariant& number)
{
    return AppleEventDescriptor::descriptorWithNativeValue<T>(type, number.value<T>());
}

} // namespace

// ---- Descriptor to value

QVariant AppleScriptTool::objectFromAppleEventDescriptor(const AppleEventDescriptor& d)
{
    if (!d.isValid())
        return {};
    const FourCharCode type = d.descriptorType();
    // Text is handled first because six type codes share one reading. An empty text is still a
    // value; a null string means the text could not be read and gives an invalid variant.
    if (isTextType(type)) {
        const QString text = d.stringValue();
        return text.isNull() ? QVariant() : QVariant(text);
    }
    switch (type) {
    case DescType::Boolean:
    case DescType::True:
    case DescType::False:
        if (const auto flag = d.booleanValue())
            return *flag;
        return {};
    // Integers keep their width and sign, so a 16-bit value comes back as qint16 and
    // descriptorWithNumber gives it the same type code again.
    case DescType::SInt16:
        return numberValue<qint16>(d);
    case DescType::SInt32:
        if (const auto v = d.int32Value())
            return QVariant::fromValue<qint32>(*v);
        return {};
    case DescType::SInt64:
        return numberValue<qint64>(d);
    case DescType::UInt32:
        return numberValue<quint32>(d);
    case DescType::Float32:
        // Widened so that both float sizes reach the caller as double. The way back therefore
        // writes Float64, not Float32.
        if (const auto v = d.leadingValue<float>())
            return static_cast<double>(*v);
        return {};
    case DescType::Float64:
        return numberValue<double>(d);
    case DescType::Float128:
        // The 128-bit form is not decoded here; the descriptor is coerced to Float64 first, at the
        // cost of the extra precision.
        return numberValue<double>(d.coerceToDescriptorType(DescType::Float64));
    case DescType::LongDateTime: {
        const QDateTime date = dateFromAppleEventDescriptor(d);
        // A variant holding an invalid date would itself count as valid, so the failure is turned
        // into an empty variant that containers can drop.
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case DescType::List:
        return arrayFromAppleEventDescriptor(d);
    case DescType::Record:
        if (const auto dictionary = dictionaryFromAppleEventDescriptor(d))
            return *dictionary;
        return {};
    case DescType::Enumerated:
        // The four-character code is handed over as a plain quint32. Nothing marks it as an
        // enumeration, so converting it back gives a UInt32 descriptor; the same holds for type
        // codes below.
        if (const auto code = d.enumCodeValue())
            return QVariant::fromValue<quint32>(*code);
        return {};
    case DescType::Type:
        if (const auto code = d.typeCodeValue())
            return QVariant::fromValue<quint32>(*code);
        return {};
    case DescType::Null:
        // The marker is a valid variant, so a null inside a list or dictionary is kept, unlike an
        // item that could not be read.
        return nullMarker();
    default:
        // Types without a case here are handed over as undecoded data instead of being reported as
        // a failure.
        return d.data();
    }
}

QVariantList AppleScriptTool::arrayFromAppleEventDescriptor(const AppleEventDescriptor& d)
{
    QVariantList list;
    list.reserve(d.numberOfItems());
    // Descriptor items are counted from 1. Items without a value are skipped, so places can shift:
    // if the second of three items cannot be read, the third ends at index 1 of the result.
    for (qsizetype i = 1; i <= d.numberOfItems(); ++i) {
        const QVariant item = objectFromAppleEventDescriptor(d.descriptorAtIndex(i));
        if (item.isValid())
            list << item;
    }
    return list;
}

QVariantList AppleScriptTool::arrayOfDictionariesFromAppleEventDescriptor(const AppleEventDescriptor& d)
{
    QVariantList list;
    list.reserve(d.numberOfItems());
    for (qsizetype i = 1; i <= d.numberOfItems(); ++i) {
        // Items that give no dictionary, such as those without any items of their own, are left
        // out, so the result can be shorter than the descriptor's list.
        if (const auto dictionary = dictionaryFromAppleEventDescriptor(d.descriptorAtIndex(i)))
            list << *dictionary;
    }
    return list;
}

// Reads the layout that descriptorWithDictionary writes: the first item is one flat list of
// alternating keys and values. The fields "a", 1, "b", 2 become {a: 1, b: 2}. The descriptor's
// type is not tested, only whether it has items, and nullopt means it had none.
std::optional<QVariantMap> AppleScriptTool::dictionaryFromAppleEventDescriptor(const AppleEventDescriptor& d)
{
    if (d.numberOfItems() == 0)
        return std::nullopt;
    const AppleEventDescriptor fields = d.descriptorAtIndex(1);
    QVariantMap dictionary;
    const qsizetype count = fields.numberOfItems();
    for (qsizetype n = 1; n <= count; n += 2) {
        const QString key = fields.descriptorAtIndex(n).stringValue();
        const QVariant value = objectFromAppleEventDescriptor(fields.descriptorAtIndex(n + 1));
        // A pair without a readable key or value is dropped as a whole. If a key occurs twice, the
        // later value replaces the earlier one.
        if (!key.isNull() && value.isValid())
            dictionary.insert(key, value);
    }
    return dictionary;
}

QString AppleScriptTool::stringFromAppleEventDescriptor(const AppleEventDescriptor& d)
{
    // Only text types are accepted; a number is not turned into text but takes the error path.
    if (isTextType(d.descriptorType())) {
        const QString text = d.stringValue();
        if (!text.isNull())
            return text;
    }
    // The details are collected only when logging is switched on. The integer, boolean and date
    // conversions call the log without testing the level first.
    if (Log::appLogLevel() > 0) {
        const QString op = QStringLiteral("stringFromAppleEventDescriptor:");
        Log::labelled(kClassName, op, QStringLiteral("ERROR: String data NOT recevied from AppleScript"),
                      d.description());
        Log::diagnostic(QStringLiteral("[%@ %@] %@: %i"), kClassName, op, QStringLiteral("ERROR: descriptorType"),
                        qlonglong(d.descriptorType()));
        Log::labelled(kClassName, op, QStringLiteral("ERROR: stringValue"), d.stringValue());
    }
    return QStringLiteral("");
}

qint32 AppleScriptTool::integerFromAppleEventDescriptor(const AppleEventDescriptor& d)
{
    if (const std::optional<qint64> value = integerKindValue(d))
        return static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(*value) & 0xFFFFFFFFu));
    Log::labelled(kClassName, QStringLiteral("integerFromAppleEventDescriptor:"),
                  QStringLiteral("ERROR: Integer data NOT recevied from AppleScript"), d.description());
    // A script may also return -1 as a real result, so this value alone does not prove a failure.
    return -1;
}

bool AppleScriptTool::booleanFromAppleEventDescriptor(const AppleEventDescriptor& d)
{
    if (const std::optional<bool> flag = d.booleanValue())
        return *flag;
    Log::labelled(kClassName, QStringLiteral("booleanFromAppleEventDescriptor:"),
                  QStringLiteral("ERROR: Boolean data recevied from AppleScript"), d.description());
    return false;
}

QDateTime AppleScriptTool::dateFromAppleEventDescriptor(const AppleEventDescriptor& d)
{
    // Both the type and the plain kind must match before the data is read as a 64-bit count of
    // seconds. A count that cannot be read or converted gives an invalid date without a log line;
    // only a wrong type or kind is logged.
    if (d.descriptorType() == DescType::LongDateTime && d.kind() == AppleEventDescriptor::Kind::Plain) {
        const std::optional<qint64> seconds = d.leadingValue<qint64>();
        if (!seconds)
            return {};
        return platform::dateFromLongDateTime(*seconds).value_or(QDateTime());
    }
    Log::labelled(kClassName, QStringLiteral("dateFromAppleEventDescriptor:"),
                  QStringLiteral("ERROR: A Date value was NOT recevied from AppleScript"), d.description());
    return {};
}

// ---- Value to descriptor

AppleEventDescriptor AppleScriptTool::descriptorWithObject(const QVariant& value)
{
    // An invalid variant and the null marker give the same descriptor, so an invalid value that
    // makes the round trip comes back as the marker.
    if (!value.isValid() || isNullMarker(value))
        return AppleEventDescriptor::nullDescriptor();
    // Numbers and boxed values are sorted out before the switch, since long double and the range
    // have no id it could name.
    if (isNumber(value))
        return descriptorWithNumber(value);
    if (isBoxedValue(value))
        return descriptorWithValue(value);
    switch (value.typeId()) {
    case QMetaType::QString:
        return AppleEventDescriptor::descriptorWithString(value.toString());
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return descriptorWithArray(value.toList());
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return descriptorWithDictionary(value.toMap());
    default:
        break;
    }
    // A ready-made descriptor stored in a variant passes through as it is, which lets callers put
    // their own descriptors into lists and dictionaries.
    if (value.metaType() == QMetaType::fromType<AppleEventDescriptor>())
        return value.value<AppleEventDescriptor>();
    // Kinds without a case, such as QDateTime, get an empty descriptor; inside a container
    // descriptorOrPlaceholder replaces it.
    return {};
}

AppleEventDescriptor AppleScriptTool::descriptorWithNumber(const QVariant& number)
{
    if (isLongDouble(number))
        return nativeNumber<long double>(DescType::Float128, number);
    switch (number.typeId()) {
    case QMetaType::Float:
        return nativeNumber<float>(DescType::Float32, number);
    case QMetaType::Double:
        return nativeNumber<double>(DescType::Float64, number);
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
        // 'magn' is read as 4 bytes, so the narrow unsigned kinds are widened to it.
        return nativeNumber<quint32>(DescType::UInt32, number);
    case QMetaType::Short:
        return nativeNumber<qint16>(DescType::SInt16, number);
    case QMetaType::Int:
        return nativeNumber<qint32>(DescType::SInt32, number);
    case QMetaType::Long:
    case QMetaType::ULong:
        // The size of long depends on the platform: 4 bytes on Windows, 8 on 64-bit Linux and
        // macOS. The type code has to match the number of bytes written.
        if constexpr (sizeof(long) == 4) {
            return number.typeId() == QMetaType::Long ? nativeNumber<qint32>(DescType::SInt32, number)
                                                      : nativeNumber<quint32>(DescType::UInt32, number);
        }
        return number.typeId() == QMetaType::Long ? nativeNumber<qint64>(DescType::SInt64, number)
                                                  : nativeNumber<quint64>(DescType::SInt64, number);
    case QMetaType::LongLong:
        return nativeNumber<qint64>(DescType::SInt64, number);
    case QMetaType::ULongLong:
        // The eight bytes are stored unchanged under the signed type, so 18446744073709551615
        // reads back as -1.
        return nativeNumber<quint64>(DescType::SInt64, number);
    case QMetaType::Char:
        // Whether plain char is signed depends on the platform. Unsigned it is widened like the
        // other narrow unsigned kinds; signed it goes out as a single byte of Boolean type, as
        // SChar does.
        if constexpr (std::is_unsigned_v<char>)
            return nativeNumber<quint32>(DescType::UInt32, number);
        return nativeNumber<qint8>(DescType::Boolean, number);
    case QMetaType::SChar:
        return nativeNumber<qint8>(DescType::Boolean, number);
    case QMetaType::Bool:
        return AppleEventDescriptor::descriptorWithBoolean(number.toBool());
    default:
        return {};
    }
}

AppleEventDescriptor AppleScriptTool::descriptorWithValue(const QVariant& value)
{
    // Points, sizes, rectangles and lines are routed here too but have no descriptor form, so they
    // end as an empty descriptor.
    if (value.metaType() != QMetaType::fromType<AppleScriptRange>())
        return {};
    const auto range = value.value<AppleScriptRange>();
    // The sum is taken in 64 bits so that an overflow shows: location 4294967290 with length 10
    // gives 4294967300, which does not fit and is refused.
    const quint64 stop = quint64(range.location) + quint64(range.length);
    if (stop > std::numeric_limits<quint32>::max())
        return {};
    // The descriptor holds start and stop, not start and length: location 5 with length 3 is
    // written as 5, 8 in native byte order.
    const quint32 bounds[2] = {range.location, static_cast<quint32>(stop)};
    return AppleEventDescriptor::descriptorWithDescriptorType(
        DescType::Range, QByteArray(reinterpret_cast<const char*>(bounds), sizeof(bounds)));
}

AppleEventDescriptor AppleScriptTool::descriptorWithArray(const QVariantList& array)
{
    // No elements means no descriptor at this level; only as an element of a container does an
    // empty list turn into an empty list descriptor.
    if (array.isEmpty())
        return {};
    AppleEventDescriptor list = AppleEventDescriptor::listDescriptor();
    qsizetype index = 1;
    for (const QVariant& element : array)
        list.insertDescriptorAtIndex(descriptorOrPlaceholder(element), index++);
    return list;
}

AppleEventDescriptor AppleScriptTool::descriptorWithDictionary(const QVariantMap& dictionary)
{
    AppleEventDescriptor record = AppleEventDescriptor::recordDescriptor();
    // Text keys cannot be record keywords, which are four-character codes, so all pairs go as one
    // list under a single keyword.
    record.setDescriptorForKeyword(userRecordDescriptorWithDictionary(dictionary), DescType::UserRecordFields);
    return record;
}

AppleEventDescriptor AppleScriptTool::userRecordDescriptorWithDictionary(const QVariantMap& dictionary)
{
    if (dictionary.isEmpty())
        return {};
    AppleEventDescriptor fields = AppleEventDescriptor::listDescriptor();
    qsizetype index = 1;
    // QMap walks its keys in ascending order, so {b: 2, a: 1} is written as "a", 1, "b", 2. Each
    // key must be followed by exactly one item; without the placeholder a missing value would move
    // the next key into a value's place.
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        fields.insertDescriptorAtIndex(AppleEventDescriptor::descriptorWithString(it.key()), index++);
        fields.insertDescriptorAtIndex(descriptorOrPlaceholder(it.value()), index++);
    }
    return fields;
}

// Here the keys are keywords already, so each value is set directly in the record and no field
// list is built.
AppleEventDescriptor AppleScriptTool::recordDescriptorWithDictionary(const QMap<FourCharCode, QVariant>& dictionary)
{
    AppleEventDescriptor record = AppleEventDescriptor::recordDescriptor();
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        record.setDescriptorForKeyword(descriptorOrPlaceholder(it.value()), it.key());
    return record;
}

} // namespace carvello::utilities

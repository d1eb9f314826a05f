/*
 * Converts descriptors to JSON and back by walking the value recursively. toJson settles the
 * containers by kind, then tries text, then boolean, then the typed scalars, and leaves the rest
 * to numberToJson; recordToJson calls back into toJson for the value of a field. fromJson builds
 * the tree in the other direction and keeps no state either. The round trip is not symmetric: a
 * date or a code comes back as text, and a range comes back as a record.
 */
#include "platform/DescriptorJson.h"

#include <QJsonArray>
#include <QJsonObject>

#include <limits>

namespace carvello::platform::DescriptorJson {

namespace {

// A value that leadingValue cannot supply breaks out of its case and ends as null, like an
// unlisted type. Integers are widened to qint64, so an unsigned 4294967295 stays positive.
QJsonValue numberToJson(const AppleEventDescriptor& d)
{
    switch (d.descriptorType()) {
    case DescType::SInt16:
        if (const auto v = d.leadingValue<qint16>())
            return qint64(*v);
        break;
    case DescType::SInt32:
        if (const auto v = d.leadingValue<qint32>())
            return qint64(*v);
        break;
    case DescType::SInt64:
        if (const auto v = d.leadingValue<qint64>())
            return *v;
        break;
    case DescType::UInt32:
        if (const auto v = d.leadingValue<quint32>())
            return qint64(*v);
        break;
    case DescType::Float32:
        if (const auto v = d.leadingValue<float>())
            return double(*v);
        break;
    case DescType::Float64:
        if (const auto v = d.leadingValue<double>())
            return *v;
        break;
    // Read by way of a 64-bit float, so digits beyond the precision of a double are lost.
    case DescType::Float128:
        if (const auto v = d.coerceToDescriptorType(DescType::Float64).leadingValue<double>())
            return *v;
        break;
    default:
        break;
    }
    return QJsonValue::Null;
}

QJsonValue recordToJson(const AppleEventDescriptor& d)
{
    QJsonObject object;
    // Descriptor items count from 1, so the last index equals numberOfItems().
    for (qsizetype i = 1; i <= d.numberOfItems(); ++i) {
        const FourCharCode keyword = d.keywordForDescriptorAtIndex(i);
        const AppleEventDescriptor field = d.descriptorAtIndex(i);
        // The user fields arrive as one list under this keyword and are flattened into the same
        // object as the coded fields. A name that occurs twice keeps the later value, since insert
        // replaces.
        if (keyword != DescType::UserRecordFields) {
            object.insert(fourCharCodeText(keyword), toJson(field));
            continue;
        }
        // Labels and values alternate; a label without a value is left out.
        for (qsizetype n = 1; n + 1 <= field.numberOfItems(); n += 2) {
            // With five items the pairs (1, 2) and (3, 4) are read, and item 5 fails the n + 1
            // test.
            const QString label = field.descriptorAtIndex(n).stringValue();
            if (!label.isNull())
                object.insert(label, toJson(field.descriptorAtIndex(n + 1)));
        }
    }
    return object;
}

} // namespace

QJsonValue toJson(const AppleEventDescriptor& d)
{
    switch (d.kind()) {
    case AppleEventDescriptor::Kind::None:
    case AppleEventDescriptor::Kind::Event:
        return QJsonValue::Null;
    case AppleEventDescriptor::Kind::List: {
        QJsonArray array;
        for (qsizetype i = 1; i <= d.numberOfItems(); ++i)
            array.append(toJson(d.descriptorAtIndex(i)));
        return array;
    }
    case AppleEventDescriptor::Kind::Record:
        return recordToJson(d);
    case AppleEventDescriptor::Kind::Plain:
        break;
    }
    // Text is tried before the type is looked at. The test is for null, not for empty, so an empty
    // text stays "" in JSON.
    const QString text = d.stringValue();
    if (!text.isNull())
        return text;
    // The test is on the optional, not on the flag, so a false value is returned here too.
    if (const auto flag = d.booleanValue())
        return *flag;
    switch (d.descriptorType()) {
    case DescType::LongDateTime:
        if (const auto seconds = d.leadingValue<qint64>()) {
            if (const auto date = dateFromLongDateTime(*seconds))
                return date->toString(Qt::ISODate);
        }
        return QJsonValue::Null;
    case DescType::Enumerated:
        if (const auto code = d.enumCodeValue())
            return fourCharCodeText(*code);
        return QJsonValue::Null;
    case DescType::Type:
        if (const auto code = d.typeCodeValue())
            return fourCharCodeText(*code);
        return QJsonValue::Null;
    case DescType::Range:
        // Two 32-bit offsets, start then stop, copied out because the bytes need not be aligned.
        // Offsets 5 and 12 give location 5 and length 7; the subtraction is done in 64 bits so
        // that it cannot wrap.
        if (const QByteArray data = d.data(); data.size() >= 8) {
            quint32 start = 0;
            quint32 stop = 0;
            std::memcpy(&start, data.constData(), sizeof(start));
            std::memcpy(&stop, data.constData() + 4, sizeof(stop));
            return QJsonObject{{QStringLiteral("location"), qint64(start)},
                               {QStringLiteral("length"), qint64(stop) - qint64(start)}};
        }
        return QJsonValue::Null;
    default:
        return numberToJson(d);
    }
}

AppleEventDescriptor fromJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return AppleEventDescriptor::descriptorWithBoolean(value.toBool());
    case QJsonValue::Double: {
        // JSON has a single number type; the variant tells whether the value is held as an
        // integer. So 3 becomes a 32-bit integer, 3000000000 a 64-bit one, and 2.5 a double.
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong) {
            const qint64 n = number.toLongLong();
            if (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max())
                return AppleEventDescriptor::descriptorWithInt32(static_cast<qint32>(n));
            return AppleEventDescriptor::descriptorWithNativeValue(DescType::SInt64, n);
        }
        return AppleEventDescriptor::descriptorWithNativeValue(DescType::Float64, value.toDouble());
    }
    case QJsonValue::String:
        return AppleEventDescriptor::descriptorWithString(value.toString());
    case QJsonValue::Array: {
        // Index 0 appends, which keeps the array's order.
        AppleEventDescriptor list = AppleEventDescriptor::listDescriptor();
        for (const QJsonValue& item : value.toArray())
            list.insertDescriptorAtIndex(fromJson(item), 0);
        return list;
    }
    case QJsonValue::Object: {
        AppleEventDescriptor record = AppleEventDescriptor::recordDescriptor();
        const QJsonObject object = value.toObject();
        // An empty object gives a record without the user-field list.
        if (object.isEmpty())
            return record;
        AppleEventDescriptor fields = AppleEventDescriptor::listDescriptor();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // The label goes in before its value, the alternation recordToJson reads back: {"a":
            // 1, "b": 2} becomes the list "a", 1, "b", 2.
            fields.insertDescriptorAtIndex(AppleEventDescriptor::descriptorWithString(it.key()), 0);
            fields.insertDescriptorAtIndex(fromJson(it.value()), 0);
        }
        record.setDescriptorForKeyword(fields, DescType::UserRecordFields);
        return record;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return AppleEventDescriptor::nullDescriptor();
}

} // namespace carvello::platform::DescriptorJson

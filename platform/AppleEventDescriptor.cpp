/*
 * Builds, reads, compares and prints Apple-event descriptors, which are values of one class told
 * apart by kind_. The factories set the kind and type code; a plain descriptor then carries bytes
 * in data_, while lists, records and events carry nested descriptors in items_. Each typed reader
 * tests kind and type before it decodes the bytes, and answers with a null text or an empty
 * optional when they do not fit. Records and events share setKeyedItem for their keyed entries,
 * and description() and operator== descend through the nested items.
 */
#include "platform/AppleEventDescriptor.h"

#include <QStringList>

#include <algorithm>

namespace carvello::platform {

namespace {

// The integer division drops an odd last byte: 5 bytes from offset 0 give 2 units. The offset must
// not exceed the size, or the unit count could turn negative.
QString utf16FromBytes(const QByteArray& bytes, qsizetype offset, QSysInfo::Endian order)
{
    const qsizetype units = (bytes.size() - offset) / 2;
    QString text(units, Qt::Uninitialized);
    const auto* raw = reinterpret_cast<const uchar*>(bytes.constData() + offset);
    for (qsizetype i = 0; i < units; ++i) {
        const uchar first = raw[2 * i];
        const uchar second = raw[2 * i + 1];
        // The bytes 00 41 give 0x0041, "A", in big-endian order and 0x4100 in little-endian order.
        // Assembling the unit from single bytes also avoids any alignment demand on the data.
        text[i] = QChar(order == QSysInfo::BigEndian ? char16_t((first << 8) | second)
                                                     : char16_t((second << 8) | first));
    }
    return text;
}

QString textOfExternalUtf16(const QByteArray& bytes)
{
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<uchar>(bytes[0]);
        const auto b1 = static_cast<uchar>(bytes[1]);
        // The mark only selects the byte order; decoding starts at offset 2 so that it does not
        // become a character of the text.
        if (b0 == 0xFE && b1 == 0xFF)
            return utf16FromBytes(bytes, 2, QSysInfo::BigEndian);
        if (b0 == 0xFF && b1 == 0xFE)
            return utf16FromBytes(bytes, 2, QSysInfo::LittleEndian);
    }
    return utf16FromBytes(bytes, 0, QSysInfo::BigEndian);
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

std::optional<QDateTime> dateFromLongDateTime(qint64 seconds)
{
    // Seconds from 1904-01-01 to 1970-01-01; the bound keeps the milliseconds inside 64 bits.
    constexpr qint64 kEpochOffset = 2082844800;
    // 2^52 seconds are about 4.5e18 milliseconds, below the 64-bit maximum of about 9.2e18, which
    // leaves room for the epoch shift as well.
    constexpr qint64 kLimit = qint64(1) << 52;
    if (seconds > kLimit || seconds < -kLimit)
        return std::nullopt;
    // An input of 2082844800 gives 1970-01-01 00:00 UTC, and 0 gives 1904-01-01.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(seconds - kEpochOffset, Qt::UTC);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString fourCharCodeText(FourCharCode code)
{
    QString text;
    // Runs from the high byte to the low one, so the characters come out in the order in which
    // fourCharCode packed them.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<uchar>((code >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? QLatin1Char(static_cast<char>(c)) : QLatin1Char('?');
    }
    return text;
}

AppleEventDescriptor AppleEventDescriptor::nullDescriptor()
{
    return descriptorWithDescriptorType(DescType::Null, {});
}

AppleEventDescriptor AppleEventDescriptor::listDescriptor()
{
    AppleEventDescriptor d;
    d.kind_ = Kind::List;
    d.type_ = DescType::List;
    return d;
}

AppleEventDescriptor AppleEventDescriptor::recordDescriptor()
{
    AppleEventDescriptor d;
    d.kind_ = Kind::Record;
    d.type_ = DescType::Record;
    return d;
}

AppleEventDescriptor AppleEventDescriptor::descriptorWithString(const QString& text)
{
    // The length counts bytes, two per UTF-16 unit, and leaves out the terminating zero. "Ann" is
    // stored as 6 bytes.
    return descriptorWithDescriptorType(
        DescType::UnicodeText,
        QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
}

AppleEventDescriptor AppleEventDescriptor::descriptorWithDescriptorType(FourCharCode type, const QByteArray& data)
{
    AppleEventDescriptor d;
    // Type 0 is reserved for "no descriptor", so a plain descriptor never has it and the data is
    // dropped.
    if (type == 0)
        return d;
    d.kind_ = Kind::Plain;
    d.type_ = type;
    d.data_ = data;
    return d;
}

AppleEventDescriptor AppleEventDescriptor::descriptorWithBoolean(bool value)
{
    const char byte = value ? 1 : 0;
    return descriptorWithDescriptorType(DescType::Boolean, QByteArray(&byte, 1));
}

AppleEventDescriptor AppleEventDescriptor::descriptorWithInt32(qint32 value)
{
    return descriptorWithNativeValue(DescType::SInt32, value);
}

AppleEventDescriptor AppleEventDescriptor::appleEventWithEventClass(FourCharCode eventClass, FourCharCode eventID,
                                                                     const AppleEventDescriptor& target,
                                                                     qint16 returnID, qint32 transactionID)
{
    AppleEventDescriptor d;
    d.kind_ = Kind::Event;
    d.type_ = DescType::AppleEvent;
    d.eventClass_ = eventClass;
    d.eventID_ = eventID;
    d.returnID_ = returnID;
    d.transactionID_ = transactionID;
    // The target is itself a descriptor, which the class cannot hold by value. Copies of the event
    // share this one object, and it is const so that no copy can change it for the others.
    d.target_ = std::make_shared<const AppleEventDescriptor>(target);
    return d;
}

AppleEventDescriptor AppleEventDescriptor::descriptorAtIndex(qsizetype index) const
{
    if (index < 1 || index > numberOfItems())
        return {};
    return items_[static_cast<size_t>(index - 1)].second;
}

FourCharCode AppleEventDescriptor::keywordForDescriptorAtIndex(qsizetype index) const
{
    if (index < 1 || index > numberOfItems())
        return 0;
    return items_[static_cast<size_t>(index - 1)].first;
}

void AppleEventDescriptor::insertDescriptorAtIndex(const AppleEventDescriptor& descriptor, qsizetype index)
{
    if (kind_ != Kind::List || !descriptor.isValid())
        return;
    // Inserting at 1 puts the item in front and moves the rest up by one; in a list of two, index
    // 3 or 0 appends. List items carry the keyword 0.
    if (index < 1 || index > numberOfItems())
        items_.emplace_back(0, descriptor);
    else
        items_.insert(items_.begin() + (index - 1), Item(0, descriptor));
}

AppleEventDescriptor AppleEventDescriptor::descriptorForKeyword(FourCharCode keyword) const
{
    // List items are stored under keyword 0, so without this test a search for 0 would find the
    // first item of a list.
    if (kind_ != Kind::Record)
        return {};
    for (const Item& item : items_) {
        if (item.first == keyword)
            return item.second;
    }
    return {};
}

void AppleEventDescriptor::setDescriptorForKeyword(const AppleEventDescriptor& descriptor, FourCharCode keyword)
{
    if (kind_ == Kind::Record)
        setKeyedItem(descriptor, keyword);
}

// Keeps at most one item per keyword. A replaced item stays at its position, a new one goes to the
// end, so indexes of other items shift only on removal. The callers have checked the kind.
void AppleEventDescriptor::setKeyedItem(const AppleEventDescriptor& descriptor, FourCharCode keyword)
{
    auto it = std::find_if(items_.begin(), items_.end(), [keyword](const Item& i) { return i.first == keyword; });
    // Setting "no descriptor" means removal, for event parameters as well as record fields; an
    // unknown keyword is then left without effect.
    if (!descriptor.isValid()) {
        if (it != items_.end())
            items_.erase(it);
        return;
    }
    if (it != items_.end())
        it->second = descriptor;
    else
        items_.emplace_back(keyword, descriptor);
}

AppleEventDescriptor AppleEventDescriptor::targetDescriptor() const
{
    return target_ ? *target_ : AppleEventDescriptor();
}

AppleEventDescriptor AppleEventDescriptor::paramDescriptorForKeyword(FourCharCode keyword) const
{
    if (kind_ != Kind::Event)
        return {};
    for (const Item& item : items_) {
        if (item.first == keyword)
            return item.second;
    }
    return {};
}

void AppleEventDescriptor::setParamDescriptorForKeyword(const AppleEventDescriptor& descriptor, FourCharCode keyword)
{
    if (kind_ == Kind::Event)
        setKeyedItem(descriptor, keyword);
}

QString AppleEventDescriptor::stringValue() const
{
    if (kind_ != Kind::Plain)
        return {};
    switch (type_) {
    case DescType::Text:
    case DescType::StyledText:
    case DescType::UTF8Text:
        return QString::fromUtf8(data_);
    case DescType::IntlText:
        // Script code and language code come first, two bytes each.
        if (data_.size() < 4)
            return {};
        return QString::fromUtf8(data_.mid(4));
    case DescType::UnicodeText:
        // Native order is assumed and no byte-order mark is looked for, so one in the data stays
        // in the text as a character.
        return utf16FromBytes(data_, 0, QSysInfo::ByteOrder);
    case DescType::UTF16ExternalText:
        return textOfExternalUtf16(data_);
    default:
        return {};
    }
}

std::optional<bool> AppleEventDescriptor::booleanValue() const
{
    if (kind_ != Kind::Plain)
        return std::nullopt;
    switch (type_) {
    // For these two types the code itself is the value; the data is not looked at.
    case DescType::True:
        return true;
    case DescType::False:
        return false;
    case DescType::Boolean:
        if (data_.isEmpty())
            return std::nullopt;
        return data_[0] != 0;
    default:
        return std::nullopt;
    }
}

std::optional<qint32> AppleEventDescriptor::int32Value() const
{
    // No other integer type is converted: a 'shor' gives an empty result.
    if (kind_ != Kind::Plain || type_ != DescType::SInt32)
        return std::nullopt;
    return leadingValue<qint32>();
}

std::optional<FourCharCode> AppleEventDescriptor::enumCodeValue() const
{
    if (kind_ != Kind::Plain || type_ != DescType::Enumerated)
        return std::nullopt;
    return leadingValue<FourCharCode>();
}

std::optional<FourCharCode> AppleEventDescriptor::typeCodeValue() const
{
    if (kind_ != Kind::Plain || type_ != DescType::Type)
        return std::nullopt;
    return leadingValue<FourCharCode>();
}

AppleEventDescriptor AppleEventDescriptor::coerceToDescriptorType(FourCharCode type) const
{
    if (!isValid())
        return {};
    // Covers containers too: a list asked for as 'list' returns a copy of itself.
    if (type == type_)
        return *this;
    if (kind_ == Kind::Plain && type_ == DescType::Float128 && type == DescType::Float64) {
        // Needs as many bytes as the machine's own long double has, which differs between
        // platforms.
        const std::optional<long double> wide = leadingValue<long double>();
        if (!wide)
            return {};
        return descriptorWithNativeValue(DescType::Float64, static_cast<double>(*wide));
    }
    return {};
}

QString AppleEventDescriptor::description() const
{
    const QString code = QLatin1Char('\'') + fourCharCodeText(type_) + QLatin1Char('\'');
    switch (kind_) {
    case Kind::None:
        return QStringLiteral("(no descriptor)");
    case Kind::List: {
        QStringList parts;
        for (const Item& item : items_)
            parts << item.second.description();
        return code + QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Kind::Record:
    case Kind::Event: {
        QStringList parts;
        for (const Item& item : items_)
            parts << QLatin1Char('\'') + fourCharCodeText(item.first) + QStringLiteral("':")
                         + item.second.description();
        QString head = code;
        // An event shows its class and identifier after the type, as in
        // 'aevt'/'ascr'/'psbr'{'----':'long'(42)}.
        if (kind_ == Kind::Event)
            head += QStringLiteral("/'") + fourCharCodeText(eventClass_) + QStringLiteral("'/'")
                    + fourCharCodeText(eventID_) + QLatin1Char('\'');
        return head + QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Kind::Plain:
        break;
    }
    // The readers are tried in turn; a type that is not text gives a null string here and goes on
    // to the next test.
    const QString text = stringValue();
    if (!text.isNull())
        return code + QLatin1Char('(') + quoted(text) + QLatin1Char(')');
    if (type_ == DescType::Null)
        return code;
    if (const auto flag = booleanValue())
        return code + QLatin1Char('(') + (*flag ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')');
    if (const auto number = int32Value())
        return code + QLatin1Char('(') + QString::number(*number) + QLatin1Char(')');
    // Whatever no reader could decode is shown as hex: a 'shor' with the bytes 01 00 prints as
    // 'shor'($0100$), and a 'long' with fewer than 4 bytes ends here too.
    return code + QStringLiteral("($") + QString::fromLatin1(data_.toHex()) + QStringLiteral("$)");
}

bool operator==(const AppleEventDescriptor& a, const AppleEventDescriptor& b)
{
    if (a.kind_ != b.kind_ || a.type_ != b.type_ || a.data_ != b.data_ || a.items_ != b.items_
        || a.eventClass_ != b.eventClass_ || a.eventID_ != b.eventID_ || a.returnID_ != b.returnID_
        || a.transactionID_ != b.transactionID_)
        return false;
    // Both pointers must be set before they are followed. The targets are compared by content, so
    // events built separately can be equal.
    if (!a.target_ || !b.target_)
        return !a.target_ && !b.target_;
    return *a.target_ == *b.target_;
}

} // namespace carvello::platform

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace carvello::platform {

// A four-character code ('long', 'utxt', 'ldt '), first character in the high byte.
using FourCharCode = quint32;

constexpr FourCharCode fourCharCode(const char (&code)[5])
{
    return (FourCharCode(static_cast<unsigned char>(code[0])) << 24)
           | (FourCharCode(static_cast<unsigned char>(code[1])) << 16)
           | (FourCharCode(static_cast<unsigned char>(code[2])) << 8)
           | FourCharCode(static_cast<unsigned char>(code[3]));
}

// The four characters of a code ("long"); bytes outside printable ASCII read as "?".
QString fourCharCodeText(FourCharCode code);

// The point in time of a long date-time (signed seconds from 1 January 1904, 00:00 UTC); empty when
// it lies beyond what a date can hold.
std::optional<QDateTime> dateFromLongDateTime(qint64 seconds);

// An Apple-event descriptor: a type code with its data bytes, a list of descriptors (numbered
// from 1), a record of descriptors keyed by four-character codes, or a complete Apple event with
// its parameters. A default-constructed descriptor is "no descriptor" (type 0). Numbers in the data
// are in the machine's native byte order. Every reader checks the data length before it reads.
class AppleEventDescriptor {
public:
    enum class Kind { None, Plain, List, Record, Event };

    AppleEventDescriptor() = default;

    // The null descriptor ('null', no data).
    static AppleEventDescriptor nullDescriptor();
    // An empty list ('list').
    static AppleEventDescriptor listDescriptor();
    // An empty record ('reco').
    static AppleEventDescriptor recordDescriptor();
    // A Unicode-text descriptor ('utxt', native UTF-16); an absent text gives empty data.
    static AppleEventDescriptor descriptorWithString(const QString& text);
    // A descriptor of any type holding a copy of the bytes; type 0 gives no descriptor.
    static AppleEventDescriptor descriptorWithDescriptorType(FourCharCode type, const QByteArray& data);
    // A descriptor holding the native bytes of a plain value (a number, a code).
    template <typename T>
    static AppleEventDescriptor descriptorWithNativeValue(FourCharCode type, const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return descriptorWithDescriptorType(
            type, QByteArray(reinterpret_cast<const char*>(&value), static_cast<qsizetype>(sizeof(T))));
    }
    // 'bool' with one byte 1 or 0.
    static AppleEventDescriptor descriptorWithBoolean(bool value);
    // 'long' with the 4 native bytes of the value.
    static AppleEventDescriptor descriptorWithInt32(qint32 value);
    // An Apple event ('aevt') of a class and identifier, addressed to a target, without parameters.
    static AppleEventDescriptor appleEventWithEventClass(FourCharCode eventClass, FourCharCode eventID,
                                                         const AppleEventDescriptor& target, qint16 returnID,
                                                         qint32 transactionID);

    Kind kind() const { return kind_; }
    // True unless this is "no descriptor".
    bool isValid() const { return kind_ != Kind::None; }
    // The type code: 0 for no descriptor, 'list', 'reco' and 'aevt' for the containers.
    FourCharCode descriptorType() const { return type_; }
    // The data bytes of a plain descriptor; empty for containers.
    QByteArray data() const { return data_; }

    // Items of a list, fields of a record, parameters of an event; 0 for a plain descriptor.
    qsizetype numberOfItems() const { return static_cast<qsizetype>(items_.size()); }
    // Item at a 1-based index; no descriptor when the index is out of range or this holds no items.
    AppleEventDescriptor descriptorAtIndex(qsizetype index) const;
    // Keyword of the record field or event parameter at a 1-based index; 0 when out of range.
    FourCharCode keywordForDescriptorAtIndex(qsizetype index) const;
    // Inserts into a list at a 1-based index (0 or past the end appends); ignored on other kinds or
    // for no descriptor.
    void insertDescriptorAtIndex(const AppleEventDescriptor& descriptor, qsizetype index);
    // Record field under a keyword; no descriptor when absent.
    AppleEventDescriptor descriptorForKeyword(FourCharCode keyword) const;
    // Sets (replaces) a record field; ignored on other kinds; no descriptor removes the field.
    void setDescriptorForKeyword(const AppleEventDescriptor& descriptor, FourCharCode keyword);

    // Apple-event attributes (0 / no descriptor on other kinds).
    FourCharCode eventClass() const { return eventClass_; }
    FourCharCode eventID() const { return eventID_; }
    qint16 returnID() const { return returnID_; }
    qint32 transactionID() const { return transactionID_; }
    AppleEventDescriptor targetDescriptor() const;
    // Event parameter under a keyword; no descriptor when absent.
    AppleEventDescriptor paramDescriptorForKeyword(FourCharCode keyword) const;
    // Sets (replaces) an event parameter; ignored on other kinds.
    void setParamDescriptorForKeyword(const AppleEventDescriptor& descriptor, FourCharCode keyword);

    // The text of the six text types ('TEXT', 'STXT' and 'utf8' as UTF-8, 'itxt' after its 4-byte
    // script header, 'utxt' native UTF-16, 'ut16' UTF-16 by its byte-order mark, else big-endian);
    // an incomplete last UTF-16 unit is left out. The null text for other types or a short 'itxt'.
    QString stringValue() const;
    // 'bool' (first byte not 0), 'true', 'fals'; empty for other types or 'bool' without data.
    std::optional<bool> booleanValue() const;
    // 'long' read from its first 4 bytes; empty for other types or fewer bytes.
    std::optional<qint32> int32Value() const;
    // 'enum' / 'type' read as a code from the first 4 bytes; empty for other types or fewer bytes.
    std::optional<FourCharCode> enumCodeValue() const;
    std::optional<FourCharCode> typeCodeValue() const;
    // The first sizeof(T) data bytes as a native T; empty when the data is shorter.
    template <typename T>
    std::optional<T> leadingValue() const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (data_.size() < static_cast<qsizetype>(sizeof(T)))
            return std::nullopt;
        T value;
        std::memcpy(&value, data_.constData(), sizeof(T));
        return value;
    }
    // This descriptor as the type: itself for its own type, 'ldbl' to 'doub' by narrowing; no
    // descriptor when there is no such coercion or the data is too short.
    AppleEventDescriptor coerceToDescriptorType(FourCharCode type) const;

    // A readable form for log lines: 'long'(42), 'utxt'("Ann"), 'list'{...}.
    QString description() const;

    friend bool operator==(const AppleEventDescriptor& a, const AppleEventDescriptor& b);

private:
    using Item = std::pair<FourCharCode, AppleEventDescriptor>;
    void setKeyedItem(const AppleEventDescriptor& descriptor, FourCharCode keyword);

    Kind kind_ = Kind::None;
    FourCharCode type_ = 0;
    QByteArray data_;
    std::vector<Item> items_; // list items (keyword 0), record fields, event parameters
    FourCharCode eventClass_ = 0;
    FourCharCode eventID_ = 0;
    qint16 returnID_ = 0;
    qint32 transactionID_ = 0;
    std::shared_ptr<const AppleEventDescriptor> target_;
};

// Codes the bridge uses.
namespace DescType {
inline constexpr FourCharCode Text = fourCharCode("TEXT");
inline constexpr FourCharCode StyledText = fourCharCode("STXT");
inline constexpr FourCharCode IntlText = fourCharCode("itxt");
inline constexpr FourCharCode UTF8Text = fourCharCode("utf8");
inline constexpr FourCharCode UnicodeText = fourCharCode("utxt");
inline constexpr FourCharCode UTF16ExternalText = fourCharCode("ut16");
inline constexpr FourCharCode Boolean = fourCharCode("bool");
inline constexpr FourCharCode True = fourCharCode("true");
inline constexpr FourCharCode False = fourCharCode("fals");
inline constexpr FourCharCode SInt16 = fourCharCode("shor");
inline constexpr FourCharCode SInt32 = fourCharCode("long");
inline constexpr FourCharCode SInt64 = fourCharCode("comp");
inline constexpr FourCharCode UInt32 = fourCharCode("magn");
inline constexpr FourCharCode Float32 = fourCharCode("sing");
inline constexpr FourCharCode Float64 = fourCharCode("doub");
inline constexpr FourCharCode Float128 = fourCharCode("ldbl");
inline constexpr FourCharCode LongDateTime = fourCharCode("ldt ");
inline constexpr FourCharCode List = fourCharCode("list");
inline constexpr FourCharCode Record = fourCharCode("reco");
inline constexpr FourCharCode Enumerated = fourCharCode("enum");
inline constexpr FourCharCode Type = fourCharCode("type");
inline constexpr FourCharCode Null = fourCharCode("null");
inline constexpr FourCharCode UserRecordFields = fourCharCode("usrf");
inline constexpr FourCharCode AppleEvent = fourCharCode("aevt");
inline constexpr FourCharCode Range = fourCharCode("rang");
inline constexpr FourCharCode RangeStart = fourCharCode("star");
inline constexpr FourCharCode RangeStop = fourCharCode("stop");
inline constexpr FourCharCode ProcessSerialNumber = fourCharCode("psn ");
} // namespace DescType

// Event classes, identifiers and parameter keywords.
namespace AECode {
inline constexpr FourCharCode AppleScriptSuite = fourCharCode("ascr");
inline constexpr FourCharCode SubroutineEvent = fourCharCode("psbr");
inline constexpr FourCharCode SubroutineName = fourCharCode("snam");
inline constexpr FourCharCode DirectObject = fourCharCode("----");
inline constexpr FourCharCode CoreSuite = fourCharCode("aevt");
} // namespace AECode

} // namespace carvello::platform

Q_DECLARE_METATYPE(carvello::platform::AppleEventDescriptor)

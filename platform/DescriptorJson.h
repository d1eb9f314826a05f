#pragma once

#include "platform/AppleEventDescriptor.h"

#include <QJsonValue>

namespace carvello::platform {

// How AppleScript values travel to and from script programs and the bus: as JSON.
namespace DescriptorJson {

// The JSON form of a descriptor: texts as strings, booleans, integer and real numbers, 'null' as
// null, lists as arrays, records as objects (user fields under their labels, other fields under
// their four-character code), dates as ISO 8601 text, codes ('enum', 'type') as their four
// characters, ranges as {"location", "length"}. Types without such a form (and no descriptor)
// give null.
QJsonValue toJson(const AppleEventDescriptor& descriptor);

// The descriptor of a JSON value, as an AppleScript result would hold it: null gives 'null', a
// boolean 'bool', an integer 'long' (or 'comp' beyond 32 bits), another number 'doub', a string
// 'utxt', an array a list, an object a record whose user fields hold the members in key order.
AppleEventDescriptor fromJson(const QJsonValue& value);

} // namespace DescriptorJson
} // namespace carvello::platform

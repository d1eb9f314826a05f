#pragma once

#include <QMetaType>

namespace carvello::platform {

// The integer kinds a QVariant holds (characters included, booleans not).
constexpr bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// What a number object holds: an integer, a real or a boolean.
constexpr bool isNumberType(int typeId)
{
    return isIntegerType(typeId) || typeId == QMetaType::Double || typeId == QMetaType::Float
        || typeId == QMetaType::Bool;
}

} // namespace carvello::platform

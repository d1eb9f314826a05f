#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace carvello::platform {

// Property lists (XML, and binary on reading) to and from QVariant trees: dictionaries become
// QVariantMap, arrays QVariantList, integers qlonglong, reals double, booleans bool, dates QDateTime,
// data QByteArray, strings QString.
namespace PropertyList {

// The value a property list holds; an invalid QVariant when the bytes are not a property list.
QVariant fromBytes(const QByteArray& bytes);
// An XML property list of the value; values of other types are written as their text.
QByteArray toXml(const QVariant& value);

// Reads a property-list file; invalid when missing or unreadable.
QVariant readFile(const QString& path);
// Writes an XML property-list file atomically (write to a temporary file, then rename); true on success.
bool writeFile(const QString& path, const QVariant& value);

} // namespace PropertyList
} // namespace carvello::platform

#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace carvello::platform {

// Property lists (XML, and binary on reading) to and from QVariant trees: dictionaries become
// QVariantMap, arrays QVariantList, integers qlonglong, reals double, booleans bool, dates QDateTime,
// data QByteArray, strings QString.
namespace PropertyList {

// The value a property list holds; an invalid QVariant when the bytes are not a property list. A
// value the format cannot carry (a text holding a NUL character) is left out of its dictionary or
// array, and problem (when given) says which; problem stays null when everything was read.
QVariant fromBytes(const QByteArray& bytes, QString* problem = nullptr);

// Why the value cannot be written as a property list (a text or key holding a NUL character, a date
// the format cannot count); null when it can. Values of other types are written as their text.
QString unwritableReason(const QVariant& value);

// An XML property list of the value; empty when unwritableReason is not null.
QByteArray toXml(const QVariant& value);

// Reads a property-list file; invalid when missing or unreadable. problem (when given) says why the
// file or part of it could not be read, and stays null when it was read whole or does not exist.
QVariant readFile(const QString& path, QString* problem = nullptr);
// Writes an XML property-list file atomically (a new file renamed over the old one, so other names
// of the old file keep its bytes); true on success, else error (when given) says why.
bool writeFile(const QString& path, const QVariant& value, QString* error = nullptr);

} // namespace PropertyList
} // namespace carvello::platform

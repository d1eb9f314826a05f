#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace carvello::utilities {

// Value at a dotted key path ("nameDict.first") inside nested maps; an invalid QVariant when any
// step is missing or is not a map.
QVariant valueForKeyPath(const QVariantMap& map, const QString& keyPath);

// Sets the value at a dotted key path, creating the intermediate maps that are missing (a step that
// holds something other than a map is replaced by a map). An invalid value removes the last key.
void setValueForKeyPath(QVariantMap& map, const QString& keyPath, const QVariant& value);

// The text a value holds, or the absent (null) text when there is none.
QString textValue(const QVariant& value);

// True when the value is absent: invalid, null, or a null text.
bool isAbsent(const QVariant& value);

} // namespace carvello::utilities

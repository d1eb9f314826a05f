#pragma once

#include "platform/ABMultiValue.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace carvello::testing {

// A multi-value of the (value, label) entries; the one at primaryIndex is primary (-1: none chosen).
inline platform::ABMultiValue multi(const std::vector<std::pair<QVariant, QString>>& entries, int primaryIndex = -1)
{
    platform::ABMultiValue value;
    for (const auto& [v, label] : entries)
        value.addValueWithLabel(v, label);
    if (primaryIndex >= 0)
        value.setPrimaryIdentifier(value.identifierAtIndex(primaryIndex));
    return value;
}

} // namespace carvello::testing

/*
 * Compares two values for the sorting templates of the header.
 */
#include "model/SortDescriptor.h"

namespace carvello::model::detail {

int compareSortValues(const QVariant& a, const QVariant& b)
{
    const bool aAbsent = !a.isValid() || a.isNull();
    const bool bAbsent = !b.isValid() || b.isNull();
    // With a absent and b present this is 0 - 1 = -1, so a comes first; two absent values give 0.
    if (aAbsent || bAbsent)
        return int(bAbsent) - int(aAbsent);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    // Values that cannot be ordered count as equal.
    return 0;
}

} // namespace carvello::model::detail

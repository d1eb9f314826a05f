#pragma once

#include "model/CarvelloManagedObject.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <algorithm>

namespace carvello::model {

// One key of an ordering. Texts compare plainly (code unit by code unit, case-sensitive), numbers
// by value; an absent value comes before any other.
struct SortDescriptor {
    QString key;
    bool ascending = true;
};

namespace detail {

// Negative, 0 or positive as a orders before, with or after b.
int compareSortValues(const QVariant& a, const QVariant& b);

template <class Item, class ValueOf>
void sortByDescriptors(QList<Item>& items, const QList<SortDescriptor>& descriptors, ValueOf valueOf)
{
    std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        for (const SortDescriptor& descriptor : descriptors) {
            const int order = compareSortValues(valueOf(a, descriptor.key), valueOf(b, descriptor.key));
            if (order != 0)
                return descriptor.ascending ? order < 0 : order > 0;
        }
        return false;
    });
}

} // namespace detail

// The objects ordered by the values of the descriptors' keys, the first key first; equal ones keep
// their order.
template <class T>
QList<T*> sortedUsingDescriptors(QList<T*> objects, const QList<SortDescriptor>& descriptors)
{
    detail::sortByDescriptors(objects, descriptors,
                              [](const T* object, const QString& key) { return object->value(key); });
    return objects;
}

// The same for dictionaries (QVariantMap items), by their entries.
inline QVariantList sortedUsingDescriptors(QVariantList maps, const QList<SortDescriptor>& descriptors)
{
    detail::sortByDescriptors(maps, descriptors,
                              [](const QVariant& map, const QString& key) { return map.toMap().value(key); });
    return maps;
}

} // namespace carvello::model

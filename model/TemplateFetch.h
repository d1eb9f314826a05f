#pragma once

#include "model/ManagedObjectContext.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <algorithm>

namespace carvello::model::detail {

// A named template run in a context. `templateMissing` stands for the case the lookups treat as a
// caught exception: the model holds no such template (the result is then not ok, without rows).
struct TemplateFetch {
    FetchResult result;
    bool templateMissing = false;
};

TemplateFetch fetchFromTemplate(ManagedObjectContext* context, const QString& templateName, const QVariantMap& variables);

// "(<Country p3>, <Country p9>)": the objects of a result, for log lines.
QString describeObjects(const QList<CarvelloManagedObject*>& objects);

// Sorts ascending by a text, with the plain (case-sensitive, code-unit) comparison; stable.
template <class T>
void sortByText(QList<T*>& objects, QString (T::*key)() const)
{
    std::stable_sort(objects.begin(), objects.end(), [key](const T* a, const T* b) { return (a->*key)() < (b->*key)(); });
}

} // namespace carvello::model::detail

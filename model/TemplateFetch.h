#pragma once

#include "model/ManagedObjectContext.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace carvello::model::detail {

// A named template run in a context. `templateMissing` stands for the case the lookups treat as a
// caught exception: the model holds no such template (the result is then not ok, without rows).
struct TemplateFetch {
    FetchResult result;
    bool templateMissing = false;
};

TemplateFetch fetchFromTemplate(ManagedObjectContext* context, const QString& templateName, const QVariantMap& variables);

// The condition of the word templates on "stringVal" and the variable `value`: equal apart from
// case, or, for a value holding "*", matching it as a pattern. Plain words are compared by the
// collation alone, without calling the pattern function.
inline QString wordMatchCondition()
{
    return QStringLiteral("(\"stringVal\" = :value COLLATE CARVELLO_NOCASE"
                          " OR (instr(:value, '*') > 0 AND carvello_match(\"stringVal\", :value)))");
}

// "(<Country p3>, <Country p9>)": the objects of a result, for log lines.
QString describeObjects(const QList<CarvelloManagedObject*>& objects);

// Sorts ascending by a text, with the plain (case-sensitive, code-unit) comparison; stable.
template <class T>
void sortByText(QList<T*>& objects, QString (T::*key)() const)
{
    QList<std::pair<QString, T*>> keyed;
    keyed.reserve(objects.size());
    for (T* object : objects)
        keyed.append({(object->*key)(), object});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 0; i < keyed.size(); ++i)
        objects[i] = keyed[i].second;
}

} // namespace carvello::model::detail

/*
 * Builds fetch requests through three static functions, since the constructor is private; the
 * finished request offers getters only, so its condition and variables are settled when it is
 * built.
 */
#include "model/FetchRequest.h"

namespace carvello::model {

FetchRequest FetchRequest::allOfEntity(const QString& entityName)
{
    FetchRequest request;
    request.entityName_ = entityName;
    request.name_ = QStringLiteral("all") + entityName;
    // As an SQL condition, 1 holds for each row, so this request can be run like one with a real
    // condition.
    request.predicate_ = QStringLiteral("1");
    return request;
}

FetchRequest FetchRequest::withPredicate(const QString& entityName, const QString& name, const QString& predicate,
                                         const QVariantMap& variables)
{
    FetchRequest request;
    request.entityName_ = entityName;
    request.name_ = name;
    request.predicate_ = predicate;
    request.variables_ = variables;
    return request;
}

FetchRequest FetchRequest::fromTemplate(const FetchRequestTemplate& fetchTemplate, const QVariantMap& variables)
{
    FetchRequest request;
    request.entityName_ = fetchTemplate.entityName;
    request.name_ = fetchTemplate.name;
    request.predicate_ = fetchTemplate.predicate;
    request.sortOrder_ = fetchTemplate.sortOrder;
    request.variables_ = variables;
    return request;
}

} // namespace carvello::model

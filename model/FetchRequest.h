#pragma once

#include <QString>
#include <QVariantMap>

namespace carvello::model {

// A named fetch of the model: the entity, the condition over its columns written in SQL with
// substitution variables as named parameters (":countryCode"), and the sort order ("" keeps
// insertion order). Templates are written in code; values only ever reach them as bound parameters.
struct FetchRequestTemplate {
    QString name;
    QString entityName;
    QString predicate;
    QString sortOrder;
};

// What a fetch runs: a template with its substitution variables, or every object of an entity.
// Variables hold texts, numbers, booleans, objects (as CarvelloManagedObject*) or lists of texts.
class FetchRequest {
public:
    // Every object of the entity, in insertion order.
    static FetchRequest allOfEntity(const QString& entityName);
    // The objects of the entity a condition of the object layer selects (the condition written in
    // code, values bound as variables); `name` tells the fetch apart from others of the entity.
    static FetchRequest withPredicate(const QString& entityName, const QString& name, const QString& predicate,
                                      const QVariantMap& variables);
    // The template filled with the variables (a variable the template names but the map lacks is
    // absent, which matches no stored value).
    static FetchRequest fromTemplate(const FetchRequestTemplate& fetchTemplate, const QVariantMap& variables);

    QString entityName() const { return entityName_; }
    // The template's name, or "all" followed by the entity name.
    QString name() const { return name_; }
    QString predicate() const { return predicate_; }
    QString sortOrder() const { return sortOrder_; }
    const QVariantMap& variables() const { return variables_; }

private:
    FetchRequest() = default;

    QString entityName_;
    QString name_;
    QString predicate_;
    QString sortOrder_;
    QVariantMap variables_;
};

} // namespace carvello::model

#pragma once

#include "model/EntityDescription.h"
#include "model/FetchRequest.h"

#include <QHash>
#include <QList>
#include <QPair>

#include <memory>
#include <optional>
#include <vector>

namespace carvello::model {

// The data model: every entity of the store with its properties, and the named fetch templates.
class ManagedObjectModel {
public:
    // The application's model: the entities and templates of every entity class of this folder.
    static std::unique_ptr<ManagedObjectModel> mergedModel();

    ManagedObjectModel(std::vector<EntityDescription> entities, QList<FetchRequestTemplate> templates);
    ManagedObjectModel(const ManagedObjectModel&) = delete;
    ManagedObjectModel& operator=(const ManagedObjectModel&) = delete;

    // The entity of that name; nullptr when the model has none.
    const EntityDescription* entity(const QString& name) const;
    const std::vector<EntityDescription>& entities() const { return entities_; }

    // The template of that name; nullptr when the model holds none.
    const FetchRequestTemplate* fetchRequestTemplate(const QString& name) const;
    // The named template filled with the variables; nullopt when the model holds no such template.
    std::optional<FetchRequest> fetchRequestFromTemplateWithName(const QString& name, const QVariantMap& variables) const;

    // A reference to an entity's objects from elsewhere: a to-one slot of another entity, or a
    // column of a join table.
    struct ToOneReference {
        const EntityDescription* entity;
        int slot;
    };
    struct JoinReference {
        QString table;
        QString column;
    };
    QList<ToOneReference> toOneReferencesTo(const QString& entityName) const;
    QList<JoinReference> joinReferencesTo(const QString& entityName) const;
    // Every join table name.
    QStringList joinTables() const;

private:
    void resolveRelationships();

    std::vector<EntityDescription> entities_;
    QHash<QString, int> entityIndex_;
    QHash<QString, FetchRequestTemplate> templates_;
    QHash<QString, QList<ToOneReference>> toOneReferences_;
    QHash<QString, QList<JoinReference>> joinReferences_;
    QStringList joinTables_;
};

} // namespace carvello::model

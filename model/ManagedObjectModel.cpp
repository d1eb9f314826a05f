/*
 * Builds the data model from the entity descriptions and fetch templates that the entity classes
 * supply, and works out how the entities refer to one another. Construction does the whole job:
 * entities are numbered and indexed by name, templates are indexed, then relationships are
 * resolved. That last step decides for each to-many relationship whether a foreign key on the
 * other entity or a join table carries it. The lookups afterwards only read the finished tables,
 * and the pointers they hand out are good only while the model lives.
 */
#include "model/ManagedObjectModel.h"

#include "model/Country.h"
#include "model/Gender.h"
#include "model/OmbrelOwner.h"
#include "model/PhoneFormat.h"
#include "model/Region.h"
#include "model/State.h"
#include "model/Support.h"

namespace carvello::model {

std::unique_ptr<ManagedObjectModel> ManagedObjectModel::mergedModel()
{
    // The order here becomes the order of entities() and sets each model index, so an entry
    // inserted in the middle shifts the indexes of those after it.
    std::vector<EntityDescription> entities;
    entities.push_back(Country::entityDescription());
    entities.push_back(Region::entityDescription());
    entities.push_back(State::entityDescription());
    entities.push_back(Region::areaCodeEntityDescription());
    entities.push_back(PhoneFormat::entityDescription());
    entities.push_back(Support::entityDescription());
    entities.push_back(Gender::entityDescription());
    entities.push_back(OmbrelOwner::entityDescription());

    QList<FetchRequestTemplate> templates;
    templates << Country::fetchRequestTemplates() << Region::fetchRequestTemplates()
              << State::fetchRequestTemplates() << PhoneFormat::fetchRequestTemplates()
              << Support::fetchRequestTemplates() << Gender::fetchRequestTemplates();
    return std::make_unique<ManagedObjectModel>(std::move(entities), std::move(templates));
}

ManagedObjectModel::ManagedObjectModel(std::vector<EntityDescription> entities, QList<FetchRequestTemplate> templates)
    : entities_(std::move(entities))
{
    for (int i = 0; i < int(entities_.size()); ++i) {
        entities_[i].setModelIndex(i);
        // When two entities share a name, the later one wins the lookup, though both stay in
        // entities_.
        entityIndex_.insert(entities_[i].name(), i);
    }
    for (const FetchRequestTemplate& fetchTemplate : templates)
        templates_.insert(fetchTemplate.name, fetchTemplate);
    // Has to come last: it finds destinations through entityIndex_ and keeps pointers to elements
    // of entities_, which must not be resized or reordered from here on.
    resolveRelationships();
}

void ManagedObjectModel::resolveRelationships()
{
    // First pass: files each to-one slot under the entity it points to.
    for (EntityDescription& owner : entities_) {
        for (int slot = 0; slot < owner.slotCount(); ++slot) {
            if (owner.slot(slot).isRelationship)
                toOneReferences_[owner.slot(slot).destinationEntity].append({&owner, slot});
        }
    }
    for (EntityDescription& owner : entities_) {
        for (ToManyRelationship& declared : owner.mutableToManyRelationships()) {
            ToManyRelationship* relationship = &declared;
            const EntityDescription* destination = entity(relationship->destinationEntity);
            const int inverseSlot = destination && !relationship->inverseName.isEmpty()
                ? destination->slotOf(relationship->inverseName) : -1;
            // With a to-one inverse, the objects on the other side already hold the key, so no
            // join table is needed. An unknown destination or an empty inverse name leaves -1 and
            // goes on to the join table.
            if (inverseSlot >= 0 && destination->slot(inverseSlot).isRelationship) {
                relationship->viaInverseForeignKey = true;
                relationship->inverseSlot = inverseSlot;
                continue;
            }
            // Both sides of a to-many pair name the same table: the one of the side whose
            // "Entity.key" sorts first.
            const QString ownSide = owner.name() + QLatin1Char('.') + relationship->name;
            const QString otherSide = relationship->inverseName.isEmpty()
                ? QString() : relationship->destinationEntity + QLatin1Char('.') + relationship->inverseName;
            // Comparing the names gives both sides the same answer whichever is visited first. If
            // A.b and C.d are inverses, both arrive at Z_A_b, with A as source and C as target.
            const bool ownFirst = otherSide.isEmpty() || ownSide < otherSide;
            QString canonical = ownFirst ? ownSide : otherSide;
            canonical.replace(QLatin1Char('.'), QLatin1Char('_'));
            relationship->joinTable = QStringLiteral("Z_") + canonical;
            relationship->ownerIsJoinSource = ownFirst;
            if (!joinTables_.contains(relationship->joinTable))
                joinTables_.append(relationship->joinTable);
            const JoinReference ownReference{relationship->joinTable,
                                             ownFirst ? QStringLiteral("Z_SOURCE") : QStringLiteral("Z_TARGET")};
            const JoinReference otherReference{relationship->joinTable,
                                               ownFirst ? QStringLiteral("Z_TARGET") : QStringLiteral("Z_SOURCE")};
            // Each side of a pair registers both columns, so the second side finds them already
            // listed. An entity related to itself keeps both entries, since their columns differ.
            auto addReference = [this](const QString& entityName, const JoinReference& reference) {
                QList<JoinReference>& list = joinReferences_[entityName];
                for (const JoinReference& existing : list) {
                    if (existing.table == reference.table && existing.column == reference.column)
                        return;
                }
                list.append(reference);
            };
            addReference(owner.name(), ownReference);
            addReference(relationship->destinationEntity, otherReference);
        }
    }
}

const EntityDescription* ManagedObjectModel::entity(const QString& name) const
{
    const auto it = entityIndex_.constFind(name);
    return it == entityIndex_.constEnd() ? nullptr : &entities_[it.value()];
}

const FetchRequestTemplate* ManagedObjectModel::fetchRequestTemplate(const QString& name) const
{
    const auto it = templates_.constFind(name);
    return it == templates_.constEnd() ? nullptr : &it.value();
}

std::optional<FetchRequest> ManagedObjectModel::fetchRequestFromTemplateWithName(const QString& name,
                                                                                 const QVariantMap& variables) const
{
    const FetchRequestTemplate* fetchTemplate = fetchRequestTemplate(name);
    if (!fetchTemplate)
        return std::nullopt;
    return FetchRequest::fromTemplate(*fetchTemplate, variables);
}

QList<ManagedObjectModel::ToOneReference> ManagedObjectModel::toOneReferencesTo(const QString& entityName) const
{
    // An unknown name and an entity that nothing refers to both give an empty list.
    return toOneReferences_.value(entityName);
}

QList<ManagedObjectModel::JoinReference> ManagedObjectModel::joinReferencesTo(const QString& entityName) const
{
    return joinReferences_.value(entityName);
}

QStringList ManagedObjectModel::joinTables() const
{
    return joinTables_;
}

} // namespace carvello::model

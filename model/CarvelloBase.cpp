/*
 * Gives entity objects their common behaviour: a description that begins with the shared
 * attributes, time stamps on insertion and update, validation that logs its failures, and a fetch
 * of the active objects by template. The stamps go into slots that the description declares, so
 * slot numbers and attribute names have to stay in step.
 */
#include "model/CarvelloBase.h"

#include "model/ManagedObjectContext.h"
#include "model/ManagedObjectModel.h"
#include "utilities/Log.h"

namespace carvello::model {

using utilities::format;
using utilities::Log::logAlways;

EntityDescription CarvelloBase::baseEntity(const QString& name, EntityDescription::Factory factory)
{
    EntityDescription entity(name, std::move(factory));
    entity.attribute(DateCreatedSlot, QStringLiteral("dateCreated"), AttributeType::Date)
        .attribute(DateLastModifiedSlot, QStringLiteral("dateLastModified"), AttributeType::Date)
        .attribute(DateMadeInactiveSlot, QStringLiteral("dateMadeInactive"), AttributeType::Date)
        .attribute(DateLastSyncedSlot, QStringLiteral("dateLastSynced"), AttributeType::Date)
        .attribute(IsActiveSlot, QStringLiteral("isActive"), AttributeType::Boolean)
        .attribute(CommentSlot, QStringLiteral("comment"), AttributeType::Text)
        .attribute(SourceSlot, QStringLiteral("source"), AttributeType::Text);
    return entity;
}

void CarvelloBase::awakeFromInsert()
{
    // The clock is read once, so both dates of a new object are exactly equal; two readings could
    // differ by a millisecond.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    setDateLastModified(now);
    setDateCreated(now);
}

bool CarvelloBase::validateForUpdate()
{
    // Stamped before the constraints are checked, so the new date stays on the object even when
    // validation fails.
    setPrimitiveSlotValue(DateLastModifiedSlot, QDateTime::currentDateTimeUtc());
    if (CarvelloManagedObject::validateForUpdate())
        return true;
    logAlways(format("***  %@ ERROR ***", entityName()));
    logAlways(format("Object: %@ ", description()));
    return false;
}

bool CarvelloBase::validateForInsert()
{
    if (CarvelloManagedObject::validateForInsert())
        return true;
    logAlways(format("***  %@ ERROR ***  ", entityName()));
    logAlways(format("Object: %@ ", description()));
    logAlways(format("Error: %@ ", validationProblem()));
    return false;
}

QList<CarvelloManagedObject*> CarvelloBase::allActiveInContext(const QString& entityName, ManagedObjectContext* context)
{
    if (!context)
        return {};
    // The entity name is appended as it stands: "Country" asks for the template
    // "allActiveCountry".
    const std::optional<FetchRequest> request =
        context->managedObjectModel().fetchRequestFromTemplateWithName(QStringLiteral("allActive") + entityName, {});
    if (!request)
        return {};
    // A failed fetch gives the same empty list as a fetch without matches, so callers cannot tell
    // the two apart.
    const FetchResult result = context->executeFetchRequest(*request);
    return result.ok ? result.objects : QList<CarvelloManagedObject*>();
}

} // namespace carvello::model

#include "model/CarvelloBase.h"

namespace carvello::model {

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
    const QDateTime now = QDateTime::currentDateTimeUtc();
    setDateLastModified(now);
    setDateCreated(now);
}

bool CarvelloBase::validateForUpdate()
{
    setPrimitiveSlotValue(DateLastModifiedSlot, QDateTime::currentDateTimeUtc());
    return true;
}

} // namespace carvello::model

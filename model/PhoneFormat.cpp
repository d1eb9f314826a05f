#include "model/PhoneFormat.h"

#include "model/ManagedObjectContext.h"

namespace carvello::model {

EntityDescription PhoneFormat::entityDescription()
{
    EntityDescription entity =
        baseEntity(entityName(), [] { return std::unique_ptr<CarvelloManagedObject>(new PhoneFormat); });
    entity.attribute(InitialCharacterSlot, QStringLiteral("initialCharacter"), AttributeType::Text)
        .attribute(FormattingStringSlot, QStringLiteral("formattingString"), AttributeType::Text)
        .attribute(DigitCountSlot, QStringLiteral("digitCount"), AttributeType::Integer)
        .index(QStringLiteral("PhoneFormat_digitCount"), QStringLiteral("\"digitCount\""));
    return entity;
}

QList<FetchRequestTemplate> PhoneFormat::fetchRequestTemplates()
{
    // Insertion order decides ties between formats of the same length.
    return {{QStringLiteral("numDigits"), entityName(), QStringLiteral("\"digitCount\" = :numDigits"), {}}};
}

QList<PhoneFormat*> PhoneFormat::allInContext(ManagedObjectContext* context)
{
    return castList<PhoneFormat>(CarvelloManagedObject::allInContext(entityName(), context));
}

} // namespace carvello::model

#include "model/CarvelloManagedObject.h"

#include "model/ManagedObjectContext.h"
#include "utilities/Log.h"

#include <QTimeZone>

namespace carvello::model {

using utilities::Log::logAlways;
using utilities::format;

CarvelloManagedObject::~CarvelloManagedObject() = default;

QString CarvelloManagedObject::objectURI() const
{
    const QString store = context_ ? context_->persistentStoreCoordinator()->storeIdentifier() : QString();
    return QStringLiteral("carvello://") + store + QLatin1Char('/') + entityName() + QStringLiteral("/p")
        + QString::number(primaryKey_);
}

QVariant CarvelloManagedObject::variantOf(const CarvelloManagedObject* object)
{
    return QVariant::fromValue(const_cast<CarvelloManagedObject*>(object));
}

QVariant CarvelloManagedObject::normalized(int slot, const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    const PropertySlot& property = entity_->slot(slot);
    if (property.isRelationship)
        return value.toLongLong();
    switch (property.type) {
    case AttributeType::Text: {
        const QString text = value.toString();
        return text.isNull() ? QVariant() : QVariant(text);
    }
    case AttributeType::Integer: {
        bool ok = false;
        const qlonglong number = value.typeId() == QMetaType::Double ? qlonglong(value.toDouble(&ok))
                                                                     : value.toLongLong(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case AttributeType::Boolean:
        if (value.typeId() == QMetaType::QString)
            return value.toString().trimmed().compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0
                || value.toString().trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
                || value.toString().toLongLong() != 0;
        return value.toBool();
    case AttributeType::Date: {
        const QDateTime when = value.toDateTime();
        return when.isValid() ? QVariant(QDateTime::fromMSecsSinceEpoch(when.toMSecsSinceEpoch(), Qt::UTC))
                              : QVariant();
    }
    case AttributeType::Decimal: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case AttributeType::Binary:
        return value.canConvert<QByteArray>() ? QVariant(value.toByteArray()) : QVariant();
    }
    return {};
}

QString CarvelloManagedObject::text(int slot) const
{
    return values_.at(slot).toString();
}

qlonglong CarvelloManagedObject::integer(int slot) const
{
    return values_.at(slot).toLongLong();
}

bool CarvelloManagedObject::boolean(int slot) const
{
    return values_.at(slot).toBool();
}

QDateTime CarvelloManagedObject::date(int slot) const
{
    return values_.at(slot).toDateTime();
}

void CarvelloManagedObject::setSlotValue(int slot, const QVariant& value)
{
    if (deleted_ || !context_)
        return;
    const QVariant stored = normalized(slot, value);
    if (values_.at(slot) == stored && values_.at(slot).isValid() == stored.isValid())
        return;
    values_[slot] = stored;
    context_->slotDidChange(this, slot);
}

void CarvelloManagedObject::setPrimitiveSlotValue(int slot, const QVariant& value)
{
    if (deleted_ || !context_)
        return;
    values_[slot] = normalized(slot, value);
    context_->primitiveSlotDidChange(this);
}

QVariant CarvelloManagedObject::value(const QString& key) const
{
    const int slot = entity_->slotOf(key);
    if (slot < 0)
        return transientValueForKey(key);
    if (entity_->slot(slot).isRelationship) {
        CarvelloManagedObject* destination = toOne(slot);
        return destination ? variantOf(destination) : QVariant();
    }
    return values_.at(slot);
}

bool CarvelloManagedObject::setValue(const QString& key, const QVariant& value)
{
    const int slot = entity_->slotOf(key);
    if (slot < 0)
        return setTransientValueForKey(key, value);
    if (entity_->slot(slot).isRelationship) {
        if (!value.isValid())
            return setToOne(slot, nullptr);
        if (value.metaType() != QMetaType::fromType<CarvelloManagedObject*>())
            return false;
        return setToOne(slot, value.value<CarvelloManagedObject*>());
    }
    setSlotValue(slot, value);
    return true;
}

CarvelloManagedObject* CarvelloManagedObject::objectForKey(const QString& key) const
{
    const int slot = entity_->slotOf(key);
    return slot >= 0 && entity_->slot(slot).isRelationship ? toOne(slot) : nullptr;
}

bool CarvelloManagedObject::setObjectForKey(const QString& key, CarvelloManagedObject* object)
{
    const int slot = entity_->slotOf(key);
    return slot >= 0 && entity_->slot(slot).isRelationship && setToOne(slot, object);
}

CarvelloManagedObject* CarvelloManagedObject::toOne(int slot) const
{
    const QVariant key = values_.at(slot);
    if (!key.isValid() || !context_)
        return nullptr;
    return context_->objectWithPrimaryKey(entity_->slot(slot).destinationEntity, key.toLongLong());
}

bool CarvelloManagedObject::setToOne(int slot, CarvelloManagedObject* object)
{
    if (deleted_ || !context_)
        return false;
    if (object
        && (object->context_ != context_ || object->deleted_
            || object->entityName() != entity_->slot(slot).destinationEntity))
        return false;
    const QVariant oldKey = values_.at(slot);
    const QVariant newKey = object ? QVariant(object->primaryKey_) : QVariant();
    if (oldKey == newKey && oldKey.isValid() == newKey.isValid())
        return true;
    values_[slot] = newKey;
    context_->toOneDidChange(this, slot, oldKey.isValid() ? oldKey.toLongLong() : 0, object);
    return true;
}

QList<CarvelloManagedObject*> CarvelloManagedObject::toManyArrayForKey(const QString& key) const
{
    const ToManyRelationship* relationship = entity_->toManyRelationship(key);
    if (!relationship || !context_ || deleted_)
        return {};
    return context_->toManyMembers(this, *relationship);
}

bool CarvelloManagedObject::addObjectToToManyRelationshipForKey(CarvelloManagedObject* object, const QString& key)
{
    const ToManyRelationship* relationship = entity_->toManyRelationship(key);
    if (!relationship || !context_ || deleted_ || !object || object->context_ != context_ || object->deleted_
        || object->entityName() != relationship->destinationEntity)
        return false;
    if (relationship->viaInverseForeignKey)
        return object->setToOne(relationship->inverseSlot, this);
    return context_->changeJoin(this, *relationship, object, true);
}

bool CarvelloManagedObject::removeObjectFromToManyRelationshipForKey(CarvelloManagedObject* object,
                                                                     const QString& key)
{
    const ToManyRelationship* relationship = entity_->toManyRelationship(key);
    if (!relationship || !context_ || deleted_ || !object || object->context_ != context_ || object->deleted_
        || object->entityName() != relationship->destinationEntity)
        return false;
    if (relationship->viaInverseForeignKey) {
        const QVariant owner = object->values_.at(relationship->inverseSlot);
        if (!owner.isValid() || owner.toLongLong() != primaryKey_)
            return true;
        return object->setToOne(relationship->inverseSlot, nullptr);
    }
    return context_->changeJoin(this, *relationship, object, false);
}

QList<CarvelloManagedObject*> CarvelloManagedObject::allInContext(const QString& entityName,
                                                                  ManagedObjectContext* context)
{
    if (!context)
        return {};
    const FetchResult result = context->executeFetchRequest(FetchRequest::allOfEntity(entityName));
    if (!result.ok) {
        logAlways(format("%@ - Caught %i: %@  info = %@", QStringLiteral("allInContext"), result.error.code,
                         result.error.domain, result.error.message));
        return {};
    }
    return result.objects;
}

} // namespace carvello::model

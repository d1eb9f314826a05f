/*
 * Keeps a stored object as a row of values indexed by slot, with the entity description telling
 * which slot holds which property. Access by name first finds the slot, and names without one go
 * to the transient handlers. A to-one relationship is held as the destination's primary key, while
 * to-many members are not held here but asked of the context. The setters report changes to the
 * context, so writing to the values directly would leave it uninformed. Validation, copying
 * between contexts, fetches and the lookups of attribute notes build on these basics.
 */
#include "model/CarvelloManagedObject.h"

#include "model/ManagedObjectContext.h"
#include "model/ManagedObjectModel.h"
#include "utilities/Log.h"

#include <QTimeZone>

#include <algorithm>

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

// The const is cast away because setValue accepts a relationship value only when the variant holds
// exactly this non-const pointer type. A variant made from a pointer to a subclass would be
// refused there.
QVariant CarvelloManagedObject::variantOf(const CarvelloManagedObject* object)
{
    return QVariant::fromValue(const_cast<CarvelloManagedObject*>(object));
}

// Brings a value into the one form its slot's type is stored in, so that setSlotValue compares
// like with like. A value that cannot be converted to a number, date or byte array comes back
// invalid, which is the same as an unset slot.
QVariant CarvelloManagedObject::normalized(int slot, const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    const PropertySlot& property = entity_->slot(slot);
    if (property.isRelationship)
        return value.toLongLong();
    switch (property.type) {
    // In Qt 6 a variant holding a null QString is not itself null, so the text needs its own test.
    // An empty text remains a value.
    case AttributeType::Text: {
        const QString text = value.toString();
        return text.isNull() ? QVariant() : QVariant(text);
    }
    case AttributeType::Integer: {
        bool ok = false;
        // A double is cut off rather than rounded: 2.9 becomes 2, where QVariant's own conversion
        // would give 3. The text "12" becomes 12, but the text "2.9" is no whole number and leaves
        // the slot unset.
        const qlonglong number = value.typeId() == QMetaType::Double ? qlonglong(value.toDouble(&ok))
                                                                     : value.toLongLong(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case AttributeType::Boolean:
        // QVariant's own conversion takes every text except an empty one, "0" and "false" as true,
        // so "NO" would count as true. Here only "YES", "true" or a non-zero number does; "NO"
        // reads as 0 and gives false.
        if (value.typeId() == QMetaType::QString)
            return value.toString().trimmed().compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0
                || value.toString().trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0
                || value.toString().toLongLong() != 0;
        return value.toBool();
    case AttributeType::Date: {
        const QDateTime when = value.toDateTime();
        // Keeps the instant but drops the original time zone: 12:00 at two hours ahead of UTC is
        // stored as 10:00 UTC. Precision is milliseconds.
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

// This and the three typed readers below turn an unset slot into a null text, 0, false or an
// invalid date. Where unset must be told from 0 or false, use value, which gives back an invalid
// variant. The slot must be within the entity's range, as it is not tested.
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

// The public way to change an attribute so that the context learns which slot changed. On a
// deleted object, or one without a context, the write is silently dropped.
void CarvelloManagedObject::setSlotValue(int slot, const QVariant& value)
{
    if (deleted_ || !context_)
        return;
    const QVariant stored = normalized(slot, value);
    // Unset is a state of its own, different from 0 or an empty text, so validity is compared
    // along with the value. An equal write ends here and the context hears nothing.
    if (values_.at(slot) == stored && values_.at(slot).isValid() == stored.isValid())
        return;
    values_[slot] = stored;
    context_->slotDidChange(this, slot);
}

// Unlike setSlotValue, this writes without comparing and tells the context only that the object
// changed, not which slot. The value is still normalized, so the slot's type holds here too.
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
    // A relationship is handed out as an object, never as its raw key. If the context finds no
    // object for the key, the result looks the same as an empty relationship.
    if (entity_->slot(slot).isRelationship) {
        CarvelloManagedObject* destination = toOne(slot);
        return destination ? variantOf(destination) : QVariant();
    }
    return values_.at(slot);
}

// Only relationships and transient keys can report a refusal. For an attribute the answer is true
// even if the value was equal, could not be converted or was dropped by setSlotValue.
bool CarvelloManagedObject::setValue(const QString& key, const QVariant& value)
{
    const int slot = entity_->slotOf(key);
    if (slot < 0)
        return setTransientValueForKey(key, value);
    if (entity_->slot(slot).isRelationship) {
        // An invalid variant clears the relationship. It has to be caught before the type test,
        // which it would fail.
        if (!value.isValid())
            return setToOne(slot, nullptr);
        if (value.metaType() != QMetaType::fromType<CarvelloManagedObject*>())
            return false;
        return setToOne(slot, value.value<CarvelloManagedObject*>());
    }
    setSlotValue(slot, value);
    return true;
}

// Answers null for an unknown key and for an attribute as well as for an empty relationship, so
// null alone does not prove that the key names a relationship.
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

// The destination is looked up through the context on each call, and no pointer is kept in this
// object. Only the key has to stay right when objects come and go.
CarvelloManagedObject* CarvelloManagedObject::toOne(int slot) const
{
    const QVariant key = values_.at(slot);
    if (!key.isValid() || !context_)
        return nullptr;
    return context_->objectWithPrimaryKey(entity_->slot(slot).destinationEntity, key.toLongLong());
}

// Returns false only when the change is refused; setting the destination that is already there
// counts as success, without a report to the context.
bool CarvelloManagedObject::setToOne(int slot, CarvelloManagedObject* object)
{
    if (deleted_ || !context_)
        return false;
    // Only the key is stored, and it is later resolved in this context under the slot's
    // destination entity. An object from another context or entity could therefore resolve to a
    // different one. The entity name must match exactly.
    if (object
        && (object->context_ != context_ || object->deleted_
            || object->entityName() != entity_->slot(slot).destinationEntity))
        return false;
    const QVariant oldKey = values_.at(slot);
    const QVariant newKey = object ? QVariant(object->primaryKey_) : QVariant();
    if (oldKey == newKey && oldKey.isValid() == newKey.isValid())
        return true;
    values_[slot] = newKey;
    // The slot already holds the new key when the context is told. The old key goes along so that
    // the former destination can be found: moving from key 4 to object 9 passes 4 and the object,
    // while a first assignment passes 0 for "none".
    context_->toOneDidChange(this, slot, oldKey.isValid() ? oldKey.toLongLong() : 0, object);
    return true;
}

// The members come from the context, so this object has no list of its own to keep in step. An
// unknown key, a missing context and a deleted object all give an empty list.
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
    // When the members carry the foreign key, adding means writing this object's key into the
    // member. Adding member 5 to owner 3 puts 3 into the member's inverse slot and so takes it
    // away from any former owner. Otherwise the pair is recorded in a join, which leaves other
    // owners alone.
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
        // A member that points at another owner, or at none, is already absent from this
        // relationship. Clearing its key without this test would take it from its real owner, so
        // the call succeeds without a change.
        if (!owner.isValid() || owner.toLongLong() != primaryKey_)
            return true;
        return object->setToOne(relationship->inverseSlot, nullptr);
    }
    return context_->changeJoin(this, *relationship, object, false);
}

// A failed fetch is logged and then gives the same empty list as an entity without objects or a
// null context, so callers cannot tell these apart.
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

namespace carvello::model {

namespace {

// Null without a context or for an entity the model lacks; attributesWithUserInfo then finds
// nothing, and the lookups built on it give empty results.
const EntityDescription* entityInModel(const QString& entityName, ManagedObjectContext* context)
{
    return context ? context->managedObjectModel().entity(entityName) : nullptr;
}

// The entity's attributes that hold a note under the key, in declaration order.
QList<const PropertySlot*> attributesWithUserInfo(const QString& userInfoKey, const QString& entityName,
                                                  ManagedObjectContext* context)
{
    QList<const PropertySlot*> found;
    if (const EntityDescription* entity = entityInModel(entityName, context)) {
        for (const PropertySlot& slot : entity->propertySlots()) {
            if (!slot.isRelationship && slot.userInfo.contains(userInfoKey))
                found.append(&slot);
        }
    }
    return found;
}

} // namespace

QString CarvelloManagedObject::description() const
{
    return entityName() + QLatin1Char(' ') + objectURI();
}

const PersistentStore* CarvelloManagedObject::persistentStore() const
{
    return context_ ? context_->persistentStoreCoordinator()->persistentStore() : nullptr;
}

// Accepts any value for any key. Missing required values are found for the object as a whole in
// validationProblem.
bool CarvelloManagedObject::validateValueForKey(QVariant& value, const QString& key, StoreError* error) const
{
    Q_UNUSED(value);
    Q_UNUSED(key);
    Q_UNUSED(error);
    return true;
}

// A null text means no problem, and both validate methods test for just that. Relationship slots
// are checked too, but only for being set: an empty text satisfies a required slot. With name and
// region unset the result is "name, region is required".
QString CarvelloManagedObject::validationProblem() const
{
    QStringList missing;
    for (int slot = 0; slot < entity_->slotCount(); ++slot) {
        if (entity_->slot(slot).required && !values_.at(slot).isValid())
            missing << entity_->slot(slot).name;
    }
    return missing.isEmpty() ? QString() : missing.join(QStringLiteral(", ")) + QStringLiteral(" is required");
}

bool CarvelloManagedObject::validateForUpdate()
{
    return validationProblem().isNull();
}

bool CarvelloManagedObject::validateForInsert()
{
    return validationProblem().isNull();
}

// Logs the attempt and then clears the property the ordinary way, so a relationship is emptied as
// well.
bool CarvelloManagedObject::setNilValueForKey(const QString& key)
{
    logAlways(QStringLiteral("NOTE: Attempting to set nilValue"));
    return setValue(key, QVariant());
}

// A member without a value still takes its place as an empty text: the values A, unset and C with
// the delimiter ";" give "A;;C". Positions thus match the order of toManyArrayForKey.
QString CarvelloManagedObject::toManyAttributesAsStringForKeyForAttributeWithDelimiter(const QString& key,
                                                                                      const QString& attribute,
                                                                                      const QString& delimiter) const
{
    const QList<CarvelloManagedObject*> members = toManyArrayForKey(key);
    if (members.isEmpty())
        return {};
    QStringList values;
    values.reserve(members.size());
    for (const CarvelloManagedObject* member : members)
        values << member->value(attribute).toString();
    return values.join(delimiter);
}

// Makes no copy and answers null. counterpartIn passes that null on; the to-one copier then clears
// its slot, and the to-many copier skips the member.
CarvelloManagedObject* CarvelloManagedObject::copyToContextAndStore(ManagedObjectContext* context,
                                                                    const PersistentStore* store)
{
    Q_UNUSED(context);
    Q_UNUSED(store);
    return nullptr;
}

// No condition means that similarObjectInContextAndStore gives up before it fetches anything.
std::optional<ObjectPredicate> CarvelloManagedObject::predicateForSimilarObject() const
{
    return std::nullopt;
}

// The condition is built from this object but run in the given context, so it finds a match there
// for an object that may live elsewhere. If several match, the first one fetched is returned; a
// failed fetch looks like no match.
CarvelloManagedObject* CarvelloManagedObject::similarObjectInContextAndStore(ManagedObjectContext* context,
                                                                             const PersistentStore* store) const
{
    logAlways(QStringLiteral("similarObjInContext"));
    const std::optional<ObjectPredicate> condition = predicateForSimilarObject();
    if (!context || !condition)
        return nullptr;
    // The context is asked for its one persistent store, so another store can never yield a match.
    // A null store skips this test.
    if (store && store != context->persistentStoreCoordinator()->persistentStore())
        return nullptr;
    const FetchResult result = context->executeFetchRequest(FetchRequest::withPredicate(
        entityName(), QStringLiteral("similarObject ") + condition->predicate, condition->predicate, condition->variables));
    return result.ok && !result.objects.isEmpty() ? result.objects.first() : nullptr;
}

// Slots are matched by name, because the source may be of another entity with a different slot
// order. Attributes the source does not have keep their value here, while those it has but left
// unset are cleared. Relationships are left out, as their keys mean something only within their
// own context.
void CarvelloManagedObject::copyAttributesFromObject(const CarvelloManagedObject* source)
{
    if (!source || source == this)
        return;
    for (int slot = 0; slot < entity_->slotCount(); ++slot) {
        const PropertySlot& property = entity_->slot(slot);
        if (property.isRelationship)
            continue;
        const int sourceSlot = source->entity_->slotOf(property.name);
        if (sourceSlot < 0 || source->entity_->slot(sourceSlot).isRelationship)
            continue;
        // The value is normalized again for the slot here, so a number copied into a text
        // attribute becomes text.
        setSlotValue(slot, source->values_.at(sourceSlot));
    }
}

// Runs on the source's related object and finds what should take its place in the target context.
// Looking for a similar object first avoids duplicates; without useExisting a copy is asked for
// straight away.
CarvelloManagedObject* CarvelloManagedObject::counterpartIn(ManagedObjectContext* context, const PersistentStore* store,
                                                            bool useExisting)
{
    if (useExisting) {
        if (CarvelloManagedObject* similar = similarObjectInContextAndStore(context, store))
            return similar;
    }
    return copyToContextAndStore(context, store);
}

void CarvelloManagedObject::copyToOneRelationshipForKeyFromObjectUseExisting(const QString& key,
                                                                            const CarvelloManagedObject* source,
                                                                            bool useExisting)
{
    const int slot = entity_->slotOf(key);
    if (!source || !context_ || slot < 0 || !entity_->slot(slot).isRelationship)
        return;
    CarvelloManagedObject* original = source->objectForKey(key);
    // An empty relationship in the source leaves the one here untouched. That differs from a
    // source object without a counterpart, for which the slot below is cleared.
    if (!original)
        return;
    CarvelloManagedObject* target = original->counterpartIn(context_, persistentStore(), useExisting);
    setToOne(slot, target);
    // A to-many inverse follows the key by itself; a to-one inverse is set here.
    const PropertySlot& property = entity_->slot(slot);
    if (target && !property.inverseName.isEmpty()) {
        const int inverseSlot = target->entity_->slotOf(property.inverseName);
        if (inverseSlot >= 0 && target->entity_->slot(inverseSlot).isRelationship)
            target->setToOne(inverseSlot, this);
    }
}

// Only adds members: those already in the relationship stay, even if the source has no match for
// them. The counterparts are sought in this object's context, since
// addObjectToToManyRelationshipForKey refuses objects of another one.
void CarvelloManagedObject::copyToManyRelationshipForKeyFromObjectUseExisting(const QString& key,
                                                                             const CarvelloManagedObject* source,
                                                                             bool useExisting)
{
    if (!source || !context_ || !entity_->toManyRelationship(key))
        return;
    for (CarvelloManagedObject* original : source->toManyArrayForKey(key)) {
        // The inverse, a to-one key or a shared join, follows the addition.
        if (CarvelloManagedObject* target = original->counterpartIn(context_, persistentStore(), useExisting))
            addObjectToToManyRelationshipForKey(target, key);
    }
}

// Values come in the order they are first met, unset ones are left out, and an empty text counts
// as a value: A, "", unset, A gives A and "". Each value is compared with those already found, so
// many distinct values make this slow.
QVariantList CarvelloManagedObject::distinctSetForKeyInContext(const QString& entityName, const QString& key,
                                                               ManagedObjectContext* context)
{
    QVariantList values;
    for (const CarvelloManagedObject* object : allInContext(entityName, context)) {
        const QVariant value = object->value(key);
        if (value.isValid() && !values.contains(value))
            values.append(value);
    }
    return values;
}

void CarvelloManagedObject::removeTheseObjectIDsInContext(const QStringList& objectIDs, ManagedObjectContext* context)
{
    if (!context)
        return;
    // Each ID is resolved just before its own deletion, so no pointer obtained before an earlier
    // deletion is used.
    for (const QString& objectID : objectIDs)
        context->deleteObject(context->registeredObjectForURI(objectID));
}

QList<CarvelloManagedObject*> CarvelloManagedObject::templateFetch(const QString& operation, const QString& entityName,
                                                                   ManagedObjectContext* context)
{
    // The part of the operation before "InContext" is joined to the entity name:
    // "allSystemInContext:" and "Country" give "allSystemCountry". An operation without that word
    // is kept whole, as left returns the full text for -1. The model's template names must follow
    // this pattern.
    const QString templateName = operation.left(operation.indexOf(QLatin1String("InContext"))) + entityName;
    if (!context)
        return {};
    const std::optional<FetchRequest> request = context->managedObjectModel().fetchRequestFromTemplateWithName(templateName, {});
    // A missing template is logged and gives an empty list, so a misspelt or renamed template
    // shows up only in the log.
    if (!request) {
        logAlways(format("[%@ %@] (Template:%@) Caught %@: %@ \r %@", entityName, operation, templateName,
                         QStringLiteral("MissingFetchTemplate"),
                         QStringLiteral("the model holds no fetch template named ") + templateName, QString()));
        return {};
    }
    const FetchResult result = context->executeFetchRequest(*request);
    if (!result.ok) {
        logAlways(format("%@ - Caught %i: %@  info = %@", operation, result.error.code, result.error.domain,
                         result.error.message));
        return {};
    }
    return result.objects;
}

QList<CarvelloManagedObject*> CarvelloManagedObject::allSystemInContext(const QString& entityName,
                                                                        ManagedObjectContext* context)
{
    return templateFetch(QStringLiteral("allSystemInContext:"), entityName, context);
}

QList<CarvelloManagedObject*> CarvelloManagedObject::allUserInContext(const QString& entityName,
                                                                      ManagedObjectContext* context)
{
    return templateFetch(QStringLiteral("allUserInContext:"), entityName, context);
}

// Maps each note to its attribute's name. If two attributes carry the same note, the later
// declared one replaces the earlier, whereas the single lookup below returns the first.
QVariantMap CarvelloManagedObject::attributeNameUserInfoValueDictionaryForUserInfoKeyForEntityInMOC(
    const QString& userInfoKey, const QString& entityName, ManagedObjectContext* context)
{
    QVariantMap names;
    for (const PropertySlot* slot : attributesWithUserInfo(userInfoKey, entityName, context))
        names.insert(slot->userInfo.value(userInfoKey), slot->name);
    return names;
}

QString CarvelloManagedObject::attributeNameWithUserInfoValueForUserInfoKeyForEntityInMOC(const QString& value,
                                                                                        const QString& userInfoKey,
                                                                                        const QString& entityName,
                                                                                        ManagedObjectContext* context)
{
    for (const PropertySlot* slot : attributesWithUserInfo(userInfoKey, entityName, context)) {
        if (slot->userInfo.value(userInfoKey) == value)
            return slot->name;
    }
    return {};
}

// An unknown attribute, or one without a note under this key, gives a null text.
QString CarvelloManagedObject::userInfoValueForUserInfoKeyForAttributeForEntityInMOC(const QString& userInfoKey,
                                                                                   const QString& attributeName,
                                                                                   const QString& entityName,
                                                                                   ManagedObjectContext* context)
{
    for (const PropertySlot* slot : attributesWithUserInfo(userInfoKey, entityName, context)) {
        if (slot->name == attributeName)
            return slot->userInfo.value(userInfoKey);
    }
    return {};
}

// One map serves lookups in both directions. An attribute "zip" with the note "Postal" gives an
// entry "zip" holding the note and an entry "Postal" holding the attribute name, both with the
// type. Names and notes share the same keys, so a note equal to an attribute name replaces that
// entry or is replaced by it, whichever is inserted last.
QVariantMap CarvelloManagedObject::attrDictsForUserInfoKeyForEntityInMOC(const QString& userInfoKey,
                                                                         const QString& entityName,
                                                                         ManagedObjectContext* context)
{
    QVariantMap dictionaries;
    for (const PropertySlot* slot : attributesWithUserInfo(userInfoKey, entityName, context)) {
        const QString value = slot->userInfo.value(userInfoKey);
        const QString type = valueTypeName(slot->type);
        dictionaries.insert(slot->name, QVariantMap{{QStringLiteral("UserInfoValue"), value}, {QStringLiteral("AttrType"), type}});
        dictionaries.insert(value, QVariantMap{{QStringLiteral("AttrName"), slot->name}, {QStringLiteral("AttrType"), type}});
    }
    return dictionaries;
}

QStringList CarvelloManagedObject::userInfoValuesForUserInfoKeyForEntityInMOC(const QString& userInfoKey,
                                                                             const QString& entityName,
                                                                             ManagedObjectContext* context)
{
    QStringList values;
    for (const PropertySlot* slot : attributesWithUserInfo(userInfoKey, entityName, context))
        values << slot->userInfo.value(userInfoKey);
    // Case is ignored, and the stable sort leaves notes that differ only in case in declaration
    // order: b, A, a becomes A, a, b. Duplicates are kept.
    std::stable_sort(values.begin(), values.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return values;
}

} // namespace carvello::model

/*
 * Keeps one in-memory object per store row and carries changes between those objects and the
 * coordinator's open unit of work. Inserts, deletions and join changes are written to the store at
 * once, while attribute and to-one changes wait in dirty_ until processPendingChanges() writes
 * them, which fetches, deletions and saves trigger first so that their SQL sees current values.
 * changed_ is a separate list of what the next save must validate and report. registered_ owns the
 * live objects by entity and key, and released_ takes over those deleted or reset so that pointers
 * to them stay usable.
 */
#include "model/ManagedObjectContext.h"

#include "model/ManagedObjectModel.h"
#include "utilities/Log.h"

#include <sqlite3.h>

namespace carvello::model {

using utilities::Log::logAlways;
using utilities::format;

namespace {

const QString kContextDomain = QStringLiteral("CarvelloStore");

// Builds the errors the context raises itself; errors from the coordinator are passed on as they
// come. The codes used are 1 for an unknown entity, 2 for failed validation, 3 for no persistent
// store and 4 for changes that could not be written.
StoreError contextError(int code, const QString& message)
{
    StoreError error;
    error.code = code;
    error.domain = kContextDomain;
    error.message = message;
    return error;
}

// The column order must be the one materialize() reads: the key first, then the slots in index
// order. With alias d and slots A and B the result is d."Z_PK", d."A", d."B". The alias is needed
// in the join query of toManyMembers(), where two tables are in play.
QString prefixedColumns(const EntityDescription& entity, const QString& alias)
{
    QString columns = alias + QStringLiteral(".\"Z_PK\"");
    for (int slot = 0; slot < entity.slotCount(); ++slot)
        columns += QStringLiteral(", ") + alias + QLatin1Char('.') + entity.quotedColumn(slot);
    return columns;
}

} // namespace

// The coordinator must not be null, since its model is asked here. registered_ gets one registry
// per entity and is never resized in this code, so an entity's modelIndex() must stay below the
// number of entities counted now.
ManagedObjectContext::ManagedObjectContext(PersistentStoreCoordinator* coordinator, QObject* parent)
    : QObject(parent)
    , coordinator_(coordinator)
    , registered_(coordinator->managedObjectModel().entities().size())
{
}

// Objects are owned by registered_ and released_, so each pointer the context handed out ends its
// life here.
ManagedObjectContext::~ManagedObjectContext() = default;

const ManagedObjectModel& ManagedObjectContext::managedObjectModel() const
{
    return coordinator_->managedObjectModel();
}

void ManagedObjectContext::logStoreError(const QString& operation, const StoreError& error) const
{
    logAlways(format("%@ - Caught %i: %@  info = %@", operation, error.code, error.domain, error.message));
}

// Looks in memory only; nullptr means the row is not loaded, not that it does not exist.
CarvelloManagedObject* ManagedObjectContext::registeredObject(const EntityDescription& entity, qint64 primaryKey) const
{
    const Registry& registry = registered_[entity.modelIndex()];
    const auto it = registry.find(primaryKey);
    return it == registry.end() ? nullptr : it->second.get();
}

// Turns the current result row into its object. The row must hold the key at firstColumn and the
// slots right after it, so with firstColumn 0 the key is column 0 and slot 2 is column 3.
CarvelloManagedObject* ManagedObjectContext::materialize(const EntityDescription& entity, sqlite3_stmt* row,
                                                         int firstColumn)
{
    const qint64 primaryKey = sqlite3_column_int64(row, firstColumn);
    // A known object is returned as it is and the row's values are ignored. Overwriting it would
    // lose values not yet written and a second object for the row would break the identity map.
    if (CarvelloManagedObject* known = registeredObject(entity, primaryKey))
        return known;
    std::unique_ptr<CarvelloManagedObject> object = entity.makeObject();
    object->context_ = this;
    object->entity_ = &entity;
    object->primaryKey_ = primaryKey;
    object->values_.reserve(entity.slotCount());
    for (int slot = 0; slot < entity.slotCount(); ++slot) {
        const PropertySlot& property = entity.slot(slot);
        // A relationship slot holds the key of its destination row, so it is read as an integer
        // whatever its declared type.
        object->values_.append(PersistentStoreCoordinator::columnValue(
            row, firstColumn + 1 + slot, property.isRelationship ? AttributeType::Integer : property.type));
    }
    // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
    CarvelloManagedObject* raw = object.get();
    registered_[entity.modelIndex()].emplace(primaryKey, std::move(object));
    return raw;
}

CarvelloManagedObject* ManagedObjectContext::insertNewObjectForEntityForName(const QString& entityName)
{
    const EntityDescription* entity = managedObjectModel().entity(entityName);
    if (!entity) {
        logStoreError(QStringLiteral("insertNewObjectForEntityForName"),
                      contextError(1, QStringLiteral("no entity named ") + entityName));
        return nullptr;
    }
    StoreError error;
    qint64 primaryKey = 0;
    // The row is created with nothing but a key, bound as an absent value so that the store
    // chooses it and hands it back in primaryKey. Having a real key from the start lets other
    // objects and join rows refer to the new object before any save. A negative result means
    // failure.
    if (coordinator_->executeWrite(QStringLiteral("INSERT INTO ") + entity->tableName()
                                       + QStringLiteral(" (\"Z_PK\") VALUES (?)"),
                                   {QVariant()}, &error, &primaryKey)
        < 0) {
        logStoreError(QStringLiteral("insertNewObjectForEntityForName"), error);
        return nullptr;
    }
    std::unique_ptr<CarvelloManagedObject> object = entity->makeObject();
    object->context_ = this;
    object->entity_ = entity;
    object->primaryKey_ = primaryKey;
    for (int slot = 0; slot < entity->slotCount(); ++slot)
        object->values_.append(QVariant());
    object->inserted_ = true;
    CarvelloManagedObject* raw = object.get();
    registered_[entity->modelIndex()].emplace(primaryKey, std::move(object));
    // listedAsChanged_ mirrors membership of changed_, so an object enters that list once however
    // often it changes.
    if (!raw->listedAsChanged_) {
        raw->listedAsChanged_ = true;
        changed_.push_back(raw);
    }
    // Comes last because the hook may set values, and those changes need the context, the key and
    // the full set of slots in place.
    raw->awakeFromInsert();
    return raw;
}

void ManagedObjectContext::deleteObject(CarvelloManagedObject* object)
{
    if (!object || object->context_ != this || object->deleted_)
        return;
    // References still waiting in memory are written first, so that the updates below find each
    // row that points at the object.
    processPendingChanges();
    const EntityDescription& entity = object->entity();
    const qint64 primaryKey = object->primaryKey_;
    StoreError error;

    // Objects that point at it lose the reference (in the store and in memory).
    for (const ManagedObjectModel::ToOneReference& reference : managedObjectModel().toOneReferencesTo(entity.name())) {
        const QString column = reference.entity->quotedColumn(reference.slot);
        if (coordinator_->executeWrite(QStringLiteral("UPDATE ") + reference.entity->tableName() + QStringLiteral(" SET ")
                                           + column + QStringLiteral(" = NULL WHERE ") + column + QStringLiteral(" = ?"),
                                       {primaryKey}, &error)
            < 0) {
            logStoreError(QStringLiteral("deleteObject"), error);
            return;
        }
        for (auto& [key, referrer] : registered_[reference.entity->modelIndex()]) {
            const QVariant held = referrer->values_.at(reference.slot);
            if (held.isValid() && held.toLongLong() == primaryKey) {
                referrer->values_[reference.slot] = QVariant();
                // The referrer is marked updated but not dirty: its row was already set to NULL by
                // the statement above, so there is nothing left to write.
                markUpdated(referrer.get());
                emit objectDidChange(referrer.get(), reference.entity->slot(reference.slot).name);
            }
        }
    }
    for (const ManagedObjectModel::JoinReference& reference : managedObjectModel().joinReferencesTo(entity.name())) {
        if (coordinator_->executeWrite(QStringLiteral("DELETE FROM ") + quoteIdentifier(reference.table)
                                           + QStringLiteral(" WHERE ") + quoteIdentifier(reference.column)
                                           + QStringLiteral(" = ?"),
                                       {primaryKey}, &error)
            < 0) {
            logStoreError(QStringLiteral("deleteObject"), error);
            return;
        }
    }
    // The objects it pointed at lose a member of their to-many inverse.
    for (int slot = 0; slot < entity.slotCount(); ++slot) {
        const PropertySlot& property = entity.slot(slot);
        if (!property.isRelationship || property.inverseName.isEmpty() || !object->values_.at(slot).isValid())
            continue;
        if (const EntityDescription* destination = managedObjectModel().entity(property.destinationEntity)) {
            // Only a loaded target needs marking. No column of its own changes, since the
            // reference is held in the row being deleted.
            if (CarvelloManagedObject* target = registeredObject(*destination, object->values_.at(slot).toLongLong()))
                markUpdated(target);
        }
    }
    if (coordinator_->executeWrite(QStringLiteral("DELETE FROM ") + entity.tableName()
                                       + QStringLiteral(" WHERE \"Z_PK\" = ?"),
                                   {primaryKey}, &error)
        < 0) {
        logStoreError(QStringLiteral("deleteObject"), error);
        return;
    }
    object->deleted_ = true;
    object->dirty_ = false;
    // A row inserted since the last save was never part of the saved store, so its removal is not
    // counted as a deletion.
    if (!object->inserted_)
        ++deletedSinceSave_;
    Registry& registry = registered_[entity.modelIndex()];
    const auto it = registry.find(primaryKey);
    if (it != registry.end()) {
        // The object is moved, not destroyed, because dirty_, changed_ and callers may still hold
        // its address. Leaving the registry means later lookups no longer find it.
        released_.push_back(std::move(it->second));
        registry.erase(it);
    }
}

// The cache key alone decides which text is returned; predicate and sortOrder are used only the
// first time. For fetches the key is made of entity and request name, so one name must always
// stand for the same predicate and order, with differing values passed as variables. Without a
// sort order rows come by key, which keeps results stable.
QString ManagedObjectContext::selectSql(const EntityDescription& entity, const QString& cacheKey,
                                        const QString& predicate, const QString& sortOrder)
{
    const auto it = sqlCache_.constFind(cacheKey);
    if (it != sqlCache_.constEnd())
        return it.value();
    const QString sql = QStringLiteral("SELECT ") + entity.columnList() + QStringLiteral(" FROM ") + entity.tableName()
        + QStringLiteral(" WHERE ") + predicate + QStringLiteral(" ORDER BY ")
        + (sortOrder.isEmpty() ? QStringLiteral("\"Z_PK\"") : sortOrder);
    sqlCache_.insert(cacheKey, sql);
    return sql;
}

// Sets every slot, changed or not, so one text serves all updates of an entity. An entity with
// three slots gives four placeholders: the slots in index order, then the key.
// processPendingChanges() binds in that same order.
QString ManagedObjectContext::updateSql(const EntityDescription& entity)
{
    const QString cacheKey = QStringLiteral("update ") + entity.name();
    const auto it = sqlCache_.constFind(cacheKey);
    if (it != sqlCache_.constEnd())
        return it.value();
    QString sql = QStringLiteral("UPDATE ") + entity.tableName() + QStringLiteral(" SET ");
    for (int slot = 0; slot < entity.slotCount(); ++slot)
        sql += (slot ? QStringLiteral(", ") : QString()) + entity.quotedColumn(slot) + QStringLiteral(" = ?");
    sql += QStringLiteral(" WHERE \"Z_PK\" = ?");
    sqlCache_.insert(cacheKey, sql);
    return sql;
}

FetchResult ManagedObjectContext::runSelect(const EntityDescription& entity, const QString& sql,
                                            const QVariantMap& named, const QVariantList& positional)
{
    FetchResult result;
    result.ok = coordinator_->executeQuery(
        sql, named, positional, [&](sqlite3_stmt* row) { result.objects.append(materialize(entity, row, 0)); },
        &result.error);
    // A query can fail after some rows were read. The partial list is dropped so that a failed
    // result has no objects, though those already built stay registered.
    if (!result.ok)
        result.objects.clear();
    return result;
}

FetchResult ManagedObjectContext::executeFetchRequest(const FetchRequest& request)
{
    const EntityDescription* entity = managedObjectModel().entity(request.entityName());
    if (!entity) {
        FetchResult failed;
        failed.error = contextError(1, QStringLiteral("no entity named ") + request.entityName());
        return failed;
    }
    // The predicate is evaluated by the store, so values still held in memory must be written
    // before it runs.
    processPendingChanges();
    const QString sql = selectSql(*entity, QStringLiteral("fetch ") + request.entityName() + QLatin1Char(' ')
                                              + request.name(),
                                  request.predicate(), request.sortOrder());
    return runSelect(*entity, sql, request.variables(), {});
}

CarvelloManagedObject* ManagedObjectContext::objectWithPrimaryKey(const QString& entityName, qint64 primaryKey)
{
    const EntityDescription* entity = managedObjectModel().entity(entityName);
    if (!entity)
        return nullptr;
    // No pending changes need writing here: a loaded object is returned directly, and a row that
    // is not loaded has no unwritten values. A failed query gives nullptr just like a missing row.
    if (CarvelloManagedObject* known = registeredObject(*entity, primaryKey))
        return known;
    const QString sql = selectSql(*entity, QStringLiteral("byKey ") + entityName, QStringLiteral("\"Z_PK\" = ?"), {});
    const FetchResult result = runSelect(*entity, sql, {}, {primaryKey});
    return result.objects.isEmpty() ? nullptr : result.objects.first();
}

CarvelloManagedObject* ManagedObjectContext::registeredObjectForURI(const QString& uri) const
{
    // "carvello://<store identifier>/<Entity>/p<key>"
    const QString prefix = QStringLiteral("carvello://") + coordinator_->storeIdentifier() + QLatin1Char('/');
    if (!uri.startsWith(prefix))
        return nullptr;
    const QStringList parts = uri.mid(prefix.size()).split(QLatin1Char('/'));
    if (parts.size() != 2 || !parts.at(1).startsWith(QLatin1Char('p')))
        return nullptr;
    const EntityDescription* entity = managedObjectModel().entity(parts.at(0));
    bool ok = false;
    const qint64 primaryKey = parts.at(1).mid(1).toLongLong(&ok);
    return entity && ok ? registeredObject(*entity, primaryKey) : nullptr;
}

QList<CarvelloManagedObject*> ManagedObjectContext::toManyMembers(const CarvelloManagedObject* owner,
                                                                  const ToManyRelationship& relationship)
{
    const EntityDescription* destination = managedObjectModel().entity(relationship.destinationEntity);
    if (!destination)
        return {};
    // Membership is read from the store and not kept in memory, so unwritten to-one changes of the
    // members must go out first.
    processPendingChanges();
    const QString cacheKey = QStringLiteral("toMany ") + owner->entityName() + QLatin1Char('.') + relationship.name;
    QString sql = sqlCache_.value(cacheKey);
    if (sql.isEmpty()) {
        // Either the members carry the owner's key in their own column, or the pairs stand in a
        // join table. In both cases the owner's key is the single placeholder.
        if (relationship.viaInverseForeignKey) {
            sql = QStringLiteral("SELECT ") + destination->columnList() + QStringLiteral(" FROM ")
                + destination->tableName() + QStringLiteral(" WHERE ") + destination->quotedColumn(relationship.inverseSlot)
                + QStringLiteral(" = ? ORDER BY \"Z_PK\"");
        } else {
            // The join table's two columns have fixed roles, and the owner may be on either side.
            // When it is the source, rows are matched on Z_SOURCE and the members are found
            // through Z_TARGET; otherwise the two swap.
            const QString ownColumn = relationship.ownerIsJoinSource ? QStringLiteral("Z_SOURCE") : QStringLiteral("Z_TARGET");
            const QString memberColumn = relationship.ownerIsJoinSource ? QStringLiteral("Z_TARGET") : QStringLiteral("Z_SOURCE");
            sql = QStringLiteral("SELECT ") + prefixedColumns(*destination, QStringLiteral("d")) + QStringLiteral(" FROM ")
                + destination->tableName() + QStringLiteral(" d JOIN ") + quoteIdentifier(relationship.joinTable)
                + QStringLiteral(" j ON j.") + quoteIdentifier(memberColumn) + QStringLiteral(" = d.\"Z_PK\" WHERE j.")
                + quoteIdentifier(ownColumn) + QStringLiteral(" = ? ORDER BY d.\"Z_PK\"");
        }
        sqlCache_.insert(cacheKey, sql);
    }
    const FetchResult result = runSelect(*destination, sql, {}, {owner->primaryKey()});
    if (!result.ok)
        logStoreError(QStringLiteral("toManyArrayForKey"), result.error);
    return result.objects;
}

// Adds or removes one pair directly in the join table, without passing through dirty_, since
// neither object's own row changes. True means the store accepted the statement, even if nothing
// changed.
bool ManagedObjectContext::changeJoin(CarvelloManagedObject* owner, const ToManyRelationship& relationship,
                                      CarvelloManagedObject* member, bool add)
{
    const qint64 source = relationship.ownerIsJoinSource ? owner->primaryKey() : member->primaryKey();
    const qint64 target = relationship.ownerIsJoinSource ? member->primaryKey() : owner->primaryKey();
    const QString sql = add ? QStringLiteral("INSERT OR IGNORE INTO ") + quoteIdentifier(relationship.joinTable)
                                  + QStringLiteral(" (\"Z_SOURCE\", \"Z_TARGET\") VALUES (?, ?)")
                            : QStringLiteral("DELETE FROM ") + quoteIdentifier(relationship.joinTable)
                                  + QStringLiteral(" WHERE \"Z_SOURCE\" = ? AND \"Z_TARGET\" = ?");
    StoreError error;
    const int changed = coordinator_->executeWrite(sql, {source, target}, &error);
    if (changed < 0) {
        logStoreError(add ? QStringLiteral("addObjectToToManyRelationshipForKey")
                          : QStringLiteral("removeObjectFromToManyRelationshipForKey"),
                      error);
        return false;
    }
    // A count of 0, as when a pair to be removed is not there, marks nothing and sends no signal,
    // so repeated calls do not produce false changes.
    if (changed > 0) {
        markUpdated(owner);
        markUpdated(member);
        emit objectDidChange(owner, relationship.name);
        if (!relationship.inverseName.isEmpty())
            emit objectDidChange(member, relationship.inverseName);
    }
    return true;
}

// Dirty means that the values in memory are newer than the row. The flag prevents a second entry
// in dirty_ and is cleared once the row is written.
void ManagedObjectContext::markDirty(CarvelloManagedObject* object)
{
    if (object->dirty_)
        return;
    object->dirty_ = true;
    dirty_.push_back(object);
}

// Updated means changed since the last save, which outlasts the writing of the row. A deleted
// object is left alone so that it does not come back into the list through a late change.
void ManagedObjectContext::markUpdated(CarvelloManagedObject* object)
{
    if (object->deleted_)
        return;
    object->updated_ = true;
    if (!object->listedAsChanged_) {
        object->listedAsChanged_ = true;
        changed_.push_back(object);
    }
}

void ManagedObjectContext::slotDidChange(CarvelloManagedObject* object, int slot)
{
    markDirty(object);
    markUpdated(object);
    emit objectDidChange(object, object->entity().slot(slot).name);
}

// Primitive changes are written to the row but neither count as an update nor send a signal.
void ManagedObjectContext::primitiveSlotDidChange(CarvelloManagedObject* object)
{
    markDirty(object);
}

void ManagedObjectContext::toOneDidChange(CarvelloManagedObject* object, int slot, qint64 oldKey,
                                          CarvelloManagedObject* newDestination)
{
    markDirty(object);
    markUpdated(object);
    const PropertySlot& property = object->entity().slot(slot);
    if (!property.inverseName.isEmpty()) {
        // The to-many inverse on both the old and the new destination changed as well.
        if (const EntityDescription* destination = managedObjectModel().entity(property.destinationEntity)) {
            // An oldKey of 0 stands for no previous destination. One that is not loaded has nobody
            // to notify, so it is not fetched for this.
            if (CarvelloManagedObject* previous = oldKey ? registeredObject(*destination, oldKey) : nullptr) {
                markUpdated(previous);
                emit objectDidChange(previous, property.inverseName);
            }
        }
        if (newDestination) {
            markUpdated(newDestination);
            emit objectDidChange(newDestination, property.inverseName);
        }
    }
    emit objectDidChange(object, property.name);
}

void ManagedObjectContext::processPendingChanges()
{
    if (dirty_.empty())
        return;
    std::vector<CarvelloManagedObject*> pending;
    // The list is swapped out so that objects whose write fails can be put back into dirty_
    // without disturbing the loop.
    pending.swap(dirty_);
    for (CarvelloManagedObject* object : pending) {
        // deleteObject() clears the flag but leaves the pointer in the list, so such entries are
        // dropped here instead of updating a row that is gone.
        if (!object->dirty_ || object->deleted_) {
            object->dirty_ = false;
            continue;
        }
        QVariantList bindings = object->values_;
        bindings.append(object->primaryKey_);
        StoreError error;
        if (coordinator_->executeWrite(updateSql(object->entity()), bindings, &error) < 0) {
            logStoreError(QStringLiteral("processPendingChanges"), error);
            // The dirty flag stays set along with the entry, so markDirty() will not list the
            // object twice. One failure does not stop the others from being written.
            dirty_.push_back(object); // stays pending for the next attempt
            continue;
        }
        object->dirty_ = false;
    }
}

bool ManagedObjectContext::hasChanges() const
{
    if (deletedSinceSave_ > 0)
        return true;
    // Deleted objects are not taken out of changed_, so the objects are asked for their state
    // instead of testing whether the list is empty.
    for (const CarvelloManagedObject* object : changed_) {
        if (object->isInserted() || object->isUpdated())
            return true;
    }
    return false;
}

QList<CarvelloManagedObject*> ManagedObjectContext::insertedObjects() const
{
    QList<CarvelloManagedObject*> objects;
    for (CarvelloManagedObject* object : changed_) {
        if (object->isInserted())
            objects.append(object);
    }
    return objects;
}

QList<CarvelloManagedObject*> ManagedObjectContext::updatedObjects() const
{
    QList<CarvelloManagedObject*> objects;
    for (CarvelloManagedObject* object : changed_) {
        if (object->isUpdated())
            objects.append(object);
    }
    return objects;
}

bool ManagedObjectContext::save(StoreError* error)
{
    StoreError local;
    StoreError* sink = error ? error : &local;
    processPendingChanges();
    const bool changes = hasChanges();
    // Primitive changes are written by the call above yet are not seen by hasChanges(), so an open
    // unit of work is reason enough to go on to the commit.
    if (!changes && !coordinator_->hasOpenUnitOfWork())
        return true;
    if (changes) {
        // The loop runs over a copy of the list, so validation code may change objects, and
        // thereby extend changed_, without upsetting it.
        for (CarvelloManagedObject* object : insertedObjects()) {
            if (!object->validateForInsert()) {
                *sink = contextError(2, QStringLiteral("validation failed for ") + object->objectURI() + QStringLiteral(": ")
                                            + object->validationProblem());
                return false;
            }
        }
        for (CarvelloManagedObject* object : updatedObjects()) {
            if (!object->validateForUpdate()) {
                *sink = contextError(2, QStringLiteral("validation failed for ") + object->objectURI());
                return false;
            }
        }
        // Validation may itself have changed values, and these have to reach the store before the
        // commit.
        processPendingChanges();
    }
    if (!coordinator_->hasPersistentStore()) {
        if (!changes)
            return true;
        *sink = contextError(3, QStringLiteral("This context has no persistent store."));
        return false;
    }
    // Objects left here are ones whose write failed. Committing now would save some changes
    // without the others, so the save stops and they remain for another attempt.
    if (!dirty_.empty()) {
        *sink = contextError(4, QStringLiteral("Changes could not be written to the store."));
        return false;
    }
    if (!coordinator_->commitUnitOfWork(sink))
        return false;
    // The flags are cleared only after a successful commit; each earlier return keeps them, so a
    // later save validates and commits the same objects.
    for (CarvelloManagedObject* object : changed_) {
        object->inserted_ = false;
        object->updated_ = false;
        object->listedAsChanged_ = false;
    }
    changed_.clear();
    deletedSinceSave_ = 0;
    return true;
}

void ManagedObjectContext::reset()
{
    for (Registry& registry : registered_) {
        for (auto& [key, object] : registry) {
            // Without a context the object no longer passes the ownership test in deleteObject(),
            // so a stale pointer cannot delete a row with the same key in the new database.
            object->context_ = nullptr;
            released_.push_back(std::move(object));
        }
        registry.clear();
    }
    // Values not yet written are dropped, not flushed, because their keys belong to the rows being
    // forgotten.
    dirty_.clear();
    changed_.clear();
    deletedSinceSave_ = 0;
    sqlCache_.clear();
}

} // namespace carvello::model

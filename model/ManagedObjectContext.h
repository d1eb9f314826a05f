#pragma once

#include "model/CarvelloManagedObject.h"
#include "model/FetchRequest.h"
#include "model/PersistentStoreCoordinator.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <memory>
#include <unordered_map>
#include <vector>

namespace carvello::model {

class ManagedObjectModel;

// The answer of a fetch: ok with the objects (possibly none), or not ok with the error.
struct FetchResult {
    bool ok = false;
    QList<CarvelloManagedObject*> objects;
    StoreError error;
};

// The application's unit of work over the store: it makes, fetches and deletes objects, keeps one
// object per row (identity map) and saves. Fetches see the unsaved inserts, changes and deletions;
// a save commits them all, and a context closed without saving drops exactly those.
class ManagedObjectContext : public QObject {
    Q_OBJECT
public:
    explicit ManagedObjectContext(PersistentStoreCoordinator* coordinator, QObject* parent = nullptr);
    ~ManagedObjectContext() override;

    PersistentStoreCoordinator* persistentStoreCoordinator() const { return coordinator_; }
    const ManagedObjectModel& managedObjectModel() const;

    // A new object of the named entity, with every attribute absent; nullptr (logged) for an
    // entity the model lacks or when the store refuses the row.
    CarvelloManagedObject* insertNewObjectForEntityForName(const QString& entityName);
    template <class T>
    T* insertNewObject()
    {
        return static_cast<T*>(insertNewObjectForEntityForName(T::entityName()));
    }
    // Deletes the object: its row goes, references to it from other objects are cleared. Nothing
    // for nullptr, an object of another context or one already deleted.
    void deleteObject(CarvelloManagedObject* object);

    // Runs the request against the store and the unsaved work.
    FetchResult executeFetchRequest(const FetchRequest& request);
    // The object of an entity with that key; nullptr when there is none.
    CarvelloManagedObject* objectWithPrimaryKey(const QString& entityName, qint64 primaryKey);

    // The object registered in the context under the identifier (its URI, as objectURI() writes it,
    // of this context's store); nullptr when none is, without fetching.
    CarvelloManagedObject* registeredObjectForURI(const QString& uri) const;

    // True when something was inserted, changed or deleted since the last save.
    bool hasChanges() const;
    // Objects inserted or changed since the last save (deleted ones not included).
    QList<CarvelloManagedObject*> insertedObjects() const;
    QList<CarvelloManagedObject*> updatedObjects() const;

    // Writes the changed values of every object into the unit of work.
    void processPendingChanges();
    // Saves the unit of work. False, with the error, when the context has no persistent store, an
    // object fails validation or the store refuses the commit; the changes then stay in the
    // context for a later save.
    bool save(StoreError* error = nullptr);
    // Forgets every object (they stay valid but belong to no row); for a context whose
    // coordinator just changed its database.
    void reset();

signals:
    // An attribute or relationship of the object changed (through a setter or key-value access).
    void objectDidChange(carvello::model::CarvelloManagedObject* object, const QString& key);

private:
    friend class CarvelloManagedObject;

    using Registry = std::unordered_map<qint64, std::unique_ptr<CarvelloManagedObject>>;

    CarvelloManagedObject* registeredObject(const EntityDescription& entity, qint64 primaryKey) const;
    CarvelloManagedObject* materialize(const EntityDescription& entity, sqlite3_stmt* row, int firstColumn);
    FetchResult runSelect(const EntityDescription& entity, const QString& sql, const QVariantMap& named,
                          const QVariantList& positional);
    QString selectSql(const EntityDescription& entity, const QString& cacheKey, const QString& predicate,
                      const QString& sortOrder);
    QString updateSql(const EntityDescription& entity);

    // Called by the objects.
    void slotDidChange(CarvelloManagedObject* object, int slot);
    void primitiveSlotDidChange(CarvelloManagedObject* object);
    void toOneDidChange(CarvelloManagedObject* object, int slot, qint64 oldKey, CarvelloManagedObject* newDestination);
    QList<CarvelloManagedObject*> toManyMembers(const CarvelloManagedObject* owner, const ToManyRelationship& relationship);
    bool changeJoin(CarvelloManagedObject* owner, const ToManyRelationship& relationship, CarvelloManagedObject* member,
                    bool add);

    void markDirty(CarvelloManagedObject* object);
    void markUpdated(CarvelloManagedObject* object);
    void logStoreError(const QString& operation, const StoreError& error) const;

    PersistentStoreCoordinator* coordinator_;
    std::vector<Registry> registered_;
    std::vector<std::unique_ptr<CarvelloManagedObject>> released_;
    std::vector<CarvelloManagedObject*> dirty_;
    std::vector<CarvelloManagedObject*> changed_;
    int deletedSinceSave_ = 0;
    QHash<QString, QString> sqlCache_;
};

} // namespace carvello::model

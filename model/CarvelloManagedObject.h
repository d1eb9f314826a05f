#pragma once

#include "model/EntityDescription.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace carvello::model {

class ManagedObjectContext;
struct PersistentStore;
struct StoreError;

// A condition that finds objects of an entity: SQL over the entity's columns with named variables
// (":name"), as the fetch templates are written; values reach it only as bound variables.
struct ObjectPredicate {
    QString predicate;
    QVariantMap variables;
};

// An object of the store: one row of its entity's table, owned by the context that made or fetched
// it and valid as long as that context lives (also after it was deleted). Values live in the object;
// the context writes them to the unit of work before every fetch and at save.
class CarvelloManagedObject {
public:
    virtual ~CarvelloManagedObject();
    CarvelloManagedObject(const CarvelloManagedObject&) = delete;
    CarvelloManagedObject& operator=(const CarvelloManagedObject&) = delete;

    const EntityDescription& entity() const { return *entity_; }
    QString entityName() const { return entity_->name(); }
    ManagedObjectContext* managedObjectContext() const { return context_; }
    // The row's key in its entity's table.
    qint64 primaryKey() const { return primaryKey_; }
    // The identifier as a URI: "carvello://<store identifier>/<Entity>/p<key>".
    QString objectURI() const;

    // Inserted since the last save / changed since the last save without being new / deleted.
    bool isInserted() const { return inserted_ && !deleted_; }
    bool isUpdated() const { return updated_ && !inserted_ && !deleted_; }
    bool isDeleted() const { return deleted_; }

    // Key-value access by the model's names. value() answers an attribute's value (invalid when
    // absent or when the entity has no such key), for a to-one key the object as a
    // CarvelloManagedObject* variant, for a derived key of the class its computed value. setValue()
    // converts to the attribute's type and answers false for a key the entity lacks (a derived key
    // goes to the class's setter); an invalid value or a null text makes the attribute absent.
    QVariant value(const QString& key) const;
    bool setValue(const QString& key, const QVariant& value);

    // The destination of a to-one key; nullptr when unset or when the entity has no such key.
    CarvelloManagedObject* objectForKey(const QString& key) const;
    // Sets a to-one key (nullptr clears it); false for an unknown key or an object that cannot be
    // its destination (another entity, another context, deleted).
    bool setObjectForKey(const QString& key, CarvelloManagedObject* object);

    // The members of a to-many key, in no defined order; empty for an unknown key.
    QList<CarvelloManagedObject*> toManyArrayForKey(const QString& key) const;
    // Adds or removes a member of a to-many key; the inverse follows. False for an unknown key or
    // an object that cannot be a member.
    bool addObjectToToManyRelationshipForKey(CarvelloManagedObject* object, const QString& key);
    bool removeObjectFromToManyRelationshipForKey(CarvelloManagedObject* object, const QString& key);

    // Every object of the entity in the context (unsaved work included), in no particular order;
    // an empty list when the fetch fails, which is logged.
    static QList<CarvelloManagedObject*> allInContext(const QString& entityName, ManagedObjectContext* context);

    // A plain variant of an object pointer, as fetch variables and value() carry objects.
    static QVariant variantOf(const CarvelloManagedObject* object);

    // "<Entity> <URI>", as the log names an object.
    QString description() const;
    // The store the object's row lives in; nullptr while its context works in memory.
    const PersistentStore* persistentStore() const;

    // Per-key validation (the entity classes' validate<Key>:error:): every validator they define
    // answers YES and changes neither the value nor the error, so every key passes.
    bool validateValueForKey(QVariant& value, const QString& key, StoreError* error) const;

    // Logs "NOTE: Attempting to set nilValue", then makes the key absent as setValue() with no
    // value does; false for a key the entity lacks.
    bool setNilValueForKey(const QString& key);

    // The members' values of an attribute, as texts joined by the delimiter (an absent value reads
    // ""); the null text when the to-many key has no members.
    QString toManyAttributesAsStringForKeyForAttributeWithDelimiter(const QString& key, const QString& attribute,
                                                                     const QString& delimiter) const;

    // --- Copying into another context (a backup store, say) ---
    // A copy of the object in the context and store; the base class makes none (nullptr), classes
    // that can be copied say how.
    virtual CarvelloManagedObject* copyToContextAndStore(ManagedObjectContext* context, const PersistentStore* store);
    // The condition that finds an object like this one; the base class has none.
    virtual std::optional<ObjectPredicate> predicateForSimilarObject() const;
    // Logs "similarObjInContext"; the first object of this entity in the context that
    // predicateForSimilarObject selects, within the store when one is given (nullptr when the
    // context holds another store). nullptr when the class gives no condition: without one every
    // object would count as similar.
    CarvelloManagedObject* similarObjectInContextAndStore(ManagedObjectContext* context,
                                                          const PersistentStore* store) const;
    // Sets every attribute of this entity to the source's value of the same key (keys the
    // source's entity lacks are left as they are).
    void copyAttributesFromObject(const CarvelloManagedObject* source);
    // The destination of the source's to-one key, found in this object's context (with useExisting:
    // a similar object, else a copy; without: a copy), becomes this object's destination of the key;
    // the inverse follows. Nothing when the source has none.
    void copyToOneRelationshipForKeyFromObjectUseExisting(const QString& key, const CarvelloManagedObject* source,
                                                          bool useExisting);
    // The same for every member of the source's to-many key, each added to this object's key.
    void copyToManyRelationshipForKeyFromObjectUseExisting(const QString& key, const CarvelloManagedObject* source,
                                                           bool useExisting);

    // --- Class operations, for the named entity ---
    // The distinct values of a key over allInContext (absent values left out), in no defined order.
    static QVariantList distinctSetForKeyInContext(const QString& entityName, const QString& key,
                                                   ManagedObjectContext* context);
    // Deletes the object registered in the context under each identifier (its URI); identifiers
    // without a registered object are skipped.
    static void removeTheseObjectIDsInContext(const QStringList& objectIDs, ManagedObjectContext* context);
    // The objects of the template "allSystem" / "allUser" followed by the entity name; an empty list
    // when the template is missing or fails, which is logged.
    static QList<CarvelloManagedObject*> allSystemInContext(const QString& entityName, ManagedObjectContext* context);
    static QList<CarvelloManagedObject*> allUserInContext(const QString& entityName, ManagedObjectContext* context);

    // --- The model's notes on attributes (user info), for the named entity of the context's model ---
    // Each attribute's value under the user-info key, mapped to the attribute's name.
    static QVariantMap attributeNameUserInfoValueDictionaryForUserInfoKeyForEntityInMOC(const QString& userInfoKey,
                                                                                         const QString& entityName,
                                                                                         ManagedObjectContext* context);
    // The first attribute (in declaration order) whose value under the key equals the text; null when none.
    static QString attributeNameWithUserInfoValueForUserInfoKeyForEntityInMOC(const QString& value,
                                                                              const QString& userInfoKey,
                                                                              const QString& entityName,
                                                                              ManagedObjectContext* context);
    // The attribute's value under the key; null when none.
    static QString userInfoValueForUserInfoKeyForAttributeForEntityInMOC(const QString& userInfoKey,
                                                                         const QString& attributeName,
                                                                         const QString& entityName,
                                                                         ManagedObjectContext* context);
    // For each attribute with value V under the key: name -> {"UserInfoValue": V, "AttrType": type}
    // and V -> {"AttrName": name, "AttrType": type}, type being valueTypeName.
    static QVariantMap attrDictsForUserInfoKeyForEntityInMOC(const QString& userInfoKey, const QString& entityName,
                                                             ManagedObjectContext* context);
    // The attributes' values under the key, case-insensitively ascending.
    static QStringList userInfoValuesForUserInfoKeyForEntityInMOC(const QString& userInfoKey,
                                                                  const QString& entityName,
                                                                  ManagedObjectContext* context);

protected:
    CarvelloManagedObject() = default;

    // Called once, right after the object was inserted into its context.
    virtual void awakeFromInsert() {}
    // Called at save for an object changed since the last save (not for a new one), and for a new
    // one; false stops the save. Here the model's own constraints: every required attribute has a value.
    virtual bool validateForUpdate();
    virtual bool validateForInsert();
    // What fails the model's constraints ("name is required"); null when nothing does.
    QString validationProblem() const;

    // Derived (never stored) keys of a class: the computed value, invalid for a key it does not
    // derive; the setter answers false for such a key.
    virtual QVariant transientValueForKey(const QString& key) const
    {
        Q_UNUSED(key);
        return {};
    }
    virtual bool setTransientValueForKey(const QString& key, const QVariant& value)
    {
        Q_UNUSED(key);
        Q_UNUSED(value);
        return false;
    }

    // Slot access for the accessors of the entity classes.
    QString text(int slot) const;
    qlonglong integer(int slot) const;   // 0 when absent
    bool boolean(int slot) const;        // false when absent
    QDateTime date(int slot) const;      // invalid when absent
    QVariant slotValue(int slot) const { return values_.at(slot); }
    void setText(int slot, const QString& value) { setSlotValue(slot, value.isNull() ? QVariant() : QVariant(value)); }
    void setInteger(int slot, qlonglong value) { setSlotValue(slot, value); }
    void setBoolean(int slot, bool value) { setSlotValue(slot, value); }
    void setDate(int slot, const QDateTime& value) { setSlotValue(slot, value); }
    // Stores a value and tells the context of the change.
    void setSlotValue(int slot, const QVariant& value);
    // Stores a value that reaches the store with the rest, without a change notice.
    void setPrimitiveSlotValue(int slot, const QVariant& value);

    CarvelloManagedObject* toOne(int slot) const;
    bool setToOne(int slot, CarvelloManagedObject* object);

    template <class T>
    static QList<T*> castList(const QList<CarvelloManagedObject*>& objects)
    {
        QList<T*> result;
        result.reserve(objects.size());
        for (CarvelloManagedObject* object : objects)
            result.append(static_cast<T*>(object));
        return result;
    }

private:
    friend class ManagedObjectContext;

    // A copy or a similar object of this one, for an object in the context and store.
    CarvelloManagedObject* counterpartIn(ManagedObjectContext* context, const PersistentStore* store, bool useExisting);
    // The objects of the template named after the operation ("allUser" of "allUserInContext:") and
    // the entity; logged and empty on failure.
    static QList<CarvelloManagedObject*> templateFetch(const QString& operation, const QString& entityName,
                                                       ManagedObjectContext* context);

    QVariant normalized(int slot, const QVariant& value) const;

    ManagedObjectContext* context_ = nullptr;
    const EntityDescription* entity_ = nullptr;
    qint64 primaryKey_ = 0;
    QVariantList values_;
    bool inserted_ = false; // since the last save
    bool updated_ = false;  // since the last save
    bool deleted_ = false;
    bool dirty_ = false;    // values not yet written to the unit of work
    bool listedAsChanged_ = false;
};

} // namespace carvello::model

Q_DECLARE_METATYPE(carvello::model::CarvelloManagedObject*)

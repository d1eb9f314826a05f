#pragma once

#include "model/EntityDescription.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace carvello::model {

class ManagedObjectContext;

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

protected:
    CarvelloManagedObject() = default;

    // Called once, right after the object was inserted into its context.
    virtual void awakeFromInsert() {}
    // Called at save for an object changed since the last save (not for a new one); false stops the save.
    virtual bool validateForUpdate() { return true; }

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

#pragma once

#include "model/CarvelloManagedObject.h"

namespace carvello::model {

// The base of every entity class: the dates of creation, change, deactivation and sync, the
// in-use flag, a comment and the row's source ("dataBootstrap", "userAddition", ...).
class CarvelloBase : public CarvelloManagedObject {
public:
    enum BaseSlot {
        DateCreatedSlot,
        DateLastModifiedSlot,
        DateMadeInactiveSlot,
        DateLastSyncedSlot,
        IsActiveSlot,
        CommentSlot,
        SourceSlot,
        BaseSlotCount
    };

    // Set on insertion.
    QDateTime dateCreated() const { return date(DateCreatedSlot); }
    void setDateCreated(const QDateTime& value) { setDate(DateCreatedSlot, value); }
    // Set on insertion and at every save of the object with changes.
    QDateTime dateLastModified() const { return date(DateLastModifiedSlot); }
    void setDateLastModified(const QDateTime& value) { setDate(DateLastModifiedSlot, value); }
    // Nothing sets these two.
    QDateTime dateMadeInactive() const { return date(DateMadeInactiveSlot); }
    void setDateMadeInactive(const QDateTime& value) { setDate(DateMadeInactiveSlot, value); }
    QDateTime dateLastSynced() const { return date(DateLastSyncedSlot); }
    void setDateLastSynced(const QDateTime& value) { setDate(DateLastSyncedSlot, value); }
    bool isActive() const { return boolean(IsActiveSlot); }
    void setIsActive(bool value) { setBoolean(IsActiveSlot, value); }
    QString comment() const { return text(CommentSlot); }
    void setComment(const QString& value) { setText(CommentSlot, value); }
    QString source() const { return text(SourceSlot); }
    void setSource(const QString& value) { setText(SourceSlot, value); }

    // The absolute text of the URI of the object's identifier (not stored).
    QString uniqueID() const { return objectURI(); }

    // The objects of the template "allActive" followed by the entity name; an empty list, logging
    // nothing, when the template is missing or fails.
    static QList<CarvelloManagedObject*> allActiveInContext(const QString& entityName, ManagedObjectContext* context);

    // An entity description that starts with the seven base attributes (slots 0 to 6).
    static EntityDescription baseEntity(const QString& name, EntityDescription::Factory factory);

protected:
    CarvelloBase() = default;

    // dateLastModified and dateCreated get one and the same current time.
    void awakeFromInsert() override;
    // A changed object gets a new dateLastModified as it is saved. A failure of the model's own
    // constraints is logged with the object.
    bool validateForUpdate() override;
    // The model's own constraints; a failure is logged with the object and the reason.
    bool validateForInsert() override;
};

} // namespace carvello::model

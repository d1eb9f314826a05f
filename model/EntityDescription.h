#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace carvello::model {

class CarvelloManagedObject;

// Value kinds of stored attributes and the Qt types they travel as: QString, qlonglong, bool,
// QDateTime (UTC, millisecond precision), double, QByteArray.
enum class AttributeType { Text, Integer, Boolean, Date, Decimal, Binary };

// One stored property of an object: an attribute, or a to-one relationship kept as the primary
// key of the destination. Slots are numbered from 0 in declaration order; each slot is a column.
struct PropertySlot {
    QString name;
    bool isRelationship = false;
    AttributeType type = AttributeType::Text; // attributes only
    QString destinationEntity;                // to-one relationships only
    QString inverseName;                      // to-one relationships only; empty without inverse
    QMap<QString, QString> userInfo;          // attributes only: the model's notes on the attribute
    bool required = false;                    // attributes only: an object without a value fails validation
};

// What an attribute may carry besides its name and type.
struct AttributeOptions {
    QMap<QString, QString> userInfo;
    bool required = false;
};

// A to-many relationship. Its members are found through the destination's to-one inverse when it
// has one, else through a join table shared with a to-many inverse.
struct ToManyRelationship {
    QString name;
    QString destinationEntity;
    QString inverseName; // empty without inverse

    // Filled in by the model once every entity is known.
    bool viaInverseForeignKey = false; // the destination's to-one slot `inverseSlot` holds the owner
    int inverseSlot = -1;
    QString joinTable;   // join table name otherwise
    bool ownerIsJoinSource = true; // which join column holds this side's key
};

// An entity: its name (also the class name and the table name), its slots and to-many
// relationships, the indexes of its table and how to make an object of its class.
class EntityDescription {
public:
    using Factory = std::function<std::unique_ptr<CarvelloManagedObject>()>;

    EntityDescription(const QString& name, Factory factory);

    // Declarations, in slot order: `slot` must equal the number of slots declared before it (a
    // mismatch between a class's slot constants and its description stops the program at once).
    EntityDescription& attribute(int slot, const QString& name, AttributeType type, AttributeOptions options = {});
    EntityDescription& toOne(int slot, const QString& name, const QString& destination, const QString& inverse = {});
    EntityDescription& toMany(const QString& name, const QString& destination, const QString& inverse = {});
    // An index on the given column list, written as SQL ("\"type\", \"languageCode\"").
    EntityDescription& index(const QString& indexName, const QString& columns);

    QString name() const { return name_; }
    int slotCount() const { return int(slots_.size()); }
    const PropertySlot& slot(int index) const { return slots_.at(index); }
    const QList<PropertySlot>& propertySlots() const { return slots_; }
    // Slot of an attribute or to-one key; -1 when the entity has none of that name.
    int slotOf(const QString& key) const;
    const QList<ToManyRelationship>& toManyRelationships() const { return toMany_; }
    const ToManyRelationship* toManyRelationship(const QString& key) const;
    QList<ToManyRelationship>& mutableToManyRelationships() { return toMany_; }
    const QList<QPair<QString, QString>>& indexes() const { return indexes_; }

    std::unique_ptr<CarvelloManagedObject> makeObject() const { return factory_(); }

    // Position in the model's entity list; set by the model.
    int modelIndex() const { return modelIndex_; }
    void setModelIndex(int index) { modelIndex_ = index; }

    // SQL pieces made from the entity's own names (never from values).
    QString tableName() const;    // quoted
    QString columnList() const;   // "Z_PK", then every slot, quoted
    QString quotedColumn(int slot) const;

private:
    void appendSlot(int slot, PropertySlot property);

    QString name_;
    Factory factory_;
    QList<PropertySlot> slots_;
    QList<ToManyRelationship> toMany_;
    QList<QPair<QString, QString>> indexes_;
    int modelIndex_ = -1;
};

// The type an attribute's values travel as ("QString", "qlonglong", "bool", "QDateTime", "double",
// "QByteArray").
QString valueTypeName(AttributeType type);

// An SQL identifier in double quotes; the names quoted are the model's own.
QString quoteIdentifier(const QString& name);

} // namespace carvello::model

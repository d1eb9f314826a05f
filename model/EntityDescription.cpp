/*
 * Builds the description of one entity through chained declarations and derives its SQL names from
 * them. attribute() and toOne() both go through appendSlot(), so a property's slot number is its
 * index in slots_, while toMany() fills a separate list that takes no column in this table.
 * Lookups by key scan these lists, and the SQL helpers pass the declared names through
 * quoteIdentifier().
 */
#include "model/EntityDescription.h"

#include "model/CarvelloManagedObject.h"

namespace carvello::model {

// Doubles each quote inside the name before wrapping it, so a"b becomes "a""b" and the inner quote
// cannot end the identifier early.
QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString valueTypeName(AttributeType type)
{
    switch (type) {
    case AttributeType::Text:
        return QStringLiteral("QString");
    case AttributeType::Integer:
        return QStringLiteral("qlonglong");
    case AttributeType::Boolean:
        return QStringLiteral("bool");
    case AttributeType::Date:
        return QStringLiteral("QDateTime");
    case AttributeType::Decimal:
        return QStringLiteral("double");
    case AttributeType::Binary:
        return QStringLiteral("QByteArray");
    }
    return {};
}

EntityDescription::EntityDescription(const QString& name, Factory factory)
    : name_(name)
    , factory_(std::move(factory))
{
}

void EntityDescription::appendSlot(int slot, PropertySlot property)
{
    // slot() and quotedColumn() index slots_ directly, so a gap or a swap in the declarations
    // would make a constant address another property's column. The third declaration, for example,
    // has to pass 2. The check stands before the move below because its message still reads
    // property.name.
    if (slot != slots_.size())
        qFatal("Entity %s: slot %d of \"%s\" declared at position %d", qPrintable(name_), slot,
               qPrintable(property.name), int(slots_.size()));
    slots_.append(std::move(property));
}

EntityDescription& EntityDescription::attribute(int slot, const QString& name, AttributeType type,
                                                AttributeOptions options)
{
    PropertySlot property;
    property.name = name;
    property.type = type;
    property.userInfo = std::move(options.userInfo);
    property.required = options.required;
    appendSlot(slot, std::move(property));
    return *this;
}

EntityDescription& EntityDescription::toOne(int slot, const QString& name, const QString& destination,
                                            const QString& inverse)
{
    PropertySlot property;
    property.name = name;
    property.isRelationship = true;
    property.type = AttributeType::Integer;
    property.destinationEntity = destination;
    property.inverseName = inverse;
    appendSlot(slot, std::move(property));
    return *this;
}

EntityDescription& EntityDescription::toMany(const QString& name, const QString& destination, const QString& inverse)
{
    ToManyRelationship relationship;
    relationship.name = name;
    relationship.destinationEntity = destination;
    relationship.inverseName = inverse;
    toMany_.append(std::move(relationship));
    return *this;
}

EntityDescription& EntityDescription::index(const QString& indexName, const QString& columns)
{
    indexes_.append({indexName, columns});
    return *this;
}

int EntityDescription::slotOf(const QString& key) const
{
    for (int i = 0; i < slots_.size(); ++i) {
        if (slots_[i].name == key)
            return i;
    }
    return -1;
}

// The result points into toMany_, so it must not be kept across a later toMany() call, which may
// move the list's elements.
const ToManyRelationship* EntityDescription::toManyRelationship(const QString& key) const
{
    for (const ToManyRelationship& relationship : toMany_) {
        if (relationship.name == key)
            return &relationship;
    }
    return nullptr;
}

QString EntityDescription::tableName() const
{
    return quoteIdentifier(name_);
}

QString EntityDescription::quotedColumn(int slot) const
{
    return quoteIdentifier(slots_.at(slot).name);
}

QString EntityDescription::columnList() const
{
    // The key comes first, which shifts the rest by one: slot 0 is result column 1, and slot n is
    // column n + 1.
    QString columns = QStringLiteral("\"Z_PK\"");
    for (int i = 0; i < slots_.size(); ++i)
        columns += QStringLiteral(", ") + quotedColumn(i);
    return columns;
}

} // namespace carvello::model

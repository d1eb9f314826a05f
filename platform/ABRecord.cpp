/*
 * Stores the property values of people and groups and checks each write against the types its kind
 * of record allows. A write asks propertyType, which the subclass answers, then checks the value,
 * stores it and ends in markChanged, which sets the changed flag and tells the book if there is
 * one. Groups keep members as identifiers only and look the records up in the book on each call,
 * so a membership change needs no update elsewhere in these classes.
 */
#include "platform/ABRecord.h"

#include "platform/ABSearchElement.h"
#include "platform/AddressBook.h"

#include <QHash>
#include <QUuid>

namespace carvello::platform {

namespace {

QString newUniqueId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// Bool is left out, so true or false is refused as the value of an integer property.
bool isIntegerValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// An empty multi-value passes, as it has no entry of the wrong type. A single entry of another
// type rejects the whole list.
bool multiValueHolds(const QVariant& value, QMetaType entryType)
{
    if (value.metaType() != QMetaType::fromType<ABMultiValue>())
        return false;
    const ABMultiValue multi = value.value<ABMultiValue>();
    for (qsizetype i = 0; i < multi.count(); ++i) {
        if (multi.valueAtIndex(i).metaType() != entryType)
            return false;
    }
    return true;
}

bool fitsType(const QVariant& value, ABPropertyType type)
{
    switch (type) {
    case kABStringProperty: return value.metaType() == QMetaType::fromType<QString>();
    case kABIntegerProperty: return isIntegerValue(value);
    case kABMultiStringProperty: return multiValueHolds(value, QMetaType::fromType<QString>());
    case kABMultiDictionaryProperty: return multiValueHolds(value, QMetaType::fromType<QVariantMap>());
    case kABErrorInProperty: return false;
    }
    return false;
}

} // namespace

// --- ABRecord ---

ABRecord::ABRecord(const QString& uniqueId) : uniqueId_(uniqueId.isEmpty() ? newUniqueId() : uniqueId) {}

ABRecord::~ABRecord() = default;

QVariant ABRecord::valueForProperty(const QString& property) const
{
    // The identifier is kept outside values_, so it has to be answered first; properties() does
    // not list it for the same reason.
    if (property == kABUIDProperty)
        return uniqueId_;
    return values_.value(property);
}

bool ABRecord::setValueForProperty(const QVariant& value, const QString& property)
{
    if (property == kABUIDProperty)
        return false;
    const ABPropertyType type = propertyType(property);
    if (type == kABErrorInProperty)
        return false;
    // This comes before the type check, which would refuse an invalid value. A null text removes
    // the property, while an empty text that is not null goes on and is stored.
    if (!value.isValid() || (value.metaType() == QMetaType::fromType<QString>() && value.toString().isNull()))
        return removeValueForProperty(property);
    if (!fitsType(value, type))
        return false;
    // Integers are widened so that one type is stored whichever was passed in: an int 1 is kept as
    // a qlonglong 1.
    values_.insert(property, type == kABIntegerProperty ? QVariant(value.toLongLong()) : value);
    // Runs even when the new value equals the old one, so each accepted write counts as a change.
    markChanged();
    return true;
}

void ABRecord::markChanged()
{
    // The flag is set before the book is told, so the book already sees a changed record. Outside
    // a book the flag alone keeps track of the change.
    changed_ = true;
    if (book_)
        book_->noteRecordChanged(uniqueId_);
}

bool ABRecord::removeValueForProperty(const QString& property)
{
    if (property == kABUIDProperty || propertyType(property) == kABErrorInProperty)
        return false;
    // Removing a known property that is unset succeeds too, but leaves the changed flag alone and
    // does not notify the book.
    if (values_.remove(property) > 0)
        markChanged();
    return true;
}

QString ABRecord::stringForProperty(const QString& property) const
{
    const QVariant value = valueForProperty(property);
    // Other types are not converted: an integer property answers the null text, not its digits.
    return value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
}

qlonglong ABRecord::integerForProperty(const QString& property) const
{
    return values_.value(property).toLongLong();
}

ABMultiValue ABRecord::multiValueForProperty(const QString& property) const
{
    return values_.value(property).value<ABMultiValue>();
}

// --- ABPerson ---

ABPerson::ABPerson() : ABRecord(QString()) {}

ABPerson::ABPerson(const QString& uniqueId) : ABRecord(uniqueId) {}

ABPropertyType ABPerson::typeOfProperty(const QString& property)
{
    // Built once, on the first call. kABGroupNameProperty must stay out of this table, because
    // isGroup() takes any record that gives it the text type for a group.
    static const QHash<QString, ABPropertyType> types = {
        {kABUIDProperty, kABStringProperty},
        {kABFirstNameProperty, kABStringProperty},
        {kABLastNameProperty, kABStringProperty},
        {kABMiddleNameProperty, kABStringProperty},
        {kABTitleProperty, kABStringProperty},
        {kABSuffixProperty, kABStringProperty},
        {kABNicknameProperty, kABStringProperty},
        {kABOrganizationProperty, kABStringProperty},
        {kABDepartmentProperty, kABStringProperty},
        {kABJobTitleProperty, kABStringProperty},
        {kABNoteProperty, kABStringProperty},
        {kABPersonFlags, kABIntegerProperty},
        {kABEmailProperty, kABMultiStringProperty},
        {kABPhoneProperty, kABMultiStringProperty},
        {kABURLsProperty, kABMultiStringProperty},
        {kABAddressProperty, kABMultiDictionaryProperty},
        {kABAIMInstantProperty, kABMultiStringProperty},
        {kABJabberInstantProperty, kABMultiStringProperty},
        {kABICQInstantProperty, kABMultiStringProperty},
        {kABMSNInstantProperty, kABMultiStringProperty},
        {kABYahooInstantProperty, kABMultiStringProperty},
        {kABSkypeInstantProperty, kABMultiStringProperty},
        {kABQQInstantProperty, kABMultiStringProperty},
        {kABGoogleTalkInstantProperty, kABMultiStringProperty},
    };
    return types.value(property, kABErrorInProperty);
}

QList<ABGroupPtr> ABPerson::parentGroups() const
{
    return addressBook() ? addressBook()->groupsHoldingUniqueId(uniqueId()) : QList<ABGroupPtr>();
}

ABSearchElement ABPerson::searchElementForPropertyLabelKeyValueComparison(const QString& property,
    const QString& label, const QString& key, const QVariant& value, ABSearchComparison comparison)
{
    return ABSearchElement::forProperty(ABSearchElement::Kind::Person, property, label, key, value, comparison);
}

// --- ABGroup ---

ABGroup::ABGroup() : ABRecord(QString()) {}

ABGroup::ABGroup(const QString& uniqueId) : ABRecord(uniqueId) {}

ABPropertyType ABGroup::typeOfProperty(const QString& property)
{
    if (property == kABUIDProperty || property == kABGroupNameProperty)
        return kABStringProperty;
    return kABErrorInProperty;
}

QList<ABPersonPtr> ABGroup::members() const
{
    QList<ABPersonPtr> people;
    if (!addressBook())
        return people;
    for (const QString& identifier : members_) {
        // Identifiers for which the book answers no person are skipped in the result but stay in
        // members_.
        if (ABPersonPtr person = addressBook()->personForUniqueId(identifier))
            people.append(person);
    }
    return people;
}

QList<ABGroupPtr> ABGroup::subgroups() const
{
    QList<ABGroupPtr> groups;
    if (!addressBook())
        return groups;
    for (const QString& identifier : members_) {
        if (ABGroupPtr group = addressBook()->groupForUniqueId(identifier))
            groups.append(group);
    }
    return groups;
}

QList<ABGroupPtr> ABGroup::parentGroups() const
{
    return addressBook() ? addressBook()->groupsHoldingUniqueId(uniqueId()) : QList<ABGroupPtr>();
}

bool ABGroup::addMember(const ABPersonPtr& person)
{
    // People and subgroups share one list, so the identifier is refused if it is present in either
    // role.
    if (!person || members_.contains(person->uniqueId()))
        return false;
    members_.append(person->uniqueId());
    markChanged();
    return true;
}

bool ABGroup::removeMember(const ABPersonPtr& person)
{
    if (!person || members_.removeAll(person->uniqueId()) == 0)
        return false;
    markChanged();
    return true;
}

bool ABGroup::addSubgroup(const ABGroupPtr& group)
{
    if (!group || group.get() == this || members_.contains(group->uniqueId()))
        return false;
    QStringList visited;
    // Asks whether the candidate already leads to this group, since adding it would then close a
    // loop. If A holds B and B holds C, adding A to C finds C below A by way of B and is refused.
    if (group->holdsDeep(uniqueId(), visited))
        return false;
    members_.append(group->uniqueId());
    markChanged();
    return true;
}

bool ABGroup::removeSubgroup(const ABGroupPtr& group)
{
    if (!group || members_.removeAll(group->uniqueId()) == 0)
        return false;
    markChanged();
    return true;
}

void ABGroup::setMemberIdentifiers(const QStringList& identifiers)
{
    // The first occurrence of each identifier is kept in order and empty ones are dropped: A,
    // empty, B, A becomes A, B. Order counts in the comparison below, so a reordered list is a
    // change.
    QStringList unique;
    for (const QString& identifier : identifiers) {
        if (!identifier.isEmpty() && !unique.contains(identifier))
            unique.append(identifier);
    }
    if (unique == members_)
        return;
    members_ = unique;
    markChanged();
}

bool ABGroup::holdsDeep(const QString& identifier, QStringList& visited) const
{
    // Direct members are tested by identifier alone, without the book. Deeper levels need
    // subgroups(), so for a group outside a book the search ends here.
    if (members_.contains(identifier))
        return true;
    // setMemberIdentifiers does not look for loops, so one can exist. The list shared by the whole
    // search lets each group be expanded once, which makes the recursion end.
    if (visited.contains(uniqueId()))
        return false;
    visited.append(uniqueId());
    for (const ABGroupPtr& group : subgroups()) {
        if (group->holdsDeep(identifier, visited))
            return true;
    }
    return false;
}

ABSearchElement ABGroup::searchElementForPropertyLabelKeyValueComparison(const QString& property,
    const QString& label, const QString& key, const QVariant& value, ABSearchComparison comparison)
{
    return ABSearchElement::forProperty(ABSearchElement::Kind::Group, property, label, key, value, comparison);
}

} // namespace carvello::platform

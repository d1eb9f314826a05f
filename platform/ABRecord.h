#pragma once

#include "platform/ABGlobals.h"
#include "platform/ABMultiValue.h"
#include "platform/VCard.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace carvello::platform {

class AddressBook;
class ABGroup;
class ABPerson;
class ABRecord;
class ABSearchElement;
using ABRecordPtr = std::shared_ptr<ABRecord>;
using ABPersonPtr = std::shared_ptr<ABPerson>;
using ABGroupPtr = std::shared_ptr<ABGroup>;

// What a card held beyond the record's properties, kept so that writing the record back loses none
// of it: lines with no property here, ORG units after the department, and the formatted name.
struct ABCardExtras {
    QList<VCardProperty> properties;
    QStringList organizationUnits;
    QString formattedName;      // FN as read
    QString formattedNameBasis; // the name composed from the parts when FN was read
};

// A person or a group of an address book: a unique identifier and property values. Records are
// shared objects: a record that an address book holds is the same object for every caller, and a
// change to it is written at the book's next save.
class ABRecord {
public:
    virtual ~ABRecord();
    ABRecord(const ABRecord&) = delete;
    ABRecord& operator=(const ABRecord&) = delete;

    // The identifier (a UUID for records made here, the card's UID for cards read); never changes.
    QString uniqueId() const { return uniqueId_; }

    // The kind of value the property holds on this kind of record; kABErrorInProperty for others.
    virtual ABPropertyType propertyType(const QString& property) const = 0;
    bool isGroup() const { return propertyType(kABGroupNameProperty) == kABStringProperty; }

    // The value of a property: a QString, a qlonglong or an ABMultiValue; invalid when unset.
    // kABUIDProperty answers uniqueId().
    QVariant valueForProperty(const QString& property) const;
    // Sets a value; an invalid value or a null text removes it. False (no change) for the identifier,
    // an unknown property or a value of the wrong kind (a multi-value's values must be texts, or
    // dictionaries for addresses).
    bool setValueForProperty(const QVariant& value, const QString& property);
    bool removeValueForProperty(const QString& property);

    // Typed readers: the null text, 0 or an empty multi-value when the property is unset.
    QString stringForProperty(const QString& property) const;
    qlonglong integerForProperty(const QString& property) const;
    ABMultiValue multiValueForProperty(const QString& property) const;
    // The properties that hold a value, sorted.
    QStringList properties() const { return values_.keys(); }

    // The book that holds the record; nullptr before it is added and after it is removed.
    AddressBook* addressBook() const { return book_; }
    // True when the record was changed (or made) since it was last read or saved.
    bool hasChanges() const { return changed_; }

    // Card contents with no property here (for the vCard layer).
    const ABCardExtras& cardExtras() const { return extras_; }
    void setCardExtras(const ABCardExtras& extras) { extras_ = extras; }

protected:
    explicit ABRecord(const QString& uniqueId);
    // Marks the record changed and tells its book, whose lookups follow the change.
    void markChanged();

private:
    friend class AddressBook;

    QString uniqueId_;
    QVariantMap values_;
    ABCardExtras extras_;
    AddressBook* book_ = nullptr;
    bool changed_ = true;
};

// A person (or a company: kABPersonFlags with kABShowAsCompany).
class ABPerson : public ABRecord {
public:
    // A new person with a fresh identifier.
    ABPerson();
    // A person with a given identifier (a card read from a folder); a fresh one when it is empty.
    explicit ABPerson(const QString& uniqueId);

    // The kind of value of a person property; kABErrorInProperty for any other name.
    static ABPropertyType typeOfProperty(const QString& property);
    ABPropertyType propertyType(const QString& property) const override { return typeOfProperty(property); }

    // The groups of the person's book that hold the person directly; empty outside a book.
    QList<ABGroupPtr> parentGroups() const;

    // A search element for people: the property's value (for a multi-value: any entry, under the
    // label when one is given; for addresses the dictionary key, or any key when null) compared
    // with the value.
    static ABSearchElement searchElementForPropertyLabelKeyValueComparison(const QString& property,
        const QString& label, const QString& key, const QVariant& value, ABSearchComparison comparison);
};

// A group: a name and members (people and subgroups) by identifier. Members whose identifier names
// no record of the book are kept, so a group read from a card is written back with all of them.
class ABGroup : public ABRecord {
public:
    ABGroup();
    explicit ABGroup(const QString& uniqueId);

    static ABPropertyType typeOfProperty(const QString& property);
    ABPropertyType propertyType(const QString& property) const override { return typeOfProperty(property); }

    // The people of the book that belong to the group directly, in member order; empty outside a book.
    QList<ABPersonPtr> members() const;
    // The groups of the book that belong to this group directly.
    QList<ABGroupPtr> subgroups() const;
    // The groups of the book that hold this group directly.
    QList<ABGroupPtr> parentGroups() const;

    // Adds a person; false for a null person or one that is already a member.
    bool addMember(const ABPersonPtr& person);
    // Removes a person; false when it is not a member.
    bool removeMember(const ABPersonPtr& person);
    // Adds a subgroup; false for null, itself, one already held, or one that holds this group
    // (directly or further down).
    bool addSubgroup(const ABGroupPtr& group);
    bool removeSubgroup(const ABGroupPtr& group);

    // Every member identifier in order: people, groups and identifiers the book does not hold.
    QStringList memberIdentifiers() const { return members_; }
    void setMemberIdentifiers(const QStringList& identifiers);

    static ABSearchElement searchElementForPropertyLabelKeyValueComparison(const QString& property,
        const QString& label, const QString& key, const QVariant& value, ABSearchComparison comparison);

private:
    bool holdsDeep(const QString& identifier, QStringList& visited) const;

    QStringList members_;
};

} // namespace carvello::platform

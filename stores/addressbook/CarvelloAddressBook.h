#pragma once

#include "model/MeCardReader.h"
#include "platform/ABRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace carvello::platform {
class AddressBook;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::stores {

// The address-book adapter: a contact record made into a person, the duplicate search, groups, the
// user's own card and the SMS lists, over one address book (the vCard folder). Every read answers a
// value, never null: "" (or an empty dictionary or list) for an absent person, a person without
// such values, or a chosen value that is empty.
class CarvelloAddressBook {
public:
    CarvelloAddressBook() = delete;

    // The group name that stands for "no group" in a record's group slots and the panel's menus.
    static inline const QString kNoGroup = QStringLiteral("- No Group -");
    static inline const QString kUngroupedContacts = QStringLiteral("Un-Grouped Contacts");
    static inline const QString kAllContacts = QStringLiteral("All Contacts");

    // ---- Records and the duplicate search.

    // A new person, not yet in any book, filled from the record: names, organisation, job, note,
    // web, e-mail, phones, addresses and messaging handles with their labels and primary entries.
    // Reads the settings abPhoneIsDigitsOnly, internationalizePhoneNumbers and smsLabel.
    static platform::ABPersonPtr abContactFromCarvello(const QVariantMap& record, const platform::UserDefaults& ud);

    // The first card of the book that the record duplicates (a company by organisation; a person
    // by work e-mail, home e-mail, then by name under matchABByName, then by work, mobile and home
    // phone under matchABByPhone), after taking in what other programs changed in the folder;
    // nullptr when there is none.
    static platform::ABPersonPtr duplicateOf(const QVariantMap& record, platform::AddressBook& book,
                                             const platform::UserDefaults& ud);
    // True when a duplicate exists, after taking in what other programs changed in the folder; it
    // is then opened for editing.
    static bool matchFound(const QVariantMap& record, platform::AddressBook& book, const platform::UserDefaults& ud);

    // Opens a card for editing: hands the card file's URL to the installed opener. False when the
    // book holds no such card or nothing opened it.
    static bool openAddressBookForABID(platform::AddressBook& book, const QString& uniqueId);
    using CardOpener = std::function<bool(const QUrl& url)>;
    // Installs what opens a card file (the desktop's handler for it); empty: nothing is opened.
    static void setCardOpener(CardOpener opener);

    // The group whose name equals the name exactly; nullptr for none, and for several (logged).
    static platform::ABGroupPtr groupByName(platform::AddressBook& book, const QString& name);

    // People sorted by last name ascending: companies whose organisation equals the name (letter
    // case aside); people whose first and last name both equal the given ones (case aside); people
    // with a phone or an e-mail value exactly equal to the text.
    static QList<platform::ABPersonPtr> arrayForOrganizationName(platform::AddressBook& book, const QString& name);
    static QList<platform::ABPersonPtr> arrayForFirstNameLastName(platform::AddressBook& book, const QString& first,
                                                                  const QString& last);
    static QList<platform::ABPersonPtr> arrayForPhone(platform::AddressBook& book, const QString& phone);
    static QList<platform::ABPersonPtr> arrayForEmail(platform::AddressBook& book, const QString& email);

    // ---- The user's own card.

    static platform::ABPersonPtr meAB(platform::AddressBook& book);
    // The first e-mail of the own card whose lower-case form contains "gmail".
    static QString myGoogleEmail(platform::AddressBook& book);
    static QString myFirstLastName(platform::AddressBook& book);
    static QString myFullName(platform::AddressBook& book);
    static QString myCompanyName(platform::AddressBook& book);
    static QString myJobTitle(platform::AddressBook& book);
    static QString myEmail(platform::AddressBook& book);
    // Every e-mail address of the own card as {"emailAddress": address}.
    static QVariantList myEmailAddresses(platform::AddressBook& book);
    // City, state and country of the own card's primary address joined by single spaces.
    static QString myLocation(platform::AddressBook& book);

    // The primary phone (the first when none is primary), formatted; "" without phones.
    static QString primaryPhoneForPerson(const platform::ABPersonPtr& person);
    // A company's organisation, else "first last", the one present, or "No Assigned Name".
    static QString firstLastNameForPerson(const platform::ABPersonPtr& person);
    // A company's organisation, else first "nick" last (nickname only when it differs from the
    // first name), first last, the one present, or "".
    static QString fullNameForPerson(const platform::ABPersonPtr& person);

    // ---- Groups and SMS lists.

    // Groups sorted by name, without or with "ABSmartGroup" in their identifier.
    static QList<platform::ABGroupPtr> nonSmartABGroups(platform::AddressBook& book);
    static QList<platform::ABGroupPtr> smartABGroups(platform::AddressBook& book);
    // A phone labelled mobile or pager, or whose lower-cased label contains "cell" or "iphone".
    static bool isMobileLikeLabel(const QString& label);
    static bool personHasMobile(const platform::ABPersonPtr& person);
    // The digits of every mobile-like phone, in order.
    static QStringList allMobilePhonesForPerson(const platform::ABPersonPtr& person);
    static QStringList allEmailAddressesForPerson(const platform::ABPersonPtr& person);
    // Adds the address under the label of the setting smsLabel; the book is not saved.
    static void addMobileEmailAddressForPersonNewAddress(const platform::ABPersonPtr& person, const QString& address,
                                                         const platform::UserDefaults& ud);
    // Removes the first e-mail address made from the phone: its part before "@" is the phone's
    // digits. Other addresses that merely contain the digits stay. The book is not saved.
    static void removefromPersonEmailAddressContainingPhone(const platform::ABPersonPtr& person, const QString& phone);
    // People with a mobile-like phone of an SMS list entry: "Un-Grouped Contacts", "All Contacts",
    // a group's name (its members and those of its subgroups, each once) or a smart group's entry
    // (its name followed by "*"); sorted by first name, last name, organisation. Empty for no group,
    // several groups or no members.
    static QList<platform::ABPersonPtr> mobilePhonesOfGroupName(platform::AddressBook& book, const QString& name);
    static QList<platform::ABPersonPtr> recursiveMembersOfGroup(platform::AddressBook& book,
                                                                const platform::ABGroupPtr& group);
    // Every person with a phone labelled mobile; those of them in no group (and in no smart group).
    static QList<platform::ABPersonPtr> allMobilePhones(platform::AddressBook& book);
    static QList<platform::ABPersonPtr> mobilePhonesOfNoGroup(platform::AddressBook& book);

    // The list of the panel's group menus: "- No Group -" then the names of nonSmartABGroups.
    static QStringList groupMenuNames(platform::AddressBook& book);
    // The SMS recipient list: plain groups, smart groups with "*", "Un-Grouped Contacts" when the
    // list is not empty so far, then "All Contacts".
    static QStringList smsGroupNames(platform::AddressBook& book);

    // ---- Reads of a person's card.

    // Lays out a phone text; the application installs it once it can format phone numbers.
    using PhoneFormatter = std::function<QString(const QString& phone)>;
    // Installs the formatter the phone reads pass a found value through (empty: none, values are
    // answered as stored).
    static void setPhoneFormatter(PhoneFormatter formatter);

    // The e-mail at the list's primary entry, or at index 0 when none is primary.
    static QString primaryEmailForPerson(const platform::ABPersonPtr& person);
    // The first phone, in list order, labelled exactly kABPhoneHomeLabel, formatted.
    static QString homePhoneForPerson(const platform::ABPersonPtr& person);
    // The first phone labelled exactly kABPhoneWorkLabel, formatted.
    static QString workPhoneForPerson(const platform::ABPersonPtr& person);
    // The first phone labelled mobile or pager, or whose lower-cased label contains "cell" or
    // "iphone"; when its value is "", the first phone labelled kABPhoneMainLabel. Formatted.
    static QString mobilePhoneForPerson(const platform::ABPersonPtr& person);
    // The first web address whose label, lower-cased, equals the label lower-cased; for the label
    // "home page" also one labelled kABHomePageLabel. "" for an absent label.
    static QString urlForPersonForLabel(const platform::ABPersonPtr& person, const QString& label);
    // The postal-address dictionary at the list's primary entry, or at index 0 when none is primary;
    // empty when the person is absent or has no addresses.
    static QVariantMap primaryAddressForPerson(const platform::ABPersonPtr& person);

    // These reads, for the owner record.
    static const model::MeCardReader& meCardReader();
};

} // namespace carvello::stores

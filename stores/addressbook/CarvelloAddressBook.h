#pragma once

#include "model/MeCardReader.h"
#include "platform/ABRecord.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace carvello::stores {

// The address-book adapter's reads of a person's card (the user's own card in particular). Every
// read answers a value, never null: "" (or an empty dictionary) for an absent person, a person
// without such values, or a chosen value that is empty.
class CarvelloAddressBook {
public:
    CarvelloAddressBook() = delete;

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
    // The phone at the list's primary entry, or at index 0 when none is primary, formatted.
    static QString primaryPhoneForPerson(const platform::ABPersonPtr& person);
    // The first e-mail address whose lower-case form holds the name of Google's mail service.
    static QString googleEmailForPerson(const platform::ABPersonPtr& person);
    // The postal-address dictionary at the list's primary entry, or at index 0 when none is primary;
    // empty when the person is absent or has no addresses.
    static QVariantMap primaryAddressForPerson(const platform::ABPersonPtr& person);

    // These reads, for the owner record.
    static const model::MeCardReader& meCardReader();
};

} // namespace carvello::stores

/*
 * Keeps the country flag and the group lists in step with the data layer and the address book.
 * Both load methods refresh the book from its folder first and then have CarvelloAddressBook build
 * the list. The group list goes out to the observers, while the SMS list is only stored, together
 * with four settings.
 */
#include "stores/AddressBookComponent.h"

#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "platform/AddressBook.h"
#include "platform/UserDefaults.h"
#include "stores/addressbook/CarvelloAddressBook.h"

namespace carvello::stores {

AddressBookComponent::AddressBookComponent(model::CarvelloDataLayer& dataLayer, platform::AddressBook* book)
    : dataLayer_(dataLayer), book_(book)
{
}

void AddressBookComponent::setIsUSAUser(bool)
{
    const model::Country* country = dataLayer_.curCountry();
    isUSAUser_ = country && country->isoCode() == QLatin1String("US");
    // A current country of "US" leaves captureSMS as the user set it; nothing here turns it on.
    if (!isUSAUser_)
        dataLayer_.ud().setBoolForKey(false, QStringLiteral("captureSMS"));
}

platform::AddressBook& AddressBookComponent::book() const
{
    return book_ ? *book_ : *platform::AddressBook::sharedAddressBook(dataLayer_.ud());
}

void AddressBookComponent::setGroupNamesArray(const QStringList& names)
{
    groupNames_ = names;
    // The member is set before the calls, so an observer that reads groupNamesArray sees the new
    // list. An observer must not register another one from here: growing the vector would
    // invalidate this loop.
    for (const auto& changed : observers_)
        changed(groupNames_);
}

void AddressBookComponent::loadABGroups()
{
    book().refreshFromFolder();
    setGroupNamesArray(CarvelloAddressBook::groupMenuNames(book()));
}

void AddressBookComponent::loadABSMSGroups()
{
    platform::AddressBook& ab = book();
    ab.refreshFromFolder();
    const QStringList list = CarvelloAddressBook::smsGroupNames(ab);
    platform::UserDefaults& ud = dataLayer_.ud();
    // first() needs a list that is not empty; smsGroupNames appends the entry for all contacts
    // even when the book has no groups.
    ud.setStringForKey(list.first(), QStringLiteral("currentSMSGroupName"));
    setSmsGroups(list);
    ud.setStringForKey(CarvelloAddressBook::myFirstLastName(ab), QStringLiteral("cvUserName"));
    ud.setStringForKey(CarvelloAddressBook::myEmail(ab), QStringLiteral("cvEmail"));
    ud.setStringForKey(CarvelloAddressBook::myLocation(ab), QStringLiteral("cvLocation"));
}

} // namespace carvello::stores

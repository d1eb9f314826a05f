#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace carvello::model {
class CarvelloDataLayer;
}

namespace carvello::platform {
class AddressBook;
}

namespace carvello::stores {

// The application controller's address-book share: whether the user counts as a user in the USA,
// by the controller's current country, and the group lists the contact panel and the SMS
// preferences show.
class AddressBookComponent {
public:
    // Reads the current country and the settings of the controller's data layer; the lists come
    // from the book given, else from the shared address book.
    explicit AddressBookComponent(model::CarvelloDataLayer& dataLayer, platform::AddressBook* book = nullptr);

    // False until setIsUSAUser ran.
    bool isUSAUser() const { return isUSAUser_; }
    // isUSAUser becomes true when the current country's isoCode is "US"; otherwise false, and the
    // setting "captureSMS" is turned off (also without a current country). The argument is not used.
    void setIsUSAUser(bool unused);

    platform::AddressBook& book() const;

    // The list of the panel's three group menus: "- No Group -" and the plain groups by name.
    void loadABGroups();
    QStringList groupNamesArray() const { return groupNames_; }
    // Each new list reaches the observers (the panel's group pop-ups).
    void setGroupNamesArray(const QStringList& names);
    void observeGroupNames(std::function<void(const QStringList&)> changed) { observers_.push_back(std::move(changed)); }

    // The SMS recipient list; currentSMSGroupName becomes its first entry, and cvUserName, cvEmail
    // and cvLocation the own card's name, e-mail and location.
    void loadABSMSGroups();
    QStringList smsGroups() const { return smsGroups_; }
    void setSmsGroups(const QStringList& groups) { smsGroups_ = groups; }

private:
    model::CarvelloDataLayer& dataLayer_;
    platform::AddressBook* book_;
    bool isUSAUser_ = false;
    QStringList groupNames_;
    QStringList smsGroups_;
    std::vector<std::function<void(const QStringList&)>> observers_;
};

} // namespace carvello::stores

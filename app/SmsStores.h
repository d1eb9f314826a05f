#pragma once

#include <QString>
#include <QStringList>

namespace carvello::stores {
class AddressBookComponent;
}

namespace carvello::app {

class CaptureFeature;
class CarvelloAppDelegate;
class GoogleFeature;

// The SMS share of each store as the running program holds it, by storageType (0 Address Book,
// 1 DayLite, 2 Entourage, 3 Google Contacts): the recipient list and the group update. A store the
// program lacks answers an empty list and updates nothing.
class SmsStores {
public:
    SmsStores(stores::AddressBookComponent* addressBook, CaptureFeature* capture, GoogleFeature* google)
        : addressBook_(addressBook), capture_(capture), google_(google)
    {
    }
    // The stores of the controller.
    static SmsStores of(CarvelloAppDelegate& controller);

    // Runs the store's loader (it names currentSMSGroupName) and answers its list.
    QStringList loadSmsGroups(int storageType);
    // The store's list as last loaded; loaded now when there is none yet.
    QStringList smsGroups(int storageType);
    // The store's group update of the entry titled menuItemTitle, or of currentSMSGroupName when
    // it is null.
    void smsUpdate(int storageType, const QString& menuItemTitle = {});

private:
    QStringList loadedSmsGroups(int storageType) const;

    stores::AddressBookComponent* addressBook_;
    CaptureFeature* capture_;
    GoogleFeature* google_;
};

} // namespace carvello::app

/*
 * Routes SMS group requests by storage number to the component that holds them: the address book
 * directly, Daylite and Entourage through the capture feature, Google through its sign-in. Loading
 * and reading are separate steps, so a list already held is answered without running a loader. The
 * object keeps plain pointers it does not own and must not be used once those components are gone.
 */
#include "app/SmsStores.h"

#include "app/CaptureFeature.h"
#include "app/CarvelloAppDelegate.h"
#include "app/GoogleFeature.h"
#include "stores/AddressBookComponent.h"
#include "stores/EntourageComponent.h"
#include "stores/SmsComponent.h"
#include "stores/daylite/DayliteComponent.h"

namespace carvello::app {

SmsStores SmsStores::of(CarvelloAppDelegate& controller)
{
    // The casts give null when the controller holds another component, such as a do-nothing form,
    // and that store then counts as absent.
    return SmsStores(&controller.addressBook(), dynamic_cast<CaptureFeature*>(controller.capture()),
                     dynamic_cast<GoogleFeature*>(&controller.googleSignIn()));
}

QStringList SmsStores::loadSmsGroups(int storageType)
{
    switch (storageType) {
    case 0:
        if (addressBook_)
            addressBook_->loadABSMSGroups();
        break;
    case 1:
        if (capture_)
            capture_->daylite().loadDayliteSMSCategories();
        break;
    case 2:
        if (capture_)
            capture_->entourage().loadEntourageSMSCategories();
        break;
    case 3:
        if (google_)
            google_->signIn().loadGoogleSMSGroups();
        break;
    default: break;
    }
    return loadedSmsGroups(storageType);
}

QStringList SmsStores::loadedSmsGroups(int storageType) const
{
    switch (storageType) {
    case 0: return addressBook_ ? addressBook_->smsGroups() : QStringList();
    case 1: return capture_ ? capture_->daylite().smsGroups() : QStringList();
    case 2: return capture_ ? capture_->entourage().smsGroups() : QStringList();
    case 3: return google_ ? google_->signIn().smsGroups() : QStringList();
    default: return {};
    }
}

QStringList SmsStores::smsGroups(int storageType)
{
    // An empty list counts as not loaded, so a store without groups runs its loader on each call.
    const QStringList groups = loadedSmsGroups(storageType);
    return groups.isEmpty() ? loadSmsGroups(storageType) : groups;
}

void SmsStores::smsUpdate(int storageType, const QString& menuItemTitle)
{
    // The SMS component belongs to the capture feature, so without it even an address book or
    // Google update does nothing.
    if (!capture_)
        return;
    stores::SmsComponent& sms = capture_->sms();
    switch (storageType) {
    case 0:
        if (addressBook_)
            sms.smsAddressBook(addressBook_->book(), menuItemTitle);
        break;
    case 1: sms.smsDaylite(capture_->daylite().dayliteContactTool(), menuItemTitle); break;
    case 2: sms.smsEntourage(menuItemTitle); break;
    case 3:
        if (google_)
            sms.smsGoogle(google_->signIn().store(), menuItemTitle);
        break;
    default: break;
    }
}

} // namespace carvello::app

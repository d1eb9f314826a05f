#include "stores/AddressBookComponent.h"

#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "platform/UserDefaults.h"

namespace carvello::stores {

AddressBookComponent::AddressBookComponent(model::CarvelloDataLayer& dataLayer)
    : dataLayer_(dataLayer)
{
}

void AddressBookComponent::setIsUSAUser(bool)
{
    const model::Country* country = dataLayer_.curCountry();
    isUSAUser_ = country && country->isoCode() == QLatin1String("US");
    if (!isUSAUser_)
        dataLayer_.ud().setBoolForKey(false, QStringLiteral("captureSMS"));
}

} // namespace carvello::stores

#pragma once

namespace carvello::model {
class CarvelloDataLayer;
}

namespace carvello::stores {

// The application controller's address-book share: whether the user counts as a user in the USA,
// by the controller's current country.
class AddressBookComponent {
public:
    // Reads the current country and the settings of the controller's data layer.
    explicit AddressBookComponent(model::CarvelloDataLayer& dataLayer);

    // False until setIsUSAUser ran.
    bool isUSAUser() const { return isUSAUser_; }
    // isUSAUser becomes true when the current country's isoCode is "US"; otherwise false, and the
    // setting "captureSMS" is turned off (also without a current country). The argument is not used.
    void setIsUSAUser(bool unused);

private:
    model::CarvelloDataLayer& dataLayer_;
    bool isUSAUser_ = false;
};

} // namespace carvello::stores

#pragma once

#include <QString>

namespace carvello::platform {

// Generic password items of the user's keychain, each found by a service name and an account.
// The passwords pass through here and nowhere else: nothing of them is logged.
class Keychain {
public:
    virtual ~Keychain() = default;
    // The item's password; a null text when there is no such item or the keychain cannot be read.
    virtual QString genericPassword(const QString& service, const QString& account) = 0;
    // Adds the item, or changes its password; false when the keychain refused.
    virtual bool setGenericPassword(const QString& service, const QString& account, const QString& password) = 0;
};

} // namespace carvello::platform

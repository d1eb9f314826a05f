#pragma once

#include "platform/Keychain.h"

namespace carvello::platform {

// The keychain of the desktop session: the Secret Service, through QtKeychain. Never falls back to
// a file in clear. Each call waits for the service under a time limit (it may ask the user to
// unlock the collection); a call that runs out answers as a refusal.
class SecretServiceKeychain final : public Keychain {
public:
    explicit SecretServiceKeychain(int timeoutMs = 30000) : timeoutMs_(timeoutMs) {}
    QString genericPassword(const QString& service, const QString& account) override;
    bool setGenericPassword(const QString& service, const QString& account, const QString& password) override;

private:
    int timeoutMs_;
};

} // namespace carvello::platform

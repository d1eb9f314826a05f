#pragma once

#include "app/ShellComponents.h"
#include "stores/google/GoogleSignIn.h"

#include <QVariantMap>

#include <functional>
#include <memory>

namespace carvello::platform {
class Keychain;
class NetworkReachability;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::app {

// Google Contacts as the program runs it: the sign-in over the session's keychain and network
// service, the store's alerts, and the controller's operations it reaches through the services.
class GoogleFeature final : public GoogleSignInComponent, private stores::google::GoogleSignInSeams {
public:
    struct Services {
        std::function<void(bool welcome)> configure;          // opens the configuration window
        std::function<void()> storagePrefs;                   // its Storage pane; nothing when empty
        std::function<void()> quit;                           // the status item's quit
        std::function<void()> pollForInternet;                // the controller's 5-second poll
        std::function<void()> beep;
        platform::Keychain* keychain = nullptr;               // the Secret Service when null
        platform::NetworkReachability* reachability = nullptr; // the system's when null
    };

    GoogleFeature(platform::UserDefaults& ud, Services services);
    ~GoogleFeature() override;

    // GoogleSignInComponent
    bool setHasInternetConnection() override { return signIn_->setHasInternetConnection(); }
    void initializeGoogle() override { signIn_->initializeGoogle(); }
    bool attemptLogin() override { return signIn_->attemptLogin(); }
    QStringList googleGroupNamesArray() const override { return signIn_->googleGroupNamesArray(); }
    void observeGoogleGroupNames(std::function<void(const QStringList&)> changed) override;

    // The check before a string or service-file capture that saves to Google: offline, three
    // beeps and an alert, and false; online, a sign-in when not signed in, and true.
    bool googleCheck();
    // The store choice's Google step, at each new record: not chosen, a sign-out; chosen and
    // online, a sign-in when not signed in; chosen and offline, three beeps and an alert.
    void changeDatabases(const QVariantMap& record);

    stores::google::GoogleSignIn& signIn() { return *signIn_; }

private:
    // GoogleSignInSeams
    void configure() override;
    void storagePrefs() override;
    void terminateStatusItem() override;
    void pollForInternet() override;
    void loadGoogleSMSGroups() override {}
    void showAlertSheet(const QString& title, const QString& message) override;

    void tellOffline();

    platform::UserDefaults& ud_;
    Services services_;
    std::unique_ptr<platform::Keychain> ownKeychain_;
    std::unique_ptr<platform::NetworkReachability> ownReachability_;
    std::unique_ptr<stores::google::GoogleSignIn> signIn_;
};

} // namespace carvello::app

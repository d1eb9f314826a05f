/*
 * Connects the Google sign-in to the rest of the program: it hands the sign-in a keychain, a
 * network check and its callbacks, and forwards those callbacks to functions supplied by the
 * caller. A save or a store choice tests the connection before starting a sign-in, and ends in an
 * alert when offline. A keychain or network check supplied by the caller stays the caller's and
 * must outlive this object.
 */
#include "app/GoogleFeature.h"

#include "app/CarvelloAppDelegate.h"
#include "platform/SecretServiceKeychain.h"
#include "platform/SupportPaths.h"
#include "platform/SystemReachability.h"
#include "platform/UserDefaults.h"

namespace carvello::app {

GoogleFeature::GoogleFeature(platform::UserDefaults& ud, Services services) : ud_(ud), services_(std::move(services))
{
    if (!services_.keychain) {
        ownKeychain_ = std::make_unique<platform::SecretServiceKeychain>();
        services_.keychain = ownKeychain_.get();
    }
    if (!services_.reachability) {
        ownReachability_ = std::make_unique<platform::SystemReachability>();
        services_.reachability = ownReachability_.get();
    }
    // The seams base is private, so the conversion is allowed only inside this class; make_unique
    // could not do it from *this.
    stores::google::GoogleSignInSeams& seams = *this;
    signIn_ = std::make_unique<stores::google::GoogleSignIn>(ud, *services_.keychain, *services_.reachability, seams,
                                                             platform::SupportPaths::googleLogsFolder());
}

// Defaulted here because GoogleFeature.h only forward-declares the keychain and reachability
// types, which unique_ptr must see in full to delete. signIn_ is declared last, so it is destroyed
// before the objects it was given.
GoogleFeature::~GoogleFeature() = default;

void GoogleFeature::observeGoogleGroupNames(std::function<void(const QStringList&)> changed)
{
    // The sign-in is also the context object, so the connection ends with it. Each call adds a
    // further observer.
    QObject::connect(signIn_.get(), &stores::google::GoogleSignIn::googleGroupNamesChanged, signIn_.get(),
                     [changed = std::move(changed)](const QStringList& names) {
                         if (changed)
                             changed(names);
                     });
}

bool GoogleFeature::googleCheck()
{
    if (!signIn_->setHasInternetConnection()) {
        tellOffline();
        return false;
    }
    if (!signIn_->isLoggedIntoGoogle())
        signIn_->initializeGoogle();
    // True means online, not signed in: the outcome of initializeGoogle is not looked at.
    return true;
}

void GoogleFeature::changeDatabases(const QVariantMap& record)
{
    // useGoogleContacts is enough by itself; the record's own flag counts only while useMultiDB is
    // on.
    const bool chosen = ud_.boolForKey(QStringLiteral("useGoogleContacts"))
        || (ud_.boolForKey(QStringLiteral("useMultiDB")) && record.value(QStringLiteral("storeInGoogleContacts")).toBool());
    if (!chosen) {
        signIn_->logoutOfGoogle();
        return;
    }
    if (!signIn_->setHasInternetConnection())
        tellOffline();
    else if (!signIn_->isLoggedIntoGoogle())
        signIn_->initializeGoogle();
}

void GoogleFeature::tellOffline()
{
    // An empty beep ends the loop at once, and the alert is still posted.
    for (int i = 0; i < 3 && services_.beep; ++i)
        services_.beep();
    CarvelloAppDelegate::postAlertSmallTextDoDie(QStringLiteral("Unable to store results in Google Contacts!"),
                                                 QStringLiteral("No internet connection. Try again after reconnecting."),
                                                 false);
}

void GoogleFeature::configure()
{
    // Calling an empty std::function throws, so this and the other forwarders test theirs first.
    if (services_.configure)
        services_.configure(false);
}

void GoogleFeature::storagePrefs()
{
    if (services_.storagePrefs)
        services_.storagePrefs();
}

void GoogleFeature::terminateStatusItem()
{
    if (services_.quit)
        services_.quit();
}

void GoogleFeature::pollForInternet()
{
    if (services_.pollForInternet)
        services_.pollForInternet();
}

void GoogleFeature::showAlertSheet(const QString& title, const QString& message)
{
    CarvelloAppDelegate::postAlertSmallTextDoDie(title, message, false);
}

} // namespace carvello::app

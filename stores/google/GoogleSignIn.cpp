/*
 * Keeps the Google account, password and login state for the user interface and drives the
 * CarvelloGoogle store with them. The store is created on first need by ensureStore and works on
 * the same defaults and keychain. User actions and connection checks end in setters that update a
 * field, work out a status message, keep it in the defaults and emit a signal. Connection and
 * password flags are cached, so setHasInternetConnection and setHasGooglePassword must run before
 * code that decides by them. Work that belongs to the rest of the application goes out through
 * seams_.
 */
#include "stores/google/GoogleSignIn.h"

#include "platform/NetworkReachability.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"

#include <QTimer>

#include <cstdio>

namespace carvello::stores::google {

namespace Log = utilities::Log;

namespace {

const QString kControllerName = QStringLiteral("CarvelloAppDelegate");

QString trimmed(const QString& text)
{
    return text.trimmed();
}

} // namespace

GoogleSignIn::GoogleSignIn(platform::UserDefaults& ud, platform::Keychain& keychain,
                           platform::NetworkReachability& reachability, GoogleSignInSeams& seams, QString logFolder,
                           CarvelloGoogle::Options options)
    : ud_(ud)
    , keychain_(keychain)
    , reachability_(reachability)
    , seams_(seams)
    , logFolder_(std::move(logFolder))
    , options_(options)
    , googleUser_(ud.stringForKey(QStringLiteral("googleAccount")))
{
}

GoogleSignIn::~GoogleSignIn() = default;

// Code that may create the store calls this; code that tests store_ directly goes on without one
// and does not cause it to be made.
CarvelloGoogle& GoogleSignIn::ensureStore()
{
    if (!store_) {
        store_ = std::make_unique<CarvelloGoogle>(ud_, keychain_, logFolder_, options_);
        store_->setUIDelegate(this);
    }
    return *store_;
}

// Builds the list in the order the choice shows it. Groups A and B give A, B, "Un-Grouped
// Contacts", "All Contacts"; with no groups just "All Contacts" is left, so first() below has an
// entry in every case.
void GoogleSignIn::loadGoogleSMSGroups()
{
    QStringList groups;
    if (store_)
        for (const GoogleFeedEntry& group : store_->nonSystemGroupsArray())
            groups << group.title;
    if (!groups.isEmpty())
        groups << QStringLiteral("Un-Grouped Contacts");
    groups << QStringLiteral("All Contacts");
    // Each load sets the current group back to the first entry.
    ud_.setStringForKey(groups.first(), QStringLiteral("currentSMSGroupName"));
    smsGroups_ = groups;
    emit smsGroupsChanged(smsGroups_);
    seams_.loadGoogleSMSGroups();
}

// Logs in right away when a connection and a password are known; otherwise it opens the account
// box for the user to fill in. Nothing but the store's creation happens when already logged in.
void GoogleSignIn::initializeGoogle()
{
    ensureStore();
    if (isLoggedIntoGoogle_)
        return;
    setGoogleUser(ud_.stringForKey(QStringLiteral("googleAccount")));
    // Also refreshes hasGooglePassword_, which the next test relies on.
    setGooglePW(store_->password());
    if (hasInternetConnection_ && hasGooglePassword_) {
        loginToGoogle();
        loadGoogleGroups();
        loadGoogleSMSGroups();
        return;
    }
    seams_.storagePrefs();
    changePassword();
    // Set after changePassword, so a further signal is needed to show the new title.
    savePasswordTitle_ = QStringLiteral("Record Password");
    emit accountBoxChanged();
}

// With the suffix "@mail", " jo " becomes "jo@mail". A name that holds "@" is returned as typed,
// blanks included. An empty name gives the bare suffix, which accountIsGiven counts as no account.
QString GoogleSignIn::completedAccount(const QString& account) const
{
    if (account.contains(QLatin1Char('@')))
        return account;
    // Blanks typed around the name would otherwise end up inside the address.
    return trimmed(trimmed(account) + ud_.stringForKey(QStringLiteral("mailSuffix")));
}

void GoogleSignIn::loginToGoogle()
{
    const QString account = completedAccount(googleUser_);
    setGoogleUser(account);
    // The store's login takes no account argument, so the completed name is put into the shared
    // defaults before the call.
    ud_.setStringForKey(account, QStringLiteral("googleAccount"));
    ensureStore().loginToGoogle();
}

void GoogleSignIn::logoutOfGoogle()
{
    if (isLoggedIntoGoogle_ && store_)
        store_->logoutOfGoogle();
}

void GoogleSignIn::savePassword()
{
    const QString account = trimmed(completedAccount(googleUser_));
    ud_.setStringForKey(account, QStringLiteral("googleAccount"));
    setGoogleUser(account);
    ensureStore().setPassword(googlePW_);
    // Asked again because the setter returns early for an unchanged password, while the store's
    // password has just been set.
    setHasGooglePassword();
    setAccountBox(kChangeTab, false);
}

// Puts the stored password back in place of what was typed.
void GoogleSignIn::cancelPassword()
{
    setGooglePW(ensureStore().password());
    setAccountBox(kChangeTab, false);
}

// Ends a running login, then unlocks the account fields with the stored password filled in. The
// status message names the first thing missing: password, then account, then connection.
void GoogleSignIn::changePassword()
{
    if (isLoggedIntoGoogle_)
        ensureStore().logoutOfGoogle();
    setGooglePW(ensureStore().password());
    setAccountBox(kSaveCancelTab, true);
    const bool account = accountIsGiven();
    if (!hasGooglePassword_)
        setStatusMessage(account ? QStringLiteral("You are NOT logged in - No password has been specified")
                                 : QStringLiteral("You are NOT logged in - Your account has not been setup"));
    else if (!account)
        setStatusMessage(QStringLiteral("You are NOT logged in - No Account is specified"));
    else
        setStatusMessage(hasInternetConnection_ ? QStringLiteral("You are NOT logged into Google")
                                                : QStringLiteral("You are NOT logged in - No internet connection"));
}

void GoogleSignIn::setAccountBox(const QString& tab, bool enabled)
{
    accountTab_ = tab;
    accountFieldsEnabled_ = enabled;
    emit accountBoxChanged();
}

// The mail suffix alone is what completing an empty name yields, so it does not count as an
// account.
bool GoogleSignIn::accountIsGiven() const
{
    const QString user = trimmed(googleUser_);
    return !user.isEmpty() && user != trimmed(ud_.stringForKey(QStringLiteral("mailSuffix")));
}

QString GoogleSignIn::googleStatusMessage() const { return ud_.stringForKey(QStringLiteral("googleStatusMessage")); }

void GoogleSignIn::setStatusMessage(const QString& message)
{
    ud_.setStringForKey(message, QStringLiteral("googleStatusMessage"));
    emit accountBoxChanged();
}

// The message is worked out again even if the state stays the same, because its reason may have
// changed; loggedInChanged is emitted just for a real change.
void GoogleSignIn::setIsLoggedIntoGoogle(bool loggedIn)
{
    const bool changed = isLoggedIntoGoogle_ != loggedIn;
    isLoggedIntoGoogle_ = loggedIn;
    if (loggedIn) {
        setStatusMessage(QStringLiteral("** You are logged into Google **"));
        Log::logAlways(QStringLiteral("Logged into Google: YES"));
    } else {
        Log::logAlways(QStringLiteral("Logged into Google: NO"));
        const bool account = accountIsGiven();
        QString message;
        // The first obstacle wins. With no password and no connection, the user reads about the
        // password.
        if (!hasGooglePassword_)
            message = account ? QStringLiteral("You are NOT logged in - No password has been specified")
                              : QStringLiteral("You are NOT logged in - Your account has not been setup");
        else if (!account)
            message = QStringLiteral("You are NOT logged in - No Account is specified");
        else if (!hasInternetConnection_)
            message = QStringLiteral("You are NOT logged in - No internet connection");
        else if (ud_.boolForKey(QStringLiteral("googleConnectionFailure")))
            message = QStringLiteral("You are NOT logged in - The connection to Google failed");
        else if (ud_.boolForKey(QStringLiteral("googleAuthenticationFailure")))
            message = QStringLiteral("You are NOT logged in - Google Authentication Failure");
        else
            message = QStringLiteral("You are NOT logged into Google");
        setStatusMessage(message);
    }
    if (changed)
        emit loggedInChanged(loggedIn);
}

// True for a password in the field or in the store, so clearing the field alone does not reset it
// while the store still has one.
void GoogleSignIn::setHasGooglePassword()
{
    const bool had = hasGooglePassword_;
    hasGooglePassword_ = !googlePW_.isEmpty() || (store_ && !store_->password().isEmpty());
    if (had != hasGooglePassword_)
        emit accountBoxChanged();
}

void GoogleSignIn::setGoogleUser(const QString& user)
{
    if (user == googleUser_)
        return;
    googleUser_ = user;
    emit accountBoxChanged();
}

void GoogleSignIn::setGooglePW(const QString& password)
{
    // A null string equals an empty one in Qt, so null is let through: the password flag is then
    // worked out again even if the field was already empty.
    if (password == googlePW_ && !password.isNull())
        return;
    googlePW_ = password;
    setHasGooglePassword();
    emit accountBoxChanged();
}

void GoogleSignIn::configureGoogle()
{
    seams_.configure();
    seams_.storagePrefs();
    setIsLoggedIntoGoogle(false);
}

void GoogleSignIn::loadGoogleGroups()
{
    // kNoGroup comes first, so the list has an entry even without a store or groups;
    // googleGroupIDs skips that name.
    QStringList names{kNoGroup};
    if (store_)
        for (const GoogleFeedEntry& group : store_->nonSystemGroupsArray())
            names << group.title;
    googleGroupNamesArray_ = names;
    emit googleGroupNamesChanged(names);
}

// Groups switched on in the defaults come first, then up to three named in the record. With just
// the family group on and a record naming "Club", kNoGroup and no third group, the result is the
// family identifier and that of "Club". Repeated identifiers are not removed.
QStringList GoogleSignIn::googleGroupIDs(const QVariantMap& record) const
{
    QStringList ids;
    if (!store_)
        return ids;
    if (ud_.boolForKey(QStringLiteral("useGoogleFamilyGroup")))
        ids << store_->familySysGroupID();
    if (ud_.boolForKey(QStringLiteral("useGoogleFriendsGroup")))
        ids << store_->friendsSysGroupID();
    if (ud_.boolForKey(QStringLiteral("useGoogleCoworkersGroup")))
        ids << store_->coworkersSysGroupID();
    for (const char* key : {"googleGroup1Name", "googleGroup2Name", "googleGroup3Name"}) {
        const QVariant value = record.value(QString::fromLatin1(key));
        if (!value.isValid() || value.toString() == kNoGroup)
            continue;
        ids << store_->idOfGroupWithName(value.toString());
    }
    return ids;
}

// An unknown state counts as online, with a notice printed once per object.
bool GoogleSignIn::internetConnection()
{
    switch (reachability_.reachability()) {
    case platform::NetworkReachability::State::Reachable: return true;
    case platform::NetworkReachability::State::NotReachable: return false;
    case platform::NetworkReachability::State::Unknown: break;
    }
    // Without a network service to ask, the requests themselves tell whether the service answers.
    if (!toldReachabilityUnknown_) {
        toldReachabilityUnknown_ = true;
        std::fputs("Network reachability is unknown here; Google Contacts is tried as if online\n", stdout);
        std::fflush(stdout);
    }
    return true;
}

// Refreshes the cached flag. Being offline also ends the logged-in state and then acts by
// noInternetMode: 1 quits, 2 starts polling, other values do nothing more.
bool GoogleSignIn::setHasInternetConnection()
{
    hasInternetConnection_ = internetConnection();
    if (hasInternetConnection_) {
        if (Log::appLogLevel() == 2)
            Log::logAlways(QStringLiteral("An internet connection was found"));
        return true;
    }
    // Must follow the update of hasInternetConnection_, from which the status message is chosen.
    setIsLoggedIntoGoogle(false);
    if (Log::appLogLevel() == 2)
        Log::logAlways(QStringLiteral("An internet connection was NOT found"));
    switch (ud_.integerForKey(QStringLiteral("noInternetMode"))) {
    case 1: quitSoon(); break;
    case 2: seams_.pollForInternet(); break;
    default: break;
    }
    return false;
}

void GoogleSignIn::quitSoon()
{
    // The check may run inside a save: the quit waits until that work has returned to the event
    // loop, and is asked for once.
    if (quitRequested_)
        return;
    quitRequested_ = true;
    // With this as context, Qt drops the call if the object is destroyed before the timer fires.
    QTimer::singleShot(0, this, [this]() { seams_.terminateStatusItem(); });
}

// The result tells whether a connection was found, not whether the login worked; it is true even
// when useGoogleContacts is off and no login is tried.
bool GoogleSignIn::attemptLogin()
{
    if (Log::appLogLevel() > 0)
        Log::note(kControllerName, QStringLiteral("attemptLogin:"), QStringLiteral("Polling for internet"));
    const bool online = setHasInternetConnection();
    if (online && ud_.boolForKey(QStringLiteral("useGoogleContacts")))
        loginToGoogle();
    return online;
}

} // namespace carvello::stores::google

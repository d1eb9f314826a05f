#pragma once

#include "stores/google/CarvelloGoogle.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace carvello::platform {
class Keychain;
class NetworkReachability;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::stores::google {

// What the sign-in reaches of the rest of the program, filled by the controller.
class GoogleSignInSeams {
public:
    virtual ~GoogleSignInSeams() = default;
    // Opens the configuration window.
    virtual void configure() = 0;
    // Shows the Storage pane of the configuration window.
    virtual void storagePrefs() = 0;
    // The status item's quit.
    virtual void terminateStatusItem() = 0;
    // Arms the internet poll: one tick in 5 seconds (re-arming replaces the waiting tick).
    virtual void pollForInternet() = 0;
    // The SMS group list of the Storage pane.
    virtual void loadGoogleSMSGroups() = 0;
    // An alert sheet with one default button.
    virtual void showAlertSheet(const QString& title, const QString& message) = 0;
};

// The controller's side of Google Contacts: creates the store and signs in, keeps the account
// box of the Storage preferences (account, password, "Change" / "SaveCancel"), turns the store's
// reports into the status line googleStatusMessage and its colour, tests reachability and acts on
// noInternetMode, and keeps the group names the panel's three pop-ups offer.
class GoogleSignIn : public QObject, private GoogleStoreDelegate {
    Q_OBJECT
public:
    static inline const QString kNoGroup = QStringLiteral("- No Group -");
    static inline const QString kChangeTab = QStringLiteral("Change");
    static inline const QString kSaveCancelTab = QStringLiteral("SaveCancel");
    enum class StatusColor { DarkGrey, Red };

    GoogleSignIn(platform::UserDefaults& ud, platform::Keychain& keychain, platform::NetworkReachability& reachability,
                 GoogleSignInSeams& seams, QString logFolder, CarvelloGoogle::Options options = {});
    ~GoogleSignIn() override;

    // Creates the store when there is none; unless signed in, signs in when online with a
    // password at hand, else shows the Storage pane with the account box open for editing.
    void initializeGoogle();
    // Signs in with the account field's text, completed by mailSuffix when it holds no "@".
    void loginToGoogle();
    // Signs out when signed in.
    void logoutOfGoogle();
    // Account box actions.
    void savePassword();
    void cancelPassword();
    void changePassword();

    // Re-tests reachability; offline: reports "not signed in" and acts on noInternetMode (1 quits
    // once the running work has returned to the event loop, 2 arms the poll). Answers the result.
    bool setHasInternetConnection();
    bool hasInternetConnection() const { return hasInternetConnection_; }
    // One tick of the internet poll; answers whether the machine is online.
    bool attemptLogin();

    // The identifiers of an insert of the record: the chosen system groups (Family, Friends,
    // Coworkers), then the record's three group names that name a group.
    QStringList googleGroupIDs(const QVariantMap& record) const;
    // "- No Group -" followed by the titles of the groups that are not system groups.
    QStringList googleGroupNamesArray() const { return googleGroupNamesArray_; }
    void loadGoogleGroups();
    // The SMS recipient list: the titles of the user's own groups, "Un-Grouped Contacts" when there
    // are any, then "All Contacts"; currentSMSGroupName becomes its first entry. Also the store's
    // report that its contact list was set.
    void loadGoogleSMSGroups() override;
    QStringList smsGroups() const { return smsGroups_; }

    bool isLoggedIntoGoogle() const { return isLoggedIntoGoogle_; }
    bool hasGooglePassword() const { return hasGooglePassword_; }
    void setHasGooglePassword();
    QString googleUser() const { return googleUser_; }
    void setGoogleUser(const QString& user);
    QString googlePW() const { return googlePW_; }
    void setGooglePW(const QString& password);
    StatusColor statusColor() const { return isLoggedIntoGoogle_ ? StatusColor::DarkGrey : StatusColor::Red; }
    QString googleStatusMessage() const;

    // The account box: the tab shown ("Change" or "SaveCancel"), whether its fields are
    // editable, the save button's title ("" keeps the window's own).
    QString accountTab() const { return accountTab_; }
    bool accountFieldsEnabled() const { return accountFieldsEnabled_; }
    QString savePasswordTitle() const { return savePasswordTitle_; }

    // The store, nullptr until initializeGoogle or a sign-in made it.
    CarvelloGoogle* store() const { return store_.get(); }
    CarvelloGoogle& ensureStore();

signals:
    void googleGroupNamesChanged(const QStringList& names);
    void smsGroupsChanged(const QStringList& groups);
    // The account, password, account box or status line changed.
    void accountBoxChanged();
    void loggedInChanged(bool loggedIn);

private:
    // GoogleStoreDelegate
    void setIsLoggedIntoGoogle(bool loggedIn) override;
    void refreshView() override { loadGoogleGroups(); }
    void configureGoogle() override;
    void showAlertSheet(const QString& title, const QString& message) override { seams_.showAlertSheet(title, message); }

    bool internetConnection();
    bool accountIsGiven() const;
    QString completedAccount(const QString& account) const;
    void setStatusMessage(const QString& message);
    void setAccountBox(const QString& tab, bool enabled);
    void quitSoon();

    platform::UserDefaults& ud_;
    platform::Keychain& keychain_;
    platform::NetworkReachability& reachability_;
    GoogleSignInSeams& seams_;
    QString logFolder_;
    CarvelloGoogle::Options options_;
    std::unique_ptr<CarvelloGoogle> store_;
    bool hasGooglePassword_ = false;
    bool isLoggedIntoGoogle_ = false;
    bool hasInternetConnection_ = false;
    bool quitRequested_ = false;
    bool toldReachabilityUnknown_ = false;
    QString googleUser_; // the account field starts with the recorded account
    QString googlePW_;
    QStringList googleGroupNamesArray_{kNoGroup};
    QStringList smsGroups_;
    QString accountTab_ = kChangeTab;
    bool accountFieldsEnabled_ = false;
    QString savePasswordTitle_;
};

} // namespace carvello::stores::google

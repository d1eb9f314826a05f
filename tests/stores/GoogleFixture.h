/*
 * Gives tests a complete Google sign-in that runs over an in-memory keychain, a settable network
 * state and a local fake server. The fixture's constructor writes the settings, password, groups
 * and contacts that belong together. The sign-in itself is built on first use, so a test can still
 * change them beforehand. The fakes keep counters and a journal, from which tests read what the
 * sign-in asked for.
 */
#pragma once

#include "platform/Keychain.h"
#include "platform/NetworkReachability.h"
#include "platform/UserDefaults.h"
#include "support/FakeGoogleServer.h"
#include "stores/google/GoogleSignIn.h"
#include "support/TempHome.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace carvello::testing {

// Passwords by (service, account), in memory.
// The account's groups: the four system groups and two of its own.
inline QList<FakeGoogleServer::Group> accountGroups()
{
    // Each row is the identifier, the title and the system group name. The account's own groups
    // leave the last one empty.
    return {{"g-mine", "System Group: My Contacts", "Contacts"},
            {"g-family", "System Group: Family", "Family"},
            {"g-friends", "System Group: Friends", "Friends"},
            {"g-cowork", "System Group: Coworkers", "Coworkers"},
            {"g-team", "Team", ""},
            {"g-band", "Band", ""}};
}

class FakeKeychain final : public platform::Keychain {
public:
    QString genericPassword(const QString& service, const QString& account) override
    {
        // Uses find because operator[] would add an empty item for every password that was merely
        // looked up.
        const auto found = items.find({service, account});
        return found == items.end() ? QString() : found->second;
    }
    bool setGenericPassword(const QString& service, const QString& account, const QString& password) override
    {
        // Counts replacements as well as new items. Passwords that tests put straight into items
        // are not counted.
        ++writes;
        items[{service, account}] = password;
        return true;
    }
    std::map<std::pair<QString, QString>, QString> items;
    int writes = 0;
};

class FakeReachability final : public platform::NetworkReachability {
public:
    State reachability() override
    {
        ++checks;
        // Read anew at each call, so a test can change the network between two checks on the same
        // sign-in.
        return state;
    }
    State state = State::Reachable;
    int checks = 0;
};

// Writes down what the sign-in asks of the program.
class RecordingSignInSeams final : public stores::google::GoogleSignInSeams {
public:
    void configure() override { journal << "configure"; }
    void storagePrefs() override { journal << "storagePrefs"; }
    void terminateStatusItem() override { journal << "quit"; }
    void pollForInternet() override { journal << "poll"; }
    void loadGoogleSMSGroups() override { journal << "loadGoogleSMSGroups"; }
    void showAlertSheet(const QString& title, const QString& message) override { journal << title + ": " + message; }
    // Holds the requests in the order they came. Tests compare the whole list, so an extra or
    // repeated request fails too.
    QStringList journal;
};

// A sign-in over a fake keychain, reachability and service on 127.0.0.1, with the account the
// fake service accepts recorded in the settings and the keychain.
class GoogleFixture : public ::testing::Test {
protected:
    // Serves both as the keychainItemName setting and as the service half of the keychain key. If
    // the two differed, the stored password would not be found.
    static inline const QString kItem = QStringLiteral("Carvello Google Contacts");

    GoogleFixture() : ud(home.filePath("prefs.plist"))
    {
        ud.setStringForKey(QStringLiteral("@gmail.com"), QStringLiteral("mailSuffix"));
        ud.setStringForKey(kItem, QStringLiteral("keychainItemName"));
        ud.setStringForKey(QStringLiteral("Velmora-Carvello-4.5"), QStringLiteral("kGoogleSource"));
        ud.setStringForKey(QStringLiteral("sms"), QStringLiteral("smsLabel"));
        ud.setStringForKey(server.loginAddress(), QStringLiteral("googleLoginAddress"));
        ud.setStringForKey(server.feedsAddress(), QStringLiteral("googleFeedsAddress"));
        ud.setBoolForKey(true, QStringLiteral("useGoogleContacts"));
        ud.setStringForKey(server.account, QStringLiteral("googleAccount"));
        // Written straight to the map, so writes still stands at 0 when a test starts.
        keychain.items[{kItem, server.account}] = server.password;
        server.groups = accountGroups();
        server.contactTitles = {"Zoe Lin", "Al Roe", "Mo Sun"};
    }

    stores::google::GoogleSignIn& signIn()
    {
        // Built once and then kept, so later calls reach the same sign-in with the state it has
        // gathered.
        if (!signIn_)
            signIn_ = std::make_unique<stores::google::GoogleSignIn>(ud, keychain, reachability, seams,
                                                                     home.filePath("support/googleLogs"), options);
        return *signIn_;
    }
    stores::google::CarvelloGoogle& store() { return signIn().ensureStore(); }

    // Signs in through the store and waits for its report.
    bool signedIn()
    {
        signIn().setHasInternetConnection();
        signIn().initializeGoogle();
        // Either fetch error also ends the wait, so a failed sign-in need not use up the whole
        // timeout. The second condition then tells success from failure.
        return waitUntil([&] { return signIn().isLoggedIntoGoogle() || store().groupFetchError() || store().contactFetchError(); })
            && signIn().isLoggedIntoGoogle();
    }

    TempHome home;
    FakeGoogleServer server;
    platform::UserDefaults ud;
    FakeKeychain keychain;
    FakeReachability reachability;
    RecordingSignInSeams seams;
    stores::google::CarvelloGoogle::Options options{3000, 1024 * 1024};

private:
    // Declared last so that it is destroyed first, while the settings, keychain, reachability and
    // seams it was given still exist.
    std::unique_ptr<stores::google::GoogleSignIn> signIn_;
};

} // namespace carvello::testing

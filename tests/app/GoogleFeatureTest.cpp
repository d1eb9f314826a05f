/*
 * Checks how the Google contacts feature reacts to the network being there or not. The first test
 * runs the whole shell: launch() goes through a factory that builds the feature on fakes, and a
 * poll tick later turns the offline state into one sign-in whose groups reach the delegate's
 * component. The second builds the feature alone and drives it through changeDatabases() and
 * googleCheck(). Both judge the outcome by counters in the fakes, so the order of the calls
 * decides the expected totals.
 */
#include "app/ShellFixture.h"

#include "app/GoogleFeature.h"
#include "stores/GoogleFixture.h"

namespace carvello::testing {
namespace {

using State = platform::NetworkReachability::State;

class GoogleInShell : public ShellTest {};

TEST_F(GoogleInShell, OfflinePollKeepsOneTickAndSignsInOnceOnline)
{
    FakeGoogleServer server;
    server.groups = {{"g-mine", "System Group: My Contacts", "Contacts"}, {"g-team", "Team", ""}};
    FakeKeychain keychain;
    FakeReachability reachability;
    reachability.state = State::NotReachable;
    defaults_->setBoolForKey(true, "useGoogleContacts");
    defaults_->setIntegerForKey(2, "noInternetMode");
    defaults_->setStringForKey(server.account, "googleAccount");
    defaults_->setStringForKey(server.loginAddress(), "googleLoginAddress");
    defaults_->setStringForKey(server.feedsAddress(), "googleFeedsAddress");
    // Set by the factory below, which launch() has to call; the returned unique_ptr owns the
    // object, so this pointer is only for looking at it.
    app::GoogleFeature* google = nullptr;
    makeGoogle_ = [&] {
        app::GoogleFeature::Services services;
        services.keychain = &keychain;
        services.reachability = &reachability;
        // delegate_ is looked up when the service is called, not when the lambda is made.
        services.pollForInternet = [&] { delegate_->pollForInternet(); };
        auto made = std::make_unique<app::GoogleFeature>(*defaults_, std::move(services));
        google = made.get();
        return made;
    };
    const std::string log = launch();
    ASSERT_TRUE(ready_) << log;
    keychain.items[{defaults_->stringForKey("keychainItemName"), server.account}] = server.password;

    // Launch and two saves find the machine offline: one tick waits, not three.
    EXPECT_TRUE(delegate_->startup().isPolling());
    google->setHasInternetConnection();
    google->setHasInternetConnection();
    // One check at launch plus one for each call above; the first tick makes 4 and the tick that
    // finds the network makes 5, the total expected at the end.
    EXPECT_EQ(reachability.checks, 3);
    ASSERT_TRUE(waitUntil([&] { return reachability.checks == 4; }, 7000));
    EXPECT_TRUE(delegate_->startup().isPolling());

    QStringList heard;
    // Registered before the network returns, because the sign-in that follows is what delivers the
    // names.
    delegate_->googleSignIn().observeGoogleGroupNames([&](const QStringList& names) { heard = names; });
    reachability.state = State::Reachable;
    ASSERT_TRUE(waitUntil([&] { return google->signIn().isLoggedIntoGoogle(); }, 7000));
    // The panel's pop-ups hear the groups through the controller's component.
    EXPECT_EQ(heard, (QStringList{"- No Group -", "Team"}));
    EXPECT_EQ(delegate_->googleSignIn().googleGroupNamesArray(), heard);
    EXPECT_EQ(reachability.checks, 5);
    EXPECT_FALSE(delegate_->startup().isPolling());
    EXPECT_TRUE(delegate_->hasInternetConnection());
    EXPECT_EQ(google->signIn().googleGroupNamesArray(), (QStringList{"- No Group -", "Team"}));
    quit();
}

} // namespace
} // namespace carvello::testing

namespace carvello::testing {
namespace {

TEST_F(GoogleInShell, StoreChoiceSignsInOutOrTellsOffline)
{
    FakeGoogleServer server;
    server.groups = {{"g-mine", "System Group: My Contacts", "Contacts"}};
    FakeKeychain keychain;
    FakeReachability reachability;
    defaults_->setStringForKey(server.account, "googleAccount");
    defaults_->setStringForKey(server.loginAddress(), "googleLoginAddress");
    defaults_->setStringForKey(server.feedsAddress(), "googleFeedsAddress");
    defaults_->setStringForKey("Carvello Google Contacts", "keychainItemName");
    keychain.items[{"Carvello Google Contacts", server.account}] = server.password;
    int beeps = 0;
    app::GoogleFeature::Services services;
    services.keychain = &keychain;
    services.reachability = &reachability;
    services.beep = [&] { ++beeps; };
    // Declared after the fakes, so it is destroyed before the objects its services point to.
    app::GoogleFeature google(*defaults_, std::move(services));

    // Chosen through the record while several stores are, and online: a sign-in.
    defaults_->setBoolForKey(false, "useGoogleContacts");
    defaults_->setBoolForKey(true, "useMultiDB");
    // With useMultiDB on, the record's entry wins over useGoogleContacts, which is false here.
    google.changeDatabases({{"storeInGoogleContacts", true}});
    ASSERT_TRUE(waitUntil([&] { return google.signIn().isLoggedIntoGoogle(); }));

    // Not chosen: signed out.
    google.changeDatabases({{"storeInGoogleContacts", false}});
    EXPECT_FALSE(google.signIn().isLoggedIntoGoogle());
    EXPECT_EQ(beeps, 0);

    // Chosen and offline: three beeps and the alert, no sign-in.
    defaults_->setBoolForKey(true, "useGoogleContacts");
    reachability.state = platform::NetworkReachability::State::NotReachable;
    const int logins = server.requestsTo("/ClientLogin").size();
    // The record is empty, so useGoogleContacts makes the choice this time.
    google.changeDatabases({});
    EXPECT_EQ(beeps, 3);
    ASSERT_FALSE(shell_.shown.isEmpty());
    EXPECT_EQ(shell_.shown.last().message, "Unable to store results in Google Contacts!");
    EXPECT_EQ(shell_.shown.last().informativeText, "No internet connection. Try again after reconnecting.");
    EXPECT_FALSE(google.googleCheck());
    EXPECT_EQ(beeps, 6);
    // The predicate is never true, so this waits out the 50 ms and gives a late login request the
    // time to show up in the count.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(server.requestsTo("/ClientLogin").size(), logins);
}

} // namespace
} // namespace carvello::testing

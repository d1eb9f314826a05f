/*
 * Runs the Google sign-in against the fixture's fakes, from the status line and the account box to
 * offline handling, groups and signing out. A test sets up the settings, keychain and network
 * state, makes the calls a user or a timer would cause, and reads back messages, settings, journal
 * and server requests. Answers from the server and some requests to the program arrive through the
 * event loop, so tests wait before they look. Waiting on a condition that is always false simply
 * lets the loop run for the given time.
 */
#include "stores/GoogleFixture.h"

#include "stores/google/CarvelloGoogle.h"
#include "utilities/Log.h"

namespace carvello::testing {
namespace {

using State = platform::NetworkReachability::State;
using stores::google::GoogleSignIn;

class GoogleSignInTest : public GoogleFixture {};

TEST_F(GoogleSignInTest, StatusLineAfterANotSignedInReport)
{
    // The rows fix which cause wins when several apply. A missing password or account comes before
    // the network state, so "" while offline still reports the account. No internet comes before a
    // failed connection, and a failed connection before a failed authentication. A user that is
    // just the mail suffix, even with blanks around it, counts as no account.
    const struct {
        bool password;
        const char* user;
        State network;
        bool connectionFailure, authenticationFailure;
        const char* message;
    } cases[] = {
        {true, "ann@x.org", State::Reachable, true, true, "You are NOT logged in - The connection to Google failed"},
        {true, "ann@x.org", State::Reachable, false, true, "You are NOT logged in - Google Authentication Failure"},
        {true, "ann@x.org", State::Reachable, false, false, "You are NOT logged into Google"},
        {true, "ann@x.org", State::NotReachable, true, false, "You are NOT logged in - No internet connection"},
        {true, "@gmail.com", State::Reachable, false, false, "You are NOT logged in - No Account is specified"},
        {true, "", State::NotReachable, false, false, "You are NOT logged in - No Account is specified"},
        {false, "ann@x.org", State::Reachable, true, false, "You are NOT logged in - No password has been specified"},
        {false, " @gmail.com ", State::Reachable, false, false, "You are NOT logged in - Your account has not been setup"},
    };
    // Drops the password from the fixture, so the one set in each row is the only one there is.
    keychain.items.clear();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        reachability.state = c.network;
        signIn().setHasInternetConnection();
        signIn().setGoogleUser(c.user);
        signIn().setGooglePW(c.password ? "pw" : "");
        ud.setBoolForKey(c.connectionFailure, "googleConnectionFailure");
        ud.setBoolForKey(c.authenticationFailure, "googleAuthenticationFailure");
        // The failure flags have to be in the settings by now, because the message should show the
        // cause that belongs to this report.
        store().uiDelegate()->setIsLoggedIntoGoogle(false);
        EXPECT_EQ(signIn().googleStatusMessage(), c.message);
        EXPECT_EQ(signIn().statusColor(), GoogleSignIn::StatusColor::Red);
    }
}

TEST_F(GoogleSignInTest, AccountBoxOpensAndClosesWithTheStoredPassword)
{
    const struct {
        const char* storedPassword; // "" for none
        const char* user;
        State network;
        const char* message;
    } cases[] = {
        {"", "ann@x.org", State::Reachable, "You are NOT logged in - No password has been specified"},
        {"", "", State::Reachable, "You are NOT logged in - Your account has not been setup"},
        {"pw", "ann@x.org", State::Reachable, "You are NOT logged into Google"},
        {"pw", "ann@x.org", State::NotReachable, "You are NOT logged in - No internet connection"},
        {"pw", "@gmail.com", State::Reachable, "You are NOT logged in - No Account is specified"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        keychain.items.clear();
        ud.setStringForKey(c.user, "googleAccount");
        // An empty text means no keychain item at all, rather than an item with an empty password.
        if (*c.storedPassword)
            keychain.items[{kItem, c.user}] = c.storedPassword;
        reachability.state = c.network;
        signIn().setHasInternetConnection();
        signIn().setGoogleUser(c.user);
        signIn().changePassword();
        EXPECT_EQ(signIn().googleStatusMessage(), c.message);
        EXPECT_EQ(signIn().accountTab(), "SaveCancel");
        EXPECT_TRUE(signIn().accountFieldsEnabled());
        // Opening the box fills the field from the keychain, and with no item it stays empty.
        EXPECT_EQ(signIn().googlePW(), c.storedPassword);

        // Typed text must not survive a cancel: the field goes back to the stored password and the
        // box closes again.
        signIn().setGooglePW("typed but cancelled");
        signIn().cancelPassword();
        EXPECT_EQ(signIn().googlePW(), c.storedPassword);
        EXPECT_EQ(signIn().accountTab(), "Change");
        EXPECT_FALSE(signIn().accountFieldsEnabled());
    }
}

TEST_F(GoogleSignInTest, AccountIsCompletedWithTheMailSuffix)
{
    const struct {
        const char* typed;
        const char* atSignIn;
        const char* atSave;
    } cases[] = {
        {"ann", "ann@gmail.com", "ann@gmail.com"},
        {" ann\n", "ann@gmail.com", "ann@gmail.com"}, // blanks around the name stay out of the address
        {" ann@x.org ", " ann@x.org ", "ann@x.org"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        signIn().setGoogleUser(c.typed);
        signIn().loginToGoogle();
        EXPECT_EQ(ud.stringForKey("googleAccount"), c.atSignIn);
        EXPECT_EQ(signIn().googleUser(), c.atSignIn);
        // Entered again because signing in has already replaced the field with the completed
        // account, and saving should be tried on the raw text.
        signIn().setGoogleUser(c.typed);
        signIn().setGooglePW("pw");
        signIn().savePassword();
        EXPECT_EQ(ud.stringForKey("googleAccount"), c.atSave);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ((keychain.items[{kItem, QString(c.atSave)}]), "pw");
        EXPECT_EQ(signIn().accountTab(), "Change");
    }
    // Saving does not sign in; an empty password stores nothing.
    EXPECT_TRUE(server.requestsTo("/groups/default/thin").isEmpty());
    // The saves above have already raised the counter, so only the difference matters here.
    const int writes = keychain.writes;
    signIn().setGooglePW("");
    signIn().savePassword();
    EXPECT_EQ(keychain.writes, writes);
}

TEST_F(GoogleSignInTest, WithoutAPasswordTheStoragePaneAsksForOne)
{
    keychain.items.clear();
    signIn().setHasInternetConnection();
    signIn().initializeGoogle();
    // Comparing the whole journal shows that the pane is opened once and nothing else is asked
    // for.
    EXPECT_EQ(seams.journal, QStringList{"storagePrefs"});
    EXPECT_EQ(signIn().accountTab(), "SaveCancel");
    EXPECT_EQ(signIn().savePasswordTitle(), "Record Password");
    // The account is still filled in from the settings, so only the password is left to type.
    EXPECT_EQ(signIn().googleUser(), server.account);
    EXPECT_FALSE(signIn().hasGooglePassword());
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(GoogleSignInTest, OfflineActsOnTheNoInternetMode)
{
    // The later column is the whole journal after the wait, not just what was added. Mode 2 has
    // two polls in both columns, so the polls come at once and none follow. Mode 1 has nothing at
    // first and one "quit" afterwards. A mode such as 7, which has no action, asks for nothing. In
    // these rows the log line appears at level 2 but not at 1 or 0.
    const struct {
        int mode;
        int logLevel;
        QStringList soon;  // asked while the check runs
        QStringList later; // asked once the event loop ran
        bool logged;
    } cases[] = {
        {0, 2, {}, {}, true},
        {1, 1, {}, {"quit"}, false},
        {2, 2, {"poll", "poll"}, {"poll", "poll"}, true},
        {7, 0, {}, {}, false},
    };
    reachability.state = State::NotReachable;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new sign-in for each row, so that a quit already asked for in one mode cannot affect
        // the next.
        GoogleSignIn fresh(ud, keychain, reachability, seams, home.filePath("logs"));
        seams.journal.clear();
        ud.setIntegerForKey(c.mode, "noInternetMode");
        ud.setIntegerForKey(c.logLevel, "appLogLevel");
        utilities::Log::setSettings(&ud);
        ::testing::internal::CaptureStderr();
        // Two checks in one save: the quit is asked for once, after the save returned.
        EXPECT_FALSE(fresh.setHasInternetConnection());
        EXPECT_FALSE(fresh.setHasInternetConnection());
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(seams.journal, c.soon);
        // Gives a postponed quit the time to arrive, and lets an unwanted second one show up as
        // well.
        waitUntil([] { return false; }, 50);
        EXPECT_EQ(seams.journal, c.later);
        EXPECT_EQ(log.find("An internet connection was NOT found") != std::string::npos, c.logged);
        // The log outlives this test, so it must not keep pointing at settings that go away with
        // the fixture.
        utilities::Log::setSettings(nullptr);
    }
}

TEST_F(GoogleSignInTest, PollTickSignsInOnlyWhenGoogleIsChosen)
{
    reachability.state = State::Reachable;
    ud.setBoolForKey(false, "useGoogleContacts");
    // The result tells that the network is there, not that a sign-in was started: it is true here
    // although Google is not chosen.
    EXPECT_TRUE(signIn().attemptLogin());
    // A request would take a moment to reach the server, so checking at once would prove nothing.
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(seams.journal.isEmpty());

    ud.setBoolForKey(true, "useGoogleContacts");
    EXPECT_TRUE(signIn().attemptLogin());
    EXPECT_TRUE(waitUntil([&] { return signIn().isLoggedIntoGoogle(); }));
}

TEST_F(GoogleSignInTest, UnknownReachabilityIsTriedAsOnline)
{
    reachability.state = State::Unknown;
    // With this mode a network that counts as absent leads to a quit, so the empty journal below
    // shows that Unknown was taken as online.
    ud.setIntegerForKey(1, "noInternetMode");
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(signIn().setHasInternetConnection());
    EXPECT_TRUE(signIn().setHasInternetConnection());
    const std::string out = ::testing::internal::GetCapturedStdout();
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(seams.journal.isEmpty());
    // The check ran twice but the notice is printed once.
    EXPECT_EQ(out, "Network reachability is unknown here; Google Contacts is tried as if online\n");
}

TEST_F(GoogleSignInTest, GroupIdentifiersOfAnInsert)
{
    // Group names are looked up in the list fetched from the server, so this has to come first.
    ASSERT_TRUE(signedIn());
    ud.setBoolForKey(true, "useGoogleFamilyGroup");
    ud.setBoolForKey(true, "useGoogleCoworkersGroup");
    const QVariantMap record{{"googleGroup1Name", "Team"}, {"googleGroup2Name", "- No Group -"}, {"googleGroup3Name", "Band"}};
    // The system groups switched on in the settings come first, then the groups named in the
    // record in their numbered order. "- No Group -" is skipped and leaves no gap.
    EXPECT_EQ(signIn().googleGroupIDs(record), (QStringList{"g-family", "g-cowork", "g-team", "g-band"}));

    // A title two groups share names neither.
    server.groups.append({"g-team2", "Team", ""});
    store().fetchAllGroups();
    // The fixture starts with six groups, so seven means that the new list has arrived.
    ASSERT_TRUE(waitUntil([&] { return store().groupArray().size() == 7; }));
    EXPECT_EQ(store().idOfGroupWithName("Team"), "");
    // System groups are left out and the names are sorted, with "Band" before "Team" although the
    // server lists them the other way round. Both groups called "Team" stay in the list even
    // though the name no longer leads to an identifier.
    EXPECT_EQ(signIn().googleGroupNamesArray(), (QStringList{"- No Group -", "Band", "Team", "Team"}));
}

TEST_F(GoogleSignInTest, SignOutEmptiesTheListsAndTellsTheStatusLine)
{
    ASSERT_TRUE(signedIn());
    signIn().logoutOfGoogle();
    EXPECT_FALSE(signIn().isLoggedIntoGoogle());
    EXPECT_TRUE(store().groupArray().isEmpty());
    EXPECT_TRUE(store().contactArray().isEmpty());
    EXPECT_FALSE(ud.boolForKey("isLoggedIn"));
    // Account and password are still there and the network is up, so the plain message is shown
    // rather than one that names a cause.
    EXPECT_EQ(signIn().googleStatusMessage(), "You are NOT logged into Google");
    // Loading again after signing out must not bring back the old names; only the "none" entry is
    // left.
    signIn().loadGoogleGroups();
    EXPECT_EQ(signIn().googleGroupNamesArray(), QStringList{"- No Group -"});
}

} // namespace
} // namespace carvello::testing

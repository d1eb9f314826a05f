/*
 * Runs the DayLite connection, the component that loads its lists and the record store against a
 * fake peer that lives in the test process. A test sets the peer's fields, calls the object under
 * test, then compares its answers with the peer's call log, the alerts shown and the preferences
 * written. One fixture owns temporary preferences, the peer and an alert recorder; the second adds
 * a component built on that peer. The timed attempts of the component only happen while the Qt
 * event loop runs, so that test waits with Qt's polling macro.
 */
#include "DayliteFakePeer.h"

#include "platform/UserDefaults.h"
#include "stores/daylite/CarvelloDayLite.h"
#include "stores/daylite/DayliteComponent.h"
#include "stores/daylite/DayliteStore.h"
#include "support/TempHome.h"
#include "utilities/VoruDori.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using namespace stores::daylite;

// Installs itself as the alert presenter for as long as it lives, so the alerts of a test land in
// messages. The destructor passes null and does not bring back an earlier presenter, so these
// objects should not be nested.
class RecordingAlerts : public utilities::AlertPresenter {
public:
    RecordingAlerts() { utilities::VoruDori::setAlertPresenter(this); }
    ~RecordingAlerts() override { utilities::VoruDori::setAlertPresenter(nullptr); }
    int runModal(const utilities::AlertRequest& request) override
    {
        // Keeps the message text alone; buttons and informative text are dropped. The answer is
        // the first button whatever was asked.
        messages << request.message;
        return utilities::kAlertFirstButtonReturn;
    }
    QStringList messages;
};

// Builds rows with the two entries that the category lookups use. It takes a list of pairs and not
// a map, so the order is kept and one name can appear twice.
QVariantList categories(std::initializer_list<std::pair<const char*, int>> entries)
{
    QVariantList list;
    for (const auto& [name, id] : entries)
        list << QVariantMap{{"name", name}, {"categoryID", id}};
    return list;
}

class DayliteConnectionTest : public ::testing::Test {
protected:
    DayliteConnectionTest() : ud(home.filePath("prefs.plist")) {}
    // Counts by prefix: "connectToServer" also counts "connectToServer DayLiteRemote". The peer
    // writes arguments after the name, so a text ending in Contact#12 would count Contact#123 as
    // well.
    int calls(const QString& prefix) const
    {
        int count = 0;
        for (const QString& call : peer.calls)
            count += call.startsWith(prefix) ? 1 : 0;
        return count;
    }
    // Must stay ahead of ud: members are built in the order they are declared, and the path of the
    // preferences comes from home.
    TempHome home;
    platform::UserDefaults ud;
    DayliteFakePeer peer;
    RecordingAlerts alerts;
};

TEST_F(DayliteConnectionTest, ConnectsOnlyToExactlyOneDatabase)
{
    struct Case {
        bool server;
        quint32 databases;
        bool connected;
        QStringList alerts;
        int stateChanges;
    };
    // The first row has a database count that would do, so its refusal comes from the server
    // alone. No database is refused silently, two or three with one alert each.
    const Case cases[] = {
        {false, 1, false, {}, 0},
        {true, 0, false, {}, 0},
        {true, 1, true, {}, 1},
        {true, 2, false, {"Too many databases"}, 0},
        {true, 3, false, {"Too many databases"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.databases);
        peer.serverRunning = c.server;
        peer.databases = c.databases;
        alerts.messages.clear();
        // A new adapter for each row, so the connection made in the third cannot carry over into
        // the fourth. The spy has to exist before the attempt, because it counts only what is
        // emitted after its creation.
        CarvelloDayLite adapter(peer, ud);
        QSignalSpy changes(&adapter, &CarvelloDayLite::connectionStateChanged);
        EXPECT_EQ(adapter.attemptConnection(), c.connected);
        EXPECT_EQ(adapter.isConnected(), c.connected);
        EXPECT_EQ(alerts.messages, c.alerts);
        EXPECT_EQ(changes.count(), c.stateChanges);
        EXPECT_EQ(adapter.dayliteProxy() != nullptr, c.connected);
    }
}

TEST_F(DayliteConnectionTest, DisconnectAndDeathLetTheConnectionGo)
{
    CarvelloDayLite adapter(peer, ud);
    QSignalSpy changes(&adapter, &CarvelloDayLite::connectionStateChanged);
    ASSERT_TRUE(adapter.attemptConnection());
    EXPECT_TRUE(adapter.attemptConnection()); // held: no second lookup
    EXPECT_EQ(calls("connectToServer DayLiteRemote"), 1);
    peer.die();
    EXPECT_FALSE(adapter.isConnected());
    // One signal for the connect and one for the death; the repeated attempt in between added
    // none.
    EXPECT_EQ(changes.count(), 2);
    ASSERT_TRUE(adapter.attemptConnection());
    EXPECT_TRUE(adapter.disconnect());
    EXPECT_FALSE(adapter.isConnected());
    peer.die(); // the old connection's death is no longer heard
    // Connect, death, connect and disconnect make four. A fifth would mean that the adapter still
    // listens after letting go.
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(DayliteConnectionTest, CategoryListsAndLookups)
{
    peer.contactCategories = categories({{"Customer", 4}, {"Twin", 5}, {"Twin", 6}});
    peer.taskCategories = categories({{"Call", 7}, {"Call", 8}});
    CarvelloDayLite adapter(peer, ud);
    // The lists connect first when needed.
    EXPECT_EQ(adapter.contactCategoryNames(), QStringList({"Customer", "Twin", "Twin"}));
    EXPECT_TRUE(adapter.isConnected());
    EXPECT_EQ(adapter.contactCategoryForName("Customer").value("categoryID"), 4);
    // Two rows carry this name with ids 5 and 6, and the contact lookup answers nothing rather
    // than choose. The task lookup below behaves differently: for Call, with ids 7 and 8, it takes
    // the first.
    EXPECT_TRUE(adapter.contactCategoryForName("Twin").isEmpty());
    EXPECT_TRUE(adapter.contactCategoryForName("customer").isEmpty());
    EXPECT_EQ(adapter.taskCategoryIDForName("Call"), "7");
    // An unknown task category gives the text "0" and not an empty one.
    EXPECT_EQ(adapter.taskCategoryIDForName("Visit"), "0");
    // The server object reads the peer's fields at each call, so this reaches the connection that
    // is already open. The list getter passes the missing list on as nullopt, while the getter for
    // names turns it into an empty list.
    peer.noteCategories = std::nullopt;
    EXPECT_EQ(adapter.noteCategories(), std::nullopt);
    EXPECT_EQ(adapter.noteCategoryNames(), QStringList());
}

TEST_F(DayliteConnectionTest, NotConnectedEveryOperationAnswersItsEmptyValue)
{
    peer.serverRunning = false;
    CarvelloDayLite adapter(peer, ud);
    // Of the answers checked here only this one shows that DayLite could not be asked. The others
    // are ordinary values, such as an empty list, "0" or false, which a caller cannot tell from a
    // real answer.
    EXPECT_EQ(adapter.contactCategories(), std::nullopt);
    EXPECT_EQ(adapter.contactCategoryNames(), QStringList());
    EXPECT_EQ(adapter.taskCategoryIDForName("x"), "0");
    EXPECT_EQ(adapter.projects(), QVariantList());
    EXPECT_EQ(adapter.myName(), "Unknown Name");
    EXPECT_EQ(adapter.myEmail(), "");
    EXPECT_EQ(adapter.myLocation(), "");
    EXPECT_FALSE(adapter.editInDayliteContactID("12"));
    EXPECT_FALSE(adapter.sendNewObject({{"firstname", "Ann"}}));
    // An empty organisation name asks nothing.
    peer.calls.clear();
    EXPECT_EQ(adapter.orgIDForOrgName(""), 0);
    // The log was emptied just before, so this proves that the empty name did not even cause a
    // connection attempt.
    EXPECT_TRUE(peer.calls.isEmpty());
}

TEST_F(DayliteConnectionTest, EditingOpensOnlyRealKeys)
{
    peer.installed = true;
    CarvelloDayLite adapter(peer, ud);
    // A key has to be a positive whole number as a whole text: "12; evil" begins with digits and
    // "1.5" is a number, yet both are refused.
    for (const char* key : {"-1", "0", "", "12; evil", "1.5"})
        EXPECT_FALSE(adapter.editInDayliteContactID(key)) << key;
    EXPECT_EQ(calls("editObjectMatchingIdentifier:"), 0);
    EXPECT_TRUE(adapter.editInDayliteContactID("12"));
    EXPECT_TRUE(adapter.editInDayliteOpportunityID("3"));
    EXPECT_EQ(calls("editObjectMatchingIdentifier: Contact#12"), 1);
    EXPECT_EQ(calls("editObjectMatchingIdentifier: Opportunity#3"), 1);
    EXPECT_EQ(calls("appToFront Daylite"), 2);
    EXPECT_EQ(ud.stringForKey("restoreToApp"), "com.marketcircle.Daylite4");
}

TEST_F(DayliteConnectionTest, CurrentUserOfTheFixture)
{
    // Row 1 is the one the peer's default currentUser points to, so the name is read from here by
    // SQL.
    peer.exec("INSERT INTO Contact (_rowid, firstname, lastname, deletionuserid, categoryid, defaultelectronicaddressid) VALUES (1, 'Ada', 'Lovelace', NULL, NULL, NULL);");
    using platform::AppleEventDescriptor;
    AppleEventDescriptor addresses = AppleEventDescriptor::listDescriptor();
    // Apple event lists count from 1.
    addresses.insertDescriptorAtIndex(AppleEventDescriptor::descriptorWithString("ada@engine.example"), 1);
    // The queue is used from the front, so the answers stand in the order of the questions below:
    // addresses, then location. The name uses up no entry, since SQL goes to the fixture.
    peer.scriptAnswers = {{addresses, {}}, {AppleEventDescriptor::descriptorWithString("London  EC1 UK"), {}}};
    CarvelloDayLite adapter(peer, ud);
    EXPECT_EQ(adapter.myName(), "Ada Lovelace");
    EXPECT_EQ(adapter.myEmail(), "ada@engine.example");
    EXPECT_EQ(adapter.myLocation(), "London  EC1 UK");
    ASSERT_EQ(peer.fScripts.size(), 2);
    EXPECT_TRUE(peer.fScripts.at(0).contains("wherePrimaryKeyValueIs:1. ((contact electronicAddresses)"));
}

// The component is a member of the derived fixture, so it is destroyed before the preferences and
// the peer it was built with.
class DayliteComponentTest : public DayliteConnectionTest {
protected:
    // A short step between attempts lets the whole retry series end within the 2000 ms the test
    // waits.
    DayliteComponentTest() : component(ud, peer) { component.setConnectionInterval(5); }
    DayliteComponent component;
};

// Without DayLite the lists hold their first entry alone and the choices no longer offered go back
// to it; one look for the server, no waiting.
TEST_F(DayliteComponentTest, NotInstalledGivesTheEmptyLists)
{
    peer.serverRunning = false;
    // Each SQL question takes one failure from the front. If the queue ran dry, the empty tables
    // would answer with no rows, which is a success and not the unreadable DayLite meant here.
    peer.sqlAnswers.assign(20, platform::ScriptRun::failure("no Daylite", platform::ScriptError::ApplicationNotAvailable));
    ud.setStringForKey("Gone", "defaultDayliteOrgType");
    ud.setStringForKey("Gone", "defaultDayliteContactCategory");
    // This holds a field name read from DayLite, not a choice from a list, so a failed read has to
    // leave it as it was.
    ud.setStringForKey("Old", "defaultDayliteContactXL1");
    component.changeDatabases(true);
    EXPECT_FALSE(component.isConnecting());
    EXPECT_EQ(calls("connectToServer"), 1);
    // The launch is tried once and refused, as launchable is false, so no series of attempts
    // begins.
    EXPECT_EQ(calls("launchApplication"), 1);
    EXPECT_EQ(component.contactCategoryNamesArray(), QStringList{"- No Category -"});
    EXPECT_EQ(component.taskCategoryNamesArray(), QStringList{"- No Category -"});
    EXPECT_EQ(component.organizationTypeArray(), QStringList{""});
    EXPECT_EQ(component.organizationRegionArray(), QStringList{""});
    EXPECT_TRUE(component.contactKeywordArray().isEmpty());
    EXPECT_EQ(component.smsGroups(), QStringList{"All Contacts"});
    EXPECT_EQ(ud.stringForKey("currentSMSGroupName"), "All Contacts");
    EXPECT_EQ(ud.stringForKey("defaultDayliteOrgType"), "");
    EXPECT_EQ(ud.stringForKey("defaultDayliteContactCategory"), "- No Category -");
    EXPECT_EQ(ud.stringForKey("defaultDayliteContactXL1"), "Old");
    // No label is made when DayLite's labels could not be read.
    EXPECT_TRUE(peer.fScripts.isEmpty());
}

TEST_F(DayliteComponentTest, ConnectedListsFromDayLite)
{
    peer.contactCategories = categories({{"Customer", 4}});
    peer.noteCategories = categories({{"Meeting", 9}});
    // Keyword ends with the columns forContact and forOrganization, so VIP is for contacts only
    // and Press for both. Two social labels are put in beforehand, so that only the others get
    // made.
    peer.exec("INSERT INTO OrganizationType VALUES (1, 'Supplier', 1);"
              "INSERT INTO Keyword VALUES (1, 'VIP', 1, 1, 0), (2, 'Press', 1, 1, 1);"
              "INSERT INTO Label VALUES (1, 'Twitter', 3, NULL), (2, 'Facebook', 3, NULL);"
              "INSERT INTO Contact (_rowid, firstname, lastname, deletionuserid, categoryid, defaultelectronicaddressid) VALUES (1, 'Ada', 'Byron', NULL, NULL, NULL);"
              "INSERT INTO ExtraFieldsNames (typeString, extra1, extraDate4) VALUES ('Contact', 'Source', 'Met');");
    ud.setStringForKey("Supplier", "defaultDayliteOrgType");
    ud.setStringForKey("Meeting", "defaultDayliteNoteCategory");
    // The preferences keep the row ids of the chosen keywords; 2 is Press.
    ud.setObjectForKey(QVariantList{2}, "defaultDayliteContactKeywords");
    peer.running = true;
    component.changeDatabases(true);
    EXPECT_EQ(calls("launchApplication"), 0); // it runs: the connection was made at once
    EXPECT_EQ(component.contactCategoryNamesArray(), QStringList({"- No Category -", "Customer"}));
    EXPECT_EQ(component.noteCategoryNamesArray(), QStringList({"- No Category -", "Meeting"}));
    EXPECT_EQ(component.organizationTypeArray(), QStringList({"", "Supplier"}));
    EXPECT_EQ(ud.stringForKey("defaultDayliteOrgType"), "Supplier");
    EXPECT_EQ(ud.stringForKey("defaultDayliteNoteCategory"), "Meeting");
    // Press comes first although its row is the second, so the list does not follow the order of
    // the rows.
    ASSERT_EQ(component.contactKeywordArray().size(), 2);
    EXPECT_EQ(component.contactKeywordArray().at(0).toMap().value("dogroup"), 1); // Press, chosen
    EXPECT_EQ(component.contactKeywordArray().at(1).toMap().value("dogroup"), 0);
    EXPECT_EQ(component.smsGroups(), QStringList({"Customer", "No Assigned Category", "All Contacts"}));
    // Nothing was stored under this key, so the first group of the list is taken.
    EXPECT_EQ(ud.stringForKey("currentSMSGroupName"), "Customer");
    EXPECT_EQ(ud.stringForKey("cvUserName"), "Ada Byron");
    EXPECT_EQ(ud.stringForKey("defaultDayliteContactXL1"), "Source");
    EXPECT_EQ(ud.stringForKey("defaultDayliteContactXDL4"), "Met");
    // The five social labels DayLite lacks, in order.
    QStringList made;
    for (const QString& script : peer.fScripts) {
        if (script.contains("createObjectForEntityNamed:'Label'")) {
            // Takes the text up to the next quote, which is enough for these names; one with a
            // doubled quote would be cut short.
            made << script.section("setName:'", 1).section("'", 0, 0);
            EXPECT_TRUE(script.contains("setTypeCode:3. oc saveChanges.")) << script.toStdString();
        }
    }
    EXPECT_EQ(made, QStringList({"Amazon WishList", "Flickr", "Linked In", "RSS", "YouTube"}));

    component.changeDatabases(false);
    EXPECT_FALSE(component.dayliteContactTool()->isConnected());
}

// A DayLite that is started gets its attempts on the event loop, two-second steps in the program,
// bounded; each attempt that meets two databases says so once.
TEST_F(DayliteComponentTest, StartedDayLiteIsTriedAgainWithoutBlocking)
{
    // Installed and launchable but not running makes the component start DayLite and wait, and two
    // databases make each attempt fail.
    peer.installed = true;
    peer.launchable = true;
    peer.databases = 2;
    component.initializeDaylite();
    EXPECT_TRUE(component.isConnecting());
    EXPECT_EQ(calls("connectToServer"), 0);
    component.initializeDaylite(); // under way: no second series
    component.loadAllLists();      // the loaders try no connection of their own
    EXPECT_TRUE(alerts.messages.isEmpty());
    // Keeps the event loop turning until the series gives up; without it the timed attempts would
    // not run.
    QTRY_VERIFY_WITH_TIMEOUT(!component.isConnecting(), 2000);
    EXPECT_EQ(calls("connectToServer"), DayliteComponent::kConnectionAttempts);
    EXPECT_EQ(alerts.messages.size(), DayliteComponent::kConnectionAttempts);

    // Once DayLite shows one database, an attempt connects and the lists load again.
    peer.databases = 1;
    peer.contactCategories = categories({{"Customer", 4}});
    // The first launch left running at true. It is set back so that this start launches again and
    // goes through the timed attempts instead of connecting at once.
    peer.running = false;
    component.initializeDaylite();
    // Attached before the event loop turns again, so it sees the load that follows the timed
    // connection.
    QSignalSpy loaded(&component, &DayliteComponent::listsChanged);
    QTRY_VERIFY_WITH_TIMEOUT(component.dayliteContactTool()->isConnected(), 2000);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(component.contactCategoryNamesArray(), QStringList({"- No Category -", "Customer"}));
}

TEST_F(DayliteComponentTest, TabsOfTheSelector)
{
    // The mapping is not in order: segments 1, 2 and 3 go to tabs 3, 1 and 2. Numbers outside
    // them, such as 7 and -1, also give tab 2.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 3}, {2, 1}, {3, 2}, {7, 2}, {-1, 2}};
    for (const auto& [segment, tab] : cases)
        EXPECT_EQ(DayliteComponent::dayliteTabIndexForSegment(segment), tab) << segment;
}

TEST_F(DayliteComponentTest, StoreWithoutDayLiteFailsAndKeepsTheRecord)
{
    peer.serverRunning = false;
    DayliteStore store(component, ud);
    // The record asks for DayLite by storeInDaylite, so the answer must be Failed and not a quiet
    // skip.
    const QVariantMap record{{"nameDict", QVariantMap{{"first", "Ann"}}}, {"storeInDaylite", true}};
    EXPECT_EQ(store.saveRecord(record, false).outcome, capture::StoreAnswer::Outcome::Failed);
    EXPECT_FALSE(store.openRecord("3"));
}

} // namespace
} // namespace carvello::testing

// The store choice's SMS tabs, headless: which tab, caption and list each storageType shows, and
// which store's group update a tab's button starts.
#include "ConfigFixture.h"

#include "support/TempHome.h"

namespace carvello::testing {
namespace {

// Runs the controller on real settings in a temporary home, with a fake view and with services
// that only write to the journal. Service calls and view calls go to two separate lists, so each
// list shows the order of its own calls but not the order between them.
class StorageChoice : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, so home has to stay above ud, whose
    // path comes from it.
    StorageChoice() : ud(home.filePath("prefs.plist"))
    {
        services.changeDatabases = [this] { journal << "changeDatabases"; };
        // Each loader names its store's first entry, as the stores' loaders do.
        services.loadSmsGroups = [this](int type) {
            journal << QString("load %1").arg(type);
            const QString first = QString("Group of %1").arg(type);
            ud.setStringForKey(first, "currentSMSGroupName");
            return QStringList{first, "All Contacts"};
        };
        services.setWhoAmI = [this] { journal << "setWhoAmI"; };
        // The entry is not an argument. It is read from the settings, so a line such as "update 0
        // of Team" also shows that the controller stored the choice before it called the service.
        services.smsUpdate = [this](int type) {
            journal << QString("update %1 of %2").arg(type).arg(ud.stringForKey("currentSMSGroupName"));
        };
    }

    TempHome home;
    platform::UserDefaults ud;
    app::ConfigurationServices services;
    FakeView view;
    QStringList journal;
};

TEST_F(StorageChoice, EachStoreTypeShowsItsSmsTabWithItsCaptionAndList)
{
    const struct {
        int storageType;
        const char* tab; // nullptr: nothing shown, nothing loaded
        const char* caption;
    } cases[] = {
        {0, "ab", "Add to Address Book Groups"},
        {1, "daylite", "Select the Category"},
        {2, "entourage", "Assign Entourage Categories"},
        {3, "google", "Add to your Google Groups"},
        {4, nullptr, nullptr},
        {-1, nullptr, nullptr},
    };
    // The journal, the view and the controller start afresh for each case, but ud carries over.
    // The fake loader overwrites currentSMSGroupName, so a name left by the case before cannot
    // pass for this one.
    for (const auto& c : cases) {
        journal.clear();
        view = FakeView();
        app::ConfigurationController controller(ud, services);
        controller.setView(&view);
        ud.setIntegerForKey(c.storageType, "storageType");
        controller.specifyStorage();
        if (!c.tab) {
            EXPECT_TRUE(view.calls.isEmpty()) << c.storageType;
            // For 4 and -1 the view gets no call and no list is loaded, yet setWhoAmI still runs.
            EXPECT_EQ(journal, QStringList{"setWhoAmI"}) << c.storageType;
            continue;
        }
        EXPECT_EQ(view.calls, (QStringList{QString("storage tab ") + c.tab, QString("SMS groups ") + c.tab}));
        EXPECT_EQ(view.smsCaption, c.caption);
        const QString first = QString("Group of %1").arg(c.storageType);
        EXPECT_EQ(view.smsGroups, (QStringList{first, "All Contacts"}));
        EXPECT_EQ(view.smsCurrent, first);
        EXPECT_EQ(journal, (QStringList{QString("load %1").arg(c.storageType), "setWhoAmI"}));
    }
}

TEST_F(StorageChoice, OpeningTheWindowLoadsTheStoresBeforeTheSmsList)
{
    ud.setIntegerForKey(3, "storageType");
    app::ConfigurationController controller(ud, services);
    controller.setView(&view);
    controller.configure(false);
    EXPECT_EQ(journal, (QStringList{"changeDatabases", "load 3", "setWhoAmI"}));
    // Then the pane opens on its first tab.
    const qsizetype sms = view.calls.indexOf("SMS groups google");
    ASSERT_GE(sms, 0);
    // The search starts at sms, so an earlier showing of the tab does not count. If none follows,
    // indexOf gives -1, which is below sms and fails the check.
    EXPECT_GT(view.calls.indexOf("storage tab ab", sms), sms) << view.calls.join(", ").toStdString();
}

TEST_F(StorageChoice, UpdateButtonRunsItsStoreOnTheChosenEntry)
{
    // No view is attached and this test sets no storageType, so the number in the journal comes
    // from the tab's name: "google" gives 3.
    app::ConfigurationController controller(ud, services);
    const struct {
        const char* tab;
        const char* entry;
        const char* expected; // nullptr: no update
    } cases[] = {
        {"ab", "Team", "update 0 of Team"},
        {"daylite", "Clients", "update 1 of Clients"},
        {"entourage", "No Assigned Category", "update 2 of No Assigned Category"},
        {"google", "Un-Grouped Contacts", "update 3 of Un-Grouped Contacts"},
        {"archive", "Team", nullptr},
    };
    for (const auto& c : cases) {
        journal.clear();
        controller.smsUpdate(c.tab, c.entry);
        // The journal is compared as a whole, so "archive" must leave it empty and the other tabs
        // must start exactly one update.
        EXPECT_EQ(journal, c.expected ? QStringList{c.expected} : QStringList()) << c.tab;
    }
}

} // namespace
} // namespace carvello::testing

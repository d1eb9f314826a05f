// The Storage pane's SMS tabs as widgets on the offscreen platform.
#include "ConfigFixture.h"

#include "app/ui/ConfigurationWindow.h"
#include "app/ui/SmsGroupsPage.h"
#include "app/ui/StoragePane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace carvello::testing {
namespace {

// Puts recording services under a real configuration window. loaded holds the store types asked of
// loadSmsGroups, read those asked of smsGroups, and updates the type and entry of each update.
// Only the loadSmsGroups fake also names a current entry in the settings.
class StoragePaneTest : public ConfigTest {
protected:
    // Launches the program before it copies services(), then builds and shows the window on that
    // copy with the three SMS services replaced. The settings a test needs at opening, such as
    // storageType, have to be set before this call.
    app::ConfigurationWindow& open()
    {
        launchWithController();
        app::ConfigurationServices withSms = services();
        withSms.loadSmsGroups = [this](int type) {
            loaded << type;
            defaults_->setStringForKey("Team", "currentSMSGroupName");
            return QStringList{"Band", "Team", "Un-Grouped Contacts", "All Contacts"};
        };
        withSms.smsGroups = [this](int type) {
            read << type;
            return type == 3 ? QStringList{"Friends Abroad", "All Contacts"} : QStringList();
        };
        withSms.smsUpdate = [this](int type) {
            updates << QString("%1 %2").arg(type).arg(defaults_->stringForKey("currentSMSGroupName"));
        };
        component_ = std::make_unique<app::ConfigurationWindowComponent>(*defaults_, withSms);
        component_->configure(false);
        return component_->window();
    }

    void TearDown() override
    {
        // The window was built on the base fixture's defaults_ and its services capture this
        // fixture, so it is destroyed before the base is torn down.
        component_.reset();
        ConfigTest::TearDown();
    }

    std::unique_ptr<app::ConfigurationWindowComponent> component_;
    QList<int> loaded;
    QList<int> read;
    QStringList updates;
};

TEST_F(StoragePaneTest, TheStoresSmsTabListsItsGroupsAndItsButtonUpdatesTheChosenOne)
{
    defaults_->setIntegerForKey(0, "storageType");
    app::StoragePane* pane = open().storagePane();
    EXPECT_EQ(loaded, QList<int>{0});
    app::SmsGroupsPage* page = pane->smsPage("ab");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->caption()->text(), "Add to Address Book Groups");
    QComboBox* groups = page->groups();
    EXPECT_EQ(groups->count(), 4);
    // The second of the four entries is current because the loader stored "Team", so the page
    // follows the setting and not the top of the list.
    EXPECT_EQ(groups->currentText(), "Team");
    EXPECT_TRUE(page->updateButton()->isEnabled());
    // The other stores' lists are not loaded: nothing to update there yet.
    EXPECT_EQ(pane->smsPage("google")->groups()->count(), 0);
    EXPECT_FALSE(pane->smsPage("google")->updateButton()->isEnabled());

    groups->setCurrentText("Band");
    // setCurrentText sends the combo box's change signals but not activated, so the page has to
    // store the entry on a change made by code as well.
    EXPECT_EQ(defaults_->stringForKey("currentSMSGroupName"), "Band");
    QTest::mouseClick(page->updateButton(), Qt::LeftButton);
    EXPECT_EQ(updates, QStringList{"0 Band"});

    // A store chosen besides storageType shows its own list once its tab is shown.
    pane->showTab("google");
    // This list comes through smsGroups, the service that leaves currentSMSGroupName alone.
    EXPECT_EQ(read, QList<int>{3});
    app::SmsGroupsPage* google = pane->smsPage("google");
    EXPECT_EQ(google->caption()->text(), "Add to your Google Groups");
    EXPECT_EQ(google->groups()->count(), 2);
    QTest::mouseClick(google->updateButton(), Qt::LeftButton);
    // The settings still held "Band" from the first tab. The update must run on the entry this
    // page shows, so that entry has to be stored before the service is called.
    EXPECT_EQ(updates.last(), "3 Friends Abroad");
    // Shown again, the list it holds stays.
    pane->showTab("ab");
    pane->showTab("google");
    EXPECT_EQ(read, QList<int>{3});
}

TEST_F(StoragePaneTest, EveryStoreHasAnSmsTabOnlyForUsersInTheUSA)
{
    const char* tabViews[] = {"abDBTabView", "dayliteDBTabView", "entourageDBTabView", "googleDBTabView"};
    for (bool usa : {true, false}) {
        // Set before open(), since the window is built there and its tabs are looked at straight
        // after.
        usaUser_ = usa;
        app::StoragePane* pane = open().storagePane();
        for (const char* name : tabViews) {
            // Found by object name among all the pane's descendants, and each of the four stores
            // must have its view in both rounds.
            auto* tabs = pane->findChild<QTabWidget*>(name);
            ASSERT_TRUE(tabs) << name;
            bool hasSms = false;
            for (int i = 0; i < tabs->count(); ++i)
                hasSms = hasSms || tabs->widget(i)->objectName() == "sms";
            EXPECT_EQ(hasSms, usa) << name;
        }
        // The window of this round goes before open() launches the program again for the next.
        component_.reset();
    }
}

// The settings the SMS tabs share stay in step from tab to tab, and the lookup program is kept.
TEST_F(StoragePaneTest, SharedSmsSettingsFollowFromTabToTab)
{
    app::StoragePane* pane = open().storagePane();
    auto* abCapture = pane->smsPage("ab")->findChild<QCheckBox*>("captureSMS");
    auto* googleCapture = pane->smsPage("google")->findChild<QCheckBox*>("captureSMS");
    ASSERT_TRUE(abCapture && googleCapture);
    const bool before = abCapture->isChecked();
    abCapture->click();
    EXPECT_EQ(defaults_->boolForKey("captureSMS"), !before);
    // The Google box was never clicked. It has to follow the shared setting while both pages
    // exist.
    EXPECT_EQ(googleCapture->isChecked(), !before);

    auto* program = pane->smsPage("daylite")->findChild<QLineEdit*>("smsLookupProgram");
    ASSERT_TRUE(program);
    program->setText("/usr/local/bin/carrier-lookup");
    // QLineEdit sends editingFinished for Return or a loss of focus but not for setText, so the
    // test sends it by hand.
    emit program->editingFinished();
    EXPECT_EQ(defaults_->stringForKey("smsLookupProgram"), "/usr/local/bin/carrier-lookup");
    EXPECT_EQ(pane->smsPage("ab")->findChild<QLineEdit*>("smsLookupProgram")->text(), "/usr/local/bin/carrier-lookup");
}

} // namespace
} // namespace carvello::testing

// DayLite's lists in the contact panel's DayLite page and in the configuration window's DayLite
// pane, with a fake DayLite behind the program's DayLite component.
#include "PanelProgramFixture.h"
#include "stores/DayliteFakePeer.h"

#include "app/config/ConfigurationController.h"
#include "app/ui/ConfigurationWindow.h"
#include "app/ui/DaylitePane.h"
#include "app/ui/StoragePane.h"
#include "capture/panel/KeywordList.h"
#include "capture/panel/ToolbarDelegate.h"
#include "stores/daylite/DayliteComponent.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>

namespace carvello::testing {
namespace {

using capture::panel::KeywordList;

// Builds rows with the keys "name" and "categoryID", the form in which the fake peer holds its
// categories. The IDs matter later: "Supplier" has 5, which is what a saved contact must carry.
QVariantList categories(std::initializer_list<std::pair<const char*, int>> entries)
{
    QVariantList list;
    for (const auto& [name, id] : entries)
        list << QVariantMap{{"name", name}, {"categoryID", id}};
    return list;
}

// A null box gives an empty list. The lists expected below have at least one entry, so a missing
// pop-up fails the comparison instead of crashing the test.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; box && i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Marks a ticked keyword with a star, so "Press*" is ticked and "VIP" is not; one comparison then
// covers names, order and ticks. A null list gives an empty result.
QStringList keywordsOf(const KeywordList* list)
{
    QStringList shown;
    for (int i = 0; list && i < list->count(); ++i)
        shown << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "*" : "");
    return shown;
}

// Fills the fake DayLite but does not start the program. Each test first decides whether the peer
// answers and then calls startWithDaylite.
class DayliteLists : public PanelProgramTest {
protected:
    void SetUp() override
    {
        PanelProgramTest::SetUp();
        peer.installed = true;
        peer.running = true;
        peer.contactCategories = categories({{"Customer", 4}, {"Supplier", 5}});
        peer.noteCategories = categories({{"Meeting", 9}});
        peer.taskCategories = categories({{"Call", 7}});
        // The two Keyword rows differ in their last value as well as in ID and name; the tests
        // expect both in the contact list but only Press in the organization list. VIP has ID 1
        // and Press ID 2, numbers that return in the link call and in the stored keyword settings.
        peer.exec("INSERT INTO OrganizationType VALUES (1, 'Reseller', 1);"
                  "INSERT INTO IndustryType VALUES (1, 'Retail', 1);"
                  "INSERT INTO Keyword VALUES (1, 'VIP', 1, 1, 0), (2, 'Press', 1, 1, 1);");
    }

    // The program with DayLite chosen beside the vCard folder; the lists loaded as choosing the
    // stores loads them.
    void startWithDaylite(DayliteFakePeer* peerOrNone)
    {
        // The peer is set before start(), and the three store settings are written before
        // changeDatabases, so that call finds DayLite already chosen.
        dayLite = peerOrNone;
        start();
        defaults_->setBoolForKey(true, "useMultiDB");
        defaults_->setBoolForKey(true, "useAddressBook");
        defaults_->setBoolForKey(true, "useDaylite");
        capture_->daylite().changeDatabases(true);
        panel_->setupToolbarForMainWindow();
    }

    // A DayLite that does not run answers neither its server nor its eval command.
    void stopDaylite()
    {
        peer.serverRunning = false;
        peer.running = false;
        // assign replaces the earlier answers, so a second call in a loop again leaves 100
        // failures and does not add to them.
        peer.sqlAnswers.assign(100, platform::ScriptRun::failure("no Daylite", platform::ScriptError::ApplicationNotAvailable));
    }

    // An unknown key gives a null pointer. itemsOf accepts that, but a caller that sets an index
    // directly needs the key to exist.
    QComboBox* popUp(const QString& key) { return window().daylitePopUps.value(key); }
    // A reference to the live record, not a copy, so a check right after a click sees what the
    // click wrote.
    QVariantMap& record() { return capture_->state().currentCVContact; }

    DayliteFakePeer peer;
};

// Follows a choice the whole way: from the peer's lists to the pop-ups, from there into the
// record, and on saving back to the peer as a created contact and a keyword link.
TEST_F(DayliteLists, ThePanelsDaylitePageOffersDaylitesListsAndItsChoicesReachDaylite)
{
    startWithDaylite(&peer);
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
    ASSERT_TRUE(window().isVisible());
    ASSERT_NE(window().toolbar->findChild<QAction*>(capture::panel::DayliteToolbarIdentifier), nullptr);
    controller().performToolbarAction("showDayliteView");
    EXPECT_EQ(window().currentPage(), "daylite");
    EXPECT_TRUE(window().dayliteStatusLabel->isHidden());

    // Categories start with a named "none" entry, types, industries and regions with an empty one.
    // SetUp supplies no organization categories or regions, so those two lists hold nothing but
    // that entry.
    const std::pair<const char*, QStringList> lists[] = {
        {"contactCategoryName", {"- No Category -", "Customer", "Supplier"}},
        {"organizationCategoryName", {"- No Category -"}},
        {"defaultDayliteNoteCategory", {"- No Category -", "Meeting"}},
        {"organizationTypeName", {"", "Reseller"}},
        {"organizationIndustryName", {"", "Retail"}},
        {"organizationRegionName", {""}},
    };
    for (const auto& [key, expected] : lists)
        EXPECT_EQ(itemsOf(popUp(key)), expected) << key;

    // Index 0 is the "none" entry, so index 2 is the second category, "Supplier", and index 1 the
    // first type, "Reseller".
    popUp("contactCategoryName")->setCurrentIndex(2);
    popUp("organizationTypeName")->setCurrentIndex(1);
    EXPECT_EQ(record().value("contactCategoryName"), "Supplier");
    EXPECT_EQ(record().value("organizationTypeName"), "Reseller");
    auto* contactKeywords = window().findChild<KeywordList*>("contactKeywordArray");
    EXPECT_EQ(keywordsOf(contactKeywords), QStringList({"Press", "VIP"}));
    EXPECT_EQ(keywordsOf(window().findChild<KeywordList*>("organizationKeywordArray")), QStringList({"Press"}));
    // Press is listed before VIP although VIP was inserted first, so item 1 is VIP.
    contactKeywords->item(1)->setCheckState(Qt::Checked);
    const QVariantList rows = record().value("contactKeywordArray").toList();
    // The record keeps a row for each listed keyword, ticked or not, and dogroup tells them apart:
    // 1 for VIP, 0 for Press. The size is asserted because the at() calls need both rows.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).toMap().value("groupname"), "VIP");
    EXPECT_EQ(rows.at(1).toMap().value("dogroup"), 1);
    EXPECT_EQ(rows.at(0).toMap().value("dogroup"), 0);
    // An integer option stays an integer in the record.
    window().findChild<QCheckBox*>("dayliteCreateLinkedNote")->click();
    // QVariant compares true and 1 as equal, so the value check alone would let a bool through;
    // the type is checked separately.
    EXPECT_EQ(record().value("dayliteCreateLinkedNote").typeId(), QMetaType::Int);
    EXPECT_EQ(record().value("dayliteCreateLinkedNote"), 1);

    // The selector's segments Contact, Organization, Note, Extra Fields.
    const std::pair<int, const char*> segments[] = {
        {1, "dayliteOrganizationTab"}, {2, "dayliteNoteTab"}, {3, "dayliteExtraTab"}, {0, "dayliteContactTab"}};
    // Segment 0 comes last, after the others have been shown, so that its click too has to change
    // the tab.
    for (const auto& [segment, tab] : segments) {
        window().dayliteTabSelector->button(segment)->click();
        EXPECT_EQ(window().dayliteTabView->currentWidget()->objectName(), tab) << segment;
        EXPECT_TRUE(window().dayliteTabSelector->button(segment)->isChecked());
    }

    window().saveButton->click();
    EXPECT_EQ(cards().size(), 1);
    ASSERT_EQ(peer.createdContacts.size(), 1) << peer.calls.join("\n").toStdString();
    // The record holds the name "Supplier", but the created contact carries its category ID, 5.
    EXPECT_EQ(peer.createdContacts.at(0).value("category").toMap().value("categoryID"), 5);
    // The contact's own identifier is left open; what counts is that some link call ends in
    // Keyword#1, the ticked VIP.
    EXPECT_TRUE(std::any_of(peer.calls.begin(), peer.calls.end(), [](const QString& call) {
        return call.startsWith("linkObjectWithIdentifier:toObjectWithIdentifier: Contact#") && call.endsWith(" Keyword#1");
    })) << peer.calls.join("\n").toStdString();
}

// Without a DayLite to connect to, the page says so and offers only the "none" entries; the
// toolbar shows its item only for an installed DayLite.
TEST_F(DayliteLists, WithoutAConnectionThePageSaysSo)
{
    struct Case {
        const char* name;
        bool fakeInstalled; // else this system's DayLite
        bool toolbarItem;
    };
    const Case cases[] = {{"installed, not running", true, true}, {"this system's", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer is stopped before the program starts, so the first loading of the lists already
        // fails.
        stopDaylite();
        startWithDaylite(c.fakeInstalled ? &peer : nullptr);
        capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
        ASSERT_TRUE(window().isVisible());
        EXPECT_EQ(window().toolbar->findChild<QAction*>(capture::panel::DayliteToolbarIdentifier) != nullptr, c.toolbarItem);
        controller().showPage("daylite");
        EXPECT_FALSE(window().dayliteStatusLabel->isHidden());
        // SetUp gave the fake categories and types, so finding just the "none" entries shows that
        // nothing was taken from a DayLite that does not run.
        EXPECT_EQ(itemsOf(popUp("contactCategoryName")), QStringList{"- No Category -"});
        EXPECT_EQ(itemsOf(popUp("organizationTypeName")), QStringList{""});
        EXPECT_EQ(window().findChild<KeywordList*>("contactKeywordArray")->count(), 0);
        window().closeButton->click();
        // Drops this round's program, so that the next round starts its own.
        delegate_.reset();
    }
}

// Adds the configuration window to the running program. The fixture has the same name as the pane
// class, which is why the latter is written app::DaylitePane here.
class DaylitePane : public DayliteLists {
protected:
    void openWindow()
    {
        // The services get a function that looks up delegate_ at each call, not a pointer fixed
        // when the window opens.
        config_ = std::make_unique<app::ConfigurationController>(*defaults_,
                                                                 app::configurationServicesOf([this] { return delegate_.get(); }));
        window_ = std::make_unique<app::ConfigurationWindow>(*config_);
        config_->configure(false);
    }
    void TearDown() override
    {
        // The window was built on the controller and goes first; the base class tears down last,
        // because the controller's services reach into the fixture's delegate_.
        window_.reset();
        config_.reset();
        DayliteLists::TearDown();
    }
    app::DaylitePane& pane() { return *window_->storagePane()->daylitePane(); }
    // Looks for the tab by object name, as the pane object can exist while its tab is not shown.
    bool hasDayliteTab()
    {
        QTabWidget* tabs = window_->storagePane()->storageTabs();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->objectName() == "daylite")
                return true;
        return false;
    }

    std::unique_ptr<app::ConfigurationController> config_;
    std::unique_ptr<app::ConfigurationWindow> window_;
};

TEST_F(DaylitePane, ShowsDaylitesListsAndWritesTheChosenSettings)
{
    startWithDaylite(&peer);
    openWindow();
    ASSERT_TRUE(hasDayliteTab());
    EXPECT_TRUE(pane().statusLine()->isHidden());
    const std::pair<const char*, QStringList> lists[] = {
        {"defaultDayliteContactCategory", {"- No Category -", "Customer", "Supplier"}},
        {"defaultDayliteOrgType", {"", "Reseller"}},
        {"defaultDayliteNoteCategory", {"- No Category -", "Meeting"}},
        {"defaultDayliteTaskCategory", {"- No Category -", "Call"}},
    };
    for (const auto& [key, expected] : lists)
        EXPECT_EQ(itemsOf(pane().findChild<QComboBox*>(key)), expected) << key;

    pane().findChild<QComboBox*>("defaultDayliteContactCategory")->setCurrentIndex(1);
    pane().findChild<QComboBox*>("defaultDayliteOrgType")->setCurrentIndex(1);
    // Categories and types are stored by name as soon as they are chosen, without closing the
    // window. Keywords below differ on both points: they are stored by ID, and on closing.
    EXPECT_EQ(defaults_->stringForKey("defaultDayliteContactCategory"), "Customer");
    EXPECT_EQ(defaults_->stringForKey("defaultDayliteOrgType"), "Reseller");
    pane().findChild<QCheckBox*>("dayliteCreateLinkedNote")->click();
    EXPECT_EQ(defaults_->objectForKey("dayliteCreateLinkedNote"), 1);

    // Ticked keywords become the keyword settings when the window closes; the next capture's
    // record has them ticked.
    auto* keywords = pane().findChild<KeywordList*>("contactKeywordArray");
    EXPECT_EQ(keywordsOf(keywords), QStringList({"Press", "VIP"}));
    keywords->item(0)->setCheckState(Qt::Checked);
    window_->close();
    // Item 0 is Press, whose ID is 2. No organization keyword was ticked, so that setting becomes
    // an empty list.
    EXPECT_EQ(defaults_->objectForKey("defaultDayliteContactKeywords").toList(), QVariantList{2});
    EXPECT_EQ(defaults_->objectForKey("defaultDayliteOrgKeywords").toList(), QVariantList{});
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
    EXPECT_EQ(keywordsOf(window().findChild<KeywordList*>("contactKeywordArray")), QStringList({"Press*", "VIP"}));
    // The capture also takes its category from the setting chosen in the pane, not from an earlier
    // record.
    EXPECT_EQ(window().daylitePopUps.value("contactCategoryName")->currentText(), "Customer");
}

// Not connected: the pane says so, or without DayLite installed the store tab goes; closing the
// window keeps the keyword choices made while DayLite answered.
TEST_F(DaylitePane, WithoutDayliteTheKeywordChoicesStay)
{
    struct Case {
        const char* name;
        bool installed;
    };
    for (const Case& c : {Case{"installed, not running", true}, Case{"not installed", false}}) {
        SCOPED_TRACE(c.name);
        peer.installed = c.installed;
        stopDaylite();
        startWithDaylite(&peer);
        // Stands for a choice made earlier, 2 being the ID of Press. It is written before the
        // window opens, so the window meets it as an existing setting.
        defaults_->setObjectForKey(QVariantList{2}, "defaultDayliteContactKeywords");
        openWindow();
        EXPECT_EQ(hasDayliteTab(), c.installed);
        EXPECT_FALSE(pane().statusLine()->isHidden());
        EXPECT_TRUE(pane().statusLine()->text().contains(c.installed ? "not connected" : "not installed"))
            << pane().statusLine()->text().toStdString();
        // This holds in both rounds: without DayLite installed the tab is gone, but the pane and
        // its pop-up can still be reached.
        EXPECT_EQ(itemsOf(pane().findChild<QComboBox*>("defaultDayliteContactCategory")), QStringList{"- No Category -"});
        window_->close();
        // Closing normally stores the ticked keywords. Here DayLite supplied none to tick, and an
        // empty list must not replace the stored {2}.
        EXPECT_EQ(defaults_->objectForKey("defaultDayliteContactKeywords").toList(), QVariantList{2});
        // The window goes before the controller it uses, and both before the program, so the next
        // round starts from nothing.
        window_.reset();
        config_.reset();
        delegate_.reset();
    }
}

} // namespace
} // namespace carvello::testing

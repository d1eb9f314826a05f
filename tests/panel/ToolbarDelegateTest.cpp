/*
 * Checks which item identifiers a ToolbarDelegate reports for a toolbar, how it makes a single
 * item, and how it fills a real QToolBar with actions. The reported list depends on whether the
 * toolbar is the one given to setToolbar, on the preferences, and on which applications count as
 * installed. The fixture owns the preferences and builds a new delegate on request, so a test sets
 * its preferences before it asks for a list. Installation is answered by callbacks, which keeps
 * the results independent of the machine.
 */
#include "capture/panel/ToolbarDelegate.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <QAction>
#include <QActionGroup>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace carvello::capture::panel;

namespace {

class ToolbarDelegateTest : public ::testing::Test {
protected:
    ToolbarDelegateTest() : ud(home.filePath("prefs.plist"))
    {
        ud.setStringForKey("Home", "cvHomeName");
        ud.setStringForKey("Work", "cvWorkName");
    }
    // Varies the first callback alone, the one that says whether Daylite is installed. The second
    // answers false and the third gives an empty string for whatever it is asked.
    ToolbarDelegate delegate(bool dayliteInstalled = false)
    {
        return ToolbarDelegate(ud, {[dayliteInstalled] { return dayliteInstalled; }, [] { return false; },
                                    [](const QString&) { return QString(); }});
    }
    // Must stay declared before ud: members are built in this order, and ud's path comes from
    // home.
    carvello::testing::TempHome home;
    carvello::platform::UserDefaults ud;
};

TEST_F(ToolbarDelegateTest, TheConfigurationToolbarIsToldApartByIdentity)
{
    QToolBar configuration;
    QToolBar panel;
    ToolbarDelegate d = delegate();
    // Both toolbars are empty and alike, so the pointer registered here is what tells them apart.
    d.setToolbar(&configuration);
    EXPECT_EQ(d.toolbarDefaultItemIdentifiers(&configuration),
              (QStringList{StorageToolbarIdentifier, ComponentToolbarIdentifier, DefaultToolbarIdentifier,
                           RulesToolbarIdentifier, WorldToolbarIdentifier, SeparatorToolbarItemIdentifier,
                           UpdatesToolbarIdentifier, SeparatorToolbarItemIdentifier, DemoToolbarIdentifier}));
    EXPECT_TRUE(d.toolbarSelectableItemIdentifiers(&configuration).contains(WorldToolbarIdentifier));
    EXPECT_FALSE(d.toolbarAllowedItemIdentifiers(&panel).contains(WorldToolbarIdentifier));
    EXPECT_TRUE(d.toolbarAllowedItemIdentifiers(&panel).contains(SeparatorToolbarItemIdentifier));
    // Without a configuration toolbar every toolbar is the panel's.
    d.setToolbar(nullptr);
    EXPECT_TRUE(d.toolbarDefaultItemIdentifiers(&configuration).contains(OptionsToolbarIdentifier));
}

TEST_F(ToolbarDelegateTest, ThePanelsItemsFollowTheHomeViewSettingAndTheChosenStores)
{
    const QString flex = FlexibleSpaceToolbarItemIdentifier;
    struct Case {
        int useHomeView;
        QStringList stores; // settings switched on
        bool dayliteInstalled;
        QStringList expected;
    };
    // In the second case useHomeView 1 puts Home before Work, and the two chosen stores stand
    // between the flexible spaces. With no store to show, the two spaces remain side by side.
    const Case cases[] = {
        {0, {}, false, {WorkToolbarIdentifier, HomeToolbarIdentifier, SocialToolbarIdentifier, NoteToolbarIdentifier, flex, flex, OptionsToolbarIdentifier}},
        {1, {"useAddressBook", "useGoogleContacts"}, false,
         {HomeToolbarIdentifier, WorkToolbarIdentifier, SocialToolbarIdentifier, NoteToolbarIdentifier, flex,
          ABToolbarIdentifier, GoogleToolbarIdentifier, flex, OptionsToolbarIdentifier}},
        // A chosen store whose application is not installed gets no item.
        {0, {"useDaylite", "useEntourage"}, false, {WorkToolbarIdentifier, HomeToolbarIdentifier, SocialToolbarIdentifier, NoteToolbarIdentifier, flex, flex, OptionsToolbarIdentifier}},
        {0, {"useDaylite"}, true, {WorkToolbarIdentifier, HomeToolbarIdentifier, SocialToolbarIdentifier, NoteToolbarIdentifier, flex, DayliteToolbarIdentifier, flex, OptionsToolbarIdentifier}},
    };
    for (const Case& c : cases) {
        // All four settings are written on each pass because ud is shared by the cases. Otherwise
        // useGoogleContacts from the second case would still be on in the third.
        for (const char* key : {"useAddressBook", "useDaylite", "useEntourage", "useGoogleContacts"})
            ud.setBoolForKey(c.stores.contains(key), key);
        ud.setIntegerForKey(c.useHomeView, "newContactUseHomeView");
        QToolBar panel;
        EXPECT_EQ(delegate(c.dayliteInstalled).toolbarDefaultItemIdentifiers(&panel), c.expected)
            << c.stores.join(",").toStdString();
    }
}

TEST_F(ToolbarDelegateTest, ItemsAreMadeByTheirIdentifierAlone)
{
    ToolbarDelegate d = delegate();
    const ToolbarItem rules = d.toolbarItemForItemIdentifier(RulesToolbarIdentifier);
    EXPECT_EQ(rules.label, "Lexicon");
    EXPECT_EQ(rules.paletteLabel, "Lexicpn");
    EXPECT_EQ(rules.action, "rulesPrefs");
    const ToolbarItem home = d.toolbarItemForItemIdentifier(HomeToolbarIdentifier);
    EXPECT_EQ(home.label, "Home");
    EXPECT_EQ(home.toolTip, "Home");
    EXPECT_EQ(home.action, "showHomeView");
    // An application that is not installed gives an item without image.
    EXPECT_EQ(d.toolbarItemForItemIdentifier(EntourageToolbarIdentifier).iconName, "");
    // An unknown identifier still gives an item, with the identifier as its label and no action.
    const ToolbarItem unknown = d.toolbarItemForItemIdentifier("Something Else");
    EXPECT_EQ(unknown.label, "Something Else");
    EXPECT_EQ(unknown.action, "");
}

TEST_F(ToolbarDelegateTest, APopulatedToolbarSelectsOnePageAtATime)
{
    ud.setBoolForKey(true, "useAddressBook");
    QToolBar panel;
    QStringList performed;
    // The delegate is a temporary that is gone after this statement, while the actions are
    // triggered later. They must therefore not depend on it.
    QActionGroup* group = delegate().populate(&panel, [&performed](const QString& action) { performed << action; });
    // findChild searches by object name, so populate has to name each action after its item
    // identifier.
    QAction* home = panel.findChild<QAction*>(HomeToolbarIdentifier);
    QAction* work = panel.findChild<QAction*>(WorkToolbarIdentifier);
    ASSERT_TRUE(home && work && panel.findChild<QAction*>(ABToolbarIdentifier));
    home->trigger();
    work->trigger();
    EXPECT_EQ(performed, (QStringList{"showHomeView", "showWorkView"}));
    EXPECT_EQ(group->checkedAction(), work);
    EXPECT_FALSE(home->isChecked());
}

} // namespace

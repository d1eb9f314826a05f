// The status menu's SMS submenu on the offscreen platform (the menu exists without a tray).
#include "app/StatusItemFakes.h"

#include "app/StatusItem.h"
#include "app/ui/TrayStatusItemView.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

TEST(TraySmsMenu, OffersTheChosenStoresGroupsAndUpdatesTheOneChosen)
{
    TempHome home;
    platform::UserDefaults ud(home.filePath("settings.plist"));
    FakeHotKeyRegistry registry;
    app::ui::TrayStatusItemView view;
    QStringList groups;
    QStringList updated;
    app::StatusItem::Operations operations;
    operations.smsGroups = [&] { return groups; };
    operations.smsUpdate = [&](const QString& name) { updated << name; };
    app::StatusItem item(ud, registry, view, operations);

    // No list (a user outside the USA, a store without groups): no submenu.
    emit view.menu()->aboutToShow();
    EXPECT_FALSE(view.smsMenu()->menuAction()->isVisible());

    groups = {"Team", "Un-Grouped Contacts", "All Contacts"};
    emit view.menu()->aboutToShow();
    ASSERT_TRUE(view.smsMenu()->menuAction()->isVisible());
    QStringList titles;
    for (QAction* action : view.smsMenu()->actions())
        titles << action->text();
    EXPECT_EQ(titles, groups);
    view.smsMenu()->actions().at(1)->trigger();
    EXPECT_EQ(updated, QStringList{"Un-Grouped Contacts"});

    // The list is read again at each opening.
    groups = {"All Contacts"};
    emit view.menu()->aboutToShow();
    EXPECT_EQ(view.smsMenu()->actions().size(), 1);
}

} // namespace
} // namespace carvello::testing

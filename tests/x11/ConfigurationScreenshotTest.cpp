// Pictures of every pane of the configuration window on a real X server, kept in the build folder
// (screenshots/) for people to look at.
#include "X11Display.h"

#include "app/ui/ConfigurationWindow.h"
#include "app/ui/LexiconPane.h"
#include "app/ui/LocationPane.h"
#include "app/ui/StoragePane.h"
#include "config/ConfigFixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace carvello::testing {
namespace {

class ConfigurationScreenshots : public ConfigTest {};

TEST_F(ConfigurationScreenshots, EveryPaneIsPictured)
{
    REQUIRE_X11();
    launchWithController();
    // The Configure pane's recorders show the factory hot keys.
    FakeHotKeyRegistry registry;
    makeStatusItem(registry);
    statusItem_->loadHotKeyRecorders();
    app::ConfigurationWindow window(*controller_);
    controller_->configure(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString folder = QStringLiteral(CARVELLO_BUILD_DIR) + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));

    auto picture = [&](const QString& name) {
        QApplication::processEvents();
        QTest::qWait(50);
        const QImage image = window.grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(folder + "/configuration-" + name + ".png")) << name.toStdString();
    };
    for (QAction* action : window.toolbar()->actions()) {
        if (!action->isCheckable())
            continue;
        action->trigger();
        picture(window.currentPane().toLower());
    }
    // The Lexicon pane's phone tab with the phone order, the Storage pane's SMS tab, the Location
    // pane's States tab, and the welcome of a first run.
    window.findChild<QAction*>("Carvello Rules Toolbar Identifier")->trigger();
    window.lexiconPane()->tabs()->setCurrentIndex(3);
    picture("rules-phones");
    // The Storage pane's SMS tab of the Address Book.
    window.findChild<QAction*>("Carvello Storage Toolbar Identifier")->trigger();
    auto* addressBookTabs = window.findChild<QTabWidget*>("abDBTabView");
    ASSERT_TRUE(addressBookTabs);
    addressBookTabs->setCurrentIndex(addressBookTabs->count() - 1);
    window.storagePane()->showSmsGroups("ab", "Add to Address Book Groups",
                                        {"Band", "Team", "Un-Grouped Contacts", "All Contacts"}, "Team");
    picture("storage-sms");
    addressBookTabs->setCurrentIndex(0);
    window.storagePane()->showTab("google");
    picture("storage-google");
    window.storagePane()->showTab("ab");
    window.findChild<QAction*>("Carvello World Toolbar Identifier")->trigger();
    QTabWidget* tabs = window.locationPane()->tabs();
    tabs->setCurrentIndex(1);
    picture("world-states");
    window.showPane("Welcome");
    picture("welcome");
    window.close();
}

} // namespace
} // namespace carvello::testing

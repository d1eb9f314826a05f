// Pictures of every pane of the configuration window on a real X server, kept in the build folder
// (screenshots/) for people to look at.
#include "X11Display.h"

#include "app/ui/ConfigurationWindow.h"
#include "app/ui/DaylitePane.h"
#include "app/ui/HelpPane.h"
#include "app/ui/RemoveReasonPanel.h"
#include "app/ui/LexiconPane.h"
#include "app/ui/LocationPane.h"
#include "app/ui/StoragePane.h"
#include "config/ConfigFixture.h"
#include "stores/DayliteFakePeer.h"
#include "help/HelpFixture.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace carvello::testing {
namespace {

// Pictures the window as it stands, once the events before it are handled, into build/screenshots.
void picture(QWidget& window, const QString& file)
{
    QApplication::processEvents();
    QTest::qWait(50);
    const QImage image = window.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QStringLiteral(CARVELLO_BUILD_DIR) + "/screenshots/" + file + ".png")) << file.toStdString();
}

class ConfigurationScreenshots : public ConfigTest {
protected:
    // The maker's site with one topic, a PDF answer, a screencast and the credits.
    void publishHelp()
    {
        site_.pages["/plain/CurrentVersion/faqs/"] = listing({"Capturing/", "Storing/"});
        site_.pages["/plain/CurrentVersion/faqs/Capturing"] = listing({"Hot keys.pdf", "Table rows.txt"});
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&pdf);
            QPainter painter(&writer);
            QFont font = painter.font();
            font.setPointSize(14);
            painter.setFont(font);
            painter.drawText(QRectF(600, 600, 8000, 3000), Qt::TextWordWrap, "Hot keys\n\nSelect a signature and press Ctrl+Alt+V: "
                                                          "the contact panel opens with what Carvello found.");
        }
        site_.pages["/plain/CurrentVersion/faqs/Capturing/Hot keys.pdf"] = pdf.data();
        site_.pages["/plain/CurrentVersion/Screencasts/"] = "<li>p</li><li><a href=\"Intro.mov\">Intro.mov</a></li>";
        site_.pages["/secure/CurrentVersion/HelpCredits.rtf"] = "{\\rtf1 Carvello is made by {\\b Velmora}.}";
        helpSite_ = site_.server.base().chopped(1);
    }
    HelpSite site_;
};

TEST_F(ConfigurationScreenshots, EveryPaneIsPictured)
{
    REQUIRE_X11();
    publishHelp();
    launchWithController();
    // The Configure pane's recorders show the factory hot keys.
    FakeHotKeyRegistry registry;
    makeStatusItem(registry);
    statusItem_->loadHotKeyRecorders();
    app::ConfigurationWindow window(*controller_);
    controller_->configure(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(CARVELLO_BUILD_DIR) + QStringLiteral("/screenshots")));

    auto picture = [&](const QString& name) { carvello::testing::picture(window, "configuration-" + name); };
    for (QAction* action : window.toolbar()->actions()) {
        if (!action->isCheckable())
            continue;
        action->trigger();
        if (window.currentPane() == "Help") {
            QPdfDocument* pdf = window.helpPane()->pdfDocument();
            EXPECT_TRUE(waitUntil([&] { return pdf->status() == QPdfDocument::Status::Ready; }));
        }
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
    // The Help pane's question form, and the survey before the removal.
    window.findChild<QAction*>("Carvello Demo Toolbar Identifier")->trigger();
    QTabWidget* helpTabs = window.helpPane()->helpTabView();
    helpTabs->setCurrentWidget(helpTabs->findChild<QWidget*>("ask"));
    picture("help-ask");
    window.findChild<QAction*>("Carvello Component Toolbar Identifier")->trigger();
    app::RemoveReasonPanel::collectInfo(*defaults_, delegate_->help(), &window);
    auto* survey = window.findChild<app::RemoveReasonPanel*>();
    ASSERT_TRUE(survey);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(survey));
    carvello::testing::picture(*survey, "configuration-remove-survey");
    survey->reject();
    window.showPane("Welcome");
    picture("welcome");
    window.close();
}

// The DayLite tab of the Storage pane with a DayLite that answers, each of its tabs, and with one
// that does not.
class DaylitePaneScreenshots : public ConfigurationScreenshots {
protected:
    void TearDown() override
    {
        daylite_ = nullptr;
        ConfigurationScreenshots::TearDown();
    }
    DayliteFakePeer peer;
};

TEST_F(DaylitePaneScreenshots, TheDaylitePaneIsPictured)
{
    REQUIRE_X11();
    peer.installed = true;
    peer.running = true;
    peer.contactCategories = QVariantList{QVariantMap{{"name", "Customer"}, {"categoryID", 4}}};
    peer.exec("INSERT INTO OrganizationType VALUES (1, 'Reseller', 1);"
              "INSERT INTO Keyword VALUES (1, 'VIP', 1, 1, 0), (2, 'Press', 1, 1, 1), (3, 'Trade fair', 1, 1, 0);");
    launchWithController();
    stores::daylite::DayliteComponent daylite(*defaults_, peer);
    daylite.setIsDayliteInstalled();
    daylite.changeDatabases(true);
    daylite_ = &daylite;
    app::ConfigurationWindow window(*controller_);
    controller_->configure(false);
    window.showStorageTab("daylite");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(CARVELLO_BUILD_DIR) + QStringLiteral("/screenshots")));
    auto picture = [&](const QString& name) { carvello::testing::picture(window, "configuration-daylite-" + name); };
    QTabWidget* tabs = window.storagePane()->daylitePane()->tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        picture(tabs->tabText(i).toLower().remove('&').simplified().replace(' ', '-'));
    }
    peer.serverRunning = false;
    peer.sqlAnswers.assign(100, platform::ScriptRun::failure("no Daylite", platform::ScriptError::ApplicationNotAvailable));
    daylite.changeDatabases(false);
    daylite.changeDatabases(true);
    window.storagePane()->reload();
    tabs->setCurrentIndex(0);
    picture("not-connected");
    window.close();
}

} // namespace
} // namespace carvello::testing

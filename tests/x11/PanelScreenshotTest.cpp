/*
 * Opens the contact panel on the X server in several states and saves a picture of each. The tests
 * fill settings and fakes, start the program through the base fixture, feed it text, wait for the
 * window and then call keep, which grabs the window from the screen. A few checks guard that the
 * intended page or content is showing; the look itself is left to a person. Each test ends by
 * clicking the panel's close button.
 */
#include "X11Display.h"
#include "panel/PanelProgramFixture.h"

#include "capture/panel/ContactPanelPresenter.h"
#include "stores/DayliteFakePeer.h"
#include "stores/daylite/DayliteComponent.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

namespace carvello::testing {
namespace {

// Pictures of the panel on a real X server, kept beside the test program for a person to look at.
class PanelScreenshot : public PanelProgramTest {
protected:
    void SetUp() override
    {
        // Comes before the base SetUp because it returns from this method: without a server the
        // panel program is not set up.
        REQUIRE_X11();
        PanelProgramTest::SetUp();
    }

    // Lets the window finish painting, grabs it and writes it under the given name, whose ending
    // chooses the picture format. The path is returned so that a test can load the file again; a
    // failed grab or save is reported but does not stop the test.
    QString keep(const QString& name)
    {
        // qWait runs the event loop while it waits, so pending layout and paint events are handled
        // before the grab.
        QTest::qWait(200);
        QCoreApplication::processEvents();
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
        // Succeeds too when the folder is already there from an earlier run.
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        // Takes the pixels from the screen by window id instead of asking the widget to render
        // itself, so the window has to be showing by now.
        const QPixmap shot = window().screen()->grabWindow(window().winId());
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(path)) << path.toStdString();
        return path;
    }
};

TEST_F(PanelScreenshot, TheExampleSignature)
{
    start();
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    EXPECT_EQ(textOf(capture::panel::Tag::firstName), "Jane Q.");
    // Loading the saved file checks the writing as well: an image that cannot be read has height 0
    // and fails the comparison with 435.
    const QImage shot(keep("contact-panel.png"));
    EXPECT_EQ(shot.height(), 435);
    window().closeButton->click();
}

// The Google page with the account's groups in its pop-ups.
TEST_F(PanelScreenshot, TheGooglePage)
{
    // Stands in for the sign-in: it reports a connection, starts nothing and answers a fixed list
    // of groups, so the page fills without a network or an account.
    struct Groups final : app::GoogleSignInComponent {
        bool setHasInternetConnection() override { return true; }
        void initializeGoogle() override {}
        QStringList googleGroupNamesArray() const override { return {"- No Group -", "Band", "Clients", "Team"}; }
    };
    makeGoogle_ = [] { return std::make_unique<Groups>(); };
    defaults_->setBoolForKey(true, "useGoogleContacts");
    defaults_->setBoolForKey(true, "useDefaultGoogleGroup1");
    // Has to be one of the names that Groups answers, so that the pop-up has an entry to match.
    defaults_->setStringForKey("Clients", "defaultGoogleGroup1");
    defaults_->setBoolForKey(true, "useGoogleFriendsGroup");
    start();
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    controller().performToolbarAction("showGoogleView");
    EXPECT_EQ(window().currentPage(), "google");
    keep("contact-panel-google.png");
    window().closeButton->click();
}

TEST_F(PanelScreenshot, TheRowTable)
{
    start();
    // Three lines of three tab-separated fields each; the table is expected to make one row of
    // each line, hence the 3 below.
    capture_->carvelloScriptFromStringVacuumAutoSave(
        "Ann Lee\tLee Tools LLC\t617-555-1212\nBo Ray\tRay Widgets Inc.\t508-555-1313\n"
        "Cy Kim\tKim Traders Ltd\t413-555-1414\n",
        false, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    EXPECT_EQ(window().tabDataTableView->model()->rowCount(), 3);
    keep("contact-panel-rows.png");
    window().closeButton->click();
}

// The DayLite page with a DayLite that answers (each tab of its options), and without one.
class PanelDayliteScreenshot : public PanelScreenshot {
protected:
    DayliteFakePeer peer; // outlives the program the fixture ends
};

TEST_F(PanelDayliteScreenshot, TheDaylitePage)
{
    peer.installed = true;
    peer.running = true;
    peer.contactCategories = QVariantList{QVariantMap{{"name", "Customer"}, {"categoryID", 4}}};
    peer.exec("INSERT INTO OrganizationType VALUES (1, 'Reseller', 1);"
              "INSERT INTO IndustryType VALUES (1, 'Retail', 1);"
              "INSERT INTO Keyword VALUES (1, 'VIP', 1, 1, 0), (2, 'Press', 1, 1, 1), (3, 'Trade fair', 1, 1, 0);"
              "INSERT INTO ExtraFieldsNames (typeString, extra1, extraDate1) VALUES ('Contact', 'Source', 'Met on');");
    // Hands over the address alone; the peer stays a member of this fixture, and the test goes on
    // changing it through the same object.
    dayLite = &peer;
    start();
    // Here the settings change after start(), and the test itself calls the database change and
    // the toolbar set-up before the panel gets its text.
    defaults_->setBoolForKey(true, "useMultiDB");
    defaults_->setBoolForKey(true, "useDaylite");
    capture_->daylite().changeDatabases(true);
    panel_->setupToolbarForMainWindow();
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    controller().performToolbarAction("showDayliteView");
    // Runs parallel to the button ids 0 to 3 of the tab selector: segment 2 clicks the third tab
    // and writes contact-panel-daylite-note.png. A change in the order of the tabs needs the same
    // change here.
    const char* names[] = {"contact", "organization", "note", "extra"};
    for (int segment = 0; segment < 4; ++segment) {
        window().dayliteTabSelector->button(segment)->click();
        const QImage shot(keep(QStringLiteral("contact-panel-daylite-%1.png").arg(names[segment])));
        EXPECT_EQ(shot.height(), 435);
    }
    window().closeButton->click();

    // The second half repeats the visit with a server that is down. The queue is replaced by a
    // hundred copies of one failure, so that repeated queries get the same answer.
    peer.serverRunning = false;
    peer.sqlAnswers.assign(100, platform::ScriptRun::failure("no Daylite", platform::ScriptError::ApplicationNotAvailable));
    capture_->daylite().changeDatabases(false);
    capture_->carvelloScriptFromStringVacuumAutoSave(kSignature, false, false);
    controller().performToolbarAction("showDayliteView");
    // The loop above left the last tab chosen; this goes back to the first for the picture.
    window().dayliteTabSelector->button(0)->click();
    keep("contact-panel-daylite-not-connected.png");
    window().closeButton->click();
}

} // namespace
} // namespace carvello::testing

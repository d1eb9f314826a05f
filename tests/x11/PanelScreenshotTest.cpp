#include "X11Display.h"
#include "panel/PanelProgramFixture.h"

#include "capture/panel/ContactPanelPresenter.h"

#include <QAbstractItemModel>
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
        REQUIRE_X11();
        PanelProgramTest::SetUp();
    }

    QString keep(const QString& name)
    {
        QTest::qWait(200);
        QCoreApplication::processEvents();
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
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
    const QImage shot(keep("contact-panel.png"));
    EXPECT_EQ(shot.height(), 435);
    window().closeButton->click();
}

// The Google page with the account's groups in its pop-ups.
TEST_F(PanelScreenshot, TheGooglePage)
{
    struct Groups final : app::GoogleSignInComponent {
        bool setHasInternetConnection() override { return true; }
        void initializeGoogle() override {}
        QStringList googleGroupNamesArray() const override { return {"- No Group -", "Band", "Clients", "Team"}; }
    };
    makeGoogle_ = [] { return std::make_unique<Groups>(); };
    defaults_->setBoolForKey(true, "useGoogleContacts");
    defaults_->setBoolForKey(true, "useDefaultGoogleGroup1");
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
    capture_->carvelloScriptFromStringVacuumAutoSave(
        "Ann Lee\tLee Tools LLC\t617-555-1212\nBo Ray\tRay Widgets Inc.\t508-555-1313\n"
        "Cy Kim\tKim Traders Ltd\t413-555-1414\n",
        false, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    EXPECT_EQ(window().tabDataTableView->model()->rowCount(), 3);
    keep("contact-panel-rows.png");
    window().closeButton->click();
}

} // namespace
} // namespace carvello::testing

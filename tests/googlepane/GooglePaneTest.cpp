/*
 * Drives the sign-in pane with simulated keys and clicks, then checks the widgets as well as the
 * keychain, settings and session behind them. The first test is one continuous story in which each
 * stage needs the state left by the one before: record a password, sign in, then change the
 * account. The second clicks a single check box and reads the setting back.
 */
#include "stores/GoogleFixture.h"
#include "stores/googlepane/GooglePane.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace carvello::testing {
namespace {

using stores::GooglePane;

class GooglePaneTest : public GoogleFixture {
protected:
    QPushButton* button(GooglePane& pane, const QString& text)
    {
        // Qt reports a widget as visible only once its ancestors are shown too, so the pane must
        // be shown before this lookup. Hidden buttons with the same text are passed over.
        for (QPushButton* candidate : pane.findChildren<QPushButton*>())
            if (candidate->text() == text && candidate->isVisible())
                return candidate;
        ADD_FAILURE() << "no visible button " << text.toStdString();
        return nullptr;
    }
    // Kept in the build folder, to be looked at.
    void screenshot(GooglePane& pane, const QString& name)
    {
        QDir().mkpath("screenshots");
        pane.grab().save(QStringLiteral("screenshots/%1.png").arg(name));
    }
};

TEST_F(GooglePaneTest, RecordingTheAccountThenSigningIn)
{
    // Both stores are reset before the pane is built, so no saved password is there when sign-in
    // is initialised.
    keychain.items.clear();
    ud.setStringForKey("", "googleAccount");
    GooglePane pane(signIn(), ud);
    pane.resize(520, 300);
    pane.show();
    signIn().setHasInternetConnection();
    signIn().initializeGoogle();
    // No password yet: the box opens for editing, with the save button titled for the first time.
    EXPECT_EQ(pane.googleLoginTab(), "SaveCancel");
    EXPECT_TRUE(pane.googleAccountField()->isEnabled());
    EXPECT_EQ(pane.savePW()->text(), "Record Password");
    EXPECT_EQ(pane.statusLine()->text(), "You are NOT logged in - Your account has not been setup");
    screenshot(pane, "google-pane-new-account");

    QTest::keyClicks(pane.googleAccountField(), "ann@example.org");
    QTest::keyClicks(pane.pwTextField(), server.password);
    QTest::mouseClick(pane.savePW(), Qt::LeftButton);
    EXPECT_EQ(pane.googleLoginTab(), "Change");
    EXPECT_FALSE(pane.pwTextField()->isEnabled());
    // The entry is keyed by item name and account together. The extra parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ((keychain.items[{kItem, QString("ann@example.org")}]), server.password);
    EXPECT_EQ(pane.pwTextField()->echoMode(), QLineEdit::Password);

    QTest::mouseClick(button(pane, "Sign In"), Qt::LeftButton);
    // Signing in completes later, so the test has to wait. ASSERT ends the test on a timeout,
    // since the remaining steps need a session.
    ASSERT_TRUE(waitUntil([&] { return signIn().isLoggedIntoGoogle(); }));
    EXPECT_EQ(pane.statusLine()->text(), "** You are logged into Google **");
    EXPECT_FALSE(button(pane, "Sign In")->isEnabled());
    screenshot(pane, "google-pane-signed-in");

    // Change signs out and opens the box again.
    QTest::mouseClick(button(pane, "Change..."), Qt::LeftButton);
    EXPECT_FALSE(signIn().isLoggedIntoGoogle());
    EXPECT_EQ(pane.googleLoginTab(), "SaveCancel");
    EXPECT_EQ(pane.statusLine()->text(), "You are NOT logged into Google");
}

TEST_F(GooglePaneTest, SystemGroupBoxesAreTheSettings)
{
    GooglePane pane(signIn(), ud);
    auto* friends = pane.findChild<QCheckBox*>("useGoogleFriendsGroup");
    ASSERT_TRUE(friends);
    EXPECT_FALSE(friends->isChecked());
    // click() toggles the box without the pane being shown. The setting is read straight
    // afterwards, with no save step between.
    friends->click();
    EXPECT_TRUE(ud.boolForKey("useGoogleFriendsGroup"));
    EXPECT_FALSE(ud.boolForKey("useGoogleFamilyGroup"));
}

} // namespace
} // namespace carvello::testing

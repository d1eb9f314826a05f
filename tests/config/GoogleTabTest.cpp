/*
 * Opens the configuration window's storage preferences for the Google service and checks that its
 * tab shows the stored account name. A real sign-in object runs on fake keychain, reachability and
 * sign-in seams, and the window reaches it through a callback.
 */
#include "ConfigFixture.h"

#include "app/ui/ConfigurationWindow.h"
#include "app/ui/StoragePane.h"
#include "stores/GoogleFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace carvello::testing {
namespace {

class GoogleTabTest : public ConfigTest {};

TEST_F(GoogleTabTest, StoragePrefsShowTheGoogleTabWithTheAccountBox)
{
    launchWithController();
    defaults_->setStringForKey("ann@example.org", "googleAccount");
    FakeKeychain keychain;
    FakeReachability reachability;
    RecordingSignInSeams seams;
    stores::google::GoogleSignIn signIn(*defaults_, keychain, reachability, seams, home_.filePath("logs"));
    app::ConfigurationServices withGoogle = services();
    // The callback hands out a pointer to the local signIn. The component is declared later, so it
    // is destroyed first and cannot outlive what the pointer refers to.
    withGoogle.googleSignIn = [&] { return &signIn; };
    app::ConfigurationWindowComponent component(*defaults_, withGoogle);

    // As the sign-in asks when no password is recorded.
    component.storagePrefs("google");
    app::ConfigurationWindow& window = component.window();
    EXPECT_EQ(window.currentPane(), "Storage");
    QTabWidget* tabs = window.storagePane()->storageTabs();
    ASSERT_TRUE(tabs->currentWidget());
    EXPECT_EQ(tabs->currentWidget()->objectName(), "google");
    auto* account = tabs->currentWidget()->findChild<QLineEdit*>("googleAccountField");
    ASSERT_TRUE(account);
    EXPECT_EQ(account->text(), "ann@example.org");
    // With the tab already open, the outcome must reach its status label.
    signIn.changePassword();
    auto* status = tabs->currentWidget()->findChild<QLabel*>("googleStatusMessage");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), "You are NOT logged in - No password has been specified");
    window.close();
}

} // namespace
} // namespace carvello::testing

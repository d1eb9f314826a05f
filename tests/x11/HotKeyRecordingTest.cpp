// The configuration window's hot-key recorders on a real X server: a combination typed into a
// recorder becomes the global hot key at once, and one that another program holds is shown.
#include "X11Display.h"
#include "XClient.h"

#include "app/KeyCombination.h"
#include "app/ui/ConfigurationWindow.h"
#include "app/ui/HotKeyRecorder.h"
#include "config/ConfigFixture.h"
#include "platform/HotKeys.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

namespace carvello::testing {
namespace {

using app::StatusItem;

class HotKeyRecording : public ConfigTest {};

TEST_F(HotKeyRecording, ATypedCombinationIsTheNewGlobalHotKey)
{
    REQUIRE_X11();
    launchWithController();
    // None stored: the factory combinations would be grabbed by this server's first test only.
    for (const char* key : {"fromClipboardHotKey", "blankContactHotKey", "todoFromClipboardHotKey", "blankToDoHotKey"})
        defaults_->setObjectForKey(app::KeyCombination::toStored({}), key);
    auto registry = platform::openX11HotKeyRegistry();
    ASSERT_TRUE(registry);
    int captures = 0;
    QStringList alerts;
    StatusItem::Operations operations;
    operations.carvelloFromClipboard = [&captures] { ++captures; };
    operations.postAlert = [&alerts](const QString& message, const QString&) { alerts << message; };
    makeStatusItem(*registry, operations);
    statusItem_->loadHotKeyRecorders();

    app::ConfigurationWindow window(*controller_);
    controller_->configure(false);
    window.findChild<QAction*>("Carvello Component Toolbar Identifier")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    XClient keyboard;
    ASSERT_TRUE(keyboard.ok());

    // Typed into the clipboard recorder, Ctrl+Alt+K is registered and starts a capture from then on.
    auto* clipboard = window.findChild<app::ui::HotKeyRecorder*>("fromClipboardHotKey");
    ASSERT_NE(clipboard, nullptr);
    clipboard->setFocus();
    QTest::qWait(50);
    keyboard.type({keysym::ControlL, keysym::AltL, 'k'});
    ASSERT_TRUE(waitFor([&] { return registry->isRegistered("carV"); }));
    EXPECT_EQ(clipboard->keySequence(), QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_K));
    // Pressed while the recorder still has the focus, the hot key starts a capture; the recorder
    // sees only the modifiers and keeps its combination.
    keyboard.type({keysym::ControlL, keysym::AltL, 'k'});
    EXPECT_TRUE(waitFor([&] { return captures == 1; }));
    QTest::qWait(1200);
    EXPECT_EQ(clipboard->keySequence(), QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_K));
    EXPECT_TRUE(registry->isRegistered("carV"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();

    // A combination typed into a second recorder moves nothing of the first: both hold their keys.
    auto* blank = window.findChild<app::ui::HotKeyRecorder*>("blankContactHotKey");
    ASSERT_NE(blank, nullptr);
    blank->setFocus();
    QTest::qWait(50);
    keyboard.type({keysym::ControlL, keysym::AltL, 'j'});
    ASSERT_TRUE(waitFor([&] { return registry->isRegistered("carV2"); }));
    EXPECT_TRUE(registry->isRegistered("carV"));
    XClient other;
    EXPECT_FALSE(other.grab('j', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    EXPECT_FALSE(other.grab('k', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    window.close();
}

// A stored combination that another program holds when the program starts is told once, and the
// Configure pane shows it beside its recorder, the combination kept for the user to change.
TEST_F(HotKeyRecording, AStoredCombinationAnotherProgramHoldsIsShown)
{
    REQUIRE_X11();
    launchWithController();
    for (const char* key : {"fromClipboardHotKey", "todoFromClipboardHotKey", "blankToDoHotKey"})
        defaults_->setObjectForKey(app::KeyCombination::toStored({}), key);
    const platform::HotKeyCombination ctrlAltJ{Qt::Key_J, Qt::ControlModifier | Qt::AltModifier};
    defaults_->setObjectForKey(app::KeyCombination::toStored(ctrlAltJ), "blankContactHotKey");
    XClient other;
    ASSERT_TRUE(other.grab('j', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    auto registry = platform::openX11HotKeyRegistry();
    ASSERT_TRUE(registry);
    QStringList alerts;
    StatusItem::Operations operations;
    operations.postAlert = [&alerts](const QString& message, const QString& smallText) { alerts << message + "\n" + smallText; };
    makeStatusItem(*registry, operations);
    statusItem_->loadHotKeyRecorders();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains("Ctrl+Alt+J (carV2) is held by another program")) << alerts[0].toStdString();
    EXPECT_FALSE(registry->isRegistered("carV2"));

    app::ConfigurationWindow window(*controller_);
    controller_->configure(false);
    window.findChild<QAction*>("Carvello Component Toolbar Identifier")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* state = window.findChild<QLabel*>("blankContactHotKeyState");
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->text(), "Held by another program");
    EXPECT_EQ(window.findChild<QLabel*>("fromClipboardHotKeyState")->text(), "");
    EXPECT_EQ(window.findChild<app::ui::HotKeyRecorder*>("blankContactHotKey")->keySequence(),
              QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_J));
    window.close();
}

} // namespace
} // namespace carvello::testing

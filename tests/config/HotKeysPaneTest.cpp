// The hot-key recorders of the configuration window and the request alerts that hang on it.
#include "ConfigFixture.h"

#include "app/KeyCombination.h"
#include "app/ui/ConfigurationWindow.h"
#include "app/ui/HotKeyRecorder.h"
#include "app/ui/MessageBoxAlerts.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace carvello::testing {
namespace {

using app::StatusItem;
using platform::HotKeyCombination;

const HotKeyCombination kCtrlAltV{Qt::Key_V, Qt::ControlModifier | Qt::AltModifier};
// The registry is told that another program holds this one, so registering it must fail.
const HotKeyCombination kTaken{Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier};
const HotKeyCombination kCtrlF5{Qt::Key_F5, Qt::ControlModifier};

// Drives the recorders with simulated keys against a fake registry. A test launches first, then
// calls open(), which needs the controller.
class HotKeysPane : public ConfigTest {
protected:
    void open()
    {
        window_ = std::make_unique<app::ConfigurationWindow>(*controller_);
        controller_->configure(false);
        window_->findChild<QAction*>("Carvello Component Toolbar Identifier")->trigger();
    }
    void TearDown() override
    {
        // The window was built on the controller, so it goes before the base class takes the
        // fixture down.
        window_.reset();
        ConfigTest::TearDown();
    }
    app::ui::HotKeyRecorder* recorder(const QString& settingsKey)
    {
        // A recorder's object name is its settings key; the result is null when the pane has no
        // such recorder.
        return window_->findChild<app::ui::HotKeyRecorder*>(settingsKey);
    }
    QString stateOf(const QString& settingsKey)
    {
        auto* label = window_->findChild<QLabel*>(settingsKey + "State");
        // The marker text keeps a missing label apart from a label that is present but empty,
        // which is what a working hot key shows.
        return label ? label->text() : QStringLiteral("<no state>");
    }
    // A recording ends a moment after the last key.
    static void settle()
    {
        // Events are processed during the wait, since a plain sleep would keep the recorder's
        // timer from firing. The 1300 ms must stay longer than the recorder's own delay.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    FakeHotKeyRegistry registry; // outlives the window's recorders
    std::unique_ptr<app::ConfigurationWindow> window_;
};

// The Configure pane holds one recorder per hot key, showing its stored combination; a new
// combination replaces the registered one, and one that another program holds is stored, told
// and shown beside its recorder.
TEST_F(HotKeysPane, RecordersRegisterTheFourHotKeysAndTellATakenOne)
{
    launchWithController();
    // The stored combination and the taken one are both in place before the status item loads its
    // hot keys, so the first registration already sees them.
    defaults_->setObjectForKey(app::KeyCombination::toStored(kCtrlAltV), "fromClipboardHotKey");
    registry.heldElsewhere = {kTaken};
    QStringList alerts;
    StatusItem::Operations operations;
    operations.postAlert = [&alerts](const QString& message, const QString&) { alerts << message; };
    makeStatusItem(registry, operations);
    statusItem_->loadHotKeyRecorders();
    open();
    EXPECT_EQ(window_->currentPane(), "Components");

    const QStringList keys{"fromClipboardHotKey", "blankContactHotKey", "todoFromClipboardHotKey", "blankToDoHotKey"};
    for (const QString& key : keys)
        ASSERT_NE(recorder(key), nullptr) << key.toStdString();
    EXPECT_EQ(recorder("fromClipboardHotKey")->keySequence(), QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_V));
    EXPECT_EQ(stateOf("fromClipboardHotKey"), "");

    // One recording and its expected result: the registry identifier, whether the registration
    // holds, and the text beside the recorder.
    struct Case {
        const char* key;
        HotKeyCombination combination;
        const char* identifier;
        bool registered;
        const char* state;
    };
    // Ctrl+F5 is free, so carV ends up registered with an empty state and no alert. Ctrl+Shift+N
    // is taken, so carV2 stays unregistered, one alert is posted and the state names the cause,
    // yet the combination is still stored.
    const Case cases[] = {
        {"fromClipboardHotKey", kCtrlF5, "carV", true, ""},
        {"blankContactHotKey", kTaken, "carV2", false, "Held by another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Calls and alerts from the launch or the previous case would otherwise be counted in this
        // one.
        registry.calls.clear();
        alerts.clear();
        app::ui::HotKeyRecorder* r = recorder(c.key);
        r->setFocus();
        QTest::keyClick(r, Qt::Key(c.combination.key), c.combination.modifiers);
        settle();
        EXPECT_EQ(app::KeyCombination::fromStored(defaults_->objectForKey(c.key)), c.combination);
        EXPECT_EQ(registry.isRegistered(c.identifier), c.registered);
        // The old registration has to be released before the new one is tried. value(0) gives an
        // empty string when no call was made, so the check fails instead of crashing.
        EXPECT_EQ(registry.calls.value(0), QString("unregister %1").arg(c.identifier)) << registry.calls.join('|').toStdString();
        EXPECT_EQ(stateOf(c.key), c.state);
        EXPECT_EQ(alerts.size(), c.registered ? 0 : 1) << alerts.join('\n').toStdString();
        if (!c.registered && !alerts.isEmpty()) {
            EXPECT_TRUE(alerts[0].contains("held by another program")) << alerts[0].toStdString();
        }
    }
    // The old clipboard combination starts nothing any more; the new one does.
    EXPECT_FALSE(registry.press(kCtrlAltV));
    EXPECT_TRUE(registry.press(kCtrlF5));
    // The menu item's shortcut must follow the recorder too.
    EXPECT_EQ(itemView_.keyEquivalents[app::kFromClipboardItem], QKeySequence(Qt::ControlModifier | Qt::Key_F5));

    // A combination stored from elsewhere shows at the next opening.
    defaults_->setObjectForKey(app::KeyCombination::toStored({Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier}),
                               "blankToDoHotKey");
    // The same window object is closed and shown again, so the recorder has to read its setting on
    // showing and not just when it is built.
    window_->close();
    controller_->configure(false);
    EXPECT_EQ(recorder("blankToDoHotKey")->keySequence(), QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Y));
}

// A request alert is a window-modal message box on the configuration window while it shows.
TEST_F(HotKeysPane, RequestAlertsAreSheetsOnTheVisibleWindow)
{
    // The presenter factory is set before the launch, so that real message boxes are used.
    makeRequestAlerts_ = [] { return std::make_unique<app::ui::MessageBoxRequestAlertPresenter>(); };
    launchWithController();
    open();
    ASSERT_TRUE(window_->isVisible());
    ASSERT_EQ(controller_->visibleWindow(), window_->windowHandle());

    delegate_->postRequestAlertSmallTextDoDie("Warning: the lexicon file could not be read.", "words.txt", false);
    // The box is a top-level widget even though it belongs to the window, so it is looked for
    // among the application's top-level widgets. Hidden boxes are passed over.
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QMessageBox*>(widget); found && found->isVisible())
            box = found;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    // The transient parent ties the box to the configuration window; modality alone would not show
    // which window it hangs on.
    EXPECT_EQ(box->windowHandle()->transientParent(), window_->windowHandle());
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    box->buttons().first()->click();
    // Lets the dismissal finish before the window is closed.
    QCoreApplication::processEvents();

    window_->close();
    // A closed window no longer counts as visible, although window_ still holds the object.
    EXPECT_EQ(controller_->visibleWindow(), nullptr);
}

} // namespace
} // namespace carvello::testing

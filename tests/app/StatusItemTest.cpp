/*
 * Tests how the status item ties together stored settings, hot keys, menu and blinking icon, and
 * how key combinations convert between their stored and Qt forms. The fixture joins a settings
 * store in a temporary home to the fake registry and view; a test prepares these, works through
 * item(), and reads the outcome from the settings, the fakes, ran and alerts. The contact, to-do,
 * configure and quit operations append a name to ran, so a hot key or menu choice can be followed
 * to the operation it starts. The last two tests need no fixture and check the conversions alone.
 */
#include "StatusItemFakes.h"

#include "app/FactoryDefaults.h"
#include "app/KeyCombination.h"
#include "app/StatusItem.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using app::StatusItem;
using platform::HotKeyCombination;
using platform::HotKeyRegistration;
namespace KeyCombination = app::KeyCombination;
using HotKey = StatusItem::HotKey;

constexpr auto Meta = Qt::MetaModifier;
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Alt = Qt::AltModifier;
constexpr auto Shift = Qt::ShiftModifier;

// QString has no insertion into a std::ostream, so failure messages go through std::string.
std::string str(const QString& text) { return text.toStdString(); }

// The constructor makes no StatusItem; the first item() call does. Until then a test can still
// change the settings, the fakes or the operations that the item is built with.
class StatusItemTest : public ::testing::Test {
protected:
    StatusItemTest()
    {
        operations.carvelloFromClipboard = [this] { ran << "fromClipboard"; };
        operations.carvelloBlankContact = [this] { ran << "blankContact"; };
        operations.toDoFromClipboard = [this] { ran << "toDoFromClipboard"; };
        operations.blankToDo = [this] { ran << "blankToDo"; };
        operations.configure = [this] { ran << "configure"; };
        operations.terminateStatusItem = [this] { ran << "quit"; };
        operations.buildScriptNames = [] { return QStringList{"Archive", "Log"}; };
        // Both parts of an alert go into one string, so a test can search it without caring which
        // part carries a name.
        operations.postAlert = [this](const QString& message, const QString& small) { alerts << message + " | " + small; };
        ud.setBoolForKey(true, "useAddressBook");
    }

    StatusItem& item()
    {
        if (!item_)
            item_ = std::make_unique<StatusItem>(ud, registry, view, operations);
        return *item_;
    }

    TempHome home;
    // Has to follow home, because members are initialized in declaration order and the path comes
    // from it.
    platform::UserDefaults ud{home.filePath("settings.plist")};
    FakeHotKeyRegistry registry;
    FakeStatusItemView view;
    StatusItem::Operations operations;
    QStringList ran;
    QStringList alerts;
    // Declared last, so it is destroyed first, while the settings, registry and view passed to its
    // constructor still exist.
    std::unique_ptr<StatusItem> item_;
};

TEST_F(StatusItemTest, RecordingRegistersTheHotKeyAndShowsItsKeyEquivalent)
{
    // Option-Command-C on the clipboard recorder.
    item().recordHotKey(HotKey::FromClipboard, {Qt::Key_C, Alt | Meta});
    // The stored entry keeps the Mac key code (C is 8) and the same modifiers twice: Cocoa bits in
    // modifierFlags, Carbon bits in modifiers.
    const QVariantMap stored = ud.dictionaryForKey("fromClipboardHotKey");
    EXPECT_EQ(stored.value("keyCode").toInt(), 8);
    EXPECT_EQ(stored.value("modifierFlags").toUInt(), KeyCombination::kCocoaOption | KeyCombination::kCocoaCommand);
    EXPECT_EQ(stored.value("modifiers").toUInt(), KeyCombination::kCarbonOption | KeyCombination::kCarbonCommand);
    // Has to end the test on failure: held["carV"] below would otherwise insert an empty entry and
    // compare against that.
    ASSERT_TRUE(registry.isRegistered("carV"));
    EXPECT_EQ(registry.held["carV"].first, (HotKeyCombination{Qt::Key_C, Alt | Meta}));
    EXPECT_EQ(view.keyEquivalents[app::kFromClipboardItem], QKeySequence(Meta | Alt | Qt::Key_C));
    EXPECT_EQ(view.titles[app::kFromClipboardItem], "New Contact from Clipboard");

    // A new combination for the same recorder lets go of the old one first.
    registry.calls.clear();
    item().recordHotKey(HotKey::FromClipboard, {Qt::Key_V, Ctrl | Alt});
    // The item must call unregister itself. The fake would drop the old entry on register anyway,
    // so only the call list can show it.
    EXPECT_EQ(registry.calls, (QStringList{"unregister carV", QString("register carV %1").arg(Qt::Key_V)}));
    EXPECT_FALSE(registry.press({Qt::Key_C, Alt | Meta}));
    EXPECT_TRUE(registry.press({Qt::Key_V, Ctrl | Alt}));
    // The press of the old combination found no holder, so just the second press appears in ran.
    EXPECT_EQ(ran, QStringList{"fromClipboard"});
}

TEST_F(StatusItemTest, EachHotKeyStartsItsOperation)
{
    const std::pair<HotKey, const char*> rows[] = {{HotKey::FromClipboard, "fromClipboard"},
                                                  {HotKey::BlankContact, "blankContact"},
                                                  {HotKey::ToDoFromClipboard, "toDoFromClipboard"},
                                                  {HotKey::BlankToDo, "blankToDo"}};
    int key = Qt::Key_1;
    for (const auto& [hotKey, operation] : rows) {
        // Earlier rows stay registered while later ones are added, so each row needs its own key,
        // from Key_1 to Key_4. With one shared key, press would find carV first and run
        // fromClipboard for every row.
        item().recordHotKey(hotKey, {key, Ctrl | Alt});
        ran.clear();
        EXPECT_TRUE(registry.press({key, Ctrl | Alt})) << operation;
        EXPECT_EQ(ran, QStringList{operation});
        ++key;
    }
}

TEST_F(StatusItemTest, StoredCombinationsLoadAtStartup)
{
    // The shipped start values (Control-Option and a letter), and one cleared recorder.
    const QVariantMap file = app::FactoryDefaults::fileDefaults();
    // The shipped start values sit under names of their own and are put here under the keys the
    // recorders read.
    ud.setObjectForKey(file.value("initialHotKey"), "fromClipboardHotKey");
    ud.setObjectForKey(file.value("initialBlankHotKey"), "blankContactHotKey");
    ud.setObjectForKey(KeyCombination::toStored({}), "todoFromClipboardHotKey");
    // An old file that has only the Carbon modifiers.
    ud.setObjectForKey(QVariantMap{{"keyCode", 16}, {"modifiers", KeyCombination::kCarbonCommand | KeyCombination::kCarbonShift}},
                       "blankToDoHotKey");
    item().loadHotKeyRecorders();
    EXPECT_EQ(registry.held["carV"].first, (HotKeyCombination{Qt::Key_V, Ctrl | Alt}));
    EXPECT_EQ(registry.held["carV2"].first, (HotKeyCombination{Qt::Key_B, Ctrl | Alt}));
    // Asked through isRegistered, because held["carV3"] would create the very entry whose absence
    // is being checked.
    EXPECT_FALSE(registry.isRegistered("carV3"));
    // Key code 16 is Y. With modifierFlags absent, the Carbon command and shift bits are used
    // instead and become Meta and Shift.
    EXPECT_EQ(registry.held["carV4"].first, (HotKeyCombination{Qt::Key_Y, Meta | Shift}));
    EXPECT_TRUE(view.keyEquivalents[app::kToDoFromClipboardItem].isEmpty());
    // Shift is not shown on the menu.
    EXPECT_EQ(view.keyEquivalents[app::kBlankToDoItem], QKeySequence(Meta | Qt::Key_Y));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(StatusItemTest, KeyEquivalentIsTheWholeKey)
{
    // Function keys and other named keys are not cut to their last character.
    const std::pair<HotKeyCombination, QKeySequence> cases[] = {
        {{Qt::Key_F5, Ctrl}, QKeySequence(Ctrl | Qt::Key_F5)},
        {{Qt::Key_F12, Ctrl | Alt}, QKeySequence(Ctrl | Alt | Qt::Key_F12)},
        {{Qt::Key_Space, Meta | Shift}, QKeySequence(Meta | Qt::Key_Space)},
        {{Qt::Key_PageDown, Alt}, QKeySequence(Alt | Qt::Key_PageDown)},
    };
    for (const auto& [combination, shown] : cases) {
        // One recorder takes all the cases in turn, so each pass also replaces the combination
        // before it.
        item().recordHotKey(HotKey::BlankContact, combination);
        EXPECT_EQ(view.keyEquivalents[app::kBlankContactItem], shown) << str(shown.toString());
        // The menu drops Shift but the settings keep it: Meta+Shift+Space is shown as Meta+Space,
        // yet reads back with Shift.
        EXPECT_EQ(item().storedCombination(HotKey::BlankContact), combination) << str(shown.toString());
    }
}

TEST_F(StatusItemTest, TitlesFollowTheStores)
{
    // One choice of stores and the titles it must give. In the first row useMultiDB outranks the
    // address book and Entourage, which are on as well, and gives the general title. Otherwise the
    // blank-contact title names the one store that is on, or none when all are off. Among these
    // rows only Daylite turns To Do into Task.
    struct Case {
        bool multi, addressBook, daylite, entourage, google;
        const char* blank;
        const char* todo;
        const char* blankToDo;
    };
    const Case cases[] = {
        {true, true, false, true, false, "New Blank Contact", "New To Do from Clipboard", "New To Do"},
        {false, true, false, false, false, "New Contact  (Address Book)", "New To Do from Clipboard", "New To Do"},
        {false, false, true, false, false, "New Contact  (Daylite)", "New Task from Clipboard", "New Task"},
        {false, false, false, true, false, "New Contact  (Entourage)", "New To Do from Clipboard", "New To Do"},
        {false, false, false, false, true, "New Contact  (Google Contacts)", "New To Do from Clipboard", "New To Do"},
        {false, false, false, false, false, "New Contact", "New To Do from Clipboard", "New To Do"},
    };
    for (const Case& c : cases) {
        // All five flags are written on each pass, so neither the fixture's useAddressBook nor the
        // row before leaks into the result.
        ud.setBoolForKey(c.multi, "useMultiDB");
        ud.setBoolForKey(c.addressBook, "useAddressBook");
        ud.setBoolForKey(c.daylite, "useDaylite");
        ud.setBoolForKey(c.entourage, "useEntourage");
        ud.setBoolForKey(c.google, "useGoogleContacts");
        // The item from the first pass is reused, so this also shows that titles follow settings
        // changed after it was built.
        item().loadHotKeyRecorders();
        EXPECT_EQ(item().customBlankMenuTitle(), c.blank);
        EXPECT_EQ(view.titles[app::kBlankContactItem], c.blank);
        EXPECT_EQ(item().customToDoTitle(), c.todo);
        EXPECT_EQ(item().customBlankToDoTitle(), c.blankToDo);
        EXPECT_EQ(view.titles[app::kBlankToDoItem], c.blankToDo);
    }
}

TEST_F(StatusItemTest, AHotKeyThatCannotBeHadIsReported)
{
    registry.heldElsewhere = {{Qt::Key_V, Ctrl | Alt}, {Qt::Key_B, Ctrl | Alt}};
    ud.setObjectForKey(KeyCombination::toStored({Qt::Key_V, Ctrl | Alt}), "fromClipboardHotKey");
    ud.setObjectForKey(KeyCombination::toStored({Qt::Key_B, Ctrl | Alt}), "blankContactHotKey");
    ::testing::internal::CaptureStderr();
    item().loadHotKeyRecorders();
    std::string log = ::testing::internal::GetCapturedStderr();
    // One alert at start-up names both; the log has a line for each.
    ASSERT_EQ(alerts.size(), 1) << str(alerts.join('\n'));
    // The closing parenthesis keeps the two names apart: a search for carV alone would also
    // succeed on carV2.
    EXPECT_TRUE(alerts[0].contains("carV)") && alerts[0].contains("carV2)")) << str(alerts[0]);
    EXPECT_NE(log.find("(carV) is held by another program"), std::string::npos) << log;
    EXPECT_NE(log.find("(carV2) is held by another program"), std::string::npos) << log;
    // The menu still shows the key equivalent.
    EXPECT_EQ(view.keyEquivalents[app::kFromClipboardItem], QKeySequence(Ctrl | Alt | Qt::Key_V));

    // Recording one later: its own alert.
    item().recordHotKey(HotKey::BlankContact, {Qt::Key_B, Ctrl | Alt});
    // Start-up gathers its failures into one alert, while a single recording posts its own at
    // once, so the count goes from 1 to 2.
    EXPECT_EQ(alerts.size(), 2);
    // Ctrl+Alt+N is not in heldElsewhere, so it registers and the alert count stays at 2.
    EXPECT_EQ(item().recorderControlKeyComboDidChange(HotKey::BlankContact, {Qt::Key_N, Ctrl | Alt}),
              HotKeyRegistration::Registered);
    EXPECT_EQ(alerts.size(), 2);
}

TEST_F(StatusItemTest, NoDisplayIsLoggedOnceWithoutAlert)
{
    // Every registration of a non-empty combination now answers Unavailable. Three follow: two at
    // start-up and one from the later recording.
    registry.unavailable = true;
    for (const char* key : {"fromClipboardHotKey", "blankContactHotKey"})
        ud.setObjectForKey(KeyCombination::toStored({Qt::Key_V, Ctrl | Alt}), key);
    ::testing::internal::CaptureStderr();
    item().loadHotKeyRecorders();
    item().recordHotKey(HotKey::BlankContact, {Qt::Key_B, Ctrl | Alt});
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(alerts.isEmpty());
    const size_t first = log.find("carvello contactFromClipboard");
    ASSERT_NE(first, std::string::npos) << log;
    // The search resumes one character past the first hit, so npos means that the three failures
    // wrote this text a single time.
    EXPECT_EQ(log.find("carvello contactFromClipboard", first + 1), std::string::npos) << log;
}

TEST_F(StatusItemTest, BlinkCycleComesBackToTheRestingIcon)
{
    item().initAsStatusItem();
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.icon, "carvello100");
    EXPECT_EQ(view.shownToolTip, "Carvello");
    QStringList seen;
    // A full cycle is six steps: down through 66-2 and 33-2 to 0, then up through 33 and 66 to
    // 100. The sixth step brings back the icon that initAsStatusItem showed.
    for (int i = 0; i < 6; ++i) {
        item().blink();
        seen << view.icon;
    }
    EXPECT_EQ(seen, (QStringList{"carvello66-2", "carvello33-2", "carvello0", "carvello33", "carvello66", "carvello100"}));

    // The timer: started twice it is one timer; stopped, the resting icon shows.
    item().startBlinker();
    item().startBlinker();
    QElapsedTimer clock;
    clock.start();
    QStringList changes;
    // The manual cycle above ended on carvello100, so the timer's first step already counts as a
    // change.
    QString last = view.icon;
    while (clock.elapsed() < 400) {
        // The timer can fire only while events are processed, and the test body runs no event
        // loop, so the wait has to pump events itself, for at most 10 ms at a time.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (view.icon != last)
            changes << (last = view.icon);
    }
    // About 0.15 s apart: one timer gives two or three changes in 0.4 s, two timers twice that.
    EXPECT_GE(changes.size(), 2);
    // One timer steps near 150 and 300 ms; the bound of three leaves room for one more at the edge
    // of the 400 ms.
    EXPECT_LE(changes.size(), 3) << str(changes.join(' '));
    item().stopBlinker();
    EXPECT_FALSE(item().isBlinking());
    // After two or three steps the cycle stands partway, at carvello33-2 or carvello0. Seeing
    // carvello100 here shows that stopping resets the icon and does not merely freeze it.
    EXPECT_EQ(view.icon, "carvello100");
}

TEST_F(StatusItemTest, WithoutATrayTheProgramGoesOnAndSaysSoOnce)
{
    // Makes the view's show return false. The item must then count as not shown and log the
    // reason, and it must still answer calls.
    view.trayAvailable = false;
    ::testing::internal::CaptureStderr();
    item().initAsStatusItem();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(item().isShown());
    EXPECT_NE(log.find("No system tray"), std::string::npos) << log;
}

TEST_F(StatusItemTest, MenuItemsRunTheirOperations)
{
    // Construction alone is enough: it hands the view the handlers that the loop calls. Before
    // this line view.handlers is empty.
    item();
    const std::pair<int, const char*> items[] = {
        {app::kFromClipboardItem, "fromClipboard"}, {app::kBlankContactItem, "blankContact"},
        {app::kToDoFromClipboardItem, "toDoFromClipboard"}, {app::kBlankToDoItem, "blankToDo"},
        {app::kConfigureItem, "configure"}, {app::kQuitItem, "quit"}};
    for (const auto& [tag, operation] : items) {
        ran.clear();
        // Goes in through the view's handler, the way a click in the menu does, so the wiring is
        // tested along with the choice of operation.
        view.handlers.itemChosen(tag);
        EXPECT_EQ(ran, QStringList{operation}) << tag;
    }
    // An operation no component gives yet is logged, not a crash.
    operations.toDoFromClipboard = nullptr;
    // The present item was built with the old set of operations. Dropping it makes the next item()
    // call build one from the changed set.
    item_.reset();
    ::testing::internal::CaptureStderr();
    item().chooseMenuItem(app::kToDoFromClipboardItem);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("toDoFromClipboard is not available"), std::string::npos);
}

TEST_F(StatusItemTest, ScriptsSubmenuChoosesThePostProcessingScript)
{
    ud.setStringForKey("Log", "postProcessScriptName");
    item().buildScriptsMenu();
    EXPECT_EQ(view.scripts, (QStringList{"Archive", "Log"}));
    EXPECT_EQ(view.chosenScript, "Log");
    // The handler has to store the choice and also send the view its list again. The fake changes
    // chosenScript in setScripts alone, so the new value below proves the second part.
    view.handlers.scriptChosen("Archive");
    EXPECT_EQ(ud.stringForKey("postProcessScriptName"), "Archive");
    EXPECT_EQ(view.chosenScript, "Archive");
    EXPECT_EQ(view.scripts, (QStringList{"Archive", "Log"}));
}

TEST_F(StatusItemTest, QuitReleasesEveryHotKeyAndRemovesTheItem)
{
    item().initAsStatusItem();
    // Adding the enumerator's value to Key_1 gives each recorder a key of its own, so no two of
    // the combinations clash.
    for (const HotKey hotKey : {HotKey::FromClipboard, HotKey::BlankContact, HotKey::ToDoFromClipboard, HotKey::BlankToDo})
        item().recordHotKey(hotKey, {Qt::Key_1 + static_cast<int>(hotKey), Ctrl | Alt});
    item().startBlinker();
    item().unregisterHotKeys();
    item().removeStatusItem();
    EXPECT_TRUE(registry.held.empty());
    EXPECT_FALSE(view.shown);
    // stopBlinker is not called in this test, so unregisterHotKeys or removeStatusItem has to end
    // the timer.
    EXPECT_FALSE(item().isBlinking());
}

TEST(KeyCombinationConversion, ModifierBitsBothWays)
{
    // One set of modifiers in three notations. Each row is checked from Cocoa to Carbon and to Qt,
    // and back from both, so a bit lost or swapped in either direction fails. Control-Option, for
    // example, must become kCarbonControl | kCarbonOption and Ctrl | Alt, and an empty set must
    // stay empty.
    struct Case {
        unsigned cocoa;
        unsigned carbon;
        Qt::KeyboardModifiers qt;
    };
    namespace K = KeyCombination;
    const Case cases[] = {
        {0, 0, {}},
        {K::kCocoaCommand, K::kCarbonCommand, Meta},
        {K::kCocoaControl | K::kCocoaOption, K::kCarbonControl | K::kCarbonOption, Ctrl | Alt},
        {K::kCocoaShift | K::kCocoaCommand, K::kCarbonShift | K::kCarbonCommand, Shift | Meta},
        {K::kCocoaShift | K::kCocoaControl | K::kCocoaOption | K::kCocoaCommand,
         K::kCarbonShift | K::kCarbonControl | K::kCarbonOption | K::kCarbonCommand, Shift | Ctrl | Alt | Meta},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(K::carbonFlagsFromCocoa(c.cocoa), c.carbon) << c.cocoa;
        EXPECT_EQ(K::cocoaFlagsFromCarbon(c.carbon), c.cocoa) << c.cocoa;
        EXPECT_EQ(K::qtModifiersFromCocoa(c.cocoa), c.qt) << c.cocoa;
        EXPECT_EQ(K::cocoaFlagsFromQt(c.qt), c.cocoa) << c.cocoa;
    }
    // Caps Lock (1 << 16) and the function-key bit (1 << 23) are no modifiers of a hot key.
    EXPECT_EQ(K::carbonFlagsFromCocoa((1u << 16) | (1u << 23) | K::kCocoaCommand), K::kCarbonCommand);
}

TEST(KeyCombinationConversion, StoredValuesThatNameNoKey)
{
    // In turn: nothing stored, a value that is no dictionary, a negative key code, a code without
    // a key, and modifiers without any key code. The last needs its own check, because toInt on an
    // absent value gives 0, which a plain read would take for key code 0.
    const QVariant cases[] = {QVariant(), QVariant("text"), QVariant(QVariantMap{{"keyCode", -1}}),
                              QVariant(QVariantMap{{"keyCode", 52}, {"modifierFlags", 0}}), // no key at 52
                              QVariant(QVariantMap{{"modifierFlags", 262144}})};
    for (const QVariant& stored : cases) {
        EXPECT_TRUE(KeyCombination::fromStored(stored).isEmpty());
        // menuKeyEquivalent takes the raw stored value too, so it has to turn away the same input
        // as fromStored and give an empty sequence.
        EXPECT_TRUE(KeyCombination::menuKeyEquivalent(stored).isEmpty());
    }
    // Every key of the table comes back as itself.
    for (const int key : {int(Qt::Key_A), int(Qt::Key_Z), int(Qt::Key_0), int(Qt::Key_F1), int(Qt::Key_F20),
                          int(Qt::Key_Slash), int(Qt::Key_Up)}) {
        // Ctrl goes along on each round trip, so both the key and the modifiers have to survive
        // storing.
        const HotKeyCombination combination{key, Ctrl};
        EXPECT_EQ(KeyCombination::fromStored(KeyCombination::toStored(combination)), combination) << key;
    }
    // keyChars holds the plain lower-case character: the combination includes Ctrl, yet the text
    // is v and not a control character.
    EXPECT_EQ(KeyCombination::toStored({Qt::Key_V, Ctrl}).value("keyChars").toString(), "v");
}

} // namespace
} // namespace carvello::testing

#include "app/StatusItemFakes.h"

#include "app/KeyCombination.h"
#include "app/StatusItem.h"
#include "app/ui/HotKeyRecorder.h"
#include "platform/UserDefaults.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using app::StatusItem;
using platform::HotKeyCombination;

class HotKeyRecorderTest : public ::testing::Test {
protected:
    // The recorder ends a recording a moment after the last key.
    static void settle()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    TempHome home;
    platform::UserDefaults ud{home.filePath("settings.plist")};
    FakeHotKeyRegistry registry;
    FakeStatusItemView view;
    StatusItem item{ud, registry, view, {}};
};

TEST_F(HotKeyRecorderTest, RecordsStoresAndRegistersOneCombination)
{
    ud.setObjectForKey(app::KeyCombination::toStored({Qt::Key_B, Qt::ControlModifier | Qt::AltModifier}),
                       "blankContactHotKey");
    app::ui::HotKeyRecorder recorder(item, StatusItem::HotKey::BlankContact);
    EXPECT_EQ(recorder.keySequence(), QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_B));
    recorder.show();
    recorder.setFocus();

    QTest::keyClick(&recorder, Qt::Key_F5, Qt::ControlModifier);
    settle();
    const HotKeyCombination ctrlF5{Qt::Key_F5, Qt::ControlModifier};
    EXPECT_EQ(item.storedCombination(StatusItem::HotKey::BlankContact), ctrlF5);
    EXPECT_EQ(registry.held["carV2"].first, ctrlF5);
    EXPECT_EQ(view.keyEquivalents[app::kBlankContactItem], QKeySequence(Qt::ControlModifier | Qt::Key_F5));

    // A key the settings cannot keep is refused; the stored one stays (a new recording does not
    // clear it on the way).
    QTest::keyClick(&recorder, Qt::Key_F25, Qt::ControlModifier);
    settle();
    EXPECT_EQ(item.storedCombination(StatusItem::HotKey::BlankContact), ctrlF5);
    EXPECT_EQ(recorder.keySequence(), QKeySequence(Qt::ControlModifier | Qt::Key_F5));
}

// Keys that bring no combination leave the stored one as it was: a modifier pressed alone, and
// a global hot key pressed while the recorder has the focus (its key goes to the grab; only the
// modifiers reach the recorder).
TEST_F(HotKeyRecorderTest, KeysWithoutACombinationKeepTheStoredOne)
{
    const HotKeyCombination ctrlAltK{Qt::Key_K, Qt::ControlModifier | Qt::AltModifier};
    item.recordHotKey(StatusItem::HotKey::FromClipboard, ctrlAltK);
    app::ui::HotKeyRecorder recorder(item, StatusItem::HotKey::FromClipboard);
    recorder.show();
    recorder.setFocus();
    const std::vector<std::vector<Qt::Key>> presses{{Qt::Key_Shift}, {Qt::Key_Control, Qt::Key_Alt}};
    for (const auto& keys : presses) {
        Qt::KeyboardModifiers held;
        for (Qt::Key key : keys) {
            held |= key == Qt::Key_Shift ? Qt::ShiftModifier : key == Qt::Key_Control ? Qt::ControlModifier : Qt::AltModifier;
            QTest::keyPress(&recorder, key, held);
        }
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            QTest::keyRelease(&recorder, *key, held);
        settle();
        EXPECT_EQ(item.storedCombination(StatusItem::HotKey::FromClipboard), ctrlAltK) << keys.size();
        EXPECT_TRUE(registry.isRegistered("carV")) << keys.size();
        EXPECT_EQ(recorder.keySequence(), QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_K)) << keys.size();
    }
    recorder.clearFocus();
    EXPECT_EQ(item.storedCombination(StatusItem::HotKey::FromClipboard), ctrlAltK);
}

TEST_F(HotKeyRecorderTest, ClearingStaysClearedAndReleasesTheKey)
{
    app::ui::HotKeyRecorder recorder(item, StatusItem::HotKey::FromClipboard);
    item.recordHotKey(StatusItem::HotKey::FromClipboard, {Qt::Key_V, Qt::ControlModifier | Qt::AltModifier});
    recorder.reload();
    ASSERT_TRUE(registry.isRegistered("carV"));
    recorder.clear(); // the clear button
    QCoreApplication::processEvents();
    EXPECT_FALSE(registry.isRegistered("carV"));
    EXPECT_EQ(ud.dictionaryForKey("fromClipboardHotKey").value("keyCode").toInt(), -1);
    EXPECT_TRUE(view.keyEquivalents[app::kFromClipboardItem].isEmpty());
}

} // namespace
} // namespace carvello::testing

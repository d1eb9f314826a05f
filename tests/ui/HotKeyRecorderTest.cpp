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

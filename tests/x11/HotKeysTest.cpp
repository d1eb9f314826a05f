/*
 * Drives the X11 hot key registry with a real server and a second client. The fixture opens the
 * registry and an XClient; hold registers a combination whose action counts presses per
 * identifier, and the XClient types keys that come back to the registry as events. Since those
 * actions run from the event loop, a test waits with waitFor before it reads the counts. Whether a
 * combination is held or released is seen from outside, by letting another XClient try to grab it.
 */
#include "X11Display.h"
#include "XClient.h"

#include "platform/HotKeys.h"

#include <gtest/gtest.h>

namespace carvello::testing {
namespace {

using platform::HotKeyCombination;
using platform::HotKeyRegistration;

const HotKeyCombination kCtrlAltV{Qt::Key_V, Qt::ControlModifier | Qt::AltModifier};

class HotKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Returns from SetUp when there is no server, so nothing below opens a connection and the
        // test body is skipped.
        REQUIRE_X11();
        registry = platform::openX11HotKeyRegistry();
        ASSERT_TRUE(registry);
        // Without a keyboard mapping, keycode would answer 0 for each key and the typed presses
        // would mean nothing.
        ASSERT_TRUE(keyboard.ok());
    }

    // Registers the combination under the identifier, counting its presses.
    HotKeyRegistration hold(const QString& identifier, const HotKeyCombination& combination)
    {
        // The identifier is captured by value because the action outlives this call. A count
        // starts at 0 on first use, so it can be compared before a press came.
        return registry->registerHotKey(identifier, combination, [this, identifier] { presses[identifier] += 1; });
    }

    std::unique_ptr<platform::HotKeyRegistry> registry;
    XClient keyboard;
    std::map<QString, int> presses;
};

struct LockCase {
    const char* name;
    unsigned lockKey; // 0: no lock on
    friend void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }
};

class HotKeysUnderLocks : public HotKeys, public ::testing::WithParamInterface<LockCase> {};

// The press reaches the action whether Caps Lock or Num Lock is on.
TEST_P(HotKeysUnderLocks, PressRunsTheAction)
{
    ASSERT_EQ(hold("carV", kCtrlAltV), HotKeyRegistration::Registered);
    if (GetParam().lockKey)
        keyboard.type({GetParam().lockKey});
    // A Latin letter's keysym equals its character code, so 'v' can stand beside the named
    // keysyms.
    keyboard.type({keysym::ControlL, keysym::AltL, 'v'});
    EXPECT_TRUE(waitFor([&] { return presses["carV"] == 1; }));
    if (GetParam().lockKey)
        keyboard.type({GetParam().lockKey}); // back off for the next case
    // Another combination of the same letter starts nothing.
    keyboard.type({keysym::ControlL, 'v'});
    // A condition that cannot hold turns waitFor into 200 ms of event handling, time enough for a
    // wrong press to show up in the count.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(presses["carV"], 1);
}

INSTANTIATE_TEST_SUITE_P(Locks, HotKeysUnderLocks,
                         ::testing::Values(LockCase{"None", 0}, LockCase{"CapsLock", keysym::CapsLock},
                                           LockCase{"NumLock", keysym::NumLock}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HotKeys, ACombinationAnotherProgramHoldsIsReportedTaken)
{
    XClient other;
    ASSERT_TRUE(other.grab('b', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    EXPECT_EQ(hold("carV2", {Qt::Key_B, Qt::ControlModifier | Qt::AltModifier}), HotKeyRegistration::Taken);
    EXPECT_FALSE(registry->isRegistered("carV2"));
    // The other program keeps its grab, also for the lock variants this registry got before it
    // found the combination taken.
    XClient third;
    EXPECT_FALSE(third.grab('b', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    // The same combination twice in this program is taken too, not silently shared.
    ASSERT_EQ(hold("carV", kCtrlAltV), HotKeyRegistration::Registered);
    EXPECT_EQ(hold("carV3", kCtrlAltV), HotKeyRegistration::Taken);
}

TEST_F(HotKeys, ANewCombinationReleasesTheOldOne)
{
    ASSERT_EQ(hold("carV", kCtrlAltV), HotKeyRegistration::Registered);
    // The same identifier with another combination replaces the first one; it is not refused as a
    // duplicate.
    ASSERT_EQ(hold("carV", {Qt::Key_F5, Qt::MetaModifier}), HotKeyRegistration::Registered);
    XClient other;
    EXPECT_TRUE(other.grab('v', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)) << "the old combination is still held";
    keyboard.type({keysym::SuperL, keysym::F5});
    EXPECT_TRUE(waitFor([&] { return presses["carV"] == 1; }));
}

TEST_F(HotKeys, UnregisteringAndDestroyingReleaseEveryLockVariant)
{
    ASSERT_EQ(hold("carV", kCtrlAltV), HotKeyRegistration::Registered);
    ASSERT_EQ(hold("carV4", {Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier}), HotKeyRegistration::Registered);
    registry->unregisterHotKey("carV");
    EXPECT_FALSE(registry->isRegistered("carV"));
    registry.reset();
    XClient other;
    // Tries the masks 0, 2 and 18 (Num Lock 16 plus Caps Lock 2). One variant still held would
    // make the grab for its mask fail, and the mask is printed.
    for (const unsigned lock : {0u, unsigned(XCB_MOD_MASK_LOCK), unsigned(XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK)}) {
        EXPECT_TRUE(other.grab('v', uint16_t(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | lock))) << lock;
        EXPECT_TRUE(other.grab('y', uint16_t(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | lock))) << lock;
    }
}

TEST_F(HotKeys, EmptyAndUnknownCombinations)
{
    ASSERT_EQ(hold("carV", kCtrlAltV), HotKeyRegistration::Registered);
    // An empty combination under a known identifier removes the registration and has its own
    // answer, Cleared.
    EXPECT_EQ(hold("carV", {}), HotKeyRegistration::Cleared);
    EXPECT_FALSE(registry->isRegistered("carV"));
    EXPECT_EQ(hold("carV", {Qt::Key_MediaPlay, Qt::ControlModifier}), HotKeyRegistration::UnknownKey);
}

} // namespace
} // namespace carvello::testing

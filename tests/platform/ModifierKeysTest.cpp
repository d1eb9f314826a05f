/*
 * Checks that the modifier key tests report the right keys, first from a fake source with a chosen
 * word, then without a usable display, and last against a private X server. The key tests ask
 * whichever source was installed with setModifierKeySource(), so each test that needs one installs
 * it before calling answers(), and the fixture removes it afterwards. In the X server tests a
 * second connection locks modifiers, and the source under test has to see them through its own.
 */
#include "platform/ModifierKeys.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>

#ifdef CARVELLO_HAVE_XCB_XKB
#include <xcb/xcb.h>
// xkb.h names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#endif

#include <cstdlib>

using namespace carvello::platform;

namespace {

// The five tests' answers, as a modifier word.
unsigned answers()
{
    return (isCapsLockKeyDown() ? unsigned(CapsLockKey) : 0u) | (isShiftKeyDown() ? unsigned(ShiftKey) : 0u)
        | (isCommandKeyDown() ? unsigned(CommandKey) : 0u) | (isOptionKeyDown() ? unsigned(OptionKey) : 0u)
        | (isControlKeyDown() ? unsigned(ControlKey) : 0u);
}

// Sets DISPLAY (or removes it, for an empty value) and puts the old value back afterwards.
class ScopedDisplay {
public:
    // The old state is read in the initializers, before the body changes the variable. Whether it
    // was set is stored separately, so that an unset DISPLAY is removed again and not left empty.
    explicit ScopedDisplay(const QByteArray& display) : had_(qEnvironmentVariableIsSet("DISPLAY")), old_(qgetenv("DISPLAY"))
    {
        if (display.isEmpty())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", display);
    }
    ~ScopedDisplay()
    {
        if (had_)
            qputenv("DISPLAY", old_);
        else
            qunsetenv("DISPLAY");
    }

private:
    bool had_;
    QByteArray old_;
};

class ModifierKeysTest : public ::testing::Test {
protected:
    // The installed source is a plain pointer to an object local to the test body, which is gone
    // by now, so it must be cleared before another key test is made.
    void TearDown() override { setModifierKeySource(nullptr); }
};

TEST_F(ModifierKeysTest, EachTestAnswersItsOwnBitOnly)
{
    const struct {
        unsigned word;
        unsigned expected;
    } cases[] = {
        {0, 0},
        {CapsLockKey, CapsLockKey},
        {ShiftKey | OptionKey, ShiftKey | OptionKey},
        {CommandKey | ControlKey, CommandKey | ControlKey},
        {CapsLockKey | ShiftKey | CommandKey | OptionKey | ControlKey,
         CapsLockKey | ShiftKey | CommandKey | OptionKey | ControlKey},
        // Bits of other keys (mouse button, right-hand variants, Fn) answer nothing.
        {(1u << 7) | (1u << 13) | (1u << 14) | (1u << 17), 0},
    };
    // Stays owned by the test and must outlive the calls to answers() below.
    FakeModifierKeySource fake;
    setModifierKeySource(&fake);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << c.word);
        fake.setModifiers(c.word);
        EXPECT_EQ(answers(), c.expected);
    }
}

TEST_F(ModifierKeysTest, WithoutDisplayNothingIsHeld)
{
    const ScopedDisplay noDisplay({});
    // Opening the X11 source reports failure as null, whereas the default source always has to
    // exist and then answers 0.
    EXPECT_EQ(openX11ModifierKeySource(), nullptr);
    const auto source = makeDefaultModifierKeySource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->currentKeyModifiers(), 0u);
}

TEST_F(ModifierKeysTest, DisplayThatDoesNotOpenFallsBackToNothingHeld)
{
    const ScopedDisplay badDisplay(":4711"); // no server there
    EXPECT_EQ(openX11ModifierKeySource(), nullptr);
    EXPECT_EQ(makeDefaultModifierKeySource()->currentKeyModifiers(), 0u);
}

#ifdef CARVELLO_HAVE_XCB_XKB

// A private X server for the test; skipped where Xvfb is not installed.
class X11ModifierKeysTest : public ModifierKeysTest {
protected:
    // Starts the server, points DISPLAY at it, then connects. The order matters, because
    // xcb_connect() with a null name reads DISPLAY, and so does the source opened later in the
    // test.
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            GTEST_SKIP() << "Xvfb not installed";
        // -displayfd 1: the server picks a free display and writes its number to standard output.
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        ASSERT_TRUE(server_.waitForStarted(10000));
        QByteArray number;
        // The number may arrive in pieces, so output is collected up to the newline: "99\n"
        // becomes display ":99". A wait that fails ends the loop and the assertion below reports
        // it.
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display number";
        display_ = std::make_unique<ScopedDisplay>(":" + number.trimmed());

        controller_ = xcb_connect(nullptr, nullptr);
        // xcb_connect() returns a connection object even when it fails, so the error has to be
        // asked for.
        ASSERT_EQ(xcb_connection_has_error(controller_), 0);
        // A client has to announce its use of the XKB extension before the server accepts other
        // XKB requests from it, such as the one in lockModifiers().
        xcb_xkb_use_extension_reply_t* reply = xcb_xkb_use_extension_reply(
            controller_, xcb_xkb_use_extension(controller_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
        ASSERT_TRUE(reply && reply->supported);
        // XCB allocates replies with malloc and leaves them to the caller to free.
        std::free(reply);
    }

    void TearDown() override
    {
        // Overriding hides the base version, so it is called by hand to remove the source.
        ModifierKeysTest::TearDown();
        // Still null when SetUp skipped or stopped before connecting. The connection is closed
        // while its server is still running.
        if (controller_)
            xcb_disconnect(controller_);
        display_.reset();
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            server_.waitForFinished(10000);
        }
    }

    // Locks exactly the given core modifiers, as a locked Caps Lock does, with no key pressed.
    void lockModifiers(uint8_t mask)
    {
        // 0xff names all eight core modifiers as affected, so those missing from the mask are
        // unlocked and nothing stays from the case before. The checked call waits for the server's
        // verdict, so the new state is in force when the helper returns.
        xcb_generic_error_t* error = xcb_request_check(
            controller_, xcb_xkb_latch_lock_state_checked(controller_, XCB_XKB_ID_USE_CORE_KBD, 0xff, mask, 0, 0, 0, 0, 0));
        EXPECT_EQ(error, nullptr);
        std::free(error);
    }

    QProcess server_;
    std::unique_ptr<ScopedDisplay> display_;
    xcb_connection_t* controller_ = nullptr;
};

TEST_F(X11ModifierKeysTest, ReadsTheKeyboardStateOfTheDisplay)
{
    const auto source = openX11ModifierKeySource();
    ASSERT_NE(source, nullptr);
    setModifierKeySource(source.get());

    const struct {
        uint8_t locked;
        unsigned expected;
    } cases[] = {
        {0, 0},
        {XCB_MOD_MASK_LOCK, CapsLockKey},
        {XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1, ShiftKey | OptionKey},
        {XCB_MOD_MASK_CONTROL, ControlKey},
        {XCB_MOD_MASK_4, CommandKey},
        {XCB_MOD_MASK_2, 0}, // Num Lock is none of ours
        {0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "locked 0x" << std::hex << unsigned(c.locked));
        lockModifiers(c.locked);
        EXPECT_EQ(answers(), c.expected);
    }
}

#endif

} // namespace

/*
 * Answers whether a modifier key is held right now. Each query takes the current source, asks it
 * for a whole modifier word and tests one bit, so two queries in a row can see different states.
 * The source is a replacement set by pointer, or else a default built once: the X server's
 * keyboard state where it can be had, otherwise a source that reports nothing held.
 */
#include "platform/ModifierKeys.h"

#include <QtGlobal>

#include <atomic>
#include <cstdlib>

#ifdef CARVELLO_HAVE_XCB_XKB
#include <xcb/xcb.h>
// xkb.h names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#endif

namespace carvello::platform {

#ifdef CARVELLO_HAVE_XCB_XKB
namespace {

// Reads the core keyboard's XKB state over its own connection at every call, so a key held while a
// menu command or timer runs counts.
class X11ModifierKeySource : public ModifierKeySource {
public:
    explicit X11ModifierKeySource(xcb_connection_t* connection) : connection_(connection) {}
    ~X11ModifierKeySource() override { xcb_disconnect(connection_); }
    X11ModifierKeySource(const X11ModifierKeySource&) = delete;
    X11ModifierKeySource& operator=(const X11ModifierKeySource&) = delete;

    unsigned currentKeyModifiers() const override
    {
        xcb_generic_error_t* error = nullptr;
        xcb_xkb_get_state_reply_t* state = xcb_xkb_get_state_reply(
            connection_, xcb_xkb_get_state(connection_, XCB_XKB_ID_USE_CORE_KBD), &error);
        // Both the error and the reply are allocated by xcb and are the caller's to free; free()
        // accepts the null of whichever is absent.
        std::free(error);
        if (!state)
            return 0; // the display went away: nothing held
        const unsigned effective = state->mods;
        const unsigned locked = state->lockedMods;
        std::free(state);

        // The X mask is rebuilt bit by bit as ModifierKey values: Shift with Control arrives as
        // 0x05 and leaves as 0x1200.
        unsigned word = 0;
        if ((effective | locked) & XCB_MOD_MASK_LOCK)
            word |= CapsLockKey;
        if (effective & XCB_MOD_MASK_SHIFT)
            word |= ShiftKey;
        if (effective & XCB_MOD_MASK_CONTROL)
            word |= ControlKey;
        if (effective & XCB_MOD_MASK_1)
            word |= OptionKey;
        if (effective & XCB_MOD_MASK_4)
            word |= CommandKey;
        return word;
    }

private:
    xcb_connection_t* connection_;
};

bool enableXkb(xcb_connection_t* connection)
{
    // xcb caches this reply and keeps owning it, so unlike the one below it must not be freed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!extension || !extension->present)
        return false;
    // The server refuses other XKB requests on a connection until this one has been made.
    xcb_xkb_use_extension_reply_t* reply = xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool supported = reply && reply->supported;
    std::free(reply);
    return supported;
}

} // namespace
#endif

std::unique_ptr<ModifierKeySource> openX11ModifierKeySource()
{
#ifdef CARVELLO_HAVE_XCB_XKB
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, and that object must be
    // disconnected too.
    if (xcb_connection_has_error(connection) || !enableXkb(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11ModifierKeySource>(connection);
#else
    return nullptr;
#endif
}

std::unique_ptr<ModifierKeySource> makeDefaultModifierKeySource()
{
    if (auto x11 = openX11ModifierKeySource())
        return x11;
    return std::make_unique<NothingHeldModifierKeySource>();
}

namespace {

std::atomic<ModifierKeySource*> replacementSource{nullptr};

bool isDown(ModifierKey key)
{
    return (currentModifierKeySource().currentKeyModifiers() & key) != 0;
}

} // namespace

ModifierKeySource& currentModifierKeySource()
{
    // Checked first, so no default is built, and no display opened, while a replacement is set.
    if (ModifierKeySource* source = replacementSource.load())
        return *source;
    // Built once, even with threads racing here; if no display could be opened then, the
    // nothing-held source stays for good.
    static const std::unique_ptr<ModifierKeySource> defaultSource = makeDefaultModifierKeySource();
    return *defaultSource;
}

void setModifierKeySource(ModifierKeySource* source)
{
    replacementSource.store(source);
}

bool isCapsLockKeyDown() { return isDown(CapsLockKey); }
bool isShiftKeyDown() { return isDown(ShiftKey); }
bool isCommandKeyDown() { return isDown(CommandKey); }
bool isOptionKeyDown() { return isDown(OptionKey); }
bool isControlKeyDown() { return isDown(ControlKey); }

} // namespace carvello::platform

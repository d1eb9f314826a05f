/*
 * Turns key combinations into passive key grabs on the X root window and runs a stored action at
 * each matching press. Registering reads the keyboard first, because the keycode, the modifier
 * bits and the lock variants of a grab are all worked out from those tables. Presses come back
 * through a socket notifier, or through a queued read after a registration, and both end in
 * readEvents(), which matches them against the map of held grabs. The registry owns its connection
 * and closes it on destruction. In a build without xcb only the key translation and the fallback
 * registry remain.
 */
#include "platform/HotKeys.h"

#include "platform/XcbDisplay.h"

#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QtGlobal>

#include <cstdlib>
#include <map>
#include <vector>

#ifdef CARVELLO_HAVE_XCB_XKB
#include <xcb/xcb.h>
#endif

namespace carvello::platform {

// Works by range first, then by table. F5, for instance, is four past F1 and gives 0xffbe + 4 =
// 0xffc2. A result of 0 means no keysym, which registerHotKey() reports as UnknownKey.
unsigned keysymForQtKey(int key)
{
    // Printable Latin-1 keys share their code with the keysym; letters grab as the lower-case one.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<unsigned>(key - Qt::Key_A + 'a');
    // Letters have already returned above, so this range covers only digits, punctuation and the
    // other printable codes.
    if ((key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) || (key >= 0xa0 && key <= 0xff))
        return static_cast<unsigned>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbeu + static_cast<unsigned>(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return 0xff1b;
    case Qt::Key_Tab: return 0xff09;
    case Qt::Key_Backspace: return 0xff08;
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Enter: return 0xff8d;
    case Qt::Key_Insert: return 0xff63;
    case Qt::Key_Delete: return 0xffff;
    case Qt::Key_Pause: return 0xff13;
    case Qt::Key_Print: return 0xff61;
    case Qt::Key_Home: return 0xff50;
    case Qt::Key_End: return 0xff57;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    case Qt::Key_PageUp: return 0xff55;
    case Qt::Key_PageDown: return 0xff56;
    case Qt::Key_Help: return 0xff6a;
    case Qt::Key_Menu: return 0xff67;
    default: return 0;
    }
}

#ifdef CARVELLO_HAVE_XCB_XKB
namespace {

constexpr unsigned kNumLockKeysym = 0xff7f;
constexpr unsigned kAltKeysyms[] = {0xffe9, 0xffea};   // Alt_L, Alt_R
constexpr unsigned kSuperKeysyms[] = {0xffeb, 0xffec}; // Super_L, Super_R

// Being a QObject ties the notifier's connection and the queued reads to this object's lifetime,
// so neither calls into a destroyed registry. It is not copyable, since two copies would both
// close the one connection.
class X11HotKeyRegistry final : public QObject, public HotKeyRegistry {
public:
    X11HotKeyRegistry(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection), root_(root)
    {
        notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { readEvents(); });
    }
    ~X11HotKeyRegistry() override
    {
        for (const auto& [identifier, grab] : grabs_)
            ungrab(grab);
        // The ungrab requests are only buffered until a flush, so they have to be sent before the
        // connection is closed.
        xcb_flush(connection_);
        delete notifier_; // before its socket closes
        xcb_disconnect(connection_);
    }
    X11HotKeyRegistry(const X11HotKeyRegistry&) = delete;
    X11HotKeyRegistry& operator=(const X11HotKeyRegistry&) = delete;

    HotKeyRegistration registerHotKey(const QString& identifier, const HotKeyCombination& combination,
                                      std::function<void()> action) override
    {
        // Comes before every check, so whatever the outcome the old combination is gone; only
        // Registered leaves the identifier holding something.
        unregisterHotKey(identifier);
        if (combination.isEmpty())
            return HotKeyRegistration::Cleared;
        if (xcb_connection_has_error(connection_))
            return HotKeyRegistration::Unavailable;
        // Read anew for each registration so that the current layout counts. It has to run before
        // keycodeForKeysym(), modifierMask() and grabAll(), which all use what it stores.
        readKeyboard();
        const unsigned keysym = keysymForQtKey(combination.key);
        // Keysym 0 is not looked up, because unused slots of the keyboard table hold 0 too and
        // would match it.
        const xcb_keycode_t keycode = keysym ? keycodeForKeysym(keysym) : 0;
        if (!keycode)
            return HotKeyRegistration::UnknownKey;
        const Grab grab{keycode, modifierMask(combination.modifiers), std::move(action)};
        // The server lets one client grab the same key again without an error, so a clash between
        // two identifiers has to be found here.
        for (const auto& [other, held] : grabs_) {
            if (held.keycode == grab.keycode && held.modifiers == grab.modifiers)
                return HotKeyRegistration::Taken;
        }
        if (!grabAll(grab))
            return HotKeyRegistration::Taken;
        // The identifier was released at the top, so the emplace always inserts.
        grabs_.emplace(identifier, grab);
        scheduleQueuedEvents();
        return HotKeyRegistration::Registered;
    }

    void unregisterHotKey(const QString& identifier) override
    {
        const auto found = grabs_.find(identifier);
        if (found == grabs_.end())
            return;
        ungrab(found->second);
        grabs_.erase(found);
        xcb_flush(connection_);
    }

    bool isRegistered(const QString& identifier) const override { return grabs_.count(identifier) != 0; }

private:
    struct Grab {
        xcb_keycode_t keycode;
        uint16_t modifiers;
        std::function<void()> action;
    };

    // The states Caps Lock and Num Lock add to a press, so the key works whichever is on.
    std::vector<uint16_t> lockVariants() const
    {
        // A grab matches only the exact modifier state, hence one grab for each combination of the
        // two locks. With Num Lock on Mod2 (16) and Caps Lock at 2, the extras are 0, 2, 16 and
        // 18.
        return {0, XCB_MOD_MASK_LOCK, numLockMask_, static_cast<uint16_t>(XCB_MOD_MASK_LOCK | numLockMask_)};
    }

    // Grabs every lock variant; when another client holds any of them, lets go of the others.
    bool grabAll(const Grab& grab)
    {
        // All requests go out before the first answer is awaited, which costs one round trip
        // instead of one for each variant.
        std::vector<xcb_void_cookie_t> cookies;
        for (const uint16_t extra : lockVariants())
            cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, grab.modifiers | extra, grab.keycode,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        bool held = true;
        for (const xcb_void_cookie_t cookie : cookies) {
            // A null answer means the grab succeeded; an error is allocated by xcb and has to be
            // freed here.
            if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
                held = false;
                std::free(error);
            }
        }
        if (!held) {
            // Only the variants this client got are let go: another's grab is not ours to end.
            for (const uint16_t extra : lockVariants()) {
                // The checked form collects a possible error here, where it would otherwise turn
                // up in the event queue. Freeing the null of a success does nothing.
                xcb_void_cookie_t cookie = xcb_ungrab_key_checked(connection_, grab.keycode, root_, grab.modifiers | extra);
                std::free(xcb_request_check(connection_, cookie));
            }
        }
        return held;
    }

    // Only buffers the requests; the caller has to flush. It relies on lockVariants() to name the
    // states that were grabbed.
    void ungrab(const Grab& grab)
    {
        for (const uint16_t extra : lockVariants())
            xcb_ungrab_key(connection_, grab.keycode, root_, grab.modifiers | extra);
    }

    // Shift and Control have fixed bits, while Alt and Super use those readKeyboard() found. With
    // Alt on Mod1, Control and Alt give 4 | 8 = 12. Other Qt modifiers, such as the keypad flag,
    // add nothing.
    uint16_t modifierMask(Qt::KeyboardModifiers modifiers) const
    {
        uint16_t mask = 0;
        if (modifiers & Qt::ShiftModifier)
            mask |= XCB_MOD_MASK_SHIFT;
        if (modifiers & Qt::ControlModifier)
            mask |= XCB_MOD_MASK_CONTROL;
        if (modifiers & Qt::AltModifier)
            mask |= altMask_;
        if (modifiers & Qt::MetaModifier)
            mask |= superMask_;
        return mask;
    }

    // The keyboard's keysyms and which modifier bits Num Lock, Alt and Super sit on.
    void readKeyboard()
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        minKeycode_ = setup->min_keycode;
        // Both ends are included: keycodes 8 to 255 make 248 rows.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        keysyms_.clear();
        keysymsPerKeycode_ = 0;
        // Without a reply the table stays empty, so no keysym is found and the registration ends
        // as UnknownKey.
        if (xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
                connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr)) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
            keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(mapping));
            keysymsPerKeycode_ = mapping->keysyms_per_keycode;
            std::free(mapping);
        }
        // Customary positions, kept for any modifier that the mapping below does not place or when
        // no mapping arrives.
        numLockMask_ = XCB_MOD_MASK_2;
        altMask_ = XCB_MOD_MASK_1;
        superMask_ = XCB_MOD_MASK_4;
        xcb_get_modifier_mapping_reply_t* modifiers =
            xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr);
        if (!modifiers)
            return;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers);
        const int perModifier = modifiers->keycodes_per_modifier;
        bool foundNumLock = false, foundAlt = false, foundSuper = false;
        // The mapping has eight rows in bit order: Shift, Lock, Control, then Mod1 to Mod5. Row 3
        // is therefore bit 1 << 3 = 8, and with four keycodes to a row Mod4 (row 6) takes the
        // entries 24 to 27.
        for (int modifier = 3; modifier < 8; ++modifier) { // Mod1 to Mod5
            const auto bit = static_cast<uint16_t>(1u << modifier);
            for (int i = 0; i < perModifier; ++i) {
                const xcb_keycode_t code = codes[modifier * perModifier + i];
                // Rows shorter than the longest are padded with keycode 0, which is no key.
                if (code == 0)
                    continue;
                // The first modifier that carries the key wins; the flag keeps a later row from
                // replacing it.
                if (!foundNumLock && keycodeHas(code, {kNumLockKeysym}))
                    numLockMask_ = bit, foundNumLock = true;
                if (!foundAlt && keycodeHas(code, {kAltKeysyms[0], kAltKeysyms[1]}))
                    altMask_ = bit, foundAlt = true;
                if (!foundSuper && keycodeHas(code, {kSuperKeysyms[0], kSuperKeysyms[1]}))
                    superMask_ = bit, foundSuper = true;
            }
        }
        std::free(modifiers);
    }

    // Looks at every column of the keycode's row, since a modifier keysym may sit on a shifted
    // level or in another layout group.
    bool keycodeHas(xcb_keycode_t code, std::initializer_list<unsigned> wanted) const
    {
        const int row = code - minKeycode_;
        if (row < 0 || keysymsPerKeycode_ == 0)
            return false;
        for (int column = 0; column < keysymsPerKeycode_; ++column) {
            // The table is flat: with a lowest keycode of 8 and 7 keysyms to a row, keycode 64 is
            // row 56 and starts at index 392.
            const size_t index = static_cast<size_t>(row) * keysymsPerKeycode_ + column;
            if (index >= keysyms_.size())
                return false;
            for (const unsigned keysym : wanted) {
                if (keysyms_[index] == keysym)
                    return true;
            }
        }
        return false;
    }

    // The first keycode whose unshifted or shifted symbol is the keysym; 0 when none.
    xcb_keycode_t keycodeForKeysym(unsigned keysym) const
    {
        if (keysymsPerKeycode_ == 0)
            return 0;
        const size_t rows = keysyms_.size() / keysymsPerKeycode_;
        const int columns = std::min<int>(keysymsPerKeycode_, 2);
        // Columns form the outer loop so that a key giving the symbol unshifted, anywhere on the
        // keyboard, is preferred to one giving it with Shift. A match in the shifted column adds
        // no Shift to the grab; that comes from the combination alone.
        for (int column = 0; column < columns; ++column) {
            for (size_t row = 0; row < rows; ++row) {
                if (keysyms_[row * keysymsPerKeycode_ + column] == keysym)
                    return static_cast<xcb_keycode_t>(minKeycode_ + row);
            }
        }
        return 0;
    }

    // A request that waited for its reply may have read a press into xcb's queue, where the
    // socket notifier does not see it.
    void scheduleQueuedEvents()
    {
        // Queued rather than called directly, so no action runs before registerHotKey() has
        // returned.
        QMetaObject::invokeMethod(this, [this] { readEvents(); }, Qt::QueuedConnection);
    }

    void readEvents()
    {
        // Holds copies of the actions, so one that unregisters its own key is not destroyed while
        // it runs.
        std::vector<std::function<void()>> pressed;
        // Drains the queue until it is empty, because presses already taken off the socket do not
        // wake the notifier again.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The top bit only marks events that a client sent, so it is masked off before the
            // type is compared.
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
                const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
                // Removes the lock bits that the variants added, to compare with the plain
                // modifiers stored. Control with both locks on is 4 | 2 | 16 = 22 and becomes 4
                // again.
                const uint16_t relevant = press->state & ~(XCB_MOD_MASK_LOCK | numLockMask_);
                for (const auto& [identifier, grab] : grabs_) {
                    if (grab.keycode == press->detail && grab.modifiers == relevant && grab.action)
                        pressed.push_back(grab.action);
                }
            }
            std::free(event);
        }
        // Run after reading, so an action that re-registers does not change the map being read.
        for (const auto& action : pressed)
            action();
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    QSocketNotifier* notifier_ = nullptr;
    // Holds only grabs the server has granted in full, each under its identifier.
    std::map<QString, Grab> grabs_;
    // One row of keysymsPerKeycode_ entries for each keycode, starting at minKeycode_.
    std::vector<xcb_keysym_t> keysyms_;
    int keysymsPerKeycode_ = 0;
    int minKeycode_ = 8;
    uint16_t numLockMask_ = XCB_MOD_MASK_2;
    uint16_t altMask_ = XCB_MOD_MASK_1;
    uint16_t superMask_ = XCB_MOD_MASK_4;
};

} // namespace
#endif

std::unique_ptr<HotKeyRegistry> openX11HotKeyRegistry()
{
#ifdef CARVELLO_HAVE_XCB_XKB
    const std::optional<XcbDisplay> display = connectToDisplay();
    if (!display)
        return nullptr;
    // The registry takes over the connection and disconnects it in its destructor.
    return std::make_unique<X11HotKeyRegistry>(display->connection, display->root);
#else
    return nullptr;
#endif
}

// Never gives null, so callers need no check of their own.
std::unique_ptr<HotKeyRegistry> makeDefaultHotKeyRegistry()
{
    if (auto x11 = openX11HotKeyRegistry())
        return x11;
    return std::make_unique<UnavailableHotKeyRegistry>();
}

} // namespace carvello::platform

#pragma once

#include <QString>
#include <Qt>

#include <functional>
#include <memory>

namespace carvello::platform {

// A key with its modifiers as a global hot key takes it: a Qt key code (Qt::Key, letters as the
// upper-case code) and any of Shift, Control, Alt and Meta (the Super key).
struct HotKeyCombination {
    int key = 0;
    Qt::KeyboardModifiers modifiers;

    bool isEmpty() const { return key == 0; }
    friend bool operator==(const HotKeyCombination&, const HotKeyCombination&) = default;
};

// How a registration went; only Registered leaves the combination held.
enum class HotKeyRegistration {
    Registered,
    Cleared,     // the combination was empty: the identifier now holds nothing
    Taken,       // another program (or another identifier) holds the combination
    UnknownKey,  // the keyboard has no key that gives this key code
    Unavailable, // no X11 display: global hot keys cannot be had here
};

// Registers key combinations that start an action from any application.
class HotKeyRegistry {
public:
    virtual ~HotKeyRegistry() = default;
    // Holds the combination under the identifier, releasing whatever the identifier held first;
    // the action runs on the main thread at every press.
    virtual HotKeyRegistration registerHotKey(const QString& identifier, const HotKeyCombination& combination,
                                              std::function<void()> action) = 0;
    // Releases the identifier's combination; nothing when it holds none.
    virtual void unregisterHotKey(const QString& identifier) = 0;
    virtual bool isRegistered(const QString& identifier) const = 0;
};

// The registry where no X11 display exists: every non-empty combination is Unavailable.
class UnavailableHotKeyRegistry final : public HotKeyRegistry {
public:
    HotKeyRegistration registerHotKey(const QString&, const HotKeyCombination& combination,
                                      std::function<void()>) override
    {
        return combination.isEmpty() ? HotKeyRegistration::Cleared : HotKeyRegistration::Unavailable;
    }
    void unregisterHotKey(const QString&) override {}
    bool isRegistered(const QString&) const override { return false; }
};

// Grabs the keys on the root window of the display named by DISPLAY, over a connection of its own
// (so it works whatever Qt platform runs), once for every state Caps Lock and Num Lock can add.
// nullptr when DISPLAY is empty, the display does not open or the build has no xcb.
std::unique_ptr<HotKeyRegistry> openX11HotKeyRegistry();

// The X11 registry when one opens, else the unavailable one.
std::unique_ptr<HotKeyRegistry> makeDefaultHotKeyRegistry();

// The X keysym a Qt key code stands for; 0 for a key without one.
unsigned keysymForQtKey(int key);

} // namespace carvello::platform

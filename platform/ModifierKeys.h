#pragma once

#include <memory>

namespace carvello::platform {

// Bits of the current key-modifier word.
enum ModifierKey : unsigned {
    CommandKey = 1u << 8,  // Super (Mod4)
    ShiftKey = 1u << 9,
    CapsLockKey = 1u << 10, // engaged, whether or not the key is pressed
    OptionKey = 1u << 11,  // Alt (Mod1)
    ControlKey = 1u << 12,
};

// Where the modifier state of the moment comes from.
class ModifierKeySource {
public:
    virtual ~ModifierKeySource() = default;
    // The modifier word (ModifierKey bits) at the moment of the call; 0 when nothing is held.
    virtual unsigned currentKeyModifiers() const = 0;
};

// Answers 0: no display, nothing held.
class NothingHeldModifierKeySource : public ModifierKeySource {
public:
    unsigned currentKeyModifiers() const override { return 0; }
};

// Answers whatever the test set.
class FakeModifierKeySource : public ModifierKeySource {
public:
    explicit FakeModifierKeySource(unsigned modifiers = 0) : modifiers_(modifiers) {}
    void setModifiers(unsigned modifiers) { modifiers_ = modifiers; }
    unsigned currentKeyModifiers() const override { return modifiers_; }

private:
    unsigned modifiers_;
};

// The X11 keyboard state (XKB) of the display named by DISPLAY; nullptr when DISPLAY is empty, the
// display does not open, it lacks XKB, or the build has no xcb-xkb.
std::unique_ptr<ModifierKeySource> openX11ModifierKeySource();

// The X11 source when one opens, else a nothing-held source.
std::unique_ptr<ModifierKeySource> makeDefaultModifierKeySource();

// The process-wide source: the one set, else the default, made on first use and kept.
ModifierKeySource& currentModifierKeySource();
// Replaces the process-wide source (not owned; tests); nullptr goes back to the default.
void setModifierKeySource(ModifierKeySource* source);

// Whether the key is down at the moment of the call (read from the current source, not from an
// event), each ignoring the other keys.
bool isCapsLockKeyDown();
bool isShiftKeyDown();
bool isCommandKeyDown();
bool isOptionKeyDown();
bool isControlKeyDown();

} // namespace carvello::platform

#pragma once

#include "platform/HotKeys.h"

#include <QKeySequence>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace carvello::app {

// A key combination as the settings keep it (the four hot-key keys): a dictionary with "keyCode"
// (the key's virtual key code on the original keyboard layout, -1 for none), "modifierFlags"
// (Cocoa modifier bits), "modifiers" (the same as Carbon bits) and "keyChars",
// "keyCharsIgnoringModifiers" (the key's character). The modifiers map to this desktop's keys as
// Command = Meta (the Super key), Control = Ctrl, Option = Alt, Shift = Shift.
namespace KeyCombination {

// The Cocoa bits of "modifierFlags".
constexpr unsigned kCocoaShift = 1u << 17;
constexpr unsigned kCocoaControl = 1u << 18;
constexpr unsigned kCocoaOption = 1u << 19;
constexpr unsigned kCocoaCommand = 1u << 20;
// The Carbon bits of "modifiers".
constexpr unsigned kCarbonCommand = 1u << 8;
constexpr unsigned kCarbonShift = 1u << 9;
constexpr unsigned kCarbonOption = 1u << 11;
constexpr unsigned kCarbonControl = 1u << 12;

// The recorder's conversion; bits other than the four modifiers are dropped.
unsigned carbonFlagsFromCocoa(unsigned cocoa);
unsigned cocoaFlagsFromCarbon(unsigned carbon);
Qt::KeyboardModifiers qtModifiersFromCocoa(unsigned cocoa);
unsigned cocoaFlagsFromQt(Qt::KeyboardModifiers modifiers);

// The Qt key of a virtual key code and back; 0 and -1 for a key outside the table.
int qtKeyForKeyCode(int keyCode);
int keyCodeForQtKey(int key);

// The stored combination as a hot key: "modifierFlags", or "modifiers" when that is absent; an
// empty combination for no value, a key code of -1 or one outside the table.
platform::HotKeyCombination fromStored(const QVariant& stored);
// The dictionary the settings keep; an empty combination gives key code -1 and no modifiers, so
// that a cleared recorder stays cleared at the next start.
QVariantMap toStored(const platform::HotKeyCombination& combination);

// The recorder's text form, as the desktop writes shortcuts ("Ctrl+Alt+V"); "" for none.
QString textForm(const platform::HotKeyCombination& combination);
// What a status-menu item shows: the whole key (so Ctrl-F5 reads Ctrl+F5) with the stored
// Command, Control and Option modifiers, Shift dropped; empty for no combination.
QKeySequence menuKeyEquivalent(const QVariant& stored);

} // namespace KeyCombination
} // namespace carvello::app

/*
 * Translates keyboard shortcuts between the dictionary kept in the settings and the Qt key and
 * modifiers the program works with, and renders them as text or as a menu shortcut. Key codes go
 * through one table that serves both directions, while modifiers pass through the Cocoa flags as
 * the common middle form. A shortcut that can't be translated becomes an empty combination on
 * reading and a key code of -1 on writing.
 */
#include "app/KeyCombination.h"

#include <iterator>

namespace carvello::app::KeyCombination {

namespace {

// One table row. Both lookups take the first match, so a repeated key code or Qt key would break
// the round trip between fromStored and toStored.
struct KeyCodeEntry {
    int keyCode;
    int qtKey;
};

// The virtual key codes of the stored combinations (the layout positions of the keyboard the
// settings format comes from), with the Qt key each stands for.
constexpr KeyCodeEntry kKeyCodes[] = {
    {0, Qt::Key_A}, {1, Qt::Key_S}, {2, Qt::Key_D}, {3, Qt::Key_F}, {4, Qt::Key_H}, {5, Qt::Key_G},
    {6, Qt::Key_Z}, {7, Qt::Key_X}, {8, Qt::Key_C}, {9, Qt::Key_V}, {11, Qt::Key_B}, {12, Qt::Key_Q},
    {13, Qt::Key_W}, {14, Qt::Key_E}, {15, Qt::Key_R}, {16, Qt::Key_Y}, {17, Qt::Key_T}, {18, Qt::Key_1},
    {19, Qt::Key_2}, {20, Qt::Key_3}, {21, Qt::Key_4}, {22, Qt::Key_6}, {23, Qt::Key_5}, {24, Qt::Key_Equal},
    {25, Qt::Key_9}, {26, Qt::Key_7}, {27, Qt::Key_Minus}, {28, Qt::Key_8}, {29, Qt::Key_0},
    {30, Qt::Key_BracketRight}, {31, Qt::Key_O}, {32, Qt::Key_U}, {33, Qt::Key_BracketLeft}, {34, Qt::Key_I},
    {35, Qt::Key_P}, {36, Qt::Key_Return}, {37, Qt::Key_L}, {38, Qt::Key_J}, {39, Qt::Key_Apostrophe},
    {40, Qt::Key_K}, {41, Qt::Key_Semicolon}, {42, Qt::Key_Backslash}, {43, Qt::Key_Comma}, {44, Qt::Key_Slash},
    {45, Qt::Key_N}, {46, Qt::Key_M}, {47, Qt::Key_Period}, {48, Qt::Key_Tab}, {49, Qt::Key_Space},
    {50, Qt::Key_QuoteLeft}, {51, Qt::Key_Backspace}, {53, Qt::Key_Escape}, {64, Qt::Key_F17}, {79, Qt::Key_F18},
    {80, Qt::Key_F19}, {90, Qt::Key_F20}, {96, Qt::Key_F5}, {97, Qt::Key_F6}, {98, Qt::Key_F7}, {99, Qt::Key_F3},
    {100, Qt::Key_F8}, {101, Qt::Key_F9}, {103, Qt::Key_F11}, {105, Qt::Key_F13}, {106, Qt::Key_F16},
    {107, Qt::Key_F14}, {109, Qt::Key_F10}, {111, Qt::Key_F12}, {113, Qt::Key_F15}, {114, Qt::Key_Help},
    {115, Qt::Key_Home}, {116, Qt::Key_PageUp}, {117, Qt::Key_Delete}, {118, Qt::Key_F4}, {119, Qt::Key_End},
    {120, Qt::Key_F2}, {121, Qt::Key_PageDown}, {122, Qt::Key_F1}, {123, Qt::Key_Left}, {124, Qt::Key_Right},
    {125, Qt::Key_Down}, {126, Qt::Key_Up},
};

// The names used in the stored dictionary. Changing one would make fromStored miss combinations
// that are already saved.
const QString kKeyCode = QStringLiteral("keyCode");
const QString kModifierFlags = QStringLiteral("modifierFlags");
const QString kModifiers = QStringLiteral("modifiers");
const QString kKeyChars = QStringLiteral("keyChars");
const QString kKeyCharsIgnoringModifiers = QStringLiteral("keyCharsIgnoringModifiers");

} // namespace

// Bits other than these four modifiers are dropped, so the result holds nothing else.
// cocoaFlagsFromCarbon is the exact inverse for the four.
unsigned carbonFlagsFromCocoa(unsigned cocoa)
{
    unsigned carbon = 0;
    if (cocoa & kCocoaCommand)
        carbon |= kCarbonCommand;
    if (cocoa & kCocoaShift)
        carbon |= kCarbonShift;
    if (cocoa & kCocoaOption)
        carbon |= kCarbonOption;
    if (cocoa & kCocoaControl)
        carbon |= kCarbonControl;
    return carbon;
}

unsigned cocoaFlagsFromCarbon(unsigned carbon)
{
    unsigned cocoa = 0;
    if (carbon & kCarbonCommand)
        cocoa |= kCocoaCommand;
    if (carbon & kCarbonShift)
        cocoa |= kCocoaShift;
    if (carbon & kCarbonOption)
        cocoa |= kCocoaOption;
    if (carbon & kCarbonControl)
        cocoa |= kCocoaControl;
    return cocoa;
}

// Command becomes Meta and Control stays Control. cocoaFlagsFromQt must keep the same pairs, or a
// combination would change each time it is read and written back.
Qt::KeyboardModifiers qtModifiersFromCocoa(unsigned cocoa)
{
    Qt::KeyboardModifiers modifiers;
    if (cocoa & kCocoaCommand)
        modifiers |= Qt::MetaModifier;
    if (cocoa & kCocoaControl)
        modifiers |= Qt::ControlModifier;
    if (cocoa & kCocoaOption)
        modifiers |= Qt::AltModifier;
    if (cocoa & kCocoaShift)
        modifiers |= Qt::ShiftModifier;
    return modifiers;
}

// Other Qt modifiers, such as KeypadModifier, have no counterpart here and are lost.
unsigned cocoaFlagsFromQt(Qt::KeyboardModifiers modifiers)
{
    unsigned cocoa = 0;
    if (modifiers & Qt::MetaModifier)
        cocoa |= kCocoaCommand;
    if (modifiers & Qt::ControlModifier)
        cocoa |= kCocoaControl;
    if (modifiers & Qt::AltModifier)
        cocoa |= kCocoaOption;
    if (modifiers & Qt::ShiftModifier)
        cocoa |= kCocoaShift;
    return cocoa;
}

int qtKeyForKeyCode(int keyCode)
{
    for (const KeyCodeEntry& entry : kKeyCodes) {
        if (entry.keyCode == keyCode)
            return entry.qtKey;
    }
    // 0 can mean "not found" because no row has 0 as its Qt key.
    return 0;
}

int keyCodeForQtKey(int key)
{
    for (const KeyCodeEntry& entry : kKeyCodes) {
        if (entry.qtKey == key)
            return entry.keyCode;
    }
    // The failure value is -1 and not 0, because 0 is the valid key code of A.
    return -1;
}

platform::HotKeyCombination fromStored(const QVariant& stored)
{
    const QVariantMap map = stored.toMap();
    bool ok = false;
    // The ok flag matters: a missing or unreadable entry converts to 0, which would otherwise be
    // taken for the A key. A negative code is what toStored writes for no shortcut.
    const int keyCode = map.value(kKeyCode).toInt(&ok);
    if (!ok || keyCode < 0)
        return {};
    const int key = qtKeyForKeyCode(keyCode);
    if (key == 0)
        return {};
    // modifierFlags wins whenever it is present, even when it is 0; the Carbon value is used only
    // in its absence. For example, keyCode 8 with only modifiers set to kCarbonCommand gives Key_C
    // with MetaModifier.
    const unsigned cocoa = map.contains(kModifierFlags) ? map.value(kModifierFlags).toUInt()
                                                        : cocoaFlagsFromCarbon(map.value(kModifiers).toUInt());
    return {key, qtModifiersFromCocoa(cocoa)};
}

QVariantMap toStored(const platform::HotKeyCombination& combination)
{
    const int keyCode = combination.isEmpty() ? -1 : keyCodeForQtKey(combination.key);
    // A key without a table row, such as Key_Enter, is stored just like an empty combination, so
    // its modifiers are not kept either.
    if (keyCode < 0)
        return {{kKeyCode, -1}, {kModifierFlags, 0}, {kModifiers, 0}};
    const unsigned cocoa = cocoaFlagsFromQt(combination.modifiers);
    QVariantMap stored{{kKeyCode, keyCode},
                       {kModifierFlags, static_cast<qlonglong>(cocoa)},
                       {kModifiers, static_cast<qlonglong>(carbonFlagsFromCocoa(cocoa))}};
    // The character the key types, for keys that type one.
    if (combination.key >= Qt::Key_Space && combination.key <= Qt::Key_AsciiTilde) {
        // In this range Qt key values equal the character codes, so Key_C (0x43) is "C" and is
        // stored as "c". Modifiers play no part: Shift with 2 still stores "2", and both character
        // entries are the same.
        const QString character = QString(QChar(combination.key)).toLower();
        stored.insert(kKeyChars, character);
        stored.insert(kKeyCharsIgnoringModifiers, character);
    }
    return stored;
}

QString textForm(const platform::HotKeyCombination& combination)
{
    if (combination.isEmpty())
        return QStringLiteral("");
    // NativeText follows the platform's and the language's key names, so the result suits display
    // and not storage.
    return QKeySequence(QKeyCombination(combination.modifiers, static_cast<Qt::Key>(combination.key)))
        .toString(QKeySequence::NativeText);
}

QKeySequence menuKeyEquivalent(const QVariant& stored)
{
    const platform::HotKeyCombination combination = fromStored(stored);
    if (combination.isEmpty())
        return {};
    // Shift is left out of the menu's shortcut: a stored Command+Shift+C comes back as Meta+C. The
    // stored combination itself is unchanged.
    const Qt::KeyboardModifiers shown =
        combination.modifiers & (Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier);
    return QKeySequence(QKeyCombination(shown, static_cast<Qt::Key>(combination.key)));
}

} // namespace carvello::app::KeyCombination

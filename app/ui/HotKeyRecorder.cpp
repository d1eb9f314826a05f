/*
 * Lets the user record one hot key and passes the result to the status item. A key press sets
 * keyed_, the end of the recording runs record(), and record() compares the keys with the stored
 * combination before handing them over. keyed_ tells an edit emptied by a starting recording from
 * one emptied by the clear button. If the key release or the loss of focus finds the edit still
 * empty, the stored combination is shown again.
 */
#include "app/ui/HotKeyRecorder.h"

#include "app/KeyCombination.h"

#include <QApplication>
#include <QKeyEvent>

namespace carvello::app::ui {

HotKeyRecorder::HotKeyRecorder(StatusItem& statusItem, StatusItem::HotKey hotKey, QWidget* parent)
    : QKeySequenceEdit(parent), statusItem_(statusItem), hotKey_(hotKey)
{
    setClearButtonEnabled(true);
    setObjectName(StatusItem::settingsKey(hotKey));
    reload();
    connect(this, &QKeySequenceEdit::editingFinished, this, [this] { record(); });
    // A hot key is one combination: recording ends with the first.
    connect(this, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& keys) {
        if (keys.count() > 1)
            setKeySequence(QKeySequence(keys[0]));
        // Emptied by the clear button; a key press empties the edit too, as its recording starts.
        if (keys.isEmpty() && !keyed_)
            record();
    });
}

void HotKeyRecorder::keyPressEvent(QKeyEvent* event)
{
    // Set before the base class runs, because its handler empties the edit and the
    // keySequenceChanged handler would take that for the clear button.
    keyed_ = true;
    QKeySequenceEdit::keyPressEvent(event);
}

void HotKeyRecorder::keyReleaseEvent(QKeyEvent* event)
{
    QKeySequenceEdit::keyReleaseEvent(event);
    keepStoredWhenNothingCame();
}

void HotKeyRecorder::focusOutEvent(QFocusEvent* event)
{
    QKeySequenceEdit::focusOutEvent(event);
    keepStoredWhenNothingCame();
}

void HotKeyRecorder::keepStoredWhenNothingCame()
{
    if (!keyed_ || !keySequence().isEmpty())
        return;
    keyed_ = false;
    reload();
}

void HotKeyRecorder::reload()
{
    const platform::HotKeyCombination stored = statusItem_.storedCombination(hotKey_);
    // Without the blocker, showing an empty stored combination would look like a press of the
    // clear button and start record().
    const QSignalBlocker blocker(this);
    setKeySequence(stored.isEmpty() ? QKeySequence()
                                    : QKeySequence(QKeyCombination(stored.modifiers, static_cast<Qt::Key>(stored.key))));
}

void HotKeyRecorder::record()
{
    const bool keyed = keyed_;
    keyed_ = false;
    const QKeySequence keys = keySequence();
    if (keys.isEmpty() && keyed) {
        reload();
        return;
    }
    platform::HotKeyCombination combination;
    if (!keys.isEmpty()) {
        const QKeyCombination first = keys[0];
        // Without its keypad bit, Ctrl+5 typed on the keypad is the same combination as Ctrl+5
        // typed on the main keys.
        combination = {static_cast<int>(first.key()), first.keyboardModifiers() & ~Qt::KeypadModifier};
    }
    if (combination == statusItem_.storedCombination(hotKey_))
        return;
    // An empty combination skips the key code test, so clearing is not refused.
    if (!combination.isEmpty() && KeyCombination::keyCodeForQtKey(combination.key) < 0) {
        QApplication::beep();
        reload();
    } else {
        statusItem_.recordHotKey(hotKey_, combination);
    }
    if (recorded_)
        recorded_();
}

} // namespace carvello::app::ui

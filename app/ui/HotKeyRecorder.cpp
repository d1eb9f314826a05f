#include "app/ui/HotKeyRecorder.h"

#include "app/KeyCombination.h"

#include <QApplication>
#include <QTimer>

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
        // Empty: the clear button, or the start of a new recording, which empties the edit just
        // before its first key; only the first stays empty once the key press is over.
        if (keys.isEmpty())
            QTimer::singleShot(0, this, [this] {
                if (keySequence().isEmpty())
                    record();
            });
    });
}

void HotKeyRecorder::reload()
{
    const platform::HotKeyCombination stored = statusItem_.storedCombination(hotKey_);
    const QSignalBlocker blocker(this);
    setKeySequence(stored.isEmpty() ? QKeySequence()
                                    : QKeySequence(QKeyCombination(stored.modifiers, static_cast<Qt::Key>(stored.key))));
}

void HotKeyRecorder::record()
{
    const QKeySequence keys = keySequence();
    platform::HotKeyCombination combination;
    if (!keys.isEmpty()) {
        const QKeyCombination first = keys[0];
        combination = {static_cast<int>(first.key()), first.keyboardModifiers() & ~Qt::KeypadModifier};
    }
    if (combination == statusItem_.storedCombination(hotKey_))
        return;
    if (!combination.isEmpty() && KeyCombination::keyCodeForQtKey(combination.key) < 0) {
        QApplication::beep();
        reload();
        return;
    }
    statusItem_.recordHotKey(hotKey_, combination);
}

} // namespace carvello::app::ui

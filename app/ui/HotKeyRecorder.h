#pragma once

#include "app/StatusItem.h"

#include <QKeySequenceEdit>

#include <functional>

namespace carvello::app::ui {

// The recorder of one global hot key: shows the stored combination, records one combination of
// a key with its modifiers and hands it to the status item, which stores and registers it. The
// clear button records none. A key the settings cannot keep is refused with a beep.
class HotKeyRecorder final : public QKeySequenceEdit {
public:
    HotKeyRecorder(StatusItem& statusItem, StatusItem::HotKey hotKey, QWidget* parent = nullptr);

    // Shows the stored combination again.
    void reload();
    // Called after each recording the status item was handed (and after a refused key).
    void setRecorded(std::function<void()> recorded) { recorded_ = std::move(recorded); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void record();
    // A recording that got no key (a modifier alone, or a global hot key that another grab took)
    // leaves the stored combination as it was.
    void keepStoredWhenNothingCame();

    StatusItem& statusItem_;
    StatusItem::HotKey hotKey_;
    std::function<void()> recorded_;
    // Keys are being pressed: an emptied edit is the start of a recording, not the clear button.
    bool keyed_ = false;
};

} // namespace carvello::app::ui

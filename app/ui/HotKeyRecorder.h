#pragma once

#include "app/StatusItem.h"

#include <QKeySequenceEdit>

namespace carvello::app::ui {

// The recorder of one global hot key: shows the stored combination, records one combination of
// a key with its modifiers and hands it to the status item, which stores and registers it. The
// clear button records none. A key the settings cannot keep is refused with a beep.
class HotKeyRecorder final : public QKeySequenceEdit {
public:
    HotKeyRecorder(StatusItem& statusItem, StatusItem::HotKey hotKey, QWidget* parent = nullptr);

    // Shows the stored combination again.
    void reload();

private:
    void record();

    StatusItem& statusItem_;
    StatusItem::HotKey hotKey_;
};

} // namespace carvello::app::ui

#pragma once

#include <QIcon>
#include <QString>

namespace carvello::app::ui {

// The status item's icons by name: "carvello100" (resting) and the blink cycle's "carvello66-2",
// "carvello33-2", "carvello0", "carvello33", "carvello66"; the number is how much of the contact
// card shows. Any other name gives the resting icon.
QIcon statusIcon(const QString& name);

} // namespace carvello::app::ui

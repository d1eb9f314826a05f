#pragma once

#include "app/ui/PaneContext.h"

#include <QWidget>

namespace carvello::app {

// The Google tab of the Storage pane: the account box and status line of the Google sign-in, or,
// while the program has none, a line saying so.
class GooglePane : public QWidget {
    Q_OBJECT
public:
    explicit GooglePane(const PaneContext& context, QWidget* parent = nullptr);
};

} // namespace carvello::app

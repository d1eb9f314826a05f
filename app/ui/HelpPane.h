#pragma once

#include "app/ui/PlaceholderPane.h"

namespace carvello::app {

// Until its feature lands, the pane only says what it will hold.
class HelpPane : public PlaceholderPane {
    Q_OBJECT
public:
    explicit HelpPane(QWidget* parent = nullptr);
};

} // namespace carvello::app

#pragma once

#include "app/ui/PlaceholderPane.h"

namespace carvello::app {

// Until its feature lands, the pane only says what it will hold.
class GooglePane : public PlaceholderPane {
    Q_OBJECT
public:
    explicit GooglePane(QWidget* parent = nullptr);
};

} // namespace carvello::app

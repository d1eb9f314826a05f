#pragma once

#include <QWidget>

namespace carvello::app {

// The first run's pane: what Carvello does and where to begin.
class WelcomePane : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePane(QWidget* parent = nullptr);
};

} // namespace carvello::app

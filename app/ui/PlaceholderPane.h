#pragma once

#include <QWidget>

namespace carvello::app {

// A pane whose feature comes later: its title and one line saying what it will hold.
class PlaceholderPane : public QWidget {
    Q_OBJECT
public:
    PlaceholderPane(const QString& title, const QString& text, QWidget* parent = nullptr);
};

} // namespace carvello::app

#pragma once

#include <QString>

class QWidget;
class QFormLayout;

namespace carvello::platform {
class UserDefaults;
}
namespace carvello::capture::panel {
class BinderSet;
}

namespace carvello::app {

class ConfigurationController;

// What every pane of the configuration window is made with: the controller, the settings and the
// window's binders (every control bound to a settings key joins them, so the window refreshes and
// commits them together).
struct PaneContext {
    ConfigurationController& controller;
    platform::UserDefaults& ud;
    capture::panel::BinderSet& binders;

    // A control bound to a settings key (its value property unless another is named).
    void bind(QWidget* widget, const QString& key, const char* property = nullptr) const;
};

// A bold heading for a group of controls.
QWidget* paneHeading(const QString& text, QWidget* parent);
// A short grey explanation under a heading.
QWidget* paneNote(const QString& text, QWidget* parent);

} // namespace carvello::app

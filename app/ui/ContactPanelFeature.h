#pragma once

#include "app/ShellComponents.h"

#include <functional>
#include <memory>

namespace carvello::platform {
class UserDefaults;
} // namespace carvello::platform

namespace carvello::capture::panel {
class ContactPanelController;
class ToolbarDelegate;
} // namespace carvello::capture::panel

namespace carvello::app {

class CaptureFeature;
class CarvelloAppDelegate;

// The contact panel of the program: the window over the capture's record, with the engine and the
// store of the controller behind its validation, countries and lexicon additions; a capture
// without auto-save now shows it, and its Save runs the capture's save sequence.
class ContactPanelFeature final : public ContactPanelComponent {
public:
    // The controller is reached at each call (it is made after this component). The social-profile
    // scripts run in the capture's script host.
    ContactPanelFeature(platform::UserDefaults& ud, CaptureFeature& capture, std::function<CarvelloAppDelegate*()> controller);
    ~ContactPanelFeature() override;

    capture::panel::ContactPanelController& panel() { return *panel_; }
    capture::panel::ToolbarDelegate& toolbarDelegate() { return *toolbarDelegate_; }

    void setupToolbarForMainWindow() override;
    // The Google group pop-ups follow the sign-in's group list from here on.
    void observeNotifications() override;
    QWindow* visibleWindow() const override;
    void closeCarvello() override;

private:
    class Services;
    class DayliteLists;
    std::function<CarvelloAppDelegate*()> controller_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<DayliteLists> dayliteLists_;
    std::unique_ptr<capture::panel::ToolbarDelegate> toolbarDelegate_;
    std::unique_ptr<capture::panel::ContactPanelController> panel_;
};

} // namespace carvello::app

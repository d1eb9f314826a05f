#pragma once

#include <QStringList>

#include <functional>
#include <memory>

namespace carvello::platform {
class CarvelloBusService;
class TerminationSignals;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::app {

class CaptureFeature;
class CarvelloAppDelegate;
class ContactPanelComponent;

// The desktop program's process, around its controller: one instance per session (the bus name),
// the log file, the start-up phases, and the one quit sequence that a termination signal, the
// session's end or the event loop's end all run. Needs a running Qt application object.
class CarvelloApplication {
public:
    // What the process was started with (without the program's name).
    explicit CarvelloApplication(const QStringList& arguments);
    ~CarvelloApplication();

    // Makes the contact panel over the capture (user-interface code gives it; without it every
    // capture is saved at once). The controller function answers the controller once it is made.
    using PanelMaker = std::function<std::unique_ptr<ContactPanelComponent>(
        platform::UserDefaults& ud, CaptureFeature& capture, std::function<CarvelloAppDelegate*()> controller)>;
    void setPanelMaker(PanelMaker maker) { panelMaker_ = std::move(maker); }

    // Runs the program: when another instance owns the bus name, hands it the arguments and answers
    // 0 (1 when it does not take them); otherwise reopens standard error on the log file, starts
    // the controller, runs the event loop and answers its status (1 after a fatal start-up alert).
    int run();

    // No display at all (neither DISPLAY nor WAYLAND_DISPLAY): the platform plugin to use before
    // the Qt application is made, unless QT_QPA_PLATFORM chose one; "offscreen" or empty.
    static QByteArray platformForEnvironment();

private:
    int handOver();
    void quit();

    QStringList arguments_;
    PanelMaker panelMaker_;
    std::unique_ptr<platform::CarvelloBusService> bus_;
    std::unique_ptr<platform::TerminationSignals> signals_;
    std::unique_ptr<CarvelloAppDelegate> delegate_;
};

} // namespace carvello::app

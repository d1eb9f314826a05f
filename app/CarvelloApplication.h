#pragma once

#include "app/CarvelloAppDelegate.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace carvello::platform {
class CarvelloBusService;
class HotKeyRegistry;
class SoundPlayer;
class TerminationSignals;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::stores {
class SmsProgress;
class ToDoPanel;
class ToDoPanelActions;
} // namespace carvello::stores

namespace carvello::app {

class CaptureFeature;
class CarvelloAppDelegate;
class ContactPanelComponent;
class RequestAlertPresenter;
class StatusItemView;

// The desktop program's process, around its controller: one instance per session (the bus name),
// the log file, the start-up phases, and the one quit sequence that a termination signal, the
// session's end or the event loop's end all run. Needs a running Qt application object.
class CarvelloApplication {
public:
    // The windows the program shows, made by the program (the only part that links Qt Widgets);
    // without them the program runs with no status item, no to-do panel and logged alerts.
    struct Windows {
        std::function<std::unique_ptr<stores::ToDoPanel>(platform::UserDefaults&, stores::ToDoPanelActions&)> makeToDoPanel;
        std::function<void()> beep;
        // The configuration window's component; the function reaches the controller once it exists.
        std::function<std::unique_ptr<ConfigurationComponent>(platform::UserDefaults&,
                                                              std::function<CarvelloAppDelegate*()> controller)>
            makeConfiguration;
        // The SMS progress panel; its stop button calls onStop.
        std::function<std::unique_ptr<stores::SmsProgress>(std::function<void()> onStop)> makeSmsPanel;
        // The contact panel over the capture (without it every capture is saved at once); the
        // controller function answers the controller once it is made.
        std::function<std::unique_ptr<ContactPanelComponent>(platform::UserDefaults&, CaptureFeature&,
                                                             std::function<CarvelloAppDelegate*()> controller)>
            makeContactPanel;
        StatusItemView* statusItem = nullptr; // not owned
        // Makes the request alerts' presenter (the controller owns it).
        std::function<std::unique_ptr<RequestAlertPresenter>()> requestAlerts;
    };

    // What the process was started with (without the program's name).
    explicit CarvelloApplication(const QStringList& arguments);
    CarvelloApplication(const QStringList& arguments, Windows windows);
    ~CarvelloApplication();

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
    Windows windows_;
    std::unique_ptr<platform::CarvelloBusService> bus_;
    // Kept beyond the controller, whose status item grabs the keys and plays nothing itself.
    std::unique_ptr<platform::HotKeyRegistry> hotKeys_;
    std::unique_ptr<platform::SoundPlayer> sounds_;
    std::unique_ptr<StatusItemView> hiddenStatusItem_;
    std::unique_ptr<platform::TerminationSignals> signals_;
    std::unique_ptr<CarvelloAppDelegate> delegate_;
};

} // namespace carvello::app

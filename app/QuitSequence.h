#pragma once

#include <QObject>
#include <QStringList>

namespace carvello::platform {
class UserDefaults;
}
namespace carvello::model {
class CarvelloDataLayer;
}

namespace carvello::app {

class CaptureComponent;
class ConfigurationComponent;
class ContactPanelComponent;
class StatusItemComponent;

// The one way the application ends: close the configuration window, save the address book's
// pending changes, write the lexicon backup, unregister the hot keys, let the capture data go,
// remove the run's transient settings, write the settings, remove the status item, terminate.
// Whatever asks for it (the menu, a signal, the session's end), it runs once.
class QuitSequence {
public:
    QuitSequence(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer,
                 ConfigurationComponent& configuration, ContactPanelComponent& panel, StatusItemComponent& statusItem,
                 CaptureComponent& capture);

    // The sequence; false, doing nothing, when it ran already.
    bool killCarvello();
    // The status menu's quit (and the deferred one): the configuration window and the contact
    // panel are closed first, then the sequence runs (once, however often this is asked, also when
    // the panel's own close asked for a quit).
    void terminateStatusItem();
    // terminateStatusItem one second from now, so that a command's reply leaves first.
    void quitSoon();
    // The end after the uninstall removed the support folder and the settings: the hot keys and
    // the status item go, nothing is written, the application ends; the sequence counts as run.
    void endAfterRemoval();
    bool hasRun() const { return hasRun_; }

    // Every settings key that describes one run and never outlives it.
    static QStringList transientKeys();

private:
    platform::UserDefaults& ud_;
    model::CarvelloDataLayer& dataLayer_;
    ConfigurationComponent& configuration_;
    ContactPanelComponent& panel_;
    StatusItemComponent& statusItem_;
    CaptureComponent& capture_;
    bool hasRun_ = false;
    // The deferred quit's timer lives no longer than the sequence.
    QObject timerContext_;
};

} // namespace carvello::app

#pragma once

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
class StatusItemComponent;

// The one way the application ends: close the configuration window, save the address book's
// pending changes, write the lexicon backup, unregister the hot keys, let the capture data go,
// remove the run's transient settings, write the settings, remove the status item, terminate.
// Whatever asks for it (the menu, a signal, the session's end), it runs once.
class QuitSequence {
public:
    QuitSequence(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer,
                 ConfigurationComponent& configuration, StatusItemComponent& statusItem, CaptureComponent& capture);

    // The sequence; false, doing nothing, when it ran already.
    bool killCarvello();
    bool hasRun() const { return hasRun_; }

    // Every settings key that describes one run and never outlives it.
    static QStringList transientKeys();

private:
    platform::UserDefaults& ud_;
    model::CarvelloDataLayer& dataLayer_;
    ConfigurationComponent& configuration_;
    StatusItemComponent& statusItem_;
    CaptureComponent& capture_;
    bool hasRun_ = false;
};

} // namespace carvello::app

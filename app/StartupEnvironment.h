#pragma once

#include "utilities/ValueTransformers.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QTimer;

namespace carvello::platform {
class UserDefaults;
}
namespace carvello::model {
class CarvelloDataLayer;
}

namespace carvello::app {

// How a start-up phase ended. Aborted: a fatal alert was shown and the application asked to quit;
// the caller ends the program without going on.
enum class StartupStatus { Ready, Aborted };

// The controller's start-up and environment group: the run's facts fixed at start (first use,
// preferences file, system flags, update flags), the settings steps of class initialisation and
// construction, the user's identity and the internet poll.
class StartupEnvironment {
public:
    StartupEnvironment(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer);
    ~StartupEnvironment();

    // Class initialisation, once per process before the controller is made: the user's data folder
    // must be known (else the fatal start-up alert), "bootDebug" from Caps Lock, "isDebug" off, and
    // the logging level from "doLogging" (2, or 0; a level of 2 set from outside turns "doLogging"
    // on). The system-version test of other platforms has no meaning here and counts as passed.
    static StartupStatus initialize(platform::UserDefaults& ud);

    // The value transformers the windows bind through.
    void setupApplicationBehavior();
    const utilities::ValueTransformerRegistry& valueTransformers() const { return transformers_; }

    // "appVersion" (the running version) and "fpu" (first use).
    void recordVersionAndFirstUse();
    // The old single hot key moves to "fromClipboardHotKey"; each of the four hot-key keys without
    // a value takes its factory combination.
    void migrateHotKeys();
    // updateHasOccured from the update flags the last run left.
    void readUpdateFlags();
    // When no store is chosen, the one "storageType" names is.
    void settleStoreFlags();
    // Both system flags hold on every system this runs on.
    void setSystemVersionFlags();

    // The user's identity: "name", "email" and "location" from the settings, the location falling
    // back on the default country, the locale country's name and its code, the name on the
    // account's full name; every "&" of the name reads "and".
    void setWhoAmI();
    QVariantMap whoAmI() const { return whoAmI_; }

    // Tries the Google sign-in again in 5 seconds (one-shot); the action is given.
    void pollForInternet(std::function<void()> attemptLogin);
    bool isPolling() const;

    // The run's facts.
    QString prefFile() const { return prefFile_; }
    bool firstPrefUse() const;
    bool newVersionInUse() const;
    bool bootupDebugging() const;
    QString productName() const;
    bool updateHasOccured() const { return updateHasOccured_; }
    bool isLeopardPlus() const { return isLeopardPlus_; }
    bool isSnowLeopardPlus() const { return isSnowLeopardPlus_; }
    bool hasInternetConnection() const { return hasInternetConnection_; }
    void setHasInternetConnection(bool connected) { hasInternetConnection_ = connected; }
    // The replies of the SMS gateway that are not addresses.
    QStringList ignoredSMSResponses() const { return ignoredSMSResponses_; }
    // The running version ("4.5.0").
    static QString versionInfo();

    // Settings keys of the start-up that describe one run.
    static QStringList transientKeys();

private:
    platform::UserDefaults& ud_;
    model::CarvelloDataLayer& dataLayer_;
    utilities::ValueTransformerRegistry transformers_;
    QString prefFile_;
    QStringList ignoredSMSResponses_;
    QVariantMap whoAmI_;
    std::unique_ptr<QTimer> iPoller_;
    std::function<void()> attemptLogin_;
    bool updateHasOccured_ = false;
    bool isLeopardPlus_ = false;
    bool isSnowLeopardPlus_ = false;
    bool hasInternetConnection_ = false;
};

} // namespace carvello::app

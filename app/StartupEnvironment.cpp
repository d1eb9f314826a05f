/*
 * Settles the settings and facts that the rest of a run reads: the logging level, hot-key and
 * store defaults, the user's identity and the retry timer for the Google sign-in. The static step
 * works on the settings alone, before an object exists; the other steps are separate calls on the
 * same settings. Their results stay in those settings or in members that the getters hand out. The
 * settings and the data layer are held by reference and must outlive the object.
 */
#include "app/StartupEnvironment.h"

#include "app/CarvelloAppDelegate.h"
#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "platform/Bundle.h"
#include "platform/LocaleNames.h"
#include "platform/ModifierKeys.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "utilities/ComputerInfo.h"
#include "utilities/Log.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace carvello::app {

namespace Log = utilities::Log;

namespace {

const QString kClassName = QStringLiteral("CarvelloAppDelegate");

// Turns a null string into an empty one, so the identity map holds non-null text whatever the
// settings lack.
QString textOrEmpty(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

} // namespace

StartupEnvironment::StartupEnvironment(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer)
    : ud_(ud)
    , dataLayer_(dataLayer)
    , prefFile_(ud.filePath())
    , ignoredSMSResponses_({QStringLiteral("No Results Found"), QStringLiteral("Invalid Mobile Number"),
                            QStringLiteral("Unexpected")})
{
}

// Defined here because the header only forward-declares QTimer, and destroying the unique_ptr
// needs the full type.
StartupEnvironment::~StartupEnvironment() = default;

StartupStatus StartupEnvironment::initialize(platform::UserDefaults& ud)
{
    const QString operation = QStringLiteral("initialize");
    // Qt answers an empty path when it cannot determine the location. The test comes first, so an
    // aborted start returns before this function has written a setting.
    if (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).isEmpty()) {
        CarvelloAppDelegate::postAlertSmallTextDoDie(
            QStringLiteral("The User Domain - Application Support is not configured properly on this machine!"),
            QStringLiteral(""), true);
        return StartupStatus::Aborted;
    }

    const bool capsLock = platform::isCapsLockKeyDown();
    // Written for both states of the key, so a true left by an earlier run does not carry over.
    ud.setBoolForKey(capsLock, QStringLiteral("bootDebug"));
    if (capsLock)
        Log::note(kClassName, operation, QStringLiteral("Bootup debugging is ON"));
    ud.setBoolForKey(false, QStringLiteral("isDebug"));

    // With "doLogging" on, whatever level is stored becomes 2. With it off, a stored 2 turns it
    // on, while a stored 1 reaches the last branch and becomes 0. Afterwards the two settings
    // agree.
    if (ud.boolForKey(QStringLiteral("doLogging"))) {
        Log::note(kClassName, operation, QStringLiteral("Logging: ON"));
        ud.setIntegerForKey(2, QStringLiteral("appLogLevel"));
        Log::note(kClassName, operation, QStringLiteral("Verbose Logging was set ON"));
    } else if (ud.integerForKey(QStringLiteral("appLogLevel")) == 2) {
        ud.setBoolForKey(true, QStringLiteral("doLogging"));
        Log::note(kClassName, operation, QStringLiteral("Logging: ON"));
    } else {
        Log::note(kClassName, operation, QStringLiteral("Logging: OFF"));
        Log::note(kClassName, operation, QStringLiteral("Set Logging OFF"));
        ud.setIntegerForKey(0, QStringLiteral("appLogLevel"));
    }
    return StartupStatus::Ready;
}

void StartupEnvironment::setupApplicationBehavior()
{
    utilities::registerApplicationTransformers(transformers_);
}

void StartupEnvironment::recordVersionAndFirstUse()
{
    ud_.setStringForKey(platform::Bundle::version(), QStringLiteral("appVersion"));
    ud_.setBoolForKey(firstPrefUse(), QStringLiteral("fpu"));
}

void StartupEnvironment::migrateHotKeys()
{
    const QString oldKey = QStringLiteral("hotKey");
    const QVariant old = ud_.objectForKey(oldKey);
    // The move comes before the defaults are filled in, so the loop below finds the migrated
    // combination and keeps it. It also replaces a value already stored under the new key.
    if (old.isValid()) {
        ud_.setObjectForKey(old, QStringLiteral("fromClipboardHotKey"));
        ud_.removeObjectForKey(oldKey);
    }
    const std::pair<const char*, const char*> pairs[] = {{"fromClipboardHotKey", "initialHotKey"},
                                                         {"blankContactHotKey", "initialBlankHotKey"},
                                                         {"todoFromClipboardHotKey", "initialToDoHotKey"},
                                                         {"blankToDoHotKey", "initialBlankToDoHotKey"}};
    for (const auto& [key, initial] : pairs) {
        // Only a key without a value is filled, so a combination the user recorded survives each
        // start.
        if (!ud_.objectForKey(QString::fromLatin1(key)).isValid())
            ud_.setObjectForKey(ud_.objectForKey(QString::fromLatin1(initial)), QString::fromLatin1(key));
    }
}

void StartupEnvironment::readUpdateFlags()
{
    // Both flags must be set; one alone does not count as an update. They are read here, not
    // cleared.
    updateHasOccured_ = ud_.boolForKey(QStringLiteral("updateWillBeInstalled"))
                        && ud_.boolForKey(QStringLiteral("updateWillRelaunch"));
    if (updateHasOccured_ && Log::appLogLevel() == 2)
        Log::logAlways(QStringLiteral("An update has occured."));
}

void StartupEnvironment::settleStoreFlags()
{
    qlonglong chosen = 0;
    // The flags are added up as integers, so one chosen store is enough to leave all four as they
    // are.
    for (const char* key : {"useAddressBook", "useDaylite", "useEntourage", "useGoogleContacts"})
        chosen += ud_.integerForKey(QString::fromLatin1(key));
    if (chosen != 0)
        return;
    // A storageType of 2 switches on "useEntourage" alone; 0 and numbers outside 1 to 3 fall to
    // the address book, so one flag is set in every case.
    switch (ud_.integerForKey(QStringLiteral("storageType"))) {
    case 1: ud_.setBoolForKey(true, QStringLiteral("useDaylite")); break;
    case 2: ud_.setBoolForKey(true, QStringLiteral("useEntourage")); break;
    case 3: ud_.setBoolForKey(true, QStringLiteral("useGoogleContacts")); break;
    default: ud_.setBoolForKey(true, QStringLiteral("useAddressBook")); break;
    }
}

void StartupEnvironment::setSystemVersionFlags()
{
    // The other platform's version checks chose between two generations of its components; this
    // system has the later generation only.
    isLeopardPlus_ = true;
    isSnowLeopardPlus_ = true;
}

void StartupEnvironment::setWhoAmI()
{
    QString name = textOrEmpty(ud_.stringForKey(QStringLiteral("cvUserName")));
    const QString email = textOrEmpty(ud_.stringForKey(QStringLiteral("cvEmail")));
    QString location = textOrEmpty(ud_.stringForKey(QStringLiteral("cvLocation")));

    if (location.isEmpty())
        location = textOrEmpty(ud_.stringForKey(QStringLiteral("defaultCountry")));
    if (location.isEmpty()) {
        const QString code = platform::LocaleNames::currentCountryCode();
        const model::Country* country =
            model::Country::lookupByISOInContext(code, dataLayer_.managedObjectContext());
        // A code the lookup does not find and a country without a name both leave the location
        // empty, and the bare code is used instead.
        location = country ? textOrEmpty(country->name()) : QString();
        if (location.isEmpty())
            location = textOrEmpty(code);
    }

    // The placeholder counts as no name. The replacement below comes after the fallback, so it
    // covers the account's name too: "Smith & Jones" becomes "Smith and Jones".
    if (name.isEmpty() || name == QLatin1String("No Assigned Name"))
        name = textOrEmpty(utilities::ComputerInfo().fullUserName());
    // The name is the user's own text: "&" is replaced as it stands, never read as a pattern.
    name.replace(QLatin1String("&"), QLatin1String("and"), Qt::CaseInsensitive);

    whoAmI_ = {{QStringLiteral("name"), name}, {QStringLiteral("email"), email}, {QStringLiteral("location"), location}};
}

void StartupEnvironment::pollForInternet(std::function<void()> attemptLogin)
{
    // One timer for the run, armed again by each call (also from within its own tick), so the
    // ticks never pile up.
    attemptLogin_ = std::move(attemptLogin);
    // The timer is made and connected on the first call only. Starting it while it runs begins the
    // 5000 ms anew, so a second call 3 seconds into the wait moves the tick to 8 seconds after the
    // first call. The object owns the timer, so no tick comes after its end.
    if (!iPoller_) {
        iPoller_ = std::make_unique<QTimer>();
        iPoller_->setSingleShot(true);
        iPoller_->setInterval(5000);
        QObject::connect(iPoller_.get(), &QTimer::timeout, [this]() {
            if (attemptLogin_)
                attemptLogin_();
        });
    }
    iPoller_->start();
}

// False before the first poll and again once a tick has fired, unless that tick armed the timer
// anew.
bool StartupEnvironment::isPolling() const { return iPoller_ && iPoller_->isActive(); }

bool StartupEnvironment::firstPrefUse() const { return dataLayer_.firstPrefUse(); }
bool StartupEnvironment::newVersionInUse() const { return dataLayer_.newVersionInUse(); }
bool StartupEnvironment::bootupDebugging() const { return dataLayer_.bootupDebugging(); }
QString StartupEnvironment::productName() const { return dataLayer_.productName(); }

QString StartupEnvironment::versionInfo() { return platform::Bundle::version(); }

QStringList StartupEnvironment::transientKeys()
{
    // "appLogLevel" can be dropped between runs because initialize derives it again from
    // "doLogging".
    return {QStringLiteral("bootDebug"),   QStringLiteral("isDebug"),    QStringLiteral("appVersion"),
            QStringLiteral("fpu"),         QStringLiteral("guiScriptingEnabled"), QStringLiteral("macCountry"),
            QStringLiteral("macLanguage"), QStringLiteral("appLogLevel")};
}

} // namespace carvello::app

/*
 * Takes the program from its command line to its exit status. run() claims the bus name; when
 * another instance holds it, the command line goes to that instance and this process ends.
 * Otherwise run() builds the feature components, connects them by callbacks, hands them to the
 * delegate, takes the delegate through its start-up phases and enters the event loop. The
 * components exist before the delegate that will own them, so callbacks look delegate_ up when
 * they are called instead of capturing the delegate itself. Signals, the end of the session and
 * the end of the loop all lead to quit().
 */
#include "app/CarvelloApplication.h"
#include "app/DesktopComponents.h"

#include "app/CaptureFeature.h"
#include "app/CarvelloAppDelegate.h"
#include "app/GoogleFeature.h"
#include "app/help/UpdateCheck.h"
#include "platform/Bundle.h"
#include "capture/SaveSequence.h"
#include "stores/google/GoogleContactsStore.h"
#include "app/OtherStores.h"
#include "stores/daylite/DayliteSave.h"
#include "app/PostProcessing.h"
#include "app/SmsStores.h"
#include "stores/AddressBookComponent.h"
#include "app/StatusItem.h"
#include "stores/todos/EntourageTaskStore.h"
#include "capture/ScriptingCommands.h"
#include "model/CarvelloDataLayer.h"
#include "platform/CarvelloBus.h"
#include "platform/CarvelloBusService.h"
#include "platform/HotKeys.h"
#include "platform/Sounds.h"
#include "platform/SupportPaths.h"
#include "platform/TerminationSignals.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace carvello::app {

namespace Log = utilities::Log;
using platform::CarvelloBusService;
using utilities::format;

namespace {

// How long a second start waits for the running one to take its command line (the running one
// answers once its own start-up finished).
constexpr int kHandOverTimeoutMs = 30000;
// Sent by handOver() and matched by the dispatcher in run(), so both ends must use the same text.
const QString kHandleCommandLine = QStringLiteral("handleCommandLine");

// The status item of a program without a tray: nothing is shown.
class HiddenStatusItemView final : public StatusItemView {
public:
    void setHandlers(Handlers) override {}
    bool show(const QString&, const QString&) override { return false; }
    void setIcon(const QString&) override {}
    void setItemTitle(int, const QString&) override {}
    void setItemKeyEquivalent(int, const QKeySequence&) override {}
    void setScripts(const QStringList&, const QString&) override {}
    void remove() override {}
    QRect statusItemFrame() const override { return {}; }
};

} // namespace

// With no window factories, run() uses the hidden status item and leaves the panel and
// configuration components empty, which the delegate fills with their do-nothing forms.
CarvelloApplication::CarvelloApplication(const QStringList& arguments)
    : CarvelloApplication(arguments, Windows())
{
}

// Making the bus service claims nothing yet; the name is taken in run().
CarvelloApplication::CarvelloApplication(const QStringList& arguments, Windows windows)
    : arguments_(arguments)
    , windows_(std::move(windows))
    , bus_(std::make_unique<CarvelloBusService>())
{
}

CarvelloApplication::~CarvelloApplication() = default;

// An empty result leaves the choice of platform to Qt. With DISPLAY unset and WAYLAND_DISPLAY set
// to "", the result is "offscreen"; one non-empty display variable is enough to get the empty
// result. The answer is of use only before the QGuiApplication is made, since Qt loads its
// platform plugin there.
QByteArray CarvelloApplication::platformForEnvironment()
{
    // An explicit choice wins, because Qt reads this variable itself.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QByteArrayLiteral("offscreen");
    return {};
}

// The result is the exit status of the second start: 0 when the running instance took the command
// line, 1 when it did not.
int CarvelloApplication::handOver()
{
    // The whole list travels as one argument; the dispatcher on the other side unpacks it with
    // first().toStringList().
    const platform::ScriptRun run =
        platform::CarvelloBus::sendCommand(kHandleCommandLine, QVariant(arguments_),
                                           {{QStringLiteral("workingDirectory"), QDir::currentPath()}}, {},
                                           kHandOverTimeoutMs);
    // Standard error has not been redirected to the log at this point, so the message reaches
    // whoever started this process.
    if (!run.succeeded()) {
        std::fprintf(stderr, "carvello: the running Carvello did not take the command line: %s\n",
                     qPrintable(run.errorInfo.value(platform::kScriptErrorMessage).toString()));
        return 1;
    }
    return 0;
}

// Needs the Qt application object to exist already, as its signals are connected here. Returns the
// hand-over's status for a second start, 1 when class initialisation or init() does not end Ready,
// else the status of the event loop.
int CarvelloApplication::run()
{
    // A termination signal from the moment others can see the name on: during the start-up it is
    // kept, and the quit sequence runs as soon as the start-up is over. The handler comes before
    // the name, so a signal sent the moment the name shows never meets the default action.
    signals_ = std::make_unique<platform::TerminationSignals>();
    QObject::connect(signals_.get(), &platform::TerminationSignals::terminationRequested, [this](int number) {
        Log::diagnostic("Signal %i: quitting", static_cast<qlonglong>(number));
        // A signal arriving during init(), for example, only sets quitWhenRunning_; the quit
        // sequence then never meets a half-started delegate.
        if (!running_) {
            quitWhenRunning_ = true;
            return;
        }
        quit();
    });

    // The name is claimed before anything else is started, so that a second start leaves the
    // running one's log and store alone.
    const CarvelloBusService::Claim claim = bus_->claim();
    if (claim == CarvelloBusService::Claim::Taken) {
        signals_.reset(); // a hand-over ends as signals usually end a program
        return handOver();
    }

    if (!Log::redirectStandardErrorToLogFile())
        std::fprintf(stderr, "carvello: cannot open the log file %s\n", qPrintable(platform::SupportPaths::logFile()));
    if (claim == CarvelloBusService::Claim::NoBus)
        Log::logAlways(QStringLiteral("No session bus: Carvello runs without its bus name and commands."));

    platform::UserDefaults& ud = platform::UserDefaults::standardUserDefaults();
    Log::setSettings(&ud);
    // Asked before initialize(), because once something writes the settings the file exists and a
    // first use can no longer be told from a later one.
    const bool firstUse = CarvelloAppDelegate::settingsFileIsMissing(ud);
    if (CarvelloAppDelegate::initialize(ud) != StartupStatus::Ready)
        return 1;
    CarvelloAppDelegate::Components components;
    components.installable = std::make_unique<DesktopComponents>(DesktopComponents::standardOptions());
    OtherStores::Options storeOptions;
    storeOptions.makeToDoPanel = windows_.makeToDoPanel;
    storeOptions.beep = windows_.beep;
    storeOptions.entourageTasks = std::make_unique<stores::EntourageTaskStore>();
    // The DayLite component is the capture's, made just below.
    auto captureHolder = std::make_shared<CaptureFeature*>(nullptr);
    // The other stores and the capture feature need each other, so one link has to be filled in
    // late. The lambda shares the holder, sees the pointer put into it further down, and returns
    // nullptr until then.
    storeOptions.dayliteTasks = std::make_unique<stores::daylite::DayliteTaskStore>(
        [captureHolder]() -> stores::daylite::DayliteComponent* { return *captureHolder ? &(*captureHolder)->daylite() : nullptr; }, ud);
    auto otherStores = std::make_unique<OtherStores>(ud, std::move(storeOptions));
    CaptureFeature::Services services;
    // Gives nullptr not only before the delegate exists but also until awakeFromNib() has made the
    // engine.
    services.engine = [this] { return delegate_ ? delegate_->carvelloTool() : nullptr; };
    services.formatPhone = [this](const QString& phone) { return delegate_ ? delegate_->formatAsPhoneNumber(phone) : phone; };
    services.quit = [this] {
        if (delegate_)
            delegate_->terminateStatusItem();
    };
    services.loadCountryData = [this] {
        if (delegate_)
            delegate_->dataLayer().loadCountryData();
    };
    // A plain pointer: ownership moves into the components later, but moving a unique_ptr leaves
    // the object where it is, so the pointer stays valid.
    services.otherStores = otherStores.get();
    services.makeSmsPanel = windows_.makeSmsPanel;
    services.beep = windows_.beep;
    sounds_ = platform::makeDefaultSoundPlayer(utilities::VoruDori::soundFolders());
    services.playSound = [this](const QString& name) { sounds_->playSound(name); };
    // The save's alerts hang on the panel while it shows.
    services.requestAlert = [this](const QString& message, const QString& smallText) {
        if (delegate_)
            delegate_->postRequestAlertSmallTextDoDie(message, smallText, false);
    };
    auto captureFeature = std::make_unique<CaptureFeature>(ud, std::move(services));
    // Taken before the feature is moved into the components, since the hooks, the status item and
    // the dispatcher below still need it.
    CaptureFeature* capture = captureFeature.get();
    *captureHolder = capture;
    if (windows_.makeContactPanel)
        components.panel = windows_.makeContactPanel(ud, *capture, [this] { return delegate_.get(); });
    components.capture = std::move(captureFeature);

    // Kept as a member because the status item works with this registry and lives on in the
    // delegate.
    hotKeys_ = platform::makeDefaultHotKeyRegistry();
    StatusItemView* view = windows_.statusItem;
    if (!view) {
        hiddenStatusItem_ = std::make_unique<HiddenStatusItemView>();
        view = hiddenStatusItem_.get();
    }
    OtherStores* toDos = otherStores.get();
    StatusItem::Operations operations;
    // The operations that use delegate_ without a test rely on being triggered only once the
    // delegate has been made.
    operations.carvelloFromClipboard = [this] { delegate_->carvelloFromClipboard(); };
    operations.carvelloBlankContact = [this] { delegate_->carvelloBlankContact(); };
    operations.toDoFromClipboard = [toDos] { toDos->toDoFromClipboard(); };
    operations.blankToDo = [toDos] { toDos->blankToDo(); };
    operations.configure = [this] { delegate_->configure(false); };
    operations.terminateStatusItem = [this] { delegate_->terminateStatusItem(); };
    // The menu is rebuilt before the names are read, so the list reflects the scripts as they are
    // at the time of the call.
    operations.buildScriptNames = [capture] {
        capture->postProcessing().buildScriptsMenu();
        return capture->postProcessing().scriptNames();
    };
    // A hot key recorded in the configuration window that cannot be had is told on that window.
    operations.postAlert = [this](const QString& message, const QString& smallText) {
        if (delegate_)
            delegate_->postRequestAlertSmallTextDoDie(message, smallText, false);
        else
            CarvelloAppDelegate::postAlertSmallTextDoDie(message, smallText, false);
    };
    // The SMS submenu offers the chosen store's groups to users in the USA.
    operations.smsGroups = [this, &ud] {
        if (!delegate_ || !delegate_->addressBook().isUSAUser())
            return QStringList();
        // storageType is read at each call, so a change of store takes effect without new wiring.
        return SmsStores::of(*delegate_).smsGroups(static_cast<int>(ud.integerForKey(QStringLiteral("storageType"))));
    };
    operations.smsUpdate = [this, &ud](const QString& name) {
        if (delegate_)
            SmsStores::of(*delegate_).smsUpdate(static_cast<int>(ud.integerForKey(QStringLiteral("storageType"))), name);
    };
    auto statusItem = std::make_unique<StatusItem>(ud, *hotKeys_, *view, std::move(operations));
    toDos->setStatusItemFrame([item = statusItem.get()] { return item->statusItemFrame(); });
    components.statusItem = std::move(statusItem);
    GoogleFeature::Services google;
    google.configure = [this](bool welcome) {
        if (delegate_)
            delegate_->configure(welcome);
    };
    google.beep = windows_.beep;
    google.storagePrefs = [this] {
        if (delegate_)
            delegate_->storagePrefs(QStringLiteral("google"));
    };
    google.quit = [this] {
        if (delegate_)
            delegate_->terminateStatusItem();
    };
    google.pollForInternet = [this] {
        if (delegate_)
            delegate_->pollForInternet();
    };
    auto googleFeature = std::make_unique<GoogleFeature>(ud, std::move(google));
    GoogleFeature* googleSignIn = googleFeature.get();
    capture->saveSequence().addStore(std::make_unique<stores::google::GoogleContactsStore>(googleSignIn->signIn()));
    capture->hooks().googleCheck = [googleSignIn] { return googleSignIn->googleCheck(); };
    // A new record's store choice reaches the Address Book first and Google after the other stores.
    capture->hooks().changeDatabases = [this, &ud, other = capture->hooks().changeDatabases, googleSignIn](const QVariantMap& record) {
        // With useAddressBook off and useMultiDB on, a record whose storeInAddressBook is true
        // loads the groups; one where it is false or absent does not.
        if (delegate_
            && (ud.boolForKey(QStringLiteral("useAddressBook"))
                || (ud.boolForKey(QStringLiteral("useMultiDB")) && record.value(QStringLiteral("storeInAddressBook")).toBool()))) {
            delegate_->addressBook().loadABGroups();
            delegate_->addressBook().loadABSMSGroups();
        }
        // The hook that was in place before this one, captured ahead of the assignment; without
        // this call its work would be lost.
        if (other)
            other(record);
        googleSignIn->changeDatabases(record);
    };
    components.googleSignIn = std::move(googleFeature);
    components.otherStores = std::move(otherStores);
    if (windows_.makeConfiguration)
        components.configuration = windows_.makeConfiguration(ud, [this] { return delegate_.get(); });
    if (windows_.requestAlerts)
        components.requestAlerts = windows_.requestAlerts();
    UpdateSettings::Options updateOptions;
    updateOptions.currentVersion = platform::Bundle::version();
    components.updates = std::make_unique<UpdateSettings>(ud, updateOptions, [this](const QString& message, const QString& small) {
        if (delegate_)
            delegate_->postRequestAlertSmallTextDoDie(message, small, false);
    });
    // delegate_ is assigned only after the constructor returns, so a callback fired during
    // construction still finds it null.
    delegate_ = std::make_unique<CarvelloAppDelegate>(ud, firstUse, std::move(components));
    delegate_->help().services().beep = windows_.beep;
    // A settings file that could not be read is kept aside; the user is told once, and the run goes
    // on with the factory settings.
    if (!ud.damageReport().isNull())
        CarvelloAppDelegate::postAlertSmallTextDoDie(QStringLiteral("Your Carvello settings could not be read."),
                                                     ud.damageReport(), false);

    // From here on every way of ending goes through the quit sequence.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(gui, &QGuiApplication::commitDataRequest, gui, [this](QSessionManager&) { quit(); },
                         Qt::DirectConnection);
    // Several of these routes can fire for one ending; killCarvello() runs its sequence once, so
    // further calls add nothing.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [this]() { quit(); });

    // init() has already shown its fatal alert by now, so only the status is left to return; the
    // later phases need the data layer it brings up.
    if (delegate_->init() != StartupStatus::Ready)
        return 1;
    delegate_->awakeFromNib();
    delegate_->applicationDidFinishLaunching();

    // Set only after the start-up phases, so commands meet a delegate with its engine and data
    // layer in place. Scripting commands are tried first, then the handed-over command line; other
    // names get an unknown-method error.
    bus_->setDispatcher([this, capture](const QString& method, const QVariantList& arguments) {
        if (capture::ScriptingCommands::commandNames().contains(method)) {
            const auto outcome = capture->scriptingCommands().perform(method, platform::CarvelloBus::plainArguments(arguments));
            if (outcome == capture::ScriptingCommands::Outcome::BadArgument)
                return CarvelloBusService::Reply::failure(
                    platform::CarvelloBus::badArgumentErrorName(),
                    format("The direct parameter of %@ is missing or of the wrong kind.", method));
            return CarvelloBusService::Reply();
        }
        if (method == kHandleCommandLine) {
            // The test comes first because first() must not be called on an empty list; a call
            // without arguments counts as an empty command line.
            delegate_->handleCommandLine(arguments.isEmpty() ? QStringList() : arguments.first().toStringList());
            return CarvelloBusService::Reply();
        }
        return CarvelloBusService::Reply::failure(CarvelloBusService::unknownMethodErrorName(),
                                                  format("Carvello has no command %@.", method));
    });
    // This start's own arguments take the same path as those handed over by a later start.
    if (!arguments_.isEmpty())
        delegate_->handleCommandLine(arguments_);

    // Set before quitWhenRunning_ is looked at, so a request is either already noted there or goes
    // straight to quit().
    running_ = true;
    if (quitWhenRunning_)
        quit(); // the loop ends as soon as it starts
    const int status = QCoreApplication::exec();
    // The name is released only after the quit sequence, so a new start cannot claim it while this
    // one is still finishing its work.
    quit();
    bus_->release();
    return status;
}

// Does nothing while there is no delegate, as there is then nothing to shut down.
void CarvelloApplication::quit()
{
    if (delegate_)
        delegate_->killCarvello();
}

} // namespace carvello::app

/*
 * Brings the application up in stages and hands its end to the quit sequence. The constructor
 * builds the parts and connects the help functions; init prepares settings, folders and the data
 * store; awakeFromNib sets up the windows and makes the engine; applicationDidFinishLaunching does
 * the online check and the first-use installation. The order counts, since the engine takes the
 * data context that init opens. A component that is not supplied gets a default, except capture_,
 * for which the lookup methods fall back on captureCore_. A start that fails while the data store
 * is prepared records the reason, shows it and returns Aborted.
 */
#include "app/CarvelloAppDelegate.h"

#include "app/FactoryDefaults.h"
#include "app/MachineLog.h"
#include "app/QuitSequence.h"
#include "app/SupportFolder.h"
#include "capture/ContactRecord.h"
#include "engine/CarvelloTool.h"
#include "model/CarvelloDataLayer.h"
#include "model/Country.h"
#include "model/DataImporter.h"
#include "model/OmbrelOwner.h"
#include "model/PhoneFormat.h"
#include "platform/LocaleNames.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "stores/AddressBookComponent.h"
#include "stores/addressbook/CarvelloAddressBook.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace carvello::app {

namespace Log = utilities::Log;
namespace LocaleNames = platform::LocaleNames;
using model::CarvelloDataLayer;
using model::Country;
using model::DataImporter;
using utilities::format;

namespace {

const QString kClassName = QStringLiteral("CarvelloAppDelegate");
// Used while the settings hold no support address.
const QString kDefaultSupportEmail = QStringLiteral("support@velmora.com");
// The import's limitation argument, which it does not use.
constexpr int kImportLimitation = 25;

// Says which country stands in for a locale that names none.
void logCountryFallback()
{
    if (!LocaleNames::localeCountryCode().isEmpty())
        return;
    Log::logAlways(format("Locale %@ names no country; using %@ (time zone %@)", LocaleNames::currentLocaleID(),
                          LocaleNames::currentCountryCode(),
                          QString::fromUtf8(QTimeZone::systemTimeZone().id())));
}

QStringList sortedLocaleIDs()
{
    QStringList ids = LocaleNames::availableLocaleIDs();
    // Ignoring case keeps capitals from sorting ahead of small letters, as they would by character
    // code. Ids that differ only in case count as equal and may come in either order.
    std::sort(ids.begin(), ids.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return ids;
}

// The result is never null, so the delegate calls its components without testing them.
template <class T, class Default>
std::unique_ptr<T> orDefault(std::unique_ptr<T> given)
{
    return given ? std::move(given) : std::make_unique<Default>();
}

} // namespace

void NoCapture::handleCommandLine(const QStringList& arguments)
{
    Log::diagnostic("Command line handed over: %@", arguments.join(QLatin1Char(' ')));
}

CarvelloAppDelegate::CarvelloAppDelegate()
    : CarvelloAppDelegate(platform::UserDefaults::standardUserDefaults())
{
}

// The missing file is looked for before the other constructor builds any part, since a part that
// saved a setting could bring the file into being and hide the first use.
CarvelloAppDelegate::CarvelloAppDelegate(platform::UserDefaults& ud)
    : CarvelloAppDelegate(ud, settingsFileIsMissing(ud))
{
}

// The engine lambda reads carvelloTool_ when it is called, so it gives null until awakeFromNib has
// made the tool. The support folder, the quit sequence and the alerts dereference components while
// they are being built, so those members must be initialised earlier; C++ takes that order from
// the class declaration and not from this list.
CarvelloAppDelegate::CarvelloAppDelegate(platform::UserDefaults& ud, bool firstPrefUse, Components components)
    : ud_(ud)
    , dataLayer_(std::make_unique<CarvelloDataLayer>(ud, firstPrefUse))
    , startup_(std::make_unique<StartupEnvironment>(ud, *dataLayer_))
    , addressBook_(std::make_unique<stores::AddressBookComponent>(*dataLayer_))
    , phoneFormats_(std::make_unique<model::BuiltInPhoneFormats>())
    , statusItem_(orDefault<StatusItemComponent, NoStatusItem>(std::move(components.statusItem)))
    , panel_(orDefault<ContactPanelComponent, NoContactPanel>(std::move(components.panel)))
    , configuration_(orDefault<ConfigurationComponent, NoConfigurationWindow>(std::move(components.configuration)))
    , installable_(orDefault<InstallableComponents, NoInstallableComponents>(std::move(components.installable)))
    , otherStores_(orDefault<OtherStoresComponent, NoOtherStores>(std::move(components.otherStores)))
    , googleSignIn_(orDefault<GoogleSignInComponent, NoGoogleSignIn>(std::move(components.googleSignIn)))
    , updates_(orDefault<UpdatesComponent, NoUpdates>(std::move(components.updates)))
    , capture_(std::move(components.capture))
    , captureCore_(std::make_unique<CaptureCore>(
          ud, *dataLayer_, [this] { return carvelloTool_.get(); },
          [this](const QString& phone) { return formatAsPhoneNumber(phone); }))
    , machineFacts_(orDefault<MachineFacts, SystemMachineFacts>(std::move(components.machineFacts)))
    , supportFolder_(std::make_unique<SupportFolder>(ud, *dataLayer_, *installable_))
    , quitSequence_(std::make_unique<QuitSequence>(ud, *dataLayer_, *configuration_, *panel_, *statusItem_, captureComponent()))
    , requestAlerts_(orDefault<RequestAlertPresenter, LoggingRequestAlertPresenter>(std::move(components.requestAlerts)))
    , alerts_(std::make_unique<Alerts>(
          *requestAlerts_, [this] { return panel_->visibleWindow(); }, [this] { return configuration_->visibleWindow(); }))
{
    // The earlier log settings are kept so that the destructor can put them back.
    previousLogSettings_ = Log::setSettings(&ud_);
    HelpServices help;
    help.whoAmI = [this] { return whoAmI(); };
    // Asks the sign-in component for the connection, stores the answer in startup_ and reports it
    // from there, so the rest of the program sees the same result as the help window.
    help.testInternetConnection = [this] {
        startup_->setHasInternetConnection(googleSignIn_->setHasInternetConnection());
        return hasInternetConnection();
    };
    // requestAlert goes through the alerts that can attach to a visible window, while alert below
    // runs modally on its own. Both pass false for doDie, so a message from the help functions
    // does not end the program.
    help.requestAlert = [this](const QString& message, const QString& small) {
        postRequestAlertSmallTextDoDie(message, small, false);
    };
    help.alert = [](const QString& message, const QString& small) { postAlertSmallTextDoDie(message, small, false); };
    help.supportEmailAddress = [this] { return supportEmailAddress(); };
    help.versionInfo = [] { return StartupEnvironment::versionInfo(); };
    help.openUrl = [](const QUrl& url) { return utilities::VoruDori::openURL(url); };
    help.sendMail = [this](const QString& to, const QString& subject, const QString& body) {
        utilities::VoruDori::sendMailToCcBccSubjectBody(to, QStringLiteral(""), QStringLiteral(""), subject, body, ud_);
    };
    // The record is looked up at each call, so the text comes from the capture component when it
    // has a record and from captureCore_ otherwise.
    help.originalData = [this] { return captureRecord().state().originalData; };
    help.txtResults = [this] { return captureRecord().state().txtResults(); };
    // Without a current country the limits keep the default values of CountryLimits.
    help.countryLimits = [this] {
        CountryLimits limits;
        if (const model::Country* country = dataLayer_->curCountry()) {
            limits.minAreaCode = static_cast<int>(country->minAreaCode());
            limits.maxAreaCode = static_cast<int>(country->maxAreaCode());
            limits.minPhoneNumber = static_cast<int>(country->minPhoneNumber());
            limits.maxPhoneNumber = static_cast<int>(country->maxPhoneNumber());
            limits.minPostalCode = static_cast<int>(country->minPostalCode());
            limits.maxPostalCode = static_cast<int>(country->maxPostalCode());
        }
        return limits;
    };
    // The cast also gives null when there is no application object at all; the text is then
    // dropped.
    help.setClipboardText = [](const QString& text) {
        // Only where there is a desktop clipboard (not in a program without windows).
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::clipboard()->setText(text);
    };
    help.removeComponents = [this] { return removeComponents(); };
    help.terminate = [this] { terminateAfterRemoval(); };
    help.logFile = [] { return platform::SupportPaths::logFile(); };
    help_ = std::make_unique<HelpCenter>(ud_, std::move(help));
    stores::CarvelloAddressBook::setPhoneFormatter([this](const QString& phone) { return formatAsPhoneNumber(phone); });
}

// Takes back the two process-wide settings made by the constructor. The address book's formatter
// holds this and the log settings point at ud_, so leaving them in place would let later calls
// reach objects that may be gone.
CarvelloAppDelegate::~CarvelloAppDelegate()
{
    stores::CarvelloAddressBook::setPhoneFormatter({});
    Log::setSettings(previousLogSettings_);
}

// captureCore_ steps in both when there is no capture component and when the component has no
// record of its own. The two methods below decide the same way for their own part, so a component
// that offers only some parts is combined with the core's remaining ones.
capture::ContactRecord& CarvelloAppDelegate::captureRecord()
{
    capture::ContactRecord* record = capture_ ? capture_->parts().record : nullptr;
    return record ? *record : captureCore_->record();
}

capture::CaptureSources& CarvelloAppDelegate::captureSources()
{
    capture::CaptureSources* sources = capture_ ? capture_->parts().sources : nullptr;
    return sources ? *sources : captureCore_->sources();
}

capture::TextPreparation& CarvelloAppDelegate::capturePreparation()
{
    capture::TextPreparation* preparation = capture_ ? capture_->parts().preparation : nullptr;
    return preparation ? *preparation : captureCore_->preparation();
}

// Only existence counts: an empty settings file is not a first use.
bool CarvelloAppDelegate::settingsFileIsMissing(const platform::UserDefaults& ud)
{
    return !QFileInfo::exists(ud.filePath());
}

StartupStatus CarvelloAppDelegate::initialize(platform::UserDefaults& ud)
{
    return StartupEnvironment::initialize(ud);
}

// A null source brings back the built-in formats, so phoneFormats_ is never left null. The formats
// are imported by setupCoreDataEnvironment, so a source set after init comes too late for that
// import.
void CarvelloAppDelegate::setPhoneFormatSource(std::unique_ptr<model::PhoneFormatSource> source)
{
    phoneFormats_ = source ? std::move(source) : std::make_unique<model::BuiltInPhoneFormats>();
}

// An address stored as an empty string counts as not set.
QString CarvelloAppDelegate::supportEmailAddress() const
{
    const QString address = ud_.stringForKey(kSupportEmailKey);
    return address.isEmpty() ? kDefaultSupportEmail : address;
}

QString CarvelloAppDelegate::datafilePath() const { return supportFolder_->datafilePath(); }

// First stage of the start, run before awakeFromNib. The support folder is checked before the data
// store is opened, and the result of that last step is the result of the whole stage: Aborted
// means that abortStartup has already recorded and shown the reason.
StartupStatus CarvelloAppDelegate::init()
{
    const QString operation = QStringLiteral("init");
    StartupEnvironment& startup = *startup_;
    const bool tracing = startup.bootupDebugging();
    if (tracing)
        Log::entry(kClassName, operation);

    startup.setupApplicationBehavior();
    if (tracing)
        Log::value(kClassName, operation, QStringLiteral("firstPrefUse"),
                   startup.firstPrefUse() ? QStringLiteral("YES") : QStringLiteral("NO"));

    // Registered ahead of the version, hot-key and update steps, so that a setting they read
    // already has its factory value if the user never chose one.
    FactoryDefaults::registerFactoryDefaults(ud_, FactoryDefaults::meCardFacts(ud_));
    if (tracing)
        Log::note(kClassName, operation, QStringLiteral("Factory defaults established"));

    startup.recordVersionAndFirstUse();
    startup.migrateHotKeys();
    startup.readUpdateFlags();
    if (startup.newVersionInUse() && Log::appLogLevel() == 2)
        Log::logAlways(format("The current version: %@ is different than the last used version: %@",
                              StartupEnvironment::versionInfo(), ud_.stringForKey(QStringLiteral("lastAppVersion"))));

    MachineLog::logBasicData(ud_, *machineFacts_);
    if (Log::appLogLevel() == 2)
        Log::logAlways(format("%@ Preferences: %@", startup.firstPrefUse() ? QStringLiteral("New") : QStringLiteral("Existing"),
                              startup.prefFile()));

    // Taken as offline until the sign-in component is asked, at the end of the start, by a poll or
    // by the help window's test.
    startup.setHasInternetConnection(false);
    startup.settleStoreFlags();
    startup.setSystemVersionFlags();
    supportFolder_->validateFileAndFolderEnvironment(startup.newVersionInUse());
    return setupCoreDataEnvironment();
}

// Second stage of the start, after init has succeeded: it prepares the menus and windows and gives
// the engine the data context that init opened.
void CarvelloAppDelegate::awakeFromNib()
{
    const QString operation = QStringLiteral("awakeFromNib");
    const bool tracing = startup_->bootupDebugging();
    // Seeds rand() from the clock in seconds, so two starts within the same second get the same
    // sequence.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    if (tracing)
        Log::entry(kClassName, operation);
    // The opposite of the mark that removeComponents sets.
    supportFolder_->setAppDeath(false);

    statusItem_->loadHotKeyRecorders();
    if (tracing)
        Log::note(kClassName, operation, QStringLiteral("hotkeys established"));
    statusItem_->initAsStatusItem();
    configuration_->setHasAddressTypeSelected();
    configuration_->toggleChecks();

    // The label is kept in supportFolder_ and read back from there for the configuration window,
    // so the two agree.
    supportFolder_->setContextMenuLabel(startup_->isSnowLeopardPlus() ? QStringLiteral("Service")
                                                                      : QStringLiteral("Context Menu"));
    configuration_->setContextMenuLabel(supportFolder_->contextMenuLabel());
    otherStores_->setIsEntourageInstalled();
    otherStores_->setIsDayliteInstalled();
    panel_->setupToolbarForMainWindow();
    configuration_->setupToolbarForWindow();
    panel_->observeNotifications();

    // From here on the engine function given to captureCore_ returns a tool instead of null. The
    // tool needs the context made by setupCoreDataEnvironment, which is why it is not built in the
    // constructor.
    carvelloTool_ = std::make_unique<engine::CarvelloTool>(ud_);
    carvelloTool_->setManagedObjectContext(dataLayer_->managedObjectContext());

    configuration_->setPredicateForCurLang(LocaleNames::currentLanguageCode());
    configuration_->attachLexiconTables();
    otherStores_->setIcalCalendarsArray();

    startup_->setWhoAmI();
    // The user's name and address are personal data: only a diagnostic log carries them.
    const QVariantMap who = startup_->whoAmI();
    Log::diagnostic("Contact: %@ -  %@", who.value(QStringLiteral("name")), who.value(QStringLiteral("email")));
}

// Last stage of the start, when the windows and the engine are in place.
void CarvelloAppDelegate::applicationDidFinishLaunching()
{
    if (startup_->bootupDebugging())
        Log::entry(kClassName, QStringLiteral("applicationDidFinishLaunching:"));
    configuration_->rearrangeJobHints();
    statusItem_->buildScriptsMenu();
    // No assistive-access switch exists here to drive other programs' interfaces.
    ud_.setBoolForKey(false, QStringLiteral("guiScriptingEnabled"));
    updates_->setThreadParameters();
    // Both update marks are cleared only now, after init has called readUpdateFlags, so that a
    // mark from the last run does not carry over into the next start.
    ud_.setBoolForKey(false, QStringLiteral("updateWillRelaunch"));
    ud_.setBoolForKey(false, QStringLiteral("updateWillBeInstalled"));

    // Either the switch or a storageType of 3 calls for Google. Other users start without the
    // connection check, and Google is set up only if the check found a connection.
    if (ud_.boolForKey(QStringLiteral("useGoogleContacts")) || ud_.integerForKey(QStringLiteral("storageType")) == 3) {
        startup_->setHasInternetConnection(googleSignIn_->setHasInternetConnection());
        if (startup_->hasInternetConnection())
            googleSignIn_->initializeGoogle();
    }

    // On a first use the actions, the login item and one of two integrations are installed, the
    // service or the plugin, and then the configuration window is called up. Later starts skip all
    // of this.
    if (startup_->firstPrefUse()) {
        installable_->installActions();
        installable_->installLoginItem();
        if (startup_->isSnowLeopardPlus())
            installable_->installService();
        else
            installable_->installPlugin();
        configuration_->configure(true);
    }
}

// A failure does not stop the rest: the mark is set and the settings stop being written even when
// some components could not be removed, and the list of failures goes back to the caller.
QStringList CarvelloAppDelegate::removeComponents()
{
    const QStringList failures = installable_->removeComponents();
    supportFolder_->setAppDeath(true);
    // The settings file is gone with the rest; nothing writes it back.
    ud_.stopWriting();
    return failures;
}

// The way out once removeComponents has run and the settings are no longer written; it has its own
// path in the quit sequence, apart from killCarvello.
void CarvelloAppDelegate::terminateAfterRemoval()
{
    quitSequence_->endAfterRemoval();
}

void CarvelloAppDelegate::killCarvello()
{
    quitSequence_->killCarvello();
}

void CarvelloAppDelegate::terminateStatusItem()
{
    quitSequence_->terminateStatusItem();
}

void CarvelloAppDelegate::quitSoon()
{
    quitSequence_->quitSoon();
}

// The poll uses attemptLogin, where the start and the help test use the sign-in component's
// setHasInternetConnection. The answer ends up in startup_ in all these cases.
void CarvelloAppDelegate::pollForInternet()
{
    startup_->pollForInternet([this]() { startup_->setHasInternetConnection(googleSignIn_->attemptLogin()); });
}

// Opens the data store and fills it: model, coordinator and context first, then the store, the
// phone formats, the owner, the import, the countries and the regions. Three things end the start
// through abortStartup: a store that does not open, a missing owner and a missing current country.
// Past these checks the method runs through to Ready.
StartupStatus CarvelloAppDelegate::setupCoreDataEnvironment()
{
    const QString operation = QStringLiteral("setupCoreDataEnvironment");
    CarvelloDataLayer& layer = *dataLayer_;
    const bool tracing = layer.bootupDebugging() && Log::appLogLevel() > 0;
    if (layer.bootupDebugging())
        Log::entry(kClassName, operation);

    layer.setManagedObjectModel();
    layer.setPersistentStoreCoordinator();
    layer.setManagedObjectContext();
    if (!layer.setupDefaultSQLLiteStore())
        return abortStartup(QStringLiteral("Carvello cannot open its data store."), layer.storeProblem());
    model::ManagedObjectContext* context = layer.managedObjectContext();

    DataImporter::importPhoneFormatDataInContext(context, *phoneFormats_);

    model::OmbrelOwner* owner =
        model::OmbrelOwner::sharedOwnerInContext(context, model::OwnerSources(stores::CarvelloAddressBook::meCardReader(), ud_));
    if (!owner) {
        return abortStartup(QStringLiteral("Agent Carvello has encountered fatal error: 1103."),
                            format("Please contact %@.", supportEmailAddress()));
    }
    // The layer has its owner before it is handed to the import below.
    layer.setOwner(owner);

    // The version flag travels as text: Y when a new version is in use, N otherwise.
    DataImporter::importAllInContextVersionLimitation(context, layer.newVersionInUse() ? QStringLiteral("Y")
                                                                                       : QStringLiteral("N"),
                                                      kImportLimitation, layer, ud_);
    if (tracing)
        Log::note(kClassName, operation, QStringLiteral("DataImport completed"));

    // The names are changed to the current locale before the list is sorted by name; the other way
    // round, the list would keep the order of the old names.
    Country::changeToCurrentLocaleNamesInContext(context);
    layer.setAllCountries(model::sortedUsingDescriptors(Country::allInContext(context), CarvelloDataLayer::nameSort()));

    logCountryFallback();
    // The lookup can come back with null, which is tested at once so that the steps below can
    // count on a current country.
    layer.setCurCountry(layer.countryOfLocale());
    if (!layer.curCountry()) {
        return abortStartup(QStringLiteral("Carvello requires your Macintosh have a valid locale."),
                            format("Your current locale country is %@", LocaleNames::currentCountryCode()));
    }

    layer.setAllLocaleIDs(sortedLocaleIDs());
    layer.setAllLanguages(CarvelloDataLayer::lexiconLanguages());
    addressBook_->setIsUSAUser(false);

    // An owner who already has menu preferences keeps them; the regions are set up only while
    // there are none.
    if (owner->menuPrefs().isEmpty())
        layer.initializeCarvelloGeoRegion();
    layer.settleDefaultCountry();
    if (tracing)
        Log::note(kClassName, operation, QStringLiteral("GeoRegions established"));

    layer.importCustomDataUsingInternal(false);
    return StartupStatus::Ready;
}

// Joins the two texts with a blank, so "A" and "B" give "A B", while an empty small text leaves
// "A" with no blank behind it. The problem is stored before the alert because the alert ends by
// terminating the application; Aborted is for a terminator that returns.
StartupStatus CarvelloAppDelegate::abortStartup(const QString& message, const QString& smallText)
{
    startupProblem_ = smallText.isEmpty() ? message : message + QLatin1Char(' ') + smallText;
    postAlertSmallTextDoDie(message, smallText, true);
    return StartupStatus::Aborted;
}

// Needs none of the application's windows, so it can report a failure while init is still running.
// Termination follows the modal run directly, without the callback that a request alert uses, and
// the log line is written before either.
void CarvelloAppDelegate::postAlertSmallTextDoDie(const QString& message, const QString& smallText, bool doDie)
{
    utilities::AlertRequest request;
    request.message = message;
    request.informativeText = doDie && smallText.isEmpty() ? QStringLiteral("Carvello is unable to run!") : smallText;
    request.buttons = {QStringLiteral("OK")};
    request.critical = doDie;
    // Without a window the log is where the reason shows.
    Log::logAlways(format("Alert: %@; Small: %@; Terminate: %i", message, request.informativeText, doDie ? 1 : 0));
    utilities::VoruDori::alertPresenter().runModal(request);
    if (doDie)
        utilities::VoruDori::applicationTerminator().terminate();
}

// An empty number gives an empty string. Before the data context exists the number comes back as
// it was given, which matters because the constructor already hands this method to captureCore_
// and the address book, well before init opens the store. With a context, the stored phone formats
// are applied.
QString CarvelloAppDelegate::formatAsPhoneNumber(const QString& phone) const
{
    if (phone.isEmpty())
        return QStringLiteral("");
    model::ManagedObjectContext* context = dataLayer_->managedObjectContext();
    if (!context)
        return phone;
    return model::PhoneFormat::formatPhoneNumberInContext(phone, context, ud_);
}

} // namespace carvello::app

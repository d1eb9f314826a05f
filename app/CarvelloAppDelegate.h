#pragma once

#include "app/Alerts.h"
#include "app/MachineLog.h"
#include "app/CaptureCore.h"
#include "app/ShellComponents.h"
#include "app/StartupEnvironment.h"
#include "app/help/HelpCenter.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::model {
class CarvelloDataLayer;
class PhoneFormatSource;
} // namespace carvello::model

namespace carvello::engine {
class CarvelloTool;
}

namespace carvello::stores {
class AddressBookComponent;
}

namespace carvello::app {

class QuitSequence;
class SupportFolder;

// The application controller: owns one component per feature, runs the start-up phases in their
// order and forwards the operations other code reaches it by. Each operation lives in the
// component of its feature.
//
// A program starts it with
//     const bool firstUse = CarvelloAppDelegate::settingsFileIsMissing(ud);
//     if (CarvelloAppDelegate::initialize(ud) != StartupStatus::Ready)   // class initialisation
//         return 1;
//     CarvelloAppDelegate delegate(ud, firstUse);
//     if (delegate.init() != StartupStatus::Ready)   // construction: settings, folders, data layer
//         return 1;                                  // the fatal alert has been shown
//     delegate.awakeFromNib();                       // interface loaded: engine, status item, ...
//     delegate.applicationDidFinishLaunching();      // launch finished
//     ... the event loop; at the end delegate.killCarvello() ...
// A program that only analyses text stops after init() and makes its own engine.
class CarvelloAppDelegate {
public:
    // The components of later features; each one left empty gets its do-nothing form.
    struct Components {
        std::unique_ptr<StatusItemComponent> statusItem;
        std::unique_ptr<ContactPanelComponent> panel;
        std::unique_ptr<ConfigurationComponent> configuration;
        std::unique_ptr<InstallableComponents> installable;
        std::unique_ptr<OtherStoresComponent> otherStores;
        std::unique_ptr<GoogleSignInComponent> googleSignIn;
        std::unique_ptr<UpdatesComponent> updates;
        std::unique_ptr<CaptureComponent> capture;
        // Where request alerts show (logged only, unless given).
        std::unique_ptr<RequestAlertPresenter> requestAlerts;
        // The facts the machine log describes (this machine's unless given).
        std::unique_ptr<MachineFacts> machineFacts;
    };

    // The settings key of the maker's support e-mail address, shown by the fatal alert 1103.
    static inline const QString kSupportEmailKey = QStringLiteral("supportEmailAddress");

    // Makes the components over the settings. The first use is when the settings file did not
    // exist before the start (settingsFileIsMissing, asked before anything writes the settings);
    // without it, whether the file exists now. Installs formatAsPhoneNumber as the address book's
    // phone formatter for its own life.
    CarvelloAppDelegate(platform::UserDefaults& ud, bool firstPrefUse, Components components = {});
    explicit CarvelloAppDelegate(platform::UserDefaults& ud);
    CarvelloAppDelegate(); // the standard settings
    ~CarvelloAppDelegate();
    CarvelloAppDelegate(const CarvelloAppDelegate&) = delete;
    CarvelloAppDelegate& operator=(const CarvelloAppDelegate&) = delete;

    static bool settingsFileIsMissing(const platform::UserDefaults& ud);

    // --- The start-up phases, in this order ---

    // Class initialisation (StartupEnvironment::initialize); once per process.
    static StartupStatus initialize(platform::UserDefaults& ud);
    // Construction: transformers, factory defaults, hot-key migration, update and version flags,
    // the machine log, store and system flags, the support folder tree, then the data layer.
    // Aborted after a fatal alert of the data layer.
    StartupStatus init();
    // Interface loaded: hot keys, status item, the window components, the extraction engine with
    // the data layer's context, the lexicon tables and the user's identity.
    void awakeFromNib();
    // Launch finished: scripts menu, updates, Google sign-in when chosen, and on first use the
    // installable components and the configuration window on its welcome content.
    void applicationDidFinishLaunching();

    // The quit sequence; runs once, whatever asks for it. Then the application is asked to end.
    void killCarvello();
    // The status menu's quit: closes the configuration window and the contact panel, then the
    // quit sequence.
    void terminateStatusItem();
    // terminateStatusItem after a second (the quit command, so that its reply leaves first).
    void quitSoon();

    // --- Operations other code reaches the controller by ---

    // Brings the data layer up, once per launch after the folder check: the store, the phone
    // formats, the owner record, the reference import, the countries' names for the locale, the
    // current country, the locale identifiers and lexicon languages, the USA-user flag, the
    // first-run region choice and the lexicon files placed in the support folder. Saves nothing
    // but the import. Aborted, after its fatal alert, when the store file cannot be opened as the
    // user's own (so nothing runs on a store that would be thrown away), when the owner record
    // cannot be had or when the locale's country is not in the country table.
    StartupStatus setupCoreDataEnvironment();

    // The fatal alert that ended the start-up, message and small text on one line; "" while the
    // start-up did not abort.
    QString startupProblem() const { return startupProblem_; }

    // A modal alert with the single button "OK", also written to the log. With doDie it is
    // critical, an empty small text becomes "Carvello is unable to run!" and the application is
    // asked to quit afterwards (the caller returns at once).
    static void postAlertSmallTextDoDie(const QString& message, const QString& smallText, bool doDie);
    // The request alert: a sheet on the visible contact panel or configuration window, else modal;
    // warning style when the message says "warning"; with doDie the application ends after it.
    void postRequestAlertSmallTextDoDie(const QString& message, const QString& smallText, bool doDie)
    {
        alerts_->postRequestAlertSmallTextDoDie(message, smallText, doDie);
    }

    // "" for an empty text, the text as it is while there is no context, else laid out by the
    // stored phone formats.
    QString formatAsPhoneNumber(const QString& phone) const;

    // A later start's command line, handed over by the bus.
    void handleCommandLine(const QStringList& arguments) { captureComponent().handleCommandLine(arguments); }

    // Capture: the entry operations, the preparation and the record (the capture component's, else
    // the core's).
    void carvelloFromClipboard() { captureSources().carvelloFromClipboard(); }
    void carvelloContact() { captureSources().carvelloContact(); }
    void carvelloBlankContact() { captureSources().carvelloBlankContact(); }
    void carvelloScriptFromClipboardVacuumAutoSave(bool vacuum, bool autoSave)
    {
        captureSources().carvelloScriptFromClipboardVacuumAutoSave(vacuum, autoSave);
    }
    void carvelloScriptFromFileVacuumAutoSave(const QVariant& file, bool vacuum, bool autoSave)
    {
        captureSources().carvelloScriptFromFileVacuumAutoSave(file, vacuum, autoSave);
    }
    void carvelloScriptFromStringVacuumAutoSave(const QString& text, bool vacuum, bool autoSave)
    {
        captureSources().carvelloScriptFromStringVacuumAutoSave(text, vacuum, autoSave);
    }
    void carvelloScriptFromServiceFile(const QString& path) { captureSources().carvelloScriptFromServiceFile(path); }
    // To-dos (the hot keys and the status menu).
    void toDoFromClipboard() { otherStores_->toDoFromClipboard(); }
    void blankToDo() { otherStores_->blankToDo(); }
    void preflightPanelString(const QString& text) { capturePreparation().preflightPanelString(text); }
    void reextract() { capturePreparation().reextract(); }
    void setupNewContact() { captureRecord().setupNewContact(); }
    QVariantMap& currentCVContact() { return captureRecord().currentCVContact(); }
    void setCurrentCVContact(const QVariantMap& record) { captureRecord().setCurrentCVContact(record); }
    bool doSafari() { return captureRecord().setDoSafari(); }
    CaptureCore& captureCore() { return *captureCore_; }

    void setWhoAmI() { startup_->setWhoAmI(); }
    QVariantMap whoAmI() const { return startup_->whoAmI(); }
    void pollForInternet();
    // Opens the configuration window (on its welcome content on first use).
    void configure(bool welcome) { configuration_->configure(welcome); }
    void storagePrefs(const QString& storeTab) { configuration_->storagePrefs(storeTab); }
    QString versionInfo() const { return StartupEnvironment::versionInfo(); }
    bool isLeopardPlus() const { return startup_->isLeopardPlus(); }
    bool isSnowLeopardPlus() const { return startup_->isSnowLeopardPlus(); }
    bool hasInternetConnection() const { return startup_->hasInternetConnection(); }
    bool isLoginItemInstalled() const { return installable_->isLoginItemInstalled(); }
    // The uninstall's removal of every component; marks the run as the application's last.
    QStringList removeComponents();
    QString datafilePath() const;

    // The setting supportEmailAddress; its factory value when that is absent or empty.
    QString supportEmailAddress() const;

    // Where the phone formats come from at every start (built-in ones unless replaced).
    void setPhoneFormatSource(std::unique_ptr<model::PhoneFormatSource> source);

    // The components.
    platform::UserDefaults& ud() const { return ud_; }
    StartupEnvironment& startup() { return *startup_; }
    model::CarvelloDataLayer& dataLayer() { return *dataLayer_; }
    stores::AddressBookComponent& addressBook() { return *addressBook_; }
    SupportFolder& supportFolder() { return *supportFolder_; }
    // The extraction engine; nullptr until awakeFromNib.
    engine::CarvelloTool* carvelloTool() const { return carvelloTool_.get(); }
    QuitSequence& quitSequence() { return *quitSequence_; }
    StatusItemComponent& statusItem() { return *statusItem_; }
    ContactPanelComponent& panel() { return *panel_; }
    InstallableComponents& installable() { return *installable_; }
    GoogleSignInComponent& googleSignIn() { return *googleSignIn_; }
    UpdatesComponent& updates() { return *updates_; }
    // Help, feedback and the uninstall survey.
    HelpCenter& help() { return *help_; }
    // The end of the uninstall: the program ends without writing its settings or lexicon backup
    // again (they were removed with the components).
    void terminateAfterRemoval();
    // The capture component given in place of the capture core, else nullptr.
    CaptureComponent* capture() const { return capture_.get(); }

private:
    StartupStatus abortStartup(const QString& message, const QString& smallText);

    platform::UserDefaults& ud_;
    QString startupProblem_;
    // The settings the log followed before this controller handed it its own.
    const platform::UserDefaults* previousLogSettings_ = nullptr;
    std::unique_ptr<model::CarvelloDataLayer> dataLayer_;
    std::unique_ptr<StartupEnvironment> startup_;
    std::unique_ptr<stores::AddressBookComponent> addressBook_;
    std::unique_ptr<model::PhoneFormatSource> phoneFormats_;
    std::unique_ptr<StatusItemComponent> statusItem_;
    std::unique_ptr<ContactPanelComponent> panel_;
    std::unique_ptr<ConfigurationComponent> configuration_;
    std::unique_ptr<InstallableComponents> installable_;
    std::unique_ptr<OtherStoresComponent> otherStores_;
    std::unique_ptr<GoogleSignInComponent> googleSignIn_;
    std::unique_ptr<UpdatesComponent> updates_;
    // A capture component given in place of the capture core (tests); else the core serves.
    std::unique_ptr<CaptureComponent> capture_;
    std::unique_ptr<CaptureCore> captureCore_;
    CaptureComponent& captureComponent() { return capture_ ? *capture_ : *captureCore_; }
    // The capture component's parts where it has them, else the core's.
    capture::ContactRecord& captureRecord();
    capture::CaptureSources& captureSources();
    capture::TextPreparation& capturePreparation();
    std::unique_ptr<MachineFacts> machineFacts_;
    std::unique_ptr<SupportFolder> supportFolder_;
    std::unique_ptr<engine::CarvelloTool> carvelloTool_;
    std::unique_ptr<QuitSequence> quitSequence_;
    std::unique_ptr<RequestAlertPresenter> requestAlerts_;
    std::unique_ptr<Alerts> alerts_;
    std::unique_ptr<HelpCenter> help_;
};

} // namespace carvello::app

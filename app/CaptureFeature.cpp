/*
 * Wires the capture of the running program together and routes calls through it. The constructor
 * makes the display and save adapters, then the SMS, Daylite and Entourage parts, then the record
 * with the parts that fill it, and last the save sequence with its stores. Scripting commands for
 * a clipboard, file or string go to the sources; a finished record comes back through
 * saveNewCVContact or saveAllTabContacts, which hand the shared capture state to the save
 * sequence. The adapters look the panel up at each call, so one given later takes effect without
 * rebuilding anything.
 */
#include "app/CaptureFeature.h"

#include "app/OtherStores.h"
#include "app/PostProcessing.h"
#include "capture/ArchiveFiles.h"
#include "capture/CaptureSources.h"
#include "capture/ContactRecord.h"
#include "capture/ResultApplication.h"
#include "capture/SaveSequence.h"
#include "capture/TextPreparation.h"
#include "engine/CarvelloTool.h"
#include "platform/AddressBook.h"
#include "platform/FrontApplication.h"
#include "platform/LinuxScriptHost.h"
#include "platform/ModifierKeys.h"
#include "platform/ScriptHost.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "platform/gui/QtClipboard.h"
#include "stores/EntourageComponent.h"
#include "stores/SmsComponent.h"
#include "stores/addressbook/AddressBookStore.h"
#include "stores/daylite/DayLite.h"
#include "stores/daylite/DayliteComponent.h"
#include "stores/daylite/DayliteStore.h"
#include "stores/entourage/CarvelloEntourage.h"
#include "stores/entourage/EntourageStore.h"
#include "utilities/AppleScriptTool.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

#include <QTimer>

namespace carvello::app {

namespace {
// In milliseconds: quitSoon waits one second before it calls the quit service.
constexpr int kQuitDelayMs = 1000;
}

// The contact panel when there is one; without it a capture that would show it is saved at once.
class CaptureFeature::Display : public capture::RecordDisplay {
public:
    explicit Display(CaptureFeature& feature) : feature_(feature) {}
    bool isPanelVisible() const override { return panel() && panel()->isPanelVisible(); }
    // With no panel the save runs inside this call, and openSourceDrawer has no effect.
    void showRecord(bool openSourceDrawer) override
    {
        if (panel())
            panel()->showRecord(openSourceDrawer);
        else
            feature_.saveNewCVContact();
    }
    void openSocialViews() override
    {
        if (panel())
            panel()->openSocialViews();
    }
    void bringToFront() override
    {
        if (panel())
            panel()->bringToFront();
    }
    // Without a panel there is no edit to commit, which counts as success.
    bool commitEditing() override { return !panel() || panel()->commitEditing(); }
    // Without a panel this reads the capture state, which lives in record_, so it must not be
    // called before the constructor has made the record.
    QString sourceDataText() const override { return panel() ? panel()->sourceDataText() : feature_.state().sourceData; }

private:
    // Read anew at each call, since setPanel may come long after construction; null until then.
    capture::RecordDisplay* panel() const { return feature_.panel_.display; }
    CaptureFeature& feature_;
};

// Answers the save sequence's questions about keyboard and panel and carries out its requests. The
// panel's callbacks may be empty, and calling an empty std::function throws, so they are tested
// first.
class CaptureFeature::Seams : public capture::SaveSeams {
public:
    explicit Seams(CaptureFeature& feature) : feature_(feature) {}
    bool isOptionKeyDown() const override { return platform::isOptionKeyDown(); }
    bool isPanelVisible() const override { return feature_.display_->isPanelVisible(); }
    bool commitEditing() override { return feature_.display_->commitEditing(); }
    void closeCurrentCarvello() override
    {
        if (feature_.panel_.closeCurrentCarvello)
            feature_.panel_.closeCurrentCarvello();
    }
    // Without a closeCarvello callback the end of a save can end the program instead, but only
    // with autoQuit set. With the callback present autoQuit is not looked at here.
    void closeCarvello() override
    {
        if (feature_.panel_.closeCarvello)
            feature_.panel_.closeCarvello();
        else if (feature_.ud_.boolForKey(QStringLiteral("autoQuit")))
            feature_.quitSoon();
    }
    void manageWindowState() override
    {
        if (feature_.panel_.manageWindowState)
            feature_.panel_.manageWindowState();
    }
    void postRequestAlert(const QString& message, const QString& smallText) override
    {
        // The alert service wins when there is one; the return keeps the same message from
        // appearing a second time in the modal alert.
        if (feature_.services_.requestAlert) {
            feature_.services_.requestAlert(message, smallText);
            return;
        }
        utilities::VoruDori::showAlertMsgWithSmallMsgButton1Button2Button3ShouldTerminate(message, smallText,
                                                                                          QStringLiteral("OK"));
    }
    void playSound(const QString& name) override
    {
        if (feature_.services_.playSound)
            feature_.services_.playSound(name);
    }
    void appToFrontByIdent(const QString& id) override { utilities::AppleScriptTool::appToFrontByIdent(id); }
    void setClipboardText(const QString&) override {}
    void executeAppleScript(const QString& source) override { utilities::AppleScriptTool::executeAppleScript(source); }

private:
    CaptureFeature& feature_;
};

// Sends the archive and watch-folder files of a save to ArchiveFiles and the script to
// PostProcessing. It holds references to both, so the constructor makes them first.
class CaptureFeature::Outputs : public capture::SaveOutputs {
public:
    Outputs(capture::ArchiveFiles& archive, PostProcessing& post) : archive_(archive), post_(post) {}
    void writeArchive(const QVariantMap& record) override { archive_.writeArchive(record); }
    void watchFolder(const QVariantMap& record) override { archive_.watchFolder(record); }
    void executeScript(const QVariantMap& record) override { post_.executeScript(record); }

private:
    capture::ArchiveFiles& archive_;
    PostProcessing& post_;
};

// Order matters throughout: parts are handed references to parts made above them, and lambdas that
// use members made further down must not run before those are set. host_ reads the services_
// member, because the parameter has already been moved from.
CaptureFeature::CaptureFeature(platform::UserDefaults& ud, Services services)
    : ud_(ud)
    , services_(std::move(services))
    , host_(services_.scriptHost ? services_.scriptHost : &platform::ScriptHost::standardHost())
{
    platform::ScriptHost& host = *host_;
    platform::AddressBook& book = services_.book ? *services_.book : *platform::AddressBook::sharedAddressBook(ud_);
    // The engine once the controller made it; none until then.
    analyzer_ = std::make_unique<capture::CarvelloToolAnalyzer>(
        services_.engine ? services_.engine : std::function<engine::CarvelloTool*()>([] { return nullptr; }));
    display_ = std::make_unique<Display>(*this);
    seams_ = std::make_unique<Seams>(*this);
    clipboard_ = platform::makeQtClipboardReader();
    front_ = platform::makeDefaultFrontApplicationSource();
    // A beep that does nothing, so the hook is never empty; it is also the fallback for the SMS
    // component below.
    hooks_.beep = [] {};
    hooks_.loadCountryData = services_.loadCountryData;
    // A lookup program of the user's that hangs is ended well before a whole group update waits on it.
    if (!services_.scriptHost) {
        // Only the standard host is replaced by one with this time limit. A script host given by
        // the caller also runs the SMS lookups, as it is.
        platform::LinuxScriptHost::Options smsOptions;
        smsOptions.handlerTimeoutMs = stores::SmsGatewayLookup::kTimeLimitMs;
        smsHost_ = std::make_unique<platform::LinuxScriptHost>(smsOptions);
    }
    // The component needs its panel at construction, so the panel comes first, although its stop
    // callback uses sms_. The callback must therefore not run before sms_ is set below.
    if (services_.makeSmsPanel)
        smsPanel_ = services_.makeSmsPanel([this] { sms_->smsStop(); });
    // Covers both a missing factory and one that returned null.
    if (!smsPanel_)
        smsPanel_ = std::make_unique<stores::NoSmsPanel>();
    sms_ = std::make_unique<stores::SmsComponent>(ud_, smsHost_ ? *smsHost_ : host,
                                                  stores::SmsGatewayLookup::kIgnoredResponses, *smsPanel_,
                                                  services_.beep ? services_.beep : hooks_.beep);
    // Gets the script host as the caller gave it, so null when there was none, and not the
    // standard host chosen above.
    if (!services_.dayLite)
        linuxDayLite_ = std::make_unique<stores::daylite::LinuxDayLite>(services_.scriptHost);
    daylite_ = std::make_unique<stores::daylite::DayliteComponent>(ud_, services_.dayLite ? *services_.dayLite : *linuxDayLite_);
    daylite_->setIsDayliteInstalled();
    entourage_ = std::make_unique<stores::EntourageComponent>(ud_);
    entourage_->setIsEntourageInstalled(stores::CarvelloEntourage::isEntourageInstalled());
    hooks_.changeDatabases = [this](const QVariantMap& record) { changeDatabases(record); };
    // The state is fetched when the hook runs, not here, because record_ is made further down.
    hooks_.doDayliteSpecial = [this](const QString& text) {
        capture::CaptureState& current = state();
        return daylite_->doDayliteSpecial(text, current.currentCVContact, current.augmentedEmailAddress, noteFlags_.noteFlags());
    };
    // Reloaded just before a new record copies them.
    hooks_.contactKeywordArray = [this] {
        daylite_->loadDayliteKeywords();
        return daylite_->contactKeywordArray();
    };
    // No reload here, unlike the contact keywords: the list is the one the component holds at that
    // moment.
    hooks_.organizationKeywordArray = [this] { return daylite_->organizationKeywordArray(); };
    // Without a contact tool the list of names is empty.
    hooks_.contactExtraFieldNames = [this] {
        stores::daylite::CarvelloDayLite* tool = daylite_->dayliteContactTool();
        return tool ? tool->contactExtraFieldNames() : QStringList();
    };
    // The hooks above are filled in first, as the record and the parts after it are handed them
    // from here on.
    record_ = std::make_unique<capture::ContactRecord>(ud_, *analyzer_, *display_, hooks_);
    // Without a formatter, phone numbers pass through unchanged.
    auto format = services_.formatPhone ? services_.formatPhone : [](const QString& phone) { return phone; };
    application_ = std::make_unique<capture::ResultApplication>(ud_, *record_, *analyzer_, format, sms_->lookup());
    // This object goes in as the RecordSaver, so a save the preparation asks for comes back
    // through saveNewCVContact or saveAllTabContacts.
    preparation_ = std::make_unique<capture::TextPreparation>(ud_, *record_, *application_, noteFlags_, *display_, *this, hooks_);
    sources_ = std::make_unique<capture::CaptureSources>(
        ud_, *record_, *preparation_,
        capture::CaptureSources::Seams{*clipboard_, *front_, host, platform::currentModifierKeySource(), *display_}, hooks_);
    archive_ = std::make_unique<capture::ArchiveFiles>(ud_);
    postProcessing_ = std::make_unique<PostProcessing>(ud_, host, platform::SupportPaths::postProcessFolder(),
                                                       [](const QString& id) { return utilities::AppleScriptTool::isApplicationInstalled(id); });
    outputs_ = std::make_unique<Outputs>(*archive_, *postProcessing_);
    save_ = std::make_unique<capture::SaveSequence>(ud_, *seams_, *outputs_);
    save_->addStore(std::make_unique<stores::EntourageStore>(ud_));
    save_->addStore(std::make_unique<stores::AddressBookStore>(book, ud_));
    // Works on the same Daylite component as changeDatabases and the keyword hooks, so they share
    // its state.
    save_->addStore(std::make_unique<stores::daylite::DayliteStore>(*daylite_, ud_));
    commands_ = std::make_unique<capture::ScriptingCommands>(ud_, *this);
}

// Defined here because the header only forward-declares types held by unique_ptr, and deleting
// them needs the full definitions.
CaptureFeature::~CaptureFeature() = default;

capture::CaptureState& CaptureFeature::state() { return record_->state(); }

// A store is chosen when its own switch is on, or when useMultiDB is on and the record asks for
// it. With useDaylite off and storeInDaylite true, Daylite is switched on if useMultiDB is on and
// off if it is not. Daylite is told either way; the Entourage lists are loaded only when that
// store is chosen and are left as they were otherwise.
void CaptureFeature::changeDatabases(const QVariantMap& record)
{
    const bool multi = ud_.boolForKey(QStringLiteral("useMultiDB"));
    daylite_->changeDatabases(ud_.boolForKey(QStringLiteral("useDaylite"))
                              || (multi && record.value(QStringLiteral("storeInDaylite")).toBool()));
    if (ud_.boolForKey(QStringLiteral("useEntourage")) || (multi && record.value(QStringLiteral("storeInEntourage")).toBool())) {
        entourage_->loadEntourageCategories();
        entourage_->loadEntourageProjects();
        entourage_->loadEntourageSMSCategories();
    }
}

void CaptureFeature::handleCommandLine(const QStringList& arguments)
{
    utilities::Log::diagnostic("Command line handed over: %@", arguments.join(QLatin1Char(' ')));
}

// Replaces the whole state, the current record and the tab rows included, so a save after this
// call finds nothing of the last capture.
void CaptureFeature::releaseCaptureData() { state() = capture::CaptureState(); }

void CaptureFeature::saveNewCVContact() { save_->saveNewCVContact(state().currentCVContact); }

void CaptureFeature::saveAllTabContacts() { save_->saveAllTabContacts(state().tabDataArray); }

void CaptureFeature::carvelloScriptFromClipboardVacuumAutoSave(bool vacuum, bool autoSave)
{
    sources_->carvelloScriptFromClipboardVacuumAutoSave(vacuum, autoSave);
}

void CaptureFeature::carvelloScriptFromFileVacuumAutoSave(const QVariant& file, bool vacuum, bool autoSave)
{
    sources_->carvelloScriptFromFileVacuumAutoSave(file, vacuum, autoSave);
}

void CaptureFeature::carvelloScriptFromStringVacuumAutoSave(const QString& text, bool vacuum, bool autoSave)
{
    sources_->carvelloScriptFromStringVacuumAutoSave(text, vacuum, autoSave);
}

void CaptureFeature::carvelloScriptFromServiceFile(const QString& path) { sources_->carvelloScriptFromServiceFile(path); }

void CaptureFeature::carvelloToDoFromServiceFile(const QString& path)
{
    if (services_.otherStores)
        services_.otherStores->carvelloToDoFromServiceFile(path);
}

void CaptureFeature::thingsEventFromServiceFile(const QString& path)
{
    if (services_.otherStores)
        services_.otherStores->thingsEventFromServiceFile(path);
}

// Does nothing without a quit service. The timer holds a copy of the service and not this, so it
// still works if the object is gone when the second is over. It needs a running Qt event loop to
// fire.
void CaptureFeature::quitSoon()
{
    if (services_.quit)
        QTimer::singleShot(kQuitDelayMs, [quit = services_.quit] { quit(); });
}

} // namespace carvello::app

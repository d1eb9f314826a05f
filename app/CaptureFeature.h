#pragma once

#include "app/ShellComponents.h"
#include "capture/CaptureSeams.h"
#include "capture/CaptureState.h"
#include "capture/ScriptingCommands.h"

#include <functional>
#include <memory>

namespace carvello::engine {
class CarvelloTool;
}
namespace carvello::platform {
class AddressBook;
class ClipboardReader;
class FrontApplicationSource;
class ModifierKeySource;
class ScriptHost;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::stores {
class EntourageComponent;
class SmsComponent;
class SmsProgress;
} // namespace carvello::stores

namespace carvello::capture {
class ArchiveFiles;
class CaptureSources;
class ContactRecord;
class ResultApplication;
class SaveSequence;
class TextPreparation;
} // namespace carvello::capture

namespace carvello::stores::daylite {
class DayLite;
class DayliteComponent;
} // namespace carvello::stores::daylite

namespace carvello::app {

class OtherStores;
class PostProcessing;

// The capture as the program runs it: the sources, the text preparation, the engine's result
// applied to the record, and the save sequence with the vCard folder, the archive and watch-folder
// files and the post-processing script; the eight scripting commands reach it. A capture without
// auto-save shows the contact panel once one is given (setPanel); until then it is saved at once.
class CaptureFeature : public CaptureComponent,
                       public capture::RecordSaver,
                       public capture::ScriptingCommandTarget {
public:
    struct Services {
        std::function<engine::CarvelloTool*()> engine; // nullptr until the engine is made
        std::function<QString(const QString&)> formatPhone;
        std::function<void()> quit;                   // the quit sequence
        std::function<void()> loadCountryData;        // the panel's country menus, before each capture
        std::function<void(const QString&)> playSound; // an alert sound by name; silent when empty
        // The request alert (message, small text); a modal alert when empty.
        std::function<void(const QString&, const QString&)> requestAlert;
        platform::AddressBook* book = nullptr;        // the settings' book when null
        platform::ScriptHost* scriptHost = nullptr;   // the standard host when null
        stores::daylite::DayLite* dayLite = nullptr;  // this system's (never connected) when null
        OtherStores* otherStores = nullptr;            // the to-dos; their commands do nothing when null
        // The SMS progress panel (updates run unseen without it) and the beep of an empty update.
        std::function<std::unique_ptr<stores::SmsProgress>(std::function<void()> onStop)> makeSmsPanel;
        std::function<void()> beep;
    };

    CaptureFeature(platform::UserDefaults& ud, Services services);
    ~CaptureFeature() override;

    // The contact panel: it shows the records and is closed and updated by the save.
    struct Panel {
        capture::RecordDisplay* display = nullptr;
        std::function<void()> closeCurrentCarvello;
        std::function<void()> closeCarvello;
        std::function<void()> manageWindowState;
    };
    void setPanel(Panel panel) { panel_ = std::move(panel); }
    const Panel& panel() const { return panel_; }

    capture::ScriptingCommands& scriptingCommands() { return *commands_; }
    // The host the scripts of the capture and its panel run in.
    platform::ScriptHost& scriptHost() { return *host_; }
    capture::TextPreparation& preparation() { return *preparation_; }
    capture::SaveSequence& saveSequence() { return *save_; }
    PostProcessing& postProcessing() { return *postProcessing_; }
    // The SMS lookup, the panel's SMS action and the group updates.
    stores::SmsComponent& sms() { return *sms_; }
    capture::CaptureState& state();
    // The hooks the capture calls into other features by (the Google check, ...).
    capture::CaptureHooks& hooks() { return hooks_; }
    stores::daylite::DayliteComponent& daylite() { return *daylite_; }
    // Whether Entourage is installed, and its category, project and SMS lists.
    stores::EntourageComponent& entourage() { return *entourage_; }

    // CaptureComponent
    void handleCommandLine(const QStringList& arguments) override;
    void releaseCaptureData() override;
    Parts parts() override { return {record_.get(), sources_.get(), preparation_.get()}; }

    // RecordSaver
    void saveNewCVContact() override;
    void saveAllTabContacts() override;

    // ScriptingCommandTarget
    void carvelloScriptFromClipboardVacuumAutoSave(bool vacuum, bool autoSave) override;
    void carvelloScriptFromFileVacuumAutoSave(const QVariant& file, bool vacuum, bool autoSave) override;
    void carvelloScriptFromStringVacuumAutoSave(const QString& text, bool vacuum, bool autoSave) override;
    void carvelloScriptFromServiceFile(const QString& path) override;
    void carvelloToDoFromServiceFile(const QString& path) override;
    void thingsEventFromServiceFile(const QString& path) override;
    void quitSoon() override;

private:
    class Display;
    class Seams;
    class Outputs;

    // The chosen stores changed: each store's lists, connection or sign-in follow the record.
    void changeDatabases(const QVariantMap& record);

    platform::UserDefaults& ud_;
    Services services_;
    Panel panel_;
    platform::ScriptHost* host_;
    std::unique_ptr<capture::CarvelloToolAnalyzer> analyzer_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<Seams> seams_;
    std::unique_ptr<Outputs> outputs_;
    std::unique_ptr<stores::daylite::DayLite> linuxDayLite_;
    std::unique_ptr<stores::daylite::DayliteComponent> daylite_;
    std::unique_ptr<stores::EntourageComponent> entourage_;
    capture::CaptureHooks hooks_;
    std::unique_ptr<platform::ScriptHost> smsHost_;
    std::unique_ptr<stores::SmsProgress> smsPanel_;
    std::unique_ptr<stores::SmsComponent> sms_;
    capture::FixedNoteFlagSource noteFlags_;
    std::unique_ptr<platform::ClipboardReader> clipboard_;
    std::unique_ptr<platform::FrontApplicationSource> front_;
    std::unique_ptr<capture::ContactRecord> record_;
    std::unique_ptr<capture::ResultApplication> application_;
    std::unique_ptr<capture::TextPreparation> preparation_;
    std::unique_ptr<capture::CaptureSources> sources_;
    std::unique_ptr<capture::ArchiveFiles> archive_;
    std::unique_ptr<PostProcessing> postProcessing_;
    std::unique_ptr<capture::SaveSequence> save_;
    std::unique_ptr<capture::ScriptingCommands> commands_;
};

} // namespace carvello::app

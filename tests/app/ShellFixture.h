/*
 * Supplies fake components that log what they are asked for, and a fixture that runs the app
 * delegate's start over them in a temporary home. Because the fakes write to the program's own
 * log, a test captures stderr once and checks component calls and log lines as one sequence with
 * missingInOrder(). launch() prepares the settings, builds the delegate with the fakes and runs
 * its phases; quit() saves and destroys it. SetUp() points process-wide hooks at members of the
 * fixture, so TearDown() has to destroy the delegate and then clear those hooks.
 */
#pragma once

#include "app/CarvelloAppDelegate.h"
#include "app/MachineLog.h"
#include "app/ShellComponents.h"
#include "platform/AddressBook.h"
#include "platform/ModifierKeys.h"
#include "platform/UserDefaults.h"
#include "support/RecordingAlerts.h"
#include "support/TempHome.h"
#include "utilities/AlertPresenter.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <functional>
#include <memory>

namespace carvello::testing {

// Every step a fake component is asked for, written to the log so that the steps and the log
// lines form one ordered record.
inline void step(const QString& name) { utilities::Log::logAlways(QStringLiteral("step ") + name); }

struct FakeStatusItem final : app::StatusItemComponent {
    void loadHotKeyRecorders() override { step("loadHotKeyRecorders"); }
    void initAsStatusItem() override { step("initAsStatusItem"); }
    void buildScriptsMenu() override { step("buildScriptsMenu"); }
    void unregisterHotKeys() override { step("unregisterHotKeys"); }
    void removeStatusItem() override { step("removeStatusItem"); }
};

struct FakePanel final : app::ContactPanelComponent {
    void setupToolbarForMainWindow() override { step("setupToolbarForMainWindow"); }
    void observeNotifications() override { step("observeNotifications"); }
    void closeCarvello() override { step("closeCarvello"); }
};

struct FakeConfiguration final : app::ConfigurationComponent {
    void setHasAddressTypeSelected() override { step("setHasAddressTypeSelected"); }
    void toggleChecks() override { step("toggleChecks"); }
    // The argument is part of the step text, so an expected entry can pin the label as well as the
    // call.
    void setContextMenuLabel(const QString& label) override { step("setContextMenuLabel " + label); }
    void setupToolbarForWindow() override { step("setupToolbarForWindow"); }
    void setPredicateForCurLang(const QString& code) override { step("setPredicateForCurLang " + code); }
    void attachLexiconTables() override { step("attachLexiconTables"); }
    void rearrangeJobHints() override { step("rearrangeJobHints"); }
    // "step configure" is also the beginning of "step configure welcome", so a search for the
    // short text matches both forms.
    void configure(bool welcome) override { step(welcome ? "configure welcome" : "configure"); }
    void closeConfiguration() override { step("closeConfiguration"); }
};

// Components present as the test says; installing one makes it present.
struct FakeInstallable final : app::InstallableComponents {
    // The install and remove steps below change these flags, so a later question in the same run
    // sees the new state.
    bool service = false, plugin = false, actions = false;
    bool serviceIsInstalled() const override { return service; }
    bool pluginIsInstalled() const override { return plugin; }
    bool actionsAreInstalled() const override { return actions; }
    // No flag stands behind this answer: it stays false even after installLoginItem() has been
    // logged.
    bool isLoginItemInstalled() const override { return false; }
    void installService() override { step("installService"); service = true; }
    void removeService() override { step("removeService"); service = false; }
    void installPlugin() override { step("installPlugin"); plugin = true; }
    void removePlugin() override { step("removePlugin"); plugin = false; }
    void installActions() override { step("installActions"); actions = true; }
    void removeActions() override { step("removeActions"); actions = false; }
    void installLoginItem() override { step("installLoginItem"); }
};

struct FakeOtherStores final : app::OtherStoresComponent {
    void setIsEntourageInstalled() override { step("setIsEntourageInstalled"); }
    void setIsDayliteInstalled() override { step("setIsDayliteInstalled"); }
    void setIcalCalendarsArray() override { step("setIcalCalendarsArray"); }
};

struct FakeGoogle final : app::GoogleSignInComponent {
    bool connected = false;
    bool setHasInternetConnection() override { step("setHasInternetConnection"); return connected; }
    void initializeGoogle() override { step("initializeGoogle"); }
};

struct FakeUpdates final : app::UpdatesComponent {
    void setThreadParameters() override { step("setThreadParameters"); }
};

struct FakeCapture final : app::CaptureComponent {
    // Arguments are joined with single spaces, so one argument "a b" logs the same text as the two
    // arguments "a" and "b".
    void handleCommandLine(const QStringList& arguments) override { step("handleCommandLine " + arguments.join(' ')); }
    void releaseCaptureData() override { step("releaseCaptureData"); }
};

struct FakeMachine final : app::MachineFacts {
    QString macModel() const override { return "Test Model 1,1"; }
    qlonglong countProcessors() const override { return 4; }
    bool is64Bit() const override { return true; }
    qlonglong processorClockSpeedInMHz() const override { return 2400; }
    qlonglong physicalRAM1() const override { return 8192; }
    QList<utilities::ScreenGeometry> screens() const override
    {
        // Two screens side by side: the second starts at x = 1920, where the first ends. The first
        // screen's second rectangle is 30 lower than its frame (1050 against 1080), so a mix-up of
        // the two rectangles would show.
        return {{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1050), true},
                {QRectF(1920, 0, 1280, 1024), QRectF(1920, 0, 1280, 1024), true}};
    }
    QString operatingSystemVersionString() const override { return "Test OS 12 (kernel 6.1)"; }
    QString productVersion() const override { return "12"; }
    QString executablePath() const override { return "/opt/velmora/bin/carvello"; }
};

// A temporary home, settings of its own, the fake components and the en_US locale; launch() is
// one start of the program through its phases.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the next call replaces it, since the ICU default locale belongs to the whole
        // process and TearDown() must put it back.
        previousLocale_ = icu::Locale::getDefault();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        platform::AddressBook::setSharedAddressBook(nullptr);
        // One object plays both roles, so alerts and requests to quit are recorded together and a
        // request to quit does not end the test process.
        utilities::VoruDori::setAlertPresenter(&shell_);
        utilities::VoruDori::setApplicationTerminator(&shell_);
        platform::setModifierKeySource(&keys_);
        // The log keeps a pointer to these settings; the one it had before is kept for TearDown().
        previousLogSettings_ = utilities::Log::setSettings(defaults_.get());
    }

    void TearDown() override
    {
        // Goes first, while the settings, the log and the alert hooks it may still use are in
        // place.
        delegate_.reset();
        // Must happen before the fixture's members are destroyed, or the log would point at
        // settings that are gone.
        utilities::Log::setSettings(previousLogSettings_);
        platform::setModifierKeySource(nullptr);
        utilities::VoruDori::setAlertPresenter(nullptr);
        utilities::VoruDori::setApplicationTerminator(nullptr);
        platform::AddressBook::setSharedAddressBook(nullptr);
        // ICU functions do nothing when they are handed a status that already holds a failure, so
        // the call gets a fresh one.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(previousLocale_, status);
    }

    // The components the controller gets; the test keeps pointers to set them up.
    app::CarvelloAppDelegate::Components fakes()
    {
        app::CarvelloAppDelegate::Components made;
        made.statusItem = std::make_unique<FakeStatusItem>();
        made.panel = std::make_unique<FakePanel>();
        made.configuration = std::make_unique<FakeConfiguration>();
        auto installable = std::make_unique<FakeInstallable>();
        // Taken before the move below hands the object to the delegate, so the pointer is good
        // only as long as that delegate lives. The flags are copied from installed_: steps of a
        // run change the component, not installed_, and the next launch starts from installed_
        // again.
        installable_ = installable.get();
        *installable_ = installed_;
        made.installable = std::move(installable);
        made.otherStores = std::make_unique<FakeOtherStores>();
        // A factory set by the test wins, and googleConnected_ then has no effect.
        if (makeGoogle_) {
            made.googleSignIn = makeGoogle_();
        } else {
            auto google = std::make_unique<FakeGoogle>();
            google->connected = googleConnected_;
            made.googleSignIn = std::move(google);
        }
        made.updates = std::make_unique<FakeUpdates>();
        if (makeRequestAlerts_)
            made.requestAlerts = makeRequestAlerts_();
        made.capture = std::make_unique<FakeCapture>();
        made.machineFacts = std::make_unique<FakeMachine>();
        return made;
    }

    // A start as the program makes it, all phases; answers the log it wrote.
    std::string launch(bool allPhases = true)
    {
        // Ends the previous run without saving. It stands before the capture, so what the old
        // delegate logs while it is destroyed is not in the returned text.
        delegate_.reset();
        platform::AddressBook::setSharedAddressBook(nullptr);
        ::testing::internal::CaptureStderr();
        // Asked before initialize(), so that nothing done there to the settings can change the
        // answer.
        const bool firstUse = app::CarvelloAppDelegate::settingsFileIsMissing(*defaults_);
        // If this step fails, no delegate is made and delegate_ stays null. If init() fails, the
        // delegate is kept and its state can still be looked at.
        if (app::CarvelloAppDelegate::initialize(*defaults_) == app::StartupStatus::Ready) {
            delegate_ = std::make_unique<app::CarvelloAppDelegate>(*defaults_, firstUse, fakes());
            ready_ = delegate_->init() == app::StartupStatus::Ready;
            // With allPhases false the start stops after init(), and a test can call the remaining
            // phases itself.
            if (ready_ && allPhases) {
                delegate_->awakeFromNib();
                delegate_->applicationDidFinishLaunching();
            }
        }
        return ::testing::internal::GetCapturedStderr();
    }

    // Saves the settings and ends the run, as the quit sequence's caller would.
    std::string quit()
    {
        ::testing::internal::CaptureStderr();
        // Needs a delegate, so a launch that made one must come first. Lines logged while it is
        // destroyed are part of the returned text too.
        delegate_->killCarvello();
        delegate_.reset();
        return ::testing::internal::GetCapturedStderr();
    }

    // A fresh settings object over the same file, as the next process reads it.
    void reopenSettings()
    {
        // The delegate and the log both refer to the old settings object, so both let go of it
        // before it is replaced.
        delegate_.reset();
        utilities::Log::setSettings(nullptr);
        defaults_ = std::make_unique<platform::UserDefaults>(settingsPath());
        utilities::Log::setSettings(defaults_.get());
    }

    QString settingsPath() const { return home_.filePath(".config/Velmora/com.velmora.carvello.plist"); }

    // Declared before defaults_, whose initialiser calls settingsPath() and so reads home_;
    // members are built in the order of declaration.
    TempHome home_;
    std::unique_ptr<platform::UserDefaults> defaults_ = std::make_unique<platform::UserDefaults>(settingsPath());
    RecordingAlerts shell_;
    platform::FakeModifierKeySource keys_;
    FakeInstallable installed_;  // what is present at the next launch
    FakeInstallable* installable_ = nullptr;
    bool googleConnected_ = false;
    // Makes the Google component in place of the fake one.
    std::function<std::unique_ptr<app::GoogleSignInComponent>()> makeGoogle_;
    // Makes the request alerts' presenter in place of the logging one.
    std::function<std::unique_ptr<app::RequestAlertPresenter>()> makeRequestAlerts_;
    bool ready_ = false;
    std::unique_ptr<app::CarvelloAppDelegate> delegate_;

private:
    icu::Locale previousLocale_;
    const platform::UserDefaults* previousLogSettings_ = nullptr;
};

// The position of each expected text in the log, in order; -1 marks one missing or out of order.
inline std::string missingInOrder(const std::string& log, const QStringList& expected)
{
    // Each search goes on where the last match ended, so the texts must stand in order and not
    // overlap. For the log "a b" and the expected {"b", "a"}, "b" is found, "a" is not found after
    // it, and "a" is returned.
    size_t from = 0;
    for (const QString& text : expected) {
        const size_t at = log.find(text.toStdString(), from);
        if (at == std::string::npos)
            return text.toStdString();
        // The log is a string of bytes, so the step is the UTF-8 length: "é" counts as 2 here,
        // while QString::size() would give 1.
        from = at + static_cast<size_t>(text.toUtf8().size());
    }
    // Empty means that everything was found, which is why callers compare the result with "".
    return {};
}

} // namespace carvello::testing

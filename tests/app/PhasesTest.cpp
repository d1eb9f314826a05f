/*
 * Drives the application delegate through its phases, from class initialisation to quitting, and
 * checks what it leaves in the log, the settings and the support folder. Several tests write
 * settings into defaults_, call launch() and search the returned log for step lines; an empty
 * result from missingInOrder() means the fragments were found in sequence. Tests that start more
 * than once quit or drop the delegate between runs, and some reopen the settings before the next
 * start. The logging test works on a settings file of its own and calls only the class
 * initialisation.
 */
#include "app/QuitSequence.h"
#include "app/SupportFolder.h"
#include "app/ShellFixture.h"
#include "engine/CarvelloTool.h"
#include "platform/PropertyList.h"
#include "platform/SupportPaths.h"
#include "utilities/ComputerInfo.h"

#include <QFile>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <optional>

namespace carvello::testing {
namespace {

std::string str(const QString& text) { return text.toStdString(); }

class Phases : public ShellTest {};

TEST_F(Phases, FirstStartRunsEveryStepInOrder)
{
    // Caps Lock held and verbose logging asked for: every traced line is written.
    keys_.setModifiers(platform::CapsLockKey);
    defaults_->setBoolForKey(true, "doLogging");
    defaults_->setIntegerForKey(2, "appLogLevel");

    const std::string log = launch();
    ASSERT_TRUE(ready_) << log;
    // Entries that end in a colon and a space, such as "Timezone: ", are only the start of a line
    // whose value is left open. The groups follow the phases of a start, so a step that moves to
    // another phase breaks the match even if it is still logged.
    const QStringList expected = {
        // class initialisation
        "Bootup debugging is ON", "Logging: ON", "Verbose Logging was set ON",
        // construction
        "*[CarvelloAppDelegate init]", "firstPrefUse = YES", "Factory defaults established",
        "Machine: Test Model 1,1", "Processors: 4 - (64bit) 2400 MHz - 8192MB RAM", "Monitors: 2 -  1050h x  3200w",
        "Mac OS X: Test OS 12 (kernel 6.1)", "Application Path: /opt/velmora/bin/carvello", "New Preferences: ",
        "Library Folder - Created.", "Scripts Folder - Created.", "Citation Folder - Created.",
        "PostProcess Folder - Created.", "PostProcess Resource Folder - Created.", "Log.applescript - Installed.",
        "Data Archive Folder - Created.", "Temp Folder - Created.", "Google Log Folder - Created.",
        "Service is Not installed.", "Contextual Menu is Not installed.", "Automator Actions are Not installed.",
        "*[CarvelloAppDelegate setupCoreDataEnvironment]", "Current Country:Americas - Northern America - United States",
        "Language: English", "Timezone: ", "Locale: ",
        // interface loaded
        "*[CarvelloAppDelegate awakeFromNib]", "step loadHotKeyRecorders", "hotkeys established", "step initAsStatusItem",
        "step setHasAddressTypeSelected", "step toggleChecks", "step setContextMenuLabel Service",
        "step setIsEntourageInstalled", "step setIsDayliteInstalled", "step setupToolbarForMainWindow",
        "step setupToolbarForWindow", "step observeNotifications", "step setPredicateForCurLang en",
        "step attachLexiconTables", "step setIcalCalendarsArray", "Contact: ",
        // launch finished: first use installs the components and welcomes the user
        "*[CarvelloAppDelegate applicationDidFinishLaunching:]", "step rearrangeJobHints", "step buildScriptsMenu",
        "step setThreadParameters", "step installActions", "step installLoginItem", "step installService",
        "step configure welcome"};
    EXPECT_EQ(missingInOrder(log, expected), "") << log;
    EXPECT_EQ(log.find("step setHasInternetConnection"), std::string::npos);
    EXPECT_EQ(log.find("step installPlugin"), std::string::npos);

    // The engine exists once the interface is loaded and works on the store's lexicon.
    ASSERT_NE(delegate_->carvelloTool(), nullptr);
    EXPECT_EQ(delegate_->carvelloTool()->analyzeString("Jane Roe\njane@example.org").value("workEmail"),
              QVariant("jane@example.org"));
    EXPECT_TRUE(delegate_->supportFolder().firstFolderUse());
    EXPECT_EQ(delegate_->supportFolder().contextMenuLabel(), "Service");
    EXPECT_TRUE(delegate_->isSnowLeopardPlus());
}

TEST_F(Phases, LaterStartFindsTheTreeAndInstallsNothing)
{
    launch();
    ASSERT_TRUE(ready_);
    quit();
    // The second start has to read the settings the first one left; doLogging is then switched on
    // so that its lines are written.
    reopenSettings();
    defaults_->setBoolForKey(true, "doLogging");

    const std::string log = launch();
    ASSERT_TRUE(ready_) << log;
    EXPECT_EQ(missingInOrder(log, {"Existing Preferences: ", "Library Folder - Found.", "Google Log Folder - Found.",
                                   "step setThreadParameters"}),
              "")
        << log;
    // find() is case-sensitive: "Installed." catches a newly installed file but not a status line
    // ending in "Not installed." The fragment "step install" covers all the install steps of the
    // first use at once.
    for (const char* absent : {"Created.", "Installed.", "step install", "step configure"})
        EXPECT_EQ(log.find(absent), std::string::npos) << absent << "\n" << log;
    EXPECT_FALSE(delegate_->supportFolder().firstFolderUse());
}

TEST_F(Phases, GoogleSignInRunsOnlyWhenChosenAndConnected)
{
    struct Case {
        bool useGoogle;
        qlonglong storageType;
        bool connected;
        QStringList steps;    // in order
        QStringList absent;
    };
    // Either useGoogleContacts or a storageType of 3 makes a start ask for the connection. Row two
    // is chosen but offline, so the check runs and the sign-in does not; row three signs in
    // through storageType alone.
    const Case cases[] = {
        {false, 0, true, {"step setThreadParameters"}, {"step setHasInternetConnection", "step initializeGoogle"}},
        {true, 0, false, {"step setThreadParameters", "step setHasInternetConnection"}, {"step initializeGoogle"}},
        {false, 3, true, {"step setThreadParameters", "step setHasInternetConnection", "step initializeGoogle"}, {}},
    };
    for (const Case& c : cases) {
        reopenSettings();
        // Both keys are written in each row, so a value stored by the previous run cannot decide
        // the outcome.
        defaults_->setBoolForKey(c.useGoogle, "useGoogleContacts");
        defaults_->setIntegerForKey(c.storageType, "storageType");
        googleConnected_ = c.connected;
        const std::string log = launch();
        ASSERT_TRUE(ready_) << log;
        EXPECT_EQ(missingInOrder(log, c.steps), "") << c.useGoogle << c.storageType << c.connected;
        for (const QString& text : c.absent)
            EXPECT_EQ(log.find(str(text)), std::string::npos) << str(text);
        // Row one has a network but expects false: true && (false || 0 == 3). Without a Google
        // store the check is not made and the flag stays false.
        EXPECT_EQ(delegate_->hasInternetConnection(), c.connected && (c.useGoogle || c.storageType == 3));
        quit();
    }
}

TEST_F(Phases, UserNameAndAddressReachTheLogOnlyWhenDiagnosing)
{
    // Personal data stays out of the log unless the user asked for diagnostic logging.
    struct Case {
        bool doLogging;
        bool contactLine;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        reopenSettings();
        defaults_->setBoolForKey(c.doLogging, "doLogging");
        defaults_->setStringForKey("Jane Roe", "cvUserName");
        defaults_->setStringForKey("jane@example.org", "cvEmail");
        const std::string log = launch();
        ASSERT_TRUE(ready_) << log;
        EXPECT_EQ(log.find("Contact: Jane Roe -  jane@example.org") != std::string::npos, c.contactLine) << log;
        // The address is searched for by itself as well, which catches it in a line other than the
        // contact one.
        EXPECT_EQ(log.find("jane@example.org") != std::string::npos, c.contactLine) << log;
        // The machine and locale lines are written at every start.
        EXPECT_EQ(missingInOrder(log, {"Machine: ", "Processors: ", "Monitors: ", "Mac OS X: ", "Application Path: ",
                                       "Current Country:", "Language: ", "Timezone: ", "Locale: "}),
                  "");
        quit();
    }
}

TEST_F(Phases, QuitRunsOnceAndLeavesNoTransientKey)
{
    launch();
    ASSERT_TRUE(ready_);
    // Keys of the run that some later part of the program writes.
    for (const char* key : {"isLoggedIn", "restoreToApp", "googleStatusMessage"})
        defaults_->setBoolForKey(true, key);

    ::testing::internal::CaptureStderr();
    delegate_->killCarvello();
    delegate_->killCarvello();
    EXPECT_TRUE(delegate_->quitSequence().hasRun());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(missingInOrder(log, {"step closeConfiguration", "step unregisterHotKeys", "step releaseCaptureData",
                                   "step removeStatusItem"}),
              "")
        << log;
    // Looks for a second occurrence behind the first. If the step were missing, npos + 1 would
    // wrap to 0 and this search would find nothing either, so the order check above is what proves
    // the step ran.
    EXPECT_EQ(log.find("step closeConfiguration", log.find("step closeConfiguration") + 1), std::string::npos);
    EXPECT_EQ(shell_.terminations, 1);

    // What the next start reads: the settings written, none of the run's keys, the lexicon backup.
    const QVariantMap written = platform::PropertyList::readFile(settingsPath()).toMap();
    // An empty map would pass the loop over the transient keys without proving anything.
    ASSERT_FALSE(written.isEmpty());
    EXPECT_TRUE(written.contains("fromClipboardHotKey"));
    for (const QString& key : app::QuitSequence::transientKeys())
        EXPECT_FALSE(written.contains(key)) << str(key);
    EXPECT_TRUE(QFileInfo(platform::SupportPaths::backupFolder() + "/userSupportData.txt").isFile());
}

// The status menu's quit, the deferred quit of the quit command and the sequence itself, each
// asked twice and after one another: the sequence runs once, the panel closed once before it.
TEST_F(Phases, EveryQuitEntryRunsTheSequenceOnce)
{
    const std::pair<const char*, std::function<void(app::CarvelloAppDelegate&)>> entries[] = {
        {"terminateStatusItem", [](app::CarvelloAppDelegate& d) { d.terminateStatusItem(); }},
        {"quitSoon", [](app::CarvelloAppDelegate& d) { d.quitSoon(); }},
        {"killCarvello", [](app::CarvelloAppDelegate& d) { d.killCarvello(); }},
    };
    for (const auto& [name, entry] : entries) {
        // A quit sequence that has run does not run again, so each entry gets a fresh delegate;
        // the previous one is dropped at the end of the loop body.
        launch();
        ASSERT_TRUE(ready_);
        shell_.terminations = 0;
        ::testing::internal::CaptureStderr();
        entry(*delegate_);
        entry(*delegate_);
        QElapsedTimer clock;
        clock.start();
        // quitSoon() only acts once events are processed, so the loop pumps them for up to 3
        // seconds. killCarvello() has already run the sequence by then and the loop ends at once.
        while (!delegate_->quitSequence().hasRun() && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Taken before the clock restarts; it is later held against the 900 ms that quitSoon() has
        // to let pass.
        const qint64 waited = clock.elapsed();
        clock.restart();
        while (clock.elapsed() < 1200) // the second deferred quit too
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        delegate_->terminateStatusItem();
        delegate_->killCarvello();
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(delegate_->quitSequence().hasRun()) << name;
        EXPECT_EQ(shell_.terminations, 1) << name;
        const size_t first = log.find("step unregisterHotKeys");
        EXPECT_NE(first, std::string::npos) << name;
        EXPECT_EQ(log.find("step unregisterHotKeys", first + 1), std::string::npos) << name << log;
        if (std::string(name) == "quitSoon") {
            EXPECT_GE(waited, 900) << "the command's reply leaves first";
        }
        // The status menu's quit closes the panel before the sequence; the sequence alone does not.
        const size_t closed = log.find("step closeCarvello");
        if (std::string(name) == "killCarvello") {
            // Holds although terminateStatusItem() was called afterwards: once the sequence has
            // run, that call closes no panel.
            EXPECT_EQ(closed, std::string::npos) << log;
        } else {
            // npos is the largest size_t, so a panel that was never closed fails here just like
            // one closed too late.
            EXPECT_LT(closed, first) << name << log;
            EXPECT_EQ(log.find("step closeCarvello", closed + 1), std::string::npos) << name << log;
        }
        delegate_.reset();
    }
}

TEST_F(Phases, LoggingLevelFollowsTheSwitch)
{
    struct Case {
        // An empty optional leaves the key unset, which is not the same as storing false or 0.
        std::optional<bool> doLogging;
        std::optional<qlonglong> level;
        qlonglong levelAfter;
        bool doLoggingAfter;
    };
    // Row one: logging on without a level yields 2. Row three: a stored 1 with logging off drops
    // to 0. Each row therefore ends at 2 with logging on or at 0 with it off.
    const Case cases[] = {
        {true, std::nullopt, 2, true},
        {false, 2, 2, true},  // a level of 2 set from outside switches logging on
        {false, 1, 0, false}, // a level of 1 never survives a start
        {std::nullopt, std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        platform::UserDefaults ud(home_.filePath("level.plist"));
        if (c.doLogging)
            ud.setBoolForKey(*c.doLogging, "doLogging");
        if (c.level)
            ud.setIntegerForKey(*c.level, "appLogLevel");
        ud.setBoolForKey(true, "isDebug");
        // No Caps Lock, the key held for the boot debugging line in the first test, so bootDebug
        // must come out false.
        keys_.setModifiers(0);
        ASSERT_EQ(app::CarvelloAppDelegate::initialize(ud), app::StartupStatus::Ready);
        EXPECT_EQ(ud.integerForKey("appLogLevel"), c.levelAfter);
        EXPECT_EQ(ud.boolForKey("doLogging"), c.doLoggingAfter);
        EXPECT_FALSE(ud.boolForKey("isDebug"));
        EXPECT_FALSE(ud.boolForKey("bootDebug"));
        // All rows share one path. Left in place, the file could hand its keys to the next row,
        // and the last row needs both of them unset.
        QFile::remove(ud.filePath());
    }
}

TEST_F(Phases, ConstructionSettlesHotKeysAndStores)
{
    // An old settings file: the single hot key of earlier versions and no store chosen.
    const QVariantMap oldCombination{{"keyCode", 9}, {"modifierFlags", 1048576}};
    defaults_->setObjectForKey(oldCombination, "hotKey");
    // The new key already holds a combination, with keyCode 1. The old hotKey, with keyCode 9,
    // must replace it and then disappear.
    defaults_->setObjectForKey(QVariantMap{{"keyCode", 1}}, "fromClipboardHotKey");
    // No store flag is on, so construction derives one from this number: 2 ends up as
    // useEntourage.
    defaults_->setIntegerForKey(2, "storageType");
    for (const char* key : {"useAddressBook", "useDaylite", "useEntourage", "useGoogleContacts"})
        defaults_->setBoolForKey(false, key);
    defaults_->synchronize();

    launch(false);
    ASSERT_TRUE(ready_);
    EXPECT_EQ(defaults_->objectForKey("fromClipboardHotKey").toMap(), oldCombination);
    EXPECT_FALSE(defaults_->objectForKey("hotKey").isValid());
    // The three others take the factory combinations.
    for (const char* key : {"blankContactHotKey", "todoFromClipboardHotKey", "blankToDoHotKey"})
        EXPECT_TRUE(defaults_->persistentDomain().value(key).toMap().contains("keyCode")) << key;
    EXPECT_TRUE(defaults_->boolForKey("useEntourage"));
    EXPECT_FALSE(defaults_->boolForKey("useAddressBook"));
    EXPECT_EQ(defaults_->stringForKey("appVersion"), "4.5.0");
    EXPECT_FALSE(defaults_->boolForKey("fpu"));
}

TEST_F(Phases, WhoAmIFallsBackOnCountryAndAccount)
{
    struct Case {
        QString userName;
        QString location;
        QString defaultCountry;
        QString expectedLocation;
        bool accountName; // the system account's full name stands in
    };
    // The location comes from cvLocation, then defaultCountry, then the locale. "No Assigned Name"
    // counts as no name, just like an empty one.
    const Case cases[] = {
        {"Jane & John Roe", "Paris", "", "Paris", false},
        {"No Assigned Name", "", "Canada", "Canada", true},
        {"", "", "", "United States", true}, // the locale country's name in the country table
    };
    // One launch serves all rows because setWhoAmI() reads the settings again at each call.
    launch(false);
    ASSERT_TRUE(ready_);
    for (const Case& c : cases) {
        defaults_->setStringForKey(c.userName, "cvUserName");
        defaults_->setStringForKey(c.location, "cvLocation");
        defaults_->setStringForKey(c.defaultCountry, "defaultCountry");
        delegate_->setWhoAmI();
        const QVariantMap who = delegate_->whoAmI();
        EXPECT_EQ(who.value("location").toString(), c.expectedLocation) << str(c.userName);
        // The account's name differs between machines, so the expected value is computed, with the
        // same replacement that turns "Jane & John Roe" into "Jane and John Roe".
        if (c.accountName)
            EXPECT_EQ(who.value("name").toString(), utilities::ComputerInfo().fullUserName().replace("&", "and"));
        else
            EXPECT_EQ(who.value("name").toString(), "Jane and John Roe");
    }
}

} // namespace
} // namespace carvello::testing

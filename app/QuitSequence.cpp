/*
 * Ends the program once, by one of two ways. killCarvello saves the open data, clears the settings
 * that hold for one run and terminates; endAfterRemoval only gives up the hot keys and the status
 * item before terminating, and saves nothing. Both set hasRun_, so whichever comes first turns
 * later calls into no-ops. terminateStatusItem closes configuration and panel ahead of
 * killCarvello, and quitSoon calls it from the event loop after a delay.
 */
#include "app/QuitSequence.h"

#include "app/MachineLog.h"
#include "app/ShellComponents.h"
#include "app/StartupEnvironment.h"
#include "app/SupportFolder.h"
#include "model/CarvelloDataLayer.h"
#include "platform/AddressBook.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"
#include "utilities/VoruDori.h"

#include <QTimer>

namespace carvello::app {

namespace {
constexpr int kQuitDelayMs = 1000;
}

QuitSequence::QuitSequence(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer,
                           ConfigurationComponent& configuration, ContactPanelComponent& panel,
                           StatusItemComponent& statusItem, CaptureComponent& capture)
    : ud_(ud)
    , dataLayer_(dataLayer)
    , configuration_(configuration)
    , panel_(panel)
    , statusItem_(statusItem)
    , capture_(capture)
{
}

// Joins the lists of other components with the keys named here. Whatever is in it is lost at quit,
// so a setting that must last has to stay out.
QStringList QuitSequence::transientKeys()
{
    QStringList keys = StartupEnvironment::transientKeys();
    keys << MachineLog::keys() << SupportFolder::componentFlagKeys();
    keys << QStringLiteral("orgNameBeforeTitleTEMP") << QStringLiteral("evaluateOrgDataTEMP")
         << QStringLiteral("restoreToApp") << QStringLiteral("waitingOnGoogle") << QStringLiteral("isLoggedIn")
         << QStringLiteral("googleAuthenticationFailure") << QStringLiteral("googleConnectionFailure")
         << QStringLiteral("googleStatusMessage") << QStringLiteral("SUEnableAutomaticChecks")
         << QStringLiteral("SUAutomaticallyUpdate") << QStringLiteral("SUScheduledCheckInterval")
         << QStringLiteral("firstPhoneIsMobile") << QStringLiteral("IncludeCreateDate") << QStringLiteral("appBuild")
         << QStringLiteral("isSafariInstalled") << QStringLiteral("isSafariRunning")
         << QStringLiteral("isAddressBookInstalled") << QStringLiteral("isAddressBookRunning");
    return keys;
}

bool QuitSequence::killCarvello()
{
    if (hasRun_)
        return false;
    // Set before the first step, so that a call arriving while the steps run is turned away.
    hasRun_ = true;
    utilities::Log::entry(QStringLiteral("CarvelloAppDelegate"), QStringLiteral("killCarvello"));

    configuration_.closeConfiguration();
    // There may be no address book at all, and one without changes is not written.
    if (platform::AddressBook* book = platform::AddressBook::sharedAddressBook(ud_); book && book->hasUnsavedChanges())
        book->save();
    dataLayer_.archiveCustomData();
    statusItem_.unregisterHotKeys();
    capture_.releaseCaptureData();
    // The keys go after the data has been saved and before synchronize, so that the settings on
    // disk no longer hold them.
    for (const QString& key : transientKeys())
        ud_.removeObjectForKey(key);
    ud_.removeTransientKeys();
    // A failed write is only logged; the quit goes on.
    if (!ud_.synchronize())
        utilities::Log::logAlways(QStringLiteral("The settings could not be written at quit."));
    statusItem_.removeStatusItem();
    utilities::VoruDori::applicationTerminator().terminate();
    return true;
}

void QuitSequence::endAfterRemoval()
{
    if (hasRun_)
        return;
    hasRun_ = true;
    statusItem_.unregisterHotKeys();
    statusItem_.removeStatusItem();
    utilities::VoruDori::applicationTerminator().terminate();
}

void QuitSequence::terminateStatusItem()
{
    if (hasRun_)
        return;
    // Puts the configuration's closing before the panel's; killCarvello asks for it once more.
    configuration_.closeConfiguration();
    // With autoQuit the panel's close asks for a quit of its own, a second later; the sequence
    // runs now all the same, and that later quit finds it done.
    panel_.closeCarvello();
    killCarvello();
}

void QuitSequence::quitSoon()
{
    // The timer is tied to timerContext_ and is dropped if that goes first. Several calls are
    // harmless, as the later ones stop at hasRun_.
    QTimer::singleShot(kQuitDelayMs, &timerContext_, [this] { terminateStatusItem(); });
}

} // namespace carvello::app

// The operations of AppleScriptTool that act on whole applications.
#include "utilities/AppleScriptTool.h"

#include "platform/DesktopApplications.h"
#include "platform/FileComments.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "utilities/Format.h"
#include "utilities/Log.h"
#include "utilities/StringToolkit.h"

namespace carvello::utilities {

using platform::ScriptHost;
using platform::Workspace;

namespace {

// This opening serves two forms of script: followed by "to activate" it is a complete one-line
// command, and followed by further lines it starts a block that the script must close with "end
// tell".
const QString kSafariTell = QStringLiteral("tell application \"Safari\"");

// A source with each placeholder filled by the escaped value.
template <typename... Args>
QString composeScript(const QString& formatText, const Args&... values)
{
    // The values are escaped but formatText is not, because its quotes are script syntax. A name
    // such as My "App" goes in as My \"App\" and so cannot end the literal around it. Values fill
    // the placeholders in the order given.
    return format(formatText, appleScriptStringContent(values)...);
}

} // namespace

void AppleScriptTool::appToFront(const QString& applicationName)
{
    // The source goes straight to the host instead of through executeAppleScript, which would log
    // a failed run.
    ScriptHost::standardHost().executeSource(
        composeScript(QStringLiteral("tell application \"%@\" to activate"), applicationName));
}

void AppleScriptTool::appToFrontByIdent(const QString& bundleIdentifier)
{
    if (!isApplicationInstalled(bundleIdentifier))
        return;
    // The script asks Finder for the name that belongs to the identifier, then activates by that
    // name. Errors are caught inside the script, and executeAppleScript discards the false they
    // set.
    executeAppleScript(composeScript(
        QStringLiteral("try\rtell application \"Finder\" to set AppName to name of application file id \"%@\" as "
                       "string \r tell application AppName to activate \r on error \r set result to false \r end try "),
        bundleIdentifier));
}

bool AppleScriptTool::isApplicationInstalled(const QString& bundleIdentifier)
{
    return Workspace::sharedWorkspace().installedApplication(bundleIdentifier).has_value();
}

bool AppleScriptTool::isApplicationRunning(const QString& bundleIdentifier)
{
    // The entry found by the first lookup is what isRunning needs, so an identifier without an
    // installed application gives false without a process check.
    const Workspace& workspace = Workspace::sharedWorkspace();
    const std::optional<platform::DesktopEntry> entry = workspace.installedApplication(bundleIdentifier);
    return entry && workspace.isRunning(*entry);
}

QString AppleScriptTool::launchApplication(const QString& bundleIdentifier)
{
    const Workspace& workspace = Workspace::sharedWorkspace();
    const std::optional<platform::DesktopEntry> entry = workspace.installedApplication(bundleIdentifier);
    if (!entry)
        return QStringLiteral("False");
    // This test must stay ahead of the launch, or an application that is already running would be
    // started a second time.
    if (workspace.isRunning(*entry))
        return QStringLiteral("True");
    return workspace.launchApplication(*entry) ? QStringLiteral("True") : QStringLiteral("False");
}

bool AppleScriptTool::quitApplication(const QString& bundleIdentifier)
{
    // The script ends with "return result" so that its last value is the boolean to read: true
    // after the quit command, false from the error branch. A run that fails as a whole gives false
    // too, so the caller cannot tell the two apart. Unlike appToFrontByIdent, this does not check
    // for installation first.
    return getBooleanFromAppleScript(composeScript(
        QStringLiteral("try\rtell application \"Finder\" to set AppName to name of application file id \"%@\" as "
                       "string \r tell application AppName to quit \r set result to true \r on error \r set result "
                       "to false \r end try \r return result"),
        bundleIdentifier));
}

QString AppleScriptTool::versionOfBundleIdentifier(const QString& bundleIdentifier)
{
    // Reads the desktop entry straight from DesktopApplications, not through the Workspace lookup
    // that the installed and running checks use.
    const std::optional<platform::DesktopEntry> entry =
        platform::DesktopApplications::entryForIdentifier(bundleIdentifier);
    return entry ? entry->version : QStringLiteral("");
}

void AppleScriptTool::recordApplicationDefaults(const QString& bundleIdentifier, const QString& displayName,
                                                platform::UserDefaults& defaults)
{
    // Blanks are removed for the settings keys only; the log lines keep the display name. "Address
    // Book" gives the keys isAddressBookInstalled, isAddressBookRunning and versionAddressBook.
    const QString name = removeAllSpaces(displayName);
    const bool installed = isApplicationInstalled(bundleIdentifier);
    defaults.setBoolForKey(installed, format("is%@Installed", name));
    // The running and version keys are written here as well, so values recorded while the
    // application was installed do not linger. Readers of the version key must therefore expect
    // the text "Not Installed".
    if (!installed) {
        defaults.setBoolForKey(false, format("is%@Running", name));
        defaults.setStringForKey(QStringLiteral("Not Installed"), format("version%@", name));
        Log::logAlways(format("%@ is NOT installed", displayName));
        return;
    }
    const bool running = isApplicationRunning(bundleIdentifier);
    defaults.setBoolForKey(running, format("is%@Running", name));
    QString version = versionOfBundleIdentifier(bundleIdentifier);
    if (running && version.isEmpty())
        version = versionOfBundleIdentifier(bundleIdentifier);
    defaults.setStringForKey(version, format("version%@", name));
    Log::logAlways(format("%@ is Installed - %@ - Version: %@", displayName,
                          running ? QStringLiteral("Running") : QStringLiteral("NOT Running"), version));
}

bool AppleScriptTool::setFinderCommentsForFilePath(const QString& path, const QString& comments)
{
    QString error;
    if (platform::FileComments::setComment(path, comments, &error))
        return true;
    // The message is passed as a value, not as the format itself, so a percent sign in it is not
    // taken for a placeholder.
    Log::logAlways(format("%@", error));
    return false;
}

qint32 AppleScriptTool::sendAppleEventToSystemProcess(quint32 eventID) const
{
    // The system process's serial number: high word 0, low word 1.
    const quint32 systemProcess[2] = {0, 1};
    // The two words are passed as eight raw bytes in the machine's own byte order, high word
    // first.
    const AppleEventDescriptor target = AppleEventDescriptor::descriptorWithDescriptorType(
        platform::DescType::ProcessSerialNumber,
        QByteArray(reinterpret_cast<const char*>(systemProcess), sizeof(systemProcess)));
    // The return id -1 and transaction 0 are the same values that callSubParams gives its events.
    const AppleEventDescriptor event =
        AppleEventDescriptor::appleEventWithEventClass(platform::AECode::CoreSuite, eventID, target, -1, 0);
    return ScriptHost::standardHost().sendAppleEvent(event);
}

bool AppleScriptTool::isGoogleContactsOpen(const platform::UserDefaults& defaults)
{
    const QString tag = defaults.stringForKey(QStringLiteral("googleContactURLTag"));
    const QString domain = defaults.stringForKey(QStringLiteral("googleContactDomain"));
    // In each window the script looks for the first tab whose URL contains both texts. When there
    // is none the lookup raises an error, and the handler sets f to 0 as the mark for "no match".
    // The first window with a match ends the search with true. The domain fills the first
    // placeholder and the tag the second.
    return getBooleanFromAppleScript(composeScript(
        QStringLiteral("tell application \"Safari\" \r set winList to every window whose current tab is not missing "
                       "value \r repeat with win in winList \r try \r set f to (first tab of win whose ((URL contains "
                       "\"%@\") and (URL contains \"%@\"))) \r on error \r set f to 0 \r end try \r if not (f = 0) "
                       "then return true \r end repeat \r return false \r end tell"),
        domain, tag));
}

void AppleScriptTool::manageSafari(const platform::UserDefaults& defaults)
{
    if (!defaults.boolForKey(QStringLiteral("useSafari")))
        return;
    const QString domain = defaults.stringForKey(QStringLiteral("googleContactDomain"));
    const QString tag = defaults.stringForKey(QStringLiteral("googleContactURLTag"));
    // The running state comes from the settings, not from a fresh check. recordApplicationDefaults
    // writes this key when called with the display name "Safari", so the value is as old as that
    // call.
    const bool running = defaults.boolForKey(QStringLiteral("isSafariRunning"));
    // After activating Safari, control goes on to open the page below, without searching the tabs.
    // In the other branch a Safari that is not running is left alone, and one that already shows
    // the page is only brought forward.
    if (defaults.boolForKey(QStringLiteral("launchSafari")) && !running) {
        executeAppleScript(format("%@ to activate", kSafariTell));
    } else {
        if (!running)
            return;
        if (isGoogleContactsOpen(defaults)) {
            // The check above answers only yes or no, so this script repeats the search to get
            // hold of the tab. It uses format rather than composeScript because the quotes in
            // kSafariTell must stay unescaped; the domain and tag are therefore escaped one by
            // one.
            executeAppleScript(format(
                QStringLiteral(
                    "%@ \r set winList to every window whose current tab is not missing value \r repeat with win in "
                    "winList \r try \r set f to (first tab of win whose ((URL contains \"%@\") and (URL contains "
                    "\"%@\"))) \r on error \r set f to 0 \r end try \r if not (f = 0) then \r activate \r set index "
                    "of win to 0 \r set current tab of win to f \r delay 1 \r tell application \"System Events\" to "
                    "tell process \"Safari\" to click menu item 8 of menu 5 of menu bar 1 \r return true \r end if "
                    "\r end repeat \r return false \r end tell"),
                kSafariTell, appleScriptStringContent(domain), appleScriptStringContent(tag)));
            return;
        }
    }
    // The address is built from the raw settings and escaped once, where it enters a script.
    // Escaping the parts here as well would double the backslashes.
    const QString address = format("http://%@/mail/%@", domain, tag);
    // Only the value 1 asks for a tab. The script adds it to the first window that has a current
    // tab and leaves the loop; f stays false when there is no such window, and then a new document
    // is opened instead. With another value the page always gets a new document.
    if (defaults.integerForKey(QStringLiteral("newSafariTab")) == 1) {
        executeAppleScript(format(
            QStringLiteral("%@ \r set f to false \r set u to \"%@\" \r set l to every window whose current tab is not "
                           "missing value \r repeat with w in l \r tell w \r set t to make new tab at end of tabs \r "
                           "set URL of t to u \r set current tab to t \r set f to true \r exit repeat \r end tell \r "
                           "end repeat \r if not (f) then \r make new document \r set URL of front document to u \r "
                           "end if \r end tell"),
            kSafariTell, appleScriptStringContent(address)));
    } else {
        executeAppleScript(format(QStringLiteral("%@ \r make new document \r set URL of front document to \"%@\" \r end tell"),
                                  kSafariTell, appleScriptStringContent(address)));
    }
}

} // namespace carvello::utilities

/*
 * Installs and removes the files that tie the program to the desktop: launcher entries,
 * file-manager scripts and actions, the autostart entry and the D-Bus service file. Path methods
 * such as serviceFiles() work out where these belong from the XDG folders and the file managers
 * present, and the install and remove methods walk the same lists. Writing goes through
 * writeFile() and removal through removeOurs(), which knows the program's own files by a marker in
 * their text, so each generated file has to carry it. removeComponents() takes away all of these
 * together with the support folder, logs and preferences.
 */
#include "app/DesktopComponents.h"

#include "platform/Bundle.h"
#include "platform/SupportPaths.h"
#include "utilities/Format.h"
#include "utilities/Log.h"
#include "utilities/ProcessRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace carvello::app {

namespace Log = utilities::Log;
using utilities::format;

namespace {

// Written as a key, or inside a "#" comment in shell scripts and the bus file. With another value,
// files already installed would no longer be recognised: they could be neither replaced nor
// removed.
const QString kMarkerKey = QStringLiteral("X-Velmora-Component");

void verbose(const QString& line)
{
    // Only level 2 itself lets these lines through.
    if (Log::appLogLevel() == 2)
        Log::logAlways(line);
}

QString dataHome()
{
    // A variable that is set but empty counts as unset, so the fallback under the home folder
    // applies.
    const QString set = qEnvironmentVariable("XDG_DATA_HOME");
    return set.isEmpty() ? platform::SupportPaths::homeFolder() + QStringLiteral("/.local/share") : set;
}

QString configHome()
{
    const QString set = qEnvironmentVariable("XDG_CONFIG_HOME");
    return set.isEmpty() ? platform::SupportPaths::homeFolder() + QStringLiteral("/.config") : set;
}

QString applicationsFolder() { return dataHome() + QStringLiteral("/applications"); }

// A value of a desktop file's Exec key: each argument quoted by the desktop-entry rules.
QString execArgument(const QString& argument)
{
    QString quoted = argument;
    // The backslash has to come first; later it would double the ones added for the other
    // characters. The argument a"b becomes "a\"b" with its outer quotes.
    for (const char* special : {"\\", "\"", "`", "$"})
        quoted.replace(QLatin1String(special), QLatin1Char('\\') + QLatin1String(special));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The value as the desktop-entry format writes it (the Exec key's own escapes doubled).
QString desktopValue(const QString& value)
{
    QString escaped = value;
    // Backslashes before newlines, or the backslash of a freshly written \n would be doubled. A
    // dollar sign that execArgument() turned into \$ ends up as \\$ in the file.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return escaped;
}

QString execLine(const QString& program, const QStringList& arguments)
{
    // Field codes such as %f stay unquoted, since the desktop does not expand them inside quotes.
    // /opt/carvello with contactFromFile and %f gives "/opt/carvello" "contactFromFile" %f.
    QStringList words{execArgument(program)};
    for (const QString& argument : arguments)
        words << (argument.startsWith(QLatin1Char('%')) ? argument : execArgument(argument));
    return desktopValue(words.join(QLatin1Char(' ')));
}

// A shell word in single quotes (the file-manager scripts are shell scripts).
QString shellWord(const QString& text)
{
    // A quote inside the text closes the word, adds an escaped quote and opens the word again:
    // it's becomes 'it'\''s'.
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

// The program is both the executable's name in the relay folder and a part of its desktop file's
// name.
struct Relay {
    const char* program;
    const char* name;
    const char* comment;
};
// The order is relied on: serviceFiles() follows it, installService() pairs files and relays by
// index, and the labels in removeComponents() are listed in the same order.
const Relay kRelays[] = {
    {"CarvelloRelay", "New Contact from Selection", "Make a contact of the selected text"},
    {"ToDoRelay", "New To Do from Selection", "Make a to-do of the selected text"},
    {"ThingsRelay", "New Things Event from Selection", "Make a Things event of the selected text"},
};

// The four capture actions: their name, the identifier part of their file names, and the
// command-line arguments the program gets (after the program itself).
struct Action {
    const char* name;
    // Also the action's section name in desktop files. actionsAreInstalled() searches for one of
    // these ids literally, so a renamed id has to be changed there too.
    const char* id;
    // An empty list makes installActions() run CarvelloRelay in place of the main program. An
    // entry starting with % stands for the selected files.
    QStringList arguments;
    // Decides whether Nemo offers the action only when something is selected.
    bool takesFiles;
};
const QList<Action>& actions()
{
    static const QList<Action> list{
        {"New Contact from Text", "contactFromText", {}, false},
        {"New Contact from Clipboard", "contactFromClipboard", {QStringLiteral("contactFromClipboard")}, false},
        {"New Contact from File", "contactFromFile", {QStringLiteral("contactFromFile"), QStringLiteral("%f")}, true},
        {"New Contacts from Files", "contactsFromFileList", {QStringLiteral("contactsFromFileList"), QStringLiteral("%F")}, true},
    };
    return list;
}

// The file managers' own folders; an action goes into one only when the folder exists.
QString nautilusFolder() { return dataHome() + QStringLiteral("/nautilus"); }
QString dolphinFolder() { return dataHome() + QStringLiteral("/kio"); }
QString cajaFolder() { return dataHome() + QStringLiteral("/caja"); }
QString nemoFolder() { return dataHome() + QStringLiteral("/nemo"); }

bool isDir(const QString& path)
{
    // isDir() follows links, so a link needs its own test. A file manager whose folder is a link
    // gets no files.
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

} // namespace

// Guards the recursive deletion in removeComponents(). It compares path text only and looks at
// nothing on disk, so a missing folder or a link can pass and the caller has to tell them apart.
bool isRemovableSupportFolder(const QString& path, const QString& productName, const QString& dataFolder,
                              const QString& homeFolder)
{
    const QString home = QDir::cleanPath(homeFolder);
    const QFileInfo info(path);
    // The slash added to the home folder keeps neighbours out: with home /home/u,
    // /home/uma/share/Carvello is refused. A trailing slash on the path leaves an empty file name
    // and is refused as well. So is a data folder outside the home folder, as XDG_DATA_HOME may
    // set.
    return !productName.isEmpty() && !path.isEmpty() && !homeFolder.isEmpty() && home != QStringLiteral("/")
           && info.isAbsolute() && info.fileName() == productName
           && QDir::cleanPath(info.path()) == QDir::cleanPath(dataFolder)
           && QDir::cleanPath(path).startsWith(home + QLatin1Char('/'));
}

DesktopComponents::Options DesktopComponents::standardOptions()
{
    Options options;
    options.version = platform::Bundle::version();
    const QDir here(QCoreApplication::applicationDirPath());
    // Looks beside the running executable, then in the neighbouring build folder, then on the
    // PATH; failing all, the bare name is kept. From /b/app, the context-menu host is tried in
    // /b/app and then in /b/app/../contextmenu. The canonical path drops links and ".." before it
    // is written into installed files.
    const auto find = [&](const QString& name, const QString& buildFolder) {
        for (const QString& candidate : {here.filePath(name), here.filePath(buildFolder + QLatin1Char('/') + name)})
            if (QFileInfo(candidate).isExecutable())
                return QFileInfo(candidate).canonicalFilePath();
        const QString onPath = QStandardPaths::findExecutable(name);
        return onPath.isEmpty() ? name : onPath;
    };
    options.carvelloProgram = find(QStringLiteral("carvello"), QStringLiteral("../app"));
    // Only one relay is searched for; the others are expected in the same folder.
    options.relayProgramsFolder = QFileInfo(find(QStringLiteral("CarvelloRelay"), QStringLiteral("../relays"))).path();
    options.contextMenuHost = find(QStringLiteral("carvello-context-menu"), QStringLiteral("../contextmenu"));
    return options;
}

DesktopComponents::DesktopComponents(Options options) : options_(std::move(options))
{
    // A runner given in the options is kept; this default starts a real process and answers
    // whether it succeeded.
    if (!options_.run)
        options_.run = [](const QString& program, const QStringList& arguments) {
            return utilities::runProcess(program, arguments, 30000).succeeded();
        };
}

QString DesktopComponents::relayProgram(const QString& name) const
{
    return QDir(options_.relayProgramsFolder).filePath(name);
}

QStringList DesktopComponents::serviceFiles() const
{
    QStringList files;
    for (const Relay& relay : kRelays)
        files << applicationsFolder() + QStringLiteral("/com.velmora.carvello.%1.desktop").arg(QLatin1String(relay.program));
    return files;
}

QStringList DesktopComponents::pluginFiles() const
{
    // Worked out afresh on each call from the folders that exist now; with no file manager present
    // the list is empty and installPlugin() writes only the bus file, if that is absent.
    QStringList files;
    if (isDir(nautilusFolder()))
        files << nautilusFolder() + QStringLiteral("/scripts/Carvello");
    if (isDir(dolphinFolder()))
        files << dolphinFolder() + QStringLiteral("/servicemenus/com.velmora.carvello.contextmenu.desktop");
    if (isDir(cajaFolder()))
        files << cajaFolder() + QStringLiteral("/actions/com.velmora.carvello.contextmenu.desktop");
    if (isDir(nemoFolder()))
        files << nemoFolder() + QStringLiteral("/actions/com.velmora.carvello.contextmenu.nemo_action");
    return files;
}

QStringList DesktopComponents::actionFiles() const
{
    // The program's own entry has to stay first: actionsAreInstalled() reads it, and
    // installActions() writes it apart from the rest. Nautilus, Caja and Nemo get a file for each
    // action, Dolphin a single file for all; with all four present that makes 1 + 4 × 3 + 1 = 14
    // files.
    QStringList files{applicationsFolder() + QStringLiteral("/com.velmora.carvello.desktop")};
    for (const Action& action : actions()) {
        const QString id = QLatin1String(action.id);
        if (isDir(nautilusFolder()))
            files << nautilusFolder() + QStringLiteral("/scripts/") + QLatin1String(action.name);
        if (isDir(cajaFolder()))
            files << cajaFolder() + QStringLiteral("/actions/com.velmora.carvello.") + id + QStringLiteral(".desktop");
        if (isDir(nemoFolder()))
            files << nemoFolder() + QStringLiteral("/actions/com.velmora.carvello.") + id + QStringLiteral(".nemo_action");
    }
    if (isDir(dolphinFolder()))
        files << dolphinFolder() + QStringLiteral("/servicemenus/com.velmora.carvello.actions.desktop");
    return files;
}

QString DesktopComponents::loginItemFile() const { return configHome() + QStringLiteral("/autostart/carvello.desktop"); }

QString DesktopComponents::busServiceFile() const
{
    // Shared by the service and the plugin, so removing one of them leaves it in place;
    // removeComponents() deletes it.
    return dataHome() + QStringLiteral("/dbus-1/services/com.velmora.carvello.service");
}

bool DesktopComponents::writeFile(const QString& path, const QString& content, bool executable) const
{
    const QFileInfo info(path);
    // Never over a file that is not ours, never through a link.
    if (info.isSymLink() || (info.exists() && !removeOurs(path)))
        return false;
    if (!QDir().mkpath(info.path()))
        return false;
    // The text goes to a temporary file that commit() renames into place, so no half-written file
    // appears under the final name. A failed write is remembered and makes commit() answer false,
    // which is why write() is not checked by itself.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content.toUtf8());
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return file.commit();
}

// True means that nothing is left at the path, so a file that was never there counts as removed.
bool DesktopComponents::removeOurs(const QString& path) const
{
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone; the second test keeps such
    // a link from passing as absent.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isSymLink() || !info.isFile())
        return false;
    QFile file(path);
    // The marker has to lie within the first 64 KiB (65536 bytes). A file that cannot be read
    // counts as someone else's and stays.
    if (!file.open(QIODevice::ReadOnly) || !file.read(64 * 1024).contains(kMarkerKey.toUtf8()))
        return false;
    file.close();
    return QFile::remove(path);
}

void DesktopComponents::refreshDesktopDatabase() const
{
    // Without the tool or the folder nothing is run, and the outcome is not passed on.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (!program.isEmpty() && isDir(applicationsFolder()))
        options_.run(program, {applicationsFolder()});
}

namespace {

QString desktopEntry(const QString& component, const QString& version, const QString& name, const QString& comment,
                     const QString& exec, const QString& extra = {})
{
    // The values are filled in by one arg() call, so a %f or %1 inside a value is not taken for a
    // placeholder. NoDisplay keeps the entry out of the application menus.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nComment=%2\nExec=%3\nIcon=com.velmora.carvello\n"
                          "Terminal=false\nNoDisplay=true\nX-Velmora-Version=%4\n%5=%6\n%7")
        .arg(name, comment, exec, version, kMarkerKey, component, extra);
}

} // namespace

// Looks at the first relay's file alone, which installService() writes before the others.
bool DesktopComponents::serviceIsInstalled() const { return QFileInfo::exists(serviceFiles().first()); }

void DesktopComponents::installService()
{
    const QString folder = applicationsFolder();
    if (isDir(folder))
        Log::logAlways(QStringLiteral("User Domain Services Folder - already exists."));
    else if (QDir().mkpath(folder))
        Log::logAlways(QStringLiteral("Local Domain Services Folder - Created."));
    else {
        Log::logAlways(QStringLiteral("ERROR - unable to create user domain level service --  'Service'menu item will not be available"));
        return;
    }
    const QStringList files = serviceFiles();
    // A file that cannot be written ends the installation: the files before it stay, but the bus
    // file and the database refresh are skipped.
    for (int i = 0; i < files.size(); ++i) {
        const Relay& relay = kRelays[i];
        if (!writeFile(files[i], desktopEntry(QStringLiteral("service"), options_.version, QLatin1String(relay.name),
                                              QLatin1String(relay.comment), execLine(relayProgram(QLatin1String(relay.program)), {})),
                       false)) {
            verbose(format("%@ - Could not install new file: ", files[i]));
            return;
        }
        verbose(format("%@ - %@ Installed.", QLatin1String(relay.program), "service"));
    }
    // Lets the bus start the program when a message is sent to its name while it is not running.
    // The marker sits in a comment line, outside the service's keys.
    writeFile(busServiceFile(), QStringLiteral("# %1=bus\n[D-BUS Service]\nName=com.velmora.carvello\nExec=%2\n")
                                    .arg(kMarkerKey, execArgument(options_.carvelloProgram)),
              false);
    refreshDesktopDatabase();
}

void DesktopComponents::removeService()
{
    // Goes in installation order and stops at the first file that is missing or cannot be removed,
    // whereas removeComponents() tries each one.
    for (const QString& file : serviceFiles()) {
        if (!QFileInfo::exists(file))
            break;
        if (!removeOurs(file)) {
            verbose(format("ERROR -- %@ - Removal Failure - unable to delete existing service application", file));
            break;
        }
        verbose(format("%@ - Removed.", QFileInfo(file).fileName()));
    }
    refreshDesktopDatabase();
}

bool DesktopComponents::pluginIsInstalled() const
{
    // A file in one file manager is enough.
    for (const QString& file : pluginFiles())
        if (QFileInfo::exists(file))
            return true;
    return false;
}

void DesktopComponents::installPlugin()
{
    const QString host = options_.contextMenuHost;
    const QString name = QStringLiteral("Carvello");
    const QString comment = QStringLiteral("Make a contact of the text on the clipboard");
    for (const QString& file : pluginFiles()) {
        // The path tells which format is needed. Dolphin's and Caja's files both end in .desktop,
        // so the servicemenus folder has to be tested before the last branch, which is Caja's.
        QString content;
        if (file.endsWith(QStringLiteral("/scripts/Carvello")))
            content = QStringLiteral("#!/bin/sh\n# %1=plugin\nexec %2\n").arg(kMarkerKey, shellWord(host));
        else if (file.endsWith(QStringLiteral(".nemo_action")))
            content = QStringLiteral("[Nemo Action]\nName=%1\nComment=%2\nExec=%3\nSelection=any\nExtensions=any;\n%4=plugin\n")
                          .arg(name, comment, execLine(host, {}), kMarkerKey);
        else if (file.contains(QStringLiteral("/servicemenus/")))
            content = QStringLiteral("[Desktop Entry]\nType=Service\nMimeType=all/all;\nActions=carvello;\n%1=plugin\n\n"
                                     "[Desktop Action carvello]\nName=%2\nExec=%3\n")
                          .arg(kMarkerKey, name, execLine(host, {}));
        else
            content = QStringLiteral("[Desktop Entry]\nType=Action\nName=%1\nTooltip=%2\nProfiles=any;\n%3=plugin\n\n"
                                     "[X-Action-Profile any]\nExec=%4\nMimeTypes=all/all;\n")
                          .arg(name, comment, kMarkerKey, execLine(host, {}));
        // Only the Nautilus script is run directly and needs the executable bit.
        if (writeFile(file, content, file.endsWith(QStringLiteral("/scripts/Carvello"))))
            verbose(format("%@ - %@ Installed.", "CarvelloContextMenu", "plugin"));
    }
    // Written only when absent, so a bus file from installService() is left as it is.
    if (!QFileInfo::exists(busServiceFile()))
        writeFile(busServiceFile(), QStringLiteral("# %1=bus\n[D-BUS Service]\nName=com.velmora.carvello\nExec=%2\n")
                                        .arg(kMarkerKey, execArgument(options_.carvelloProgram)),
                  false);
}

void DesktopComponents::removePlugin()
{
    bool removed = true;
    // removeOurs() stands before the &&, so the remaining files are still tried after one has
    // failed. An empty list counts as removed.
    for (const QString& file : pluginFiles())
        removed = removeOurs(file) && removed;
    verbose(removed ? QStringLiteral("CarvelloContextMenu - Removed") : QStringLiteral("CarvelloContextMenu - was NOT removed"));
}

bool DesktopComponents::actionsAreInstalled() const
{
    QFile file(actionFiles().first());
    // The section is looked for, not just the file, so an entry without the capture actions does
    // not count as installed.
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("[Desktop Action contactFromClipboard]");
}

void DesktopComponents::installActions()
{
    const QString carvello = options_.carvelloProgram;
    // "New Contact from Text" has no arguments and goes to the relay; the other three go to the
    // main program with a command.
    const auto commandFor = [&](const Action& action) {
        return action.arguments.isEmpty() ? relayProgram(QStringLiteral("CarvelloRelay")) : carvello;
    };
    // Carvello's own desktop entry, with the actions its launcher menu shows.
    QStringList ids;
    // Each id listed under Actions needs a section of the same name, so both are gathered in one
    // loop.
    QString sections;
    for (const Action& action : actions()) {
        ids << QLatin1String(action.id);
        sections += QStringLiteral("\n[Desktop Action %1]\nName=%2\nExec=%3\n")
                        .arg(QLatin1String(action.id), QLatin1String(action.name), execLine(commandFor(action), action.arguments));
    }
    // %U is not a numbered placeholder, so arg() leaves it for the desktop to expand. It stands
    // outside the quoted program for the same reason as the field codes in execLine().
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Carvello\nGenericName=Contact Capture\n"
                                         "Exec=%1 %U\nIcon=com.velmora.carvello\nTerminal=false\nCategories=Office;ContactManagement;Qt;\n"
                                         "StartupWMClass=carvello\nX-Velmora-Version=%2\n%3=actions\nActions=%4;\n%5")
                              .arg(execLine(carvello, {}), options_.version, kMarkerKey, ids.join(QLatin1Char(';')), sections);
    bool ok = writeFile(actionFiles().first(), entry, false);

    QString dolphinActions;
    // Each path is matched back to its action by its ending. Dolphin's file belongs to no single
    // action and is left to the loop further down.
    for (const QString& file : actionFiles().mid(1)) {
        if (file.contains(QStringLiteral("/servicemenus/")))
            continue;
        for (const Action& action : actions()) {
            const QString id = QLatin1String(action.id);
            const QString name = QLatin1String(action.name);
            // The leading slash here, and the leading dot in the tests below, make the whole name
            // match and not just the end of a longer one.
            if (file.endsWith(QLatin1Char('/') + name)) {
                // Nautilus hands the selected files as the script's arguments.
                QStringList words{shellWord(commandFor(action))};
                // "$@" keeps each selected file one word even with spaces in its name: exec
                // '/opt/carvello' 'contactsFromFileList' "$@".
                for (const QString& argument : action.arguments)
                    words << (argument.startsWith(QLatin1Char('%')) ? QStringLiteral("\"$@\"") : shellWord(argument));
                // Here too the write comes before the &&, so one failure does not keep the other
                // files from being written.
                ok = writeFile(file, QStringLiteral("#!/bin/sh\n# %1=actions\nexec %2\n").arg(kMarkerKey, words.join(QLatin1Char(' '))), true) && ok;
            } else if (file.endsWith(QStringLiteral(".") + id + QStringLiteral(".nemo_action"))) {
                ok = writeFile(file, QStringLiteral("[Nemo Action]\nName=%1\nExec=%2\nSelection=%3\nExtensions=any;\n%4=actions\n")
                                         .arg(name, execLine(commandFor(action), action.arguments),
                                              action.takesFiles ? QStringLiteral("notnone") : QStringLiteral("any"), kMarkerKey),
                               false) && ok;
            } else if (file.endsWith(QStringLiteral(".") + id + QStringLiteral(".desktop"))) {
                ok = writeFile(file, QStringLiteral("[Desktop Entry]\nType=Action\nName=%1\nProfiles=any;\n%2=actions\n\n"
                                                    "[X-Action-Profile any]\nExec=%3\nMimeTypes=all/all;\n")
                                         .arg(name, kMarkerKey, execLine(commandFor(action), action.arguments)),
                               false) && ok;
            }
        }
    }
    // At most one path matches, so the sections are gathered once.
    for (const QString& file : actionFiles()) {
        if (!file.contains(QStringLiteral("/servicemenus/")))
            continue;
        for (const Action& action : actions())
            dolphinActions += QStringLiteral("\n[Desktop Action %1]\nName=%2\nExec=%3\n")
                                  .arg(QLatin1String(action.id), QLatin1String(action.name), execLine(commandFor(action), action.arguments));
        ok = writeFile(file, QStringLiteral("[Desktop Entry]\nType=Service\nMimeType=all/all;\nActions=%1;\n%2=actions\n%3")
                                 .arg(ids.join(QLatin1Char(';')), kMarkerKey, dolphinActions),
                       false) && ok;
    }
    // One line is logged however many files failed; those that were written stay.
    if (!ok)
        verbose(QStringLiteral("Automator Actions - Could not install new file: "));
    refreshDesktopDatabase();
}

void DesktopComponents::removeActions()
{
    // The result is not looked at: a file without the marker simply stays.
    for (const QString& file : actionFiles())
        removeOurs(file);
    refreshDesktopDatabase();
}

bool DesktopComponents::isLoginItemInstalled() const
{
    QFile file(loginItemFile());
    // An autostart file of the same name without the marker does not count as the program's login
    // item.
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(kMarkerKey.toUtf8());
}

void DesktopComponents::installLoginItem()
{
    // standardOptions() may have fallen back to a bare name; unless that leads to an executable
    // file, no autostart entry is written that could not start anything.
    if (!QFileInfo(options_.carvelloProgram).isExecutable())
        return;
    writeFile(loginItemFile(),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Carvello\nExec=%1\nIcon=com.velmora.carvello\n"
                             "Terminal=false\nX-GNOME-Autostart-enabled=true\nX-Velmora-Version=%2\n%3=login\n")
                  .arg(execLine(options_.carvelloProgram, {}), options_.version, kMarkerKey),
              false);
}

void DesktopComponents::removeLoginItem()
{
    // An entry that was never installed is also reported as removed.
    verbose(removeOurs(loginItemFile()) ? QStringLiteral("Removed Carvello loginItem.")
                                        : QStringLiteral("ERROR -- Could not remove Carvello loginItem."));
}

// Each step runs whatever happened before it, and the answer holds one line for each failure, so
// an empty list means success. Things that were not installed are logged but are no failure.
QStringList DesktopComponents::removeComponents()
{
    Log::entry(QStringLiteral("CarvelloAppDelegate"), QStringLiteral("removeComponents:"));
    QStringList failures;
    // The line reaches the caller at any log level, while the log shows it only at level 2.
    const auto fail = [&](const QString& line) {
        verbose(line);
        failures << line;
    };

    // The support folder: only a real folder named after the product directly inside the user's
    // data folder, which itself lies inside the home folder.
    const QString support = platform::SupportPaths::supportFolder();
    // A link passes the path test, so it is told apart here: the link alone is deleted, since a
    // recursive removal would empty the folder it points to.
    const QFileInfo supportInfo(support);
    const bool safe = isRemovableSupportFolder(support, platform::Bundle::name(), dataHome(), platform::SupportPaths::homeFolder());
    if (!safe)
        fail(format("ERROR -- %@ - Removal Failure - unable to remove folder.", support));
    else if (!supportInfo.exists())
        verbose(format("ERROR -- %@ - No folder found.", support));
    else if (supportInfo.isSymLink() ? !QFile::remove(support) : !QDir(support).removeRecursively())
        fail(format("ERROR -- %@ - Removal Failure - unable to remove folder.", support));

    // In the order of serviceFiles(), as the loop pairs them by index.
    const QStringList labels{QStringLiteral("Carvello Service"), QStringLiteral("ToDo Service"), QStringLiteral("Things Service")};
    const QStringList services = serviceFiles();
    for (int i = 0; i < services.size(); ++i) {
        if (!QFileInfo::exists(services[i]))
            verbose(labels[i] + QStringLiteral(" - was NOT installed"));
        else if (removeOurs(services[i]))
            verbose(labels[i] + QStringLiteral(" - Removed"));
        else
            fail(labels[i] + QStringLiteral(" - was NOT removed"));
    }
    for (const QString& file : pluginFiles())
        if (!removeOurs(file))
            fail(QStringLiteral("CarvelloContextMenu - was NOT removed"));
    for (const QString& file : actionFiles())
        if (!removeOurs(file))
            fail(format("ERROR -- %@ - Removal Failure", file));
    verbose(QStringLiteral("Automator Actions have been removed"));
    if (!removeOurs(loginItemFile()))
        fail(QStringLiteral("ERROR -- Could not remove Carvello loginItem."));
    if (!removeOurs(busServiceFile()))
        fail(format("ERROR -- %@ - Removal Failure", busServiceFile()));

    const QDir logs(platform::SupportPaths::logFolder());
    QStringList logFiles;
    // The logs and the preferences file are deleted by path alone, without a look for the marker.
    for (const char* name : {"com.velmora.carvelloRelay.log", "com.velmora.carvelloToDoRelay.log",
                             "com.velmora.carvelloThingsRelay.log"})
        logFiles << logs.filePath(QLatin1String(name));
    for (const QString& log : logFiles) {
        if (!QFileInfo::exists(log))
            verbose(format("%@ - No Service Log Removal - no Service Log File Found.", "Carvello.app"));
        else if (QFile::remove(log))
            verbose(format("%@ - Service Log File Removed.", "Carvello.app"));
        else
            fail(format("ERROR -- %@ - Service Log Removal Failure - unable to delete existing log file.", "Carvello.app"));
    }
    const QString appLog = platform::SupportPaths::logFile();
    if (!QFileInfo::exists(appLog))
        verbose(format("%@ - No Log Removal - no Log File Found.", "Carvello.app"));
    else if (QFile::remove(appLog))
        verbose(format("%@ - Log File Removed.", "Carvello.app"));
    else
        fail(format("ERROR -- %@ - Log Removal Failure - unable to delete existing log file.", "Carvello.app"));
    const QString prefs = platform::SupportPaths::preferencesFile();
    if (!QFileInfo::exists(prefs))
        verbose(format("%@ - No Pref Removal - no Pref File Found.", "Carvello.app"));
    else if (QFile::remove(prefs))
        verbose(format("%@ - Preference File Removed.", "Carvello.app"));
    else
        fail(format("ERROR -- %@ - Preference Removal Failure - unable to delete existing log file.", "Carvello.app"));
    // The folders we made and left empty go too; a folder holding anything else stays.
    for (const QString& folder : {logs.path(), platform::SupportPaths::preferencesFolder(),
                                  dataHome() + QStringLiteral("/dbus-1/services"), dataHome() + QStringLiteral("/dbus-1")})
        QDir().rmdir(folder);
    // Comes after the desktop files are gone, so the rebuilt database no longer lists them.
    refreshDesktopDatabase();
    return failures;
}

} // namespace carvello::app

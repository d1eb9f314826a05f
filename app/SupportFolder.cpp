/*
 * Prepares the per-user folders at start-up, copies the sample scripts into them and records in
 * the settings which optional components are present. validateFileAndFolderEnvironment drives
 * this, and its order matters: a folder is made before anything is nested in it or copied to it,
 * and the component check runs last. Paths come from SupportPaths, payloads from the application
 * bundle and the store's location from the data layer. A folder that cannot be made is logged and
 * the remaining steps still run.
 */
#include "app/SupportFolder.h"

#include "app/ShellComponents.h"
#include "model/CarvelloDataLayer.h"
#include "platform/Bundle.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace carvello::app {

namespace Log = utilities::Log;
namespace Paths = platform::SupportPaths;
using utilities::format;

namespace {

const QString kClassName = QStringLiteral("CarvelloAppDelegate");

// The folder tree's lines are for a level-2 log only.
void verbose(const QString& line)
{
    // The test is for equality, so a level above 2 is as silent as 0 or 1.
    if (Log::appLogLevel() == 2)
        Log::logAlways(line);
}

// The resource's path at the top level of the resources, else in "Components"; null when absent.
QString resourcePath(const QString& name, const QString& type)
{
    const QString top = platform::Bundle::pathForResource(name, type);
    if (!top.isNull())
        return top;
    // Name "Sample" with type "zip" is looked for as Components/Sample.zip. A missing file gives
    // null rather than its path, and the caller tests for that.
    const QString file = name + QLatin1Char('.') + type;
    const QString inComponents = QDir(platform::Bundle::resourcePath()).filePath(QStringLiteral("Components/") + file);
    return QFileInfo::exists(inComponents) ? inComponents : QString();
}

} // namespace

SupportFolder::SupportFolder(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer,
                             InstallableComponents& components)
    : ud_(ud)
    , dataLayer_(dataLayer)
    , components_(components)
{
}

// The flags differ in sense: the first is true when its component is present, the other two are
// true when theirs is absent. Keep the keys in step with those checkComponents writes.
QStringList SupportFolder::componentFlagKeys()
{
    return {QStringLiteral("serviceIsInstalled"), QStringLiteral("cvPluginShouldBeInstalled"),
            QStringLiteral("cvActionsShouldBeInstalled")};
}

QString SupportFolder::datafilePath() const { return dataLayer_.datafilePath(); }

void SupportFolder::ensureFolder(const QString& path, const char* found, const char* created, bool withParents)
{
    const QFileInfo info(path);
    // isDir follows links, so a link to a folder counts as found. A plain file of that name does
    // not, and then the creation below fails and is logged.
    if (info.isDir()) {
        verbose(QString::fromLatin1(found));
        return;
    }
    // The support folder's parents (the data folder) may be missing on a fresh account; the
    // folders inside it are made one level at a time.
    const bool made = withParents ? QDir().mkpath(path) : QDir().mkdir(path);
    // firstFolderUse_ is raised just for the support folder itself; making a missing subfolder
    // leaves it false.
    if (made) {
        verbose(QString::fromLatin1(created));
        if (path == Paths::supportFolder())
            firstFolderUse_ = true;
    } else {
        Log::logAlways(format("Cannot create the folder %@", path));
    }
}

void SupportFolder::validateFileAndFolderEnvironment(bool newVersionInUse)
{
    if (dataLayer_.bootupDebugging())
        Log::entry(kClassName, QStringLiteral("validateFileAndFolderEnvironment"));
    ensureFolder(Paths::supportFolder(), "Library Folder - Found.", "Library Folder - Created.", true);
    ensureFolder(Paths::scriptsFolder(), "Scripts Folder - Found.", "Scripts Folder - Created.", false);
    ensureFolder(Paths::citationFolder(), "Citation Folder - Found.", "Citation Folder - Created.", false);
    ensureFolder(Paths::postProcessFolder(), "PostProcess Folder - Found.", "PostProcess Folder - Created.", false);
    ensureFolder(Paths::postProcessFolder() + QStringLiteral("/resources"), "PostProcess Resource Folder - Found.",
                 "PostProcess Resource Folder - Created.", false);
    // Needs the citation, postProcess and resources folders made above, because QFile::copy
    // creates no missing folder.
    installSampleScripts();
    ensureFolder(Paths::backupFolder(), "Data Archive Folder - Found.", "Data Archive Folder - Created.", false);

    dataLayer_.setupDatafilePath();

    ensureFolder(Paths::tmpFolder(), "Temp Folder - Found.", "Temp Folder - Created.", false);
    ensureFolder(Paths::googleLogsFolder(), "Google Log Folder - Found.", "Google Log Folder - Created.", false);
    checkComponents(newVersionInUse);
}

void SupportFolder::installSampleScripts()
{
    const QDir samples(QDir(platform::Bundle::resourcePath()).filePath(QStringLiteral("SampleScripts")));
    const QStringList names = samples.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // Cutting 4 characters removes ".txt", and mid(12) below removes "PostProcess_":
        // PostProcess_Demo.txt becomes Demo.applescript in the postProcess folder, while
        // com.demo.txt becomes com.demo.applescript in the citation folder. Files with another
        // prefix are skipped.
        const QString stem = name.left(name.size() - 4);
        QString destination;
        if (name.startsWith(QLatin1String("com.")))
            destination = Paths::citationFolder() + QLatin1Char('/') + stem + QStringLiteral(".applescript");
        else if (name.startsWith(QLatin1String("PostProcess_")))
            destination = Paths::postProcessFolder() + QLatin1Char('/') + stem.mid(12) + QStringLiteral(".applescript");
        else
            continue;
        // A script the user edited stays as it is; the copy keeps the sample's execute permission.
        if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
            continue;
        // A failed copy is passed over without a log line and the loop goes on to the next script.
        if (!QFile::copy(samples.filePath(name), destination))
            continue;
        // The scripts are programs the script host runs, however the resources were installed.
        QFile::setPermissions(destination, QFile::permissions(destination) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        verbose(format("%@ - Installed.", QFileInfo(destination).fileName()));
    }

    const QString resources = Paths::postProcessFolder() + QStringLiteral("/resources");
    const QDir merge(QDir(platform::Bundle::resourcePath()).filePath(QStringLiteral("MergeDocuments")));
    const QString word = QStringLiteral("Word_Merge_Document.doc");
    if (!merge.exists(word))
        verbose(format("%@ - Payload Not Located.", word));
    else if (!QFileInfo::exists(resources + QLatin1Char('/') + word)
             && QFile::copy(merge.filePath(word), resources + QLatin1Char('/') + word))
        verbose(format("%@ - Installed.", word));
    if (!merge.exists(QStringLiteral("Pages_Merge_Document.pages.zip")))
        verbose(QStringLiteral("Pages_Merge_Document.pages.zip - Payload Not Located."));
}

// Type comes before name, and both are strings, so a swapped call still compiles: ("zip",
// "Sample", folder) writes folder/Sample.zip.
bool SupportFolder::installBundleResourceNamedIntoFolderOverWrite(const QString& type, const QString& name,
                                                                 const QString& folder, bool overWrite)
{
    const QString destination = format("%@.%@", QDir(folder).filePath(name), type);
    const QString source = resourcePath(name, type);
    // The payload is looked up before the destination is touched, so a missing one answers false
    // and leaves an older copy in place.
    if (source.isNull()) {
        verbose(format("%@ - Payload not Found", name));
        return false;
    }
    const QFileInfo existing(destination);
    // exists is false for a link whose target is gone, so isSymLink keeps such a link from being
    // taken for a free place.
    if (!existing.exists() && !existing.isSymLink()) {
        const bool copied = QFile::copy(source, destination);
        verbose(format("%@ - %@ Installed.", name, type));
        return copied;
    }
    if (!overWrite) {
        verbose(format("%@ - File Found - Untouched", name));
        return true;
    }
    // A link in the way is removed itself, never what it points to.
    if (!QFile::remove(destination)) {
        verbose(format("%@ - Could not remove original file: ", name) + destination);
        return false;
    }
    // QFile::copy refuses an existing destination, which is why the old file had to be removed
    // first.
    const bool copied = QFile::copy(source, destination);
    verbose(copied ? format("%@ - File Found - Updated", name) : format("%@ - Could not install new file: ", name) + source);
    return copied;
}

// A component that is absent is never installed from here, new version or not. After a reinstall
// its presence is asked again, so the flag stores the outcome and not the attempt.
void SupportFolder::checkComponents(bool newVersionInUse)
{
    // Each component found is installed again when a new version runs, so its copy is current.
    bool service = components_.serviceIsInstalled();
    if (service && newVersionInUse) {
        components_.removeService();
        components_.installService();
        service = components_.serviceIsInstalled();
    } else {
        verbose(service ? QStringLiteral("Service is installed.") : QStringLiteral("Service is Not installed."));
    }
    ud_.setBoolForKey(service, QStringLiteral("serviceIsInstalled"));

    bool plugin = components_.pluginIsInstalled();
    if (plugin && newVersionInUse) {
        components_.removePlugin();
        components_.installPlugin();
        plugin = components_.pluginIsInstalled();
    } else {
        verbose(plugin ? QStringLiteral("Contextual Menu is installed.") : QStringLiteral("Contextual Menu is Not installed."));
    }
    // Stored negated: a plugin found gives false. If a reinstall leaves it absent, plugin is false
    // and the flag becomes true.
    ud_.setBoolForKey(!plugin, QStringLiteral("cvPluginShouldBeInstalled"));

    bool actions = components_.actionsAreInstalled();
    if (actions && newVersionInUse) {
        components_.removeActions();
        components_.installActions();
        actions = components_.actionsAreInstalled();
    } else {
        verbose(actions ? QStringLiteral("Automator Actions are installed.")
                        : QStringLiteral("Automator Actions are Not installed."));
    }
    ud_.setBoolForKey(!actions, QStringLiteral("cvActionsShouldBeInstalled"));
}

} // namespace carvello::app

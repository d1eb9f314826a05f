#pragma once

#include <QString>

namespace carvello::platform {
class UserDefaults;
}
namespace carvello::model {
class CarvelloDataLayer;
}

namespace carvello::app {

class InstallableComponents;

// The per-user support folder tree, the sample scripts copied into it, the store's location with
// the deletion of an old store after an upgrade, and the checks of the installable components.
// Settled once per run, before the data layer opens its store.
class SupportFolder {
public:
    SupportFolder(platform::UserDefaults& ud, model::CarvelloDataLayer& dataLayer, InstallableComponents& components);

    // The start-up check: support folder, "scripts", "citation", "postProcess", "resources", the
    // sample scripts, "backup", the store path and its upgrade, "tmp", "googleLogs", then the
    // component flags "serviceIsInstalled", "cvPluginShouldBeInstalled" and
    // "cvActionsShouldBeInstalled" (a present component is installed again for a new version).
    void validateFileAndFolderEnvironment(bool newVersionInUse);

    // Copies the resource "name.type" (top level of the resources, else "Components") into the
    // folder. An existing destination is kept unless overWrite; true when the destination holds
    // the resource afterwards.
    bool installBundleResourceNamedIntoFolderOverWrite(const QString& type, const QString& name, const QString& folder,
                                                      bool overWrite);

    // The store file, symbolic links resolved; "" before validateFileAndFolderEnvironment.
    QString datafilePath() const;
    // True when this run had to create the support folder.
    bool firstFolderUse() const { return firstFolderUse_; }
    // What the interface calls the text-capture component ("Service").
    QString contextMenuLabel() const { return contextMenuLabel_; }
    void setContextMenuLabel(const QString& label) { contextMenuLabel_ = label; }
    // Set once the user removed every component (the uninstall).
    bool appDeath() const { return appDeath_; }
    void setAppDeath(bool dead) { appDeath_ = dead; }

    // The settings keys of the component flags; they describe one run.
    static QStringList componentFlagKeys();

private:
    void ensureFolder(const QString& path, const char* found, const char* created, bool withParents);
    void installSampleScripts();
    void checkComponents(bool newVersionInUse);

    platform::UserDefaults& ud_;
    model::CarvelloDataLayer& dataLayer_;
    InstallableComponents& components_;
    bool firstFolderUse_ = false;
    bool appDeath_ = false;
    QString contextMenuLabel_;
};

} // namespace carvello::app

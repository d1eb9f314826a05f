#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace carvello::platform {
class ScriptHost;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::app {

// The user's post-processing scripts: the list offered for choice (from the "postProcess" scripts
// folder) and the run of the chosen script with a saved contact. The script is a program run
// without a shell, under the host's time limit, with the handler name "runcarvelloscript" as its
// argument and the post-process record as JSON on standard input; it answers "Success" on
// standard output. Every other outcome (a failure, a script stopped at its time limit, another
// answer) is shown in an alert; the save it follows stands.
class PostProcessing {
public:
    // Whether an application is installed, by bundle identifier (for the two merge scripts).
    using InstalledTest = std::function<bool(const QString& bundleIdentifier)>;

    PostProcessing(platform::UserDefaults& ud, platform::ScriptHost& host, QString scriptFolder,
                   InstalledTest isInstalled);

    QString scriptFolder() const { return folder_; }
    QStringList scriptNames() const { return scriptNames_; }
    void setScriptNames(const QStringList& names) { scriptNames_ = names; }

    // Rebuilds scriptNames from the folder (nothing changes when it is missing) and, when the
    // setting postProcessScriptName is empty, chooses the first name.
    void buildScriptsMenu();

    // The record the script gets: first and last name, the other name parts, the two addresses
    // with "work"/"home" before their keys, and the phones, e-mail, web and messaging values, each
    // key lower-cased; only keys the contact holds.
    static QVariantMap postProcessRecord(const QVariantMap& contact);

    // The file of a script name: a name without extension takes the first of scpt, app, text,
    // applescript, txt that exists (the last one when none does).
    QString scriptPathForName(const QString& name) const;

    // Runs the contact's postProcessScriptName; answers the alert message shown, "" when the
    // script answered "Success".
    QString executeScript(const QVariantMap& contact);

private:
    platform::UserDefaults& ud_;
    platform::ScriptHost& host_;
    QString folder_;
    InstalledTest isInstalled_;
    QStringList scriptNames_;
};

} // namespace carvello::app

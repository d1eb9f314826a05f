#pragma once

#include "app/ShellComponents.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace carvello::app {

// True when the support folder may be removed with all it holds: an absolute path whose last
// part is the (non-empty) product name, directly inside the data folder, below the home folder.
bool isRemovableSupportFolder(const QString& path, const QString& productName, const QString& dataFolder,
                              const QString& homeFolder);

// The installable components as desktop files of the user's session: the three relays as
// applications, the contextual-menu host as a file-manager action, the four capture actions as
// actions of Carvello's own desktop entry and of the file managers, the autostart entry, and the
// bus's service file that lets the relays and the plug-in start Carvello. Every file written
// carries a marker line, and only files that carry it are ever replaced or removed. Folders are
// read from HOME and the XDG variables at each call.
class DesktopComponents final : public InstallableComponents {
public:
    struct Options {
        QString version;            // the running version, written into each file
        QString carvelloProgram;    // absolute paths of the programs the files start
        QString relayProgramsFolder; // CarvelloRelay, ToDoRelay, ThingsRelay
        QString contextMenuHost;
        // Runs a program with arguments and a time limit; nullptr: the process runner.
        std::function<bool(const QString& program, const QStringList& arguments)> run;
    };

    // The programs found next to the running program (the build tree's folders as well).
    static Options standardOptions();

    explicit DesktopComponents(Options options);

    bool serviceIsInstalled() const override;
    bool pluginIsInstalled() const override;
    bool actionsAreInstalled() const override;
    bool isLoginItemInstalled() const override;
    void installService() override;
    void removeService() override;
    void installPlugin() override;
    void removePlugin() override;
    void installActions() override;
    void removeActions() override;
    void installLoginItem() override;
    void removeLoginItem() override;

    // Removes everything the application put on the machine: the support folder (only when it is
    // a folder named "Carvello" inside the user's data folder), the relays, the file-manager action,
    // the capture actions, the login item, the bus service file, the logs and the settings file.
    // Answers the failures, one line each; empty when everything went.
    QStringList removeComponents() override;

    // The files each component consists of, where they would be written now (for the tests).
    QStringList serviceFiles() const;
    QStringList pluginFiles() const;
    QStringList actionFiles() const;
    QString loginItemFile() const;
    QString busServiceFile() const;

private:
    bool writeFile(const QString& path, const QString& content, bool executable) const;
    // Removes the file when it carries our marker; true when no file of ours is left there.
    bool removeOurs(const QString& path) const;
    void refreshDesktopDatabase() const;
    QString relayProgram(const QString& name) const;

    Options options_;
};

} // namespace carvello::app

#pragma once

#include "platform/DesktopApplications.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace carvello::platform {

// The applications of the desktop: found by identifier through their desktop files, running when
// the session bus has a name equal to the identifier or a process runs the entry's program, and
// launched by starting that program with its argument list (never through a shell).
class Workspace {
public:
    struct Options {
        QString procRoot = QStringLiteral("/proc"); // the process table to scan
        // Names on the session bus; the default asks the bus (empty when there is none).
        std::function<QStringList()> busNames;
        // Starts a program detached with its arguments; true when it started. The default uses
        // QProcess::startDetached.
        std::function<bool(const QString& program, const QStringList& arguments)> launcher;
    };

    Workspace();
    explicit Workspace(Options options);

    // The shared workspace (made on first use); setSharedWorkspace replaces it (tests; nullptr
    // goes back to the default). Not owned.
    static Workspace& sharedWorkspace();
    static void setSharedWorkspace(Workspace* workspace);

    // The application with the identifier whose program is an executable file; empty otherwise.
    std::optional<DesktopEntry> installedApplication(const QString& identifier) const;
    // The desktop file of the application with the identifier; the null text when there is none.
    QString absolutePathForAppBundleWithIdentifier(const QString& identifier) const;

    // True when the bus has a name equal to the entry's identifier (letter case aside, never a
    // partial name) or a process of the entry's program runs.
    bool isRunning(const DesktopEntry& entry) const;
    // True when a process runs the program: its exe link is the program, or the first or second
    // word of its command line is the program's path, or the first word is the program's bare
    // name as Exec gives it.
    bool isProgramRunning(const QString& programPath, const QString& programAsWritten = {}) const;

    // Starts the entry's program with the entry's arguments; true when it started.
    bool launchApplication(const DesktopEntry& entry) const;

private:
    Options options_;
};

} // namespace carvello::platform

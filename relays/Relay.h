#pragma once

#include "relays/Selection.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace carvello::platform {
class Workspace;
class FrontApplicationSource;
} // namespace carvello::platform

namespace carvello::relays {

// The three relays and what tells them apart.
enum class RelayKind { Contact, ToDo, Things };

struct RelayIdentity {
    QString className;   // "CarvelloRelay"
    QString identifier;  // its own settings domain: "com.velmora.carvelloRelay"
    QString logFileName; // its own log in the log folder
    QString command;     // the command that hands Carvello the file
};
RelayIdentity identityOf(RelayKind kind);

// Error texts handed back to the caller.
QString couldNotPerformError();
QString unableToLaunchError();
QString unableToWriteError();
QString communicationFailureError();

// Reopens standard error on the relay's own log file (emptied at each start); the log folder is
// created when missing. Failures are ignored: the relay then works without its log.
void redirectStandardErrorToRelayLog(RelayKind kind);

// One relay: the running check, the launcher, the wait, the preferences reader and the handler
// that writes the service file and sends the command.
class Relay {
public:
    struct Options {
        QString busAddress;                              // empty: the session bus
        platform::Workspace* workspace = nullptr;        // nullptr: the shared workspace
        platform::FrontApplicationSource* front = nullptr; // nullptr: the application in front is unknown
        int launchWaitSeconds = 30;                      // how long a launched Carvello may take to come up
        int commandTimeoutMs = 30000;
        std::function<void(int seconds)> delay;          // nullptr: sleeps
        std::function<QPointF()> mouseLocation;          // nullptr: the cursor, origin at the lower left
    };

    Relay(RelayKind kind, Options options);

    // True when the bus name "com.velmora.carvello" is owned.
    bool isCarvelloRunning() const;
    // Starts Carvello from its desktop entry; true when the start was accepted. Does not wait.
    bool launchCarvelloAgent() const;
    void delay(int seconds) const;
    // Launches Carvello when it is not running, then waits (once a second, within the bound) until
    // it is; true when it runs.
    bool ensureCarvelloRuns() const;
    // Carvello's whole preferences, read afresh.
    static QVariantMap prefDictionary();
    // The relay's own appLogLevel (from its own settings domain).
    int appLogLevel() const;

    // Serves one request; "" on success, else the error text.
    QString handle(const Selection& selection) const;

    // The service file written by the last successful handle (for the log and the tests).
    QString lastServiceFile() const { return lastServiceFile_; }

private:
    QString handleContact(const Selection& selection) const;
    QString handleToDo(const Selection& selection, bool things) const;
    QString sourceIdentifier() const;
    QPointF mouseLocation() const;
    // Writes the file (and the companion) and sends the command; "" on success.
    QString writeAndSend(const QStringList& fields, const QVariantMap* social) const;
    void trace(bool on, const QString& line) const;

    RelayKind kind_;
    RelayIdentity identity_;
    Options options_;
    mutable QString lastServiceFile_;
};

// The program: reads the selection (file argument, piped input or PRIMARY), serves it and
// answers the exit status (0 on success; the error text goes to the log and to standard output).
int runRelayProgram(RelayKind kind, int argc, char** argv);

} // namespace carvello::relays

#pragma once

#include "platform/AppleEventDescriptor.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace carvello::platform {

// Keys of the error information of a failed run.
inline const QString kScriptErrorMessage = QStringLiteral("NSAppleScriptErrorMessage");
inline const QString kScriptErrorNumber = QStringLiteral("NSAppleScriptErrorNumber");

// Error numbers a host reports.
namespace ScriptError {
inline constexpr int ApplicationNotAvailable = -600; // the addressed application is not here
inline constexpr int SyntaxError = -2740;            // the source could not be read
inline constexpr int TimedOut = -1712;               // no answer within the time limit
inline constexpr int HandlerFailed = -2700;          // the handler or command reported an error
inline constexpr int BadArgument = -10000;           // a command's argument was missing or wrong
} // namespace ScriptError

// What one script run or handler call gave: a result descriptor, and error information when it
// failed. A run succeeded when the result exists and there is no error information.
struct ScriptRun {
    AppleEventDescriptor result;
    QVariantMap errorInfo;

    bool succeeded() const { return result.isValid() && errorInfo.isEmpty(); }
    // A failed run carrying a message and an error number.
    static ScriptRun failure(const QString& message, int number);
};

// Runs scripts on behalf of the AppleScript bridge: compiles and runs source text, runs handler-call
// events against a script file, and sends events. Every call is synchronous.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // Runs AppleScript source; a failed run when it cannot be read, addresses nothing that is here,
    // or fails while running. An absent or empty source fails.
    virtual ScriptRun executeSource(const QString& source) = 0;
    // True when a script can be loaded from the path (it exists and can be run).
    virtual bool canLoadScript(const QString& path) = 0;
    // Runs a handler-call event (class 'ascr', identifier 'psbr') against the script at the path.
    virtual ScriptRun executeAppleEvent(const QString& scriptPath, const AppleEventDescriptor& event) = 0;
    // Sends an event without waiting for a reply; the platform status, 0 when delivered.
    virtual qint32 sendAppleEvent(const AppleEventDescriptor& event) = 0;

    // The host every script run goes to (the Linux host, made on first use).
    static ScriptHost& standardHost();
    // Replaces the standard host (tests; nullptr goes back to the Linux host). Not owned.
    static void setStandardHost(ScriptHost* host);
};

// A script loaded from a file, against which handler-call events run.
class CompiledScript {
public:
    // The script at the path, or nothing when the standard host cannot load it (absent path too).
    static std::optional<CompiledScript> load(const QString& path);

    QString path() const { return path_; }
    // Runs a handler-call event against this script through the standard host.
    ScriptRun executeAppleEvent(const AppleEventDescriptor& event) const;

private:
    explicit CompiledScript(const QString& path) : path_(path) {}
    QString path_;
};

} // namespace carvello::platform

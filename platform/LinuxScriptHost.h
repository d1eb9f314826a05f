#pragma once

#include "platform/ScriptHost.h"

#include <QString>

namespace carvello::platform {

// The script host of this system. There is no AppleScript here, so it runs only what has a
// counterpart: a tell statement to Carvello itself becomes a call on the bus; a handler call on a
// script file runs that file as a program (no shell) with the handler's name as its one argument,
// the parameters as a JSON array on standard input and the result read from standard output (a
// JSON value, else plain text), killed when it overruns its time limit. Every other source
// addresses an application that is not here and fails.
class LinuxScriptHost : public ScriptHost {
public:
    struct Options {
        QString busAddress;            // empty: the session bus
        int commandTimeoutMs = 120000; // a command to Carvello
        int handlerTimeoutMs = 120000; // a handler call on a script file
    };

    LinuxScriptHost();
    explicit LinuxScriptHost(const Options& options);

    ScriptRun executeSource(const QString& source) override;
    // True for an executable file.
    bool canLoadScript(const QString& path) override;
    // A failed run when the event is not a handler call, the file cannot run, the program ends with
    // a status other than 0 (its standard error is the message) or overruns the time limit. Empty
    // output gives the null descriptor.
    ScriptRun executeAppleEvent(const QString& scriptPath, const AppleEventDescriptor& event) override;
    // No process here takes Apple events: always -600 (the process is not found).
    qint32 sendAppleEvent(const AppleEventDescriptor& event) override;

private:
    Options options_;
};

} // namespace carvello::platform

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace carvello::utilities {

// What a finished (or failed) child process left behind.
struct ProcessResult {
    bool started = false;   // the program was found and started
    bool timedOut = false;  // killed at the time limit
    bool crashed = false;   // ended by a signal
    int exitCode = -1;      // meaningful only when started, not timed out and not crashed
    QByteArray standardOutput;
    QByteArray standardError;

    // True when the program ran to its end and exited with status 0.
    bool succeeded() const { return started && !timedOut && !crashed && exitCode == 0; }
};

// Runs a program with an argument list (never through a shell), waits for it and kills it at the time
// limit. The program is looked up on PATH unless it is an absolute path; an empty working folder keeps
// the caller's. Standard input is closed at once. The child inherits the environment less the
// variables named in withoutVariables.
ProcessResult runProcess(const QString& program, const QStringList& arguments, int timeoutMilliseconds,
                         const QString& workingFolder = {}, const QStringList& withoutVariables = {});

} // namespace carvello::utilities

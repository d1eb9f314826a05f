#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace carvello::testing {

// What a finished program left: its exit code (-1 when it did not start, crashed or ran out of
// time) and its two output streams.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The system's environment with HOME and the XDG folders below the given home and the C.UTF-8
// locale, so that a program under test never sees the user's own files.
QProcessEnvironment homeEnvironment(const QString& home);

// Runs the program to its end with the input on its standard input; a run that outlives the
// time is killed.
ProgramRun runProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                      const QByteArray& input = {}, int timeoutMs = 300000, const QString& workingDirectory = {});

} // namespace carvello::testing

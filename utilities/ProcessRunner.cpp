/*
 * Runs a child process in one blocking call and reports how it ended together with its captured
 * output. The result starts out as "not started, exit code -1", so the early returns already carry
 * the right answer.
 */
#include "utilities/ProcessRunner.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace carvello::utilities {

ProcessResult runProcess(const QString& program, const QStringList& arguments, int timeoutMilliseconds,
                         const QString& workingFolder, const QStringList& withoutVariables)
{
    ProcessResult result;
    const QString executable = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    if (executable.isEmpty())
        return result;

    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    if (!withoutVariables.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : withoutVariables)
            environment.remove(name);
        process.setProcessEnvironment(environment);
    }
    process.start(QIODevice::ReadWrite);
    // The limit counts separately for starting and for finishing, so a call can last longer than
    // timeoutMilliseconds.
    if (!process.waitForStarted(timeoutMilliseconds))
        return result;
    result.started = true;
    // A child that reads its standard input now meets the end of the file instead of waiting until
    // the limit.
    process.closeWriteChannel();

    if (!process.waitForFinished(timeoutMilliseconds)) {
        result.timedOut = true;
        process.kill();
        process.waitForFinished(1000);
    }
    // Output written before a kill is still returned.
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    if (!result.timedOut) {
        result.crashed = process.exitStatus() != QProcess::NormalExit;
        result.exitCode = process.exitCode();
    }
    return result;
}

} // namespace carvello::utilities

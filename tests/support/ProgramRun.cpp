/*
 * Runs a program to its end, feeding it input and collecting its output, and builds an environment
 * that keeps its folders below a given home. When the program cannot start or runs out of time,
 * err holds a message from here instead of the program's own words, and the exit code stays -1.
 */
#include "support/ProgramRun.h"

#include <QProcess>

namespace carvello::testing {

QProcessEnvironment homeEnvironment(const QString& home)
{
    // Only the variables are set; none of the folders is created here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_DESKTOP_DIR"), home + QStringLiteral("/Desktop"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // LC_ALL outranks LANG and the single LC_ variables that the system's environment may bring
    // along.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

ProgramRun runProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                      const QByteArray& input, int timeoutMs, const QString& workingDirectory)
{
    ProgramRun result;
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        result.err = process.errorString().toUtf8();
        return result;
    }
    process.write(input);
    // Without this, a program that reads its input to the end would wait until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Lets the killed process end before its QProcess is destroyed. Output it wrote until then
        // is dropped.
        process.waitForFinished(5000);
        result.err = QByteArrayLiteral("timed out");
        return result;
    }
    // After a crash exitCode() means nothing, so -1 stands in for it.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace carvello::testing

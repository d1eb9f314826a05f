/*
 * Runs scripts in two ways: source text becomes one command on the bus, and a handler call becomes
 * a child process. For a handler call the event's parameters are turned into JSON and written to
 * the program, whose output is turned back into a descriptor. Both ways block the caller until
 * there is an answer or the time limit passes, and failures come back as a ScriptRun with a
 * message and an error code. No state is kept between calls apart from the options.
 */
#include "platform/LinuxScriptHost.h"

#include "platform/Bundle.h"
#include "platform/CarvelloBus.h"
#include "platform/DescriptorJson.h"
#include "platform/ScriptCommand.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <csignal>
#include <unistd.h>

namespace carvello::platform {

namespace {

// Keeps a program that writes pages to standard error from filling the failure message.
constexpr qsizetype kMaxErrorText = 2000;

// A list spreads into one parameter per item, so {3, "a"} gives [3,"a"]; any other valid value
// becomes an array of one, and a missing direct object gives an empty array.
QJsonArray handlerParameters(const AppleEventDescriptor& event)
{
    QJsonArray parameters;
    const AppleEventDescriptor direct = event.paramDescriptorForKeyword(AECode::DirectObject);
    if (direct.kind() == AppleEventDescriptor::Kind::List) {
        // Descriptor lists count from 1, so the last index is the number of items itself.
        for (qsizetype i = 1; i <= direct.numberOfItems(); ++i)
            parameters.append(DescriptorJson::toJson(direct.descriptorAtIndex(i)));
    } else if (direct.isValid()) {
        parameters.append(DescriptorJson::toJson(direct));
    }
    return parameters;
}

// The handler's answer: a JSON value when standard output holds exactly one, else its text.
AppleEventDescriptor resultOfOutput(const QByteArray& output)
{
    const QByteArray trimmed = output.trimmed();
    if (trimmed.isEmpty())
        return AppleEventDescriptor::nullDescriptor();
    // Wrapped in brackets so that a bare number, text or boolean parses too.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson("[" + trimmed + "]", &error);
    // The size check matters because the brackets make a list of values parse as well: the output
    // 1, 2 becomes an array of two and is therefore kept as text.
    if (error.error == QJsonParseError::NoError && document.array().size() == 1)
        return DescriptorJson::fromJson(document.array().first());
    // Starts from the untrimmed output and drops a single line end, the one a print command adds.
    // Other white space belongs to the answer: "done" with two line feeds keeps one.
    QString text = QString::fromUtf8(output);
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return AppleEventDescriptor::descriptorWithString(text);
}

void killProcessGroup(QProcess& process)
{
    // A negative pid addresses the whole process group. The check for a positive pid is essential,
    // since kill() with 0 would signal this program's own group.
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    // Reaches the child directly as well, should its group not exist; the wait then collects the
    // ended process for at most two seconds.
    process.kill();
    process.waitForFinished(2000);
}

} // namespace

LinuxScriptHost::LinuxScriptHost() : LinuxScriptHost(Options()) {}

LinuxScriptHost::LinuxScriptHost(const Options& options) : options_(options) {}

ScriptRun LinuxScriptHost::executeSource(const QString& source)
{
    if (source.trimmed().isEmpty())
        return ScriptRun::failure(QStringLiteral("The script is empty."), ScriptError::SyntaxError);
    // The application is settled before the command is parsed, so a script for another program
    // fails as ApplicationNotAvailable and not as a syntax error.
    const QString application = ScriptCommandReader::addressedApplication(source);
    if (application.isNull())
        return ScriptRun::failure(QStringLiteral("This script addresses no application that is here."),
                                  ScriptError::ApplicationNotAvailable);
    if (application.compare(Bundle::name(), Qt::CaseInsensitive) != 0)
        return ScriptRun::failure(QStringLiteral("The application \"%1\" is not available here.").arg(application),
                                  ScriptError::ApplicationNotAvailable);
    QString error;
    const std::optional<ScriptCommand> command = ScriptCommandReader::read(source, &error);
    if (!command)
        return ScriptRun::failure(error, ScriptError::SyntaxError);
    // The bus call's own ScriptRun is passed on unchanged, failures included.
    return CarvelloBus::sendCommand(command->command, command->directParameter, command->namedArguments,
                                    options_.busAddress, options_.commandTimeoutMs);
}

bool LinuxScriptHost::canLoadScript(const QString& path)
{
    const QFileInfo info(path);
    // The isFile() test is needed because directories usually carry the execute permission too.
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

ScriptRun LinuxScriptHost::executeAppleEvent(const QString& scriptPath, const AppleEventDescriptor& event)
{
    // These checks all come before a process is created, so a malformed event or an unusable file
    // starts nothing.
    if (event.kind() != AppleEventDescriptor::Kind::Event || event.eventClass() != AECode::AppleScriptSuite
        || event.eventID() != AECode::SubroutineEvent)
        return ScriptRun::failure(QStringLiteral("The event is not a handler call."), ScriptError::HandlerFailed);
    const QString handler = event.paramDescriptorForKeyword(AECode::SubroutineName).stringValue();
    if (handler.isEmpty())
        return ScriptRun::failure(QStringLiteral("The handler call names no handler."), ScriptError::HandlerFailed);
    if (!canLoadScript(scriptPath))
        return ScriptRun::failure(QStringLiteral("The script \"%1\" cannot be run.").arg(scriptPath),
                                  ScriptError::HandlerFailed);

    QProcess process;
    process.setProgram(scriptPath);
    process.setArguments({handler});
    // Its own process group, so that a time-out also ends what the script started.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    // Starting and running share one limit, measured from here.
    QElapsedTimer clock;
    clock.start();
    process.start();
    if (!process.waitForStarted(options_.handlerTimeoutMs))
        return ScriptRun::failure(QStringLiteral("The script \"%1\" could not be started: %2")
                                      .arg(scriptPath, process.errorString()),
                                  ScriptError::HandlerFailed);
    process.write(QJsonDocument(handlerParameters(event)).toJson(QJsonDocument::Compact));
    // Closing the channel gives the program its end of input; one that reads standard input to the
    // end would otherwise wait until the time-out.
    process.closeWriteChannel();

    // A start that took 300 ms of 120000 leaves 119700. The floor of 0 matters because QProcess
    // takes -1 as waiting without limit.
    const qint64 remaining = std::max<qint64>(0, options_.handlerTimeoutMs - clock.elapsed());
    // waitForFinished() also returns false for a process that has already ended, so the state
    // decides whether this is really a time-out.
    if (!process.waitForFinished(static_cast<int>(remaining)) && process.state() != QProcess::NotRunning) {
        killProcessGroup(process);
        return ScriptRun::failure(QStringLiteral("The handler \"%1\" did not answer within %2 ms and was stopped.")
                                      .arg(handler)
                                      .arg(options_.handlerTimeoutMs),
                                  ScriptError::TimedOut);
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return ScriptRun::failure(QStringLiteral("The handler \"%1\" ended abnormally.").arg(handler),
                                  ScriptError::HandlerFailed);
    if (process.exitCode() != 0) {
        // The program's own words become the message; a silent program gets one made from its exit
        // status.
        QString message = QString::fromUtf8(process.readAllStandardError()).trimmed().left(kMaxErrorText);
        if (message.isEmpty())
            message = QStringLiteral("The handler \"%1\" ended with status %2.").arg(handler).arg(process.exitCode());
        return ScriptRun::failure(message, ScriptError::HandlerFailed);
    }
    ScriptRun run;
    run.result = resultOfOutput(process.readAllStandardOutput());
    return run;
}

qint32 LinuxScriptHost::sendAppleEvent(const AppleEventDescriptor&)
{
    return ScriptError::ApplicationNotAvailable;
}

} // namespace carvello::platform

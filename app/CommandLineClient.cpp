/*
 * Turns a command line into one scripting command on the bus, and the command's outcome into an
 * exit status. run() answers a help request at once; otherwise read() sorts the words into a
 * Request, and the bus is then checked, the program started if its name is absent, and the command
 * sent. The order matters: a line that cannot be read is refused before anything is started or
 * sent. handles() tells a caller beforehand whether the arguments belong to this client at all.
 */
#include "app/CommandLineClient.h"

#include "capture/ScriptingCommands.h"
#include "platform/CarvelloBus.h"
#include "platform/ScriptHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <optional>

namespace carvello::app::CommandLineClient {

namespace {

// The program's start-up (the reference import on first use) may take a while.
constexpr int kStartTimeoutMs = 60000;
constexpr int kCommandTimeoutMs = 120000;

// The text goes through "%s", so a percent sign in a path or message is printed as it stands.
void print(FILE* stream, const QString& text) { std::fprintf(stream, "%s\n", qPrintable(text)); }

bool isRunning()
{
    // Only the bus name counts: a process that has not registered it yet is taken as not running.
    return platform::CarvelloBus::registeredNames().contains(platform::CarvelloBus::serviceName());
}

// Starts the program without a command, detached, and waits for its bus name.
bool startProgram()
{
    QProcess process;
    // The same executable without arguments: handles() answers false for an empty list, so the new
    // process does not become a client itself.
    process.setProgram(QCoreApplication::applicationFilePath());
    // With its streams on the null device, the program, which outlives this client, does not hold
    // the caller's terminal or pipe open.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        return false;
    QElapsedTimer clock;
    clock.start();
    // A detached process is not watched, so one that exits early is noticed only when the whole
    // time has run out.
    while (clock.elapsed() < kStartTimeoutMs) {
        if (isRunning())
            return true;
        QThread::msleep(100);
    }
    return false;
}

// An unset direct value means that no text or path was given, which differs from an empty text; a
// null error means that the line was read.
struct Request {
    QString command;
    std::optional<QVariant> direct;
    QVariantMap named;
    QString error; // the command line could not be read
};

// The running program has its own working folder, so a relative path is resolved here: "a.txt"
// typed in /home/u is sent as /home/u/a.txt.
QString absolute(const QString& path) { return QFileInfo(path).isAbsolute() ? path : QDir::current().absoluteFilePath(path); }

Request read(const QStringList& arguments)
{
    Request request;
    request.command = arguments.value(0);
    const bool takesModes = request.command == u"contactFromFile" || request.command == u"contactFromString"
        || request.command == u"contactFromClipboard";
    const bool takesVacuum = takesModes || request.command == u"contactsFromFileList";
    QStringList values;
    for (const QString& argument : arguments.mid(1)) {
        // Options may stand anywhere after the command and the last of a pair wins: "--vacuum
        // --no-vacuum" stores false. An option not given leaves no entry in named.
        if (takesVacuum && (argument == u"--vacuum" || argument == u"--no-vacuum"))
            request.named.insert(QStringLiteral("vacuum"), argument == u"--vacuum");
        else if (takesModes && (argument == u"--auto-save" || argument == u"--no-auto-save"))
            request.named.insert(QStringLiteral("autoSave"), argument == u"--auto-save");
        else if (argument.startsWith(QLatin1String("--")))
            request.error = QStringLiteral("%1 takes no option %2.").arg(request.command, argument);
        else
            values << argument;
    }
    const QString& command = request.command;
    if (command == u"contactsFromFileList") {
        if (!values.isEmpty()) {
            QStringList paths;
            for (const QString& value : values)
                paths << absolute(value);
            request.direct = QVariant(paths);
        }
    } else if (command == u"contactFromClipboard" || command == u"stopCarvello") {
        if (!values.isEmpty())
            request.error = QStringLiteral("%1 takes no text or path.").arg(command);
    } else if (values.size() > 1) {
        // Text of several words has to be quoted in the shell: Ann Lee arrives as two values and
        // is refused, "Ann Lee" as one.
        request.error = QStringLiteral("%1 takes one text or path.").arg(command);
    } else if (!values.isEmpty()) {
        // Only contactFromString keeps its value as typed; the other commands that get here take a
        // path.
        request.direct = command == u"contactFromString" ? values.first() : absolute(values.first());
    }
    return request;
}

} // namespace

bool handles(const QStringList& arguments)
{
    // No arguments means an ordinary start of the program.
    if (arguments.isEmpty())
        return false;
    const QString& first = arguments.first();
    return first == u"--help" || first == u"-h" || capture::ScriptingCommands::commandNames().contains(first);
}

QString helpText()
{
    return QStringLiteral(
        "Usage: carvello [COMMAND [ARGUMENTS]]\n"
        "Without a command, starts Carvello. With one, sends it to the running Carvello (starting it\n"
        "when none runs) and waits until it was taken.\n\n"
        "Commands:\n"
        "  contactFromFile PATH [--vacuum|--no-vacuum] [--auto-save|--no-auto-save]\n"
        "                                 capture the contact in a text file\n"
        "  contactFromString [TEXT] [--vacuum|--no-vacuum] [--auto-save|--no-auto-save]\n"
        "                                 capture the contact in the text (none: a blank contact)\n"
        "  contactFromClipboard [--vacuum|--no-vacuum] [--auto-save|--no-auto-save]\n"
        "                                 capture the contact on the clipboard\n"
        "  contactsFromFileList PATH... [--vacuum|--no-vacuum]\n"
        "                                 capture and save the contact of each file, in order\n"
        "  contactFromServiceFile PATH    capture from a relay's service file\n"
        "  todoFromServiceFile PATH       make a to-do from a relay's service file\n"
        "  thingsEventFromServiceFile PATH\n"
        "                                 make a Things event from a relay's service file\n"
        "  stopCarvello                   quit Carvello\n\n"
        "Without --vacuum/--no-vacuum or --auto-save/--no-auto-save the settings decide.\n"
        "Exit status: 0 when Carvello took the command, 1 when it refused it or could not be\n"
        "reached, 2 for a command line that cannot be read.");
}

int run(const QStringList& arguments)
{
    if (arguments.value(0) == u"--help" || arguments.value(0) == u"-h") {
        print(stdout, helpText());
        return 0;
    }
    const Request request = read(arguments);
    if (!request.error.isNull()) {
        print(stderr, QStringLiteral("carvello: ") + request.error + QStringLiteral(" See carvello --help."));
        return 2;
    }
    if (!platform::CarvelloBus::isAvailable()) {
        print(stderr, QStringLiteral("carvello: this build cannot reach Carvello: it has no bus support."));
        return 1;
    }
    // Tested before the start below, which would otherwise launch the program just to stop it.
    // Nothing to stop counts as success.
    if (request.command == u"stopCarvello" && !isRunning()) {
        print(stderr, QStringLiteral("carvello: Carvello is not running."));
        return 0;
    }
    if (!isRunning() && !startProgram()) {
        print(stderr, QStringLiteral("carvello: Carvello could not be started (no bus name within %1 s).")
                          .arg(kStartTimeoutMs / 1000));
        return 1;
    }
    const platform::ScriptRun run =
        platform::CarvelloBus::sendCommand(request.command, request.direct, request.named, {}, kCommandTimeoutMs);
    if (run.succeeded())
        return 0;
    // A missing number reads as 0 and so falls to the general message.
    const int number = run.errorInfo.value(platform::kScriptErrorNumber).toInt();
    if (number == platform::ScriptError::BadArgument)
        print(stderr, QStringLiteral("carvello: %1 was refused (error -10000): its path or text is missing or of the "
                                     "wrong kind.")
                          .arg(request.command));
    else
        print(stderr, QStringLiteral("carvello: %1 did not reach Carvello: %2")
                          .arg(request.command, run.errorInfo.value(platform::kScriptErrorMessage).toString()));
    return 1;
}

} // namespace carvello::app::CommandLineClient

// carvello-extract: the extraction engine on the command line. Starts the data layer on the user's
// support folder (the store is filled from the shipped reference files on first use), analyses each
// text given and prints its extraction result.
#include "InputText.h"
#include "ResultText.h"

#include "app/CarvelloAppDelegate.h"
#include "engine/CarvelloTool.h"
#include "model/CarvelloDataLayer.h"
#include "platform/SupportPaths.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <new>
#include <unistd.h>

namespace {

using namespace carvello;

// These numbers are the process's exit status and are spelled out again in kDescription; scripts
// may test them, so both places have to change together.
enum ExitCode { Success = 0, UnreadableInput = 1, UsageError = 2, StartupFailed = 3, OutOfMemory = 4 };

// Shown by --help. The 16 MB here is written by hand and has to follow kLargestInput.
const char* const kDescription =
    "Finds the contact information in text files (a signature block, an e-mail, a page) and prints\n"
    "what the extraction engine makes of each: name parts, organisation, job title, addresses,\n"
    "phones, e-mail and web addresses.\n"
    "\n"
    "Reads standard input when no file is given, and for \"-\". Uses the settings and the store of\n"
    "the user's support folder ($XDG_DATA_HOME/Carvello); a new store is filled from the shipped\n"
    "reference files first. Log lines go to the log file ($XDG_STATE_HOME/Velmora/) unless\n"
    "--verbose is given.\n"
    "\n"
    "Inputs are UTF-8, or UTF-16 / UTF-8 with a byte-order mark; inputs over 16 MB are refused.\n"
    "Control characters of the input are written escaped (\\xHH) in the plain output.\n"
    "\n"
    "Exit status: 0 when every input was analysed, 1 when an input could not be read (the others\n"
    "are still analysed), 2 for a wrong command line or an input over 16 MB (the others are still\n"
    "analysed), 3 when the data layer could not start (the store cannot be opened as the user's\n"
    "own: in use by another run, damaged, read-only, a full disk), 4 when memory ran out.";

// Messages for the person at the terminal: kept apart from standard error, which the log takes.
class Terminal {
public:
    // Copies the descriptor, so that pointing standard error at the log file later leaves this
    // stream on the terminal. The object must therefore be made before that redirection.
    Terminal() : out_(::fdopen(::dup(STDERR_FILENO), "w")) {}
    ~Terminal()
    {
        if (out_)
            std::fclose(out_);
    }
    // A copy would close the same stream a second time.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Adds the program name and the line end. The text is written as given, so callers pass names
    // from the command line through escapedLine first.
    void say(const QString& line)
    {
        const QByteArray text = (QStringLiteral("carvello-extract: ") + line + QLatin1Char('\n')).toUtf8();
        // When the descriptor could not be copied, messages share standard error with the log.
        std::FILE* out = out_ ? out_ : stderr;
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), out);
        std::fflush(out);
    }

private:
    std::FILE* out_;
};

// Fills the buffer of standard output; run flushes it after each result.
void writeOut(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

} // namespace

// Does the whole run and answers the exit status. The order matters: the terminal is kept before
// the log takes standard error, the settings are ready before the data layer starts, and the tool
// gets its store from the data layer before the first text. Problems with the command line or the
// start-up end the run early, while an unreadable input is reported and the next one is taken.
int run(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("carvello-extract"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addHelpOption();
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("One JSON object per input, on one line: "
                                                       "{\"file\": NAME, \"result\": {KEY: VALUE, ...}}."));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Log lines go to standard error, not to the log file."));
    parser.addOption(jsonOption);
    parser.addOption(verboseOption);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Text files to analyse; \"-\" is standard input."),
                                 QStringLiteral("[file...]"));

    Terminal terminal;
    // parse is used instead of process, which would end the program itself with status 1 on a
    // wrong option; this way the status is 2.
    if (!parser.parse(QCoreApplication::arguments())) {
        terminal.say(parser.errorText() + QStringLiteral(" (see --help)"));
        return UsageError;
    }
    // parse does not act on --help, so it is done here. showHelp ends the program and does not
    // return.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(Success);

    const bool json = parser.isSet(jsonOption);
    // With --verbose the redirection is not even tried. A log file that cannot be opened is
    // reported, but the run goes on.
    if (!parser.isSet(verboseOption) && !utilities::Log::redirectStandardErrorToLogFile())
        terminal.say(QStringLiteral("cannot open the log file %1; log lines go to standard error")
                         .arg(platform::SupportPaths::logFile()));

    // The application's own start-up up to the data layer: class initialisation, then the
    // construction steps (factory defaults, machine log, folder tree, store).
    platform::UserDefaults& settings = platform::UserDefaults::standardUserDefaults();
    // A null report means there is nothing to tell; with a report the run still continues.
    if (!settings.damageReport().isNull())
        terminal.say(settings.damageReport());
    utilities::Log::setSettings(&settings);
    // Asked before initialize runs, so that the answer describes the settings file as it was until
    // then.
    const bool firstUse = app::CarvelloAppDelegate::settingsFileIsMissing(settings);
    if (app::CarvelloAppDelegate::initialize(settings) != app::StartupStatus::Ready) {
        terminal.say(QStringLiteral("the start-up failed; the log says why"));
        return StartupFailed;
    }
    app::CarvelloAppDelegate delegate(settings, firstUse);
    if (delegate.init() != app::StartupStatus::Ready) {
        const QString where = parser.isSet(verboseOption) ? QStringLiteral("standard error") : platform::SupportPaths::logFile();
        if (delegate.startupProblem().isEmpty())
            terminal.say(QStringLiteral("the data layer did not start; the log says why (%1)").arg(where));
        else
            terminal.say(QStringLiteral("the data layer did not start: %1 (the log has more: %2)")
                             .arg(extract::escapedLine(delegate.startupProblem()), where));
        return StartupFailed;
    }
    // Declared after the delegate and so destroyed before it: the context the tool works on
    // belongs to the delegate's data layer.
    engine::CarvelloTool tool(settings);
    tool.setManagedObjectContext(delegate.dataLayer().managedObjectContext());

    QStringList names = parser.positionalArguments();
    if (names.isEmpty())
        names.append(QStringLiteral("-"));

    // Keeps the gravest result. A missing file followed by one that is too large gives 1 and then
    // 2; in the other order the 2 stays, because UnreadableInput replaces Success alone.
    int status = Success;
    bool first = true;
    for (const QString& name : names) {
        const extract::InputText input = extract::readInput(name);
        // For messages. The result writers below get the raw name, since plainText escapes it
        // itself and would otherwise double the backslashes.
        const QString shownName = extract::escapedLine(name);
        // Null, not empty, is the sign that the input was read; an empty file is analysed like the
        // others.
        if (!input.error.isNull()) {
            terminal.say(QStringLiteral("cannot read %1: %2").arg(shownName, input.error));
            if (input.tooLarge)
                status = UsageError;
            else if (status == Success)
                status = UnreadableInput;
            continue;
        }
        if (input.hadInvalidBytes)
            terminal.say(QStringLiteral("%1 is not all UTF-8 (or UTF-16 as its byte-order mark says); the bytes that are"
                                        " not were read as U+FFFD")
                             .arg(shownName));
        const QVariantMap result = tool.analyzeString(input.text);
        if (json) {
            writeOut(extract::jsonLine(name, result));
        } else {
            // Puts a blank line between results. Inputs that could not be read leave first as it
            // is, so the output does not begin with a blank line.
            if (!first)
                writeOut("\n");
            writeOut(extract::plainText(name, result).toUtf8());
        }
        // Brings each result out before the next input is read, so that output and terminal
        // messages appear in step.
        std::fflush(stdout);
        first = false;
    }

    // What the start-up read in (the user's lexicon files) is kept, as the application's quit does.
    delegate.dataLayer().updateCoreData();
    return status;
}

int main(int argc, char** argv)
{
    // Standard error becomes the log file later on; the message goes to the terminal.
    const int terminal = ::dup(STDERR_FILENO);
    // Running out of memory ends the run with a message, never with an abort.
    try {
        // On bad_alloc the objects in run are destroyed on the way out, before the handler writes
        // its message.
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // A static array needs no allocation either; sizeof counts the closing zero byte, which
        // the - 1 below leaves out.
        static const char message[] = "carvello-extract: out of memory; the run was stopped\n";
        // write(2) needs no memory.
        [[maybe_unused]] const ssize_t written = ::write(terminal >= 0 ? terminal : STDERR_FILENO, message, sizeof message - 1);
        return OutOfMemory;
    }
}

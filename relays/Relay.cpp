/*
 * Turns a selection into a service file and asks Carvello over the bus to take it. The program
 * entry redirects the log, creates the GUI application, reads the selection and passes it to
 * handle, which branches by kind. Both handlers note the application in front, start Carvello when
 * needed, build a field list and end in writeAndSend, which writes the file, waits for the bus
 * name and sends the path. Errors travel back as text, an empty string meaning success, and the
 * program turns them into its exit status.
 */
#include "relays/Relay.h"

#include "relays/ServiceFile.h"

#include "platform/AppleEventDescriptor.h"
#include "platform/CarvelloBus.h"
#include "platform/FrontApplication.h"
#include "platform/ModifierKeys.h"
#include "platform/PropertyList.h"
#include "platform/ScriptHost.h"
#include "platform/SupportPaths.h"
#include "platform/Workspace.h"
#include "utilities/AppleScriptTool.h"
#include "utilities/Format.h"
#include "utilities/Log.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <cstdio>
#include <iostream>

namespace carvello::relays {

using utilities::format;
using utilities::Log::logAlways;

namespace {

// Serves both as the bus name looked for and as the identifier of the desktop entry to launch.
const QString kCarvelloIdentifier = QStringLiteral("com.velmora.carvello");

} // namespace

RelayIdentity identityOf(RelayKind kind)
{
    switch (kind) {
    case RelayKind::Contact:
        return {QStringLiteral("CarvelloRelay"), QStringLiteral("com.velmora.carvelloRelay"),
                QStringLiteral("com.velmora.carvelloRelay.log"), QStringLiteral("contactFromServiceFile")};
    case RelayKind::ToDo:
        // Its own log, so that a contact relay started next does not empty it.
        return {QStringLiteral("ToDoRelay"), QStringLiteral("com.velmora.carvelloToDoRelay"),
                QStringLiteral("com.velmora.carvelloToDoRelay.log"), QStringLiteral("todoFromServiceFile")};
    case RelayKind::Things:
        return {QStringLiteral("ThingsRelay"), QStringLiteral("com.velmora.carvelloThingsRelay"),
                QStringLiteral("com.velmora.carvelloThingsRelay.log"), QStringLiteral("thingsEventFromServiceFile")};
    }
    return {};
}

QString couldNotPerformError() { return QStringLiteral("Error: could not perform Carvello."); }
QString unableToLaunchError() { return QStringLiteral("Error: unable to launch  Carvello."); }
QString unableToWriteError() { return QStringLiteral("Error: unable to write file to tmp."); }
QString communicationFailureError() { return QStringLiteral("Error: communication failure with Carvello."); }

void redirectStandardErrorToRelayLog(RelayKind kind)
{
    const QString folder = platform::SupportPaths::logFolder();
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(identityOf(kind).logFileName));
    // Line buffering passes each finished line to the file at once, so the log can be followed
    // while the relay runs and an abrupt end loses little.
    if (std::FILE* reopened = std::freopen(path.constData(), "w", stderr))
        std::setvbuf(reopened, nullptr, _IOLBF, 0);
}

Relay::Relay(RelayKind kind, Options options) : kind_(kind), identity_(identityOf(kind)), options_(std::move(options)) {}

bool Relay::isCarvelloRunning() const
{
    // The bus name is owned by one Carvello per session; never a partial name.
    const QStringList names = platform::CarvelloBus::registeredNames(options_.busAddress);
    return names.contains(kCarvelloIdentifier, Qt::CaseInsensitive);
}

bool Relay::launchCarvelloAgent() const
{
    platform::Workspace& workspace = options_.workspace ? *options_.workspace : platform::Workspace::sharedWorkspace();
    const std::optional<platform::DesktopEntry> entry = workspace.installedApplication(kCarvelloIdentifier);
    // installedApplication is empty both for a missing entry and for one without a usable program;
    // the second lookup, which ignores the program, tells the two apart for the log.
    if (!entry) {
        logAlways(workspace.absolutePathForAppBundleWithIdentifier(kCarvelloIdentifier).isNull()
                      ? QStringLiteral("Unable to determine path to Carvello")
                      : QStringLiteral("Carvello found but is NOT executable"));
        return false;
    }
    if (!workspace.launchApplication(*entry)) {
        logAlways(QStringLiteral("Carvello found but unable to launch."));
        return false;
    }
    if (kind_ != RelayKind::Contact)
        logAlways(format("Carvello launched: %@", platform::DesktopApplications::resolvedProgram(*entry)));
    return true;
}

// Uses the option when one is set, so a caller can replace real waiting. A negative count is
// raised to 0, since QThread::sleep takes an unsigned number and -1 would become an enormous wait.
void Relay::delay(int seconds) const
{
    if (options_.delay)
        options_.delay(seconds);
    else
        QThread::sleep(std::max(0, seconds));
}

bool Relay::ensureCarvelloRuns() const
{
    if (isCarvelloRunning())
        return true;
    if (!launchCarvelloAgent())
        return false;
    // Each check follows a delay. A Carvello that owns its name after 3 seconds costs three
    // delays; with the default bound of 30 the last check comes after the thirtieth. With a bound
    // of 0 the result is false right after a launch.
    for (int waited = 0; waited < options_.launchWaitSeconds; ++waited) {
        delay(1);
        if (isCarvelloRunning())
            return true;
    }
    return false;
}

QVariantMap Relay::prefDictionary()
{
    return platform::PropertyList::readFile(platform::SupportPaths::preferencesFile()).toMap();
}

int Relay::appLogLevel() const
{
    const QString path = QDir(platform::SupportPaths::preferencesFolder()).filePath(identity_.identifier + QStringLiteral(".plist"));
    return platform::PropertyList::readFile(path).toMap().value(QStringLiteral("appLogLevel")).toInt();
}

void Relay::trace(bool on, const QString& line) const
{
    if (on)
        logAlways(line);
}

QString Relay::sourceIdentifier() const
{
    return options_.front ? options_.front->frontApplicationIdentifier() : QStringLiteral("");
}

QPointF Relay::mouseLocation() const
{
    if (options_.mouseLocation)
        return options_.mouseLocation();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QGuiApplication::primaryScreen())
        return {};
    const QPoint cursor = QCursor::pos();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Qt counts y downwards from the top, the result counts upwards from the bottom: on a screen
    // 1080 high, a cursor at y 100 gives 980.
    return QPointF(cursor.x(), screen.height() - cursor.y());
}

QString Relay::handle(const Selection& selection) const
{
    return kind_ == RelayKind::Contact ? handleContact(selection) : handleToDo(selection, kind_ == RelayKind::Things);
}

// Launches without waiting, so the text is chosen and the citation script runs while Carvello
// starts; the wait for its bus name is left to writeAndSend. The launch also comes before the
// selection is checked, so a request with nothing usable can still start Carvello.
QString Relay::handleContact(const Selection& selection) const
{
    const QString op = QStringLiteral("carvello:userData:error:");
    // Tracing follows Carvello's preferences, while the launch messages below follow the relay's
    // own appLogLevel.
    const bool tracing = prefDictionary().value(QStringLiteral("logService")).toInt() > 0;
    // The application in front is read before Carvello is launched, so it is never Carvello itself.
    const QString source = sourceIdentifier();
    if (!isCarvelloRunning()) {
        if (appLogLevel() > 0)
            logAlways(format("[%@ %@] - %@", identity_.className, op, "Carvello was not running - launched by service"));
        if (!launchCarvelloAgent()) {
            if (appLogLevel() > 0)
                logAlways(format("[%@ %@] %@ = %@", identity_.className, op, "error", unableToLaunchError()));
            return unableToLaunchError();
        }
    }
    trace(tracing, format("Path - %@", QCoreApplication::applicationFilePath()));
    trace(tracing, format("Version - %@", QCoreApplication::applicationVersion()));
    if (!selection.offersAnything())
        return couldNotPerformError();
    // Stays empty when no HTML is offered. HTML without a matching link still gives a map of empty
    // values, and the companion is then written too.
    std::optional<QVariantMap> social;
    if (!selection.html.isNull()) {
        social = extractSocial(selection.html);
        trace(tracing, format("--Social--\r%@\r", *social));
    }
    const QString text = chooseContactText(selection);
    if (text.isEmpty())
        return couldNotPerformError();
    trace(tracing, format("--PBoardString--\r%@\r", text));
    trace(tracing, format("--Source ID-- : %@\r", source));

    // The citation: the first script of the citation folder named with the source identifier.
    QString citation = QStringLiteral("");
    if (!source.isEmpty()) {
        const QDir folder(platform::SupportPaths::citationFolder());
        for (const QString& name : folder.entryList(QDir::Files)) {
            // A partial, case-sensitive match: org.example.editor finds org.example.editor.scpt.
            // The break after the first hit means that later matches are not tried, even when this
            // script fails to load.
            if (!name.contains(source))
                continue;
            trace(tracing, format("ScriptPath: %@\r", folder.filePath(name)));
            if (const auto script = platform::CompiledScript::load(folder.filePath(name))) {
                const platform::ScriptRun run = script->executeAppleEvent(utilities::AppleScriptTool::callSubParams(
                    QStringLiteral("getCurrentDocumentData"), {platform::AppleEventDescriptor::descriptorWithString(source)}));
                const QString result = run.succeeded() ? run.result.stringValue() : QString();
                // A script can report trouble inside its result text, so a result holding this
                // marker is dropped and the request goes on with an empty citation.
                if (!result.isEmpty() && !result.contains(QStringLiteral("Error#: ")))
                    citation = result;
            }
            break;
        }
    }
    trace(tracing, format("Citation: %@\r", citation));
    return writeAndSend(ServiceFile::contactFields(text, citation, source), social ? &*social : nullptr);
}

QString Relay::handleToDo(const Selection& selection, bool things) const
{
    const QString op = things ? QStringLiteral("thingsEvent:userData:error:") : QStringLiteral("newToDo:userData:error:");
    const QString source = sourceIdentifier();
    // The key state is sampled before any launch wait, during which the user could change it.
    // Things requests are never traced.
    const bool tracing = !things && platform::isCapsLockKeyDown();
    if (things && !selection.offersPlainText())
        return couldNotPerformError();
    if (things && selection.plainText.isEmpty())
        return couldNotPerformError(); // checked before the launch: an empty request starts nothing
    // Read before ensureCarvelloRuns, since after its success the answer would no longer show
    // whether a launch was needed.
    const bool wasRunning = isCarvelloRunning();
    if (!ensureCarvelloRuns()) {
        if (appLogLevel() > 0)
            logAlways(format("[%@ %@] %@ = %@", identity_.className, op, "error", unableToLaunchError()));
        return unableToLaunchError();
    }
    if (!wasRunning)
        trace(tracing, QStringLiteral("Launched Carvello"));
    if (!selection.offersPlainText() || selection.plainText.isEmpty())
        return couldNotPerformError();
    trace(tracing, format("--PBoardString--\r%@\r", selection.plainText));
    const QPointF mouse = mouseLocation();
    return writeAndSend(ServiceFile::toDoFields(selection.plainText, mouse.x(), mouse.y(), source), nullptr);
}

QString Relay::writeAndSend(const QStringList& fields, const QVariantMap* social) const
{
    // A separator inside a field would read as a field boundary and shift the fields after it, so
    // nothing is written in that case.
    const int shifted = ServiceFile::fieldHoldingSeparator(fields);
    if (shifted >= 0) {
        logAlways(format("%@: field %i holds the reserved separator \"%@\"; the request is refused",
                         identity_.className, shifted, ServiceFile::separator()));
        return couldNotPerformError();
    }
    QString error;
    const QString path = ServiceFile::write(platform::SupportPaths::tmpFolder(), fields, &error);
    if (path.isNull()) {
        logAlways(format("%@: %@", identity_.className, error));
        return unableToWriteError();
    }
    // Kept before the command is sent, so the path remains available when the sending fails; a
    // refused or unwritten request leaves the earlier value.
    lastServiceFile_ = path;
    if (social)
        ServiceFile::writeCompanion(path, *social);

    // A Carvello launched a moment ago may not own its bus name yet: give it the launch bound.
    for (int waited = 0; !isCarvelloRunning() && waited < options_.launchWaitSeconds; ++waited)
        delay(1);
    // Sent even when the wait ran out; a failure then comes back through the run and becomes the
    // communication error.
    const platform::ScriptRun run = platform::CarvelloBus::sendCommand(identity_.command, QVariant(path), {},
                                                                       options_.busAddress, options_.commandTimeoutMs);
    if (!run.succeeded()) {
        logAlways(format("CarvelloRelay Error on script: %@", format("%@ \"%@\"", identity_.command, path)));
        logAlways(format("CarvelloRelay Error: %@", run.errorInfo.value(platform::kScriptErrorMessage)));
        return communicationFailureError();
    }
    return QStringLiteral("");
}

int runRelayProgram(RelayKind kind, int argc, char** argv)
{
    redirectStandardErrorToRelayLog(kind);
    // Without a display the selection can only come from a file or a pipe.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable has to be set before this constructor, which loads the platform
    // plugin.
    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(identityOf(kind).className);
    QCoreApplication::setApplicationVersion(QStringLiteral(CARVELLO_RELAY_VERSION));

    const std::unique_ptr<platform::FrontApplicationSource> front = platform::makeDefaultFrontApplicationSource();
    Relay::Options options;
    options.front = front.get();
    // The relay keeps only a raw pointer to the front source, which is declared earlier and so
    // outlives it.
    Relay relay(kind, options);
    const Selection selection = readSelection(application.arguments().mid(1));
    const QString error = relay.handle(selection);
    if (!error.isEmpty()) {
        logAlways(error);
        std::cout << error.toStdString() << std::endl;
        return 1;
    }
    return 0;
}

} // namespace carvello::relays

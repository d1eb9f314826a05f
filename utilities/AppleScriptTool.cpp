/*
 * Runs AppleScript source and turns the result into Qt values, and builds the events that call a
 * handler in a compiled script. The typed getters share one path: runScript executes the source
 * and logs a failure, then the getter passes a successful result to the matching descriptor
 * conversion. What a failed run answers depends on the getter: nullopt, an invalid or null value,
 * -1 or false. No state is kept between calls.
 */
#include "utilities/AppleScriptTool.h"

#include "platform/Bundle.h"
#include "utilities/Log.h"

namespace carvello::utilities {

using platform::ScriptHost;
using platform::ScriptRun;
namespace DescType = platform::DescType;
namespace AECode = platform::AECode;

namespace {
const QString kClassName = QStringLiteral("AppleScriptTool");
}

QVariant nullMarker()
{
    // A variant holding nullptr is valid, which sets an AppleScript null apart from QVariant(),
    // the sign for "no value".
    return QVariant::fromValue(nullptr);
}

bool isNullMarker(const QVariant& value)
{
    return value.typeId() == QMetaType::Nullptr;
}

QString appleScriptStringContent(const QString& value)
{
    if (value.isEmpty())
        return QStringLiteral("");
    QString out;
    out.reserve(value.size());
    // Puts a backslash before each backslash and double quote, so the text can stand between
    // quotes in a script: say "hi" becomes say \"hi\". One pass over the input keeps the added
    // backslashes from being escaped again. The surrounding quotes are left to the caller.
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// ---- Script runs

ScriptRun AppleScriptTool::runScript(const QString& source, const char* operation, FailureLines lines)
{
    const ScriptRun run = ScriptHost::standardHost().executeSource(source);
    // A failure at log level 0 or below returns here without a log line, so callers have to test
    // succeeded() themselves.
    if (run.succeeded() || Log::appLogLevel() <= 0)
        return run;
    const QString op = QString::fromLatin1(operation);
    const QVariant message = run.errorInfo.value(platform::kScriptErrorMessage);
    const QVariant errorDict = run.errorInfo;
    // The getters differ in which details they log and in what order; the error dictionary is part
    // of every layout.
    switch (lines) {
    case FailureLines::ErrorSource:
        Log::labelled(kClassName, op, QStringLiteral("ERROR:"), source);
        Log::value(kClassName, op, QStringLiteral("[errorDict objectForKey:@\"NSAppleScriptErrorMessage\"]"), message);
        Log::value(kClassName, op, QStringLiteral("errorDict"), errorDict);
        break;
    case FailureLines::ScriptSource:
        Log::value(kClassName, op, QStringLiteral("theScript"), source);
        Log::value(kClassName, op, QStringLiteral("[errorDict objectForKey:@\"NSAppleScriptErrorMessage\"]"), message);
        Log::value(kClassName, op, QStringLiteral("errorDict"), errorDict);
        break;
    case FailureLines::ScriptOnly:
        Log::value(kClassName, op, QStringLiteral("theScript"), source);
        Log::value(kClassName, op, QStringLiteral("errorDict"), errorDict);
        break;
    case FailureLines::MessageOnly:
        Log::value(kClassName, op, QStringLiteral("[errorDict objectForKey:@\"NSAppleScriptErrorMessage\"]"), message);
        Log::value(kClassName, op, QStringLiteral("errorDict"), errorDict);
        break;
    }
    return run;
}

void AppleScriptTool::executeAppleScript(const QString& source)
{
    // The result is dropped, so a failure shows only in the log.
    runScript(source, "executeAppleScript:", FailureLines::ErrorSource);
}

QString AppleScriptTool::getStringFromAppleScript(const QString& source)
{
    const ScriptRun run = runScript(source, "getStringFromAppleScript:", FailureLines::ErrorSource);
    if (!run.succeeded())
        return {};
    return stringFromAppleEventDescriptor(run.result);
}

qint32 AppleScriptTool::getIntegerFromAppleScript(const QString& source)
{
    const ScriptRun run = runScript(source, "getIntegerFromAppleScript:", FailureLines::MessageOnly);
    // The answer is -1 both for a failed run and for a result that is not an integer.
    return run.succeeded() ? integerFromAppleEventDescriptor(run.result) : -1;
}

bool AppleScriptTool::getBooleanFromAppleScript(const QString& source)
{
    const ScriptRun run = runScript(source, "getBooleanFromAppleScript:", FailureLines::ScriptSource);
    // A failed run answers false without reaching the conversion, so false does not prove that the
    // script returned it.
    return run.succeeded() && booleanFromAppleEventDescriptor(run.result);
}

std::optional<QVariantList> AppleScriptTool::getArrayFromAppleScript(const QString& source)
{
    const ScriptRun run = runScript(source, "getArrayFromAppleScript:", FailureLines::ScriptOnly);
    // nullopt stands for a failed run; a run whose result holds nothing convertible gives an empty
    // list instead.
    if (!run.succeeded())
        return std::nullopt;
    return arrayFromAppleEventDescriptor(run.result);
}

std::optional<QVariantList> AppleScriptTool::getArrayOfDictionariesFromAppleScript(const QString& source)
{
    const ScriptRun run = runScript(source, "getArrayOfDictionariesFromAppleScript:", FailureLines::MessageOnly);
    if (!run.succeeded())
        return std::nullopt;
    return arrayOfDictionariesFromAppleEventDescriptor(run.result);
}

std::optional<QVariantMap> AppleScriptTool::getDictionaryFromAppleScript(const QString& source)
{
    const ScriptRun run = runScript(source, "getDictionaryFromAppleScript:", FailureLines::MessageOnly);
    if (!run.succeeded())
        return std::nullopt;
    // The conversion answers nullopt for a result without items. It becomes an empty map here, so
    // that nullopt from this getter means only that the run failed.
    return dictionaryFromAppleEventDescriptor(run.result).value_or(QVariantMap());
}

QDateTime AppleScriptTool::getDateFromAppleScript(const QString& source)
{
    const ScriptRun run = runScript(source, "getDateFromAppleScript:", FailureLines::MessageOnly);
    return run.succeeded() ? dateFromAppleEventDescriptor(run.result) : QDateTime();
}

QVariant AppleScriptTool::getObjectFromAppleScript(const QString& source)
{
    const ScriptRun run = runScript(source, "getObjectFromAppleScript:", FailureLines::MessageOnly);
    return run.succeeded() ? objectFromAppleEventDescriptor(run.result) : QVariant();
}

// ---- Handler calls and compiled scripts

AppleEventDescriptor AppleScriptTool::callSubParams(const QString& handlerName,
                                                    const QList<AppleEventDescriptor>& parameters)
{
    AppleEventDescriptor list = AppleEventDescriptor::listDescriptor();
    qsizetype index = 1;
    for (const AppleEventDescriptor& parameter : parameters) {
        // The first invalid parameter ends the list, as a terminator would: of a, invalid, c only
        // a is passed on.
        if (!parameter.isValid())
            break;
        list.insertDescriptorAtIndex(parameter, index++);
    }
    return makeAppleEventParams(handlerName, list);
}

AppleEventDescriptor AppleScriptTool::makeAppleEventParams(const QString& handlerName,
                                                           const AppleEventDescriptor& parameterList)
{
    // AppleScript stores handler names in lower case for calls by subroutine event, so a call to
    // "ShowCard" has to ask for "showcard".
    const AppleEventDescriptor name = AppleEventDescriptor::descriptorWithString(handlerName.toLower());
    AppleEventDescriptor event = AppleEventDescriptor::appleEventWithEventClass(
        AECode::AppleScriptSuite, AECode::SubroutineEvent, AppleEventDescriptor::nullDescriptor(), -1, 0);
    event.setParamDescriptorForKeyword(name, AECode::SubroutineName);
    // The handler takes its arguments from the direct object by position, which is why the
    // parameters travel as one list.
    event.setParamDescriptorForKeyword(parameterList, AECode::DirectObject);
    return event;
}

std::optional<platform::CompiledScript> AppleScriptTool::loadASCore()
{
    // Nothing is cached: each call loads the script from the bundle again.
    return platform::CompiledScript::load(
        platform::Bundle::pathForResource(QStringLiteral("ASCore"), QStringLiteral("scpt"), QStringLiteral("Scripts")));
}

// The three engines are separate loads of the same script, so callers should keep the one they get
// if they need it more than once.
std::optional<platform::CompiledScript> AppleScriptTool::utilityEngine() { return loadASCore(); }
std::optional<platform::CompiledScript> AppleScriptTool::iPhotoEngine() { return loadASCore(); }
std::optional<platform::CompiledScript> AppleScriptTool::iTunesEngine() { return loadASCore(); }

} // namespace carvello::utilities

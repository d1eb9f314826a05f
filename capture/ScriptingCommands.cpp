/*
 * Turns a scripting call, a command name with loose arguments, into one or more calls on the
 * ScriptingCommandTarget. split() separates the direct parameter from the named arguments,
 * perform() checks its kind and picks the target method, and settings fill in for absent named
 * arguments. No state is kept between calls.
 */
#include "capture/ScriptingCommands.h"

#include "platform/UserDefaults.h"
#include "utilities/Log.h"

#include <QVariantMap>

#include <optional>

namespace carvello::capture {

namespace {

const QString kClassName = QStringLiteral("ScriptingCommands");

// Tests the exact type, so a number is refused even though QVariant could turn it into text.
bool isText(const QVariant& value) { return value.typeId() == QMetaType::QString; }

// A string list counts as well, since toList() converts it to a variant list.
bool isList(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

// The direct parameter and the named arguments of a call.
struct Arguments {
    // Empty means no parameter was given, which differs from one holding an invalid value.
    std::optional<QVariant> direct;
    QVariantMap named;
};

Arguments split(const QVariantList& arguments)
{
    Arguments split;
    QVariantList rest = arguments;
    // The dictionary is taken off the end before the first element is read. A call with nothing
    // but a dictionary therefore has no direct parameter. Further positional arguments are
    // ignored.
    if (!rest.isEmpty() && rest.last().typeId() == QMetaType::QVariantMap)
        split.named = rest.takeLast().toMap();
    if (!rest.isEmpty())
        split.direct = rest.first();
    return split;
}

} // namespace

ScriptingCommands::ScriptingCommands(platform::UserDefaults& ud, ScriptingCommandTarget& target)
    : ud_(ud), target_(target)
{
}

// These names must match the comparisons in perform(), where a name without a branch ends as
// UnknownCommand.
QStringList ScriptingCommands::commandNames()
{
    return {QStringLiteral("contactFromClipboard"), QStringLiteral("contactFromFile"), QStringLiteral("contactFromString"),
            QStringLiteral("contactsFromFileList"), QStringLiteral("contactFromServiceFile"),
            QStringLiteral("todoFromServiceFile"), QStringLiteral("thingsEventFromServiceFile"),
            QStringLiteral("stopCarvello")};
}

ScriptingCommands::Outcome ScriptingCommands::perform(const QString& command, const QVariantList& arguments)
{
    const Arguments args = split(arguments);
    // Presence decides, not the value: an explicit "vacuum" of false overrides a vacuumMode that
    // is on.
    const auto mode = [&](const char* key, const char* setting) {
        const QString name = QString::fromLatin1(key);
        return args.named.contains(name) ? args.named.value(name).toBool() : ud_.boolForKey(QString::fromLatin1(setting));
    };
    const bool vacuum = mode("vacuum", "vacuumMode");

    if (command == u"contactFromClipboard") {
        target_.carvelloScriptFromClipboardVacuumAutoSave(vacuum, mode("autoSave", "autoSaveMode"));
        return Outcome::Done;
    }
    if (command == u"contactFromFile") {
        if (!args.direct || !isText(*args.direct))
            return Outcome::BadArgument;
        target_.carvelloScriptFromFileVacuumAutoSave(*args.direct, vacuum, mode("autoSave", "autoSaveMode"));
        return Outcome::Done;
    }
    if (command == u"contactFromString") {
        // Unlike the file commands, a missing text is accepted here and passed on as empty; only a
        // wrong kind is refused.
        if (args.direct && !isText(*args.direct))
            return Outcome::BadArgument;
        target_.carvelloScriptFromStringVacuumAutoSave(args.direct ? args.direct->toString() : QStringLiteral(""), vacuum,
                                                       mode("autoSave", "autoSaveMode"));
        return Outcome::Done;
    }
    if (command == u"contactsFromFileList") {
        if (!args.direct || !isList(*args.direct))
            return Outcome::BadArgument;
        // Files are handed on in list order and always with auto-save, so a named "autoSave" has
        // no effect here. An empty list is Done without a call, and the elements' own types are
        // not checked.
        for (const QVariant& file : args.direct->toList())
            target_.carvelloScriptFromFileVacuumAutoSave(file, vacuum, true);
        return Outcome::Done;
    }
    // The three service commands share one check, which logs a missing and a wrongly typed path
    // differently; vacuum and autoSave are not passed on.
    if (command == u"contactFromServiceFile" || command == u"todoFromServiceFile"
        || command == u"thingsEventFromServiceFile") {
        if (!args.direct) {
            utilities::Log::value(kClassName, command, QStringLiteral("argValues"), QVariantList());
            return Outcome::BadArgument;
        }
        if (!isText(*args.direct)) {
            utilities::Log::value(kClassName, command, QStringLiteral("[filePath class]"), QString::fromLatin1(args.direct->typeName()));
            return Outcome::BadArgument;
        }
        const QString path = args.direct->toString();
        if (command == u"contactFromServiceFile") {
            utilities::Log::labelled(kClassName, command, QStringLiteral("service argument was a string"), path);
            target_.carvelloScriptFromServiceFile(path);
        } else if (command == u"todoFromServiceFile") {
            target_.carvelloToDoFromServiceFile(path);
        } else {
            target_.thingsEventFromServiceFile(path);
        }
        return Outcome::Done;
    }
    if (command == u"stopCarvello") {
        // The quit is delayed, so the caller can still receive Done.
        target_.quitSoon();
        return Outcome::Done;
    }
    // Names are compared with case, so "StopCarvello" ends here with the target untouched.
    return Outcome::UnknownCommand;
}

} // namespace carvello::capture

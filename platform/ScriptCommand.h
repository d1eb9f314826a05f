#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace carvello::platform {

// One command of a tell statement: `tell application "Carvello" to contactFromFile "/a.txt" with
// vacuum without autoSave`.
struct ScriptCommand {
    QString application;                    // the application's name as written
    QString command;                        // the command's name as written
    std::optional<QVariant> directParameter; // text, integer, real, boolean or list; absent when none
    QVariantMap namedArguments;             // "vacuum" -> true ...

    friend bool operator==(const ScriptCommand&, const ScriptCommand&) = default;
};

// Reads the tell statements that address one application with one command.
namespace ScriptCommandReader {

// The application a source's leading `tell application "X"` names, the null text when the source
// does not begin so (absent or empty source too).
QString addressedApplication(const QString& source);

// The command of a source of the form `tell application "X" to <command>` or the block form
// (`tell application "X"`, the command on a line of its own, `end tell`). Arguments: one direct
// parameter (a string literal with \" and \\ escapes, a number, true/false, or a {list}), then
// `with a and b`, `without c`, `given a:value, b:value` or `a value` pairs. Empty, with a
// message in *error, when the source has another shape.
std::optional<ScriptCommand> read(const QString& source, QString* error = nullptr);

} // namespace ScriptCommandReader
} // namespace carvello::platform
